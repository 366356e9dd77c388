/*
 * Stores the name and loop flag only after the base box accepts the region.
 */
#include "src/player/DescriptiveSAFR.h"

bool DescriptiveSAFR::init(UXString* name, bool loop, const ScheduledAudioFileRegion& region)
{
    if (!SNScheduledRegionBox::init(region))
        return false;
    mName = name;
    mLoop = loop;
    return true;
}
