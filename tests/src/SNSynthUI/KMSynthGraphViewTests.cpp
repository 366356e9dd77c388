// The transform graph in a window: its pixels at scale 1 and 2 (fill, border, centre line,
// margins, handles, the straight line and the sampler unit's curves read through the
// arbitrator), the curve buffer and path, and drags through the application's queue with the
// notifications they post.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/controls/KMSynthGraphView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBipolarConnection = 0x60000000;  // LFO 1 → filter cutoff
constexpr uint32_t kUnipolarConnection = 0x60000100; // key velocity → gain

// A 200 × 120 graph (graph rectangle 4, 4, 192 × 113) at the origin of a white window, made by
// name as a layout makes it.
struct GraphWindow {
    // The window is 40 points higher than the graph. The strip above it leaves room for a text
    // field and for drags that end above the graph but still inside the window.
    explicit GraphWindow(double scale = 1, UXSize size = UXMakeSize(200, 120))
    {
        // The classes must be registered before the lookup below, or find has no entry for the
        // name and the graph stays null.
        SNSynthRegisterControlClasses();
        window = driver.makeWindow(UXMakeRect(0, 0, size.width, size.height + 40));
        window->setBackgroundColor(UXColor::whiteColor());
        window->setBackingScaleFactor(scale);
        const UXClassDescription* description = UXClassRegistry::shared().find("KMSynthGraphView");
        // A missing class, a missing creator or an object of another type leaves graph null
        // instead of failing here. A constructor cannot hand a fatal failure on to its test, so
        // tests can assert on the pointer themselves.
        if (description && description->frameCreator) {
            UXRef<UXObject> made = description->frameCreator(UXMakeRect(0, 0, size.width, size.height));
            graph = UXRef<KMSynthGraphView>(dynamic_cast<KMSynthGraphView*>(made.get()));
        }
        if (graph)
            window->contentView()->addSubview(graph);
        driver.advance(0);
    }
    // Reads a pixel at a point in the graph's own coordinates. The driver is advanced first so
    // that a change made just before the call is drawn before it is read.
    UITestDriver::RGBA at(double x, double y)
    {
        driver.advance(0);
        return driver.pixelAt(window, graph->convertPointToView(UXMakePoint(x, y), nullptr));
    }
    // The driver's mouse calls take window points, so positions given in graph coordinates go
    // through here.
    UXPoint inWindow(double x, double y) const { return graph->convertPointToView(UXMakePoint(x, y), nullptr); }

    // Members are destroyed in reverse order, so the graph and the window let go of their
    // references while the driver still exists.
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMSynthGraphView> graph;
};

// A simulated sampler together with the arbitrator that the graph reads its curves through. If the
// catalogue yields no sampler, arbitrator stays null, and tests check that before they go on.
struct SamplerUnit {
    SamplerUnit()
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        if (unit) {
            arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
            arbitrator->setSN(unit.get());
        }
    }
    // The destructor body runs before the members are released, so cleanup still finds the unit
    // alive.
    ~SamplerUnit()
    {
        if (arbitrator)
            arbitrator->cleanup();
    }
    // Writes the 4-byte transform code for one connection straight to the unit. The graph is not
    // told: it shows the new curve after its next fetch. A failed ASSERT leaves this helper and
    // not the test that called it.
    void setTransform(uint32_t connection, uint32_t transform)
    {
        ASSERT_EQ(SoundNodeSetProperty(unit.get(), 4303, 7, connection, &transform, 4), kSNNoErr);
    }
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
};

// The names of the graph's six notifications in the order posted with the graph as object.
class GraphNotes : public UXObject {
    UX_CLASS(GraphNotes, UXObject)
public:
    bool init() override { return true; }
    // Passing the graph as the object filters out notes from other graphs, so two recorders can
    // watch two graphs side by side. Names are stored as they arrive, which lets tests compare the
    // order as well as the set.
    void observe(KMSynthGraphView* graph)
    {
        for (UXString* name : {kKMSynthGraphBeginChangeMin(), kKMSynthGraphBeginChangeMax(), kKMSynthGraphChangeMin(),
                               kKMSynthGraphChangeMax(), kKMSynthGraphEndChangeMin(), kKMSynthGraphEndChangeMax()})
            UXNotificationCenter::defaultCenter()->addObserver(this, name, graph, [this](UXNotification* note) {
                names.push_back(note->name()->UTF8String());
                EXPECT_EQ(note->userInfo(), nullptr);
            });
    }
    // The handlers capture this object's address, so they have to be removed before it goes away.
    // Otherwise a later note would write into a destroyed vector.
    ~GraphNotes() override { UXNotificationCenter::defaultCenter()->removeObserver(this); }
    std::vector<std::string> names;
};

