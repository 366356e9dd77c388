// The network editors in tessel-host, as a user drives them: the send editor's fields, menu and
// Connect button; the receive editor with two further senders (--peer), a double click, the host
// sheet typed into, a wrong password; and no password in the preferences, the trace, the dump or
// the log.

#include "tests/host/app/HostTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Asks the kernel for an unused loopback TCP port by binding a socket without naming one, then
// reads the chosen number back. The receive test needs such numbers before the run, because they
// go both into the peers' arguments and into the address its script types.
int freePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero from the value initialisation above, and binding to port 0 is what
    // makes the kernel choose one.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket is closed before the number is handed out, so that the host's peer can bind the
    // port itself.
    close(fd);
    return ntohs(address.sin_port);
}

// The unit calls of a trace that set properties: "id=value" each.
std::vector<std::string> propertySets(const std::string& tracePath)
{
    std::vector<std::string> sets;
    for (const std::string& line : readLines(tracePath)) {
        // With exceptions turned off a malformed line gives a discarded value, which is no object
        // and is skipped below.
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        // A string goes in bare and any other value as its JSON text, so a number 0 becomes
        // "3517=0" and a string Booth becomes "3516=Booth", without quotes.
        if (entry.is_object() && entry.value("call", "") == "SoundNodeSetProperty")
            sets.push_back(std::to_string(entry["property"].get<int>()) + "=" +
                           (entry["value"].is_string() ? entry["value"].get<std::string>() : entry["value"].dump()));
    }
    // The sets stay in trace order; the tests rely on it when they look at the first and last
    // entries.
    return sets;
}

// The texts of the editor's text fields and buttons in a view dump, in order.
std::vector<std::string> shownTexts(const std::string& dumpPath)
{
    std::vector<std::string> texts;
    // Depth first: a view's own title, then its table rows, then its subviews. It is a
    // std::function because the lambda has to call itself.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& view) {
        const std::string kind = view.value("class", "");
        if ((kind == "UXTextField" || kind == "UXButton") && view.contains("title"))
            texts.push_back(view["title"].get<std::string>());
        // A row is its compact JSON after "row ". The library's default object sorts its keys, so
        // "cells" comes before "row" in the texts the receive test expects.
        if (view.contains("table"))
            for (const auto& row : view["table"]["rows"])
                texts.push_back("row " + row.dump());
        // A view without subviews yields an empty array, which ends the recursion.
        for (const auto& child : view.value("subviews", nlohmann::json::array()))
            walk(child);
    };
    walk(nlohmann::json::parse(readFile(dumpPath))["editor"]);
    return texts;
}

