/*
 * Takes files dropped from other programs through the XDND protocol and plays them into a toolkit
 * window's drag session. handleEvent() drives one drag at a time, held in mDrag: enter records the
 * source and what it offers, each position is passed to the window and answered with a status, and
 * leave or drop ends it. A drop needs a second step, because the file names are requested from the
 * source and arrive later as a SelectionNotify. The session has to be ended and the source
 * answered before mDrag is reset, as both read it.
 */
#include "platform/x11/UXX11DropTarget.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "platform/ui/UXDraggingInfo.h"
#include "platform/x11/UXX11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <utility>

std::vector<std::string> UXX11DropTarget::filePathsInURIList(std::string_view list)
{
    std::vector<std::string> paths;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // UXURL takes only well-formed URLs, and file URLs only with an empty or local host and
        // an absolute path; a path with an escaped NUL could not be a file's.
        UXRef<UXURL> url = UXURL::URLWithString(line);
        if (!url || !url->isFileURL())
            continue;
        std::string path = url->path();
        if (!path.empty() && path.find('\0') == std::string::npos)
            paths.push_back(std::move(path));
    }
    return paths;
}

void UXX11DropTarget::load(Display* display)
{
    mDisplay = display;
    auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
    mAware = atom("XdndAware");
    mEnter = atom("XdndEnter");
    mPosition = atom("XdndPosition");
    mStatus = atom("XdndStatus");
    mLeave = atom("XdndLeave");
    mDrop = atom("XdndDrop");
    mFinished = atom("XdndFinished");
    mSelection = atom("XdndSelection");
    mTypeList = atom("XdndTypeList");
    mActionList = atom("XdndActionList");
    mURIList = atom("text/uri-list");
    mProperty = atom("TESSEL_XDND_DROP");
    mCopy = atom("XdndActionCopy");
    mMove = atom("XdndActionMove");
    mLink = atom("XdndActionLink");
    mPrivate = atom("XdndActionPrivate");
}

void UXX11DropTarget::makeAware(unsigned long xid) const
{
    if (!mDisplay)
        return;
    // Xlib reads format 32 data as an array of long, even where long has 64 bits, so the version
    // has to be copied into an Atom before its address is passed.
    const Atom version = kVersion;
    XChangeProperty(mDisplay, xid, mAware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&version),
                    1);
}

// True means the event is used up and the display does nothing more with it. That includes XDND
// messages from a source other than the current one, which are swallowed without effect.
bool UXX11DropTarget::handleEvent(const XEvent& event, UXX11Window* mirror)
{
    if (!mDisplay)
        return false;
    if (event.type == SelectionNotify) {
        // A reply counts only while a drop waits for it and only for the window that asked. If a
        // new drag has begun meanwhile, dropping has been reset and the late reply is left alone.
        if (event.xselection.selection != mSelection || !mDrag.dropping ||
            event.xselection.requestor != mDrag.target)
            return false;
        selectionArrived(event);
        return true;
    }
    if (event.type != ClientMessage || event.xclient.format != 32)
        return false;
    const Atom type = event.xclient.message_type;
    const unsigned long source = static_cast<unsigned long>(event.xclient.data.l[0]);
    if (type == mEnter) {
        enter(event, mirror);
    } else if (type == mPosition) {
        // Once a drop is under way, further positions, leaves and drops are ignored, so that mDrag
        // stays as it is until the selection arrives.
        if (source == mDrag.source && !mDrag.dropping)
            position(event, mirror);
    } else if (type == mLeave) {
        if (source == mDrag.source && !mDrag.dropping)
            leave();
    } else if (type == mDrop) {
        if (source == mDrag.source && !mDrag.dropping)
            drop(event);
    } else {
        return false;
    }
    return true;
}

bool UXX11DropTarget::sourceOffersURIList(const XEvent& event) const
{
    const long* l = event.xclient.data.l;
    // The low bit of the second word says that the source has more than three types. Without it,
    // the offered types are in the last three words of the message itself.
    if (!(l[1] & 1)) {
        for (int i = 2; i < 5; ++i)
            if (Atom(l[i]) == mURIList)
                return true;
        return false;
    }
    // More than three types: they are listed on the source window.
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads up to 1024 atoms. If the source window is already gone, the call does not return
    // Success and the drag simply offers nothing. The data is freed whatever its type turned out
    // to be.
    if (XGetWindowProperty(mDisplay, Window(l[0]), mTypeList, 0, 1024, False, XA_ATOM, &actual, &format, &count,
                           &remaining, &data) == Success &&
        actual == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == mURIList;
    }
    if (data)
        XFree(data);
    return found;
}

