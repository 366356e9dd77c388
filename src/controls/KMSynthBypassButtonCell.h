#pragma once
// KMSynthBypassButtonCell: the cell of the parameter group's bypass toggle. It draws a 1-point
// frame in dark grey and, inside it, a grey square with the title "B" (localized from
// "SNSynthLocalizable") while off, or an amber square with a darker "B" while on (bypassed).

#include "platform/graphics/UXAttributedString.h"
#include "platform/ui/UXButtonCell.h"

class KMSynthBypassButtonCell : public UXButtonCell {
    UX_CLASS(KMSynthBypassButtonCell, UXButtonCell)
public:
    KMSynthBypassButtonCell() = default;
    ~KMSynthBypassButtonCell() override;

    // A toggle (push on, push off) showing the normal title.
    bool initTextCell(UXString* title) override;
    // The archived settings, with the two titles built afresh.
    bool initWithCoder(UXCoder* coder) override;

    UXAttributedString* normalString() const { return mNormalString.get(); }
    UXAttributedString* bypassedString() const { return mBypassedString.get(); }

    void drawBezelWithFrame(UXRect frame, UXView* controlView) override;
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;

private:
    void buildTitles();

    UXRef<UXAttributedString> mBypassedString;
    UXRef<UXAttributedString> mNormalString;
};
