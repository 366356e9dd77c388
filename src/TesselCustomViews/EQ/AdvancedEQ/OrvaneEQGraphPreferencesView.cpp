/*
 * Lets the user edit an EQ graph's axes through text fields and check boxes, writing straight into
 * the graph's axis settings. Connecting a graph records its x axis, prepares the fields and wires
 * two boxes; after that an axis action reads its sender, changes the axis and asks for a redraw. A
 * change of range or scale also makes the superview place its controls again, after the axis has
 * changed. The graph is held weakly, so once it is gone the actions do nothing.
 */
#include "src/TesselCustomViews/EQ/AdvancedEQ/OrvaneEQGraphPreferencesView.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXNumberFormatter.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/EQGraphControlsRefreshing.h"

namespace {

// Null for a null sender or one that is not a control; the actions then leave the axis as it is.
UXControl* control(UXObject* sender)
{
    return dynamic_cast<UXControl*>(sender);
}

} // namespace

void OrvaneEQGraphPreferencesView::setGraphView(OrvaneEQGraphView* graph)
{
    mGraphView = graph;
    if (!graph)
        return;
    AxisSettings* x = graph->xAxisSettings();
    mPrevXAxisMax = x->maxValue();
    mPrevXAxisMin = x->minValue();
    // A negative count would turn into a huge unsigned number, so it is stored as 0.
    mPrevNumGridlines = static_cast<uint32_t>(std::max(x->gridLineCount(), 0));
    // Fields without a formatter get a decimal one, so that a maximum of 100000 reads as such and
    // not in exponent notation.
    for (UXTextField* field : {mXAxisMinField.get(), mXAxisMaxField.get(), mNumGridlinesXField.get(),
                               mYAxisMinField.get(), mYAxisMaxField.get(), mNumGridlinesYField.get()}) {
        if (!field || field->formatter())
            continue;
        UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
        formatter->setNumberStyle(UXNumberFormatter::Style::Decimal);
        formatter->setMaximumFractionDigits(2);
        field->setFormatter(formatter);
    }
    // The tag may belong to no view, or to one that is not a button; the result is then null and
    // that box stays unwired.
    mUseLogForXAxis = dynamic_cast<UXButton*>(viewWithTag(kUseLogForXAxisTag));
    mShowZeroDBLine = dynamic_cast<UXButton*>(viewWithTag(kShowZeroDBLineTag));
    // The boxes may outlive the panel: their actions hold it weakly.
    UXWeak<OrvaneEQGraphPreferencesView> weakSelf(this);
    if (mUseLogForXAxis) {
        mUseLogForXAxis->setTarget(this);
        mUseLogForXAxis->setAction([weakSelf](UXControl* sender) {
            if (UXRef<OrvaneEQGraphPreferencesView> panel = weakSelf.lock())
                panel->setUseLogForXAxis(sender);
        });
    }
    if (mShowZeroDBLine) {
        mShowZeroDBLine->setTarget(this);
        mShowZeroDBLine->setAction([weakSelf](UXControl* sender) {
            if (UXRef<OrvaneEQGraphPreferencesView> panel = weakSelf.lock())
                panel->setShowZeroDBLine(sender);
        });
    }
    // Comes last so that the values go into fields that already have their formatters.
    showAxes();
}

void OrvaneEQGraphPreferencesView::showAxes()
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    if (!graph)
        return;
    AxisSettings* x = graph->xAxisSettings();
    AxisSettings* y = graph->yAxisSettings();
    auto show = [](AxisSettings* axis, UXTextField* min, UXTextField* max, UXTextField* lines) {
        if (min)
            min->setFloatValue(axis->minValue());
        if (max)
            max->setFloatValue(axis->maxValue());
        if (lines)
            lines->setIntValue(axis->gridLineCount());
    };
    show(x, mXAxisMinField.get(), mXAxisMaxField.get(), mNumGridlinesXField.get());
    show(y, mYAxisMinField.get(), mYAxisMaxField.get(), mNumGridlinesYField.get());
    // Both boxes are derived from the axes: a log base other than 0 means the log scale, and a
    // centre line colour means the line is shown.
    if (mUseLogForXAxis)
        mUseLogForXAxis->setState(x->logBase() != 0 ? UXOnState : UXOffState);
    if (mShowZeroDBLine)
        mShowZeroDBLine->setState(y->centerLineColor() ? UXOnState : UXOffState);
}