// A source need not set this list. The result is then no operations, and position() adds the
// suggested one.
uint32_t UXX11DropTarget::listedOperations(unsigned long source) const
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    uint32_t operations = 0;
    if (XGetWindowProperty(mDisplay, Window(source), mActionList, 0, 64, False, XA_ATOM, &actual, &format, &count,
                           &remaining, &data) == Success &&
        actual == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            operations |= operationFor(atoms[i]);
    }
    if (data)
        XFree(data);
    return operations;
}

uint32_t UXX11DropTarget::operationFor(unsigned long action) const
{
    if (action == mCopy)
        return UXDragOperationCopy;
    if (action == mLink)
        return UXDragOperationLink;
    if (action == mMove)
        return UXDragOperationMove;
    if (action == mPrivate)
        return UXDragOperationPrivate;
    return UXDragOperationNone;
}

// If the source suggests move and the destination takes copy or move, the answer is move. If it
// suggests private instead, the answer is copy, the first in the order below.
unsigned long UXX11DropTarget::actionFor(uint32_t operations) const
{
    // The action the source suggested when the destination takes it, else the first it takes.
    if (operations & mDrag.suggested)
        operations = mDrag.suggested;
    if (operations & UXDragOperationCopy)
        return mCopy;
    if (operations & UXDragOperationLink)
        return mLink;
    if (operations & UXDragOperationMove)
        return mMove;
    if (operations & UXDragOperationPrivate)
        return mPrivate;
    return None;
}

void UXX11DropTarget::enter(const XEvent& event, UXX11Window* mirror)
{
    // A new drag ends the one before, which its source can no longer finish.
    exitSession();
    mDrag = Drag{};
    // The version is in the top byte: 0x05000001 gives version 5, with the low bit saying that the
    // types are listed on the window. The mask removes the sign bits a shifted negative long would
    // bring in.
    const long version = (event.xclient.data.l[1] >> 24) & 0xff;
    if (version < 3 || version > kVersion)
        return; // a protocol we do not speak: the source gets no answers
    mDrag.source = static_cast<unsigned long>(event.xclient.data.l[0]);
    mDrag.target = event.xclient.window;
    mDrag.version = version;
    mDrag.window = mirror->window();
    // Both lookups are round trips to the server, so they are made once per drag and kept for the
    // positions that follow.
    mDrag.offersURIList = sourceOffersURIList(event);
    mDrag.listedOperations = listedOperations(mDrag.source);
}

void UXX11DropTarget::position(const XEvent& event, UXX11Window* mirror)
{
    const long* l = event.xclient.data.l;
    // Both root coordinates share one word, x in the high half: 0x012C00C8 is x 300, y 200. They
    // are translated to the target window before becoming a toolkit point.
    const int rootX = int((l[2] >> 16) & 0xffff), rootY = int(l[2] & 0xffff);
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(mDisplay, DefaultRootWindow(mDisplay), mDrag.target, rootX, rootY, &x, &y, &child);
    mDrag.location = mirror->basePoint(x, y);
    mDrag.suggested = operationFor(static_cast<unsigned long>(l[4]));
    const uint32_t mask = mDrag.listedOperations | mDrag.suggested;
    UXRef<UXWindow> window = mDrag.window.lock();
    if (!window || !mDrag.offersURIList) {
        // The window closed during the drag or no file list is offered. The source still gets a
        // status, which refuses.
        mDrag.answered = UXDragOperationNone;
    } else if (!mDrag.entered || mask != mDrag.mask) {
        // The window is entered on the first position, and again when the allowed operations
        // change, since dragUpdatedAtPoint() takes no mask. The list of names is empty while
        // hovering; the names are requested only on the drop.
        mDrag.pasteboard = UXPasteboard::pasteboard();
        mDrag.pasteboard->setPropertyList(UXArray::array(), UXFilenamesPboardType());
        mDrag.mask = mask;
        mDrag.entered = true;
        mDrag.answered = window->dragEnteredAtPoint(mDrag.location, mDrag.pasteboard, mask);
    } else {
        mDrag.answered = window->dragUpdatedAtPoint(mDrag.location);
    }
    sendStatus();
}

