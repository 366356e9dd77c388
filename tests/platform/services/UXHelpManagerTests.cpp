#include "platform/services/UXHelpManager.h"

#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "platform/services/UXResourceFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The book's folder for the test: the shipped book unless set.
class BookFolder {
public:
    explicit BookFolder(std::string folder = {}) { UXHelpManager::sharedHelpManager()->setBookFolder(std::move(folder)); }
    ~BookFolder() { UXHelpManager::sharedHelpManager()->setBookFolder({}); }
};

// The anchors the editors open, and the page of the shipped book that must hold each.
const struct {
    const char* anchor;
    const char* page;
} kEditorAnchors[] = {
    {"mh40752", "aac-converter.html"},
    {"mh40748", "aac-converter.html"},
};

TEST(UXHelpManager, TheShippedBookHoldsEveryAnchorTheEditorsOpen)
{
    BookFolder shipped;
    const std::string folder = UXHelpManager::sharedHelpManager()->bookFolder();
    EXPECT_EQ(folder, UXResourceFolder::path() + "/help");
    ASSERT_TRUE(fs::is_regular_file(fs::path(folder) / "index.html"));
    HelpRecorder recorded;
    for (const auto& expected : kEditorAnchors) {
        SCOPED_TRACE(expected.anchor);
        ASSERT_TRUE(UXHelpManager::sharedHelpManager()->openHelpAnchor(UXStr(expected.anchor).get(), nullptr));
        const UXHelpRequest& request = recorded.requests().back();
        EXPECT_TRUE(request.found);
        EXPECT_EQ(request.url, UXURL::fileURLWithPath(folder + "/" + expected.page)->absoluteString() + "#" + expected.anchor);
        // The page really marks the section, and every link of the book leads to a page it has.
        const std::string page = readFileBytes(fs::path(folder) / expected.page);
        EXPECT_NE(page.find(std::string("id=\"") + expected.anchor + "\""), std::string::npos);
    }
    const std::regex link(R"re(href="([^"#]+)(#[^"]*)?")re");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string text = readFileBytes(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
            EXPECT_TRUE(fs::exists(fs::path(folder) / (*it)[1].str())) << entry.path() << " links to " << (*it)[1];
    }
}

TEST(UXHelpManager, AnUnknownAnchorOpensTheIndexAndIsLogged)
{
    BookFolder shipped;
    HelpRecorder recorded;
    LogCapture log;
    EXPECT_TRUE(UXHelpManager::sharedHelpManager()->openHelpAnchor("mh99999"));
    ASSERT_EQ(recorded.requests().size(), 1u);
    EXPECT_FALSE(recorded.requests()[0].found);
    EXPECT_EQ(recorded.requests()[0].url,
              UXURL::fileURLWithPath(UXHelpManager::sharedHelpManager()->bookFolder() + "/index.html")->absoluteString());
    EXPECT_TRUE(log.contains("mh99999")) << (log.messages().empty() ? "" : log.messages()[0]);

    // A book that is not installed opens nothing; an empty anchor asks for nothing.
    log.clear();
    EXPECT_FALSE(UXHelpManager::sharedHelpManager()->openHelpAnchor("mh40752", "Another Book"));
    EXPECT_TRUE(log.contains("Another Book"));
    EXPECT_FALSE(UXHelpManager::sharedHelpManager()->openHelpAnchor(""));
    EXPECT_EQ(recorded.requests().size(), 1u);
    // The platform's book may be named.
    EXPECT_TRUE(UXHelpManager::sharedHelpManager()->openHelpAnchor("mh40748", UXHelpManager::kPlatformBookName));
    EXPECT_TRUE(recorded.requests().back().found);
}

// A book and an opener of the test's own: the opener writes its arguments to a file, so the test
// sees exactly what was started.
class HelpLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder name a shell would expand: the opener must get it literally.
        book = fs::canonical(temp.path()) / "book $(echo expanded)";
        fs::create_directories(book);
        std::ofstream(book / "index.html") << "<h1 id=\"top\">Index</h1>";
        std::ofstream(book / "page.html") << "<h2 id=\"sec-1\">One</h2>\n<p id = \"sec-2\">Two</p>";
        bin = temp.path() / "bin";
        fs::create_directories(bin);
        const fs::path opener = bin / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (temp.path() / "opened.part").string()
                              << "\"\nmv \"" << (temp.path() / "opened.part").string() << "\" \""
                              << (temp.path() / "opened").string() << "\"\n";
        fs::permissions(opener, fs::perms::owner_all);
    }

    std::string waitForOpened()
    {
        const fs::path opened = temp.path() / "opened";
        for (int i = 0; i < 500 && !fs::exists(opened); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readFileBytes(opened);
    }

    TemporaryFolder temp;
    fs::path book, bin;
};

TEST_F(HelpLaunchTest, StartsTheOpenerWithoutAShellAndReapsIt)
{
    BookFolder fixture(book.string());
    ScopedEnvironment path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
    ScopedEnvironment display("DISPLAY", ":99");
    ASSERT_TRUE(UXHelpManager::sharedHelpManager()->openHelpAnchor("sec-2"));
    const std::string expected = UXURL::fileURLWithPath((book / "page.html").string())->absoluteString() + "#sec-2";
    EXPECT_NE(expected.find("$(echo"), std::string::npos); // the URL keeps the characters a shell would expand
    EXPECT_EQ(waitForOpened(), "1|" + expected);

    // Reaped by the help manager: soon no child of ours is left, zombie or not. WNOWAIT looks
    // without reaping, so a child nobody waits for would stay visible here.
    bool reaped = false;
    for (int i = 0; i < 500 && !reaped; ++i) {
        siginfo_t info {};
        reaped = ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
        if (!reaped)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(reaped);
}

TEST_F(HelpLaunchTest, NothingIsStartedWithoutADisplayOrWhileRecording)
{
    BookFolder fixture(book.string());
    ScopedEnvironment path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
    {
        ScopedEnvironment display("DISPLAY", nullptr);
        ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
        LogCapture log;
        EXPECT_FALSE(UXHelpManager::sharedHelpManager()->openHelpAnchor("sec-1"));
        EXPECT_TRUE(log.contains("no display"));
    }
    {
        ScopedEnvironment display("DISPLAY", ":99");
        HelpRecorder recorded;
        EXPECT_TRUE(UXHelpManager::sharedHelpManager()->openHelpAnchor("sec-1"));
        ASSERT_EQ(recorded.requests().size(), 1u);
        EXPECT_EQ(recorded.requests()[0].url,
                  UXURL::fileURLWithPath((book / "page.html").string())->absoluteString() + "#sec-1");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(temp.path() / "opened"));
    EXPECT_FALSE(fs::exists(temp.path() / "opened.part"));
}

TEST_F(HelpLaunchTest, AMissingOpenerOrBookIsLogged)
{
    ScopedEnvironment display("DISPLAY", ":99");
    {
        BookFolder fixture(book.string());
        ScopedEnvironment path("PATH", (temp.path() / "empty").c_str());
        LogCapture log;
        EXPECT_FALSE(UXHelpManager::sharedHelpManager()->openHelpAnchor("sec-1"));
        EXPECT_TRUE(log.contains("could not start xdg-open"));
    }
    BookFolder none((temp.path() / "no-book").string());
    LogCapture log;
    EXPECT_FALSE(UXHelpManager::sharedHelpManager()->openHelpAnchor("sec-1"));
    EXPECT_TRUE(log.contains("no help book"));
}

} // namespace
