#pragma once
// UXURL: an immutable URL, built mainly for files. A file URL reads "file:///dir/name.ext" with
// its path percent-encoded; a directory URL ends in "/". Paths are UTF-8 text without encoding.
//
// Percent-encoding escapes every byte outside the URL's allowed characters as %XX (upper-case
// hexadecimal). Decoding fails (null) for a "%" not followed by two hexadecimal digits and for
// escapes that decode to bytes that are not UTF-8; URLWithString fails the same way and for
// characters a URL may not contain (spaces, controls, non-ASCII).

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <string>
#include <string_view>

class UXString;

class UXURL : public UXObject {
    UX_CLASS(UXURL, UXObject)
public:
    UXURL() = default;
    bool init() override { return false; } // a URL needs its text

    // An absolute file URL; a relative path is taken from the current folder. "//" and "."
    // components are dropped. A path ending in "/" is a directory; otherwise fileURLWithPath asks
    // the file system and fileURLWithPathIsDirectory takes the caller's word. Null for "".
    static UXRef<UXURL> fileURLWithPath(std::string_view path);
    static UXRef<UXURL> fileURLWithPathIsDirectory(std::string_view path, bool isDirectory);
    // "scheme:…" text; null when it is not a valid URL (see above). File URLs must have an empty
    // or "localhost" host and an absolute path.
    static UXRef<UXURL> URLWithString(std::string_view text);

    // Percent-encoding of text for a URL path (letters, digits, "-._~!$&'()*+,;=:@/" stay).
    static std::string percentEncodedPath(std::string_view text);
    // Percent-encoding for a single component: as for a path, but "/" is escaped too.
    static std::string percentEncodedComponent(std::string_view text);
    // The decoded text, or null when an escape is malformed or the result is not UTF-8.
    static UXRef<UXString> stringByRemovingPercentEncoding(std::string_view text);

    bool isFileURL() const { return mScheme == "file"; }
    bool hasDirectoryPath() const { return mEncodedPath.size() > 1 && mEncodedPath.back() == '/'; }
    const std::string& scheme() const { return mScheme; }
    const std::string& host() const { return mHost; }
    // The decoded path, without the trailing "/" of a directory (except the root "/").
    std::string path() const;
    // The last component of the path ("/" for the root); its extension after the last "." that
    // is neither its first nor its last character, or "".
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    // The whole URL text, e.g. "file:///Users/a%20b/Presets/".
    const std::string& absoluteString() const { return mAbsolute; }

    UXRef<UXURL> URLByAppendingPathComponent(std::string_view component, bool isDirectory = false) const;
    // The folder holding the last component (a directory URL); the root stays the root.
    UXRef<UXURL> URLByDeletingLastPathComponent() const;
    UXRef<UXURL> URLByAppendingPathExtension(std::string_view extension) const;
    UXRef<UXURL> URLByDeletingPathExtension() const;
    // The same file URL with the symbolic links of its path's existing part resolved
    // (UXPathUtilities::resolvingSymlinks); a directory URL stays one. Null for other URLs.
    UXRef<UXURL> URLByResolvingSymlinksInPath() const;

    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;
    UXRef<UXString> description() const override;

private:
    static UXRef<UXURL> makeFileURL(const std::string& absolutePath, bool isDirectory);
    // Path, query and fragment are kept encoded as they are in the text.
    void assemble();

    std::string mScheme;
    bool mHasAuthority = false;
    std::string mHost;
    std::string mEncodedPath;
    bool mHasQuery = false, mHasFragment = false;
    std::string mQuery, mFragment;
    std::string mAbsolute;
};
