/*
 * Shows a folder's entries and turns a selection, a typed name or a typed path into the chosen
 * paths of a save or open panel. One class serves both kinds, with mIsOpenPanel selecting the
 * behaviour. runModal and begin both set the form, call prepareToShow and later end through
 * finish, which acts only while mRunning is set. Changing folder goes through showFolder, which
 * relists the entries and resets the choice, so a choice must be set after it. An installed
 * UXModalAnswerSource is asked for an answer, which is then applied through the same methods that
 * serve a user.
 */
#include "platform/ui/UXSavePanel.h"

#include "platform/base/UXPathUtilities.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXRunLoopMode.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXOpenPanel.h"
#include "platform/ui/UXOpenSavePanelDelegate.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTextField.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The folder the last panel confirmed in; panels of the process start there.
std::string& lastFolder()
{
    // Created on first use, so it does not depend on the initialisation order of other statics.
    // finish fills it after an OK.
    static std::string folder;
    return folder;
}

constexpr double kPanelWidth = 540;
constexpr double kListHeight = 260;
constexpr double kMargin = 12;
constexpr double kGap = 8;
constexpr double kRowHeight = 22;

std::string lowercase(std::string_view text)
{
    std::string out(text);
    // Goes through unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII UTF-8 text can be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The extension of a name (after its last dot, not a leading one), or empty.
std::string extensionOf(std::string_view name)
{
    size_t dot = name.rfind('.');
    // "a.tar.gz" gives "gz", while "README", ".profile" and "notes." give an empty text.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return std::string(name.substr(dot + 1));
}

bool isFolderPath(const std::string& path)
{
    // With the error_code overload, a missing or unreadable path answers false instead of
    // throwing.
    std::error_code error;
    return fs::is_directory(path, error);
}

// The path without a trailing "/" (the root stays "/").
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder's visible entries: folders first, then files, each by name (ignoring case, then
// byte order). Hidden entries (a leading ".") are left out; a folder that cannot be read lists
// nothing. Links count as what they point to.
std::vector<UXSavePanel::Entry> listFolder(const std::string& folder)
{
    // Each entry with its sort key made once (folders first, then the name without case).
    std::vector<std::pair<std::string, UXSavePanel::Entry>> keyed;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // The first error ends the walk, and the entries read before it are kept.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // A separate error object, so an entry whose kind cannot be read, such as a broken link,
        // is listed as a file and does not stop the loop.
        std::error_code kindError;
        bool isFolder = it->is_directory(kindError);
        // The prefix sorts folders ahead: "0zoo" comes before "1apple.txt". The key has to be
        // built before the next line moves the name away.
        std::string key = (isFolder ? "0" : "1") + lowercase(name);
        keyed.push_back({std::move(key), {std::move(name), isFolder, false}});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Names that differ only in case have equal keys, so "README" and "Readme" fall back to
        // byte order and the listing stays stable.
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    std::vector<UXSavePanel::Entry> entries;
    entries.reserve(keyed.size());
    for (auto& item : keyed)
        entries.push_back(std::move(item.second));
    return entries;
}

UXRef<UXButton> makeButton(std::string_view title, UXControl::ActionFunction action, double minWidth)
{
    UXRef<UXButton> button = UXButton::buttonWithTitle(title, UXButtonTypeMomentaryPushIn, std::move(action));
    UXRect frame = button->frame();
    // Adds 16 for padding and then applies the minimum: a button 30 wide with a minimum of 44 ends
    // up 46 wide.
    frame.size.width = std::max(frame.size.width + 16, minWidth);
    frame.size.height = kRowHeight;
    button->setFrame(frame);
    return button;
}

} // namespace

UXSavePanel::~UXSavePanel() = default;

UXRef<UXSavePanel> UXSavePanel::savePanel() { return UX::make<UXSavePanel>(); }

bool UXSavePanel::init()
{
    // The height of 400 is only a start, since buildViews ends in layoutViews, which works out the
    // real one.
    if (!UXPanel::init(UXMakeRect(120, 120, kPanelWidth, 400), UXWindowStyleMaskTitled | UXWindowStyleMaskClosable))
        return false;
    setTitle(UXStr(mIsOpenPanel ? "Open" : "Save").get());
    buildViews();
    return true;
}

std::string UXSavePanel::homeFolder()
{
    return withoutTrailingSlash(UXPathUtilities::homeDirectory());
}

void UXSavePanel::forgetLastFolder() { lastFolder().clear(); }

// --- properties ------------------------------------------------------------------------------------

void UXSavePanel::setMessage(UXString* message)
{
    mMessage = message;
    // While the panel is not running the text is just stored, because prepareToShow lays the views
    // out again.
    if (mRunning)
        layoutViews();
}

void UXSavePanel::setPrompt(UXString* prompt)
{
    mPrompt = prompt;
    if (mRunning)
        layoutViews();
}

void UXSavePanel::setAllowedFileTypes(std::vector<std::string> types)
{
    mAllowedFileTypes = std::move(types);
    // The listing is rebuilt because the types decide which files are dimmed. This also drops the
    // current selection.
    if (mRunning)
        reloadEntries();
}

void UXSavePanel::setAllowedFileTypes(const UXArray* types)
{
    // Elements that are not strings are skipped. A null array gives an empty list, which lifts the
    // restriction.
    std::vector<std::string> list;
    if (types)
        for (size_t i = 0; i < types->count(); ++i)
            if (auto* type = types->objectAtIndexAs<UXString>(i))
                list.push_back(type->UTF8String());
    setAllowedFileTypes(std::move(list));
}

