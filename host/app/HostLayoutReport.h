#pragma once
// HostLayoutReport: what --check-layout prints. The toolkit's layout check (UXLayoutCheck) records
// illegible drawing while it is on; take() prints each record of one editor to standard error
// as "tessel-host: layout: <editor>: <view class>: <fault>: "<text>" in <box>" and answers how
// many there were. A run that printed any exits with kStatus.

#include <cstddef>
#include <string>

class HostLayoutReport {
public:
    static constexpr int kStatus = 3;

    // Turns the toolkit's layout check on or off, forgetting earlier records.
    static void enable(bool on);
    static size_t take(const std::string& editor);
};
