#pragma once
// Where a call was written (file, function, line), taken as a default argument:
//   void report(UXSourceLocation where = UXSourceLocation::current());
// Both compilers the project builds with provide the builtins this rests on.

struct UXSourceLocation {
    const char* fileName = "";
    const char* functionName = "";
    int line = 0;

    static constexpr UXSourceLocation current(const char* file = __builtin_FILE(),
                                              const char* function = __builtin_FUNCTION(),
                                              int line = __builtin_LINE())
    {
        return UXSourceLocation{file, function, line};
    }
};