bool UXSavePanel::allowsFileName(std::string_view name) const
{
    if (mAllowedFileTypes.empty())
        return true;
    // Case and a leading dot in the type do not matter: "PDF" and ".pdf" both match "a.pdf". Once
    // there is a list, a name without an extension is refused.
    std::string extension = lowercase(extensionOf(name));
    if (extension.empty())
        return false;
    for (const std::string& type : mAllowedFileTypes) {
        // A type text ("'WAVE'") names a file type, not an extension: no file has one here.
        if (type.size() >= 2 && type.front() == '\'' && type.back() == '\'')
            continue;
        std::string_view wanted = type;
        if (!wanted.empty() && wanted.front() == '.')
            wanted.remove_prefix(1);
        if (lowercase(wanted) == extension)
            return true;
    }
    return false;
}

std::string UXSavePanel::nameFieldStringValue() const
{
    // Once the views exist the field is the source, so text the user typed is returned and
    // mProposedName serves only as a fallback.
    if (mNameField)
        if (UXRef<UXString> text = mNameField->stringValue())
            return text->UTF8String();
    return mProposedName;
}

void UXSavePanel::setNameFieldStringValue(std::string_view name)
{
    // Stored apart from the field because prepareToShow writes it back over whatever was typed
    // during an earlier run.
    mProposedName = name;
    if (mNameField)
        mNameField->setStringValue(name);
}

UXRef<UXURL> UXSavePanel::directoryURL() const
{
    // The folder shown takes precedence over the start folder, also after the panel has ended,
    // since finish leaves mFolder set.
    std::string folder = !mFolder.empty() ? mFolder : mStartFolder;
    if (folder.empty())
        return {};
    return UXURL::fileURLWithPathIsDirectory(folder, true);
}

void UXSavePanel::setDirectoryURL(UXURL* url)
{
    // A null or non-file URL clears the start folder, so the next run starts from the last
    // confirmed folder or the home folder. A running panel stays where it is in that case.
    mStartFolder = url && url->isFileURL() ? withoutTrailingSlash(url->path()) : std::string();
    if (mRunning && !mStartFolder.empty())
        showFolder(mStartFolder);
}

void UXSavePanel::setAccessoryView(UXView* view)
{
    if (mAccessoryView == view)
        return;
    if (mAccessoryView)
        mAccessoryView->removeFromSuperview();
    mAccessoryView = view;
    if (mAccessoryView && contentView())
        contentView()->addSubview(mAccessoryView);
    // Resizes the window to make room for the new view, or to close the gap the old one left.
    layoutViews();
}

// --- the views -------------------------------------------------------------------------------------

void UXSavePanel::buildViews()
{
    UXView* content = contentView();
    // The panel holds its controls and the controls hold these actions, so a strong reference here
    // would form a cycle and keep the panel alive for good.
    UXWeak<UXSavePanel> weak(this);
    auto act = [weak](void (UXSavePanel::*method)(UXObject*)) {
        return [weak, method](UXControl* sender) {
            // The locked reference keeps the panel alive through the call, which may end the panel
            // and run its completion.
            if (UXRef<UXSavePanel> panel = weak.lock())
                ((*panel).*method)(sender);
        };
    };

    mMessageLabel = UXTextField::labelWithString("");
    mMessageLabel->setLineBreakMode(UXLineBreakByTruncatingTail);
    content->addSubview(mMessageLabel);

    // The name row is built for both kinds of panel, and layoutViews hides it in an open panel.
    mNameLabel = UXTextField::labelWithString("Save As:");
    mNameField = UXTextField::textFieldWithString(mProposedName);
    // Return in the name field saves.
    mNameField->setAction(act(&UXSavePanel::ok));
    content->addSubview(mNameLabel);
    content->addSubview(mNameField);

    mUpButton = makeButton("Up", act(&UXSavePanel::goUp), 44);
    mHomeButton = makeButton("Home", act(&UXSavePanel::goHome), 56);
    mPathField = UXTextField::textFieldWithString("");
    mPathField->setAction([weak](UXControl* sender) {
        UXRef<UXSavePanel> panel = weak.lock();
        if (!panel || !sender)
            return;
        UXRef<UXString> text = sender->stringValue();
        panel->choosePath(text ? text->UTF8String() : std::string());
    });
    content->addSubview(mUpButton);
    content->addSubview(mHomeButton);
    content->addSubview(mPathField);

    mScrollView = UX::makeWithFrame<UXScrollView>(UXMakeRect(0, 0, 100, 100));
    mScrollView->setHasVerticalScroller(true);
    mScrollView->setAutohidesScrollers(true);
    mScrollView->setBorderType(UXBezelBorder);
    mTable = UX::makeWithFrame<UXTableView>(UXMakeRect(0, 0, 100, 100));
    UXRef<UXTableColumn> name = UX::make<UXTableColumn>(UXStr("name").get());
    name->setTitle(UXStr("Name").get());
    name->setEditable(false);
    name->dataCell()->setLineBreakMode(UXLineBreakByTruncatingMiddle);
    UXRef<UXTableColumn> kind = UX::make<UXTableColumn>(UXStr("kind").get());
    kind->setTitle(UXStr("Kind").get());
    kind->setEditable(false);
    kind->dataCell()->setLineBreakMode(UXLineBreakByTruncatingTail);
    mTable->addTableColumn(name);
    mTable->addTableColumn(kind);
    mTable->setDataSource(this);
    mTable->setDelegate(this);
    mTable->setDoubleAction([weak](UXControl*) {
        UXRef<UXSavePanel> panel = weak.lock();
        if (!panel)
            return;
        int row = panel->mTable->clickedRow();
        if (row < 0 || row >= int(panel->mEntries.size()))
            return;
        // Taken as a copy so that nothing here points into mEntries when opening a folder replaces
        // that list.
        const Entry entry = panel->mEntries[size_t(row)];
        if (!entry.dimmed)
            panel->openEntryPath(panel->entryPath(entry), entry.folder);
    });
    mScrollView->setDocumentView(mTable);
    content->addSubview(mScrollView);

    mNewFolderButton = makeButton("New Folder", act(&UXSavePanel::newFolder), 90);
    mCancelButton = makeButton("Cancel", act(&UXSavePanel::cancel), 84);
    // The title is provisional: layoutViews replaces it with the prompt, or with "Save" or "Open"
    // by kind.
    mOKButton = makeButton("Save", act(&UXSavePanel::ok), 84);
    content->addSubview(mNewFolderButton);
    content->addSubview(mCancelButton);
    content->addSubview(mOKButton);
    layoutViews();
}

