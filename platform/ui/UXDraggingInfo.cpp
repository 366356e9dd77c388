/*
 * Sets up a drag's record in init, which fails and changes nothing when the pasteboard is null.
 */
#include "platform/ui/UXDraggingInfo.h"

UXDraggingInfo::~UXDraggingInfo() = default;

bool UXDraggingInfo::init(UXPasteboard* pasteboard, uint32_t operationMask, UXPoint location)
{
    if (!pasteboard)
        return false;
    mPasteboard = pasteboard;
    mOperationMask = operationMask & UXDragOperationEvery;
    mLocation = location;
    return true;
}
