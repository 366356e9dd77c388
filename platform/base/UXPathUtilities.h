#pragma once
// UXPathUtilities: the text of file-system paths (UTF-8, "/" separated), taken apart and put
// together the way the system's path methods do, and the user's home folder.
//
// Component rules: a trailing "/" is not a component of its own ("/tmp/" has the last component
// "tmp"); the root's last component is "/". An extension is the text after the last "." of the
// last component that is neither its first nor its last character (".profile" and "name." have
// none).
//
// Only expandingTilde, resolvingSymlinks and standardized look beyond the text: the first two ask
// the password database or the file system.

#include <string>
#include <string_view>

class UXPathUtilities {
public:
    // The user's home folder: $TESSEL_USER_HOME when set, else $TESSEL_HOME (test and check runs
    // set only that one, so nothing they do reaches the user's real home), else $HOME, else the
    // password database's entry for the process's user; "/" when there is none. Empty variables
    // count as unset.
    static std::string homeDirectory();

    // "/tmp/scratch.tiff" → "scratch.tiff"; "/tmp/" → "tmp"; "/" → "/"; "" → "".
    static std::string lastPathComponent(std::string_view path);
    // "/tmp/scratch.tiff" → "tiff"; "/tmp/archive.tar.gz" → "gz"; "/tmp/.profile" → "".
    static std::string pathExtension(std::string_view path);
    // "/tmp/scratch.tiff" → "/tmp/scratch"; "/tmp/scratch" and "/" unchanged; a trailing "/" goes.
    static std::string deletingPathExtension(std::string_view path);
    // "/tmp" + "scratch" → "/tmp/scratch"; "/tmp/" + "/scratch" → "/tmp/scratch"; "" + "a" → "a".
    static std::string appendingPathComponent(std::string_view path, std::string_view component);
    // "/tmp/scratch.tiff" → "/tmp"; "/tmp/" → "/"; "/" → "/"; "scratch" → "".
    static std::string deletingLastPathComponent(std::string_view path);

    // A leading "~" (alone or before "/") becomes the home folder, "~name" that user's home folder
    // from the password database; anything else, and "~name" for an unknown user, is unchanged.
    static std::string expandingTilde(std::string_view path);
    // The tilde expanded, repeated "/" and "." components dropped, ".." taken back over the
    // component before it (at the root it stays the root; a relative path keeps its leading
    // ".."), and no trailing "/". Symbolic links are not consulted. "" stays "".
    static std::string standardized(std::string_view path);
    // The standardized path with every symbolic link in its existing part replaced by what it
    // leads to (so "/a/link/missing" becomes "/a/target/missing"); a relative path is taken from
    // the current folder. The part past the first component that does not exist is kept as
    // text. Links that loop leave the path as standardized.
    static std::string resolvingSymlinks(std::string_view path);
};