void UXX11DropTarget::leave()
{
    exitSession();
    mDrag = Drag{};
}

void UXX11DropTarget::drop(const XEvent& event)
{
    // A refused drop must still be answered, as the source waits for the finished message.
    if (!mDrag.entered || mDrag.answered == UXDragOperationNone) {
        exitSession();
        sendFinished(false);
        mDrag = Drag{};
        return;
    }
    mDrag.dropping = true;
    const Time time = mDrag.version >= 1 ? Time(event.xclient.data.l[2]) : CurrentTime;
    // The source writes the list to mProperty on our target window, and the server then sends the
    // SelectionNotify that selectionArrived() handles. The time comes from the drop message, so
    // that the request refers to the right selection owner.
    XConvertSelection(mDisplay, mSelection, mURIList, mProperty, mDrag.target, time);
    XFlush(mDisplay);
}

void UXX11DropTarget::selectionArrived(const XEvent& event)
{
    std::string list;
    // No property means the source could not convert the selection. The list then stays empty, and
    // the drop is reported as not performed.
    if (event.xselection.property != None) {
        Atom actual = None;
        int format = 0;
        // The length is counted in 4-byte units: 4 << 20 of them are 16777216 bytes. If more
        // remains, the text is refused whole, so a cut path is not used.
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // At most 16 MB of text; larger transfers (INCR) are not taken.
        if (XGetWindowProperty(mDisplay, mDrag.target, mProperty, 0, 4L << 20, True, AnyPropertyType, &actual,
                               &format, &count, &remaining, &data) == Success &&
            format == 8 && remaining == 0 && data)
            list.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
    }
    UXRef<UXMutableArray> paths = UXMutableArray::array();
    for (const std::string& path : filePathsInURIList(list))
        paths->addObject(UXStr(path));
    UXRef<UXWindow> window = mDrag.window.lock();
    bool performed = false;
    if (window && paths->count() > 0) {
        mDrag.pasteboard->setPropertyList(paths, UXFilenamesPboardType());
        mDrag.entered = false; // the drop ends the session whatever it answers
        performed = window->dragDroppedAtPoint(mDrag.location);
    }
    // Calls dragExited() only when no drop was delivered, for instance because the list held no
    // usable file.
    exitSession();
    sendFinished(performed);
    mDrag = Drag{};
}

void UXX11DropTarget::exitSession()
{
    if (!mDrag.entered)
        return;
    // Cleared before calling out, so a second call during dragExited() does nothing.
    mDrag.entered = false;
    if (UXRef<UXWindow> window = mDrag.window.lock())
        window->dragExited();
}

// The fourth data word stays zero. With an empty event mask, the server delivers the message to
// the client that created the source window.
void UXX11DropTarget::sendToSource(unsigned long type, long second, long third, long fifth)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.display = mDisplay;
    message.xclient.window = mDrag.source;
    message.xclient.message_type = type;
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(mDrag.target);
    message.xclient.data.l[1] = second;
    message.xclient.data.l[2] = third;
    message.xclient.data.l[4] = fifth;
    XSendEvent(mDisplay, mDrag.source, False, NoEventMask, &message);
    XFlush(mDisplay);
}

void UXX11DropTarget::sendStatus()
{
    // Bit 1: send a position for every motion (no rectangle to stay quiet in).
    sendToSource(mStatus, (mDrag.answered != UXDragOperationNone ? 1 : 0) | 2, 0, long(actionFor(mDrag.answered)));
}

// Called before mDrag is reset, because the source, version and action come from it. A version 5
// source gets 1 and the action when the drop was performed; older ones get zeros either way.
void UXX11DropTarget::sendFinished(bool performed)
{
    if (!mDrag.source)
        return;
    // The outcome and the action taken are version 5's.
    if (mDrag.version >= 5)
        sendToSource(mFinished, performed ? 1 : 0, performed ? long(actionFor(mDrag.answered)) : long(None), 0);
    else
        sendToSource(mFinished, 0, 0, 0);
}
