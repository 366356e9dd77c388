/*
 * Lists titles in a borderless window and reports the chosen index through a callback. init()
 * sizes the window from the number of titles and installs the content view, which sends its clicks
 * back through itemAtPoint() and chooseItemAtIndex().
 */
#include "platform/soundnode/SNGenericPopUpMenu.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/soundnode/SNGenericPopUpMenuView.h"

bool SNGenericPopUpMenu::init(std::vector<std::string> titles, size_t selectedIndex, UXPoint topLeft, double width,
                              ChooseCallback callback)
{
    // Three titles need 3 * 18 + 4 = 58 points, with 2 points spare at the top and bottom.
    const double height = double(titles.size()) * itemHeight + 4;
    if (!UXWindow::init(UXMakeRect(topLeft.x, topLeft.y - height, width, height), UXWindowStyleMaskBorderless))
        return false;
    mTitles = std::move(titles);
    mSelected = selectedIndex;
    mCallback = std::move(callback);
    setLevel(UXPopUpMenuWindowLevel);
    setHasShadow(true);
    setBackgroundColor(UXColor::colorWithDeviceWhite(0.97, 1));
    UXRef<SNGenericPopUpMenuView> view = UX::makeWithFrame<SNGenericPopUpMenuView>(UXMakeRect(0, 0, width, height));
    setContentView(view.get());
    return true;
}

size_t SNGenericPopUpMenu::itemAtPoint(UXPoint point) const
{
    UXView* content = contentView();
    if (!content)
        return npos();
    // Measures downwards from the first item's top. In a 58 point view, y 30 gives 26, and 26 / 18
    // selects item 1.
    const double fromTop = content->bounds().size.height - 2 - point.y;
    if (point.x < 0 || point.x > content->bounds().size.width || fromTop < 0)
        return npos();
    const size_t index = size_t(fromTop / itemHeight);
    return index < mTitles.size() ? index : npos();
}

bool SNGenericPopUpMenu::chooseItemAtIndex(size_t index)
{
    if (index >= mTitles.size())
        return false;
    // The callback usually closes (and releases) the menu: keep it alive until we return.
    UXRef<SNGenericPopUpMenu> keep(this);
    // A copy stays valid even if the callback changes the menu's own.
    ChooseCallback callback = mCallback;
    if (callback)
        callback(index);
    return true;
}

bool SNGenericPopUpMenu::chooseItemWithTitle(std::string_view title)
{
    for (size_t i = 0; i < mTitles.size(); ++i)
        if (mTitles[i] == title)
            return chooseItemAtIndex(i);
    return false;
}
