#pragma once
// The AAC converter editor opened from its factory on one of the simulated AAC units, in a
// titled window on the test driver's clock, with what its tests reach for: the audition
// controller's readouts, the pop-up's titles, the unit's calls and properties, the sheets.

#include "host/units/SNAACConverterUnit.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterFactory.h"
#include "tests/support/UITestDriver.h"

#include <functional>
#include <string>
#include <vector>

struct AACEditor {
    UXRef<SNAACConverterFactory> factory;
    UXRef<SNAACConverterUnit> unit;
    UXRef<SNAACConverterCustomView> editor;
    UXRef<UXWindow> window;

    // Opens the editor on the unit of that name; `prepare` runs on the unit before binding.
    static AACEditor open(UITestDriver& driver, const char* unitName = SNAACConverterUnit::kUnitName,
                          const std::function<void(SNAACConverterUnit*)>& prepare = {}, double scale = 1);
    // Takes the editor out of its window (its cleanup runs) and closes the window.
    void close();

    std::vector<std::string> popupTitles() const;
    std::string selectedTitle() const;
    long selectedIndex() const;
    // Sets the three encoder parameters as host automation does.
    void automate(float format, float strategy, float rateQuality);
    uint32_t property(uint32_t id) const;
    // The unit's SetParameter calls since the last clearCalls, as (id, value).
    std::vector<std::pair<uint32_t, float>> parameterSets() const;
    // The number of reads of a property since the last clearCalls.
    size_t propertyReads(uint32_t id) const;
};

// The first button of that title below the view (a sheet's or alert's content view), or null.
UXButton* findButton(UXView* view, const std::string& title);
