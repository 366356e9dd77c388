#pragma once
// SNSynthAddRemoveParameterGroupView: the component panel's hover overlay, an add icon at the
// bottom and a remove icon at the top (images "AddComponentIcon" and "RemoveComponentIcon").
// An icon that is off is drawn dimmed and cannot be pressed; a press released inside the pressed
// icon posts "SNSynthAddParameterGroupViewNotification" or
// "SNSynthRemoveParameterGroupViewNotification" (object: the overlay, no user info).

#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXView.h"

class KMParameterGroupView;

UXString* SNSynthAddParameterGroupViewNotification();
UXString* SNSynthRemoveParameterGroupViewNotification();

class SNSynthAddRemoveParameterGroupView : public UXView {
    UX_CLASS(SNSynthAddRemoveParameterGroupView, UXView)
public:
    static constexpr double kIconGap = 10;
    static constexpr double kOffOpacity = 0.2;
    static constexpr double kOnOpacity = 0.6;
    static constexpr double kPressedOpacity = 0.85;

    // Loads both images from the editors' bundle and sizes itself to (add width, add height +
    // remove height + 10).
    bool initWithFrame(UXRect frame) override;

    bool showAddButton() const { return mShowAddButton; }
    void setShowAddButton(bool value);
    bool showRemoveButton() const { return mShowRemoveButton; }
    void setShowRemoveButton(bool value);
    // Not retained.
    KMParameterGroupView* groupView() const;
    void setGroupView(KMParameterGroupView* group);
    bool mouseDownInAdd() const { return mMouseDownInAdd; }
    bool mouseDownInRemove() const { return mMouseDownInRemove; }
    UXImage* addButtonImage() const { return mAddButtonImage.get(); }
    UXImage* removeButtonImage() const { return mRemoveButtonImage.get(); }

    // The icons' rectangles in the overlay's coordinates; empty while the icon is off.
    UXRect addButtonRect() const;
    UXRect removeButtonRect() const;
    // The opacity an icon is drawn with now.
    double addButtonOpacity() const;
    double removeButtonOpacity() const;

    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

private:
    bool mShowRemoveButton = false;
    bool mShowAddButton = false;
    UXRef<UXImage> mAddButtonImage;
    UXRef<UXImage> mRemoveButtonImage;
    UXWeak<KMParameterGroupView> mGroupView;
    bool mMouseDownInAdd = false;
    bool mMouseDownInRemove = false;
};