// The superview is looked up and tested at each call, so a panel placed in another kind of view,
// or in none, refreshes nobody.
void OrvaneEQGraphPreferencesView::refreshOwner()
{
    if (auto* owner = dynamic_cast<EQGraphControlsRefreshing*>(superview()))
        owner->refreshControls();
}

void OrvaneEQGraphPreferencesView::redrawGraph()
{
    if (UXRef<OrvaneEQGraphView> graph = mGraphView.lock())
        graph->setNeedsDisplay(true);
}

void OrvaneEQGraphPreferencesView::setXAxisMin(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    if (!graph || !control(sender))
        return;
    graph->xAxisSettings()->setMinValue(control(sender)->floatValue());
    // The axis must already hold the new value here, because the owner places its controls by the
    // graph's mapping.
    refreshOwner();
    redrawGraph();
}

void OrvaneEQGraphPreferencesView::setXAxisMax(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    if (!graph || !control(sender))
        return;
    graph->xAxisSettings()->setMaxValue(control(sender)->floatValue());
    refreshOwner();
    redrawGraph();
}

void OrvaneEQGraphPreferencesView::setYAxisMin(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    if (!graph || !control(sender))
        return;
    graph->yAxisSettings()->setMinValue(control(sender)->floatValue());
    refreshOwner();
    redrawGraph();
}

void OrvaneEQGraphPreferencesView::setYAxisMax(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    if (!graph || !control(sender))
        return;
    graph->yAxisSettings()->setMaxValue(control(sender)->floatValue());
    refreshOwner();
    redrawGraph();
}

void OrvaneEQGraphPreferencesView::setNumGridlinesX(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    if (!graph || !control(sender))
        return;
    // No owner refresh: on a linear axis the number of lines moves no value. On a log axis it
    // does, and setUseLogForXAxis disables this field when it turns that scale on.
    graph->xAxisSettings()->setGridLineCount(control(sender)->intValue());
    redrawGraph();
}

void OrvaneEQGraphPreferencesView::setNumGridlinesY(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    if (!graph || !control(sender))
        return;
    graph->yAxisSettings()->setGridLineCount(control(sender)->intValue());
    redrawGraph();
}

void OrvaneEQGraphPreferencesView::setUseLogForXAxis(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    auto* button = dynamic_cast<UXButton*>(sender);
    if (!graph || !button)
        return;
    AxisSettings* x = graph->xAxisSettings();
    bool on = button->state() == UXOnState;
    if (on) {
        // With one division per factor of 10, and three lines making four divisions, the axis runs
        // from 10 to 10 * 10^4 = 100000. These three numbers fix the whole span, which is why the
        // fields for them are disabled below.
        x->setMinValue(10);
        x->setLogBase(10);
        x->setGridLineCount(3);
    } else {
        x->setLogBase(0);
        x->setGridLineCount(static_cast<int32_t>(mPrevNumGridlines));
        x->setMinValue(static_cast<float>(mPrevXAxisMin));
        x->setMaxValue(static_cast<float>(mPrevXAxisMax));
    }
    for (UXTextField* field : {mXAxisMinField.get(), mXAxisMaxField.get(), mNumGridlinesXField.get()})
        if (field)
            field->setEnabled(!on);
    refreshOwner();
    redrawGraph();
}

void OrvaneEQGraphPreferencesView::setShowZeroDBLine(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    auto* button = dynamic_cast<UXButton*>(sender);
    if (!graph || !button)
        return;
    if (button->state() == UXOnState)
        graph->yAxisSettings()->setCenterLineColor(UXColor::colorWithDeviceWhite(1.0, 0.5));
    else
        graph->yAxisSettings()->setCenterLineColor(nullptr);
    redrawGraph();
}

void OrvaneEQGraphPreferencesView::setShowTooltip(UXObject* sender)
{
    UXRef<OrvaneEQGraphView> graph = mGraphView.lock();
    auto* button = dynamic_cast<UXButton*>(sender);
    if (!graph || !button)
        return;
    // The box says show and the graph stores hide, so the test is inverted; a state other than on
    // hides the tooltips.
    graph->setHideTooltip(button->state() != UXOnState);
}

void OrvaneEQGraphPreferencesView::drawRect(UXRect dirtyRect)
{
    UXView::drawRect(dirtyRect);
    // The half-point inset keeps a one-point outline, centred on the path, wholly inside the
    // bounds.
    UXRef<UXBezierPath> path = UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(bounds(), 0.5, 0.5), 4, 4);
    UXColor::colorWithDeviceWhite(0.25, 0.8)->setFill();
    path->fill();
    UXColor::whiteColor()->setStroke();
    path->stroke();
}
