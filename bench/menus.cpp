// Opening a three-level menu: a pop-up whose menu cascades into two levels of submenus (eight
// items each) is opened and the cascade followed down a path of titles, as a scripted choice
// does it, then closed; and the same cascade drawn at backing scale 1 and 2.

#include "platform/base/UXMake.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXToolkitClasses.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

UXRef<UXMenu> threeLevelMenu()
{
    UXRef<UXMenu> top = UXMenu::menuWithTitle("Top");
    for (int i = 0; i < 8; ++i) {
        UXMenuItem* item = top->addItemWithTitle("Group " + std::to_string(i));
        UXRef<UXMenu> middle = UXMenu::menuWithTitle("");
        for (int j = 0; j < 8; ++j) {
            UXMenuItem* sub = middle->addItemWithTitle("Set " + std::to_string(j));
            UXRef<UXMenu> leaves = UXMenu::menuWithTitle("");
            for (int k = 0; k < 8; ++k)
                leaves->addItemWithTitle("Sound " + std::to_string(k))->setState(k == 3 ? UXOnState : UXOffState);
            sub->setSubmenu(leaves);
        }
        item->setSubmenu(middle);
    }
    return top;
}

struct Fixture {
    UXRef<UXWindow> window;
    UXRef<UXPopUpButton> popUp;
    explicit Fixture(double scale)
    {
        UXRegisterToolkitClasses();
        window = UX::make<UXWindow>(UXMakeRect(0, 300, 600, 400), UXWindowStyleMaskBorderless);
        window->setBackingScaleFactor(scale);
        popUp = UX::makeWithFrame<UXPopUpButton>(UXMakeRect(10, 360, 120, 22));
        popUp->setMenu(threeLevelMenu());
        window->contentView()->addSubview(popUp);
    }
    // Opens the menu and follows the path with the choice held, so the cascade stays open.
    bool openCascade()
    {
        UXMenu::answerNextMenuWithPath({"Group 5", "Set 2", "Sound 6"}, 60);
        popUp->performClick(nullptr);
        UXMenuWindow* root = popUp->menu()->menuWindow();
        return root && root->submenuWindow() && root->submenuWindow()->submenuWindow();
    }
};

void BM_OpenThreeLevelMenu(benchmark::State& state)
{
    Fixture fixture(1);
    for (auto _ : state) {
        if (!fixture.openCascade()) {
            state.SkipWithError("the cascade did not open");
            break;
        }
        fixture.popUp->menu()->cancelTracking();
    }
}
BENCHMARK(BM_OpenThreeLevelMenu)->Unit(benchmark::kMicrosecond);

void BM_DrawOpenCascade(benchmark::State& state)
{
    Fixture fixture(static_cast<double>(state.range(0)));
    if (!fixture.openCascade()) {
        state.SkipWithError("the cascade did not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.window->snapshot(true));
    fixture.popUp->menu()->cancelTracking();
}
BENCHMARK(BM_DrawOpenCascade)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
