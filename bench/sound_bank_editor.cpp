// The sound-bank editor over a folder tree of 500 banks (10 sub-folders of 50 SoundFont banks in
// the system's bank folder): binding the unit (the scan, the name of every bank read, the menu
// filled) and opening the pop-up's menu down to a bank's submenu.

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXWindow.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/DLSTesselUI/DLSMusicDeviceViewFactory.h"
#include "src/DLSTesselUI/DLSView.h"
#include "tests/tools/BankFolderFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Times two steps of a DLS editor over a generated tree of banks: setting its unit again, and
// opening the bank pop-up down to one bank. Each benchmark calls bankTree() before it builds an
// Editor, because that call writes the files and sets the environment variables that point the
// folder lookup at them. The tree is shared by the whole process, while each benchmark run gets an
// Editor of its own. Setup that did not work ends in SkipWithError() instead of a misleading time.
constexpr int kFolders = 10;
constexpr int kBanksPerFolder = 50;

// A format with one conversion, such as "bank%03d.sf2", leaves the spare argument unused.
// snprintf() cuts the text at 63 characters, so a longer name needs a larger buffer.
std::string numbered(const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The tree, written once per process and pointed at by the folder lookup.
struct BankTree {
    BankTree()
    {
        // The process id keeps two runs at the same time from writing and deleting the same
        // folder.
        root = std::filesystem::temp_directory_path() / ("tessel-bench-banks-" + std::to_string(::getpid()));
        BankFolderFixture::makeFolders(root);
        for (int f = 0; f < kFolders; ++f) {
            const std::filesystem::path folder = BankFolderFixture::systemBanks(root) / numbered("Folder %02d", f);
            std::filesystem::create_directory(folder);
            for (int b = 0; b < kBanksPerFolder; ++b)
                FixtureFiles::writeFile(folder / numbered("bank%03d.sf2", b),
                                        BankFolderFixture::namedSoundFont(numbered("Bank %02d-%03d", f, b)));
        }
        ::setenv("TESSEL_SYSTEM_ROOT", (root / "sys").c_str(), 1);
        ::setenv("TESSEL_USER_HOME", (root / "home").c_str(), 1);
    }
    ~BankTree()
    {
        // The error_code overload reports a file-system failure without throwing, since an
        // exception that left the destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    std::filesystem::path root;
};

BankTree& bankTree()
{
    static BankTree tree;
    return tree;
}

struct Editor {
    Editor()
    {
        unit = SNSimulatedUnitCatalog::shared().makeUnit("banksynth");
        factory = UX::make<DLSMusicDeviceViewFactory>();
        // Without a unit the view stays empty, and dynamic_cast then gives null, as it does for a
        // view of another class. Callers must therefore test editor before using the window.
        UXRef<UXView> view = unit ? factory->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0)) : UXRef<UXView>();
        editor = UXRef<DLSView>(dynamic_cast<DLSView*>(view.get()));
        if (!editor)
            return;
        const UXSize size = editor->frame().size;
        window = UX::make<UXWindow>(UXMakeRect(0, 300, size.width, size.height), uint32_t(UXWindowStyleMaskBorderless));
        window->contentView()->addSubview(editor);
        window->orderFront();
        window->display();
    }
    UXRef<SNSimulatedUnit> unit;
    UXRef<DLSMusicDeviceViewFactory> factory;
    UXRef<DLSView> editor;
    UXRef<UXWindow> window;
};

void BM_DLSBindOverFiveHundredBanks(benchmark::State& state)
{
    bankTree();
    Editor e;
    // Ten folders and one further item make 11, so an editor that missed the tree is not timed.
    if (!e.editor || e.editor->bankPopupButton()->numberOfItems() != kFolders + 1) {
        state.SkipWithError("the editor did not list the tree");
        return;
    }
    for (auto _ : state)
        e.editor->setSN(e.unit.get());
    state.counters["banks"] = kFolders * kBanksPerFolder;
}
BENCHMARK(BM_DLSBindOverFiveHundredBanks)->Unit(benchmark::kMillisecond);

void BM_DLSOpenBankMenu(benchmark::State& state)
{
    bankTree();
    Editor e;
    if (!e.editor) {
        state.SkipWithError("the editor did not open");
        return;
    }
    DLSHierarchicalPopupButton* popup = e.editor->bankPopupButton();
    for (auto _ : state) {
        // Held, so the cascade stays open until it is cancelled.
        UXMenu::answerNextMenuWithPath({"Folder 05", "Bank 05-025"}, 60);
        popup->performClick(nullptr);
        // A submenu window under the root window shows that the folder level really opened.
        UXMenuWindow* root = popup->menu()->menuWindow();
        if (!root || !root->submenuWindow()) {
            state.SkipWithError("the cascade did not open");
            break;
        }
        // Closing is part of the timed pass, and the next click needs a closed menu to start from.
        popup->menu()->cancelTracking();
    }
}
BENCHMARK(BM_DLSOpenBankMenu)->Unit(benchmark::kMicrosecond);

} // namespace