// Recognises the grey shared by the resting handles and the curve. The channels must agree within
// 0.03, which rules out the green border, and the range 0.6 to 0.72 rules out the centre line at
// 1/3, the black fill and a white handle.
bool isLightGrey(const UITestDriver::RGBA& c)
{
    return std::abs(c.r - c.g) < 0.03 && std::abs(c.g - c.b) < 0.03 && c.r > 0.6 && c.r < 0.72;
}
bool isBlack(const UITestDriver::RGBA& c) { return UIColorNear(c, 0, 0, 0, 1, 0.03); }
bool isBorder(const UITestDriver::RGBA& c) { return UIColorNear(c, 0, 0.57, 0.27, 1, 0.03); }

} // namespace

TEST(KMSynthGraphViewTest, IsMadeByNameAsAGraphView)
{
    SNSynthRegisterControlClasses();
    // The name is registered as a subclass of the name a layout may hold.
    EXPECT_TRUE(UXClassRegistry::shared().isSubclass("KMSynthGraphView", "OrvaneSNGraphView"));
    GraphWindow w;
    ASSERT_TRUE(w.graph);
    EXPECT_TRUE(w.graph->biPolar());
    EXPECT_FALSE(w.graph->inverted());
    EXPECT_FALSE(w.graph->drawsCustomCurve());
    EXPECT_EQ(w.graph->curveData(), nullptr);
    // The rectangle follows from the margins: 200 − 4 − 4 = 192 wide and 120 − 4 − 3 = 113 high.
    EXPECT_TRUE(UXEqualRects(w.graph->graphFrame(), UXMakeRect(4, 4, 192, 113))) << "margins 4, top 3";
    EXPECT_EQ(w.graph->yAxisSettings()->minValue(), -10.0f);
    EXPECT_EQ(w.graph->yAxisSettings()->maxValue(), 10.0f);
    EXPECT_TRUE(w.graph->xAxisSettings()->suppressLabels());
}

TEST(KMSynthGraphViewTest, FillBorderMarginsCentreLineAndHandlesAtBothScales)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        GraphWindow w(scale);
        ASSERT_TRUE(w.graph);
        // The range sets the axis and the limits set the handles. With both at -1 and 1 the
        // handles sit in opposite corners, where the expected points are easy to work out.
        w.graph->setGraphMinValue(-1, 1);
        w.graph->setMinLimit(-1, 1);
        w.driver.writePNG(w.window, std::string("synth-graph-x") + std::to_string(int(scale)));

        EXPECT_TRUE(isBlack(w.at(150, 30))) << "the fill";
        // The border is one point wide and lies inside the graph rectangle, so its left line
        // covers x 4 to 5 and its top line y 116 to 117. Sampling at the half point hits the
        // middle at either scale.
        EXPECT_TRUE(isBorder(w.at(4.5, 80))) << "left edge";
        EXPECT_TRUE(isBorder(w.at(100, 116.5))) << "top edge";
        EXPECT_TRUE(isBorder(w.at(195.5, 40))) << "right edge";
        for (UXPoint margin : {UXMakePoint(2, 60), UXMakePoint(100, 2), UXMakePoint(198, 60), UXMakePoint(100, 118.5)})
            EXPECT_TRUE(UIColorNear(w.at(margin.x, margin.y), 1, 1, 1)) << margin.x << "," << margin.y;
        // The centre line at 0, away from the handles' line (which crosses it at x 100).
        const UITestDriver::RGBA centre = w.at(150, 60.5);
        // Value 0 in -1..1 is halfway up: 4 + 113 / 2 = 60.5.
        EXPECT_TRUE(UIColorNear(centre, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1, 0.03));

        // Bottom-left and top-right handles, the straight line between them.
        EXPECT_TRUE(UXEqualPoints(w.graph->point1(), UXMakePoint(4, 4)));
        EXPECT_TRUE(UXEqualPoints(w.graph->point2(), UXMakePoint(196, 117)));
        EXPECT_TRUE(isLightGrey(w.at(4.5, 5.5)));
        EXPECT_TRUE(isLightGrey(w.at(195.5, 116.5)));
        // At x 150.5 the line has risen 146.5 / 192 × 113 = 86.2 points from y 4, which gives
        // 90.2.
        EXPECT_TRUE(isLightGrey(w.at(150.5, 90.2))) << "on the line from (4, 4) to (196, 117)";
        EXPECT_TRUE(isBorder(w.at(4.5, 115.5))) << "no handle at the top left";

        // Inverted: the left handle shows the maximum.
        w.graph->setInverted(true);
        EXPECT_TRUE(UXEqualPoints(w.graph->point1(), UXMakePoint(4, 117)));
        EXPECT_TRUE(UXEqualPoints(w.graph->point2(), UXMakePoint(196, 4)));
        EXPECT_TRUE(isLightGrey(w.at(4.5, 115.5)));
        EXPECT_TRUE(isLightGrey(w.at(195.5, 5.5)));
        EXPECT_TRUE(isBorder(w.at(4.5, 5.5))) << "the bottom-left handle moved away";
        // Inverted, the line falls from 117, so at x 150.5 it is at about 30.8 and this point
        // shows the fill.
        EXPECT_TRUE(isBlack(w.at(150.5, 90.2))) << "the line runs the other way";

        // 0..100: no centre line, no grid line.
        w.graph->setGraphMinValue(0, 100);
        // The limits are still -1 and 1. In a range of 0 to 100 one unit is 1.13 points, so the
        // handles' line lies close to the bottom and cannot be mistaken for a centre line at these
        // heights.
        for (double y : {30.0, 60.5, 90.0})
            EXPECT_TRUE(isBlack(w.at(120, y))) << y;
        EXPECT_EQ(w.graph->yAxisSettings()->gridLineCount(), 0);
        EXPECT_EQ(w.graph->yAxisSettings()->centerLineColor(), nullptr);
    }
}

