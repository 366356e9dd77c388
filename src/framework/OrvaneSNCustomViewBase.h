#pragma once
// OrvaneSNCustomViewBase: the base view of the unit editors. A layout resource builds it, the
// editor's factory binds it to one unit with setSN, and from then on it
// - owns the editor's single event listener and turns unit events into subclass hooks;
// - posts begin- and end-gesture events for the editor's drags;
// - polls the unit's render clock ('lrst') for editors that show live values;
// - draws the dark gradient backdrop of every editor;
// - hosts a collapsible details area showing the generic parameter view (SNGenericView) below
//   the editor's own controls;
// - saves and restores a small dictionary of view state for the host's document.
//
// Binding (setSN): the previous unit's listener is disposed of, then prepareData,
// registerParameters (each priv_addListenerForParameter adds begin-gesture, end-gesture and
// value-change events; the first one creates the listener on the current run loop, common
// modes, 0.05 s interval and granularity), a parameter-list event (property 3) when a listener
// exists, and synchronizeUIWithParameterValues. Events reach priv_eventListener: gestures go to
// handleBeginGesture / handleEndGesture, parameter-list and stream-format changes to
// handleParameterListChanged; subclasses handle value changes and pass the rest to the base.
//
// Setting a parameter (the convention every editor follows): SNParameterSet with mSNEventListener,
// a sender (the graph, the moved control or the editor), the address {mSN, id, 0, 0}, the value
// and offset 0; a failure is reported through the assertion handler with
// "[<EditorClass> param <id> changed:] SNParameterSet()" and abandoned. setParameter does this.
// Controls then follow the value-change events, not the mouse.
//
// Realtime drawing: setNeedsRealtimeDrawing(true) starts a repeating poll (default, event-
// tracking and modal-panel modes) at realtimeDrawingInterval while the unit renders and at 1.0 s
// while it is idle; doRealtimeDrawing runs whenever the sample time moved, never while idle.
//
// Stop: removing the view from its superview runs cleanup (timer invalidated, listener disposed
// of, unit forgotten, graph cleaned up). Saved-state keys: "View Frame", "Details Expanded",
// "Generic View Data".

#include "platform/base/UXSourceLocation.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXBackdropCache.h"
#include "platform/graphics/UXGradient.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXTimer.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SoundNodeTypes.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"
#include "src/framework/OrvaneSNGraphView.h"
#include "src/framework/SNCustomViewPersistentData.h"

#include <cstdint>

class SNUnit;

// Keys of the saved view state.
inline constexpr const char* kOrvaneViewFrameKey = "View Frame";
inline constexpr const char* kOrvaneDetailsExpandedKey = "Details Expanded";
inline constexpr const char* kOrvaneGenericViewDataKey = "Generic View Data";

// The listener's callback: forwards to the view (userData) as priv_eventListener(object, event,
// value); the host time is not passed on.
void customViewEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t hostTime,
                             float value);

class OrvaneSNCustomViewBase : public UXView, public SNCustomViewPersistentData {
    UX_CLASS(OrvaneSNCustomViewBase, UXView)
public:
    // The display flags the generic parameter view is made with.
    static constexpr uint32_t kGenericViewDisplayFlags = 4;
    // The poll interval while the unit is idle.
    static constexpr double kIdlePollInterval = 1.0;

    OrvaneSNCustomViewBase() = default;
    ~OrvaneSNCustomViewBase() override;

    bool initWithFrame(UXRect frame) override;

    // --- properties -----------------------------------------------------------------------------
    bool drawsBackground() const { return mDrawsBackground; }
    void setDrawsBackground(bool value);
    bool hasDetails() const { return mHasDetails; }
    // NO while the area is open closes it first (the editor shrinks); then the details label and
    // button are hidden (NO) or shown (YES).
    void setHasDetails(bool value);
    bool detailsDefaultsToOpen() const { return mDetailsDefaultsToOpen; }
    void setDetailsDefaultsToOpen(bool value) { mDetailsDefaultsToOpen = value; }
    bool needsRealtimeDrawing() const { return mNeedsRealtimeDrawing; }
    // YES (re)starts the poll timer at the interval of the current state; NO stops it.
    void setNeedsRealtimeDrawing(bool value);
    double realtimeDrawingInterval() const { return mRealtimeDrawingInterval; }
    // Stores only; a running timer keeps its interval until its next restart.
    void setRealtimeDrawingInterval(double seconds) { mRealtimeDrawingInterval = seconds; }
    // Changes the interval and restarts a running poll timer (an equal value does nothing).
    void realtimeDrawingInterval(double seconds);
    bool isInitialized() const { return initialized; }
    bool isRendering() const { return snRendering; }
    double lastRenderedSampleTimeSeen() const { return lastRenderedSampleTime; }
    // The running poll timer, or null.
    UXTimer* realtimeDrawingTimer() const { return meterTimer.get(); }

    // --- outlets (layout resources connect them) ----------------------------------------------
    OrvaneSNGraphView* graph() const { return graphView.get(); }
    void setGraphView(OrvaneSNGraphView* view) { graphView = view; }
    UXTextField* detailsLabelField() const { return detailsLabel.get(); }
    void setDetailsLabel(UXTextField* field) { detailsLabel = field; }
    UXButton* detailsDisclosureButton() const { return detailsButton.get(); }
    void setDetailsButton(UXButton* button) { detailsButton = button; }
    UXView* detailsArea() const { return detailsView.get(); }
    void setDetailsView(UXView* view) { detailsView = view; }
    SNUnit* soundNode() const { return mSN; }
    SNEventListenerRef eventListener() const { return mSNEventListener; }

