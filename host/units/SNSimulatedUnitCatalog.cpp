/*
 * Keeps a map from unit names to maker functions and builds a new unit from the matching maker on
 * request. The shared catalog is filled on first use by registration functions that receive it as
 * an argument; later callers add to it or query it through the same reference. One mutex guards
 * the map in the member functions, and a maker runs only after it is released.
 */
#include "host/units/SNSimulatedUnitCatalog.h"

#include "host/units/SNAACConverterUnit.h"
#include "host/units/SNBankSynthUnit.h"
#include "host/units/SNDelayUnit.h"
#include "host/units/SNDistortionUnit.h"
#include "host/units/SNDynamicsProcessorUnit.h"
#include "host/units/SNFilePlayerUnit.h"
#include "host/units/SNFilterUnits.h"
#include "host/units/SNFixtureUnit.h"
#include "host/units/SNGenericUnit.h"
#include "host/units/SNGraphicEQUnits.h"
#include "host/units/SNMultibandCompressorUnit.h"
#include "host/units/SNNetReceiveUnit.h"
#include "host/units/SNNetSendUnit.h"
#include "host/units/SNPeakLimiterUnit.h"
#include "host/units/SNPitchUnits.h"
#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSectionFilterUnits.h"
#include "platform/base/UXMake.h"

SNSimulatedUnitCatalog& SNSimulatedUnitCatalog::shared()
{
    // Initialization of a local static runs once even when threads race here. The register
    // functions must use the catalog passed to them: calling shared() from inside this initializer
    // would re-enter it. The object is never deleted, so it stays usable while other statics are
    // being destroyed.
    static SNSimulatedUnitCatalog* catalog = [] {
        auto* made = new SNSimulatedUnitCatalog;
        made->registerUnit("generic", [] { return UXRef<SNSimulatedUnit>(UX::make<SNGenericUnit>()); });
        SNFilterUnitsRegister(*made);
        SNGraphicEQUnitsRegister(*made);
        SNSectionFilterUnitsRegister(*made);
        SNDelayUnitRegister(*made);
        SNPeakLimiterUnitRegister(*made);
        SNDynamicsProcessorUnitRegister(*made);
        SNMultibandCompressorUnitRegister(*made);
        SNPitchUnitsRegister(*made);
        SNDistortionUnitRegister(*made);
        SNFixtureUnitRegister(*made);
        SNBankSynthUnitRegister(*made);
        SNFilePlayerUnitRegister(*made);
        SNNetSendUnitRegister(*made);
        SNNetReceiveUnitRegister(*made);
        SNSamplerUnitRegister(*made);
        SNAACConverterUnitRegister(*made);
        return made;
    }();
    return *catalog;
}

bool SNSimulatedUnitCatalog::registerUnit(std::string name, Maker maker)
{
    if (name.empty() || !maker)
        return false;
    std::lock_guard lock(mMutex);
    // emplace leaves an existing entry alone, so the first maker registered under a name stays and
    // a second one gets false.
    return mMakers.emplace(std::move(name), std::move(maker)).second;
}

UXRef<SNSimulatedUnit> SNSimulatedUnitCatalog::makeUnit(std::string_view name) const
{
    // A copy, so that the call below depends on neither the lock nor the map entry.
    Maker maker;
    {
        std::lock_guard lock(mMutex);
        auto found = mMakers.find(name);
        if (found == mMakers.end())
            return {};
        maker = found->second;
    }
    return maker(); // outside the lock: a unit's init may consult the catalog
}

bool SNSimulatedUnitCatalog::contains(std::string_view name) const
{
    std::lock_guard lock(mMutex);
    return mMakers.find(name) != mMakers.end();
}

std::vector<std::string> SNSimulatedUnitCatalog::names() const
{
    std::lock_guard lock(mMutex);
    std::vector<std::string> names;
    for (const auto& [name, maker] : mMakers)
        names.push_back(name);
    return names;
}
