/*
 * Keeps the controls of the network send editor and its sound unit in step, in both directions.
 * Binding a unit starts an event listener and copies the unit's state into the controls; later
 * property changes run the same copying again, while status changes go straight to the status
 * text. The actions write port, format, name, password and the connection flag to the unit, and a
 * refused port or name is replaced in its field by the unit's own value. The password goes one way
 * and is not read back. While the listener lives it keeps the view alive, so listening has to be
 * ended for the view to be freed.
 */
#include "src/RemoteUI/SNNetSendView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXLocaleFormat.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "src/RemoteUI/SNRemoteStrings.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kLineListenerCreate = 314;
constexpr int kLineAddParameter = 372;
constexpr int kLineListenerDispose = 386;
constexpr uint32_t kAnyScope = 0xFFFFFFFF;
constexpr uint32_t kAnyElement = 0xFFFFFFFF;
constexpr uint32_t kMinPort = 1024;
constexpr uint32_t kMaxPort = 65535;

// Whether a translated format holds exactly `count` "%d" conversions and no other (a table's
// text must not make the formatting read what was not given).
bool takesIntegers(std::string_view format, int count)
{
    // "%%" is skipped as a literal percent sign, so "%d%% of %d" counts two. "%5d", "%s" or a lone
    // "%" at the end makes the whole text unfit, because the character right after the sign must
    // be 'd'.
    int found = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        if (i + 1 >= format.size() || format[i + 1] != 'd')
            return false;
        ++found;
        ++i;
    }
    return found == count;
}

} // namespace

