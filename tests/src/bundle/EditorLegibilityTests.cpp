// Every editor of the bundle's registry (editors added later included), and the generic
// parameter view at the narrow widths editors give it, drawn with the toolkit's layout check on:
// at scale 1 and 2, details area closed and open, nothing may be cut, wrapped past its box,
// collide, or reach outside its view; no text may be lost in the dark backdrop, and every knob
// keeps its dead gap at the bottom.

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXLayoutCheck.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SNGenericParameterRow.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"
#include "src/bundle/TesselCustomViewsEntryPoints.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/controls/KMKnobView.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNBackgroundView.h"
#include "src/framework/OrvaneSNCustomViewBase.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string describe(const std::vector<UXLayoutRecord>& records)
{
    std::string text;
    for (const UXLayoutRecord& record : records)
        text += "\n  " + record.description();
    return text;
}

// Turns the check on for the test and off again.
struct LayoutCheckScope {
    LayoutCheckScope()
    {
        UXLayoutCheck::setEnabled(true);
        UXLayoutCheck::takeRecords();
    }
    ~LayoutCheckScope()
    {
        UXLayoutCheck::setEnabled(false);
        UXLayoutCheck::takeRecords();
    }
};

// The visible control that opens the details area: the disclosure button, or the button that
// brings the expert settings up; null when the editor has none.
UXControl* detailsOpener(UXView* view)
{
    if (view->isHidden())
        return nullptr;
    if (auto* control = dynamic_cast<UXControl*>(view))
        if (control->actionName() == "toggleDetails:" || control->actionName() == "toggleShowExpertSettings:" ||
            control->actionName() == "toggleShowDetails:")
            return control;
    for (const UXRef<UXView>& subview : view->subviews())
        if (UXControl* found = detailsOpener(subview.get()))
            return found;
    return nullptr;
}

void forEachVisibleView(UXView* view, const std::function<void(UXView*)>& visit)
{
    if (view->isHidden())
        return;
    visit(view);
    for (const UXRef<UXView>& subview : view->subviews())
        forEachVisibleView(subview.get(), visit);
}

double luminance(UXColor* color)
{
    return 0.2126 * color->redComponent() + 0.7152 * color->greenComponent() + 0.0722 * color->blueComponent();
}

// Every visible text field with text reads against what is behind it: its own background when
// it draws one, else the editor's dark backdrop.
std::vector<std::string> darkTexts(UXView* editor)
{
    std::vector<std::string> found;
    // Texts inside an editor of the shared base, a background view or the sampler editor (its
    // dark gradient) stand on a dark backdrop;
    // the others on the window's own.
    UXColor* windowBackground = editor->window() ? editor->window()->backgroundColor() : nullptr;
    const auto backdropBehind = [&](UXView* view) {
        for (UXView* v = view; v; v = v->superview())
            if (dynamic_cast<OrvaneSNCustomViewBase*>(v) || dynamic_cast<SNBackgroundView*>(v) ||
                dynamic_cast<SNSynthCustomView*>(v))
                return 0.05;
        return windowBackground ? luminance(windowBackground) : 0.05;
    };
    forEachVisibleView(editor, [&](UXView* view) {
        auto* field = dynamic_cast<UXTextField*>(view);
        UXRef<UXString> text = field ? field->stringValue() : UXRef<UXString>();
        if (!field || !text || text->UTF8String().empty())
            return;
        // A field without a colour of its own draws black.
        UXColor* color = field->textColor();
        const double ink = color ? luminance(color) * color->alphaComponent() : 0;
        const bool ownBackground = field->drawsBackground() && field->backgroundColor();
        const double behind = ownBackground ? luminance(field->backgroundColor()) : backdropBehind(field);
        if (std::fabs(ink - behind) < 0.4)
            found.push_back("\"" + text->UTF8String() + "\" (" + field->className() + ")");
    });
    return found;
}

// An editor in a borderless window that follows the editor's size at once, top edge kept, as a
// host's window does.
class EditorWindow {
public:
    EditorWindow(UITestDriver& driver, UXView* editor, double scale) : mEditor(editor)
    {
        const UXSize size = editor->frame().size;
        mWindow = driver.makeWindow(UXMakeRect(40, 100, size.width, size.height), UXWindowStyleMaskBorderless);
        mWindow->setBackingScaleFactor(scale);
        mContainer = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, size.width, size.height));
        mWindow->setContentView(mContainer.get());
        editor->setFrameOrigin(UXMakePoint(0, 0));
        mContainer->addSubview(editor);
        editor->setPostsFrameChangedNotifications(true);
        UXNotificationCenter::defaultCenter()->addObserver(
            mContainer.get(), UXViewFrameDidChangeNotification(), editor, [this](UXNotification*) { follow(); });
    }
    ~EditorWindow()
    {
        UXNotificationCenter::defaultCenter()->removeObserver(mContainer.get());
        mEditor->removeFromSuperview();
        mWindow->close();
    }
    UXWindow* window() const { return mWindow.get(); }

private:
    void follow()
    {
        const UXSize size = mEditor->frame().size;
        const UXRect frame = mWindow->frame();
        if (size.width < 1 || size.height < 1)
            return;
        mWindow->setFrame(UXMakeRect(frame.origin.x, UXMaxY(frame) - size.height, size.width, size.height), false);
        mEditor->setFrameOrigin(UXMakePoint(0, 0));
    }

    UXView* mEditor;
    UXRef<UXWindow> mWindow;
    UXRef<UXView> mContainer;
};

