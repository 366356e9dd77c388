#include "platform/base/UXString.h"

#include <cstdio>
#include <functional>
#include <vector>

bool UXString::init(std::string_view utf8)
{
    mUTF8.assign(utf8);
    return true;
}

UXRef<UXString> UXString::stringWithUTF8String(std::string_view utf8)
{
    UXRef<UXString> string = UXRef<UXString>::adopt(new UXString());
    string->init(utf8);
    return string;
}

UXRef<UXString> UXString::stringWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    UXRef<UXString> string = stringWithFormatV(format, arguments);
    va_end(arguments);
    return string;
}

namespace {

// Formats one printf conversion (spec holds "%…c") taking its argument from the list.
template <class T>
void appendFormatted(std::string& out, const std::string& spec, const int* stars, int starCount, T value)
{
    char buffer[128];
    int needed = 0;
    if (starCount == 0)
        needed = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    else if (starCount == 1)
        needed = std::snprintf(buffer, sizeof buffer, spec.c_str(), stars[0], value);
    else
        needed = std::snprintf(buffer, sizeof buffer, spec.c_str(), stars[0], stars[1], value);
    if (needed < 0)
        return;
    if (static_cast<size_t>(needed) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(needed));
        return;
    }
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    if (starCount == 0)
        std::snprintf(large.data(), large.size(), spec.c_str(), value);
    else if (starCount == 1)
        std::snprintf(large.data(), large.size(), spec.c_str(), stars[0], value);
    else
        std::snprintf(large.data(), large.size(), spec.c_str(), stars[0], stars[1], value);
    out.append(large.data(), static_cast<size_t>(needed));
}

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
UXRef<UXString> UXString::stringWithFormatV(const char* format, va_list arguments)
{
    std::string out;
    va_list args;
    va_copy(args, arguments);
    for (const char* p = format; p && *p;) {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        if (*p == '@') {
            const UXObject* object = va_arg(args, const UXObject*);
            if (object) {
                UXRef<UXString> text = object->description();
                out += text ? text->mUTF8 : std::string();
            } else {
                out += "(null)";
            }
            ++p;
            continue;
        }
        int stars[2] = {0, 0};
        int starCount = 0;
        while (*p && std::string_view("-+ #0'").find(*p) != std::string_view::npos)
            ++p;
        auto readNumberOrStar = [&] {
            if (*p == '*') {
                if (starCount < 2)
                    stars[starCount++] = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    ++p;
            }
        };
        readNumberOrStar();
        if (*p == '.') {
            ++p;
            readNumberOrStar();
        }
        std::string length;
        while (*p && std::string_view("hlLqjzt").find(*p) != std::string_view::npos)
            length.push_back(*p++);
        if (!*p)
            break; // a conversion cut short at the end of the format: ignored
        char conversion = *p++;
        std::string spec(start, static_cast<size_t>(p - start));
        switch (conversion) {
        case 'd': case 'i':
            if (length == "l")
                appendFormatted(out, spec, stars, starCount, va_arg(args, long));
            else if (length == "ll" || length == "q" || length == "j")
                appendFormatted(out, spec, stars, starCount, va_arg(args, long long));
            else if (length == "z" || length == "t")
                appendFormatted(out, spec, stars, starCount, va_arg(args, ptrdiff_t));
            else
                appendFormatted(out, spec, stars, starCount, va_arg(args, int));
            break;
        case 'u': case 'o': case 'x': case 'X': case 'c':
            if (length == "l")
                appendFormatted(out, spec, stars, starCount, va_arg(args, unsigned long));
            else if (length == "ll" || length == "q" || length == "j")
                appendFormatted(out, spec, stars, starCount, va_arg(args, unsigned long long));
            else if (length == "z" || length == "t")
                appendFormatted(out, spec, stars, starCount, va_arg(args, size_t));
            else
                appendFormatted(out, spec, stars, starCount, va_arg(args, unsigned int));
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            if (length == "L")
                appendFormatted(out, spec, stars, starCount, va_arg(args, long double));
            else
                appendFormatted(out, spec, stars, starCount, va_arg(args, double));
            break;
        case 's':
            appendFormatted(out, spec, stars, starCount, va_arg(args, const char*));
            break;
        case 'p':
            appendFormatted(out, spec, stars, starCount, va_arg(args, void*));
            break;
        default:
            out += spec; // unknown conversion: kept as written, no argument taken
            break;
        }
    }
    va_end(args);
    return stringWithUTF8String(out);
}
#pragma GCC diagnostic pop

UXRef<UXString> UXString::description() const
{
    return UXRef<UXString>(const_cast<UXString*>(this));
}

bool UXString::isEqual(const UXObject* other) const
{
    return isEqualToString(dynamic_cast<const UXString*>(other));
}

bool UXString::isEqualToString(const UXString* other) const
{
    return other && other->mUTF8 == mUTF8;
}

size_t UXString::hash() const
{
    return std::hash<std::string>()(mUTF8);
}