TEST(KMSynthGraphViewTest, TheCentreLineNeedsASymmetricRange)
{
    // line says whether this range is expected to give both the grid line and its colour; the two
    // must appear and vanish together.
    struct Case {
        float minimum, maximum;
        bool line;
    };
    GraphWindow w;
    ASSERT_TRUE(w.graph);
    // Symmetric means that one end is the negative of the other and the range is not empty. 1..-1
    // therefore counts although it runs backwards, while 0..0 does not, even though 0 equals -0.
    for (const Case& c : {Case{-1, 1, true}, Case{-12800, 12800, true}, Case{0, 100, false}, Case{-1, 2, false},
                          Case{0, 0, false}, Case{5, 5, false}, Case{1, -1, true}}) {
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum));
        w.graph->setGraphMinValue(c.minimum, c.maximum);
        EXPECT_EQ(w.graph->yAxisSettings()->gridLineCount(), c.line ? 1 : 0);
        EXPECT_EQ(w.graph->yAxisSettings()->centerLineColor() != nullptr, c.line);
    }
    // The handles follow a new range.
    w.graph->setGraphMinValue(-1, 1);
    w.graph->setMinLimit(0, 1);
    // The minimum 0 lies in the middle of -1..1, so its handle is at 4 + 113 × 0.5 = 60.5. When
    // the range becomes 0..1 the same limit is at the bottom, without the limits being set again.
    EXPECT_EQ(w.graph->point1().y, 60.5);
    w.graph->setGraphMinValue(0, 1);
    EXPECT_EQ(w.graph->point1().y, 4);
    EXPECT_EQ(w.graph->point2().y, 117);
}

