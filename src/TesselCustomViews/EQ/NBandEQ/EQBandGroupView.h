#pragma once
// EQBandGroupView: the panel behind the N-band EQ editor's band rows. Each of its numBands rows
// (20 px high, the first verticalOffset below the panel's top) has a tracking area: entering a
// row highlights it and posts "EQBandSelectedNotification" (object the panel, {"band": row}),
// leaving it clears the highlight and posts the notification without user info. The editor also
// highlights the row of the band being dragged on the graph (setSelectedBand).
//
// It draws a translucent rounded panel with a white outline and the selected row filled
// brighter.

#include "platform/base/UXString.h"
#include "platform/ui/UXView.h"

#include <cstdint>

UXString* EQBandSelectedNotification();
inline constexpr const char* kEQBandSelectedBandKey = "band";

class EQBandGroupView : public UXView {
    UX_CLASS(EQBandGroupView, UXView)
public:
    static constexpr uint32_t kNoBand = 0xFFFFFFFF;
    static constexpr double kRowHeight = 20;
    // Entered and exited, active in the active application, assume the mouse starts inside.
    static constexpr uint32_t kRowTrackingOptions = 321;

    EQBandGroupView() = default;
    ~EQBandGroupView() override;
    bool initWithFrame(UXRect frame) override;

    uint32_t selectedBand() const { return mSelectedBand; }
    // Stores and redraws when the value changes.
    void setSelectedBand(uint32_t band);
    uint32_t numBands() const { return mNumBands; }
    // Stores and rebuilds the rows' tracking areas.
    void setNumBands(uint32_t count);
    float verticalOffset() const { return mVerticalOffset; }
    // The rectangle of a row in the panel's coordinates.
    UXRect rowRect(uint32_t band) const;

    void updateTrackingAreas() override;
    void drawRect(UXRect dirtyRect) override;
    void mouseEntered(UXEvent* event) override;
    void mouseExited(UXEvent* event) override;

private:
    void removeAllTrackingAreas();

    uint32_t mSelectedBand = kNoBand;
    uint32_t mNumBands = 0;
    float mVerticalOffset = 53;
};
