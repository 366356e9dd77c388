#pragma once
// UXAlert: a message to the user with up to a few buttons, shown modally (runModal) or as a
// sheet on a window. The buttons added in order answer UXAlertFirstButtonReturn (1000), 1001,
// 1002…; the first is the default button (Return) and a button titled "Cancel" answers Escape.
// An alert without buttons gets an "OK" one when it is shown. Its window (a panel) is laid out
// when it is shown: the style's icon at the left, the message in bold, the informative text
// wrapped below it, the buttons along the bottom from the right edge (the first rightmost).
//
// Every alert shown is reported to the dialog trace when it ends, just before its end goes to
// UXModalAnswerSource::dialogEnded, as one line
//   {"alert":{"message":..,"informative":..,"style":"warning"|"informational"|"critical",
//             "buttons":[..],"button":<title of the button that ended it, or null>}}
// so a script reads what the user saw and what closed it (a sheet still open when the run
// stops writes none). An alert asks the installed
// UXModalAnswerSource, if any, for its answer before it waits: an
// answer's steps run in the alert's window, then its button is pressed (by index, 0 the
// first, or by title); files are refused. A modal alert with no answer ends at once with the
// code of its Cancel button (else of its default button); a sheet with none stays open.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/ui/UXAlertIconView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXDidEndSelector.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXPanel.h"
#include "platform/ui/UXTextField.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>


inline constexpr UXModalResponse UXAlertFirstButtonReturn = 1000;
inline constexpr UXModalResponse UXAlertSecondButtonReturn = 1001;
inline constexpr UXModalResponse UXAlertThirdButtonReturn = 1002;

// The return codes of UXBeginAlertSheet's buttons.
inline constexpr long UXAlertDefaultReturn = 1;
inline constexpr long UXAlertAlternateReturn = 0;
inline constexpr long UXAlertOtherReturn = -1;

class UXAlert;
// An alert's end handler: alertDidEnd(UXAlert* alert, long returnCode, void* contextInfo).
using UXAlertDidEndSelector = UXDidEndSelector<UXAlert>;

class UXAlert : public UXObject {
    UX_CLASS(UXAlert, UXObject)
public:
    UXAlert() = default;
    ~UXAlert() override;
    bool init() override;

    UXString* messageText() const { return mMessageText.get(); }
    void setMessageText(UXString* text);
    void setMessageText(std::string_view text) { setMessageText(UXStr(text).get()); }
    UXString* informativeText() const { return mInformativeText.get(); }
    void setInformativeText(UXString* text);
    void setInformativeText(std::string_view text) { setInformativeText(UXStr(text).get()); }
    UXAlertStyle alertStyle() const { return mStyle; }
    void setAlertStyle(UXAlertStyle style);

    // A button after those added so far, answering 1000 + its index.
    UXButton* addButtonWithTitle(UXString* title);
    UXButton* addButtonWithTitle(std::string_view title) { return addButtonWithTitle(UXStr(title).get()); }
    const std::vector<UXRef<UXButton>>& buttons() const { return mButtons; }
    // The code a button answers (its index + 1000, or the code given to UXBeginAlertSheet).
    UXModalResponse returnCodeOfButton(const UXButton* button) const;

    // The panel the alert shows in (laid out again by layout() and when shown).
    UXWindow* window() const;
    // Places the icon, texts and buttons for the current contents and sizes the window.
    void layout();

    // Shows the alert and runs the loop in the modal-panel mode until a button ends it;
    // answers that button's code. The window leaves the screen before it returns.
    UXModalResponse runModal();
    // Shows the alert as a sheet on `window`. When a button ends it, `delegate` (not retained)
    // gets didEndSelector with the alert, the code and `contextInfo` while the sheet is still
    // on screen; then the alert's window leaves the screen (if the handler has not ordered it
    // out). The alert keeps itself alive until then.
    void beginSheetModalForWindow(UXWindow* window, UXObject* delegate, UXAlertDidEndSelector didEndSelector,
                                  void* contextInfo);
    void beginSheetModalForWindow(UXWindow* window, std::function<void(UXModalResponse)> completion);

    // The button an answer names, or none with the reason in `why`.
    UXButton* buttonForAnswer(const UXModalAnswer& answer, std::string* why) const;
    // The code a cancelled alert ends with: its Cancel button's, else its default button's.
    UXModalResponse cancelReturnCode() const;

private:
    friend void UXBeginAlertSheet(UXString*, UXString*, UXString*, UXString*, UXWindow*, UXObject*,
                                  UXSheetDidEndSelector, void*, UXString*);
    UXButton* addButton(UXString* title, UXModalResponse code);
    void buttonPressed(UXButton* button);
    void show(bool asSheet);
    // The alert's trace line, written once it ended with `code`.
    void traceEnded(UXModalResponse code) const;
    UXModalQuestion question(bool asSheet) const;
    // Applies the source's answer; answers whether the alert can wait for more (a sheet whose
    // answer pressed no button), false once it ended or was cancelled.
    void applyAnswer(const UXModalAnswer& answer, bool asSheet);
    void finishSheet(UXModalResponse code);
    void end(UXModalResponse code);

    UXRef<UXString> mMessageText;
    UXRef<UXString> mInformativeText;
    UXAlertStyle mStyle = UXAlertStyleWarning;
    std::vector<UXRef<UXButton>> mButtons;
    std::vector<UXModalResponse> mCodes;
    UXRef<UXPanel> mPanel;
    UXRef<UXAlertIconView> mIcon;
    UXRef<UXTextField> mMessageField;
    UXRef<UXTextField> mInformativeField;
    enum class Mode { Idle, Modal, Sheet } mMode = Mode::Idle;
    bool mEnded = false;
    UXRef<UXAlert> mSelfWhileSheet; // kept alive while shown as a sheet
    std::function<void(UXModalResponse)> mSheetCompletion;
};

// The older alert-sheet call: a sheet on `docWindow` with `title` in bold (none: the message is
// the bold text) and `message` below, the default button (null: "OK", code UXAlertDefaultReturn
// = 1), the alternate (code 0) and the other button (code -1), each left out when null. When a
// button ends it, `modalDelegate` (not retained) gets didEndSelector with the alert's window as
// the sheet, the code and `contextInfo`; then the window leaves the screen.
void UXBeginAlertSheet(UXString* title, UXString* defaultButton, UXString* alternateButton, UXString* otherButton,
                       UXWindow* docWindow, UXObject* modalDelegate, UXSheetDidEndSelector didEndSelector,
                       void* contextInfo, UXString* message);