void UXSavePanel::layoutViews()
{
    // Setters may lead here before buildViews has run; the table stands for the whole set of
    // views.
    if (!mTable)
        return;
    const bool save = !mIsOpenPanel;
    // A sheet has no title bar: it shows its title where the message goes when it has none.
    UXRef<UXString> message = mMessage;
    if ((!message || message->UTF8String().empty()) && mForm == Form::Sheet)
        message = title();
    const bool hasMessage = message && !message->UTF8String().empty();
    const double accessoryHeight = mAccessoryView ? mAccessoryView->frame().size.height : 0;

    // This sum must match the steps of y further down. A save panel without message or accessory
    // needs 42 + 302 + 30 = 374, an open panel 344, and a message adds 25.
    double height = kMargin + kRowHeight + kGap;             // the buttons
    if (mAccessoryView)
        height += accessoryHeight + kGap;
    height += kListHeight + kGap + kRowHeight + kMargin;     // the list and the path row
    if (hasMessage)
        height += 17 + kGap;
    if (save)
        height += kRowHeight + kGap;
    UXRect frame = this->frame();
    UXRect content = contentRectForFrameRect(frame, styleMask());
    if (content.size.height != height || content.size.width != kPanelWidth) {
        // Grow or shrink downwards: the title bar stays where it was.
        double top = frame.origin.y + frame.size.height;
        // The top edge was taken from the old frame, because resizing alone could move it.
        setContentSize(UXMakeSize(kPanelWidth, height));
        setFrameTopLeftPoint(UXMakePoint(frame.origin.x, top));
    }
    const double width = kPanelWidth;

    // From the bottom up.
    double y = kMargin;
    // The frame is copied before sizeToFit so that only the width is taken from the fitted button
    // and the row height survives.
    UXRect ok = mOKButton->frame();
    UXRef<UXString> prompt = mPrompt ? mPrompt : UXStr(save ? "Save" : "Open");
    mOKButton->setTitle(prompt.get());
    mOKButton->sizeToFit();
    ok.size.width = std::max(mOKButton->frame().size.width + 16, 84.0);
    // The buttons are placed from the right edge inwards. An OK button 84 wide starts at 540 - 12
    // - 84 = 444, and a Cancel button of the same width starts at 352.
    ok.origin = UXMakePoint(width - kMargin - ok.size.width, y);
    mOKButton->setFrame(ok);
    UXRect cancel = mCancelButton->frame();
    cancel.origin = UXMakePoint(ok.origin.x - kGap - cancel.size.width, y);
    mCancelButton->setFrame(cancel);
    UXRect newFolder = mNewFolderButton->frame();
    newFolder.origin = UXMakePoint(kMargin, y);
    mNewFolderButton->setFrame(newFolder);
    mNewFolderButton->setHidden(!(save && mCanCreateDirectories));
    y += kRowHeight + kGap;

    if (mAccessoryView) {
        UXRect accessory = mAccessoryView->frame();
        // Centres the view but never starts left of the margin: a width of 300 gives x = 120,
        // while 600 would give -30 and gets 12.
        accessory.origin = UXMakePoint(std::max(kMargin, std::floor((width - accessory.size.width) / 2)), y);
        mAccessoryView->setFrame(accessory);
        y += accessoryHeight + kGap;
    }

    mScrollView->setFrame(UXMakeRect(kMargin, y, width - 2 * kMargin, kListHeight));
    // Read after the scroll view has its new frame, since the columns are fitted to the room
    // inside it. The name column takes what the kind column and the spacing leave, down to 60.
    UXSize list = mScrollView->contentSize();
    const double kindWidth = 110;
    const double spacing = mTable->intercellSpacing().width;
    mTable->tableColumns()[0]->setWidth(std::max(60.0, list.width - kindWidth - 2 * spacing));
    mTable->tableColumns()[1]->setWidth(kindWidth);
    mTable->tile();
    y += kListHeight + kGap;

    UXRect up = mUpButton->frame();
    up.origin = UXMakePoint(kMargin, y);
    mUpButton->setFrame(up);
    UXRect home = mHomeButton->frame();
    home.origin = UXMakePoint(up.origin.x + up.size.width + kGap / 2, y);
    mHomeButton->setFrame(home);
    double pathX = home.origin.x + home.size.width + kGap;
    mPathField->setFrame(UXMakeRect(pathX, y, width - kMargin - pathX, kRowHeight));
    y += kRowHeight + kGap;

    mMessageLabel->setHidden(!hasMessage);
    if (hasMessage) {
        mMessageLabel->setStringValue(message.get());
        mMessageLabel->setFrame(UXMakeRect(kMargin, y, width - 2 * kMargin, 17));
        y += 17 + kGap;
    }

    mNameLabel->setHidden(!save);
    mNameField->setHidden(!save);
    if (save) {
        mNameLabel->sizeToFit();
        UXRect label = mNameLabel->frame();
        label.origin = UXMakePoint(kMargin, y + std::floor((kRowHeight - label.size.height) / 2));
        mNameLabel->setFrame(label);
        double fieldX = kMargin + label.size.width + kGap;
        mNameField->setFrame(UXMakeRect(fieldX, y, width - kMargin - fieldX, kRowHeight));
    }
    contentView()->setNeedsDisplay(true);
}

