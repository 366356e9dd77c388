#pragma once
// OrvaneSNGraphView: the base graph view. It keeps a graph rectangle inside four margins, owns one
// AxisSettings for x and one for y, converts values to pixels and back, and draws the fill, the
// grid, the shaded inactive ranges and the axis labels. Subclasses draw their content on top
// (call drawRect of the base first, then their content, then drawFrame(graphFrame())).
//
// Mapping (x shown; y is the same with the y axis, the rectangle's bottom edge and height): with
// x0, W the graph rectangle's left edge and width, n the grid-line count and s = W / (n + 1):
//   linear (logBase 0):  x0 + ((v − min) / (max − min)) × W
//   logarithmic:         x0 + (ln(v / min) / ln(base)) × s   (one division per factor of base)
// Grid index i lies at x0 + i × s on both scales. Neither direction clamps inside the formula;
// only the inverse answers minValue / maxValue at and beyond the rectangle's edges.
//
// Coordinates are the toolkit's unflipped ones: y grows upwards. Grid lines sit on pixel
// centres (nearest whole number plus 0.5) except while the view is being resized live.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXBackdropCache.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/ui/UXView.h"
#include "src/framework/AxisSettings.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// ln(x) / ln(base), for graphs that keep their own logarithmic axes.
double logWithBase(double x, double base);

class OrvaneSNGraphView : public UXView {
    UX_CLASS(OrvaneSNGraphView, UXView)
public:
    OrvaneSNGraphView() = default;

    bool initWithFrame(UXRect frame) override;
    void awakeFromNib() override;
    // Hook sent by the editor's clean-up; subclasses stop their timers and remove their
    // tooltips here. The base does nothing.
    virtual void cleanup() {}

    // --- colours (setting one marks the graph rectangle for redrawing) ------------------------
    UXColor* graphFillColor() const { return mGraphFillColor.get(); }
    void setGraphFillColor(UXColor* color);
    UXColor* graphBorderColor() const { return mGraphBorderColor.get(); }
    void setGraphBorderColor(UXColor* color);
    UXColor* gridPointColor() const { return mGridPointColor.get(); }
    void setGridPointColor(UXColor* color);
    // For subclasses; plain accessors that redraw nothing.
    UXColor* gridPointSelectedColor() const { return mGridPointSelectedColor.get(); }
    void setGridPointSelectedColor(UXColor* color) { mGridPointSelectedColor = color; }
    UXColor* gridPointHighlightColor() const { return mGridPointHighlightColor.get(); }
    void setGridPointHighlightColor(UXColor* color) { mGridPointHighlightColor = color; }
    UXColor* guideColor() const { return mGuideColor.get(); }
    void setGuideColor(UXColor* color) { mGuideColor = color; }
    UXColor* guideHighlightColor() const { return mGuideHighlightColor.get(); }
    void setGuideHighlightColor(UXColor* color) { mGuideHighlightColor = color; }
    UXColor* widthAreaFillColor() const { return mWidthAreaFillColor.get(); }
    void setWidthAreaFillColor(UXColor* color) { mWidthAreaFillColor = color; }

    // --- margins (each setter runs updateGraphFrame; the getters may be overridden) -----------
    virtual double leftMargin() const { return mLeftMargin; }
    virtual double rightMargin() const { return mRightMargin; }
    virtual double topMargin() const { return mTopMargin; }
    virtual double bottomMargin() const { return mBottomMargin; }
    void setLeftMargin(double margin);
    void setRightMargin(double margin);
    void setTopMargin(double margin);
    void setBottomMargin(double margin);
    // Extra distance of the labels from the graph (no redraw).
    double labelGap() const { return mLabelGap; }
    void setLabelGap(double gap) { mLabelGap = gap; }

    UXRect graphFrame() const { return mGraphFrame; }
    // Pixel width of the graph from its left edge up to the x axis' maxAllowedValue, as of the
    // last updateGraphFrame. Graphs with a mapping of their own (a zoom) override it with the
    // mapping.
    virtual double activeWidth() const { return mActiveWidth; }
    // The owned axes; change them and then redraw or send updateGraphFrame.
    AxisSettings* xAxisSettings() const { return mXAxisSettings.get(); }
    AxisSettings* yAxisSettings() const { return mYAxisSettings.get(); }

    // --- drawing ------------------------------------------------------------------------------
    // Fill, grid and labels; the frame is left to the subclass. The fill and grid are kept as an
    // image (see UXBackdropCache) and copied while nothing they depend on changed; an axis'
    // labels are drawn when one of them meets `dirtyRect`, and kept the same way.
    void drawRect(UXRect dirtyRect) override;
    // The frame around the rectangle: the border colour all round, or the axis colours on the
    // bottom (x) and left (y) edges with the border colour on the others.
    virtual void drawFrame(UXRect rect);
    virtual void drawXAxisGrid();
    virtual void drawYAxisGrid();
    virtual void drawXAxisLabels();
    virtual void drawYAxisLabels();

    // One axis label as the drawing places it: its text and the box it is drawn in.
    struct GraphLabel {
        UXRef<UXAttributedString> text;
        UXRect box;
    };
    // The labels drawXAxisLabels and drawYAxisLabels draw, in drawing order: the x labels from
    // left to right; the y labels that pass the overlap rules, the middle ones first.
    std::vector<GraphLabel> xAxisLabelLayout() const;
    std::vector<GraphLabel> yAxisLabelLayout() const;