// Draws the editor in full (after a few seconds of rendering, so meters and markers move) and
// answers the records of that.
std::vector<UXLayoutRecord> drawAndCheck(UITestDriver& driver, UXWindow* window, SNSimulatedUnit* unit)
{
    unit->setRendering(true);
    for (int i = 0; i < 20; ++i) {
        unit->render(0.1);
        driver.advance(0.1);
    }
    window->display();
    return UXLayoutCheck::takeRecords();
}

} // namespace

TEST(EditorLegibility, EveryEditorOfTheRegistryReadsCleanlyAtBothScalesWithDetailsClosedAndOpen)
{
    const std::vector<std::string> classes = TesselCustomViewsRegistry().classNames();
    ASSERT_GE(classes.size(), 14u);
    size_t detailsOpened = 0;
    for (const std::string& className : classes) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(className + " at scale " + std::to_string(int(scale)));
            UITestDriver driver;
            LayoutCheckScope check;
            UXRef<SNSimulatedUnit> unit =
                SNSimulatedUnitCatalog::shared().makeUnit(TesselCustomViewsRegistry().defaultUnit(className));
            ASSERT_TRUE(unit);
            UXRef<UXObject> made = TesselCustomViewsRegistry().makeFactory(className);
            auto* factory = dynamic_cast<SNTesselUIBase*>(made.get());
            ASSERT_NE(factory, nullptr);
            UXRef<UXView> editor = factory->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
            ASSERT_TRUE(editor);
            EditorWindow window(driver, editor.get(), scale);
            std::vector<UXLayoutRecord> records = drawAndCheck(driver, window.window(), unit.get());
            EXPECT_TRUE(records.empty()) << className << ", details closed:" << describe(records);
            EXPECT_EQ(darkTexts(editor.get()), std::vector<std::string>()) << "texts lost on the backdrop";
            // Knobs travel from 8 o'clock round to 4 o'clock: the dead gap centred at the bottom.
            forEachVisibleView(editor.get(), [&](UXView* view) {
                auto* knob = dynamic_cast<KMKnobView*>(view);
                if (!knob)
                    return;
                const double gapMiddle = knob->isKnobDirectionClockwise()
                                             ? (knob->startAngle() + knob->endAngle()) / 2
                                             : std::fmod(knob->endAngle() + knob->activeRangeGap() / 2, 360.0);
                EXPECT_NEAR(std::fmod(gapMiddle + 360, 360.0), 270, 1) << knob->labelString()->UTF8String();
                EXPECT_GT(knob->activeRangeGap(), 0);
            });

            auto* base = dynamic_cast<OrvaneSNCustomViewBase*>(editor.get());
            const bool open = base && base->detailsArea() && dynamic_cast<SNGenericView*>(base->detailsArea()) &&
                              !base->detailsArea()->isHidden();
            if (!open) {
                UXControl* opener = detailsOpener(editor.get());
                if (!opener)
                    continue;
                opener->performClick(nullptr);
                driver.advance(0.1);
            }
            // Editors on the shared view base open the generic view; the others (the AAC
            // converter) open a details area of their own.
            if (base) {
                ASSERT_TRUE(dynamic_cast<SNGenericView*>(base->detailsArea()) && !base->detailsArea()->isHidden())
                    << "the details area did not open";
            }
            ++detailsOpened;
            records = drawAndCheck(driver, window.window(), unit.get());
            EXPECT_TRUE(records.empty()) << className << ", details open:" << describe(records);
            EXPECT_EQ(darkTexts(editor.get()), std::vector<std::string>()) << "texts lost on the backdrop";
        }
    }
    EXPECT_GE(detailsOpened, 2 * 6u) << "the editors with a details area were seen with it open";
}

TEST(EditorLegibility, TheGenericViewLaysOutLegiblyAtAnyWidthAnEditorGivesIt)
{
    struct Case {
        const char* unit;
        double width;
    };
    // The narrow details areas of the dynamics processor, varispeed and time-pitch editors, the
    // default width, and narrower still.
    const Case cases[] = {
        {"dynamicsprocessor", 300}, {"varispeed", 290}, {"newtimepitch", 290}, {"generic", 460},
        {"generic", 310},           {"generic", 220},   {"delay", 180},
    };
    for (const Case& c : cases) {
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.unit) + " at " + std::to_string(int(c.width)) + " points, scale " +
                         std::to_string(int(scale)));
            UITestDriver driver;
            LayoutCheckScope check;
            UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(c.unit);
            ASSERT_TRUE(unit);
            UXRef<SNGenericView> view = SNGenericView::genericView(unit.get(), UXMakeSize(c.width, 100), 4, nullptr);
            ASSERT_TRUE(view);
            ASSERT_FALSE(view->rows().empty());
            EditorWindow window(driver, view.get(), scale);
            const std::vector<UXLayoutRecord> records = drawAndCheck(driver, window.window(), unit.get());
            EXPECT_TRUE(records.empty()) << describe(records);
            // Every row keeps its control on screen, clear of the value field.
            for (const UXRef<SNGenericParameterRow>& row : view->rows()) {
                UXControl* control = row->control();
                ASSERT_NE(control, nullptr);
                EXPECT_GE(control->frame().size.width, 20) << row->parameter().name;
                if (!row->valueField()->isHidden()) {
                    EXPECT_LE(UXMaxX(control->frame()), row->valueField()->frame().origin.x) << row->parameter().name;
                }
            }
        }
    }
}
