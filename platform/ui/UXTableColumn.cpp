/*
 * Holds a column's cells, widths and flags and tells its table when something visible changes.
 * Title, header cell, width and visibility changes make the table tile again, while a new data
 * cell only makes it redraw. The width setters all end in setWidth, which clamps to the current
 * limits. Decoding starts from the defaults of initWithIdentifier and replaces what the archive
 * holds.
 */
#include "platform/ui/UXTableColumn.h"

#include "platform/base/UXMake.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTextFieldCell.h"
#include "platform/ui/UXToolkitCoding.h"

#include <algorithm>
#include <cmath>

namespace {

UXRef<UXCell> plainTextCell()
{
    UXRef<UXTextFieldCell> cell = UX::make<UXTextFieldCell>();
    if (!cell)
        return {};
    cell->setBezeled(false);
    cell->setBordered(false);
    cell->setDrawsBackground(false);
    cell->setEditable(true);
    cell->setLineBreakMode(UXLineBreakByTruncatingTail);
    return cell;
}

// Guards the width limits against NaN and infinity, which would upset the comparisons in max and
// clamp.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

UXTableColumn::~UXTableColumn() = default;

bool UXTableColumn::initWithIdentifier(UXString* identifier)
{
    mIdentifier = identifier;
    mHeaderCell = UX::make<UXTableHeaderCell>();
    mDataCell = plainTextCell();
    return mHeaderCell && mDataCell;
}

bool UXTableColumn::initWithCoder(UXCoder* coder)
{
    if (!coder || !initWithIdentifier(UXDecodeString(coder, "identifier")))
        return false;
    if (UXRef<UXObject> header = coder->decodeObjectForKey("headerCell"))
        if (auto* cell = dynamic_cast<UXTableHeaderCell*>(header.get()))
            mHeaderCell = cell;
    // The title is applied after the header cell is decoded because setTitle writes into the
    // current header cell; in the other order an archived cell would replace the one just titled.
    if (UXRef<UXString> title = UXDecodeString(coder, "title"))
        setTitle(title);
    if (UXRef<UXObject> data = coder->decodeObjectForKey("dataCell"))
        if (auto* cell = dynamic_cast<UXCell*>(data.get()))
            mDataCell = cell;
    // The order is minimum, maximum, width, as each is checked against those before it. An archive
    // with minimum 50, maximum 20 and width 300 loads as 50, 50 and 50.
    if (coder->containsValueForKey("minWidth"))
        mMinWidth = std::max(0.0, finiteOr(coder->decodeDoubleForKey("minWidth"), 10));
    if (coder->containsValueForKey("maxWidth"))
        mMaxWidth = std::max(mMinWidth, finiteOr(coder->decodeDoubleForKey("maxWidth"), 1e6));
    if (coder->containsValueForKey("width"))
        setWidth(coder->decodeDoubleForKey("width"));
    if (coder->containsValueForKey("editable"))
        mEditable = coder->decodeBoolForKey("editable");
    mHidden = coder->decodeBoolForKey("hidden");
    return true;
}

void UXTableColumn::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    if (mIdentifier)
        coder->encodeObject(mIdentifier, "identifier");
    coder->encodeObject(title().get(), "title");
    if (mHeaderCell)
        coder->encodeObject(mHeaderCell, "headerCell");
    if (mDataCell)
        coder->encodeObject(mDataCell, "dataCell");
    coder->encodeDouble(mWidth, "width");
    coder->encodeDouble(mMinWidth, "minWidth");
    coder->encodeDouble(mMaxWidth, "maxWidth");
    coder->encodeBool(mEditable, "editable");
    coder->encodeBool(mHidden, "hidden");
}

void UXTableColumn::setHeaderCell(UXTableHeaderCell* cell)
{
    // Null is ignored, so a column that has a header cell keeps one.
    if (!cell)
        return;
    mHeaderCell = cell;
    tableNeedsTile();
}

UXRef<UXString> UXTableColumn::title() const { return mHeaderCell ? mHeaderCell->stringValue() : UXStr(""); }

void UXTableColumn::setTitle(UXString* title)
{
    if (mHeaderCell)
        mHeaderCell->setStringValue(title);
    tableNeedsTile();
}

void UXTableColumn::setDataCell(UXCell* cell)
{
    if (!cell)
        return;
    mDataCell = cell;
    if (UXTableView* table = tableView())
        table->setNeedsDisplay(true);
}

void UXTableColumn::setWidth(double width)
{
    // A width that is not finite becomes the current width, so nothing changes; 500 with a maximum
    // of 300 becomes 300.
    width = std::clamp(finiteOr(width, mWidth), mMinWidth, mMaxWidth);
    if (width == mWidth)
        return;
    mWidth = width;
    tableNeedsTile();
}

void UXTableColumn::setMinWidth(double width)
{
    mMinWidth = std::max(0.0, finiteOr(width, mMinWidth));
    // A new minimum pushes the maximum up: setting 400 when the maximum is 300 makes both 400, and
    // the width follows.
    mMaxWidth = std::max(mMaxWidth, mMinWidth);
    setWidth(std::max(mWidth, mMinWidth));
}

void UXTableColumn::setMaxWidth(double width)
{
    // The maximum gives way to the minimum here: with a minimum of 50, asking for 20 sets 50.
    mMaxWidth = std::max(mMinWidth, finiteOr(width, mMaxWidth));
    setWidth(std::min(mWidth, mMaxWidth));
}

void UXTableColumn::setHidden(bool value)
{
    mHidden = value;
    tableNeedsTile();
}

UXTableView* UXTableColumn::tableView() const { return mTableView.lock().get(); }
void UXTableColumn::setTableView(UXTableView* table) { mTableView = table; }

void UXTableColumn::tableNeedsTile()
{
    // A column outside a table, such as one still being decoded, has nothing to tile.
    if (UXTableView* table = tableView())
        table->tile();
}

UXRef<UXString> UXTableColumn::description() const
{
    return UXString::stringWithFormat("<%s: %p> %s", className(), static_cast<const void*>(this),
                                      mIdentifier ? mIdentifier->UTF8String().c_str() : "(no identifier)");
}