    // --- events -------------------------------------------------------------------------------
    bool mouseDownCanMoveWindow() const override { return false; }
    bool acceptsFirstMouse(UXEvent*) override { return true; }

    // --- mapping ------------------------------------------------------------------------------
    // Overridable, so that everything drawn and hit-tested through them (grid, labels, shaded
    // ranges, a subclass's handles) follows a subclass's own mapping, such as a zoom.
    virtual double locationForXValue(float value) const;
    virtual double locationForYValue(float value) const;
    virtual float valueForXLocation(double location) const;
    virtual float valueForYLocation(double location) const;
    float valueAtXGridIndex(float index) const;
    float valueAtYGridIndex(float index) const;
    // Half the width of one x division (on a base-2 axis: the pixels of half an octave).
    virtual double octaveWidthPixels() const;

    // --- label texts --------------------------------------------------------------------------
    // Truncated to hundredths; whole numbers with "%.0f", others with "%.1f", in the user's
    // locale: 100 → "100", 2.5 → "2.5", 0.129 → "0.1", 1.999 → "2.0".
    UXRef<UXString> stringForValue(float value) const;
    // Hooks for subclasses' own label texts; both answer stringForValue.
    virtual UXRef<UXString> stringForXValue(float value) const { return stringForValue(value); }
    virtual UXRef<UXString> stringForYValue(float value) const { return stringForValue(value); }

    // --- geometry -----------------------------------------------------------------------------
    void setFrameSize(UXSize size) override;
    // Recomputes graphFrame from the view's size and margins and activeWidth from the x axis,
    // then marks the whole view for redrawing. Subclasses with rectangles of their own override
    // it and call the base.
    virtual void updateGraphFrame();
    void viewDidEndLiveResize() override;

protected:
    // While it lives, labels are drawn only where they meet `area` (drawRect's dirty rectangle).
    struct DrawnAreaScope {
        DrawnAreaScope(OrvaneSNGraphView& view, UXRect area) : mView(view), mSaved(view.mDrawnArea)
        {
            view.mDrawnArea = area;
        }
        ~DrawnAreaScope() { mView.mDrawnArea = mSaved; }
        DrawnAreaScope(const DrawnAreaScope&) = delete;
        DrawnAreaScope& operator=(const DrawnAreaScope&) = delete;
        OrvaneSNGraphView& mView;
        UXRect mSaved;
    };
    // Whether a label drawn in `box` may reach into the area being drawn (everything outside a
    // DrawnAreaScope).
    bool labelMeetsDrawnArea(UXRect box) const;
    // Attributes of axis labels: the system font of `points` in white of `alpha`, so aligned.
    static UXRef<UXDictionary> axisLabelAttributes(UXTextAlignment alignment, double alpha, double points = 9);
    // A text of the string table "CustomTesselView" (the key itself without the bundle).
    static UXRef<UXString> localizedLabel(const char* key);
    // A line in the current colour; lines through points that are not finite are left out.
    static void strokeGraphLine(double x1, double y1, double x2, double y2);

private:
    struct AxisSpan {
        double origin;
        double length;
    };
    static double location(const AxisSettings* axis, AxisSpan span, float value);
    static float valueForLocation(const AxisSettings* axis, AxisSpan span, double location);
    static float valueAtGridIndex(const AxisSettings* axis, float index);
    AxisSpan xSpan() const { return {mGraphFrame.origin.x, mGraphFrame.size.width}; }
    AxisSpan ySpan() const { return {mGraphFrame.origin.y, mGraphFrame.size.height}; }
    // The bottom edge of the x labels' boxes (all share it).
    double xLabelBottom() const;
    // Everything the fill and grid are drawn from, as text: the backdrop image's key.
    std::string backdropKey() const;
    // The labels of one axis as last drawn, and their pixels (see drawAxisLabels).
    struct LabelCache {
        std::vector<GraphLabel> drawn;
        uint64_t generation = 0; // the pixels' key: counts changes of `drawn`
        UXBackdropCache pixels;
    };
    // Draws the labels when one of them meets the area drawn, from their kept pixels where
    // those hold.
    void drawAxisLabels(const std::vector<GraphLabel>& labels, LabelCache& cache);

    UXRef<UXColor> mGraphFillColor;
    UXRef<UXColor> mGraphBorderColor;
    UXRef<UXColor> mGridPointColor;
    UXRef<UXColor> mGridPointSelectedColor;
    UXRef<UXColor> mGridPointHighlightColor;
    UXRef<UXColor> mGuideColor;
    UXRef<UXColor> mGuideHighlightColor;
    UXRef<UXColor> mWidthAreaFillColor;
    double mLeftMargin = 0;
    double mRightMargin = 0;
    double mTopMargin = 0;
    double mBottomMargin = 0;
    double mLabelGap = 0;
    UXRect mGraphFrame = UXZeroRect;
    double mActiveWidth = 0;
    UXRef<AxisSettings> mXAxisSettings;
    UXRef<AxisSettings> mYAxisSettings;
    UXBackdropCache mBackdrop;
    LabelCache mXLabels, mYLabels;
    // The area drawRect draws; everything outside a drawRect.
    UXRect mDrawnArea = UXMakeRect(-std::numeric_limits<double>::max() / 4, -std::numeric_limits<double>::max() / 4,
                                   std::numeric_limits<double>::max() / 2, std::numeric_limits<double>::max() / 2);
};
