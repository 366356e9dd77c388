/*
 * Takes paths apart and joins them as plain text, and finds home folders from the environment or
 * the password database. The text functions share withoutTrailingSlashes, so "/tmp/" and "/tmp"
 * behave alike. The larger functions build on the smaller: resolvingSymlinks starts from
 * standardized, which first calls expandingTilde, which may ask homeDirectory. Only
 * resolvingSymlinks looks at the files a path names.
 */
#include "platform/base/UXPathUtilities.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const char* variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The home folder of the password database's entry: of the user named, or of the process's user
// when the name is empty. Empty when there is none.
std::string passwordHome(const std::string& user)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no size to suggest. The entry's strings live in this buffer, so
    // the folder must be copied out before returning.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    const int status = user.empty() ? ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)
                                    : ::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
    // An unknown user is reported as status 0 with a null found, so both have to be tested.
    if (status != 0 || !found || !found->pw_dir || !*found->pw_dir)
        return {};
    return found->pw_dir;
}

// The path without trailing "/" (the root stays "/").
std::string_view withoutTrailingSlashes(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

std::vector<std::string_view> components(std::string_view path)
{
    // The parts are views into the caller's text, which must outlive them. Empty pieces are
    // dropped: "/a//b/" gives "a" and "b".
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t next = path.find('/', i);
        if (next == std::string_view::npos)
            next = path.size();
        if (next > i)
            parts.push_back(path.substr(i, next - i));
        i = next + 1;
    }
    return parts;
}

} // namespace

std::string UXPathUtilities::homeDirectory()
{
    for (const char* name : {"TESSEL_USER_HOME", "TESSEL_HOME", "HOME"})
        if (const char* value = variable(name))
            return value;
    std::string home = passwordHome({});
    return home.empty() ? "/" : home;
}

std::string UXPathUtilities::lastPathComponent(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    if (path == "/" || path.empty())
        return std::string(path);
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string UXPathUtilities::pathExtension(std::string_view path)
{
    const std::string name = lastPathComponent(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

std::string UXPathUtilities::deletingPathExtension(std::string_view path)
{
    std::string trimmed(withoutTrailingSlashes(path));
    const std::string extension = pathExtension(trimmed);
    // With trailing slashes gone the extension ends the text, so cutting its length plus the dot
    // is enough: "/tmp/a.gz" loses 3 of its 9 characters and leaves "/tmp/a".
    if (!extension.empty())
        trimmed.resize(trimmed.size() - extension.size() - 1);
    return trimmed;
}

std::string UXPathUtilities::appendingPathComponent(std::string_view path, std::string_view component)
{
    while (!component.empty() && component.front() == '/')
        component.remove_prefix(1);
    std::string out(withoutTrailingSlashes(path));
    if (component.empty())
        return out;
    // The root already ends in "/", so "/" and "a" give "/a"; an empty path gets no "/", which
    // would make the result absolute.
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += withoutTrailingSlashes(component);
    return out;
}

std::string UXPathUtilities::deletingLastPathComponent(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    if (slash == 0)
        return "/";
    // A doubled separator leaves a slash behind: "/a//b" is cut to "/a/" and then trimmed to "/a".
    return std::string(withoutTrailingSlashes(path.substr(0, slash)));
}

std::string UXPathUtilities::expandingTilde(std::string_view path)
{
    if (path.empty() || path.front() != '~')
        return std::string(path);
    const size_t slash = path.find('/');
    // In "~user/x" the slash is at 5, so the 4 characters after the tilde are the name.
    const std::string_view user = path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    std::string home = user.empty() ? homeDirectory() : passwordHome(std::string(user));
    if (home.empty())
        return std::string(path);
    if (slash == std::string_view::npos)
        return home;
    return appendingPathComponent(home, path.substr(slash));
}

std::string UXPathUtilities::standardized(std::string_view path)
{
    const std::string expanded = expandingTilde(path);
    if (expanded.empty())
        return expanded;
    const bool absolute = expanded.front() == '/';
    std::vector<std::string_view> kept;
    for (std::string_view part : components(expanded)) {
        if (part == ".")
            continue;
        if (part == "..") {
            // A ".." that cannot cancel a name is kept in a relative path and dropped at the root:
            // "a/../../b" gives "../b", while "/../b" gives "/b".
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(part);
            continue;
        }
        kept.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::string_view part : kept) {
        if (!out.empty() && out.back() != '/')
            out += '/';
        out += part;
    }
    // Nothing is left when a relative path cancels itself out, as "a/.." does, and "." names that
    // folder.
    return out.empty() ? "." : out;
}

std::string UXPathUtilities::resolvingSymlinks(std::string_view path)
{
    std::string full = standardized(path);
    if (full.empty())
        return full;
    if (full.front() != '/') {
        char current[PATH_MAX];
        if (!::getcwd(current, sizeof current))
            return full;
        // Standardizing again lets leading ".." parts climb from the current folder: "../x" in
        // "/a/b" becomes "/a/x".
        full = standardized(std::string(current) + "/" + full);
    }
    // The longest prefix that exists; realpath resolves every link in it.
    const std::vector<std::string_view> parts = components(full);
    std::string existing = "/";
    size_t count = 0;
    for (; count < parts.size(); ++count) {
        const std::string next = appendingPathComponent(existing, parts[count]);
        struct stat info {};
        // lstat looks at the link itself, so a link with a missing target still counts as present;
        // realpath then fails and the standardized text is returned.
        if (::lstat(next.c_str(), &info) != 0)
            break;
        existing = next;
    }
    // Given a null buffer, realpath allocates the result with malloc, so free must release it.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(existing.c_str(), nullptr), &std::free);
    if (!resolved)
        return full;
    std::string out = resolved.get();
    for (size_t i = count; i < parts.size(); ++i)
        out = appendingPathComponent(out, parts[i]);
    return out;
}
