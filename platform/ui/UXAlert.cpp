/*
 * Builds an alert panel from an icon, two wrapping labels and a row of buttons, and runs it
 * modally or as a sheet. Button presses, scripted answers and refusals meet in end(), which stops
 * the modal session or ends the sheet; the result then comes back from runModal() or through
 * finishSheet(). mMode tells which kind of run is on and mEnded lets end() act once per run. Texts
 * and buttons belong before the run, because show() lays the panel out just once.
 */
#include "platform/ui/UXAlert.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXFont.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXRunLoopMode.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPanel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The alert's layout, in points.
constexpr double kWidth = 420;
constexpr double kMargin = 20;
constexpr double kIconSize = 56;
// The text column starts at 20 + 56 + 16 = 92, which leaves 420 - 92 - 20 = 308 points for text at
// the minimum width.
constexpr double kTextLeft = kMargin + kIconSize + 16;
constexpr double kTextGap = 8;
constexpr double kButtonGap = 12;
constexpr double kButtonMinWidth = 82;
constexpr double kButtonMinHeight = 24;

const char* styleName(UXAlertStyle style)
{
    switch (style) {
    case UXAlertStyleInformational: return "informational";
    case UXAlertStyleCritical: return "critical";
    case UXAlertStyleWarning: break;
    }
    return "warning";
}

std::string text(const UXString* s) { return s ? s->UTF8String() : std::string(); }

UXRef<UXTextField> wrappingLabel(UXFont* font)
{
    UXRef<UXTextField> label = UXTextField::labelWithString("");
    label->setFont(font);
    label->setLineBreakMode(UXLineBreakByWordWrapping);
    return label;
}

// The height a wrapping label needs at `width`.
double wrappedHeight(UXTextField* label, double width)
{
    // An empty label counts as height 0, which layout() takes as the sign to hide it and, for the
    // informative text, to drop the gap above it.
    if (!label->cell() || text(label->stringValue().get()).empty())
        return 0;
    // The height of 1e5 is in effect unlimited, so the width alone decides the wrapping. Rounding
    // up keeps a fraction of a point from clipping the last line.
    return std::ceil(label->cell()->cellSizeForBounds(UXMakeRect(0, 0, width, 1e5)).height);
}

} // namespace

UXAlert::~UXAlert() = default;

bool UXAlert::init()
{
    // The height of 120 is provisional: layout() sets the real content size before the panel is
    // shown.
    mPanel = UX::make<UXPanel>(UXMakeRect(0, 0, kWidth, 120), uint32_t(UXWindowStyleMaskTitled));
    if (!mPanel)
        return false;
    mPanel->setTitle(UXStr("").get());
    mMessageText = UXStr("");
    mInformativeText = UXStr("");
    mIcon = UX::makeWithFrame<UXAlertIconView>(UXMakeRect(kMargin, 0, kIconSize, kIconSize));
    mMessageField = wrappingLabel(UXFont::boldSystemFontOfSize(13).get());
    mInformativeField = wrappingLabel(UXFont::systemFontOfSize(11).get());
    UXView* content = mPanel->contentView();
    content->addSubview(mIcon.get());
    content->addSubview(mMessageField.get());
    content->addSubview(mInformativeField.get());
    return true;
}

void UXAlert::setMessageText(UXString* message)
{
    mMessageText = message ? UXRef<UXString>(message) : UXStr("");
    mMessageField->setStringValue(mMessageText.get());
}

void UXAlert::setInformativeText(UXString* informative)
{
    mInformativeText = informative ? UXRef<UXString>(informative) : UXStr("");
    mInformativeField->setStringValue(mInformativeText.get());
}

void UXAlert::setAlertStyle(UXAlertStyle style)
{
    mStyle = style;
    mIcon->setAlertStyle(style);
}

UXButton* UXAlert::addButtonWithTitle(UXString* title)
{
    // Codes follow the number of buttons already present, so the third button gets
    // UXAlertFirstButtonReturn + 2.
    return addButton(title, UXAlertFirstButtonReturn + UXModalResponse(mButtons.size()));
}

