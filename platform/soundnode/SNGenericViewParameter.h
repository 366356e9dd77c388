#pragma once
// SNGenericViewParameter: what the generic parameter view knows of one parameter, read from the
// unit's info record (property 4) and value names (property 16), with the texts it shows: the
// value (through the unit's own conversion, property 33, when the parameter says so), the unit
// label and the range ends.

#include "platform/soundnode/SNUnit.h"
#include "platform/soundnode/SoundNodeStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SNGenericViewParameter {
    enum class Kind { Slider, PopUp, CheckBox, Meter };

    uint32_t id = 0;
    uint32_t scope = 0;
    uint32_t element = 0;
    std::string name;
    uint32_t unit = 0;
    float minValue = 0;
    float maxValue = 1;
    float defaultValue = 0;
    uint32_t flags = 0;
    uint32_t clumpID = 0;
    bool hasClump = false;
    std::string unitName;
    std::vector<std::string> valueNames;
    Kind kind = Kind::Slider;

    // Reads the parameter's description from the unit. Nothing (with the status) when the unit
    // cannot describe it; a record with a range that is not finite or runs backwards is given an
    // empty range at its minimum rather than refused.
    static std::optional<SNGenericViewParameter> read(SNUnit* unit, uint32_t id, uint32_t scope,
                                                      SNStatus* status = nullptr);
    // The IDs of property 3 in that scope; empty when the unit answers none.
    static std::vector<uint32_t> parameterList(SNUnit* unit, uint32_t scope);

    bool isWritable() const;
    bool isExpert() const;
    bool isHighResolution() const;
    // Indexed parameters take whole values.
    bool isDiscrete() const;

    // The value moved into range (and to a whole number for discrete parameters); NaN gives the
    // minimum.
    float clamp(float value) const;
    // 0..1 along the range (0 for an empty range).
    double fraction(float value) const;
    float valueAtFraction(double fraction) const;

    // "Hz", "dB", the custom unit's text, or empty.
    std::string unitLabel() const;
    // The value as text, without the unit label: the value name for pop-ups, "On"/"Off" for
    // check boxes, the unit's own text when it converts values itself.
    std::string textForValue(SNUnit* unit, float value) const;
    // The value a typed text stands for, through the unit's conversion when it has one; nothing
    // for a text that does not convert.
    std::optional<float> valueForText(SNUnit* unit, std::string_view text) const;
    // The range ends as shown under the control.
    std::string minimumText(SNUnit* unit) const;
    std::string maximumText(SNUnit* unit) const;

private:
    std::string numberText(float value) const;
};
