/*
 * Supplies one fixed description, so callers need errorCode() to tell failures apart.
 */
#include "src/utility/KMException.h"

const char* KMException::what() const noexcept
{
    return "KMException";
}