TEST(KMSynthGraphViewTest, CurveBufferSamplesFollowTheViewSize)
{
    SNSynthRegisterControlClasses();
    struct Case {
        double width, height;
        uint32_t samples;
    };
    // The count is half the longer side, rounded up and capped at 1024: 200 gives 100, 201 gives
    // 101 and 4000 gives 1024 instead of 2000.
    for (const Case& c : {Case{200, 120, 100}, Case{120, 201, 101}, Case{4000, 50, 1024}, Case{2, 1, 1}, Case{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        UXRef<KMSynthGraphView> graph = UX::makeWithFrame<KMSynthGraphView>(UXMakeRect(0, 0, c.width, c.height));
        ASSERT_TRUE(graph);
        // Turning the custom curve on is what creates the buffer. It exists even for a view of no
        // size, where it holds no samples.
        graph->setDrawsCustomCurve(true);
        const SNSamplerCurveBin* bins = graph->curveData();
        ASSERT_NE(bins, nullptr);
        ASSERT_EQ(graph->numDataPoints(), c.samples);
        // The positions are i / (samples − 1), which has no meaning for one sample or none, so
        // those sizes skip this check. With 100 samples, bin 50 is at 50 / 99 = 0.505.
        if (c.samples >= 2) {
            EXPECT_EQ(bins[0].x, 0.0f);
            for (uint32_t i = 1; i < c.samples; ++i) {
                ASSERT_NEAR(bins[i].x, double(i) / double(c.samples - 1), 1e-4) << "bin " << i;
                // Besides being close to their exact positions, the samples must not run backwards
                // or pass 1, so rounding may not carry the last one over the end.
                ASSERT_GE(bins[i].x, bins[i - 1].x);
                ASSERT_LE(bins[i].x, 1.0f);
            }
            EXPECT_GT(bins[c.samples - 1].x, 0.9999f);
        }
        // The bin after the last sample carries x = -1 to mark the end of the list. When the
        // samples fill the whole buffer there is no room for a mark.
        if (c.samples < kSNSamplerCurveBinCount) {
            EXPECT_EQ(bins[c.samples].x, -1.0f) << "the end mark";
        }
        // Starts one past the end mark; the rest of the buffer must be zero, with nothing left
        // uninitialised.
        for (uint32_t i = c.samples + 1; i < kSNSamplerCurveBinCount; ++i)
            ASSERT_EQ(bins[i].x, 0.0f) << "bin " << i;
        for (uint32_t i = 0; i < kSNSamplerCurveBinCount; ++i)
            ASSERT_EQ(bins[i].y, 0.0f);
        ASSERT_TRUE(graph->curvePath());
        EXPECT_EQ(graph->curvePath()->isEmpty(), c.samples == 0) << "no samples build an empty path";

        // Turning the curve off again drops the buffer and sets the count back to 0.
        graph->setDrawsCustomCurve(false);
        EXPECT_EQ(graph->curveData(), nullptr);
        EXPECT_EQ(graph->numDataPoints(), 0u);
    }
}

TEST(KMSynthGraphViewTest, TheUnitsCurvesAreDrawnForEveryTransformCode)
{
    SamplerUnit sampler;
    ASSERT_TRUE(sampler.arbitrator);
    // u(s) of the four transforms; values seen by the graph as 0..1 at the minimum..maximum.
    auto curve = [](uint32_t transform, double s) {
        // At s = 0.75 the codes 1 to 4 give 0.75, 0.5625, 0.9375 and 1, far enough apart for the
        // pixel checks below to tell them from each other.
        switch (transform) {
        case 2: return s * s;
        case 3: return 1 - (1 - s) * (1 - s);
        case 4: return s >= 0.5 ? 1.0 : 0.0;
        default: return s;
        }
    };
    struct Case {
        uint32_t connection;
        bool biPolar;
        // Where the graph puts a curve value u: the bipolar connection's -1..1 is remapped by
        // its first value; a unipolar curve under biPolar is taken as -1..1 too.
        double (*height)(double u);
    };
    // In the third row a curve of 0..1 is read as part of -1..1, so it fills the upper half alone:
    // u = 0 is drawn at half height and u = 1 at the top.
    const Case cases[] = {
        {kUnipolarConnection, false, [](double u) { return u; }},
        {kBipolarConnection, false, [](double u) { return u; }},
        {kUnipolarConnection, true, [](double u) { return (u + 1) / 2; }},
    };
    for (double scale : {1.0, 2.0})
        for (const Case& c : cases)
            for (uint32_t transform = 1; transform <= 4; ++transform) {
                SCOPED_TRACE("scale " + std::to_string(scale) + " connection " + std::to_string(c.connection) +
                             " biPolar " + std::to_string(c.biPolar) + " transform " + std::to_string(transform));
                // The transform is set before the fetch further down, because the fetch copies the
                // curve the unit has at that moment.
                sampler.setTransform(c.connection, transform);
                GraphWindow w(scale);
                ASSERT_TRUE(w.graph);
                w.graph->setGraphMinValue(-1, 1);
                w.graph->setMinLimit(-1, 1);
                w.graph->setBiPolar(c.biPolar);
                // This has to come before the fetch: without a buffer the fetch does nothing.
                w.graph->setDrawsCustomCurve(true);
                w.graph->fetchCurveDataFromArbitrator(sampler.arbitrator, c.connection);
                if (transform == 2)
                    w.driver.writePNG(w.window, "synth-graph-concave-" + std::to_string(c.connection) + "-" +
                                                    std::to_string(c.biPolar) + "-x" + std::to_string(int(scale)));
                // Bin i is drawn at 4 + i × 1.92 for the sample position i / 99.
                for (double fraction : {0.25, 0.75}) {
                    // At the fraction 0.25, x is 52.5 and s is 48.5 / 192 × 100 / 99 = 0.255. The
                    // factor 100 / 99 is there because 100 bins are spread over the width while
                    // their samples run from 0 to 1 in 99 steps. Transform 2 then gives u = 0.065
                    // and y = 11.36.
                    const double x = 4 + fraction * 192 + 0.5;
                    const double s = (x - 4) / 192 * 100 / 99;
                    const double y = 4 + 113 * c.height(curve(transform, s));
                    EXPECT_TRUE(isLightGrey(w.at(x, y))) << "curve at " << x << "," << y;
                    // Six points above and below there must be no grey, which shows a thin curve
                    // and not a filled area or a second line. Offsets that would land on the
                    // border or outside it are skipped.
                    for (double off : {-6.0, 6.0})
                        if (y + off > 5 && y + off < 116) {
                            EXPECT_FALSE(isLightGrey(w.at(x, y + off))) << "beside the curve at " << x << "," << y + off;
                        }
                }
            }
}

TEST(KMSynthGraphViewTest, PathSegmentsFollowTheHandlesAndLeaveOutSmallSteps)
{
    SamplerUnit sampler;
    ASSERT_TRUE(sampler.arbitrator);
    // Collects the first point of each path element. The array has room for three because a curve
    // element returns that many; move and line elements use the first.
    auto points = [](const UXBezierPath* path) {
        std::vector<UXPoint> out;
        for (int i = 0; i < path->elementCount(); ++i) {
            UXPoint p[3];
            path->elementAtIndex(i, p);
            out.push_back(p[0]);
        }
        return out;
    };
    {
        // The switch curve: one horizontal run to where it changes, one step, one run to the end.
        sampler.setTransform(kUnipolarConnection, 4);
        GraphWindow w;
        w.graph->setGraphMinValue(0, 1);
        w.graph->setMinLimit(0, 1);
        w.graph->setBiPolar(false);
        w.graph->setDrawsCustomCurve(true);
        w.graph->fetchCurveDataFromArbitrator(sampler.arbitrator, kUnipolarConnection);
        const std::vector<UXPoint> p = points(w.graph->curvePath());
        // Four points are the move, the run along the bottom, the step and the run along the top.
        // One point for each bin would make about a hundred.
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(w.graph->curvePath()->elementAtIndex(0), UXMoveToBezierPathElement);
        EXPECT_TRUE(UXEqualPoints(p[0], UXMakePoint(4, 4)));
        // Bin 49 is at 49 / 99 = 0.495 and still 0, while bin 50 is at 0.505 and already 1. It is
        // drawn at 4 + 50 × 1.92 = 100.
        EXPECT_NEAR(p[1].x, 100, 1e-9) << "bin 50, the first at 1";
        EXPECT_EQ(p[1].y, 4);
        EXPECT_NEAR(p[2].x, 100, 1e-9);
        EXPECT_EQ(p[2].y, 117);
        // The last bin, 99, is at 4 + 99 × 1.92 = 194.08, so the path needs a closing point of its
        // own to reach the right edge at 196.
        EXPECT_NEAR(p[3].x, 196, 1e-9) << "the last run closes at the right edge";
        EXPECT_EQ(p[3].y, 117);
        EXPECT_TRUE(isLightGrey(w.at(60, 4.5)));
        EXPECT_TRUE(isLightGrey(w.at(150, 116.5)));
        // Ten points below the top, left of the step, there is just the fill, since the curve is
        // still at the bottom there.
        EXPECT_TRUE(isBlack(w.at(60, 116.5 - 10)));
    }
    {
        // 1024 linear samples over 113 points move the height 0.11 a bin: all of them are left
        // out, and one line closes at the right edge.
        sampler.setTransform(kUnipolarConnection, 1);
        // This graph has no window: the path is built from the buffer and the limits, so it can be
        // checked without drawing.
        UXRef<KMSynthGraphView> graph = UX::makeWithFrame<KMSynthGraphView>(UXMakeRect(0, 0, 4000, 120));
        graph->setGraphMinValue(0, 1);
        graph->setMinLimit(0, 1);
        graph->setBiPolar(false);
        graph->setDrawsCustomCurve(true);
        ASSERT_EQ(graph->numDataPoints(), 1024u);
        graph->fetchCurveDataFromArbitrator(sampler.arbitrator, kUnipolarConnection);
        const std::vector<UXPoint> p = points(graph->curvePath());
        // What is left is the starting move and the closing line. The second point must still
        // carry the last sample's height, 117, although the bins leading up to it were skipped.
        ASSERT_EQ(p.size(), 2u);
        EXPECT_TRUE(UXEqualPoints(p[0], UXMakePoint(4, 4)));
        EXPECT_NEAR(p[1].x, 3996, 1e-6);
        EXPECT_NEAR(p[1].y, 117, 0.01);
    }
    {
        // Curve value 0 sits at the minimum handle, whichever side and height it has.
        struct Case {
            // first and last are the expected heights of the path's two ends. The x positions are
            // not compared, so the inverted rows say nothing about the side the path starts from.
            float minimum, maximum;
            bool inverted;
            double first, last;
        };
        sampler.setTransform(kUnipolarConnection, 1);
        // Swapping the limits turns the curve over, while inverted leaves these heights alone. In
        // the last row the minimum 0 is in the middle of -1..1, so the path starts at 60.5.
        for (const Case& c : {Case{-1, 1, false, 4, 117}, Case{-1, 1, true, 4, 117}, Case{1, -1, false, 117, 4},
                              Case{1, -1, true, 117, 4}, Case{0, 1, false, 60.5, 117}}) {
            SCOPED_TRACE(std::to_string(c.minimum) + " " + std::to_string(c.maximum) + " inverted " +
                         std::to_string(c.inverted));
            GraphWindow w;
            w.graph->setGraphMinValue(-1, 1);
            w.graph->setBiPolar(false);
            w.graph->setInverted(c.inverted);
            w.graph->setMinLimit(c.minimum, c.maximum);
            w.graph->setDrawsCustomCurve(true);
            w.graph->fetchCurveDataFromArbitrator(sampler.arbitrator, kUnipolarConnection);
            const std::vector<UXPoint> p = points(w.graph->curvePath());
            ASSERT_GE(p.size(), 2u);
            EXPECT_NEAR(p.front().y, c.first, 0.01);
            EXPECT_NEAR(p.back().y, c.last, 0.01);
        }
    }
}

TEST(KMSynthGraphViewTest, AFailedReadLogsAndKeepsTheBuffer)
{
    SamplerUnit sampler;
    ASSERT_TRUE(sampler.arbitrator);
    sampler.setTransform(kUnipolarConnection, 2);
    GraphWindow w;
    LogCapture log;
    {
        // Without a buffer the fetch asks the unit nothing.
        SNCallRecorder calls;
        // The custom curve is still off, so there is no buffer. The recorder shows that the fetch
        // returns before it reaches the unit, and that this is not logged as a failure.
        w.graph->fetchCurveDataFromArbitrator(sampler.arbitrator, kUnipolarConnection);
        EXPECT_TRUE(calls.named("SoundNodeGetProperty").empty());
        EXPECT_TRUE(log.messages().empty());
    }
    w.graph->setDrawsCustomCurve(true);
    w.graph->fetchCurveDataFromArbitrator(sampler.arbitrator, kUnipolarConnection);
    // A copy of the whole buffer, taken because curveData points at the graph's own memory and a
    // comparison through that pointer would compare the buffer with itself.
    const std::vector<SNSamplerCurveBin> read(w.graph->curveData(), w.graph->curveData() + kSNSamplerCurveBinCount);
    // Transform 2 squares the position, so bin 50 holds about 0.255.
    EXPECT_NEAR(read[50].y, (50.0 / 99) * (50.0 / 99), 1e-5);

    SNSimulatedFailure failure;
    failure.status = kSNErr_InvalidProperty;
    // The failure covers reads of this one property, so the write on the next line still succeeds.
    // The unit then has a different curve from the copy, and a fetch that touched the buffer would
    // show up below.
    sampler.unit->injectFailure(SNSimulatedCall::GetProperty, 4308, failure);
    sampler.setTransform(kUnipolarConnection, 3);
    w.graph->fetchCurveDataFromArbitrator(sampler.arbitrator, kUnipolarConnection);
    // The text is matched letter for letter, and the connection is written in decimal: 0x60000100
    // appears as 1610612992.
    EXPECT_TRUE(log.contains("error getting connection curve data for conneciton: " + std::to_string(kUnipolarConnection)));
    for (uint32_t i = 0; i < kSNSamplerCurveBinCount; ++i) {
        ASSERT_EQ(w.graph->curveData()[i].x, read[i].x) << i;
        ASSERT_EQ(w.graph->curveData()[i].y, read[i].y) << i;
    }
    // Cleared so that the earlier message cannot satisfy the next check. A null arbitrator is
    // handled like a failed read: it is logged with the connection's number.
    log.clear();
    w.graph->fetchCurveDataFromArbitrator(nullptr, 7);
    EXPECT_TRUE(log.contains("error getting connection curve data for conneciton: 7"));
}

TEST(KMSynthGraphViewTest, DraggingTheLeftHandleAboveTheTopTakesTheMaximum)
{
    SamplerUnit sampler;
    ASSERT_TRUE(sampler.arbitrator);
    sampler.setTransform(kUnipolarConnection, 1);
    GraphWindow w;
    w.graph->setGraphMinValue(-1, 1);
    // At -0.5 in -1..1 the left handle is at 4 + 113 × 0.25 = 32.25, clear of both edges, so it
    // can be seen to move to the top.
    w.graph->setMinLimit(-0.5f, 0.5f);
    w.graph->setDrawsCustomCurve(true);
    w.graph->fetchCurveDataFromArbitrator(sampler.arbitrator, kUnipolarConnection);
    UXRef<GraphNotes> notes = UX::make<GraphNotes>();
    // Observing starts after the setup, so the list holds just what the drag posts.
    notes->observe(w.graph);

    // A copy of the position before the drag; the later mouse points use its x while the handle
    // itself moves.
    const UXPoint left = w.graph->point1();
    w.driver.mouseDown(w.window, w.inWindow(left.x + 1, left.y + 2));
    EXPECT_TRUE(w.graph->mouseDownInPoint1());
    EXPECT_TRUE(UIColorNear(w.at(left.x + 0.5, left.y + 0.5), 1, 1, 1)) << "the grabbed handle is white";
    // The graph ends at y 117, so 150 is above it even after the grab offset of 2 is taken off,
    // and the value stops at the range's maximum.
    w.driver.dragTo(w.window, w.inWindow(left.x + 1, 150));
    EXPECT_EQ(w.graph->minValue(), 1.0f);
    EXPECT_EQ(w.graph->maxValue(), -1.0f) << "biPolar: the other handle takes -v";
    EXPECT_EQ(w.graph->point1().y, 117) << "exactly at the top";
    EXPECT_EQ(w.graph->point2().y, 4);
    // The curve was fetched once, before the drag. Its path is rebuilt from the same buffer for
    // the new limits, so its end is now at the maximum's height, 4.
    EXPECT_NEAR(w.graph->curvePath()->currentPoint().y, 4, 1e-4) << "the curve follows the handles";
    w.driver.mouseUp(w.window, w.inWindow(left.x + 1, 150));
    EXPECT_FALSE(w.graph->mouseDownInPoint1());
    EXPECT_TRUE(isLightGrey(w.at(4.5, 115.5))) << "grey again";
    // With biPolar on, the partner's change is posted before the dragged handle's own. Begin and
    // end are posted once, for the pressed handle.
    EXPECT_EQ(notes->names, (std::vector<std::string>{"kKMSynthGraphBeginChangeMin", "kKMSynthGraphChangeMax",
                                                      "kKMSynthGraphChangeMin", "kKMSynthGraphEndChangeMin"}));

    // The right handle below the bottom takes the minimum, without biPolar alone.
    notes->names.clear();
    // With biPolar off the other limit is left alone, so the minimum stays at -0.5 while the right
    // handle is dragged.
    w.graph->setBiPolar(false);
    w.graph->setMinLimit(-0.5f, 0.5f);
    const UXPoint right = w.graph->point2();
    w.driver.mouseDown(w.window, w.inWindow(right.x - 1, right.y));
    // Both this drag and the next one end below the bottom and stop at -1, so the second changes
    // nothing and posts nothing.
    w.driver.dragTo(w.window, w.inWindow(right.x - 1, -30));
    w.driver.dragTo(w.window, w.inWindow(right.x - 1, -40));
    w.driver.mouseUp(w.window, w.inWindow(right.x - 1, -40));
    EXPECT_EQ(w.graph->minValue(), -0.5f);
    EXPECT_EQ(w.graph->maxValue(), -1.0f);
    EXPECT_EQ(w.graph->point2().y, 4);
    EXPECT_EQ(notes->names, (std::vector<std::string>{"kKMSynthGraphBeginChangeMax", "kKMSynthGraphChangeMax",
                                                      "kKMSynthGraphEndChangeMax"}))
        << "one change: the later drags find the value unchanged";
}

TEST(KMSynthGraphViewTest, InvertedTheLeftHandleChangesTheMaximum)
{
    GraphWindow w;
    w.graph->setGraphMinValue(-1, 1);
    w.graph->setBiPolar(false);
    w.graph->setInverted(true);
    w.graph->setMinLimit(-1, 0);
    // Inverted, the left handle stands for the maximum, and 0 in -1..1 is at half height.
    ASSERT_EQ(w.graph->point1().y, 60.5) << "the maximum 0";
    UXRef<GraphNotes> notes = UX::make<GraphNotes>();
    notes->observe(w.graph);

    // Pressed 1 point above the handle's centre: the drag keeps that offset.
    w.driver.mouseDown(w.window, w.inWindow(5, 61.5));
    // Taking off the offset of 1 gives 88.75, and (88.75 − 4) / 56.5 = 1.5 units above -1 is 0.5.
    w.driver.dragTo(w.window, w.inWindow(5, 89.75));
    EXPECT_EQ(w.graph->maxValue(), 0.5f) << "88.75 is 1.5 divisions of 56.5 up from -1";
    EXPECT_EQ(w.graph->minValue(), -1.0f);
    EXPECT_EQ(w.graph->point1().y, 88.75);
    w.driver.mouseUp(w.window, w.inWindow(5, 89.75));
    // The begin and end names go by the handle's side, so the left one posts Min, but the change
    // name goes by the value, which is the maximum here. An observer cannot tell from the begin
    // note which limit will change.
    EXPECT_EQ(notes->names, (std::vector<std::string>{"kKMSynthGraphBeginChangeMin", "kKMSynthGraphChangeMax",
                                                      "kKMSynthGraphEndChangeMin"}));
}

TEST(KMSynthGraphViewTest, CoincidentHandlesTakeTheLeftOne)
{
    // 8 points wide: a graph rectangle of no width, both handles at one point.
    GraphWindow w(1, UXMakeSize(8, 120));
    w.graph->setGraphMinValue(-1, 1);
    // The width is 8 − 4 − 4 = 0, so with equal limits both handles fall on (4, 60.5) and the
    // press has to choose between them.
    w.graph->setMinLimit(0, 0);
    const UXPoint both = w.graph->point1();
    ASSERT_TRUE(UXEqualPoints(both, w.graph->point2()));
    UXRef<GraphNotes> notes = UX::make<GraphNotes>();
    notes->observe(w.graph);
    w.driver.click(w.window, w.inWindow(both.x + 1, both.y + 1));
    // A click without a drag posts begin and end with no change between them.
    EXPECT_EQ(notes->names, (std::vector<std::string>{"kKMSynthGraphBeginChangeMin", "kKMSynthGraphEndChangeMin"}));

    // Apart but overlapping squares: the right handle wins.
    GraphWindow narrow(1, UXMakeSize(12, 120));
    narrow.graph->setGraphMinValue(-1, 1);
    narrow.graph->setMinLimit(0, 0);
    UXRef<GraphNotes> more = UX::make<GraphNotes>();
    more->observe(narrow.graph);
    // Here the graph rectangle runs from x 4 to 8. x 6 is midway between the handles and inside
    // both squares, so distance cannot decide. Unlike the coincident case above, the right one is
    // taken.
    narrow.driver.click(narrow.window, narrow.inWindow(6, 60.5));
    EXPECT_EQ(more->names, (std::vector<std::string>{"kKMSynthGraphBeginChangeMax", "kKMSynthGraphEndChangeMax"}));
}

TEST(KMSynthGraphViewTest, APressBesideTheHandlesEndsTextEditingAndChangesNothing)
{
    GraphWindow w;
    w.graph->setGraphMinValue(-1, 1);
    w.graph->setMinLimit(-1, 1);
    // The field sits in the strip above the graph, so the two do not overlap and the press below
    // reaches the graph.
    UXRef<UXTextField> field = UX::makeWithFrame<UXTextField>(UXMakeRect(10, 130, 100, 20));
    field->setEditable(true);
    w.window->contentView()->addSubview(field.get());
    ASSERT_TRUE(w.window->makeFirstResponder(field.get()));
    // Makes sure that an edit is really running; without it the check after the drag would pass
    // for nothing.
    ASSERT_NE(field->currentEditor(), nullptr);
    UXRef<GraphNotes> notes = UX::make<GraphNotes>();
    notes->observe(w.graph);

    // The handles are in the corners, so a press at (100, 30) misses both. The drag then crosses
    // the straight line between them at y 60.5, which must not grab anything either.
    w.driver.drag(w.window, w.inWindow(100, 30), w.inWindow(100, 90));
    EXPECT_EQ(field->currentEditor(), nullptr);
    // The press gives the first responder back to the window itself, and this is what ends the
    // field's edit.
    EXPECT_EQ(w.window->firstResponder(), w.window.get());
    EXPECT_TRUE(notes->names.empty());
    EXPECT_EQ(w.graph->minValue(), -1.0f);
    EXPECT_EQ(w.graph->maxValue(), 1.0f);
}

TEST(KMSynthGraphViewTest, AZeroHeightRangeChangesNothingAndDrawsNoNaN)
{
    SamplerUnit sampler;
    ASSERT_TRUE(sampler.arbitrator);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        GraphWindow w(scale);
        // The zero limits of a failed connection-info read.
        w.graph->setGraphMinValue(0, 0);
        // With both ends of the range at 0, placing a value would divide by a height of zero. The
        // expected result is that both handles rest on the bottom edge.
        w.graph->setMinLimit(0, 0);
        w.graph->setDrawsCustomCurve(true);
        w.graph->fetchCurveDataFromArbitrator(sampler.arbitrator, kUnipolarConnection);
        EXPECT_TRUE(UXEqualPoints(w.graph->point1(), UXMakePoint(4, 4)));
        EXPECT_TRUE(UXEqualPoints(w.graph->point2(), UXMakePoint(196, 4)));
        const UXBezierPath* path = w.graph->curvePath();
        for (int i = 0; i < path->elementCount(); ++i) {
            UXPoint p[3];
            path->elementAtIndex(i, p);
            // A division by zero can give infinity as well as NaN, and isfinite rejects both.
            ASSERT_TRUE(std::isfinite(p[0].x) && std::isfinite(p[0].y)) << i;
        }
        // The bottom border line covers y 4 to 5, just where a flat curve would lie. Green here
        // means that no grey was drawn over it.
        EXPECT_TRUE(isBorder(w.at(100, 4.5))) << "no line along the bottom";
        EXPECT_TRUE(isLightGrey(w.at(4.5, 5.5))) << "the handles are drawn";

        UXRef<GraphNotes> notes = UX::make<GraphNotes>();
        notes->observe(w.graph);
        // The press still grabs the left handle, so begin and end are posted. The move of 76
        // points finds no range to turn into a value, so both limits stay 0 and no change is
        // posted.
        w.driver.drag(w.window, w.inWindow(5, 4), w.inWindow(5, 80));
        EXPECT_EQ(w.graph->minValue(), 0.0f);
        EXPECT_EQ(w.graph->maxValue(), 0.0f);
        EXPECT_EQ(w.graph->point1().y, 4);
        EXPECT_EQ(notes->names, (std::vector<std::string>{"kKMSynthGraphBeginChangeMin", "kKMSynthGraphEndChangeMin"}));
    }
}