// --- folders and entries -----------------------------------------------------------------------------

std::string UXSavePanel::resolvePath(const std::string& text) const
{
    std::string path = text;
    // Only "~" and "~/..." mean the home folder; "~name" is treated as an ordinary relative name.
    if (path == "~" || path.rfind("~/", 0) == 0)
        path = homeFolder() + path.substr(1);
    if (path.empty() || path[0] != '/')
        path = (fs::path(mFolder.empty() ? homeFolder() : mFolder) / path).string();
    // Works on the text alone, so links are not resolved and the path need not exist. With /a/b
    // shown, "../c" becomes "/a/c", and an empty text becomes the folder shown.
    return withoutTrailingSlash(fs::path(path).lexically_normal().string());
}

bool UXSavePanel::showFolder(const std::string& path)
{
    std::string folder = resolvePath(path);
    // On failure nothing has changed yet, so the old folder stays on show and callers can try
    // another path.
    if (!isFolderPath(folder))
        return false;
    mFolder = folder;
    if (mPathField) {
        // Ends any edit in progress first, so half-typed text does not stand in the way of the new
        // path.
        mPathField->abortEditing();
        mPathField->setStringValue(mFolder);
    }
    reloadEntries();
    return true;
}

void UXSavePanel::reloadEntries()
{
    // The old selection goes first, while the rows it names are still the old ones.
    if (mTable)
        mTable->deselectAll(nullptr);
    mEntries = listFolder(mFolder);
    // Folders are never dimmed, even where they cannot be chosen, so that the user can still walk
    // through them.
    for (Entry& entry : mEntries)
        entry.dimmed = !entry.folder && !(mIsOpenPanel ? mCanChooseFiles && allowsFileName(entry.name)
                                                       : allowsFileName(entry.name));
    if (mTable) {
        // Applied at each reload, so a setting changed between runs takes effect when the folder
        // is next listed.
        mTable->setAllowsMultipleSelection(mIsOpenPanel && mAllowsMultipleSelection);
        mTable->reloadData();
        mTable->scrollRowToVisible(0);
    }
    // A new folder shows nothing chosen, except in a folder panel, which chooses the folder shown.
    setChosen(mIsOpenPanel && mCanChooseDirectories && !mCanChooseFiles ? std::vector<std::string>{mFolder}
                                                                         : std::vector<std::string>{});
}

std::string UXSavePanel::entryPath(const Entry& entry) const
{
    // The root already ends in a slash; without this case "etc" would become "//etc" and no longer
    // equal a normalised path.
    return mFolder == "/" ? "/" + entry.name : mFolder + "/" + entry.name;
}

bool UXSavePanel::isEntryChoosable(const Entry& entry) const
{
    if (entry.dimmed)
        return false;
    // A folder in a save panel can be selected and opened but is not a file to write.
    if (!mIsOpenPanel)
        return !entry.folder;
    return entry.folder ? mCanChooseDirectories : mCanChooseFiles;
}

void UXSavePanel::setChosen(std::vector<std::string> paths)
{
    // Setting the same paths again is silent, so the delegate hears only of real changes.
    if (paths == mChosen)
        return;
    mChosen = std::move(paths);
    updateOKButton();
    // The delegate is outside code and may drop the last reference to the panel during the
    // callback.
    UXRef<UXSavePanel> keep(this);
    if (UXRef<UXObject> object = mDelegate.lock())
        if (auto* delegate = dynamic_cast<UXOpenSavePanelDelegate*>(object.get()))
            delegate->panelSelectionDidChange(this);
}

void UXSavePanel::updateOKButton()
{
    if (!mOKButton)
        return;
    // A save panel confirms by name; an open panel needs a choice, or a selected folder to open.
    bool enabled = !mIsOpenPanel || !mChosen.empty() || (mTable && mTable->numberOfSelectedRows() > 0);
    mOKButton->setEnabled(enabled);
}

std::vector<std::string> UXSavePanel::chosenPaths() const
{
    std::vector<std::string> paths;
    // Folders get a trailing slash, so "/a/docs" becomes "/a/docs/". The disk is asked at the time
    // of the call, and a file still to be saved counts as no folder.
    for (const std::string& path : mChosen)
        paths.push_back(isFolderPath(path) && path != "/" ? path + "/" : path);
    return paths;
}

UXRef<UXURL> UXSavePanel::URL() const
{
    if (mChosen.empty())
        return {};
    return UXURL::fileURLWithPathIsDirectory(mChosen.front(), isFolderPath(mChosen.front()));
}

