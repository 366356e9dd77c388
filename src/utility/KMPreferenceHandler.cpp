/*
 * Folds a converter and a consumer into one closure that does nothing when either is empty.
 */
#include "src/utility/KMPreferenceHandler.h"

KMPreferenceHandler KMPreferenceHandler::converting(Convert convert, Apply apply)
{
    return KMPreferenceHandler([convert = std::move(convert), apply = std::move(apply)](const UXObject* value) {
        int32_t level = 0;
        if (convert && apply && convert(value, level))
            apply(level);
    });
}
