#pragma once
// UXBox: a view that groups others: an optional title, a border (line, bezel or groove) or a
// custom filled and stroked rectangle, or a horizontal or vertical separator line. Its content
// view fills the inside, inset by the content margins below the title.

#include "platform/base/UXCoder.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/ui/UXView.h"

enum UXBoxType : int { UXBoxPrimary = 0, UXBoxSecondary = 1, UXBoxSeparator = 2, UXBoxCustom = 4 };
enum UXBorderType : int { UXNoBorder = 0, UXLineBorder = 1, UXBezelBorder = 2, UXGrooveBorder = 3 };
enum UXTitlePosition : int {
    UXNoTitle = 0,
    UXAboveTop = 1,
    UXAtTop = 2,
    UXBelowTop = 3,
    UXAboveBottom = 4,
    UXAtBottom = 5,
    UXBelowBottom = 6,
};

class UXBox : public UXView, public UXCoding {
    UX_CLASS(UXBox, UXView)
public:
    UXBox() = default;
    ~UXBox() override;

    bool initWithFrame(UXRect frame) override;
    // Keys: the view keys, "title", "boxType", "borderType", "titlePosition", "fillColor",
    // "borderColor", "borderWidth", "cornerRadius", "contentViewMargins" ("{w, h}").
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    UXString* title() const { return mTitle.get(); }
    void setTitle(UXString* title);
    UXFont* titleFont() const { return mTitleFont.get(); }
    void setTitleFont(UXFont* font);
    UXTitlePosition titlePosition() const { return mTitlePosition; }
    void setTitlePosition(UXTitlePosition position);
    UXBoxType boxType() const { return mBoxType; }
    void setBoxType(UXBoxType type);
    UXBorderType borderType() const { return mBorderType; }
    void setBorderType(UXBorderType type);
    UXColor* fillColor() const { return mFillColor.get(); }
    void setFillColor(UXColor* color);
    UXColor* borderColor() const { return mBorderColor.get(); }
    void setBorderColor(UXColor* color);
    double borderWidth() const { return mBorderWidth; }
    void setBorderWidth(double width);
    double cornerRadius() const { return mCornerRadius; }
    void setCornerRadius(double radius);
    UXSize contentViewMargins() const { return mMargins; }
    void setContentViewMargins(UXSize margins);

    UXView* contentView() const { return mContentView.get(); }
    // Replaces the content view (it is sized to the inside of the box).
    void setContentView(UXView* view);
    // The rectangle the border is drawn around and the title's rectangle (bounds coordinates).
    UXRect borderRect() const;
    UXRect titleRect() const;
    // Resizes the box so that its content view's frame becomes `contentFrame`.
    void setFrameFromContentFrame(UXRect contentFrame);
    void sizeToFit();

    void setFrameSize(UXSize size) override;
    void drawRect(UXRect dirtyRect) override;
    void addSubview(UXView* view) override;
    using UXView::addSubview;

private:
    UXRect contentRect() const;
    void layoutContentView();
    bool hasTitle() const;

    UXRef<UXString> mTitle;
    UXRef<UXFont> mTitleFont;
    UXTitlePosition mTitlePosition = UXAtTop;
    UXBoxType mBoxType = UXBoxPrimary;
    UXBorderType mBorderType = UXLineBorder;
    UXRef<UXColor> mFillColor;
    UXRef<UXColor> mBorderColor;
    double mBorderWidth = 1;
    double mCornerRadius = 0;
    UXSize mMargins{5, 5};
    UXRef<UXView> mContentView;
    bool mInstallingContent = false;
};
