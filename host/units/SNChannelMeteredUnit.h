#pragma once
// SNChannelMeteredUnit: a simulated unit with read-only metering rows per output channel, so its
// parameter table depends on the channel count: the output stream format's channels per frame
// (two at the start). Changing it (setChannelCount, or a host's set of the output format,
// property 8) rebuilds the table (announcing property 3) before property 8 is announced.

#include "host/units/SNSimulatedUnit.h"

#include <string>
#include <vector>

class SNChannelMeteredUnit : public SNSimulatedUnit {
    UX_CLASS(SNChannelMeteredUnit, SNSimulatedUnit)
public:
    // The parameter table for a channel count.
    virtual std::vector<SNSimulatedParameter> parameterTable(uint32_t channels) const = 0;

protected:
    // Flags of a writable control row and of a read-only metering row (both named).
    static constexpr uint32_t kControlFlags = kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable |
                                              kSNParameterFlag_HasName | kSNParameterFlag_CallerOwnsStrings;
    static constexpr uint32_t kMeterFlags = kSNParameterFlag_IsReadable | kSNParameterFlag_MeterReadOnly |
                                            kSNParameterFlag_HasName | kSNParameterFlag_CallerOwnsStrings;
    // One row of a table.
    static SNSimulatedParameter row(uint32_t id, std::string name, uint32_t unit, float minValue, float maxValue,
                                    float defaultValue, uint32_t flags);

    // Makes the unit of that name with the table for its stream format's channel count.
    bool initWithName(std::string name);
    void propertyDidChange(uint32_t id, uint32_t scope, uint32_t element) override;

private:
    void applyChannelCount(uint32_t channels);

    uint32_t mTableChannels = 0;
};
