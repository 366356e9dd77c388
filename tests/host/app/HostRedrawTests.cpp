// Every editor of the bundle (its registry, so editors added later are covered) and the generic
// view, at scale 1 and 2: with the unit rendering (meters and level markers moving), parameters
// automated and the pointer moving over the editor, the window's pixels after its partial
// redraws are those of a full redraw of the same state, every one of them. And tessel-host's
// snapshot op saves both, for scripts to compare.

#include "HostTestSupport.h"

#include "host/app/HostBundle.h"
#include "host/app/HostScript.h"
#include "host/app/HostSession.h"
#include "host/units/SNSimulatedUnit.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXApplication.h"
#include "tests/support/PixelDifference.h"
#include "tests/support/TemporaryFolder.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Moves every writable parameter of the unit away from its value, one after the other, with a
// little time between; indexed and on-off parameters to another whole value.
std::string automationScript(const SNSimulatedUnit& unit)
{
    std::ostringstream script;
    for (const SNSimulatedParameter& p : unit.parameters()) {
        if (p.meter || !(p.flags & kSNParameterFlag_IsWritable) || !(p.maxValue > p.minValue))
            continue;
        double value = p.minValue + (p.maxValue - p.minValue) * 0.3;
        if (p.unit == kSNParameterUnit_Indexed || p.unit == kSNParameterUnit_Boolean) {
            value = std::round(p.minValue + (p.maxValue - p.minValue) * 0.7);
            if (value == std::round(p.defaultValue))
                value = p.minValue;
        }
        script << "{\"op\":\"automate\",\"parameter\":" << p.id << ",\"scope\":" << p.scope
               << ",\"element\":" << p.element << ",\"value\":" << value << "}\n"
               << "{\"op\":\"advance\",\"seconds\":0.05}\n";
    }
    return script.str();
}

// The pointer crossing the editor diagonally, as a user's does on the way to a control.
std::string pointerScript(UXSize size)
{
    std::ostringstream script;
    for (int i = 1; i <= 6; ++i)
        script << "{\"op\":\"mouseMoved\",\"x\":" << size.width * i / 7 << ",\"y\":" << size.height * i / 7 << "}\n"
               << "{\"op\":\"advance\",\"seconds\":0.1}\n";
    return script.str();
}

// The test bundle's editors that draw nothing the unit's state moves: a fixed caption, the
// fixture unit's editor (fields and a pop-up that write the unit, never showing its parameters)
// and rows of buttons that open dialogs.
constexpr const char* kFixedCaptionFactory = "TesselCrampedViewFactory";
constexpr const char* kFixtureEditorFactory = "TesselFixtureEditorFactory";
constexpr const char* kPanelButtonsFactory = "TesselPanelViewFactory";
constexpr const char* kDialogButtonsFactory = "TesselDialogViewFactory";

} // namespace

