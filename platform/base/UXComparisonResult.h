#pragma once
// The answer of the value classes' compare methods.

enum UXComparisonResult : int {
    UXOrderedAscending = -1,
    UXOrderedSame = 0,
    UXOrderedDescending = 1,
};
