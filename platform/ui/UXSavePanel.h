#pragma once
// UXSavePanel: the window that asks the user for a place to save a file; UXOpenPanel, its
// subclass, asks for files or folders to open. Both are real toolkit windows: a name field (save
// panels only), Up and Home buttons beside a path field showing the current folder, the folder's
// entries in a table (folders first, then files, each by name; hidden entries left out; files
// the allowed types do not admit dimmed and not selectable), the accessory view below the list,
// and Cancel and the prompt's button (OK). Typing a path in the path field and pressing Return
// opens a folder or chooses a file; a double click opens a folder or chooses a file.
//
// Allowed file types are extensions compared without regard to case ("WAV" admits "a.wav");
// entries written as type texts ("'WAVE'") admit no file; no types admit every file. A save
// panel appends the first type to a name that has none of them. Choosing an existing file in a
// save panel asks with an alert whether to replace it.
//
// A panel starts in its directory URL when one was given, else in the folder the last panel
// confirmed in (per process), else in the home folder ($TESSEL_USER_HOME, else $TESSEL_HOME,
// else $HOME).
//
// It runs modally (runModal: UXModalResponseOK or UXModalResponseCancel), as a sheet on a
// window, or as a window of its own (beginWithCompletionHandler). With a UXModalAnswerSource
// installed, the panel asks it for its answer as it appears (see UXModalAnswerSource.h): the
// files are chosen as the user would choose them (an existing file replaced without asking),
// the steps run inside the panel, then the button is pressed.

#include "platform/base/UXArray.h"
#include "platform/base/UXURL.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXPanel.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXTextField.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class UXSavePanel : public UXPanel, public UXTableViewDataSource, public UXTableViewDelegate {
    UX_CLASS(UXSavePanel, UXPanel)
public:
    UXSavePanel() = default;
    ~UXSavePanel() override;

    static UXRef<UXSavePanel> savePanel();
    bool init() override;

    // --- what the panel asks --------------------------------------------------------------------
    // The title is the window's (setTitle). The message shows above the list.
    UXString* message() const { return mMessage.get(); }
    void setMessage(UXString* message);
    // The OK button's title ("Save", or "Open" in an open panel, by default).
    UXString* prompt() const { return mPrompt.get(); }
    void setPrompt(UXString* prompt);
    // Extensions (or type texts, which admit nothing); empty: every file.
    const std::vector<std::string>& allowedFileTypes() const { return mAllowedFileTypes; }
    void setAllowedFileTypes(std::vector<std::string> types);
    // An array of strings; null or empty: every file.
    void setAllowedFileTypes(const UXArray* types);
    // Does a file of that name pass the allowed types?
    bool allowsFileName(std::string_view name) const;
    // The proposed name (save panels), later the name the user typed.
    std::string nameFieldStringValue() const;
    void setNameFieldStringValue(std::string_view name);
    // The folder the panel starts in (a file URL), and later the folder it shows.
    UXRef<UXURL> directoryURL() const;
    void setDirectoryURL(UXURL* url);
    // Save panels offer a New Folder button.
    bool canCreateDirectories() const { return mCanCreateDirectories; }
    void setCanCreateDirectories(bool value) { mCanCreateDirectories = value; }
    // Shown below the list, at its own size; the panel keeps it.
    UXView* accessoryView() const { return mAccessoryView.get(); }
    void setAccessoryView(UXView* view);
    // Weak; told through UXOpenSavePanelDelegate when it implements it.
    UXObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(UXObject* delegate) { mDelegate = delegate; }

    // --- running --------------------------------------------------------------------------------
    // Shows the panel until the user (or an answer) confirms or cancels; UXModalResponseOK or
    // UXModalResponseCancel. Runs the main loop in the modal-panel mode meanwhile, also while a
    // sheet is open on another window.
    virtual long runModal();
    // Shows the panel as a sheet on `window` (a window of its own when `window` is null); the
    // completion gets the code once the panel ended and was ordered out.
    void beginSheetModalForWindow(UXWindow* window, std::function<void(long code)> completion);
    // Shows the panel as a window of its own, not modal.
    void beginWithCompletionHandler(std::function<void(long code)> completion);
    bool isRunning() const { return mRunning; }

    // --- the answer -----------------------------------------------------------------------------
    // The chosen file (save panels: the one to write, with the extension appended; open panels:
    // the first chosen), or null.
    UXRef<UXURL> URL() const;
    // The chosen paths: files as they are, folders ending in "/".
    std::vector<std::string> chosenPaths() const;

    // --- actions (the buttons; scripts and tests may send them) ---------------------------------
    // The OK button: confirms what is chosen (in a save panel, the name typed), opening a folder
    // instead where that is what the choice means.
    void ok(UXObject* sender);
    void cancel(UXObject* sender);
    void goUp(UXObject* sender);
    void goHome(UXObject* sender);
    void newFolder(UXObject* sender);
    // Shows a folder (a path; "~" is the home folder); answers false when it is not one.
    bool showFolder(const std::string& path);
    // What Return in the path field does with its text: opens a folder, chooses a file.
    void choosePath(const std::string& text);

    // --- what the window shows (tests and the view dump read it) --------------------------------
    const std::string& currentFolder() const { return mFolder; }
    struct Entry {
        std::string name;
        bool folder = false;
        bool dimmed = false;
    };
    const std::vector<Entry>& entries() const { return mEntries; }
    UXTableView* tableView() const { return mTable.get(); }
    UXTextField* pathField() const { return mPathField.get(); }
    UXTextField* nameField() const { return mNameField.get(); }
    UXButton* okButton() const { return mOKButton.get(); }
    UXButton* cancelButton() const { return mCancelButton.get(); }

    // Return presses OK, Escape Cancel, when no view took the key.
    void keyDown(UXEvent* event) override;
    // The close box cancels.
    void close() override;

    // UXTableViewDataSource and UXTableViewDelegate (the list).
    int numberOfRowsInTableView(UXTableView* tableView) override;
    UXRef<UXObject> tableViewObjectValueForTableColumn(UXTableView* tableView, UXTableColumn* column, int row) override;
    void tableViewWillDisplayCell(UXTableView* tableView, UXCell* cell, UXTableColumn* column, int row) override;
    bool tableViewShouldSelectRow(UXTableView* tableView, int row) override;
    bool tableViewShouldEditTableColumn(UXTableView* tableView, UXTableColumn* column, int row) override { return false; }
    void tableViewSelectionDidChange(UXNotification* notification) override;

    // The home folder panels start in when nothing else is given.
    static std::string homeFolder();
    // Forgets the folder last confirmed in (tests start afresh).
    static void forgetLastFolder();

