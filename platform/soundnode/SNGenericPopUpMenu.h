#pragma once
// SNGenericPopUpMenu: the menu a pop-up row of the generic parameter view opens: a borderless
// child window listing the value names, the current one ticked. Clicking an item (or
// chooseItemWithTitle, which scripted hosts use) calls back with its index; the owner then
// closes the menu.

#include "platform/ui/UXWindow.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SNGenericPopUpMenu : public UXWindow {
    UX_CLASS(SNGenericPopUpMenu, UXWindow)
public:
    static constexpr double itemHeight = 18;

    using ChooseCallback = std::function<void(size_t index)>;

    // A menu whose top-left corner is at `topLeft` (screen coordinates), `width` points wide.
    bool init(std::vector<std::string> titles, size_t selectedIndex, UXPoint topLeft, double width,
              ChooseCallback callback);

    const std::vector<std::string>& itemTitles() const { return mTitles; }
    size_t selectedIndex() const { return mSelected; }
    // The item at a point of the content view, or npos.
    static constexpr size_t npos() { return static_cast<size_t>(-1); }
    size_t itemAtPoint(UXPoint point) const;
    bool chooseItemAtIndex(size_t index);
    // False when no item has that title.
    bool chooseItemWithTitle(std::string_view title);

private:
    std::vector<std::string> mTitles;
    size_t mSelected = 0;
    ChooseCallback mCallback;
};
