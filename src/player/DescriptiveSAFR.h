#pragma once
// DescriptiveSAFR: one named region of an audio file in the file player's region list: a name,
// a loop flag and the scheduled-region record. It is a region box, so the record stays at one
// address for the object's whole life and the strip's weak link sees it destroyed.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "src/player/SNScheduledRegionBox.h"

class DescriptiveSAFR : public SNScheduledRegionBox {
    UX_CLASS(DescriptiveSAFR, SNScheduledRegionBox)
public:
    using SNScheduledRegionBox::init;
    bool init(UXString* name, bool loop, const ScheduledAudioFileRegion& region);

    UXString* name() const { return mName.get(); }
    void setName(UXString* name) { mName = name; }
    bool loop() const { return mLoop; }
    void setLoop(bool loop) { mLoop = loop; }

private:
    UXRef<UXString> mName;
    bool mLoop = false;
};
