/*
 * Switches the toolkit's layout check and prints its records; taking them empties the shared list,
 * so take must run before the next editor draws.
 */
#include "host/app/HostLayoutReport.h"

#include "platform/graphics/UXLayoutCheck.h"

#include <cstdio>

void HostLayoutReport::enable(bool on)
{
    UXLayoutCheck::setEnabled(on);
    UXLayoutCheck::takeRecords();
}

size_t HostLayoutReport::take(const std::string& editor)
{
    const std::vector<UXLayoutRecord> records = UXLayoutCheck::takeRecords();
    for (const UXLayoutRecord& record : records)
        std::fprintf(stderr, "tessel-host: layout: %s: %s\n", editor.c_str(), record.description().c_str());
    return records.size();
}
