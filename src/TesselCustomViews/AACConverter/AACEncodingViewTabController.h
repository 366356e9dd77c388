#pragma once
// AACEncodingViewTabController: what the AAC converter view asks of a tab's controller. The view
// gives it itself as owner, prepares the controller of the tab that becomes visible and cleans up
// the one of the tab that is left (or every one when the editor closes). The listening-test tab's
// controller also ends its test when the view's end-test alert says "Stop".

#include "platform/base/UXObject.h"

class SNAACConverterCustomView;

class AACEncodingViewTabController : public UXObject {
    UX_CLASS(AACEncodingViewTabController, UXObject)
public:
    bool init() override { return true; }
    virtual void setOwner(SNAACConverterCustomView* owner) {}
    virtual void prepare() {}
    virtual void cleanup() {}
    // Ends a running test without its results sheet when `sender` is a window (the alert's).
    virtual void endTest(UXObject* sender) {}
};
