/*
 * Checks how a graph view converts axis values to pixel positions and back, sizes its graph
 * rectangle, formats numbers and lays out axis labels, all without a window or any drawing. Tests
 * get a view from makeGraph, set its axes through useLogAxis or single setters, then query the
 * mapping functions or the label layouts. Most expected numbers follow from a graph 400 by 200
 * pixels, where the default 9 vertical and 4 horizontal grid lines give divisions of 40 pixels on
 * both axes. Tests that compare text pin a locale first, because the decimal separator follows it.
 */
#include "platform/base/UXLocale.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXFont.h"
#include "src/framework/OrvaneSNGraphView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// With the default margins (left 35, right 17, bottom 15, top 3) this frame gives the graph
// rectangle (35, 15, 400, 200).
constexpr UXRect kFrame = UXMakeRect(0, 0, 452, 218);

// Each call gives a new view with default axes and margins, so a test or a table row can change
// settings without affecting the next one.
UXRef<OrvaneSNGraphView> makeGraph(UXRect frame = kFrame)
{
    return UX::makeWithFrame<OrvaneSNGraphView>(frame);
}

// Also serves linear axes: a base of 0 selects the linear scale. The allowed range is reset to the
// full range here, so a test that wants a narrower one must set it after this call.
void useLogAxis(AxisSettings* axis, float min, float base, float max)
{
    axis->setMinValue(min);
    axis->setLogBase(base);
    axis->setMaxValue(max);
    axis->setMinAllowedValue(min);
    axis->setMaxAllowedValue(max);
}

// Keeps the layout's order and drops the boxes, so one comparison checks the number of labels,
// their order and their exact text, including a trailing space where no unit follows.
std::vector<std::string> texts(const std::vector<OrvaneSNGraphView::GraphLabel>& labels)
{
    std::vector<std::string> result;
    for (const auto& label : labels)
        result.push_back(label.text->UTF8String());
    return result;
}

// Compares within a tolerance because label positions come from divisions that need not be exact.
// Graph frames, by contrast, are compared with plain equality, since they are integral rectangles.
void expectBox(const UXRect& box, const UXRect& expected)
{
    EXPECT_NEAR(box.origin.x, expected.origin.x, 1e-4);
    EXPECT_NEAR(box.origin.y, expected.origin.y, 1e-4);
    EXPECT_NEAR(box.size.width, expected.size.width, 1e-4);
    EXPECT_NEAR(box.size.height, expected.size.height, 1e-4);
}

// Overrides the getter without touching the stored margin, which shows whether the frame
// computation goes through the virtual call.
class LeftMarginGraph : public OrvaneSNGraphView {
    UX_CLASS(LeftMarginGraph, OrvaneSNGraphView)
public:
    double leftMargin() const override { return 60; }
};

} // namespace

