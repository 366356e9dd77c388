/*
 * Parses, builds and edits URLs, holding each as encoded parts plus the joined text that equality,
 * hash and description use. URLWithString() splits and checks text as given, while makeFileURL()
 * starts from a plain path, normalizes it and encodes it. The path-editing methods work on the
 * decoded path() and go back through makeFileURL(), so they share its rules. assemble() has to run
 * after the parts are set, because nothing else updates the joined text. Rejected input gives a
 * null reference.
 */
#include "platform/base/UXURL.h"

#include "platform/base/UXPathUtilities.h"
#include "platform/base/UXString.h"

#include <filesystem>
#include <functional>
#include <system_error>

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isPathCharacter(unsigned char c)
{
    return isUnreserved(c) || std::string_view("!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Negative, so that decode() can tell a bad digit from the digit 0.
    return -1;
}

// Works byte by byte, so é, two bytes in UTF-8, becomes "%C3%A9". A '%' in the text is escaped as
// "%25", which lets decode() restore it.
std::string encode(std::string_view text, bool keepSlash)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that bytes above 0x7F shift to a table index of 0 to 15 and not to a
        // negative one.
        auto c = static_cast<unsigned char>(ch);
        if (isPathCharacter(c) && (keepSlash || c != '/')) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// Decoded bytes; false for a malformed escape.
bool decode(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape cut off by the end of the text counts as malformed, like one with a bad digit.
        int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        // "%2F" gives 2 * 16 + 15 = 47, a slash. The output is not scanned again, so "%2541"
        // decodes to "%41".
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

// UXString replaces ill-formed UTF-8, so text that changes on the way in was not UTF-8.
bool isUTF8(const std::string& bytes) { return UXStr(bytes)->UTF8String() == bytes; }

// Characters allowed in URL text as it is given (escapes checked separately).
bool isURLCharacter(unsigned char c)
{
    return isPathCharacter(c) || c == '%' || c == '?' || c == '#' || c == '[' || c == ']';
}

// "/a//b/./c/" → "/a/b/c/"
std::string normalizedPath(std::string_view path)
{
    // The result has no trailing slash, however path ends; makeFileURL() adds one for directories.
    // Components of two dots are kept.
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
        size_t next = path.find('/', i);
        std::string_view part = path.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i);
        if (!part.empty() && part != ".") {
            out += "/";
            out += part;
        }
        if (next == std::string_view::npos)
            break;
        i = next + 1;
    }
    // A path without real components, such as "" or "/./", becomes the root.
    return out.empty() ? "/" : out;
}

} // namespace

UXRef<UXURL> UXURL::makeFileURL(const std::string& absolutePath, bool isDirectory)
{
    std::string path = normalizedPath(absolutePath);
    // The root already ends in its slash, and a second one would change the path.
    if (isDirectory && path != "/")
        path += "/";
    UXRef<UXURL> url = UXRef<UXURL>::adopt(new UXURL());
    url->mScheme = "file";
    url->mHasAuthority = true;
    url->mEncodedPath = encode(path, true);
    url->assemble();
    return url;
}

UXRef<UXURL> UXURL::fileURLWithPathIsDirectory(std::string_view path, bool isDirectory)
{
    if (path.empty())
        return {};
    std::string absolute(path);
    if (absolute[0] != '/') {
        // With an error_code a failure comes back as null instead of an exception.
        std::error_code error;
        std::filesystem::path current = std::filesystem::current_path(error);
        if (error)
            return {};
        absolute = current.string() + "/" + absolute;
    }
    // A trailing slash wins over isDirectory being false.
    return makeFileURL(absolute, isDirectory || path.back() == '/');
}

UXRef<UXURL> UXURL::fileURLWithPath(std::string_view path)
{
    if (path.empty())
        return {};
    bool isDirectory = path.back() == '/';
    // The disk is asked only when the path does not end in a slash. A missing item or a failed
    // lookup counts as not a directory.
    if (!isDirectory) {
        std::error_code error;
        isDirectory = std::filesystem::is_directory(std::filesystem::path(std::string(path)), error);
    }
    return fileURLWithPathIsDirectory(path, isDirectory);
}

