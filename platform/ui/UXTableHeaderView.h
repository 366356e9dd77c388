#pragma once
// UXTableHeaderView: the row of column titles above a table's clip view. It scrolls sideways
// with the table (the scroll view moves its bounds) and stays put while rows scroll; a click on
// a title tells the table, which tells its delegate.

#include "platform/base/UXWeak.h"
#include "platform/ui/UXView.h"

class UXTableView;

class UXTableHeaderView : public UXView {
    UX_CLASS(UXTableHeaderView, UXView)
public:
    UXTableHeaderView() = default;
    static constexpr double kHeight = 17;

    UXTableView* tableView() const;
    void setTableView(UXTableView* table);
    // The header of the column in the header view's coordinates.
    UXRect headerRectOfColumn(int column) const;
    int columnAtPoint(UXPoint point) const;

    bool isFlipped() const override { return true; }
    bool isOpaque() const override { return true; }
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

private:
    UXWeak<UXTableView> mTableView;
    int mPressedColumn = -1;
};