// The frame is the view's size less the margins, widened to whole pixels. A size of 452.5 by
// 218.25 leaves 400.5 by 200.25, which becomes 401 by 201. When the margins leave nothing, the
// result is the zero rectangle.
TEST(OrvaneSNGraphViewMapping, DefaultsAndGraphFrameFollowSizeAndMargins)
{
    UXRef<OrvaneSNGraphView> graph = makeGraph();
    EXPECT_EQ(graph->graphFrame(), UXMakeRect(35, 15, 400, 200));
    EXPECT_EQ(graph->xAxisSettings()->gridLineCount(), 9);
    EXPECT_EQ(graph->yAxisSettings()->gridLineCount(), 4);
    EXPECT_EQ(graph->xAxisSettings()->labelPosition(), 2);
    EXPECT_TRUE(graph->xAxisSettings()->abbreviateValues());
    EXPECT_EQ(graph->yAxisSettings()->minorLineColor(), nullptr);
    EXPECT_EQ(graph->gridPointColor(), nullptr);
    EXPECT_FALSE(graph->mouseDownCanMoveWindow());
    EXPECT_TRUE(graph->acceptsFirstMouse(nullptr));

    struct Case {
        const char* what;
        // Each change is applied to a finished view and the frame is read straight afterwards, so
        // the setters themselves must bring the frame up to date; no updateGraphFrame call is made
        // here.
        std::function<void(OrvaneSNGraphView*)> change;
        UXRect expected;
    } cases[] = {
        {"fractional size: the integral rectangle", [](OrvaneSNGraphView* g) { g->setFrameSize({452.5, 218.25}); },
         UXMakeRect(35, 15, 401, 201)},
        {"smaller than the margins: zero", [](OrvaneSNGraphView* g) { g->setFrameSize({40, 10}); }, UXZeroRect},
        {"left margin setter", [](OrvaneSNGraphView* g) { g->setLeftMargin(50); }, UXMakeRect(50, 15, 385, 200)},
        {"bottom and top setters",
         [](OrvaneSNGraphView* g) {
             // The rectangle then spans y 20.5 to 218. Rounding outward moves the bottom down to
             // 20 and keeps the top at 218, hence a height of 198.
             g->setBottomMargin(20.5);
             g->setTopMargin(0);
         },
         UXMakeRect(35, 20, 400, 198)},
        {"right margin setter", [](OrvaneSNGraphView* g) { g->setRightMargin(0); }, UXMakeRect(35, 15, 417, 200)},
    };
    for (const Case& c : cases) {
        // A fresh view per row keeps one row's margins out of the next row's expected rectangle.
        UXRef<OrvaneSNGraphView> g = makeGraph();
        c.change(g);
        EXPECT_EQ(g->graphFrame(), c.expected) << c.what;
    }

    // The margins are read through their getters, so a subclass's override counts.
    UXRef<LeftMarginGraph> shifted = UX::makeWithFrame<LeftMarginGraph>(kFrame);
    // The override takes 25 pixels more than the default 35, so the width falls from 400 to 452 -
    // 60 - 17 = 375.
    EXPECT_EQ(shifted->graphFrame(), UXMakeRect(60, 15, 375, 200));

    // A view smaller than its margins maps everything to its origin; locations answer the ends.
    UXRef<OrvaneSNGraphView> tiny = makeGraph(UXMakeRect(0, 0, 40, 10));
    // With a zero-width rectangle the inverse can only tell the two sides apart: -1 lies left of
    // the origin and gives the minimum 0, while 5 lies right of it and gives the maximum 100.
    EXPECT_EQ(tiny->locationForXValue(50), 0);
    EXPECT_EQ(tiny->valueForXLocation(-1), 0);
    EXPECT_EQ(tiny->valueForXLocation(5), 100);
}

// Forward mapping does not clamp. On a linear axis 150 of 100 lands at 35 + 1.5 × 400 = 635. On a
// logarithmic axis each factor of the base is one 40-pixel division from the minimum, so with
// minimum 20 and base 2, 40 lies at 75 and 10 at -5.
TEST(OrvaneSNGraphViewMapping, ForwardMappingOnLinearAndLogarithmicAxes)
{
    struct Case {
        const char* axis;
        // A base of 0 marks the row as linear; any other base here is logarithmic.
        float min, base, max;
        bool yAxis;
        float value;
        double location;
    } cases[] = {
        {"linear x", 0, 0, 100, false, 50, 235},
        {"linear x start", 0, 0, 100, false, 0, 35},
        {"linear x end", 0, 0, 100, false, 100, 435},
        {"linear x beyond the end", 0, 0, 100, false, 150, 635},
        {"linear x before the start", 0, 0, 100, false, -50, -165},
        {"linear x offset range", -20, 0, 20, false, 10, 335},
        {"base-2 x", 20, 2, 20000, false, 40, 75},
        {"base-2 x start", 20, 2, 20000, false, 20, 35},
        {"base-2 x right edge is min * 2^10", 20, 2, 20000, false, 20480, 435},
        {"base-2 x below the start", 20, 2, 20000, false, 10, -5},
        {"linear y", 0, 0, 10, true, 5, 115},
        {"linear y end", 0, 0, 10, true, 10, 215},
        {"decibel y", -24, 0, 24, true, 0, 115},
        {"base-10 y", 0.1f, 10, 1000, true, 1, 55},
    };
    for (const Case& c : cases) {
        UXRef<OrvaneSNGraphView> graph = makeGraph();
        AxisSettings* axis = c.yAxis ? graph->yAxisSettings() : graph->xAxisSettings();
        useLogAxis(axis, c.min, c.base, c.max);
        double location = c.yAxis ? graph->locationForYValue(c.value) : graph->locationForXValue(c.value);
        // The tolerance is in pixels and leaves room for 32-bit inputs such as 0.1f, which is not
        // exactly a tenth.
        EXPECT_NEAR(location, c.location, 1e-3) << c.axis << " value " << c.value;
    }
}

