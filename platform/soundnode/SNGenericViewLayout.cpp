/*
 * Turns an editor's display data into options, then sorts a unit's parameters into titled groups.
 * fromDisplayData() reads the dictionary; build() puts each parameter through isShown() and
 * appends the index of those that pass to the group with a matching key, creating it when there is
 * none. Groups hold indexes, not copies, so a result has meaning only with the same parameter
 * vector.
 */
#include "platform/soundnode/SNGenericViewLayout.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/soundnode/SNGenericViewKeys.h"

#include <cmath>
#include <limits>

namespace {

// The whole, non-negative 32-bit numbers of an array; other entries are skipped.
std::optional<std::set<uint32_t>> idSet(const UXObject* object)
{
    const UXArray* array = dynamic_cast<const UXArray*>(object);
    // A missing or non-array value gives no set at all, while an empty array gives an empty set.
    // The difference matters: an empty included set hides every parameter, no included set hides
    // none.
    if (!array)
        return std::nullopt;
    std::set<uint32_t> ids;
    for (UXObject* entry : *array) {
        const UXNumber* number = dynamic_cast<const UXNumber*>(entry);
        if (!number || number->isBool())
            continue;
        const double value = number->doubleValue();
        // Range and wholeness are tested before the cast, which is undefined for a double outside
        // the target range. 7.0 is kept; -1, 2.5, 4294967296 and NaN are skipped.
        if (value >= 0 && value <= double(std::numeric_limits<uint32_t>::max()) && value == std::floor(value))
            ids.insert(uint32_t(value));
    }
    return ids;
}

bool flag(const UXDictionary* dictionary, const char* key)
{
    const UXNumber* number = dictionary->objectForKeyAs<UXNumber>(std::string_view(key));
    return number && number->boolValue();
}

} // namespace

SNGenericViewOptions SNGenericViewOptions::fromDisplayData(const UXDictionary* data)
{
    SNGenericViewOptions options;
    if (!data)
        return options;
    options.excluded = idSet(data->objectForKey(std::string_view(KMGenericViewExcludedParamListKey)));
    // Read only without an excluded list; even an empty excluded array leaves the included list
    // unused.
    if (!options.excluded)
        options.included = idSet(data->objectForKey(std::string_view(KMGenericViewIncludedParamListKey)));
    if (const UXArray* joined = data->objectForKeyAs<UXArray>(std::string_view(KMGenericViewJoinedClumpsListKey))) {
        for (UXObject* entry : *joined) {
            const UXDictionary* dictionary = dynamic_cast<const UXDictionary*>(entry);
            if (!dictionary)
                continue;
            std::optional<std::set<uint32_t>> ids = idSet(dictionary->objectForKey(std::string_view(KMGenericViewClumpIDsKey)));
            if (!ids || ids->empty())
                continue;
            JoinedClumps join;
            join.clumpIDs = std::move(*ids);
            if (const UXString* name =
                    dictionary->objectForKeyAs<UXString>(std::string_view(KMGenericViewJoinedClumpsNameKey)))
                join.name = name->UTF8String();
            options.joinedClumps.push_back(std::move(join));
        }
    }
    options.showExpert = flag(data, KMGenericViewShowExpertParamsKey);
    options.hideExpertTitle = flag(data, KMGenericViewHideExpertParamsTitleKey);
    return options;
}

bool SNGenericViewLayout::isShown(const SNGenericViewParameter& parameter, const SNGenericViewOptions& options)
{
    if (options.excluded) {
        if (options.excluded->count(parameter.id))
            return false;
    } else if (options.included && !options.included->count(parameter.id)) {
        return false;
    }
    return !parameter.isExpert() || options.showExpert;
}

std::vector<SNGenericViewGroup> SNGenericViewLayout::build(const std::vector<SNGenericViewParameter>& parameters,
                                                           const SNGenericViewOptions& options)
{
    std::vector<SNGenericViewGroup> groups;
    // Finds a group by key or appends it. The reference points into the vector and may dangle
    // after the next append, so each caller uses it at once.
    auto groupFor = [&groups](const std::string& key, const std::string& title, bool boxed) -> SNGenericViewGroup& {
        for (SNGenericViewGroup& group : groups)
            if (group.key == key)
                return group;
        groups.push_back(SNGenericViewGroup{key, title, boxed, {}});
        return groups.back();
    };
    for (size_t i = 0; i < parameters.size(); ++i) {
        const SNGenericViewParameter& p = parameters[i];
        if (!isShown(p, options))
            continue;
        // Expert is tested before the clump, so an expert parameter of clump 3 lands in the expert
        // group and not in "clump:3".
        if (p.isExpert()) {
            groupFor("expert", options.hideExpertTitle ? std::string() : std::string(expertTitle), true)
                .members.push_back(i);
            continue;
        }
        if (!p.hasClump) {
            groupFor("", "", false).members.push_back(i);
            continue;
        }
        const SNGenericViewOptions::JoinedClumps* join = nullptr;
        // The first entry that lists the clump wins when several do.
        for (const SNGenericViewOptions::JoinedClumps& candidate : options.joinedClumps)
            if (candidate.clumpIDs.count(p.clumpID)) {
                join = &candidate;
                break;
            }
        if (join) {
            // The smallest clump ID in the key keeps apart entries with the same name: clumps {3,
            // 7} named "EQ" give "joined:EQ:3". The set cannot be empty here, as it contains
            // p.clumpID.
            groupFor("joined:" + join->name + ":" + std::to_string(*join->clumpIDs.begin()), join->name, true)
                .members.push_back(i);
        } else {
            groupFor("clump:" + std::to_string(p.clumpID), "Group " + std::to_string(p.clumpID), true)
                .members.push_back(i);
        }
    }
    return groups;
}