TEST(HostRedraws, EveryEditorsPartialRedrawsLeaveTheFullRedrawsPixels)
{
    HostBundle bundle = HostBundle::load(TESSEL_FIXTURE_MODULE);
    std::vector<std::string> factories;
    for (const HostBundle::Factory& f : bundle.factories())
        factories.push_back(f.className);
    ASSERT_GE(factories.size(), 10u);
    factories.push_back(""); // the generic parameter view

    for (double scale : {1.0, 2.0}) {
        for (const std::string& factory : factories) {
            const std::string name = factory.empty() ? "the generic view" : factory;
            SCOPED_TRACE(name + " at scale " + std::to_string(int(scale)));
            {
                HostCommandLine options;
                options.command = HostCommandLine::Command::Open;
                options.factory = factory;
                options.scale = scale;
                options.script = "redraw check"; // a scripted run: the session's manual clock
                HostSession session(&bundle, options);
                session.open();
                auto run = [&](const std::string& text) {
                    for (const HostScriptStep& step : HostScript::parse(text, options.script))
                        session.runStep(step);
                };
                auto expectSamePixels = [&](const char* when) {
                    const PixelDifference difference = PixelDifference::ofRedraws(session.window());
                    EXPECT_EQ(difference.count, 0u) << when << ": " << difference.description();
                };
                UXRef<UXGraphicsContext> opened = session.window()->snapshotContext();

                run("{\"op\":\"render\",\"on\":true}\n{\"op\":\"advance\",\"seconds\":1.5}\n");
                expectSamePixels("rendering");
                run(automationScript(*session.unit()));
                expectSamePixels("after the automation");
                run(pointerScript(session.editor()->frame().size) + "{\"op\":\"advance\",\"seconds\":1.5}\n");
                expectSamePixels("after the pointer moved and more rendering");
                // The fixture's cramped editor is a fixed caption that never reads its unit (it
                // exists for the layout check), the fixture unit's editor shows none of the unit's
                // state, and its dialog and panel editors are rows of buttons (for the answer
                // steps): nothing of them can move; nor can the file player's, which shows the
                // unit's play position only once files are added. Every other editor shows the
                // unit's state, and the run must have changed its picture.
                if (factory != kFixedCaptionFactory && factory != kFixtureEditorFactory &&
                    factory != kDialogButtonsFactory && factory != kPanelButtonsFactory &&
                    factory != "SNFilePlayerViewFactory") {
                    EXPECT_GT(PixelDifference::between(opened.get(), session.window()->snapshotContext().get()).count,
                              0u)
                        << "the editor changed as the unit ran";
                }
            }
            UXApplication::sharedApplication()->reset();
        }
    }
}

TEST(HostRedraws, TheSnapshotOpSavesWhatTheUserSeesOrAFreshFullRedraw)
{
    TemporaryFolder folder;
    auto path = [&](const char* name) { return (folder.path() / name).string(); };
    writeFile(path("run.jsonl"), "{\"op\":\"snapshot\",\"png\":\"" + path("opened.png") + "\"}\n"
                                 "{\"op\":\"render\",\"on\":true}\n"
                                 "{\"op\":\"advance\",\"seconds\":1.5}\n"
                                 "{\"op\":\"snapshot\",\"png\":\"" + path("shown.png") + "\"}\n"
                                 "{\"op\":\"snapshot\",\"png\":\"" + path("full.png") + "\",\"full\":true}\n"
                                 "{\"op\":\"advance\",\"seconds\":0.5}\n"
                                 "{\"op\":\"snapshot\",\"png\":\"" + path("later.png") + "\"}\n"
                                 "{\"op\":\"snapshot\",\"png\":\"" + path("later-full.png") + "\",\"full\":true}\n");
    HostRun run = runHost({"open", "SNDynamicsProcessorViewFactory", "--scale", "2", "--script", path("run.jsonl")});
    ASSERT_EQ(run.status, 0) << run.err;

    auto load = [&](const char* name) {
        cairo_surface_t* image = cairo_image_surface_create_from_png(path(name).c_str());
        EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << name;
        return image;
    };
    cairo_surface_t* opened = load("opened.png");
    cairo_surface_t* shown = load("shown.png");
    cairo_surface_t* full = load("full.png");
    cairo_surface_t* later = load("later.png");
    cairo_surface_t* laterFull = load("later-full.png");
    EXPECT_EQ(cairo_image_surface_get_width(shown), 2 * 380) << "the editor's 380 points at the window's scale";
    EXPECT_GT(PixelDifference::between(opened, shown).count, 0u) << "the meters moved";
    PixelDifference difference = PixelDifference::between(shown, full);
    EXPECT_EQ(difference.count, 0u) << difference.description();
    // The full redraw left the window alone: the partial redraws after it still match.
    EXPECT_GT(PixelDifference::between(shown, later).count, 0u) << "the meters moved on";
    difference = PixelDifference::between(later, laterFull);
    EXPECT_EQ(difference.count, 0u) << difference.description();
    for (cairo_surface_t* image : {opened, shown, full, later, laterFull})
        cairo_surface_destroy(image);
}
