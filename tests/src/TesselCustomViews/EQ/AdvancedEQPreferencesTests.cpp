// The graph preferences panel inside a small owner that answers refreshControls, editing an EQ
// graph's axes directly.

#include "src/TesselCustomViews/EQ/AdvancedEQ/EQGraphControlsRefreshing.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/OrvaneEQGraphPreferencesView.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/TesselAdvancedEQClasses.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Superview of both the graph and the panel. The tests never hand it to the panel as a refresh
// target, so the count goes up only if the panel finds this view through the view tree.
class RefreshingOwner : public UXView, public EQGraphControlsRefreshing {
    UX_CLASS(RefreshingOwner, UXView)
public:
    void refreshControls() override { ++refreshes; }
    int refreshes = 0;
};

class AdvancedEQPreferencesTest : public ::testing::Test {
protected:
    // Builds the views and hands the panel its fields, but leaves setGraphView to each test, so
    // axis values can still be changed before the panel reads them. The x axis spans ten octaves,
    // as 20 × 2^10 = 20480.
    void SetUp() override
    {
        TesselRegisterAdvancedEQClasses();
        owner = UX::makeWithFrame<RefreshingOwner>(UXMakeRect(0, 0, 400, 300));
        graph = UX::makeWithFrame<OrvaneEQGraphView>(UXMakeRect(0, 0, 400, 200));
        panel = UX::makeWithFrame<OrvaneEQGraphPreferencesView>(UXMakeRect(0, 200, 300, 100));
        ASSERT_TRUE(owner && graph && panel);
        owner->addSubview(graph);
        owner->addSubview(panel);
        AxisSettings* x = graph->xAxisSettings();
        x->setMinValue(20);
        x->setMaxValue(20480);
        x->setLogBase(2);
        x->setGridLineCount(9);
        AxisSettings* y = graph->yAxisSettings();
        y->setMinValue(-20);
        y->setMaxValue(20);
        y->setGridLineCount(3);
        // Goes through pointers to the members so that the new fields land in the fixture and not
        // in copies. The fields must exist before the panel's setters below receive them.
        for (UXRef<UXTextField>* field : {&xMin, &xMax, &xLines, &yMin, &yMax, &yLines}) {
            *field = UX::makeWithFrame<UXTextField>(UXMakeRect(0, 0, 40, 16));
            panel->addSubview(*field);
        }
        // These two boxes reach the panel by tag alone, as subviews; no setter is called for them.
        // The tooltip box has tag 0 and is handed over by setShowTooltipButton instead.
        logBox = checkBox(OrvaneEQGraphPreferencesView::kUseLogForXAxisTag);
        zeroBox = checkBox(OrvaneEQGraphPreferencesView::kShowZeroDBLineTag);
        tooltipBox = checkBox(0);
        panel->setXAxisMinField(xMin);
        panel->setXAxisMaxField(xMax);
        panel->setNumGridlinesXField(xLines);
        panel->setYAxisMinField(yMin);
        panel->setYAxisMaxField(yMax);
        panel->setNumGridlinesYField(yLines);
        panel->setShowTooltipButton(tooltipBox);
    }
    UXRef<UXButton> checkBox(int tag)
    {
        UXRef<UXButton> box = UX::makeWithFrame<UXButton>(UXMakeRect(0, 0, 20, 20));
        box->setButtonType(UXButtonTypeSwitch);
        box->setTag(tag);
        panel->addSubview(box);
        return box;
    }
    // Toggles a check box as a click does: new state, then its action.
    void toggle(UXButton* box, UXControlStateValue state)
    {
        // The state has to be set before the action goes out, because the panel reads the new
        // state from the sender.
        box->setState(state);
        box->sendAction();
    }

    UXRef<RefreshingOwner> owner;
    UXRef<OrvaneEQGraphView> graph;
    UXRef<OrvaneEQGraphPreferencesView> panel;
    UXRef<UXTextField> xMin, xMax, xLines, yMin, yMax, yLines;
    UXRef<UXButton> logBox, zeroBox, tooltipBox;
};

TEST_F(AdvancedEQPreferencesTest, ConnectingFillsTheFieldsAndWiresTheTaggedBoxes)
{
    // A centre line colour must be set before connecting, since its presence is what turns the
    // zero line box on. White is opaque, which also tells it apart from the colour checked at the
    // end.
    graph->yAxisSettings()->setCenterLineColor(UXColor::whiteColor());
    panel->setGraphView(graph);
    EXPECT_EQ(panel->graphView(), graph.get());
    EXPECT_FLOAT_EQ(xMin->floatValue(), 20);
    EXPECT_FLOAT_EQ(xMax->floatValue(), 20480);
    EXPECT_EQ(xLines->intValue(), 9);
    EXPECT_FLOAT_EQ(yMin->floatValue(), -20);
    EXPECT_FLOAT_EQ(yMax->floatValue(), 20);
    EXPECT_EQ(yLines->intValue(), 3);
    EXPECT_EQ(panel->useLogForXAxisButton(), logBox.get());
    EXPECT_EQ(panel->showZeroDBLineButton(), zeroBox.get());
    EXPECT_EQ(logBox->state(), UXOnState);
    EXPECT_EQ(zeroBox->state(), UXOnState);

    toggle(zeroBox, UXOffState);
    // Switching the line off is stored as no colour at all. Switching it on again gives a colour
    // with alpha 0.5, so the opaque white from before is not brought back.
    EXPECT_EQ(graph->yAxisSettings()->centerLineColor(), nullptr);
    toggle(zeroBox, UXOnState);
    ASSERT_TRUE(graph->yAxisSettings()->centerLineColor());
    EXPECT_DOUBLE_EQ(graph->yAxisSettings()->centerLineColor()->alphaComponent(), 0.5);
}

