/*
 * Keeps a unit's parameter table in step with its output channel count. A change of the output
 * format reaches propertyDidChange, which rebuilds the table through applyChannelCount only when
 * the capped count differs from the one last used.
 */
#include "host/units/SNChannelMeteredUnit.h"

#include <algorithm>
#include <optional>

SNSimulatedParameter SNChannelMeteredUnit::row(uint32_t id, std::string name, uint32_t unit, float minValue,
                                               float maxValue, float defaultValue, uint32_t flags)
{
    return SNSimulatedParameterRow(id, std::move(name), unit, minValue, maxValue, defaultValue, flags);
}

bool SNChannelMeteredUnit::initWithName(std::string name)
{
    mTableChannels = 2;
    if (!SNSimulatedUnit::init(std::move(name), parameterTable(mTableChannels)))
        return false;
    // The stored formats start with two channels; keep the table in step if that ever differs.
    applyChannelCount(channelCount());
    return true;
}

void SNChannelMeteredUnit::propertyDidChange(uint32_t id, uint32_t scope, uint32_t element)
{
    if (id == kSNProperty_StreamFormat && scope == kSNScope_Output && element == 0)
        applyChannelCount(channelCount());
}

void SNChannelMeteredUnit::applyChannelCount(uint32_t channels)
{
    // Capping comes before the comparison, so moving between two counts above kMaxChannels does
    // not rebuild the table.
    channels = std::min(channels, kMaxChannels);
    if (channels == mTableChannels)
        return;
    mTableChannels = channels;
    setParameters(parameterTable(channels));
}