// Unlike the forward mapping, the inverse clamps to the axis range. Between the edges it undoes
// the forward formula: 55 is 20 pixels in, half a division, so base 2 from 20 gives 20 × √2 =
// 28.28427.
TEST(OrvaneSNGraphViewMapping, InverseMappingAnswersTheEndsBeyondTheEdges)
{
    struct Case {
        const char* axis;
        float min, base, max;
        bool yAxis;
        double location;
        float value;
    } cases[] = {
        {"linear x", 0, 0, 100, false, 235, 50},
        {"linear x left edge", 0, 0, 100, false, 35, 0},
        {"linear x right edge", 0, 0, 100, false, 435, 100},
        {"linear x left of the rectangle", 0, 0, 100, false, 0, 0},
        {"linear x right of the rectangle", 0, 0, 100, false, 1000, 100},
        {"linear x one pixel in", 0, 0, 100, false, 36, 0.25f},
        {"base-2 x half a division", 20, 2, 20000, false, 55, 28.28427f},
        {"base-2 x on a grid line", 20, 2, 20000, false, 75, 40},
        // The inverse answers maxValue at and beyond the right edge, whatever it is set to.
        {"base-2 x right edge", 20, 2, 20000, false, 435, 20000},
        {"base-2 x beyond", 20, 2, 20000, false, 1000, 20000},
        {"base-2 x odd maximum", 20, 2, 15000, false, 435, 15000},
        {"base-2 x left of the rectangle", 20, 2, 20000, false, 34, 20},
        {"linear y", 0, 0, 10, true, 65, 2.5f},
        {"linear y below", 0, 0, 10, true, 0, 0},
        {"linear y above", 0, 0, 10, true, 300, 10},
    };
    for (const Case& c : cases) {
        UXRef<OrvaneSNGraphView> graph = makeGraph();
        AxisSettings* axis = c.yAxis ? graph->yAxisSettings() : graph->xAxisSettings();
        useLogAxis(axis, c.min, c.base, c.max);
        float value = c.yAxis ? graph->valueForYLocation(c.location) : graph->valueForXLocation(c.location);
        // The relative part scales with values up to 20000, and the fixed part keeps the tolerance
        // above zero when the expected value is 0.
        EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-5 + 1e-5) << c.axis << " location " << c.location;
    }
}

