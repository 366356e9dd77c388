#pragma once
// The simulated units the host can create, by name ("generic", and one per editor that needs its
// own). The shared catalog starts with the generic unit; each editor's unit registers itself.

#include "host/units/SNSimulatedUnit.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class SNSimulatedUnitCatalog {
public:
    using Maker = std::function<UXRef<SNSimulatedUnit>()>;

    static SNSimulatedUnitCatalog& shared();

    // False for an empty name, a name already taken, or no maker.
    bool registerUnit(std::string name, Maker maker);
    // A new unit of that name, or null when the name is unknown or the unit failed to initialize.
    UXRef<SNSimulatedUnit> makeUnit(std::string_view name) const;
    bool contains(std::string_view name) const;
    // The names, sorted.
    std::vector<std::string> names() const;

private:
    mutable std::mutex mMutex;
    std::map<std::string, Maker, std::less<>> mMakers;
};