std::string UXSavePanel::whyNotChoosable(const std::vector<std::string>& paths) const
{
    // An empty result means that the paths can be chosen, and callers test just that. Otherwise
    // the text is the reason handed to the answer source.
    if (paths.empty())
        return "no file given";
    if (!mIsOpenPanel && paths.size() != 1)
        return "a save panel takes one path, not " + std::to_string(paths.size());
    if (mIsOpenPanel && paths.size() > 1 && !mAllowsMultipleSelection)
        return "the panel chooses one file, not " + std::to_string(paths.size());
    for (const std::string& path : paths) {
        std::error_code error;
        // The error_code form reports a missing file through the status instead of throwing.
        fs::file_status status = fs::status(path, error);
        bool exists = fs::exists(status);
        bool folder = fs::is_directory(status);
        // The slash is removed first because filename() of "/a/b/" is empty.
        std::string name = fs::path(withoutTrailingSlash(path)).filename().string();
        if (!mIsOpenPanel) {
            if (folder)
                return "\"" + path + "\" is a folder";
            // The file to save need not exist, but the folder that will hold it must.
            std::string parent = fs::path(path).parent_path().string();
            if (!isFolderPath(parent.empty() ? "/" : parent))
                return "there is no folder \"" + parent + "\" to save in";
            continue;
        }
        if (!exists)
            return "there is no file \"" + path + "\"";
        if (folder && !mCanChooseDirectories)
            return "\"" + path + "\" is a folder, and the panel chooses no folders";
        if (!folder && !mCanChooseFiles)
            return "\"" + path + "\" is a file, and the panel chooses only folders";
        if (!folder && !allowsFileName(name))
            return "\"" + path + "\" is not of a type the panel allows";
    }
    return {};
}

// --- the list --------------------------------------------------------------------------------------

int UXSavePanel::numberOfRowsInTableView(UXTableView*) { return int(mEntries.size()); }

UXRef<UXObject> UXSavePanel::tableViewObjectValueForTableColumn(UXTableView*, UXTableColumn* column, int row)
{
    // The table may ask about a row that the current list no longer has, so the row is checked
    // before indexing.
    if (row < 0 || row >= int(mEntries.size()) || !column)
        return {};
    const Entry& entry = mEntries[size_t(row)];
    if (column->identifier() && column->identifier()->UTF8String() == "kind") {
        if (entry.folder)
            return UXStr("Folder");
        std::string extension = extensionOf(entry.name);
        for (char& c : extension)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // "photo.jpg" shows as "JPG file", and a name without an extension shows as "File".
        return UXStr(extension.empty() ? "File" : extension + " file");
    }
    return UXStr(entry.name);
}

void UXSavePanel::tableViewWillDisplayCell(UXTableView*, UXCell* cell, UXTableColumn*, int row)
{
    if (cell && row >= 0 && row < int(mEntries.size()))
        cell->setEnabled(!mEntries[size_t(row)].dimmed);
}

bool UXSavePanel::tableViewShouldSelectRow(UXTableView*, int row)
{
    return row >= 0 && row < int(mEntries.size()) && !mEntries[size_t(row)].dimmed;
}

void UXSavePanel::tableViewSelectionDidChange(UXNotification*)
{
    // applyScriptedAnswer is selecting rows to mirror a choice that it sets itself afterwards, so
    // these changes must not set another one.
    if (mSelectingForAnswer)
        return;
    std::vector<std::string> chosen;
    for (int row : mTable->selectedRowIndexes()) {
        if (row < 0 || row >= int(mEntries.size()))
            continue;
        const Entry& entry = mEntries[size_t(row)];
        if (isEntryChoosable(entry))
            chosen.push_back(entryPath(entry));
    }
    if (!mIsOpenPanel) {
        // A file picked in a save panel names the file to write.
        if (!chosen.empty())
            setNameFieldStringValue(fs::path(chosen.front()).filename().string());
        // A save panel leaves mChosen alone here; confirmSave sets it once the name is final.
        updateOKButton();
        return;
    }
    // With nothing selected, a panel that chooses only folders falls back to the folder shown, as
    // reloadEntries does.
    if (chosen.empty() && mCanChooseDirectories && !mCanChooseFiles)
        chosen.push_back(mFolder);
    setChosen(std::move(chosen));
    // Needed besides the call in setChosen: selecting a folder that cannot be chosen may leave
    // mChosen unchanged, yet the selected row enables OK so that it can open the folder.
    updateOKButton();
}

// --- actions -----------------------------------------------------------------------------------------

void UXSavePanel::openEntryPath(const std::string& path, bool isFolder)
{
    // A folder normally opens in place. In an open panel that chooses folders, with several rows
    // selected, it goes on to the checks below like a file.
    if (isFolder && !(mIsOpenPanel && mCanChooseDirectories && mTable->numberOfSelectedRows() > 1)) {
        showFolder(path);
        return;
    }
    if (!mIsOpenPanel) {
        setNameFieldStringValue(fs::path(path).filename().string());
        // Goes through savePath instead of using the path directly, so the name gets the same
        // extension rule as a typed one.
        confirmSave(savePath(), true);
        return;
    }
    if (!whyNotChoosable({path}).empty())
        return;
    setChosen({path});
    finish(UXModalResponseOK);
}

void UXSavePanel::ok(UXObject*)
{
    if (!mRunning)
        return;
    if (!mIsOpenPanel) {
        // Text still being edited has to reach the field before savePath reads it.
        if (mNameField)
            mNameField->commitEditing();
        std::string path = savePath();
        if (path.empty())
            return;
        if (isFolderPath(path)) {
            // A name that is a folder opens it.
            showFolder(path);
            setNameFieldStringValue("");
            return;
        }
        // Files named by a scripted answer replace an existing file without a question; a user is
        // asked.
        confirmSave(path, !mAnsweringScript);
        return;
    }
    // One selected folder, in a panel that does not choose folders: OK opens it.
    if (mTable->numberOfSelectedRows() == 1) {
        int row = mTable->selectedRow();
        if (row >= 0 && row < int(mEntries.size()) && mEntries[size_t(row)].folder && !mCanChooseDirectories) {
            showFolder(entryPath(mEntries[size_t(row)]));
            return;
        }
    }
    // Nothing to return, so the panel stays open.
    if (mChosen.empty())
        return;
    finish(UXModalResponseOK);
}

