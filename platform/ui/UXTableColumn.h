#pragma once
// UXTableColumn: one column of a table: an identifier, a header cell with the title, a width
// (held between the minimum and maximum), an editable flag and the data cell that draws (and
// edits) every row of it. Columns are compared by identity.

#include "platform/base/UXCoder.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXTableHeaderCell.h"

class UXTableView;

class UXTableColumn : public UXObject, public UXCoding {
    UX_CLASS(UXTableColumn, UXObject)
public:
    UXTableColumn() = default;
    ~UXTableColumn() override;

    bool init() override { return initWithIdentifier(nullptr); }
    bool init(UXString* identifier) { return initWithIdentifier(identifier); }
    // An editable column 100 points wide with an empty header and a plain text data cell.
    virtual bool initWithIdentifier(UXString* identifier);
    // Keys: "identifier", "title", "width", "minWidth", "maxWidth", "editable" (default true),
    // "hidden", "headerCell" and "dataCell" (archived cells; the data cell defaults to a text
    // cell without bezel or background).
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    UXString* identifier() const { return mIdentifier.get(); }
    void setIdentifier(UXString* identifier) { mIdentifier = identifier; }
    UXTableHeaderCell* headerCell() const { return mHeaderCell.get(); }
    void setHeaderCell(UXTableHeaderCell* cell);
    UXRef<UXString> title() const;
    void setTitle(UXString* title);
    UXCell* dataCell() const { return mDataCell.get(); }
    void setDataCell(UXCell* cell);
    // The cell that draws the row; the column's data cell unless a subclass answers another.
    virtual UXCell* dataCellForRow(int row) const { return mDataCell.get(); }

    double width() const { return mWidth; }
    void setWidth(double width);
    double minWidth() const { return mMinWidth; }
    void setMinWidth(double width);
    double maxWidth() const { return mMaxWidth; }
    void setMaxWidth(double width);
    bool isEditable() const { return mEditable; }
    void setEditable(bool value) { mEditable = value; }
    bool isHidden() const { return mHidden; }
    void setHidden(bool value);

    // The table that shows the column (weak), set by the table.
    UXTableView* tableView() const;
    void setTableView(UXTableView* table);

    UXRef<UXString> description() const override;

private:
    void tableNeedsTile();

    UXRef<UXString> mIdentifier;
    UXRef<UXTableHeaderCell> mHeaderCell;
    UXRef<UXCell> mDataCell;
    double mWidth = 100;
    double mMinWidth = 10;
    double mMaxWidth = 1e6;
    bool mEditable = true;
    bool mHidden = false;
    UXWeak<UXTableView> mTableView;
};
