#pragma once
// Records the help requests made during its lifetime instead of starting the desktop's opener,
// and restores the previous recorder (or none) on destruction. Tests that may open help use one.

#include "platform/services/UXHelpManager.h"

#include <vector>

class HelpRecorder {
public:
    HelpRecorder();
    ~HelpRecorder();
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;

    const std::vector<UXHelpRequest>& requests() const { return mRequests; }

private:
    std::vector<UXHelpRequest> mRequests;
    UXHelpManager::Recorder mPrevious;
};