// A grid index counts divisions from the minimum and may be fractional. Index 2.5 is 25 on the
// linear axis and 20 × 2^2.5 = 113.137 on the logarithmic one. Index 10 gives 20480 there, past
// the axis maximum of 20000, because the grid follows the base and not the maximum.
TEST(OrvaneSNGraphViewMapping, GridIndicesAndDivisionWidth)
{
    UXRef<OrvaneSNGraphView> linear = makeGraph();
    UXRef<OrvaneSNGraphView> log = makeGraph();
    useLogAxis(log->xAxisSettings(), 20, 2, 20000);
    struct Case {
        float index;
        float linearValue;
        float logValue;
    } cases[] = {
        {0, 0, 20}, {1, 10, 40}, {2.5f, 25, 113.13708f}, {9, 90, 10240}, {10, 100, 20480},
        // Beyond n + 1: a linear axis answers maxValue, a logarithmic one keeps growing.
        {10.5f, 100, 28963.093f}, {12, 100, 81920},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(linear->valueAtXGridIndex(c.index), c.linearValue, 1e-4) << c.index;
        EXPECT_NEAR(log->valueAtXGridIndex(c.index), c.logValue, c.logValue * 1e-6) << c.index;
        // Grid index i lies at x0 + i × s on both scales.
        if (c.index <= 10) {
            // Beyond index 10 the linear value stays at 100, so its location would stay at 435
            // while 35 + index × 40 goes on growing. That is why the round trip stops at 10.
            EXPECT_NEAR(linear->locationForXValue(c.linearValue), 35 + c.index * 40, 1e-3) << c.index;
            EXPECT_NEAR(log->locationForXValue(c.logValue), 35 + c.index * 40, 1e-3) << c.index;
        }
    }
    EXPECT_NEAR(linear->valueAtYGridIndex(1), 2, 1e-6);
    // Four grid lines make five divisions, so 6 is past the last index and gives the maximum.
    EXPECT_EQ(linear->valueAtYGridIndex(6), 10);
    EXPECT_DOUBLE_EQ(linear->octaveWidthPixels(), 20);
    // The value comes first and the base second.
    EXPECT_DOUBLE_EQ(logWithBase(8, 2), 3);
    EXPECT_NEAR(logWithBase(1000, 10), 3, 1e-12);
}

// The active width is the distance from the left edge to the maximum allowed value, plus one
// pixel, cut to a whole number. For 37.3 of 100 that is 149.2 + 1 = 150.2, stored as 150. A
// maximum at the axis start still leaves 1.
TEST(OrvaneSNGraphViewMapping, ActiveWidthFollowsTheMaximumAllowedAtTheNextUpdate)
{
    struct Case {
        float min, base, max, maxAllowed;
        double activeWidth;
    } cases[] = {
        {0, 0, 100, 100, 401}, // W + 1
        {0, 0, 100, 50, 201},
        {0, 0, 100, 37.3f, 150},
        {0, 0, 100, 0, 1},
        {20, 2, 20480, 20480, 401},
        {20, 2, 20480, 40, 41},
    };
    for (const Case& c : cases) {
        UXRef<OrvaneSNGraphView> graph = makeGraph();
        useLogAxis(graph->xAxisSettings(), c.min, c.base, c.max);
        // Must follow useLogAxis, which sets the maximum allowed value to the axis maximum.
        graph->xAxisSettings()->setMaxAllowedValue(c.maxAllowed);
        EXPECT_EQ(graph->activeWidth(), 401) << "changed only at the next update";
        // This call recomputes the width; the setter alone leaves the old value in place, as the
        // check above shows.
        graph->updateGraphFrame();
        EXPECT_EQ(graph->activeWidth(), c.activeWidth) << c.maxAllowed;
    }
}

TEST(OrvaneSNGraphViewMapping, StringForValueTruncatesToHundredthsThenFormats)
{
    UXRef<OrvaneSNGraphView> graph = makeGraph();
    struct Case {
        float value;
        const char* english;
        const char* german;
    } cases[] = {
        {100, "100", "100"}, {2.5f, "2.5", "2,5"},  {0.129f, "0.1", "0,1"}, {1.999f, "2.0", "2,0"},
        {0, "0", "0"},       {-2.5f, "-2.5", "-2,5"}, {1000, "1000", "1000"}, {20480, "20480", "20480"},
    };
    UXLocale german(",", ".", {3});
    for (const Case& c : cases) {
        {
            // The inner braces end this pin before the German locale is set for the second check.
            UXScopedLocale pinned{UXLocale::cLocale()};
            EXPECT_EQ(graph->stringForValue(c.value)->UTF8String(), c.english) << c.value;
        }
        UXScopedLocale pinned(german);
        EXPECT_EQ(graph->stringForValue(c.value)->UTF8String(), c.german) << c.value;
    }
    // Values a unit may hand over on a bad axis give some text, never a crash.
    EXPECT_TRUE(graph->stringForValue(std::numeric_limits<float>::quiet_NaN()));
    // Only a non-null result is required here; the wording for such values is left open.
    EXPECT_TRUE(graph->stringForValue(std::numeric_limits<float>::infinity()));
}

