/*
 * Gives a compression graph its fixed axis ranges, labels and margins, and does nothing for a null
 * graph.
 */
#include "src/TesselCustomViews/Dynamics/CompressionGraphAxes.h"

#include "platform/resources/UXBundle.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionView.h"

namespace {

UXRef<UXString> localized(const char* key)
{
    // Looks in the bundle that holds SNCompressionView; without a bundle the key itself becomes
    // the label.
    UXBundle* bundle = UXBundle::bundleForClass(SNCompressionView::staticClassName());
    return bundle ? bundle->localizedString(key, "", "CustomTesselView") : UXStr(key);
}

} // namespace

void configureCompressionGraphAxes(SNCompressionView* graph)
{
    if (!graph)
        return;
    AxisSettings* y = graph->yAxisSettings();
    AxisSettings* x = graph->xAxisSettings();
    for (AxisSettings* axis : {y, x}) {
        axis->setMinValue(-120);
        axis->setMaxValue(40);
        axis->setMinAllowedValue(-120);
        axis->setMaxAllowedValue(20);
        axis->setGridLineCount(7);
    }
    x->setLogBase(0);
    y->setUnitsLabelString(localized("dB"));
    // The leading space makes this a separate key from the y axis's "dB", so the two labels are
    // looked up independently.
    x->setUnitsLabelString(localized(" dB"));
    y->setCenterLineColor(nullptr);
    x->setAbbreviateValues(false);
    x->setLabelPosition(1);
    x->setMinorLineColor(nullptr);
    graph->setTopMargin(17);
    graph->setBottomMargin(12);
    graph->setLeftMargin(40);
}
