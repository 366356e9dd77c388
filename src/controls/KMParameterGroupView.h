#pragma once
// KMParameterGroupView: the titled, rounded panel that groups a row of knobs (and the LFO type
// selector) in the knob-based editors and the sampler editor. It paints a grey-to-black
// gradient and a 16-point title band along one side (0 top, 1 left, 2 bottom, 3 right; the side
// titles read from bottom to top), lays out the controls made by addNewKnob / addNewTypeSelector
// in a row (centred, or overlapping when the row is too wide), and can carry a 14 × 14 bypass
// toggle in a corner (0 top-right, 1 top-left, 2 bottom-right, 3 bottom-left).
//
// Bypassing (only through the toggle) disables every other subview that can be disabled, dims
// the title, panel and outline, and posts "ParameterGroupBypassChangedNotification" once, with
// the group as object. Subviews added while bypassed start disabled; the toggle stays topmost.
//
// The group's own tag (groupTag) is 64-bit and separate from the toolkit's view tag; the
// sampler editor keeps the unit element the group stands for there.
//
// Archive keys (after the view keys): "title", "titleColor" (the colour as data of the
// sequential archiver), "drawTitle", "titlePosition", "canCollapse".

#include "platform/base/UXCoder.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGradient.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <vector>

class KMKnobView;
class KMSynthBypassButton;
class SNSynthLFOTypeSelector;

// "ParameterGroupBypassChangedNotification".
UXString* ParameterGroupBypassChangedNotification();

class KMParameterGroupView : public UXView, public UXCoding {
    UX_CLASS(KMParameterGroupView, UXView)
public:
    static constexpr double kTitleBandSize = 16;
    static constexpr double kCornerRadius = 5;
    static constexpr double kBypassButtonSize = 14;

    KMParameterGroupView() = default;
    ~KMParameterGroupView() override;

    // The gradients and the title cell, shared by both initialisers.
    void initialize();
    // A titled group (title at the top).
    bool initWithFrame(UXRect frame) override;
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    // --- title ------------------------------------------------------------------------------------
    UXColor* titleColor() const { return mTitleColor.get(); }
    // Keeps the colour and redraws the title band's area.
    void setTitleColor(UXColor* color);
    UXRef<UXString> getTitle() const;
    // Redraws the whole view.
    void setTitle(UXString* title);
    void setTitle(std::string_view title) { setTitle(UXStr(title).get()); }
    bool drawTitle() const { return mDrawTitle; }
    // Stores the flag only: the paths are rebuilt on the next size or title-position change.
    void setDrawTitle(bool value) { mDrawTitle = value; }
    int32_t titlePosition() const { return mTitlePosition; }
    // 0..3; rebuilds the paths, lays the row out again and redraws. Other values are ignored.
    void setTitlePosition(int32_t position);
    UXCell* titleCell() const { return mTitleCell.get(); }

    // --- flags and tag ----------------------------------------------------------------------------
    int64_t groupTag() const { return mGroupTag; }
    void setGroupTag(int64_t tag) { mGroupTag = tag; }
    // Stored and archived; nothing depends on it.
    bool canCollapse() const { return mCanCollapse; }
    void setCanCollapse(bool value) { mCanCollapse = value; }

    // --- knobs and selectors ----------------------------------------------------------------------
    // Applied to knobs made by later addNewKnob calls.
    void setDefaultKnobStyle(UXDictionary* style) { mDefaultKnobStyle = style; }
    UXDictionary* defaultKnobStyle() const { return mDefaultKnobStyle.get(); }
    // A 95 × 80 knob with the default style, appended to the row and laid out.
    KMKnobView* addNewKnob();
    // A 95 × 80 LFO type selector, appended to the row and laid out.
    SNSynthLFOTypeSelector* addNewTypeSelector();
    uint32_t controlCount() const { return static_cast<uint32_t>(mControls.size()); }
    // Indexes below controlCount only; others answer null.
    UXView* controlAtIndex(uint32_t index) const;
    // Places the row's controls (see the .cpp for the rule).
    void adjustControlLayout();

    // --- bypass -----------------------------------------------------------------------------------
    bool hasBypassButton() const { return mHasBypassButton; }
    // YES makes the toggle once (at bypassButtonOrigin, target this group, action "setBypassed:",
    // state off); a later NO keeps an existing toggle.
    void setHasBypassButton(bool value);
    int32_t bypassPosition() const { return mBypassPosition; }
    // Moves an existing toggle to the new corner.
    void setBypassPosition(int32_t position);
    UXPoint bypassButtonOrigin() const;
    KMSynthBypassButton* bypassButton() const { return mBypassButton.get(); }
    bool isBypassed() const { return mIsBypassed; }
    // Sets the toggle and runs setBypassed when the flag changes; nothing happens without a toggle.
    void setIsBypassed(bool value);
    // The toggle's action (the sender is not used): takes the toggle's state as the bypass flag,
    // dims or restores the title, enables or disables the other subviews, posts the notification
    // once and redraws.
    void setBypassed(UXObject* sender);

    // --- paths ------------------------------------------------------------------------------------
    // Builds the outline, the background (the outline less the title band) and the title band.
    void prepareForDrawing();
    UXBezierPath* outlinePath() const { return mOutlinePath.get(); }
    UXBezierPath* backgroundPath() const { return mBackgroundPath.get(); }
    // Null when the group has no title band.
    UXBezierPath* titlePath() const { return mTitlePath.get(); }

    // --- view -------------------------------------------------------------------------------------
    void setFrameSize(UXSize size) override;
    void drawRect(UXRect dirtyRect) override;
    // Ends text editing in the window (the window becomes its own first responder).
    void mouseDown(UXEvent* event) override;
    using UXView::addSubview;
    // Disables a subview added while bypassed and keeps the toggle on top.
    void addSubview(UXView* view, UXWindowOrderingMode place, UXView* relativeTo) override;

private:
    void dropPaths();
    void appendControl(UXView* control);
    // The rectangle of the title band (zero when there is none).
    UXRect titleBandRect() const;

    UXRef<UXColor> mTitleColor;
    UXRef<UXCell> mTitleCell;
    int64_t mGroupTag = 0;
    bool mDrawTitle = false;
    bool mCanCollapse = false;
    bool mHasBypassButton = false;
    bool mIsBypassed = false;
    int32_t mTitlePosition = 0;
    int32_t mBypassPosition = 0;
    UXRef<UXBezierPath> mOutlinePath;
    UXRef<UXBezierPath> mBackgroundPath;
    UXRef<UXBezierPath> mTitlePath;
    UXRef<UXGradient> mFillGradient;
    UXRef<UXGradient> mBypassedGradient;
    UXRef<UXDictionary> mDefaultKnobStyle;
    std::vector<UXRef<UXView>> mControls;
    UXRef<KMSynthBypassButton> mBypassButton;
};
