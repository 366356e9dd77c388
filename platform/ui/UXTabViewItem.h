#pragma once
// UXTabViewItem: one page of a tab view: an identifier (any object, usually a text), the label
// its tab shows, and the view shown while it is selected. Keys: "identifier", "label".

#include "platform/base/UXCoder.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/ui/UXView.h"

class UXTabView;

class UXTabViewItem : public UXObject, public UXCoding {
    UX_CLASS(UXTabViewItem, UXObject)
public:
    UXTabViewItem() = default;

    bool init() override { return true; }
    bool initWithIdentifier(UXObject* identifier);
    bool init(UXObject* identifier) { return initWithIdentifier(identifier); }
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    UXObject* identifier() const { return mIdentifier.get(); }
    void setIdentifier(UXObject* identifier) { mIdentifier = identifier; }
    UXString* label() const { return mLabel.get(); }
    void setLabel(UXString* label);
    UXView* view() const { return mView.get(); }
    // Replaces the page's view; a selected item shows the new one at once.
    void setView(UXView* view);
    // The tab view that holds the item (null when none).
    UXTabView* tabView() const { return mTabView; }

private:
    friend class UXTabView;
    UXRef<UXObject> mIdentifier;
    UXRef<UXString> mLabel;
    UXRef<UXView> mView;
    UXTabView* mTabView = nullptr; // the tab view owns its items
};
