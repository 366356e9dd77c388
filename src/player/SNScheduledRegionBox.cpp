/*
 * Fills a box's region record in place, with default values or with a copy of the caller's record.
 */
#include "src/player/SNScheduledRegionBox.h"

bool SNScheduledRegionBox::init()
{
    mRegion = ScheduledAudioFileRegion{};
    return true;
}

bool SNScheduledRegionBox::init(const ScheduledAudioFileRegion& region)
{
    mRegion = region;
    return true;
}