SNNetSendView::~SNNetSendView()
{
    // The listener needs no disposal here: mSelfReference holds the view for as long as the
    // listener lives, so destruction comes after _removeListeners.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

void SNNetSendView::setPasswordBox(UXTextField* field)
{
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // The observation is tied to one field, so the old field is dropped before the new one is
    // stored; otherwise typing in a replaced field would still mark the password as edited. The
    // mark is reset as well, since it spoke of the old field's text.
    if (mPasswordBox)
        center->removeObserver(this, UXControlTextDidChangeNotification(), mPasswordBox.get());
    mPasswordBox = field;
    mPasswordEdited = false;
    if (field)
        center->addObserver(this, &SNNetSendView::passwordEdited, UXControlTextDidChangeNotification(), field);
}

void SNNetSendView::passwordEdited(UXNotification*) { mPasswordEdited = true; }

// ---- Binding and listening

void SNNetSendView::setSN(SNUnit* unit)
{
    // The old listener goes before mAU changes, so events of the previous unit do not refresh a
    // view already bound to the next. Removing it also gives up the view's reference to itself, so
    // the caller must hold its own across this call.
    if (mAU)
        _removeListeners();
    mAU = unit;
    _addListeners();
    agreeWithAU();
    connectButtonAgreeWithAU();
}

void SNNetSendView::_addListeners()
{
    SNEventListenerRef listener = nullptr;
    // The listener gets a bare pointer to the view and is tied to the run loop current at this
    // call, so the thread that calls setSN decides where events are delivered.
    if (SNEventListenerCreate(&SNNetSendView::eventListener, this, UXRunLoop::currentRunLoop(), UXRunLoopCommonModes(),
                              kNotificationInterval, 0, &listener) != kSNNoErr || !listener) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod("_addListeners", this, kSourceFile,
                                                                    kLineListenerCreate,
                                                                    "[SNNetSendView _addListeners] SNListenerCreate()");
        return;
    }
    mListener = listener;
    // Keeps the bare pointer given to the listener valid. This is a deliberate cycle, which
    // _removeListeners breaks.
    mSelfReference = UXRef<SNNetSendView>(this);
    SoundNodeEvent flag = SNMakePropertyEvent(mAU, kDisconnectProperty, kSNScope_Global, 0);
    SNEventListenerAddEventType(mListener, this, &flag);
    for (uint32_t property : {kPortProperty, kFormatProperty, kServiceNameProperty}) {
        SoundNodeEvent event = SNMakePropertyEvent(mAU, property, kAnyScope, kAnyElement);
        SNEventListenerAddEventType(mListener, this, &event);
    }
    SoundNodeParameter status{mAU, kStatusParameter, kSNScope_Global, 0};
    // A failure here is reported but the listener stays, so property changes still reach the view
    // without live status updates.
    if (SNListenerAddParameter(mListener, nullptr, &status) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod("_addListeners", this, kSourceFile, kLineAddParameter,
                                                                    "[SNNetSendView _addListeners] SNListenerAddParameter()");
}

void SNNetSendView::_removeListeners()
{
    if (!mListener)
        return;
    SNEventListenerRef listener = mListener;
    // Cleared before the disposal, so a further call, from setSN or from leaving the superview,
    // finds no listener and returns at once.
    mListener = nullptr;
    if (SNListenerDispose(listener) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod("_removeListeners", this, kSourceFile,
                                                                    kLineListenerDispose,
                                                                    "[SNNetSendView _removeListeners] SNListenerDispose()");
    // Last: the view may go with its own reference.
    UXRef<SNNetSendView> self = std::move(mSelfReference);
}

void SNNetSendView::eventListener(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t, float value)
{
    auto* view = static_cast<SNNetSendView*>(userData);
    // Handling an event may lead to _removeListeners, which drops the view's own reference; this
    // one keeps the view valid until the callback returns.
    UXRef<SNNetSendView> keep(view);
    switch (event->mEventType) {
    case kSNEvent_PropertyChange:
        // Whichever property changed, the controls are all read again, so a newly observed
        // property needs no case of its own here.
        view->agreeWithAU();
        view->connectButtonAgreeWithAU();
        break;
    case kSNEvent_ParameterValueChange:
        view->_parameterListener(object, &event->mArgument.mParameter, value);
        break;
    default: break; // gestures
    }
}

void SNNetSendView::_parameterListener(UXObject*, const SoundNodeParameter* parameter, float value)
{
    // The finite test comes before the cast because converting NaN or an infinity to int is
    // undefined. The fraction is cut off, so 2.9 becomes status 2.
    if (parameter && parameter->mParameterID == kStatusParameter && std::isfinite(value))
        setStatus(static_cast<int>(value));
}

void SNNetSendView::viewWillMoveToSuperview(UXView* newSuperview)
{
    // The base class runs first, since removing the listeners may release the last reference to
    // the view. Without the removal a view taken out of its window would keep itself alive.
    // Putting it back does not resume listening; setSN does.
    UXView::viewWillMoveToSuperview(newSuperview);
    if (!newSuperview)
        _removeListeners();
}

// ---- Agreeing with the unit

void SNNetSendView::agreeWithAU()
{
    if (!mAU)
        return;
    // The readings are independent: one that fails leaves its control as it was, and the rest
    // still go on. A port outside 1024 to 65535 is likewise not shown.
    float status = 0;
    if (SoundNodeGetParameter(mAU, kStatusParameter, kSNScope_Global, 0, &status) == kSNNoErr && std::isfinite(status))
        setStatus(static_cast<int>(status));
    uint32_t port = 0;
    uint32_t size = sizeof port;
    if (SoundNodeGetProperty(mAU, kPortProperty, kSNScope_Global, 0, &port, &size) == kSNNoErr && port >= kMinPort &&
        port <= kMaxPort && mPortTextBox)
        mPortTextBox->setStringValue(std::to_string(port));
    retitleFormats();
    int32_t format = 0;
    size = sizeof format;
    if (SoundNodeGetProperty(mAU, kFormatProperty, kSNScope_Global, 0, &format, &size) == kSNNoErr && mFormatMenu &&
        !mFormatMenu->selectItemWithTag(format))
        mFormatMenu->selectItemAtIndex(-1); // no item has that tag
    showUnitServiceName();
}

void SNNetSendView::connectButtonAgreeWithAU()
{
    uint32_t flag = 0;
    uint32_t size = sizeof flag;
    // A nonzero flag means disconnected. If the flag cannot be read, the button keeps its title.
    if (mAU && SoundNodeGetProperty(mAU, kDisconnectProperty, kSNScope_Global, 0, &flag, &size) == kSNNoErr)
        titleButton(flag != 0);
}

void SNNetSendView::titleButton(bool disconnected)
{
    // The title names what a click will do, not the present state: a disconnected unit gets the
    // "connect" text.
    if (mDisconnectButton)
        mDisconnectButton->setTitle(
            SNRemoteStrings::remoteText(this, disconnected ? SNRemoteStrings::kConnect : SNRemoteStrings::kDisconnect).get());
}

void SNNetSendView::setStatus(int code)
{
    // A code without a key leaves the previous status text standing.
    if (const char* key = SNRemoteStrings::statusKey(code, 5); key && mStatusField)
        mStatusField->setStringValue(SNRemoteStrings::remoteText(this, key).get());
}

std::optional<SNNetSendView::FormatTitle> SNNetSendView::formatTitle(int tag)
{
    // Keys of the host's own default table.
    constexpr const char* kHostTable = "Localizable";
    // The position in this table is the menu item's tag, so entries must not be moved or inserted
    // in between. Tag 1 gives "24 bit integer PCM", tag 6 gives "IMA 4:1", and tag 5 has no title.
    // A second number of 0 means that the format takes one number.
    static const FormatTitle titles[] = {
        {UXStringTableKey("%d bit floating point PCM", kHostTable), 32, 0},
        {UXStringTableKey("%d bit integer PCM", kHostTable), 24, 0},
        {UXStringTableKey("%d bit integer PCM", kHostTable), 16, 0},
        {UXStringTableKey("%d bit Orvane Lossless", kHostTable), 24, 0},
        {UXStringTableKey("%d bit Orvane Lossless", kHostTable), 16, 0},
        {nullptr, 0, 0},
        {UXStringTableKey("IMA %d:%d", kHostTable), 4, 1},
        {UXStringTableKey("AAC %d kbps per channel", kHostTable), 128, 0},
        {UXStringTableKey("AAC %d kbps per channel", kHostTable), 96, 0},
        {UXStringTableKey("AAC %d kbps per channel", kHostTable), 80, 0},
        {UXStringTableKey("AAC %d kbps per channel", kHostTable), 64, 0},
        {UXStringTableKey("AAC %d kbps per channel", kHostTable), 48, 0},
        {UXStringTableKey("AAC %d kbps per channel", kHostTable), 40, 0},
        {UXStringTableKey("AAC %d kbps per channel", kHostTable), 32, 0},
        {UXStringTableKey("AAC Low Delay %d kbps per channel", kHostTable), 64, 0},
        {UXStringTableKey("AAC Low Delay %d kbps per channel", kHostTable), 48, 0},
        {UXStringTableKey("AAC Low Delay %d kbps per channel", kHostTable), 40, 0},
        {UXStringTableKey("AAC Low Delay %d kbps per channel", kHostTable), 32, 0},
    };
    // Tags below 0, from 18 up, or at the empty entry give no title, and retitleFormats then
    // leaves the item's text alone.
    if (tag < 0 || tag >= static_cast<int>(std::size(titles)) || !titles[tag].format)
        return std::nullopt;
    return titles[tag];
}

void SNNetSendView::retitleFormats()
{
    if (!mFormatMenu)
        return;
    UXBundle* host = UXBundle::mainBundle();
    for (size_t i = 0; i < mFormatMenu->numberOfItems(); ++i) {
        UXMenuItem* item = mFormatMenu->itemAtIndex(i);
        std::optional<FormatTitle> title = item ? formatTitle(item->tag()) : std::nullopt;
        // A separator may carry tag 0, which is also the tag of the first format, so it is told
        // apart by its kind.
        if (!title || (item->tag() == 0 && item->isSeparatorItem()))
            continue;
        // The host's own table, with the empty fallback: the key shows when it has no entry.
        UXRef<UXString> format = host ? host->localizedString(title->format, "", "") : UXStr(title->format);
        const int count = title->second ? 2 : 1;
        std::string text = format->UTF8String();
        // The translation is used as a format string, so its conversions must match the numbers
        // passed. "IMA %d" for tag 6 holds one where two are given, and the key itself is used
        // instead.
        if (!takesIntegers(text, count))
            text = title->format;
        item->setTitle(count == 2 ? UXLocalizedStringWithFormat(text.c_str(), title->first, title->second).get()
                                  : UXLocalizedStringWithFormat(text.c_str(), title->first).get());
    }
}

// ---- Actions

std::optional<uint32_t> SNNetSendView::parsePort(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    uint32_t value = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Points and commas are passed over as digit grouping, so "52,800" reads as 52800. Any
        // other character ends the number: "5280x" gives 5280, and "abc" gives none because no
        // digit was seen.
        if (c == '.' || c == ',')
            continue;
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        digits = true;
        // Testing after each digit also rules out overflow: the value is at most 65535 before the
        // next step, which can make it no more than 655359.
        if (value > kMaxPort)
            return std::nullopt; // refused as soon as it passes the largest port
    }
    return digits ? std::optional<uint32_t>(value) : std::nullopt;
}

void SNNetSendView::applyPort()
{
    if (!mAU || !mPortTextBox)
        return;
    UXRef<UXString> text = mPortTextBox->stringValue();
    // The text converted to UTF-8 in a buffer of 64 bytes: a longer one is not read at all.
    if (!text || text->UTF8String().size() >= 64)
        return;
    std::optional<uint32_t> port = parsePort(text->view());
    // Text such as "80" parses but lies below 1024, so it is not sent. That case, unreadable text
    // and a refusal by the unit all fall through to showing the unit's port again.
    if (port && *port >= kMinPort && *port <= kMaxPort &&
        SoundNodeSetProperty(mAU, kPortProperty, kSNScope_Global, 0, &*port, sizeof *port) == kSNNoErr)
        return;
    showUnitPort();
}

void SNNetSendView::showUnitPort()
{
    uint32_t port = 0;
    uint32_t size = sizeof port;
    // Relies on the caller having checked mAU, as applyPort does.
    if (mPortTextBox && SoundNodeGetProperty(mAU, kPortProperty, kSNScope_Global, 0, &port, &size) == kSNNoErr)
        mPortTextBox->setStringValue(std::to_string(port));
}

void SNNetSendView::showUnitServiceName()
{
    UXString* name = nullptr;
    uint32_t size = sizeof name;
    if (!mAU || SoundNodeGetProperty(mAU, kServiceNameProperty, kSNScope_Global, 0, &name, &size) != kSNNoErr)
        return;
    UXRef<UXString> owned = UXRef<UXString>::adopt(name); // the reader owns it
    if (owned && mServiceNameField)
        mServiceNameField->setStringValue(owned.get());
}

void SNNetSendView::setPort(UXObject*) { applyPort(); }

void SNNetSendView::setFormat(UXObject*)
{
    // No item is selected after agreeWithAU meets a format that the menu lacks; sending nothing
    // then leaves the unit's format untouched.
    if (!mAU || !mFormatMenu || !mFormatMenu->selectedItem())
        return;
    int32_t tag = mFormatMenu->selectedTag();
    if (tag >= 0)
        SoundNodeSetProperty(mAU, kFormatProperty, kSNScope_Global, 0, &tag, sizeof tag);
}

void SNNetSendView::setServiceName(UXObject*)
{
    if (!mAU || !mServiceNameField)
        return;
    UXRef<UXString> name = mServiceNameField->stringValue();
    // The property's value is the string pointer itself, so its address and the size of a pointer
    // are passed, while name keeps the string alive during the call.
    UXString* data = name.get();
    if (!name || SoundNodeSetProperty(mAU, kServiceNameProperty, kSNScope_Global, 0, &data, sizeof data) != kSNNoErr)
        showUnitServiceName();
}

void SNNetSendView::setPassword(UXObject*)
{
    // Only the user's own typing is written: an edit that changed nothing sends nothing.
    if (!mAU || !mPasswordBox || !mPasswordEdited)
        return;
    // Cleared before sending, so a second action without new typing does not send again. A field
    // the user has emptied still counts as edited, and its empty text is sent.
    mPasswordEdited = false;
    UXRef<UXString> password = mPasswordBox->stringValue();
    UXString* data = password.get();
    if (password)
        SoundNodeSetProperty(mAU, kPasswordProperty, kSNScope_Global, 0, &data, sizeof data);
}

void SNNetSendView::disconnect(UXObject*)
{
    // The state is read from the unit rather than taken from the button, whose title may lag
    // behind. If it cannot be read, nothing is toggled.
    uint32_t flag = 0;
    uint32_t size = sizeof flag;
    if (!mAU || SoundNodeGetProperty(mAU, kDisconnectProperty, kSNScope_Global, 0, &flag, &size) != kSNNoErr)
        return;
    // A port typed but not yet committed reaches the unit before the connection changes, so
    // connecting uses the number on screen.
    applyPort();
    // The button is given the title of the coming state: with flag 0 the unit is connected, so 1
    // is sent and the button offers to connect. The change event later sets the title from the
    // unit's actual flag.
    titleButton(flag == 0);
    uint32_t toggled = flag != 0 ? 0 : 1;
    SoundNodeSetProperty(mAU, kDisconnectProperty, kSNScope_Global, 0, &toggled, sizeof toggled);
}

void SNNetSendView::mouseDown(UXEvent* event)
{
    // A click on the background ends the field's edit (its text is taken) before anything else.
    if (UXWindow* window = this->window())
        window->makeFirstResponder(window);
    UXView::mouseDown(event);
}
