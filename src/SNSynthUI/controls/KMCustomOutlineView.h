#pragma once
// KMCustomOutlineView: the editor area's outline. Its selection is filled with the highlight
// colour (0.36, 0.7, 0.36), set when it is loaded from a layout. A single click on the check
// mark of the selected row (a KMCustomOutlineCell that supports bypass, column 0) flips the
// row's bypass and posts kKMSynthOutlineItemBypassedNotification on the default centre (object
// the outline, user info "item" and "value", the new state as a bool number); a double click
// there does nothing; the toolkit's outline never sees either. Every other press is the
// toolkit's (selection, editing, expansion): a click on another row's mark only selects it.

#include "platform/ui/UXOutlineView.h"

// "kKMSynthOutlineItemBypassedNotification" and its user info keys "item" and "value".
UXString* kKMSynthOutlineItemBypassedNotification();
inline constexpr const char* kKMSynthOutlineBypassedItemKey = "item";
inline constexpr const char* kKMSynthOutlineBypassedValueKey = "value";

class KMCustomOutlineView : public UXOutlineView {
    UX_CLASS(KMCustomOutlineView, UXOutlineView)
public:
    KMCustomOutlineView() = default;

    UXColor* highlightColor() const { return mHighlightColor.get(); }

    void awakeFromNib() override;
    // Fills every selected row in the clip rectangle with the highlight colour (the toolkit's
    // selection before it is set).
    void highlightSelectionInClipRect(UXRect clipRect) override;
    void mouseDown(UXEvent* event) override;

    // Where a press toggles the selected row's mark: the right end of its column-0 cell's visible
    // part, as wide as the mark was last placed; empty when the row has no bypass.
    UXRect bypassHitRectForRow(int row);

private:
    UXRef<UXColor> mHighlightColor;
};