void UXSavePanel::cancel(UXObject*)
{
    if (mRunning)
        finish(UXModalResponseCancel);
}

void UXSavePanel::goUp(UXObject*)
{
    // The root has no parent to go to, and an empty folder means that none has been shown yet.
    if (mFolder.empty() || mFolder == "/")
        return;
    showFolder(fs::path(mFolder).parent_path().string());
}

void UXSavePanel::goHome(UXObject*) { showFolder(homeFolder()); }

void UXSavePanel::newFolder(UXObject*)
{
    if (mIsOpenPanel || !mCanCreateDirectories || mFolder.empty())
        return;
    std::string base = "untitled folder";
    for (int n = 1; n < 1000; ++n) {
        std::string name = n == 1 ? base : base + " " + std::to_string(n);
        std::error_code error;
        // When a folder of that name exists, this returns false without an error and the next
        // number is tried: "untitled folder", then "untitled folder 2". A real error ends the
        // attempt.
        if (fs::create_directory(fs::path(mFolder) / name, error)) {
            reloadEntries();
            return;
        }
        if (error)
            return;
    }
}

void UXSavePanel::choosePath(const std::string& text)
{
    if (text.empty())
        return;
    std::string path = resolvePath(text);
    if (isFolderPath(path)) {
        showFolder(path);
        return;
    }
    // A typed file path is split. With "/tmp/a.txt" the panel shows /tmp, puts "a.txt" in the name
    // field and then confirms as if the name had been typed there.
    if (!mIsOpenPanel) {
        std::string parent = fs::path(path).parent_path().string();
        if (!isFolderPath(parent))
            return;
        showFolder(parent);
        setNameFieldStringValue(fs::path(path).filename().string());
        confirmSave(savePath(), true);
        return;
    }
    std::error_code error;
    if (!fs::exists(path, error)) {
        // Nothing there: the field goes back to the folder shown.
        mPathField->setStringValue(mFolder);
        return;
    }
    // A path that the panel does not allow is passed over and the panel stays open.
    if (!whyNotChoosable({path}).empty())
        return;
    setChosen({path});
    finish(UXModalResponseOK);
}

std::string UXSavePanel::savePath() const
{
    std::string name = nameFieldStringValue();
    // An empty result means that there is no target yet, and both ok and confirmSave stop on it.
    if (name.empty() || mFolder.empty())
        return {};
    fs::path path = name[0] == '/' ? fs::path(name) : fs::path(mFolder) / name;
    std::string file = path.lexically_normal().string();
    // Checked before an extension is added, so the name of an existing folder stays as it is and
    // ok can open that folder.
    if (isFolderPath(file))
        return withoutTrailingSlash(file);
    // The first allowed extension goes on a name that has none of the allowed ones.
    if (!mAllowedFileTypes.empty() && !allowsFileName(path.filename().string())) {
        // Quoted file types and empty texts cannot serve as extensions. With "'WAVE'" and "wav"
        // allowed, "beat" becomes "beat.wav" and "beat.mp3" becomes "beat.mp3.wav".
        for (const std::string& type : mAllowedFileTypes) {
            if (type.empty() || type.front() == '\'')
                continue;
            file += (type.front() == '.' ? "" : ".") + type;
            break;
        }
    }
    return file;
}

void UXSavePanel::confirmSave(const std::string& path, bool askToReplace)
{
    if (path.empty())
        return;
    std::error_code error;
    if (askToReplace && fs::exists(path, error) && !askWhetherToReplace(path)) {
        // Lets applyScriptedAnswer tell a declined replacement from an OK that failed to end the
        // panel.
        mReplaceDeclined = true;
        return;
    }
    // The choice is set before the panel ends, because a completion run by finish may read it.
    setChosen({path});
    finish(UXModalResponseOK);
}

void UXSavePanel::keyDown(UXEvent* event)
{
    // Return is used up even while OK is disabled, so it does not travel on to UXPanel.
    if (event && (event->keyCode() == UXKeyCodeReturn || event->keyCode() == UXKeyCodeKeypadEnter)) {
        if (mOKButton && mOKButton->isEnabled())
            ok(this);
        return;
    }
    if (event && event->keyCode() == UXKeyCodeEscape) {
        cancel(this);
        return;
    }
    UXPanel::keyDown(event);
}

void UXSavePanel::close()
{
    // Closing a running panel counts as Cancel, so a modal loop is stopped or a completion is run
    // instead of being left waiting.
    if (mRunning) {
        finish(UXModalResponseCancel);
        return;
    }
    UXPanel::close();
}

// --- running -----------------------------------------------------------------------------------------

void UXSavePanel::prepareToShow()
{
    mRunning = true;
    mResult = UXModalResponseCancel;
    // Cleared directly instead of through setChosen, so the delegate is not told about the
    // leftovers of an earlier run.
    mChosen.clear();
    if (mNameField)
        mNameField->setStringValue(mProposedName);
    layoutViews();
    // The start folder is preferred to the last confirmed one. If the one picked can no longer be
    // shown, the home folder is tried and then the root.
    std::string start = !mStartFolder.empty() ? mStartFolder : lastFolder();
    if (start.empty() || !showFolder(start))
        if (!showFolder(homeFolder()))
            showFolder("/");
    // setChosen returns early when the choice was empty and stays empty, so the button's state is
    // set here in any case.
    updateOKButton();
    setInitialFirstResponder(mIsOpenPanel ? static_cast<UXView*>(mTable.get()) : mNameField.get());
    traceShown();
}

