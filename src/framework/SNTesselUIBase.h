#pragma once
// SNTesselUIBase: the view-factory protocol the host instantiates for a unit. A factory answers
// interfaceVersion 0, its editor's display name as description, and builds the editor view bound
// to the unit (uiViewForSoundNode; the size is not used). The host owns the returned view; a
// factory that cannot build one answers null.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <cstdint>

class SNUnit;
class UXView;

class SNTesselUIBase {
public:
    virtual ~SNTesselUIBase() = default;
    virtual uint32_t interfaceVersion() const { return 0; }
    // The editor's display name. A factory that is also a UXObject overrides both with one method.
    virtual UXRef<UXString> description() const = 0;
    virtual UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) = 0;
};
