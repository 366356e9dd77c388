#pragma once
// The band labels of the multiband editor's strip and meter: a localized format such as
// "Band %d" or "B %d" with the band's number in place of its first "%d". The format comes from a
// string table, so it is never handed to printf.

#include <string>

std::string fillBandNumber(std::string format, int number);
