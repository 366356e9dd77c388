#pragma once
// UXPanel: a window that serves another (a sheet, an inspector, a palette). A floating panel
// stays at the floating level above normal windows. "Becomes key only if needed" and "works when
// modal" are kept and archived for the layouts that set them; nothing in the toolkit acts on them
// yet. Archived keys, after the window's: "floatingPanel", "becomesKeyOnlyIfNeeded",
// "worksWhenModal".

#include "platform/ui/UXWindow.h"

class UXPanel : public UXWindow {
    UX_CLASS(UXPanel, UXWindow)
public:
    UXPanel() = default;

    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    bool isFloatingPanel() const { return mFloatingPanel; }
    // Moves the panel to the floating level (or back to the normal one).
    void setFloatingPanel(bool value);
    bool becomesKeyOnlyIfNeeded() const { return mBecomesKeyOnlyIfNeeded; }
    void setBecomesKeyOnlyIfNeeded(bool value) { mBecomesKeyOnlyIfNeeded = value; }
    bool worksWhenModal() const { return mWorksWhenModal; }
    void setWorksWhenModal(bool value) { mWorksWhenModal = value; }

private:
    bool mFloatingPanel = false;
    bool mBecomesKeyOnlyIfNeeded = false;
    bool mWorksWhenModal = false;
};