// Matches a whole entry, not a part of one: "3513=5281" is not found in a list holding
// "3513=52811".
bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(HostNetSendEditor, FieldsMenuAndConnectReachTheUnit)
{
    TemporaryFolder folder;
    const std::string dir = folder.path().string();
    // Command-A selects the old text so that typing replaces it, and Tab or Return ends the edit.
    // The menu's item is named before the click that opens the menu. Each raw literal breaks off
    // inside a JSON string, where the folder's path is spliced in.
    writeFile(dir + "/s.jsonl", R"({"op":"setProperty","property":3513,"value":80}
{"op":"click","x":160,"y":98}
{"op":"key","key":"a","modifiers":["command"]}
{"op":"type","text":"52,811"}
{"op":"key","key":"Tab"}
{"op":"click","x":160,"y":98}
{"op":"key","key":"a","modifiers":["command"]}
{"op":"type","text":"65536"}
{"op":"key","key":"Tab"}
{"op":"dumpViews","file":")" + dir + R"(/port.json"}
{"op":"choose","item":"AAC 64 kbps per channel"}
{"op":"click","x":260,"y":131}
{"op":"click","x":200,"y":66}
{"op":"key","key":"a","modifiers":["command"]}
{"op":"type","text":"Booth"}
{"op":"key","key":"Return"}
{"op":"click","x":200,"y":34}
{"op":"type","text":"Send-Secret-31"}
{"op":"key","key":"Tab"}
{"op":"click","x":370,"y":33}
{"op":"advance","seconds":0.5}
)");
    // The same click coordinates serve both scales, so they count in the editor's points and not
    // in pixels. Each scale has its own trace, dump and picture, while port.json is overwritten
    // and therefore read within the loop.
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        const std::string trace = dir + "/t" + scale + ".jsonl", dump = dir + "/d" + scale + ".json";
        const std::string png = dir + "/p" + scale + ".png";
        HostRun run = runHost({"open", "SNNetSendViewFactory", "--scale", scale, "--script", dir + "/s.jsonl", "--trace",
                               trace, "--dump-views", dump, "--png", png},
                              {"TESSEL_HOME=" + dir + "/home"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> sets = propertySets(trace);
        // 80 from another client leaves the field; 52,811 is written, 65536 not.
        ASSERT_GE(sets.size(), 2u);
        EXPECT_EQ(sets[0], "3513=52811");
        // This dump was taken after 65536 had been entered, so the field must have gone back to
        // the last accepted port.
        EXPECT_TRUE(contains(shownTexts(dir + "/port.json"), "52811"));
        EXPECT_TRUE(contains(sets, "3515=10"));
        EXPECT_TRUE(contains(sets, "3516=Booth"));
        // The trace shows a placeholder for the password, so only the fact that it was set can be
        // checked.
        EXPECT_TRUE(contains(sets, "3518=(secret)"));
        ASSERT_GE(sets.size(), 2u);
        // The Connect click is the script's last action, so the trace has to end with the port
        // followed by 3517=0.
        EXPECT_EQ(sets[sets.size() - 2], "3513=52811");
        EXPECT_EQ(sets.back(), "3517=0");
        const std::vector<std::string> shown = shownTexts(dump);
        EXPECT_TRUE(contains(shown, "Listening"));
        EXPECT_TRUE(contains(shown, "Disconnect"));
        const std::string dumped = readFile(dump);
        // Searched for in the raw dump, since shownTexts keeps only the titles of text fields and
        // buttons and the table rows.
        EXPECT_NE(dumped.find("AAC 64 kbps per channel"), std::string::npos);
        EXPECT_NE(dumped.find("32 bit floating point PCM"), std::string::npos);
        for (const std::string& text : {readFile(trace), dumped, run.err})
            EXPECT_EQ(text.find("Send-Secret-31"), std::string::npos);
        // The editor is 420 points wide, so the last column is x = 419 at scale 1 and x = 839 at
        // scale 2.
        const int width = scale[0] == '1' ? 420 : 840;
        EXPECT_GE(pngPixel(png, width - 1, 0).r, 0);
    }
}

TEST(HostNetReceiveEditor, DiscoveredAndSavedHostsConnectAndNoPasswordLeaks)
{
    TemporaryFolder folder;
    const std::string dir = folder.path().string();
    constexpr const char* kPassword = "Booth-Secret-77";
    constexpr const char* kWrong = "Wrong-Guess-55";
    writeFile(dir + "/booth.txt", std::string(kPassword) + "\n");
    const std::string studio = std::to_string(freePort()), booth = std::to_string(freePort());
    const std::string direct = "127.0.0.1:" + booth;
    // Three connections in turn: Studio by a double click in the list, Booth by an address typed
    // into the sheet, then Booth again with a wrong password. Once the sheet has saved "Booth
    // direct", a double click at the same point (100, 214) brings up the sheet instead of
    // connecting to Studio, and only its password is replaced.
    writeFile(dir + "/r.jsonl", R"({"op":"advance","seconds":0.2}
{"op":"dumpViews","file":")" + dir + R"(/rows.json"}
{"op":"click","x":100,"y":214}
{"op":"click","x":100,"y":214,"clickCount":2}
{"op":"wait","seconds":5}
{"op":"advance","seconds":0.5}
{"op":"dumpViews","file":")" + dir + R"(/studio.json"}
{"op":"click","x":32,"y":66}
{"op":"click","x":200,"y":116,"in":"sheet"}
{"op":"type","text":"Booth direct"}
{"op":"key","key":"Tab"}
{"op":"type","text":")" + direct + R"("}
{"op":"key","key":"Tab"}
{"op":"type","text":")" + kPassword + R"("}
{"op":"snapshot","png":")" + dir + R"(/sheet.png"}
{"op":"key","key":"Return"}
{"op":"wait","seconds":5}
{"op":"advance","seconds":0.5}
{"op":"dumpViews","file":")" + dir + R"(/direct.json"}
{"op":"click","x":100,"y":214}
{"op":"click","x":100,"y":214,"clickCount":2}
{"op":"click","x":200,"y":50,"in":"sheet"}
{"op":"key","key":"a","modifiers":["command"]}
{"op":"type","text":")" + kWrong + R"("}
{"op":"key","key":"Return"}
{"op":"wait","seconds":5}
{"op":"advance","seconds":0.5}
)");
    const std::string trace = dir + "/t.jsonl", dump = dir + "/end.json";
    // A peer is given as kind, name and port, with a password file as an optional fourth part;
    // only Booth has one. TESSEL_HOME puts the preferences into the temporary folder, where they
    // are read back below.
    HostRun run = runHost({"open", "SNNetReceiveViewFactory", "--credentials", "memory", "--peer",
                           "netsend:Studio:" + studio, "--peer", "netsend:Booth:" + booth + ":" + dir + "/booth.txt",
                           "--script", dir + "/r.jsonl", "--trace", trace, "--dump-views", dump, "--png", dir + "/end.png"},
                          {"TESSEL_HOME=" + dir + "/home"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = shownTexts(dir + "/rows.json");
    // No saved hosts yet: the senders in the order they were found.
    EXPECT_TRUE(contains(rows, R"(row {"cells":["","Studio"],"row":0})")) << testing::PrintToString(rows);
    EXPECT_TRUE(contains(rows, R"(row {"cells":["","Booth"],"row":1})")) << testing::PrintToString(rows);
    const std::vector<std::string> sets = propertySets(trace);
    ASSERT_GE(sets.size(), 2u);
    // The password is set before the host, even for Studio, where none was typed.
    EXPECT_EQ(sets[0], "3512=(secret)");
    // A discovered sender is set as tab-separated text with its name, whereas the typed host
    // further down is set as plain address and port.
    EXPECT_EQ(sets[1], "3511=\tStudio\tlocal");
    std::vector<std::string> shown = shownTexts(dir + "/studio.json");
    EXPECT_TRUE(contains(shown, "Connected"));
    EXPECT_TRUE(contains(shown, "Studio"));
    shown = shownTexts(dir + "/direct.json");
    EXPECT_TRUE(contains(shown, "Connected"));
    EXPECT_TRUE(contains(shown, "Booth direct"));
    EXPECT_TRUE(contains(sets, "3511=" + direct));
    // The final dump is written after the wrong password was tried, so the earlier connection must
    // no longer show.
    shown = shownTexts(dump);
    EXPECT_TRUE(contains(shown, "Not Connected"));
    // The refusal appears in the log under the address; the run itself still ends with status 0.
    EXPECT_NE(run.err.find("netreceive: " + direct + ": authentication failed"), std::string::npos) << run.err;

    const std::string preferences = readFile(dir + "/home/org.tessel.SNRemote.json");
    // Finding the name and address proves that the host really was saved, which gives the search
    // for passwords in this file its meaning.
    EXPECT_NE(preferences.find("Booth direct"), std::string::npos);
    EXPECT_NE(preferences.find(direct), std::string::npos);
    for (const std::string& text : {preferences, readFile(trace), readFile(dump), readFile(dir + "/studio.json"),
                                    readFile(dir + "/direct.json"), readFile(dir + "/sheet.png"),
                                    readFile(dir + "/end.png"), run.err, run.out}) {
        EXPECT_EQ(text.find(kPassword), std::string::npos);
        EXPECT_EQ(text.find(kWrong), std::string::npos);
    }
    // The sheet was captured before Return, with the password still in its field.
    EXPECT_GE(pngPixel(dir + "/sheet.png", 10, 10).r, 0);
}

TEST(HostNetPeers, MalformedPeersAreRefused)
{
    // Each entry breaks one rule: missing parts, an empty name, port 0, a port above 65535, an
    // unknown kind, and an empty password file after the last colon.
    for (const char* peer : {"netsend", "netsend::80", "netsend:A:0", "netsend:A:70000", "other:A:80", "netsend:A:80:"}) {
        HostRun run = runHost({"open", "SNNetReceiveViewFactory", "--peer", peer});
        EXPECT_EQ(run.status, 2) << peer << ": " << run.err;
    }
}

} // namespace
