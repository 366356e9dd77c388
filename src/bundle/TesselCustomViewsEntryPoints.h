#pragma once
// The C entry points of the TesselCustomViews module: how a host that loaded the module finds its
// view factories. Class names and default unit names stay valid for the life of the process.
//
//   size_t n = TesselCustomViewsFactoryCount();
//   const char* name = TesselCustomViewsFactoryClassName(0);        // "SNBandpassViewFactory"
//   const char* unit = TesselCustomViewsFactoryDefaultUnit(name);    // "bandpass"
//   UXObject* factory = TesselCustomViewsCreateFactory(name);        // retained; release it
//   dynamic_cast<SNTesselUIBase*>(factory)->uiViewForSoundNode(unit, size);
//
// Hosts look the functions up by the names below and call them through the pointer types.

#include <cstddef>
#include <cstdint>

class UXObject;
class SNTesselFactoryRegistry;

extern "C" {
// The version of these entry points (1).
uint32_t TesselCustomViewsEntryPointsVersion(void);
size_t TesselCustomViewsFactoryCount(void);
// Null past the end.
const char* TesselCustomViewsFactoryClassName(size_t index);
// The name of the simulated unit the factory's editor opens on by default; null for an unknown
// class.
const char* TesselCustomViewsFactoryDefaultUnit(const char* className);
// A new factory (a UXObject implementing SNTesselUIBase) that the caller owns and releases; null
// for an unknown class or one whose factory cannot be made.
UXObject* TesselCustomViewsCreateFactory(const char* className);
}

using TesselCustomViewsEntryPointsVersionFunction = uint32_t (*)();
using TesselCustomViewsFactoryCountFunction = size_t (*)();
using TesselCustomViewsFactoryClassNameFunction = const char* (*)(size_t);
using TesselCustomViewsFactoryDefaultUnitFunction = const char* (*)(const char*);
using TesselCustomViewsCreateFactoryFunction = UXObject* (*)(const char*);

inline constexpr uint32_t kTesselCustomViewsEntryPointsVersion = 1;
inline constexpr const char* kTesselCustomViewsEntryPointsVersionSymbol = "TesselCustomViewsEntryPointsVersion";
inline constexpr const char* kTesselCustomViewsFactoryCountSymbol = "TesselCustomViewsFactoryCount";
inline constexpr const char* kTesselCustomViewsFactoryClassNameSymbol = "TesselCustomViewsFactoryClassName";
inline constexpr const char* kTesselCustomViewsFactoryDefaultUnitSymbol = "TesselCustomViewsFactoryDefaultUnit";
inline constexpr const char* kTesselCustomViewsCreateFactorySymbol = "TesselCustomViewsCreateFactory";

// The registry the entry points answer from: filled by TesselCustomViewsRegisterFactories on
// first use. Code linked into the module may add to it before or after.
SNTesselFactoryRegistry& TesselCustomViewsRegistry();
