#pragma once
// SNScheduledRegionBox: one scheduled-region record at a fixed address for the object's whole
// life. The file player's views pass regions as these objects (a notice's object, a weak link
// from the strip), so a view can tell when the record it draws has been destroyed.

#include "platform/base/UXObject.h"
#include "platform/soundnode/ScheduledAudioFileRegion.h"

class SNScheduledRegionBox : public UXObject {
    UX_CLASS(SNScheduledRegionBox, UXObject)
public:
    bool init() override;
    bool init(const ScheduledAudioFileRegion& region);

    ScheduledAudioFileRegion& region() { return mRegion; }
    const ScheduledAudioFileRegion& region() const { return mRegion; }

private:
    ScheduledAudioFileRegion mRegion{};
};
