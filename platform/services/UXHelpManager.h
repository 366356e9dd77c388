#pragma once
// UXHelpManager: shows pages of the help book. The platform's book is a small HTML book of our
// own in the resources' help/ folder (see UXResourceFolder): an index.html and one page per editor
// that opens help, each section marked by an element whose id is its anchor ("mh40752").
//
// openHelpAnchor finds the page holding the anchor and hands its file URL, with the anchor as
// fragment, to the desktop's opener (xdg-open). The opener is started directly, without a shell
// (posix_spawnp), with standard input from /dev/null, and is not waited for; a thread of its own
// reaps it when it ends, so it never stays a zombie. An anchor the book lacks opens the book's
// index and logs the anchor. Without a display (neither DISPLAY nor WAYLAND_DISPLAY) nothing is
// started and the request is logged.
//
// Tests and scripted runs install a recorder: each request then goes to it and nothing is
// started (tessel-host writes it to its trace).

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class UXString;

struct UXHelpRequest {
    std::string anchor;
    // The book as asked for ("" for the platform's book).
    std::string book;
    // What is opened: the page's file URL with "#anchor", or the index's URL.
    std::string url;
    // Whether the book holds the anchor.
    bool found = false;
};

class UXHelpManager : public UXObject {
    UX_CLASS(UXHelpManager, UXObject)
public:
    using Recorder = std::function<void(const UXHelpRequest&)>;

    // The title the platform's book goes by; a null or empty book, or this one, is that book.
    static constexpr const char* kPlatformBookName = "Tessel Help";

    UXHelpManager() = default;
    bool init() override { return true; }
    static UXHelpManager* sharedHelpManager();

    // Shows the anchor's page (see above). Answers whether it was recorded or the opener
    // started; false for an empty anchor, a book that is not installed (logged), a missing
    // book folder, no display, or an opener that could not be started (logged).
    bool openHelpAnchor(std::string_view anchor, std::string_view book = {});
    bool openHelpAnchor(const UXString* anchor, const UXString* book);

    // What openHelpAnchor would open, without opening it; the URL is empty when the book is not
    // installed or has no index.
    UXHelpRequest requestForAnchor(std::string_view anchor, std::string_view book = {});

    // The folder of the platform's book: <resources>/help unless set (tests set a fixture book).
    // Setting it forgets the anchors read from the previous one.
    std::string bookFolder() const;
    void setBookFolder(std::string folder);

    // Installs a recorder (an empty one removes it) and answers the previous one.
    static Recorder setRecorder(Recorder recorder);

private:
    // Reads the anchors of the book's pages (each page's ids) when not read yet; under mMutex.
    void readAnchors();
    // The book's folder; under mMutex.
    std::string folderLocked() const;
    static bool launch(const std::string& url);

    mutable std::mutex mMutex;
    std::string mBookFolder;
    bool mAnchorsRead = false;
    std::map<std::string, std::string> mAnchors;
};
