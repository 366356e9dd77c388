/*
 * Puts a band number into a label format; without "%d" the format returns unchanged.
 */
#include "src/TesselCustomViews/Multiband/MultibandBandLabels.h"

std::string fillBandNumber(std::string format, int number)
{
    size_t at = format.find("%d");
    if (at != std::string::npos)
        format.replace(at, 2, std::to_string(number));
    return format;
}
