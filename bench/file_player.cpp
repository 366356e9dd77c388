// The file player's editor: opening on a unit whose state lists 2048 files to the first frame
// drawn, and one 0.03 s tick of its position poll while a looping region plays (the play-time
// read, the time text written only when it changes, the strip's changed part redrawn) and while
// nothing plays.

#include "host/units/SNFilePlayerUnit.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/ui/UXWindow.h"
#include "src/player/SNAudioFileTableView.h"
#include "src/player/SNAudioRegionTableView.h"
#include "src/player/SNFPView.h"
#include "src/player/SNFilePlayerViewFactory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Builds the audio file's path from TESSEL_SOURCE_DIR, or from the current directory when that is
// unset. It does not check that the file exists; tick() finds out when playing fails to start.
std::string fixture()
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return ((root ? std::filesystem::path(root) : std::filesystem::current_path()) /
            "tests/data/audio/ramp-16bit-stereo-44100.wav").string();
}

// Holds one open editor. Members are destroyed in reverse order, window first, then view, then
// unit, so this holder's reference to the unit outlasts those to the view and window drawn from
// it. Keep the declaration order.
struct Opened {
    UXRef<SNFilePlayerUnit> unit = UX::make<SNFilePlayerUnit>();
    UXRef<SNFPView> view;
    UXRef<UXWindow> window;
    bool open()
    {
        UXRef<UXView> made = UX::make<SNFilePlayerViewFactory>()->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
        // The cast gives null both when the factory made no view and when it made one of another
        // class; open() then returns false before any window exists.
        view = UXRef<SNFPView>(dynamic_cast<SNFPView*>(made.get()));
        if (!view)
            return false;
        window = UX::make<UXWindow>(view->frame(), UXWindowStyleMaskBorderless);
        window->contentView()->addSubview(view.get());
        window->displayIfNeeded();
        return true;
    }
    // The body runs before the members are destroyed, so the view leaves its superview while the
    // window is still held. The view is null when open() failed or was not called.
    ~Opened()
    {
        if (view)
            view->removeFromSuperview();
    }
};

void BM_OpenWithAStateOf2048FilesToTheFirstFrame(benchmark::State& state)
{
    const std::string path = fixture();
    UXRef<UXMutableArray> files = UXMutableArray::array();
    UXRef<UXMutableDictionary> references = UXMutableDictionary::dictionary();
    // All entries name the same file, but the reference keys differ and count from one: entry 0
    // goes with "File 1" and entry 2047 with "File 2048".
    for (int i = 0; i < 2048; ++i) {
        UXRef<UXMutableDictionary> entry = UXMutableDictionary::dictionary();
        entry->setObjectForKey(UXStr(path).get(), kSNFPFileNameKey);
        entry->setObjectForKey(UXArray::array().get(), kSNFPRegionsKey);
        // Only the last entry is marked as selected, which puts the selection at the far end of
        // the list.
        if (i == 2047)
            entry->setObjectForKey(UXNumber::numberWithBool(true).get(), kSNFPIsSelectedFileKey);
        files->addObject(entry.get());
        references->setObjectForKey(UXStr(path).get(), "File " + std::to_string(i + 1));
    }
    for (auto _ : state) {
        // Made inside the loop, so building the unit and tearing down the editor count towards the
        // time as well.
        Opened opened;
        // Both properties must be on the unit before open(), because the row count is checked
        // right after it with no further step to load the state.
        opened.unit->defineReferenceProperty(kSNFPPersistentStateProperty, 0, 0, files.get(), true);
        opened.unit->defineReferenceProperty(kSNFPFileReferencesProperty, 0, 0, references.get(), true);
        if (!opened.open()) {
            state.SkipWithError("no editor (is the bundle's resource folder there?)");
            return;
        }
        // Without this check, an editor that ignored the state would be timed as a very quick
        // open.
        if (opened.view->audioFileTableView()->audioFileCount() != 2048) {
            state.SkipWithError("the state did not restore");
            return;
        }
    }
}
// The fixed count replaces the library's own choice of how many iterations to run.
BENCHMARK(BM_OpenWithAStateOf2048FilesToTheFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void tick(benchmark::State& state, bool playing)
{
    Opened opened;
    if (!opened.open()) {
        state.SkipWithError("no editor");
        return;
    }
    opened.unit->setRendering(true);
    UXRef<UXString> path = UXStr(fixture());
    // The file has to be in the list before its region 0 can be set to loop and before the play
    // button is pressed. Looping keeps playback from running out, however many ticks the library
    // asks for.
    opened.view->audioFileTableView()->addFilesToMasterList(UXArray::arrayWithObjects({path.get()}).get());
    opened.view->audioRegionTableView()->setRegionForFileNameDoesLoop(path.get(), true, 0);
    if (playing)
        opened.view->iaPlayStopButtonPressed(nullptr);
    // Compares both ways: it stops a playing run that did not start and an idle run that is
    // somehow playing.
    if (opened.view->isPlaying() != playing) {
        state.SkipWithError("the region did not play");
        return;
    }
    // Draws what the setup left dirty, so the first timed tick does not pay for it.
    opened.window->displayIfNeeded();
    for (auto _ : state) {
        // The unit renders 0.03 s first, so the poll that follows reads the new position and the
        // window then redraws what the poll changed.
        opened.unit->render(0.03);
        opened.view->privRenderStateViewUpdate(nullptr);
        opened.window->displayIfNeeded();
    }
}

void BM_TickWhilePlaying(benchmark::State& state) { tick(state, true); }
void BM_TickWhileNotPlaying(benchmark::State& state) { tick(state, false); }
BENCHMARK(BM_TickWhilePlaying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWhileNotPlaying)->Unit(benchmark::kMicrosecond);

} // namespace
