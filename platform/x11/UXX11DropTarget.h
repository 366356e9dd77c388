#pragma once
// UXX11DropTarget: the X11 backend's side of the XDND protocol (version 5) as a drop target for
// file names ("text/uri-list"), driving the toolkit window's drag session
// (UXWindow::dragEnteredAtPoint and the rest) as the pointer moves over its X window.
//
//   enter     the source's types are noted; only a drag offering text/uri-list goes on
//   position  the first one enters the toolkit window's session with a pasteboard carrying the
//             file-names type (its paths come with the drop), later ones update it; each is
//             answered with a status: accepted or not, and the action taken
//   leave     the session is exited
//   drop      the selection is converted to text/uri-list; when it arrives, its local file URIs
//             (percent-decoded; other URIs are dropped) become the pasteboard's paths and the
//             window's session drops; the source gets finished with the outcome
//
// The operation mask is the actions of the source's XdndActionList property (read at enter)
// together with the action each position suggests: copy 1, link 2, move 16, private 8. A
// position whose suggested action widens or narrows the mask starts the session again with the
// new mask (the destination is exited and entered anew).

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXWindow.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class UXX11Window;
struct _XDisplay;
union _XEvent;

class UXX11DropTarget {
public:
    static constexpr long kVersion = 5;

    // The paths of the local file URIs of a text/uri-list ("file:///p", "file://localhost/p" or
    // "file:/p"), percent-decoded, in order, as UXURL reads them. Comments, other schemes, other
    // hosts, relative paths, malformed escapes, text that is not UTF-8 and an escaped NUL are
    // left out.
    static std::vector<std::string> filePathsInURIList(std::string_view list);

    // Interns the protocol's atoms.
    void load(_XDisplay* display);
    // Marks an X window as taking XDND drops.
    void makeAware(unsigned long xid) const;
    // Handles an XDND client message sent to `mirror`'s X window, or the notice that a drop's
    // selection was converted; answers whether the event was one of those.
    bool handleEvent(const _XEvent& event, UXX11Window* mirror);
    // Whether a drag is in progress over one of our windows.
    bool isDragging() const { return mDrag.source != 0; }

private:
    struct Drag {
        unsigned long source = 0; // the source's X window, 0 when none
        unsigned long target = 0; // our X window it is over
        long version = 0;
        bool offersURIList = false;
        uint32_t listedOperations = 0; // from XdndActionList
        uint32_t mask = 0;             // the mask the toolkit session was entered with
        uint32_t suggested = 0;
        uint32_t answered = 0; // the toolkit's last answer, masked
        UXWeak<UXWindow> window;
        UXRef<UXPasteboard> pasteboard;
        UXPoint location{0, 0}; // base coordinates of the last position
        bool entered = false;   // the toolkit window's session is running
        bool dropping = false;  // the selection is being converted
    };

    void enter(const _XEvent& event, UXX11Window* mirror);
    void position(const _XEvent& event, UXX11Window* mirror);
    void leave();
    void drop(const _XEvent& event);
    void selectionArrived(const _XEvent& event);
    // Ends the toolkit session without a drop.
    void exitSession();
    // A client message to the source: our window, then the given words.
    void sendToSource(unsigned long type, long second, long third, long fifth);
    void sendStatus();
    void sendFinished(bool performed);
    unsigned long actionFor(uint32_t operations) const; // an action atom, 0 for none
    uint32_t operationFor(unsigned long action) const;
    uint32_t listedOperations(unsigned long source) const;
    bool sourceOffersURIList(const _XEvent& event) const;

    _XDisplay* mDisplay = nullptr;
    unsigned long mAware = 0, mEnter = 0, mPosition = 0, mStatus = 0, mLeave = 0, mDrop = 0, mFinished = 0;
    unsigned long mSelection = 0, mTypeList = 0, mActionList = 0, mURIList = 0, mProperty = 0;
    unsigned long mCopy = 0, mMove = 0, mLink = 0, mPrivate = 0;
    Drag mDrag;
};