// Each row compares the full list of texts, so a change to one label's unit or k shows up along
// with any effect on its neighbours.
TEST(OrvaneSNGraphViewMapping, XLabelTextsWithUnitsAndAbbreviation)
{
    UXScopedLocale pinned{UXLocale::cLocale()};
    // A wide right margin leaves the last label room, so the texts are the plain rules. Values
    // are divided in 32-bit floats and truncated to hundredths: 2560 / 1000 reads 2.5.
    UXRect wide = UXMakeRect(0, 0, 600, 218);
    struct Case {
        const char* what;
        std::function<void(AxisSettings*)> configure;
        std::vector<std::string> expected;
    } cases[] = {
        {"log frequency axis",
         [](AxisSettings* x) { useLogAxis(x, 20, 2, 20480); },
         {"20 Hz", "40 ", "80 ", "160 ", "320 ", "640 ", "1.3 k", "2.5 k", "5.1 k", "10.2 k", "20.5 kHz"}},
        {"only the first and last k",
         [](AxisSettings* x) {
             useLogAxis(x, 20, 2, 20480);
             // Values above 1000 are still divided, but among the middle labels just the first of
             // them, 1.3, shows its k. The first label also loses its unit.
             x->setDrawFirstAndLastKOnly(true);
         },
         {"20 ", "40 ", "80 ", "160 ", "320 ", "640 ", "1.3 k", "2.5 ", "5.1 ", "10.2 ", "20.5 kHz"}},
        {"no initial unit",
         [](AxisSettings* x) {
             useLogAxis(x, 20, 2, 20480);
             // Affects the first label alone; the last one keeps its unit.
             x->setSuppressInitialUnit(true);
         },
         {"20 ", "40 ", "80 ", "160 ", "320 ", "640 ", "1.3 k", "2.5 k", "5.1 k", "10.2 k", "20.5 kHz"}},
        {"not abbreviated",
         [](AxisSettings* x) {
             useLogAxis(x, 20, 2, 20480);
             x->setAbbreviateValues(false);
         },
         {"20 Hz", "40 ", "80 ", "160 ", "320 ", "640 ", "1280 ", "2560 ", "5120 ", "10240 ", "20480 Hz"}},
        // 1000 stays 1000; just above it the label is divided and takes k.
        {"1000 stays, 1000.5 is 1 k",
         [](AxisSettings* x) {
             // One grid line halves the axis, so the middle value is 1000.5. Divided it is 1.0005,
             // which truncates to 1.00 and prints as 1.
             useLogAxis(x, 0, 0, 2001);
             x->setGridLineCount(1);
         },
         {"0 Hz", "1 k", "2 kHz"}},
        {"exactly 1000",
         [](AxisSettings* x) {
             useLogAxis(x, 0, 0, 2000);
             x->setGridLineCount(1);
         },
         {"0 Hz", "1000 ", "2 k"}},
        {"clipped to the maximum allowed",
         [](AxisSettings* x) {
             x->setClipDisplayToMaxAllowed(true);
             x->setMaxAllowedValue(55);
             x->setUnitsLabelString(UXStr("%"));
         },
         // Only the last label changes: the others stay, and it is pushed right of them.
         {"0 %", "10 ", "20 ", "30 ", "40 ", "50 ", "60 ", "70 ", "80 ", "90 ", "55 %"}},
        {"clipped beyond the rectangle: the last label is left out",
         [](AxisSettings* x) {
             x->setClipDisplayToMaxAllowed(true);
             // 150 maps to 35 + 1.5 × 400 = 635, beyond both the graph's right edge at 435 and the
             // view's at 600.
             x->setMaxAllowedValue(150);
             x->setUnitsLabelString(UXStr("%"));
         },
         {"0 %", "10 ", "20 ", "30 ", "40 ", "50 ", "60 ", "70 ", "80 ", "90 "}},
    };
    for (const Case& c : cases) {
        UXRef<OrvaneSNGraphView> graph = makeGraph(wide);
        // 600 - 35 - 165 keeps the graph 400 pixels wide, so the labels stay 40 pixels apart as in
        // the default view.
        graph->setRightMargin(165);
        graph->xAxisSettings()->setUnitsLabelString(UXStr("Hz"));
        c.configure(graph->xAxisSettings());
        EXPECT_EQ(texts(graph->xAxisLabelLayout()), c.expected) << c.what;
    }

    // In the user's locale.
    UXScopedLocale german(UXLocale(",", ".", {3}));
    UXRef<OrvaneSNGraphView> graph = makeGraph(wide);
    graph->setRightMargin(165);
    useLogAxis(graph->xAxisSettings(), 0, 0, 5);
    graph->xAxisSettings()->setGridLineCount(1);
    EXPECT_EQ(texts(graph->xAxisLabelLayout()), (std::vector<std::string>{"0 ", "2,5 ", "5 "}));
}