UXButton* UXAlert::addButton(UXString* title, UXModalResponse code)
{
    UXRef<UXButton> button = UXButton::buttonWithTitle(text(title));
    if (!button)
        return nullptr;
    // The alert owns the button and the button owns this action, so a strong reference here would
    // form a cycle that keeps both alive.
    UXWeak<UXAlert> weak(this);
    button->setAction([weak](UXControl* sender) {
        if (UXRef<UXAlert> alert = weak.lock())
            alert->buttonPressed(static_cast<UXButton*>(sender));
    });
    // The first button is the default; a Cancel button answers Escape.
    if (mButtons.empty())
        button->setKeyEquivalent("\r");
    else if (text(title) == "Cancel")
        button->setKeyEquivalent("\x1b");
    // mButtons and mCodes grow together: the code at an index belongs to the button at that index,
    // and every lookup relies on it.
    mButtons.push_back(button);
    mCodes.push_back(code);
    mPanel->contentView()->addSubview(button.get());
    return button.get();
}

UXModalResponse UXAlert::returnCodeOfButton(const UXButton* button) const
{
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i].get() == button)
            return mCodes[i];
    return UXModalResponseAbort;
}

// The code used when nobody chooses: that of the button titled exactly "Cancel", otherwise the
// first button's. An alert with a lone OK button therefore cancels with OK's code.
UXModalResponse UXAlert::cancelReturnCode() const
{
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (text(mButtons[i]->title().get()) == "Cancel")
            return mCodes[i];
    return mCodes.empty() ? UXAlertFirstButtonReturn : mCodes.front();
}

UXWindow* UXAlert::window() const { return mPanel.get(); }

void UXAlert::layout()
{
    // The buttons' row decides the width when it is wider than the text column allows.
    std::vector<UXSize> sizes;
    double row = 0;
    for (const UXRef<UXButton>& button : mButtons) {
        UXSize size = button->cell() ? button->cell()->cellSize() : UXMakeSize(kButtonMinWidth, kButtonMinHeight);
        size.width = std::max(kButtonMinWidth, std::ceil(size.width));
        size.height = std::max(kButtonMinHeight, std::ceil(size.height));
        sizes.push_back(size);
        // The gap is added before every button but the first. Three buttons of 82 give 82 + 94 +
        // 94 = 270, and 92 + 270 + 20 = 382 still fits in 420; a fourth makes the row 364 and
        // widens the panel to 476.
        row += size.width + (row > 0 ? kButtonGap : 0);
    }
    const double width = std::max(kWidth, kTextLeft + row + kMargin);
    const double textWidth = width - kTextLeft - kMargin;
    const double messageHeight = wrappedHeight(mMessageField, textWidth);
    const double informativeHeight = wrappedHeight(mInformativeField, textWidth);
    const double textHeight = messageHeight + (informativeHeight > 0 ? kTextGap + informativeHeight : 0);
    double buttonHeight = 0;
    for (const UXSize& size : sizes)
        buttonHeight = std::max(buttonHeight, size.height);
    // The taller of icon and text sets the upper part. With a message of 16 and informative text
    // of 28, the text needs 16 + 8 + 28 = 52, so the icon's 56 wins and the height is 20 + 56 + 20
    // + 24 + 20 = 140 with buttons of 24.
    const double height = kMargin + std::max(kIconSize, textHeight) + kMargin + buttonHeight + kMargin;

    mPanel->setContentSize(UXMakeSize(width, height));
    // Vertical positions grow upwards from the bottom edge, so the icon and texts are placed by
    // subtracting from the top, while the buttons sit at kMargin.
    const double top = height - kMargin;
    mIcon->setFrame(UXMakeRect(kMargin, top - kIconSize, kIconSize, kIconSize));
    mMessageField->setFrame(UXMakeRect(kTextLeft, top - messageHeight, textWidth, messageHeight));
    mMessageField->setHidden(messageHeight == 0);
    mInformativeField->setFrame(
        UXMakeRect(kTextLeft, top - messageHeight - kTextGap - informativeHeight, textWidth, informativeHeight));
    mInformativeField->setHidden(informativeHeight == 0);
    // From the right edge leftwards, the first button rightmost.
    double right = width - kMargin;
    for (size_t i = 0; i < mButtons.size(); ++i) {
        mButtons[i]->setFrame(UXMakeRect(right - sizes[i].width, kMargin, sizes[i].width, sizes[i].height));
        right -= sizes[i].width + kButtonGap;
    }
    mPanel->contentView()->setNeedsDisplay(true);
}

