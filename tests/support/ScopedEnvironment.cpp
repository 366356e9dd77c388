/*
 * Remembers whether the variable existed and its value, so that destruction can tell an unset
 * variable from an empty one.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : mName(name)
{
    if (const char* old = std::getenv(name))
        mOld = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (mOld)
        ::setenv(mName.c_str(), mOld->c_str(), 1);
    else
        ::unsetenv(mName.c_str());
}