TEST_F(AdvancedEQPreferencesTest, RangeFieldsRefreshTheOwnerAndGridLineFieldsDoNot)
{
    panel->setGraphView(graph);
    // Pairs a field with the panel action it would send. The action is called directly with the
    // field as sender, so no target and action wiring is needed here.
    struct Case {
        UXTextField* field;
        void (OrvaneEQGraphPreferencesView::*action)(UXObject*);
        float value;
        bool refreshes;
    };
    const Case cases[] = {
        {xMin, &OrvaneEQGraphPreferencesView::setXAxisMin, 40, true},
        {xMax, &OrvaneEQGraphPreferencesView::setXAxisMax, 10000, true},
        {yMin, &OrvaneEQGraphPreferencesView::setYAxisMin, -12, true},
        {yMax, &OrvaneEQGraphPreferencesView::setYAxisMax, 12, true},
        {xLines, &OrvaneEQGraphPreferencesView::setNumGridlinesX, 7, false},
        {yLines, &OrvaneEQGraphPreferencesView::setNumGridlinesY, 5, false},
    };
    for (const Case& c : cases) {
        // Counted afresh for every case, so a missing or doubled refresh is reported at the field
        // that caused it and cannot be evened out by a later one.
        int before = owner->refreshes;
        c.field->setFloatValue(c.value);
        (panel.get()->*c.action)(c.field);
        EXPECT_EQ(owner->refreshes, before + (c.refreshes ? 1 : 0)) << c.value;
    }
    AxisSettings* x = graph->xAxisSettings();
    AxisSettings* y = graph->yAxisSettings();
    EXPECT_FLOAT_EQ(x->minValue(), 40);
    EXPECT_FLOAT_EQ(x->maxValue(), 10000);
    EXPECT_FLOAT_EQ(y->minValue(), -12);
    EXPECT_FLOAT_EQ(y->maxValue(), 12);
    EXPECT_EQ(x->gridLineCount(), 7);
    EXPECT_EQ(y->gridLineCount(), 5);
}

TEST_F(AdvancedEQPreferencesTest, LogSwitchOffRestoresTheAxisAsConnectedNotAsTyped)
{
    // A log base of 0 stands for a linear axis, so the box must come up off. The four grid lines
    // differ from the three that the log setting brings, which makes the later restore visible.
    graph->xAxisSettings()->setLogBase(0);
    graph->xAxisSettings()->setGridLineCount(4);
    panel->setGraphView(graph);
    EXPECT_EQ(logBox->state(), UXOffState);
    // Typed after connecting, so the axis maximum is now 5000 while the value the panel saw on
    // connecting is 20480.
    xMax->setFloatValue(5000);
    panel->setXAxisMax(xMax);

    toggle(logBox, UXOnState);
    AxisSettings* x = graph->xAxisSettings();
    EXPECT_FLOAT_EQ(x->minValue(), 10);
    EXPECT_FLOAT_EQ(x->logBase(), 10);
    EXPECT_EQ(x->gridLineCount(), 3);
    EXPECT_FALSE(xMin->isEnabled());
    EXPECT_FALSE(xMax->isEnabled());
    EXPECT_FALSE(xLines->isEnabled());
    // Taken after switching on, so that the last check counts the refresh of switching off by
    // itself.
    int refreshes = owner->refreshes;

    toggle(logBox, UXOffState);
    EXPECT_FLOAT_EQ(x->logBase(), 0);
    EXPECT_FLOAT_EQ(x->minValue(), 20);
    // Back to 20480 and not to the typed 5000: the panel restores what it read in setGraphView.
    EXPECT_FLOAT_EQ(x->maxValue(), 20480);
    EXPECT_EQ(x->gridLineCount(), 4);
    EXPECT_TRUE(xMin->isEnabled());
    EXPECT_EQ(owner->refreshes, refreshes + 1);
}

TEST_F(AdvancedEQPreferencesTest, WithoutAGraphTheSwitchesAreIgnoredAndTheTooltipBoxHidesBalloons)
{
    // The box is not wired until a graph is connected, so the action is called by hand. The base
    // staying at 2 shows that the panel does not reach a graph that merely shares its superview.
    logBox->setState(UXOnState);
    panel->setUseLogForXAxis(logBox);
    EXPECT_FLOAT_EQ(graph->xAxisSettings()->logBase(), 2);
    EXPECT_EQ(owner->refreshes, 0);

    panel->setGraphView(graph);
    // The box says show while the graph stores hide, so the two values are opposites.
    tooltipBox->setState(UXOffState);
    panel->setShowTooltip(tooltipBox);
    EXPECT_TRUE(graph->hideTooltip());
    tooltipBox->setState(UXOnState);
    panel->setShowTooltip(tooltipBox);
    EXPECT_FALSE(graph->hideTooltip());

    // The graph is not retained: once gone, the panel forgets it.
    owner->removeFromSuperview();
    // The superview and the fixture member both hold the graph. Both must let go before it is
    // destroyed and the panel's reference can turn null.
    graph->removeFromSuperview();
    graph = nullptr;
    EXPECT_EQ(panel->graphView(), nullptr);
    // Must return without touching the graph that is gone.
    panel->setUseLogForXAxis(logBox);
}

} // namespace