protected:
    // Open panels set these (a save panel chooses one file by name).
    bool mIsOpenPanel = false;
    bool mCanChooseFiles = true;
    bool mCanChooseDirectories = false;
    bool mAllowsMultipleSelection = false;
    // Replaces the chosen paths and tells the delegate when they changed.
    void setChosen(std::vector<std::string> paths);
    // Answers why the paths cannot be chosen in this panel, or empty when they can.
    std::string whyNotChoosable(const std::vector<std::string>& paths) const;

private:
    enum class Form { None, Modal, Sheet, Window };
    void buildViews();
    void layoutViews();
    void prepareToShow();
    void reloadEntries();
    // A typed or scripted path made absolute: "~" is the home folder, a relative path lies in
    // the folder shown; no trailing "/".
    std::string resolvePath(const std::string& text) const;
    bool isEntryChoosable(const Entry& entry) const;
    std::string entryPath(const Entry& entry) const;
    // Chooses a file or folder by full path, as a double click on it would.
    void openEntryPath(const std::string& path, bool isFolder);
    // Save panels: the file the name field names, with the extension appended ("" when none).
    std::string savePath() const;
    // Confirms saving to `path`, asking first whether to replace an existing file.
    void confirmSave(const std::string& path, bool askToReplace);
    void updateOKButton();
    void finish(long code);
    UXModalQuestion question(bool sheet);
    void traceShown();
    // Takes the installed source's answer, if any; answers whether the panel ended through it.
    bool applyScriptedAnswer(UXModalAnswerSource* source, const UXModalAnswer& answer, const UXModalQuestion& question);
    void begin(Form form, UXWindow* parent, std::function<void(long)> completion);
    void endSheetOrWindow();
    // Asks with an alert whether the existing file at `path` is to be replaced.
    bool askWhetherToReplace(const std::string& path);

    UXRef<UXString> mMessage;
    UXRef<UXString> mPrompt;
    std::vector<std::string> mAllowedFileTypes;
    std::string mProposedName;
    std::string mStartFolder;
    bool mCanCreateDirectories = false;
    UXRef<UXView> mAccessoryView;
    UXWeak<UXObject> mDelegate;

    std::string mFolder;
    std::vector<Entry> mEntries;
    std::vector<std::string> mChosen;

    UXRef<UXTextField> mMessageLabel;
    UXRef<UXTextField> mNameLabel;
    UXRef<UXTextField> mNameField;
    UXRef<UXButton> mUpButton;
    UXRef<UXButton> mHomeButton;
    UXRef<UXTextField> mPathField;
    UXRef<UXScrollView> mScrollView;
    UXRef<UXTableView> mTable;
    UXRef<UXButton> mNewFolderButton;
    UXRef<UXButton> mCancelButton;
    UXRef<UXButton> mOKButton;

    Form mForm = Form::None;
    bool mRunning = false;
    bool mScripted = false; // a source answered: no modal loop runs
    bool mAnsweringScript = false; // applying an answer's files: an existing file is replaced without asking
    bool mSelectingForAnswer = false; // selecting an answer's rows: the answer sets the choice
    bool mReplaceDeclined = false; // the last confirmation was declined in the replace alert
    long mResult = UXModalResponseCancel;
    UXWeak<UXWindow> mSheetParent;
    std::function<void(long)> mCompletion;
};