// Middle labels are centred on their grid lines. The first and last follow their own rules and are
// checked separately: the first may not start left of the view, and the last ends at the view's
// right edge, 452, not the graph's at 435.
TEST(OrvaneSNGraphViewMapping, XLabelBoxesCentreOnTheirValuesAndTheLastReachesTheRightEdge)
{
    UXScopedLocale pinned{UXLocale::cLocale()};
    UXRef<OrvaneSNGraphView> graph = makeGraph();
    std::vector<OrvaneSNGraphView::GraphLabel> labels = graph->xAxisLabelLayout();
    ASSERT_EQ(labels.size(), 11u);
    // Below the graph: bottom margin − (9 + 3) − 3 = 0. The first box is cut at the view's left edge.
    for (size_t i = 1; i + 1 < labels.size(); ++i) {
        EXPECT_EQ(labels[i].box.origin.y, 0);
        EXPECT_EQ(labels[i].box.size.height, 12);
        EXPECT_NEAR(UXMidX(labels[i].box), 35 + 40.0 * i, 1e-4) << i;
    }
    EXPECT_GE(labels[0].box.origin.x, 0);
    EXPECT_DOUBLE_EQ(UXMaxX(labels.back().box), 452);

    graph->xAxisSettings()->setLabelPosition(1);
    graph->setLabelGap(2);
    // Position 1 puts the labels above the graph, where the gap is added: 215 + 4 + 2 = 221.
    EXPECT_EQ(graph->xAxisLabelLayout()[3].box.origin.y, 15 + 200 + 4 + 2);
    graph->xAxisSettings()->setLabelPosition(0);
    graph->setBottomMargin(30);
    // Position 0 puts them below, where the gap is subtracted: 30 - 12 - 3 - 2 = 13. The bottom
    // margin is raised to make room for it.
    EXPECT_EQ(graph->xAxisLabelLayout()[3].box.origin.y, 30 - 12 - 3 - 2);
    graph->xAxisSettings()->setSuppressLabels(true); // drawRect skips them; the layout is still there
    EXPECT_EQ(graph->xAxisLabelLayout().size(), 11u);
}

