#pragma once
// SNGenericViewLayout: which parameters the generic view shows and how it groups them, from the
// display data an editor gives it (SNGenericViewKeys.h). Parameters keep the unit's order; a
// group appears where its first parameter does.
//   - the excluded list, when present, leaves its IDs out; otherwise the included list, when
//     present, keeps only its IDs;
//   - expert parameters are left out unless expert parameters are asked for; then they form one
//     group titled "Expert Parameters" (untitled when the title is to be hidden);
//   - a parameter of a clump goes to its clump's group, or to the group of the joined-clumps
//     entry that lists the clump (titled with the entry's name); others stand in no group.
// Entries of the wrong type are ignored.

#include "platform/soundnode/SNGenericViewParameter.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class UXDictionary;

struct SNGenericViewOptions {
    struct JoinedClumps {
        std::set<uint32_t> clumpIDs;
        std::string name;
    };
    std::optional<std::set<uint32_t>> excluded;
    std::optional<std::set<uint32_t>> included;
    std::vector<JoinedClumps> joinedClumps;
    bool showExpert = false;
    bool hideExpertTitle = false;

    static SNGenericViewOptions fromDisplayData(const UXDictionary* displayData);
};

struct SNGenericViewGroup {
    // Stable across rebuilds: "clump:<id>", "joined:<name>", "expert", or "" for no group.
    std::string key;
    std::string title;
    // Drawn in a box (every group but the parameters of no clump).
    bool boxed = false;
    // Indexes into the parameters given to build().
    std::vector<size_t> members;
};

class SNGenericViewLayout {
public:
    static inline const char* const expertTitle = "Expert Parameters";

    static bool isShown(const SNGenericViewParameter& parameter, const SNGenericViewOptions& options);
    static std::vector<SNGenericViewGroup> build(const std::vector<SNGenericViewParameter>& parameters,
                                                 const SNGenericViewOptions& options);
};