UXModalQuestion UXAlert::question(bool asSheet) const
{
    UXModalQuestion q;
    q.kind = UXModalQuestion::Kind::Alert;
    q.title = text(mMessageText.get());
    q.window = mPanel.get();
    q.sheet = asSheet;
    return q;
}

void UXAlert::traceEnded(UXModalResponse code) const
{
    if (!UXModalAnswerSource::isTracing())
        return;
    nlohmann::json buttons = nlohmann::json::array();
    nlohmann::json ending = nullptr;
    for (size_t i = 0; i < mButtons.size(); ++i) {
        buttons.push_back(text(mButtons[i]->title().get()));
        // When several buttons share the code, the first one is named. A code that belongs to no
        // button, such as an abort, leaves the entry null.
        if (mCodes[i] == code && ending.is_null())
            ending = buttons.back();
    }
    nlohmann::json alert = {{"message", text(mMessageText.get())},
                            {"informative", text(mInformativeText.get())},
                            {"style", styleName(mStyle)},
                            {"buttons", buttons},
                            {"button", ending}};
    // The replace handler substitutes invalid UTF-8 in a title or text; the default handler would
    // throw out of the closing path.
    UXModalAnswerSource::trace(
        nlohmann::json{{"alert", alert}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void UXAlert::show(bool asSheet)
{
    // Adding a button here gives the user a way to close the alert and cancelReturnCode() a code
    // to answer.
    if (mButtons.empty())
        addButtonWithTitle("OK");
    // The layout comes before the positioning below, which needs the panel's final size. On a 1440
    // by 900 area at the origin, a frame of 420 by 140 lands at x = 720 - 210 = 510 and y = 900 -
    // 225 - 140 = 535.
    layout();
    if (!asSheet) {
        // Centred across the screen, in its upper part.
        const UXRect screen = UXScreen::mainScreen() ? UXScreen::mainScreen()->visibleFrame() : UXMakeRect(0, 0, 1440, 900);
        const UXRect frame = mPanel->frame();
        mPanel->setFrameOrigin(UXMakePoint(std::round(UXMidX(screen) - frame.size.width / 2),
                                           std::round(UXMaxY(screen) - screen.size.height / 4 - frame.size.height)));
    }
    mEnded = false;
}

// Finds the button an answer names, by exact title if it gives one, otherwise by index counted
// from 0. A title that matches nothing fails even if an index is given too. On failure it returns
// null and, if why is set, explains with the list of existing titles.
UXButton* UXAlert::buttonForAnswer(const UXModalAnswer& answer, std::string* why) const
{
    std::string titles;
    for (const UXRef<UXButton>& button : mButtons)
        titles += (titles.empty() ? "\"" : ", \"") + text(button->title().get()) + "\"";
    if (answer.buttonTitle) {
        for (const UXRef<UXButton>& button : mButtons)
            if (text(button->title().get()) == *answer.buttonTitle)
                return button.get();
        if (why)
            *why = "the alert has no button \"" + *answer.buttonTitle + "\" (it has " + titles + ")";
        return nullptr;
    }
    if (answer.button && *answer.button >= 0 && size_t(*answer.button) < mButtons.size())
        return mButtons[size_t(*answer.button)].get();
    if (why)
        *why = "the alert has no button " + std::to_string(answer.button.value_or(-1)) + " (it has " +
               std::to_string(mButtons.size()) + ": " + titles + ")";
    return nullptr;
}

void UXAlert::applyAnswer(const UXModalAnswer& answer, bool asSheet)
{
    // The answer's steps or the click may release the last outside reference to the alert, so it
    // is held until this call returns.
    UXRef<UXAlert> keep(this);
    UXModalAnswerSource* source = UXModalAnswerSource::installed();
    // A refused answer is reported and then closes the alert with the cancel code, so a modal run
    // does not wait for a press that will not come.
    auto refuse = [&](const std::string& reason) {
        if (source)
            source->refused(question(asSheet), reason);
        end(cancelReturnCode());
    };
    if (!answer.files.empty())
        return refuse("an alert takes no files");
    UXButton* button = nullptr;
    // The button is looked up before the steps run, so an answer naming a missing button is
    // refused without any of its steps having acted.
    if (answer.button || answer.buttonTitle) {
        std::string why;
        button = buttonForAnswer(answer, &why);
        if (!button)
            return refuse(why);
    }
    UXRef<UXButton> keepButton(button);
    if (answer.steps) {
        UXRef<UXPanel> panel = mPanel;
        answer.steps(*panel);
        // The steps may have pressed a button themselves; the run is then over and a further click
        // or refusal has no place.
        if (mEnded)
            return;
    }
    // The click takes the same path as a user's press, through the button's action to
    // buttonPressed(). Without a button, a modal alert is refused but a sheet stays open after the
    // steps.
    if (button)
        button->performClick(button);
    else if (!asSheet)
        refuse("the answer pressed no button");
}

void UXAlert::buttonPressed(UXButton* button) { end(returnCodeOfButton(button)); }

void UXAlert::end(UXModalResponse code)
{
    // Ignores a second press in the same run and any press outside a run.
    if (mEnded || mMode == Mode::Idle)
        return;
    mEnded = true;
    if (mMode == Mode::Modal) {
        UXApplication::sharedApplication()->stopModalWithCode(code);
        return;
    }
    // The result is not delivered here: ending the sheet leads to finishSheet(), which calls the
    // completion.
    if (UXWindow* parent = mPanel->sheetParent())
        parent->endSheet(mPanel.get(), code);
}

UXModalResponse UXAlert::runModal()
{
    if (mMode != Mode::Idle)
        return UXModalResponseAbort;
    UXRef<UXAlert> keep(this);
    show(false);
    // The mode must be set before the session starts, because the callback below may call end(),
    // which does nothing while the mode is Idle.
    mMode = Mode::Modal;
    const UXModalQuestion q = question(false);
    UXModalAnswerSource* source = UXModalAnswerSource::installed();
    const UXModalResponse code = UXApplication::sharedApplication()->runModalForWindow(mPanel.get(), [&] {
        if (!source)
            return;
        std::optional<UXModalAnswer> answer = source->answerFor(q);
        if (!answer) {
            // Nobody will press anything: cancelled at once.
            source->unanswered(q);
            end(cancelReturnCode());
            return;
        }
        applyAnswer(*answer, false);
    });
    mMode = Mode::Idle;
    // Set here as well, since the session can be stopped by something other than end().
    mEnded = true;
    mPanel->orderOut();
    traceEnded(code);
    UXModalAnswerSource::dialogEnded(q, code);
    return code;
}

void UXAlert::beginSheetModalForWindow(UXWindow* window, UXObject* delegate, UXAlertDidEndSelector didEndSelector,
                                       void* contextInfo)
{
    // The delegate is not kept alive by the sheet; if it is gone when the sheet ends, the selector
    // is not called.
    UXWeak<UXObject> weakDelegate(delegate);
    beginSheetModalForWindow(window, [this, weakDelegate, didEndSelector, contextInfo](UXModalResponse code) {
        if (UXRef<UXObject> target = weakDelegate.lock())
            didEndSelector(target.get(), this, code, contextInfo);
    });
}

void UXAlert::beginSheetModalForWindow(UXWindow* window, std::function<void(UXModalResponse)> completion)
{
    // A call turned away here shows nothing and does not call the completion.
    if (!window || mMode != Mode::Idle || window == mPanel.get())
        return;
    show(true);
    mMode = Mode::Sheet;
    // The alert holds itself while the sheet is up, so a caller may drop its reference at once, as
    // UXBeginAlertSheet() does. finishSheet() lets go again.
    mSelfWhileSheet = this;
    mSheetCompletion = std::move(completion);
    UXWeak<UXAlert> weak(this);
    window->beginSheet(mPanel.get(), [weak](long code) {
        if (UXRef<UXAlert> alert = weak.lock())
            alert->finishSheet(code);
    });
    UXModalAnswerSource* source = UXModalAnswerSource::installed();
    if (!source)
        return;
    // The answer acts once the caller's code has run on, as a user's press would come later.
    if (std::optional<UXModalAnswer> answer = source->answerFor(question(true)))
        UXRunLoop::mainRunLoop()->performInModes(
            [weak, answer = *answer] {
                UXRef<UXAlert> alert = weak.lock();
                // Checked again because the sheet may have been closed, or the alert released,
                // between scheduling and this turn of the run loop.
                if (alert && alert->mMode == Mode::Sheet && !alert->mEnded)
                    alert->applyAnswer(answer, true);
            },
            {UXDefaultRunLoopMode()}, this);
}

void UXAlert::finishSheet(UXModalResponse code)
{
    // Clearing mSelfWhileSheet at the end may drop the last other reference, so this one keeps the
    // alert alive until the method returns.
    UXRef<UXAlert> keep(this);
    mEnded = true;
    // Moved into a local so that whatever the completion captured is released when this call ends.
    // The explicit null is needed because a moved-from std::function has an unspecified state.
    std::function<void(UXModalResponse)> completion = std::move(mSheetCompletion);
    mSheetCompletion = nullptr;
    traceEnded(code);
    UXModalAnswerSource::dialogEnded(question(true), code);
    // The mode is still Sheet here, so the completion cannot run this same alert again: runModal()
    // would answer UXModalResponseAbort. It can run a different alert.
    if (completion)
        completion(code);
    if (mPanel->isVisible() || mPanel->sheetParent())
        mPanel->orderOut();
    mMode = Mode::Idle;
    mSelfWhileSheet = nullptr;
}

void UXBeginAlertSheet(UXString* title, UXString* defaultButton, UXString* alternateButton, UXString* otherButton,
                       UXWindow* docWindow, UXObject* modalDelegate, UXSheetDidEndSelector didEndSelector,
                       void* contextInfo, UXString* message)
{
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    if (!alert || !docWindow)
        return;
    if (title && !title->isEmpty()) {
        alert->setMessageText(title);
        alert->setInformativeText(message);
    } else {
        // Without a title the message moves up into the bold field, and the informative text stays
        // empty.
        alert->setMessageText(message);
    }
    // These buttons carry fixed codes instead of codes counted by position, so leaving out the
    // alternate button does not shift the other one's. Being added first gives the default button
    // the Return key and the rightmost place.
    alert->addButton(defaultButton ? defaultButton : UXStr("OK").get(), UXAlertDefaultReturn);
    if (alternateButton)
        alert->addButton(alternateButton, UXAlertAlternateReturn);
    if (otherButton)
        alert->addButton(otherButton, UXAlertOtherReturn);
    UXWeak<UXObject> weakDelegate(modalDelegate);
    // A strong reference in the completion would make the alert own itself through
    // mSheetCompletion. The raw pointer suffices because finishSheet() holds the alert while the
    // completion runs.
    UXAlert* raw = alert.get();
    alert->beginSheetModalForWindow(docWindow, [raw, weakDelegate, didEndSelector, contextInfo](UXModalResponse code) {
        if (UXRef<UXObject> target = weakDelegate.lock())
            didEndSelector(target.get(), raw->window(), code, contextInfo);
    });
}