// The graph spans x 35 to 135 with one grid line at 85, so the last label has at most 50 pixels
// after the middle value. An abbreviated label gives up its unit and keeps the k; another keeps
// its text and gets a narrower box.
TEST(OrvaneSNGraphViewMapping, ALastLabelWithoutRoomIsShortenedOrPushedRight)
{
    UXScopedLocale pinned{UXLocale::cLocale()};
    // A narrow view and large unit text: "kHz" cannot fit between the previous label and the edge.
    UXRef<OrvaneSNGraphView> graph = makeGraph(UXMakeRect(0, 0, 135, 218));
    graph->setRightMargin(0);
    AxisSettings* x = graph->xAxisSettings();
    useLogAxis(x, 0, 0, 4000);
    x->setGridLineCount(1);
    x->setUnitsLabelString(UXStr("Hz"));
    x->setUnitsLabelStringAttributes(UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(40)));
    std::vector<OrvaneSNGraphView::GraphLabel> labels = graph->xAxisLabelLayout();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].text->UTF8String(), "2 k");
    EXPECT_EQ(labels[2].text->UTF8String(), "4 k");
    EXPECT_GT(labels[2].box.origin.x, UXMaxX(labels[1].box)) << "does not overlap the previous label";
    EXPECT_DOUBLE_EQ(UXMaxX(labels[2].box), 135);

    // A last label that was not abbreviated keeps its text and is pushed right of the previous one.
    useLogAxis(x, 0, 0, 100);
    x->setValueLabelStringAttributes(UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(40)));
    x->setUnitsLabelString(UXStr("%"));
    // The single grid line, the zero right margin and the 40-point unit text still apply from
    // above; only the range, the value font and the unit have changed.
    labels = graph->xAxisLabelLayout();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2].text->UTF8String(), "100 %");
    EXPECT_DOUBLE_EQ(labels[2].box.origin.x, UXMaxX(labels[1].box) + 4);
    // The right end stays at the view's edge although the left end was pushed, so the box takes
    // whatever width remains.
    EXPECT_DOUBLE_EQ(UXMaxX(labels[2].box), 135);
}

// Every y label shown carries the unit, unlike the middle x labels. Code that indexes this list
// must remember that the first and last labels come after the middle ones.
TEST(OrvaneSNGraphViewMapping, YLabelsCarryTheUnitAndDenseGridsDropOverlappingOnes)
{
    UXScopedLocale pinned{UXLocale::cLocale()};
    UXRef<OrvaneSNGraphView> graph = makeGraph();
    graph->yAxisSettings()->setUnitsLabelString(UXStr("dB"));
    std::vector<OrvaneSNGraphView::GraphLabel> labels = graph->yAxisLabelLayout();
    // The middle labels first, then the first and the last.
    EXPECT_EQ(texts(labels), (std::vector<std::string>{"2 dB", "4 dB", "6 dB", "8 dB", "0 dB", "10 dB"}));
    ASSERT_EQ(labels.size(), 6u);
    // Boxes are 31 wide, the left margin of 35 less 4. A middle box starts 4 below its line, the
    // first 2 below the bottom edge and the last 7 below the top edge.
    expectBox(labels[0].box, UXMakeRect(0, 55 - 4, 31, 12));
    expectBox(labels[4].box, UXMakeRect(0, 15 - 2, 31, 12));
    expectBox(labels[5].box, UXMakeRect(0, 215 - 7, 31, 12));
    graph->xAxisSettings()->setLabelPosition(1);
    graph->setLabelGap(3);
    labels = graph->yAxisLabelLayout();
    ASSERT_EQ(labels.size(), 6u);
    // With the x labels on top, a gap of 3 moves this box 3 left and 3 further down, from 208 to
    // 205.
    expectBox(labels[5].box, UXMakeRect(-3, 215 - 10, 31, 12));

    // 41 divisions of under 5 pixels: every other middle label overlaps the one before by 3 or
    // more and is dropped; the one after a dropped label is drawn without comparison. The first
    // label overlaps the first middle one by 4 or more and is dropped too.
    UXRef<OrvaneSNGraphView> dense = makeGraph();
    dense->yAxisSettings()->setGridLineCount(40);
    // A maximum of 41 over 41 divisions puts each grid line on a whole number, so line i reads
    // simply i. Lines are 200 / 41 = 4.88 pixels apart and boxes are 12 high, so neighbours
    // overlap by about 7.
    dense->yAxisSettings()->setMaxValue(41);
    std::vector<std::string> expected;
    for (int i = 1; i <= 40; i += 2)
        expected.push_back(std::to_string(i) + " ");
    expected.push_back("41 ");
    EXPECT_EQ(texts(dense->yAxisLabelLayout()), expected);
}