UXRef<UXURL> UXURL::URLWithString(std::string_view text)
{
    size_t colon = text.find(':');
    // A scheme is required, and it may not be empty.
    if (colon == 0 || colon == std::string_view::npos)
        return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return {};
        // Lower-casing lets isFileURL() recognize "FILE:" and makes such URLs equal.
        scheme.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    }
    for (char c : text)
        if (!isURLCharacter(static_cast<unsigned char>(c)))
            return {};
    UXRef<UXURL> url = UXRef<UXURL>::adopt(new UXURL());
    url->mScheme = scheme;
    std::string_view rest = text.substr(colon + 1);
    // The fragment is cut off before the query is looked for, since a '?' after '#' belongs to the
    // fragment: "x:a#b?c" has the fragment "b?c" and no query.
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        // The flag is separate from the text so that a bare "#" at the end survives assemble();
        // mHasQuery does the same for "?".
        url->mHasFragment = true;
        url->mFragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        url->mHasQuery = true;
        url->mQuery = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        url->mHasAuthority = true;
        rest.remove_prefix(2);
        // The host runs to the next slash, which stays with the path. Without one, everything is
        // host and the path is empty.
        size_t slash = rest.find('/');
        url->mHost = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    url->mEncodedPath = rest;
    // Every escape must be well-formed and the path must decode to UTF-8.
    std::string decoded;
    for (const std::string* part : {&url->mHost, &url->mEncodedPath, &url->mQuery, &url->mFragment})
        if (!decode(*part, decoded) || !isUTF8(decoded))
            return {};
    if (url->isFileURL()) {
        if (url->mHost == "localhost")
            url->mHost.clear();
        if (!url->mHost.empty() || url->mEncodedPath.empty() || url->mEncodedPath[0] != '/')
            return {};
        url->mHasAuthority = true;
    }
    url->assemble();
    return url;
}

void UXURL::assemble()
{
    mAbsolute = mScheme + ":";
    if (mHasAuthority)
        mAbsolute += "//" + mHost;
    mAbsolute += mEncodedPath;
    if (mHasQuery)
        mAbsolute += "?" + mQuery;
    if (mHasFragment)
        mAbsolute += "#" + mFragment;
}

std::string UXURL::percentEncodedPath(std::string_view text) { return encode(text, true); }

std::string UXURL::percentEncodedComponent(std::string_view text) { return encode(text, false); }

UXRef<UXString> UXURL::stringByRemovingPercentEncoding(std::string_view text)
{
    std::string decoded;
    if (!decode(text, decoded) || !isUTF8(decoded))
        return {};
    return UXStr(decoded);
}

std::string UXURL::path() const
{
    std::string decoded;
    decode(mEncodedPath, decoded); // checked when the URL was made
    // The size test keeps the root "/" from becoming empty.
    if (decoded.size() > 1 && decoded.back() == '/')
        decoded.pop_back();
    return decoded;
}

std::string UXURL::lastPathComponent() const { return UXPathUtilities::lastPathComponent(path()); }

std::string UXURL::pathExtension() const { return UXPathUtilities::pathExtension(path()); }

UXRef<UXURL> UXURL::URLByAppendingPathComponent(std::string_view component, bool isDirectory) const
{
    if (!isFileURL())
        return {};
    // At the root this makes a double slash, which normalizedPath() removes. A component
    // containing slashes adds several levels, and isDirectory alone decides on the trailing slash.
    return makeFileURL(path() + "/" + std::string(component), isDirectory);
}

UXRef<UXURL> UXURL::URLByDeletingLastPathComponent() const
{
    if (!isFileURL())
        return {};
    std::string full = path();
    size_t slash = full.rfind('/');
    // For "/a" the only slash is at 0, so the parent is the root; the root is its own parent.
    return makeFileURL(slash == std::string::npos || slash == 0 ? "/" : full.substr(0, slash), true);
}

UXRef<UXURL> UXURL::URLByAppendingPathExtension(std::string_view extension) const
{
    // The root has no name to extend.
    if (!isFileURL() || path() == "/")
        return {};
    return makeFileURL(path() + "." + std::string(extension), hasDirectoryPath());
}

UXRef<UXURL> UXURL::URLByDeletingPathExtension() const
{
    if (!isFileURL())
        return {};
    std::string extension = pathExtension();
    std::string full = path();
    // The extra 1 is the dot: "/a/b.txt" has 8 characters, and 8 - 3 - 1 leaves "/a/b".
    if (!extension.empty())
        full.resize(full.size() - extension.size() - 1);
    return makeFileURL(full, hasDirectoryPath());
}

UXRef<UXURL> UXURL::URLByResolvingSymlinksInPath() const
{
    if (!isFileURL())
        return {};
    // path() has dropped the trailing slash, so the directory state is passed on separately.
    return makeFileURL(UXPathUtilities::resolvingSymlinks(path()), hasDirectoryPath());
}

bool UXURL::isEqual(const UXObject* other) const
{
    auto* url = dynamic_cast<const UXURL*>(other);
    // Compares the encoded text, so "%41" and "A" differ, as do the directory and file forms of
    // one path.
    return url && url->mAbsolute == mAbsolute;
}

size_t UXURL::hash() const { return std::hash<std::string>()(mAbsolute); }

UXRef<UXString> UXURL::description() const { return UXStr(mAbsolute); }
