#pragma once
// SNGenericPopUpMenuView: the content of an SNGenericPopUpMenu: draws the items and chooses the
// one clicked.

#include "platform/ui/UXView.h"

class SNGenericPopUpMenuView : public UXView {
    UX_CLASS(SNGenericPopUpMenuView, UXView)
public:
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseMoved(UXEvent* event) override;
    bool acceptsFirstMouse(UXEvent*) override { return true; }

private:
    size_t mHighlighted = static_cast<size_t>(-1);
};
