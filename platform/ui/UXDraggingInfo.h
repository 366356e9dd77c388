#pragma once
// UXDraggingInfo: what a drag destination learns of the drag in progress: the operations the
// source allows, the pasteboard with the dragged data and the pointer in window coordinates.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/ui/UXPasteboard.h"

#include <cstdint>

// Drag operation bits with the platform's values; a mask combines them.
enum UXDragOperation : uint32_t {
    UXDragOperationNone = 0,
    UXDragOperationCopy = 1,
    UXDragOperationLink = 2,
    UXDragOperationGeneric = 4,
    UXDragOperationPrivate = 8,
    UXDragOperationMove = 16,
    UXDragOperationDelete = 32,
    UXDragOperationEvery = 63,
};

class UXDraggingInfo : public UXObject {
    UX_CLASS(UXDraggingInfo, UXObject)
public:
    UXDraggingInfo() = default;
    ~UXDraggingInfo() override;

    // Bits outside UXDragOperationEvery are dropped from the mask.
    bool init(UXPasteboard* pasteboard, uint32_t operationMask, UXPoint location);

    uint32_t draggingSourceOperationMask() const { return mOperationMask; }
    UXPasteboard* draggingPasteboard() const { return mPasteboard.get(); }
    // In the base coordinates of the window the drag is over.
    UXPoint draggingLocation() const { return mLocation; }
    void setDraggingLocation(UXPoint location) { mLocation = location; }

private:
    UXRef<UXPasteboard> mPasteboard;
    uint32_t mOperationMask = UXDragOperationNone;
    UXPoint mLocation{0, 0};
};
