#pragma once
// UXControl: a view that shows a cell, sends an action when the user acts on it, and tracks the
// mouse for it. The cell is made by the control's cell class (override cellClass() in a subclass
// to use another cell). The target is held weakly; with no target the action travels the
// responder chain from the key window's first responder (then the window, the application). An
// action can also be a function (setAction), which wins over the named one.
//
// Mouse tracking is event driven: mouse down starts it (the cell highlights), drags follow it
// (continuous controls send their action on each), mouse up inside the control finishes it: the
// cell moves to its next state and the action is sent.

#include "platform/base/UXCoder.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXActionSender.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXView.h"

#include <functional>
#include <string>

class UXAttributedString;
class UXColor;
class UXEvent;
class UXFont;
class UXFormatter;

class UXControl : public UXView, public UXActionSender, public UXCoding {
    UX_CLASS(UXControl, UXView)
public:
    UXControl() = default;
    ~UXControl() override;

    bool initWithFrame(UXRect frame) override;
    // Reads the view keys (frame, autoresizingMask, hidden, tag, toolTip), "enabled",
    // "continuous", and the cell: an archived "cell" object, or else a cell of the control's cell
    // class read from the control's own keys (the flat form layout resources use).
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    // --- the cell -------------------------------------------------------------------------------
    virtual UXCellClass cellClass() const { return UXCellClass::of<UXCell>(); }
    UXCell* cell() const { return mCell.get(); }
    virtual void setCell(UXCell* cell);

    // --- target and action ----------------------------------------------------------------------
    UXObject* target() const;
    void setTarget(UXObject* target) override;
    const std::string& actionName() const { return mActionName; }
    void setActionName(std::string_view action) override;
    // A function action; cleared by passing an empty function.
    using ActionFunction = std::function<void(UXControl* sender)>;
    void setAction(ActionFunction action) { mActionFunction = std::move(action); }
    bool hasAction() const { return mActionFunction || !mActionName.empty(); }
    // Sends the control's action; answers whether someone received it.
    virtual bool sendAction();
    // Sends an action by name from `sender` to the target, or along the responder chain when the
    // target is null. Answers whether someone received it.
    static bool sendActionTo(std::string_view action, UXObject* target, UXObject* sender);
    // The first responder of the chain (from the key window's first responder) that answers
    // the action, or null.
    static UXObject* targetForAction(std::string_view action);

    // --- values ---------------------------------------------------------------------------------
    UXObject* objectValue() const;
    virtual void setObjectValue(UXObject* value);
    UXRef<UXString> stringValue() const;
    virtual void setStringValue(UXString* text);
    void setStringValue(std::string_view text) { setStringValue(UXStr(text).get()); }
    int intValue() const;
    int64_t integerValue() const;
    float floatValue() const;
    double doubleValue() const;
    virtual void setIntValue(int value);
    void setIntegerValue(int64_t value);
    virtual void setFloatValue(float value);
    virtual void setDoubleValue(double value);
    UXRef<UXAttributedString> attributedStringValue() const;
    virtual void setAttributedStringValue(UXAttributedString* text);
    // Take the other control's value (actions "takeFloatValueFrom:" and friends).
    void takeFloatValueFrom(UXObject* sender);
    void takeDoubleValueFrom(UXObject* sender);
    void takeIntValueFrom(UXObject* sender);
    void takeStringValueFrom(UXObject* sender);
    void takeObjectValueFrom(UXObject* sender);

    // --- appearance and behaviour ---------------------------------------------------------------
    UXFont* font() const;
    virtual void setFont(UXFont* font);
    UXTextAlignment alignment() const;
    void setAlignment(UXTextAlignment alignment);
    UXLineBreakMode lineBreakMode() const;
    void setLineBreakMode(UXLineBreakMode mode);
    UXFormatter* formatter() const;
    virtual void setFormatter(UXFormatter* formatter);
    bool isEnabled() const;
    virtual void setEnabled(bool value);
    bool isContinuous() const;
    void setContinuous(bool value);
    bool isHighlighted() const;
    void setHighlighted(bool value);
    UXControlSize controlSize() const;
    void setControlSize(UXControlSize size);
    // Resizes the control to its cell's natural size (the origin stays).
    virtual void sizeToFit();

    // --- view -----------------------------------------------------------------------------------
    void drawRect(UXRect dirtyRect) override;
    bool acceptsFirstResponder() const override;
    bool acceptsFirstMouse(UXEvent* event) override { return true; }
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    // Shows the press, moves the cell to its next state and sends the action (action
    // "performClick:").
    virtual void performClick(UXObject* sender);
    // Ends the text editing running in this control's window, if another control is editing:
    // a click elsewhere ends editing. The edited field stays first responder, so the responder
    // chain still starts there. Answers false when it refused to end.
    bool endEditingInWindow();

    // --- editing hooks (the text field implements them) -----------------------------------------
    virtual bool abortEditing() { return false; }
    // Ends a running edit as leaving the field would (the text is validated and taken, the
    // action sent when due); answers false when the field refused to end.
    virtual bool commitEditing() { return true; }
    virtual void validateEditing() {}
    virtual UXFieldEditor* currentEditor() const { return nullptr; }
    // Called after a value was set in code; the text field reloads a running edit from it.
    virtual void didSetValue() {}

    UXRef<UXString> description() const override;

protected:
    bool isTracking() const { return mTracking; }
    UXPoint localPoint(UXEvent* event) const;
    // Makes the cell of the cell class and attaches it.
    bool makeCell(UXCoder* coder);

    UXRef<UXCell> mCell;
    UXWeak<UXObject> mTarget;
    std::string mActionName;
    ActionFunction mActionFunction;
    bool mMouseIsDown = false;
    bool mTracking = false;
    bool mTrackingInside = false;
    UXPoint mLastTrackingPoint;
};