    // --- binding --------------------------------------------------------------------------------
    virtual void setSN(SNUnit* unit);
    // Hooks of the binding, in this order.
    virtual void prepareData() {}
    virtual void registerParameters() {}
    virtual void synchronizeUIWithParameterValues() {}
    // Called once, the first time the view is in a window.
    virtual void initializeView() {}
    // A parameter-list or stream-format change: rebuilds the generic view when there is one.
    virtual void handleParameterListChanged();
    virtual void handleBeginGesture(uint32_t parameterID) {}
    virtual void handleEndGesture(uint32_t parameterID) {}
    // Called whenever the unit's sample time moved while realtime drawing is on.
    virtual void doRealtimeDrawing() {}

    // --- listener -------------------------------------------------------------------------------
    void priv_addListenerForParameter(uint32_t parameterID, uint32_t scope, uint32_t element);
    void priv_removeListenerForParameter(uint32_t parameterID, uint32_t scope, uint32_t element);
    // Disposes of the listener (when there is one), then forgets it and the unit.
    virtual void priv_removeListeners();
    // Every event of the listener arrives here; overriders handle their value changes and pass
    // the rest to the base.
    virtual void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value);
    void postBeginGestureNotificationForParameter(uint32_t parameterID);
    void postEndGestureNotificationForParameter(uint32_t parameterID);
    // The set-parameter convention (see above); answers the status. `sender` is the graph, the
    // control or the editor.
    SNStatus setParameter(uint32_t parameterID, float value, UXObject* sender,
                          UXSourceLocation where = UXSourceLocation::current());

    // --- realtime poll --------------------------------------------------------------------------
    void checkLastRenderedTime(UXTimer* timer);

    // --- details area ---------------------------------------------------------------------------
    // The details button's action ("toggleDetails:"); overriders call the base.
    virtual void toggleDetails(UXObject* sender);
    // The generic view changed its own size; overriders call the base.
    virtual void detailsViewSizeChanged(UXNotification* notification);
    // What the generic view shows: parameter ID numbers to leave out or to show alone, clump
    // groups shown joined, and whether expert parameters are shown without their title.
    virtual UXRef<UXArray> excludedParams() const { return nullptr; }
    virtual UXRef<UXArray> includedParams() const { return nullptr; }
    virtual UXRef<UXArray> joinedClumps() const { return nullptr; }
    virtual bool showExpertParams() const { return false; }
    // The display data the generic view is made with (keys of SNGenericViewKeys.h).
    UXRef<UXDictionary> genericViewDisplayData() const;
    // Makes the generic view of the details area at its first opening; null when it cannot be
    // made, which leaves the area closed and the details button off.
    virtual UXRef<SNGenericView> makeGenericView(UXSize size, UXDictionary* displayData);

    // --- persistent data ------------------------------------------------------------------------
    // Overriders add their keys to the base's dictionary.
    UXRef<UXDictionary> customViewPersistentData() const override;
    // Before the first showing the dictionary is kept (a later one replaces it) and applied
    // then; afterwards at once. Overriders call the base first, then read their own keys.
    void setCustomViewPersistentData(UXDictionary* data) override;
    void updateViewWithPersistentData(UXDictionary* data);

    // --- clean-up -------------------------------------------------------------------------------
    // Stops the poll timer, disposes of the listener, forgets the unit and cleans up the graph.
    // Overriders release their own timers and observers and call the base.
    virtual void cleanup();

    // --- view -----------------------------------------------------------------------------------
    void drawRect(UXRect dirtyRect) override;
    void viewWillMoveToSuperview(UXView* newSuperview) override;
    void viewDidMoveToWindow() override;

    UXGradient* backgroundGradientForTesting() const { return backgroundGradient.get(); }
    UXGradient* blueGradientForTesting() const { return blueGradient.get(); }

protected:
    // The names subclasses read directly.
    UXRef<OrvaneSNGraphView> graphView;
    SNUnit* mSN = nullptr;
    SNEventListenerRef mSNEventListener = nullptr;
    UXRef<UXTextField> detailsLabel;
    UXRef<UXButton> detailsButton;
    UXRef<UXView> detailsView;

private:
    void invalidatePollTimer();
    void disposeListener();
    // Asks the details button for a click after the current event, when the area's state then
    // differs from the last state asked for and the view is still bound.
    void requestDetailsState(bool open);
    bool detailsAreaOpen() const;
    // Runs `change` with the graph, the details button, label and view pinned to the top edge.
    template <class Change>
    void withDetailsViewsPinnedToTop(Change change);

    bool mDrawsBackground = false;
    bool mHasDetails = false;
    bool mDetailsDefaultsToOpen = false;
    double detailsViewHeight = 0;
    bool mNeedsRealtimeDrawing = false;
    bool snRendering = false;
    double mRealtimeDrawingInterval = 0;
    double lastRenderedSampleTime = 0;
    bool initialized = false;
    bool mDetailsRequestPending = false;
    bool mRequestedDetailsState = false;
    UXRef<UXGradient> backgroundGradient;
    UXRef<UXGradient> blueGradient;
    // The two gradients as painted, copied on redraws (they fill the whole view).
    UXBackdropCache mBackgroundCache;
    UXRef<UXGradient> mCachedGradients[2];
    UXRef<UXDictionary> cachedPersistantViewData;
    UXRef<UXDictionary> cachedGenericViewData;
    // The run loop keeps the timer; the reference is only for invalidating it. The timer holds
    // the view weakly, so a timer can never fire into a destroyed view.
    UXRef<UXTimer> meterTimer;
};
