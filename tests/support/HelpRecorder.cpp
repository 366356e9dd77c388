/*
 * Collects help requests through a callback holding `this`, so nested recorders must end in
 * reverse order.
 */
#include "tests/support/HelpRecorder.h"

HelpRecorder::HelpRecorder()
{
    mPrevious = UXHelpManager::setRecorder([this](const UXHelpRequest& request) { mRequests.push_back(request); });
}

HelpRecorder::~HelpRecorder() { UXHelpManager::setRecorder(mPrevious); }
