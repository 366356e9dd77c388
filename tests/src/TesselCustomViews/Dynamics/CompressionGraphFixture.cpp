/*
 * Hosts a compression graph in a test window, under an owner view that answers its parameter
 * requests. A set from the graph reaches the owner, which logs the requested value, stores a
 * clamped one and, when echoing, hands that back to the graph. Notifications from the graph are
 * logged by name beside the sets, so a test can check both what was asked for and what was
 * announced. Graphs are swapped through installGraph, which detaches the old one before the owner
 * observes the new one.
 */
#include "tests/src/TesselCustomViews/Dynamics/CompressionGraphFixture.h"

#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotification.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"

#include <algorithm>

namespace dyntest {

void TestOwner::setCompressionThreshold(float value)
{
    // The log takes the value before the clamp, so a test sees what the graph really asked for: a
    // request of 25 is logged as 25 but stored and echoed as 20.
    sets.emplace_back(kThreshold, value);
    threshold = std::clamp(value, minCompressionThreshold(), maxCompressionThreshold());
    if (echo && graph)
        graph->setCompressionThreshold(threshold);
}

void TestOwner::setCompressionHeadroom(float value)
{
    sets.emplace_back(kHeadroom, value);
    headroom = std::clamp(value, minCompressionHeadRoom(), maxCompressionHeadRoom());
    if (echo && graph)
        graph->setCompressionHeadroom(headroom);
}

void TestOwner::setExpansionThreshold(float value)
{
    sets.emplace_back(kExpThreshold, value);
    expThreshold = std::clamp(value, minExpansionThreshold(), maxExpansionThreshold());
    // The cast gives null for a plain compression graph, and for no graph at all; the value is
    // then stored without an echo.
    if (auto* both = dynamic_cast<SNCompressionExpansionView*>(graph); echo && both)
        both->setExpansionThreshold(expThreshold);
}

void TestOwner::setExpansionRatio(float value)
{
    sets.emplace_back(kRatio, value);
    ratio = std::clamp(value, minExpansionRatio(), maxExpansionRatio());
    if (auto* both = dynamic_cast<SNCompressionExpansionView*>(graph); echo && both)
        both->setExpansionRatio(ratio);
}

void TestOwner::observe(SNCompressionView* observed)
{
    graph = observed;
    // The null name subscribes to whatever this graph posts, so notices keeps the order across
    // different notifications.
    UXNotificationCenter::defaultCenter()->addObserver(this, &TestOwner::notice, nullptr, observed);
}

void TestOwner::notice(UXNotification* notification)
{
    notices.push_back(notification->name()->UTF8String());
}

void CompressionGraphTest::SetUp()
{
    window = driver.makeWindow(UXMakeRect(200, 200, 217, 189), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::blackColor());
    owner = UX::makeWithFrame<TestOwner>(UXMakeRect(0, 0, 217, 189));
    ASSERT_TRUE(owner);
    window->contentView()->addSubview(owner);
    installGraph(UX::makeWithFrame<SNCompressionView>(UXMakeRect(0, 0, 217, 189)));
    ASSERT_TRUE(graph);
}

void CompressionGraphTest::installGraph(UXRef<SNCompressionView> newGraph)
{
    // The old graph is still observed while it cleans up, so anything it posts then lands in the
    // owner's notices. The observer has to go before the pointer is replaced, because the removal
    // names the old graph.
    if (graph) {
        graph->cleanup();
        UXNotificationCenter::defaultCenter()->removeObserver(owner, nullptr, graph);
        graph->removeFromSuperview();
    }
    graph = newGraph;
    if (!graph)
        return;
    owner->addSubview(graph);
    // The owners' settings; plain colours and no labels keep the pixels predictable.
    graph->setGraphFillColor(UXColor::colorWithDeviceRed(0, 0, 0, 1));
    for (AxisSettings* axis : {graph->xAxisSettings(), graph->yAxisSettings()}) {
        axis->setMinValue(-120);
        axis->setMaxValue(40);
        axis->setMinAllowedValue(-120);
        axis->setMaxAllowedValue(20);
        axis->setGridLineCount(7);
        axis->setMajorLineColor(nullptr);
        axis->setSuppressLabels(true);
    }
    graph->yAxisSettings()->setCenterLineColor(nullptr);
    graph->xAxisSettings()->setMinorLineColor(nullptr);
    graph->xAxisSettings()->setLabelPosition(1);
    graph->setTopMargin(17);
    graph->setBottomMargin(12);
    graph->setLeftMargin(40);
    graph->setRightMargin(17);
    // Observing comes before setOwner, so the owner already has its graph pointer and its
    // subscription should the graph post or set anything while taking its owner.
    owner->observe(graph);
    graph->setOwner(owner);
}

void CompressionGraphTest::TearDown()
{
    // The graph is null if SetUp stopped at an early assertion; gtest still runs TearDown then.
    if (graph)
        graph->cleanup();
}

UITestDriver::RGBA CompressionGraphTest::at(double x, double y)
{
    // Drawing first makes the pixel show the graph's present state and not an earlier frame.
    graph->display();
    return driver.pixelAt(window, UXMakePoint(x, y));
}

size_t CompressionGraphTest::balloonCount() const
{
    size_t count = 0;
    for (const UXRef<UXWindow>& child : window->childWindows())
        if (dynamic_cast<OrvaneSN_ToolTipWindow*>(child.get()))
            ++count;
    return count;
}

std::vector<std::string> CompressionGraphTest::noticesNamed(UXString* name) const
{
    std::vector<std::string> result;
    for (const std::string& notice : owner->notices)
        if (notice == name->UTF8String())
            result.push_back(notice);
    return result;
}

std::vector<UXPoint> pathPoints(const UXBezierPath* path)
{
    std::vector<UXPoint> points;
    if (!path)
        return points;
    for (int i = 0; i < path->elementCount(); ++i) {
        // A curve element needs room for three points. Curves add nothing to the result, so only
        // move and line ends are returned.
        UXPoint element[3];
        UXBezierPathElement kind = path->elementAtIndex(i, element);
        if (kind == UXMoveToBezierPathElement || kind == UXLineToBezierPathElement)
            points.push_back(element[0]);
    }
    return points;
}

} // namespace dyntest