void UXSavePanel::traceShown()
{
    nlohmann::json panel = {{"kind", mIsOpenPanel ? "open" : "save"},
                            {"title", title() ? title()->UTF8String() : std::string()},
                            {"types", mAllowedFileTypes}};
    // What else the caller set up, so a script can check the panel it was shown.
    if (const auto* open = dynamic_cast<const UXOpenPanel*>(this)) {
        panel["files"] = open->canChooseFiles();
        panel["directories"] = open->canChooseDirectories();
        panel["multiple"] = open->allowsMultipleSelection();
    }
    // An absent accessory or delegate is written as a JSON null, so both keys are present in each
    // trace.
    panel["accessory"] = mAccessoryView ? nlohmann::json(mAccessoryView->className()) : nlohmann::json();
    UXObject* heldDelegate = delegate();
    panel["delegate"] = heldDelegate ? nlohmann::json(heldDelegate->className()) : nlohmann::json();
    // dump would throw on text that is not valid UTF-8, such as an odd title; the replace handler
    // substitutes the bad bytes instead.
    UXModalAnswerSource::trace(
        nlohmann::json{{"panel", panel}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool UXSavePanel::askWhetherToReplace(const std::string& path)
{
    fs::path file(path);
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    alert->setAlertStyle(UXAlertStyleWarning);
    alert->setMessageText("\u201C" + file.filename().string() + "\u201D already exists. Do you want to replace it?");
    alert->setInformativeText("A file with the same name already exists in \u201C" +
                              file.parent_path().filename().string() +
                              "\u201D. Replacing it overwrites its current contents.");
    // The order matters: the result is compared with the code of the first button, so "Replace"
    // has to be added first.
    alert->addButtonWithTitle("Replace");
    alert->addButtonWithTitle("Cancel");
    return alert->runModal() == UXAlertFirstButtonReturn;
}

UXModalQuestion UXSavePanel::question(bool sheet)
{
    UXModalQuestion question;
    question.kind = mIsOpenPanel ? UXModalQuestion::Kind::OpenPanel : UXModalQuestion::Kind::SavePanel;
    question.title = title() ? title()->UTF8String() : std::string();
    question.window = this;
    question.sheet = sheet;
    return question;
}

bool UXSavePanel::applyScriptedAnswer(UXModalAnswerSource* source, const UXModalAnswer& answer,
                                      const UXModalQuestion& question)
{
    // Ending the panel runs the completion, which may release the panel while this method is still
    // using it.
    UXRef<UXSavePanel> keep(this);
    std::optional<long> button;
    if (answer.buttonTitle) {
        // The button answers to its current title, including a custom prompt, and also to plain
        // "OK".
        std::string okTitle = mOKButton->title() ? mOKButton->title()->UTF8String() : std::string();
        if (*answer.buttonTitle == okTitle || *answer.buttonTitle == "OK")
            button = UXModalResponseOK;
        else if (*answer.buttonTitle == "Cancel")
            button = UXModalResponseCancel;
        else {
            source->refused(question, "the panel has no button \"" + *answer.buttonTitle + "\"");
            finish(UXModalResponseCancel);
            return true;
        }
    } else if (answer.button) {
        // The number is used as the response code as it stands, so other values are refused. A
        // refusal also cancels, which leaves no panel waiting.
        if (*answer.button != 0 && *answer.button != 1) {
            source->refused(question, "a panel's button is 1 (OK) or 0 (Cancel), not " + std::to_string(*answer.button));
            finish(UXModalResponseCancel);
            return true;
        }
        button = *answer.button;
    }
    if (!answer.files.empty()) {
        // Paths are resolved against the folder that prepareToShow opened, so relative names and
        // "~" work in answers.
        std::vector<std::string> paths;
        for (const std::string& path : answer.files)
            paths.push_back(resolvePath(path));
        if (!mIsOpenPanel && paths.size() == 1 && !mAllowedFileTypes.empty() && !isFolderPath(paths[0])) {
            // The name goes through the name field, so the extension is appended as for a user.
            fs::path file(paths[0]);
            if (isFolderPath(file.parent_path().string())) {
                showFolder(file.parent_path().string());
                setNameFieldStringValue(file.filename().string());
                // The completed name replaces the given one, so the check and the choice below use
                // the final path: "/tmp/beat" with "wav" allowed becomes "/tmp/beat.wav".
                paths[0] = savePath();
            }
        }
        // The paths are checked as a group, so one bad path refuses the whole answer.
        if (std::string why = whyNotChoosable(paths); !why.empty()) {
            source->refused(question, why);
            finish(UXModalResponseCancel);
            return true;
        }
        // Show the folder of the first, select what lies in it, and take the paths as chosen.
        std::string parent = fs::path(paths.front()).parent_path().string();
        // Has to come before setChosen, because showing a folder resets the choice. Paths in other
        // folders stay chosen but have no row to select.
        showFolder(parent.empty() ? "/" : parent);
        if (!mIsOpenPanel) {
            setNameFieldStringValue(fs::path(paths.front()).filename().string());
        } else {
            UXIndexSet rows;
            for (size_t i = 0; i < mEntries.size(); ++i)
                if (std::find(paths.begin(), paths.end(), entryPath(mEntries[i])) != paths.end())
                    rows.insert(int(i));
            // The rows show the choice; the delegate hears of it once, in the answer's order.
            mSelectingForAnswer = true;
            mTable->selectRowIndexes(rows, false);
            mSelectingForAnswer = false;
        }
        setChosen(paths);
    }
    if (answer.steps) {
        // The steps get the panel itself and may end it, in which case there is no button left to
        // press.
        answer.steps(*this);
        if (!mRunning)
            return true;
    }
    if (!button) {
        if (answer.files.empty()) {
            source->refused(question, "the answer chooses no files and presses no button");
            finish(UXModalResponseCancel);
            return true;
        }
        // Files without a button count as pressing OK.
        button = UXModalResponseOK;
    }
    if (*button == UXModalResponseOK) {
        // Files the answer chose replace an existing file without asking; a bare OK asks as it
        // asks a user (the alert takes the next answer).
        mAnsweringScript = !answer.files.empty();
        mReplaceDeclined = false;
        ok(this);
        mAnsweringScript = false;
        // Still running means that OK did not go through, for example because it opened a folder.
        // A declined replacement is a proper outcome and is cancelled without a refusal.
        if (mRunning) {
            if (!mReplaceDeclined)
                source->refused(question, mChosen.empty() && mIsOpenPanel ? "OK with nothing chosen" : "OK did not end the panel");
            finish(UXModalResponseCancel);
        }
    } else {
        finish(UXModalResponseCancel);
    }
    return true;
}

long UXSavePanel::runModal()
{
    // A nested call on a panel that already runs returns at once and leaves the first run
    // untouched.
    if (mRunning)
        return UXModalResponseCancel;
    UXRef<UXSavePanel> keep(this);
    UXApplication* app = UXApplication::sharedApplication();
    // Set before prepareToShow, since layoutViews reads the form to decide what goes in the
    // message row, and finish uses it to choose how to end.
    mForm = Form::Modal;
    prepareToShow();
    if (UXModalAnswerSource* source = UXModalAnswerSource::installed()) {
        // Tells finish not to stop a modal loop, because this branch opens a session and applies
        // the answer without running one.
        mScripted = true;
        UXModalQuestion asked = question(false);
        UXModalSession* session = app->beginModalSessionForWindow(this);
        app->updateWindows();
        if (std::optional<UXModalAnswer> answer = source->answerFor(asked)) {
            applyScriptedAnswer(source, *answer, asked);
        } else {
            // runModal has to return a result, so without an answer it cancels; begin leaves its
            // panel open instead.
            source->unanswered(asked);
            finish(UXModalResponseCancel);
        }
        if (mRunning)
            finish(UXModalResponseCancel);
        app->endModalSession(session);
        mScripted = false;
        // Reported once the session is over, when mResult is final.
        source->ended(asked, mResult);
    } else {
        // Drawn before the loop first waits, so a window system shows it at once.
        makeKeyAndOrderFront();
        app->updateWindows();
        long code = app->runModalForWindow(this);
        // Ended without a button (no event can come any more): cancelled.
        if (mRunning)
            finish(code == UXModalResponseOK ? UXModalResponseOK : UXModalResponseCancel);
    }
    mForm = Form::None;
    // finish leaves a modal panel on screen, so it is taken down here for both branches.
    orderOut();
    return mResult;
}

void UXSavePanel::beginSheetModalForWindow(UXWindow* window, std::function<void(long code)> completion)
{
    begin(window ? Form::Sheet : Form::Window, window, std::move(completion));
}

void UXSavePanel::beginWithCompletionHandler(std::function<void(long code)> completion)
{
    begin(Form::Window, nullptr, std::move(completion));
}

void UXSavePanel::begin(Form form, UXWindow* parent, std::function<void(long)> completion)
{
    // A second begin on a running panel is ignored, and its completion is not called.
    if (mRunning)
        return;
    UXRef<UXSavePanel> keep(this);
    mForm = form;
    mCompletion = std::move(completion);
    mSheetParent = parent;
    prepareToShow();
    if (form == Form::Sheet)
        parent->beginSheet(this, {}); // the panel's own end runs the completion
    else
        makeKeyAndOrderFront();
    UXApplication::sharedApplication()->updateWindows();
    if (UXModalAnswerSource* source = UXModalAnswerSource::installed()) {
        UXModalQuestion asked = question(form == Form::Sheet);
        // No answer: the sheet stays open for later steps.
        if (std::optional<UXModalAnswer> answer = source->answerFor(asked)) {
            applyScriptedAnswer(source, *answer, asked);
            if (mRunning)
                finish(UXModalResponseCancel);
        }
    }
}

void UXSavePanel::finish(long code)
{
    if (!mRunning)
        return;
    UXRef<UXSavePanel> keep(this);
    // Cleared before anything else happens, so a cancel or close that arrives while the panel is
    // being taken down finds nothing to end.
    mRunning = false;
    mResult = code;
    // Only a confirmed panel updates the shared folder; cancelling leaves it for the next panel as
    // it was.
    if (code == UXModalResponseOK && !mFolder.empty())
        lastFolder() = mFolder;
    if (mForm == Form::Modal) {
        // Stopping the modal loop makes runModal continue, and it then hides the panel and returns
        // mResult.
        if (!mScripted)
            UXApplication::sharedApplication()->stopModalWithCode(code);
        return;
    }
    endSheetOrWindow();
}

void UXSavePanel::endSheetOrWindow()
{
    UXRef<UXSavePanel> keep(this);
    Form form = mForm;
    mForm = Form::None;
    // Moved to a local and cleared from the panel, so it runs once and the panel holds no
    // completion when it is called.
    std::function<void(long)> completion = std::move(mCompletion);
    mCompletion = nullptr;
    if (UXRef<UXWindow> parent = mSheetParent.lock(); parent && form == Form::Sheet)
        parent->endSheet(this, mResult);
    mSheetParent = nullptr;
    orderOut();
    // The answer source hears of the end before the completion runs, so a panel opened by the
    // completion is reported after this one.
    if (UXModalAnswerSource* source = UXModalAnswerSource::installed())
        source->ended(question(form == Form::Sheet), mResult);
    // Comes last because the completion may begin this panel again, and nothing after it may touch
    // the panel's state.
    if (completion)
        completion(mResult);
}
