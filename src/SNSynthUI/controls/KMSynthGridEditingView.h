#pragma once
// KMSynthGridEditingView: the key-by-velocity map of the layers-and-zones page. Every layer of
// the instrument (layer mode), or every zone of one layer (zone mode), is a rectangle spanning its
// key range across and its velocity range upwards (velocity 0 at the bottom, 127 at the top; the
// view is not flipped). The key axis is the keyboard view's: the grid takes its x positions from
// it, so both must share a horizontal origin and scale.
//
// A press selects an item and grabs its body, an edge or a corner; each drag step reads the
// item's ranges again and writes those that changed straight to the unit through the wrapper.
// Ranges follow the edges of the item's drawn rectangle as dragged: the note after the key
// boundary nearest to its left end, the note before the one nearest to its right end, the
// velocities at its bottom and its top line, so a step along one axis leaves the other range
// alone.
// The grid caches nothing of the unit. Notifications on the default centre, object = the grid,
// no user info: the selection ones after a press picked another item, the change ones after a
// drag step that wrote a range.
//
// The current layer and the selected zone are held weakly: an item removed meanwhile reads as
// none. A grid of height 0 answers velocity 0 for every location.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXTextFieldCell.h"
#include "platform/ui/UXView.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "src/SNSynthUI/SNSynthZoneWrapper.h"

#include <cstdint>
#include <vector>

class KMSynthKeyboardView;

UXString* SNSynthLayerSelectionChangedNotification();
UXString* SNSynthZoneSelectionChangedNotification();
UXString* SNSynthLayerChangedNotification();
UXString* SNSynthZoneChangedNotification();

class KMSynthGridEditingView : public UXView {
    UX_CLASS(KMSynthGridEditingView, UXView)
public:
    // What a press grabbed.
    enum DragFlags : int32_t {
        kDragMove = 0x01,
        kDragResize = 0x02,
        kDragHorizontalOnly = 0x04,
        kDragVerticalOnly = 0x08,
        kDragLeftEdge = 0x10,
        kDragTopEdge = 0x20,
        kDragRightEdge = 0x40,
        kDragBottomEdge = 0x80,
    };

    KMSynthGridEditingView() = default;
    ~KMSynthGridEditingView() override;

    // The label cell (system font 9 pt, centred, black, no bezel or border); layer mode with no
    // list, no layer, no zone and no drag.
    bool initWithFrame(UXRect frame) override;

    // Not owned: gives the key axis and shows a newly selected zone's root key.
    KMSynthKeyboardView* keyboardView() const { return mKeyboardView.lock().get(); }
    void setKeyboardView(KMSynthKeyboardView* keyboard) { mKeyboardView = keyboard; }

    const std::vector<UXRef<SNSynthLayerWrapper>>& layerList() const { return mLayerList; }
    void setLayerList(std::vector<UXRef<SNSynthLayerWrapper>> layers) { mLayerList = std::move(layers); }

    // Layer mode with this layer current; nothing when that is so already. Full redraw.
    void setSelectedLayer(SNSynthLayerWrapper* layer);
    // Zone mode with the layer current and the zone selected; nothing when the zone is already
    // selected in zone mode. Full redraw.
    void setSelectedZone(SNSynthZoneWrapper* zone, SNSynthLayerWrapper* layer);
    // The current layer in layer mode, else null; the selected zone in zone mode, else null.
    UXRef<SNSynthLayerWrapper> selectedLayer() const;
    UXRef<SNSynthZoneWrapper> selectedZone() const;
    // The layer whose zones are shown (zone mode) or the current layer (layer mode).
    UXRef<SNSynthLayerWrapper> currentLayer() const { return mLayer.lock(); }
    bool editingZones() const { return mEditingZones; }

    // ---- coordinates (the grid's own, x = the keyboard view's x)
    double startLocationForNote(int64_t note) const;
    double endLocationForNote(int64_t note) const;
    double locationForVelocity(int64_t velocity) const;
    UXRect rectForItem(SNSamplerRangeValue keyRange, SNSamplerRangeValue velocityRange) const;
    int64_t noteClosestToLocation(double x) const;
    int64_t velocityClosestToLocation(double y) const;

    // ---- drawing
    void drawRect(UXRect dirtyRect) override;
    void drawLayersInRect(UXRect dirtyRect);
    void drawZonesInRect(UXRect dirtyRect);
    // The flag does not change the label's look.
    void drawLabel(UXString* name, UXRect rect, bool selectedItem);

    // ---- mouse
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    // Containment takes the minimum edges and leaves out the maximum edges.
    static int32_t dragFlagsForPoint(UXPoint point, UXPoint prevPoint, UXRect rect);

    int32_t dragFlags() const { return mDragFlags; }
    UXPoint dragOffset() const { return mDragOffset; }
    UXRect selectedObjectRect() const { return mSelectedObjectRect; }

private:
    // The velocity unit: the height of one velocity step.
    double velocityUnit() const;
    // The note just above the key boundary nearest to x (0..127): where a left end dragged to x
    // lands.
    int64_t noteStartingAtLocation(double x) const;
    UXRect rectForObject(const SNSynthInstrumentObjectWrapper* object) const;
    void drawItem(SNSynthInstrumentObjectWrapper* object, UXRect dirtyRect, bool current);
    // Takes the press on `object` when its rectangle grown by 2 px across and `grow` px up and
    // down contains p.
    bool grab(const SNSynthInstrumentObjectWrapper* object, UXPoint p, double grow);
    void post(UXString* name);

    UXWeak<KMSynthKeyboardView> mKeyboardView;
    UXRef<UXTextFieldCell> nameCell;
    std::vector<UXRef<SNSynthLayerWrapper>> mLayerList;
    UXWeak<SNSynthLayerWrapper> mLayer;
    UXWeak<SNSynthZoneWrapper> mSelectedZone;
    bool mEditingZones = false;
    UXPoint lastMousePoint = UXZeroPoint;
    UXPoint mDragOffset = UXZeroPoint;
    int32_t mDragFlags = 0;
    UXRect mSelectedObjectRect = UXZeroRect;
    double mGrabGrowth = 2; // how far the hit rectangle reached above and below the drawn one
    UXRef<UXColor> mItemColor;
    UXRef<UXColor> mCurrentItemColor;
};
