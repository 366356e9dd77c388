#pragma once
// SNGenericView: the generic parameter view. It shows every parameter of a unit's global scope in
// a row (SNGenericParameterRow): name, a slider, pop-up, check box or level bar, the value with
// its unit, and the range ends, grouped by clump in boxes with a title that collapses the group.
// The display data (SNGenericViewKeys.h) chooses the parameters and groups (SNGenericViewLayout)
// and the colours (SNGenericViewAppearance).
//
// It talks to the unit only through the unit interface and the event-listener service: an edit
// is a begin gesture, SNParameterSet calls with the control as sender, and an end gesture; the rows
// follow the value changes the unit reports (automation, other editors); a change of the
// parameter list (3) or of the stream format (8) rebuilds the view. It decides its own height;
// rebuilding or collapsing changes the height of its frame (posting the frame change when it
// posts them), keeping its width.
//
// Meters (read-only metering parameters) are read again every meterInterval seconds while the
// view is in a window and its unit renders, in the common modes. The poll looks at the unit's
// last rendered sample time ('lrst'): once that stands still the view checks it only every
// idlePollInterval seconds, and goes back to meterInterval when it moves again (a unit that does
// not answer 'lrst' is read every meterInterval seconds throughout).
//
// Its saved state (customViewPersistentData) is {"Collapsed Groups": [group keys]}.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SNGenericViewAppearance.h"
#include "platform/soundnode/SNGenericViewLayout.h"
#include "platform/soundnode/SNGenericViewParameter.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class SNGenericParameterRow;
class SNUnit;
class UXTimer;

class SNGenericView : public UXView {
    UX_CLASS(SNGenericView, UXView)
public:
    static constexpr double defaultWidth = 460;
    static constexpr const char* collapsedGroupsKey = "Collapsed Groups";
    static constexpr double meterInterval = 0.1;
    static constexpr double idlePollInterval = 1.0;

    ~SNGenericView() override;

    // A view for the unit, `size.width` wide (the height is the view's own), showing what the
    // display data asks for. The flags are kept for the caller; the view draws the same for all.
    virtual bool initWithSoundNode(SNUnit* unit, UXSize size, uint32_t displayFlags, UXDictionary* displayData);
    // The same at the default width, with no display data.
    virtual bool initWithSoundNode(SNUnit* unit, uint32_t displayFlags);
    // Allocates and initialises in one step (null when the init fails).
    static UXRef<SNGenericView> genericView(SNUnit* unit, UXSize size, uint32_t displayFlags,
                                            UXDictionary* displayData);

    SNUnit* soundNode() const { return mSN; }
    uint32_t displayFlags() const { return mDisplayFlags; }
    UXDictionary* displayData() const { return mDisplayData.get(); }

    // Reads the unit's parameters again and lays the rows out anew.
    void rebuildUI();

    UXRef<UXDictionary> customViewPersistentData() const;
    // Applies saved state; entries of the wrong type are ignored.
    void setCustomViewPersistentData(UXDictionary* data);

    // --- what it shows
    const std::vector<SNGenericViewGroup>& groups() const { return mGroups; }
    const std::vector<UXRef<SNGenericParameterRow>>& rows() const { return mRows; }
    SNGenericParameterRow* rowForParameter(uint32_t id, uint32_t scope = 0, uint32_t element = 0) const;
    bool isGroupCollapsed(const std::string& key) const { return mCollapsed.count(key) != 0; }
    void setGroupCollapsed(const std::string& key, bool collapsed);
    // The clickable title strip of a boxed group with a title, in the view's coordinates (empty
    // when the group has none or is not shown).
    UXRect titleRectOfGroup(const std::string& key) const;

    // --- what its rows report; the sender is the control the user moved
    void rowDidBeginGesture(SNGenericParameterRow* row, UXObject* sender);
    void rowDidChangeValue(SNGenericParameterRow* row, float value, UXObject* sender);
    void rowDidEndGesture(SNGenericParameterRow* row, UXObject* sender);
    // A typed value: set with a gesture when the text converts; false otherwise.
    bool rowDidCommitText(SNGenericParameterRow* row, const std::string& text, UXObject* sender);

    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void viewDidMoveToWindow() override;

private:
    struct GroupFrame {
        std::string key;
        UXRect box;   // the group's box (the row area for the group of no clump)
        UXRect title; // empty without a title
    };

    static void eventProc(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t hostTime,
                          float value);
    void handleEvent(const SoundNodeEvent& event, float value);
    void ensureListener();
    void disposeListener();
    void addRegistrations();
    void removeRegistrations();
    void layoutRows();
    void updateMeterTimer();
    void startMeterTimer(double interval);
    void pollMeters();
    void readMeters();
    void notifyGesture(SNGenericParameterRow* row, uint32_t type, UXObject* sender);

    SNUnit* mSN = nullptr; // a handle: calls through it answer an error once the unit is gone
    uint32_t mDisplayFlags = 0;
    UXRef<UXDictionary> mDisplayData;
    SNGenericViewOptions mOptions;
    SNGenericViewAppearance mAppearance;
    SNEventListenerRef mListener = nullptr;
    std::vector<SNGenericViewParameter> mParameters;
    std::vector<SNGenericViewGroup> mGroups;
    std::vector<GroupFrame> mGroupFrames;
    std::vector<UXRef<SNGenericParameterRow>> mRows;
    std::vector<SoundNodeEvent> mRegistered;
    std::set<std::string> mCollapsed;
    UXRef<UXTimer> mMeterTimer;
    double mMeterTimerInterval = 0;
    // The last rendered sample time seen by the poll; empty before the first look.
    std::optional<double> mLastRenderedSampleTime;
};
