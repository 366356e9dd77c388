/*
 * Turns property-list object trees into JSON text and back. Writer walks the tree recursively,
 * while Reader receives the JSON parser's events, keeps one Frame for each open container and
 * hands each finished value to the frame below it on the stack. Kinds that bare JSON would lose
 * are wrapped in a one-member object whose key is a tag, as in {"$float": 0.5}, and Reader unwraps
 * it when that object closes. Both sides count nesting alike, tag objects included, and stop at
 * the first failure with a message that gives the place as a path from "$".
 */
#include "platform/base/UXPropertyList.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDate.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::string_view kInt64Tag = "$int64";
constexpr std::string_view kUInt32Tag = "$uint32";
constexpr std::string_view kUInt64Tag = "$uint64";
constexpr std::string_view kFloatTag = "$float";
constexpr std::string_view kDoubleTag = "$double";
constexpr std::string_view kDataTag = "$data";
constexpr std::string_view kDateTag = "$date";
constexpr std::string_view kDictTag = "$dict";

bool isTag(std::string_view key)
{
    // Writer uses this test to escape dictionaries that look like tags, and Reader uses it to
    // unwrap them. A new tag must be added here as well, or it would read back as an ordinary
    // dictionary.
    return key == kInt64Tag || key == kUInt32Tag || key == kUInt64Tag || key == kFloatTag || key == kDoubleTag ||
           key == kDataTag || key == kDateTag || key == kDictTag;
}

UXRef<UXError> makeError(UXPropertyListErrorCode code, const std::string& message)
{
    return UXError::errorWithDescription(UXPropertyListErrorDomain, code, message);
}

// "$.name", or "$["odd key"]" for keys that are not plain identifiers ("$" counts as a letter,
// so tags read as $.x.$dict[0]).
std::string pathComponentForKey(std::string_view key)
{
    // An empty key, a leading digit or a byte outside ASCII also forces the quoted form: "2x"
    // becomes ["2x"].
    bool plain = !key.empty() && !(key[0] >= '0' && key[0] <= '9');
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
            plain = false;
    if (plain)
        return "." + std::string(key);
    std::string quoted = "[\"";
    for (char c : key) {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\"]";
}

std::string pathComponentForIndex(size_t index) { return "[" + std::to_string(index) + "]"; }

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    explicit Writer(bool pretty) : mPretty(pretty) {}

    // After a failure the text holds whatever was written up to that point, so text() is
    // meaningful only when this returns true.
    bool write(const UXObject* value) { return writeValue(value, "$", 0); }
    std::string& text() { return mText; }
    UXRef<UXError> error() const { return mError; }

private:
    // The result is false on purpose, so that a caller can record the error and leave in one
    // statement.
    bool fail(const std::string& message)
    {
        mError = makeError(UXPropertyListWriteInvalidError, message);
        return false;
    }

    void newline(size_t indent)
    {
        if (!mPretty)
            return;
        mText.push_back('\n');
        mText.append(indent * 2, ' ');
    }

    // A JSON string; bytes that are not UTF-8 become U+FFFD so the output is always valid JSON.
    void writeString(std::string_view s)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        mText.push_back('"');
        // The index moves inside the branches, because one step covers one ASCII byte, one bad
        // byte or a whole sequence.
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c < 0x80) {
                switch (c) {
                case '"': mText += "\\\""; break;
                case '\\': mText += "\\\\"; break;
                case '\n': mText += "\\n"; break;
                case '\r': mText += "\\r"; break;
                case '\t': mText += "\\t"; break;
                case '\b': mText += "\\b"; break;
                case '\f': mText += "\\f"; break;
                default:
                    if (c < 0x20) {
                        mText += "\\u00";
                        mText.push_back(kHex[c >> 4]);
                        mText.push_back(kHex[c & 15]);
                    } else {
                        mText.push_back(static_cast<char>(c));
                    }
                }
                ++i;
                continue;
            }
            size_t length = validSequenceLength(s, i);
            // Only the one bad byte is replaced, so good text right after it survives: the bytes
            // E2 28 give U+FFFD and then "(".
            if (length == 0) {
                mText += "\xEF\xBF\xBD";
                ++i;
            } else {
                mText.append(s.substr(i, length));
                i += length;
            }
        }
        mText.push_back('"');
    }

    // The length of the well-formed UTF-8 sequence starting at s[i], or 0.
    static size_t validSequenceLength(std::string_view s, size_t i)
    {
        // A position past the end reads as 0, which no continuation range contains, so a sequence
        // cut off by the end of the string counts as invalid.
        auto byte = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
        unsigned c = byte(0);
        auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return byte(k) >= lo && byte(k) <= hi; };
        // C0 and C1 are left out because they could only start an overlong form of an ASCII
        // character.
        if (c >= 0xC2 && c <= 0xDF)
            return cont(1) ? 2 : 0;
        // After E0 a second byte below A0 would be an overlong form of a two-byte character.
        if (c == 0xE0)
            return cont(1, 0xA0) && cont(2) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            return cont(1) && cont(2) ? 3 : 0;
        // After ED a second byte above 9F would encode a surrogate, U+D800 to U+DFFF, which UTF-8
        // does not allow.
        if (c == 0xED)
            return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
        // After F0 a second byte below 90 would be an overlong form of a three-byte character.
        if (c == 0xF0)
            return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3)
            return cont(1) && cont(2) && cont(3) ? 4 : 0;
        // After F4 a second byte above 8F would pass U+10FFFF, the last code point.
        if (c == 0xF4)
            return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
        return 0;
    }

    template <class T>
    void writeInteger(T value)
    {
        // A 64-bit integer needs at most 20 characters, sign included, so the conversion cannot
        // run out of room. to_chars adds no terminator, hence the explicit end pointer.
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        mText.append(buffer, result.ptr);
    }

    // Shortest exact text, always read back as a floating value (never as an integer).
    template <class T>
    void writeFloating(T value)
    {
        // The value must be finite, since to_chars would otherwise write a word that is not JSON.
        // The shortest form of a double takes at most 24 characters, so the buffer suffices.
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
        mText.append(text);
        // Double 3 comes out as "3", which would read back as an Int32, so it becomes "3.0". A
        // text such as "1e+20" is already read as floating and stays as it is.
        if (text.find_first_of(".e") == std::string_view::npos)
            mText += ".0";
    }

    static const char* nonFiniteText(double value)
    {
        // JSON has no such numbers, so they travel as strings inside a tag. Callers must have
        // ruled out finite values, because the sign test below would call them infinite.
        if (std::isnan(value))
            return "nan";
        return value > 0 ? "inf" : "-inf";
    }

    // Opens a JSON array or object. The nesting is counted as the reader counts it, so that
    // whatever one side accepts the other accepts too.
    bool open(char bracket, const std::string& path)
    {
        // The test comes before the count goes up, so exactly maximumDepth containers may be open
        // at once and the one after that is refused without writing its bracket.
        if (mOpen >= UXPropertyList::maximumDepth)
            return fail("nesting deeper than " + std::to_string(UXPropertyList::maximumDepth) + " levels at " + path);
        ++mOpen;
        mText.push_back(bracket);
        return true;
    }

    void close(char bracket)
    {
        // Each successful open needs one close. Failure paths skip it, since the writer is given
        // up then.
        --mOpen;
        mText.push_back(bracket);
    }

    bool openTag(std::string_view tag, const std::string& path)
    {
        if (!open('{', path))
            return false;
        // The object is left open after the colon; the caller writes exactly one value and then
        // closes it with "}".
        writeString(tag);
        mText += mPretty ? ": " : ":";
        return true;
    }

    bool writeNumber(const UXNumber* number, const std::string& path)
    {
        using Kind = UXNumber::Kind;
        switch (number->kind()) {
        case Kind::Bool:
            mText += number->boolValue() ? "true" : "false";
            return true;
        case Kind::Int32:
            // Bare integers in this range read back as Int32, so no tag is needed.
            writeInteger(number->intValue());
            return true;
        case Kind::Int64: {
            int64_t value = number->longLongValue();
            // A small Int64 would come back as Int32 without its tag: 5 is written as
            // {"$int64":5}, while 5000000000 can stand bare because the reader makes an Int64 of
            // it.
            bool fitsInt32 = value >= INT32_MIN && value <= INT32_MAX;
            if (fitsInt32 && !openTag(kInt64Tag, path))
                return false;
            writeInteger(value);
            if (fitsInt32)
                close('}');
            return true;
        }
        case Kind::UInt32:
            // The reader never makes a UInt32 from a bare number, so this kind is tagged whatever
            // its value.
            if (!openTag(kUInt32Tag, path))
                return false;
            writeInteger(number->unsignedIntValue());
            close('}');
            return true;
        case Kind::UInt64: {
            uint64_t value = number->unsignedLongLongValue();
            // Bare numbers read back as UInt64 only above INT64_MAX, so smaller ones carry the
            // tag.
            bool fitsInt64 = value <= static_cast<uint64_t>(INT64_MAX);
            if (fitsInt64 && !openTag(kUInt64Tag, path))
                return false;
            writeInteger(value);
            if (fitsInt64)
                close('}');
            return true;
        }
        case Kind::Float: {
            float value = number->floatValue();
            // A bare number with a fraction reads back as Double, so the tag is what keeps the
            // Float kind.
            if (!openTag(kFloatTag, path))
                return false;
            if (std::isfinite(value))
                writeFloating(value);
            else
                writeString(nonFiniteText(static_cast<double>(value)));
            close('}');
            return true;
        }
        case Kind::Double: {
            double value = number->doubleValue();
            // Finite doubles go bare, because writeFloating guarantees a point or an exponent and
            // the reader turns such numbers into Double.
            if (std::isfinite(value)) {
                writeFloating(value);
            } else {
                if (!openTag(kDoubleTag, path))
                    return false;
                writeString(nonFiniteText(value));
                close('}');
            }
            return true;
        }
        }
        return false;
    }

    bool writeArray(const UXArray* array, const std::string& path, size_t indent)
    {
        // An empty array is written as "[]", without the line break that the general case would
        // put between the brackets in pretty output.
        if (array->isEmpty()) {
            if (!open('[', path))
                return false;
            close(']');
            return true;
        }
        if (!open('[', path))
            return false;
        for (size_t i = 0; i < array->count(); ++i) {
            if (i)
                mText.push_back(',');
            newline(indent + 1);
            if (!writeValue(array->objectAtIndex(i), path + pathComponentForIndex(i), indent + 1))
                return false;
        }
        newline(indent);
        close(']');
        return true;
    }

    bool writeDictionary(const UXDictionary* dictionary, const std::string& path, size_t indent)
    {
        bool plain = true;
        // JSON member names must be strings, so a single key of another class sends the whole
        // dictionary to the list-of-pairs form.
        for (const auto& [key, value] : *dictionary)
            if (!dynamic_cast<const UXString*>(key.get()))
                plain = false;
        // Only one-member objects are read as tags, so a tag name among several keys can stay
        // plain. Alone it has to be wrapped: the key "$date" with value 1 becomes
        // {"$dict":[["$date",1]]}.
        if (dictionary->count() == 1) {
            auto* only = dynamic_cast<const UXString*>(dictionary->entries().front().first.get());
            if (only && isTag(only->view()))
                plain = false; // would read back as a tag
        }
        if (plain)
            return writeObject(dictionary, path, indent);
        // {"$dict": [[key, value], …]}
        std::string entriesPath = path + pathComponentForKey(kDictTag);
        // The tag object and its list take two nesting levels and each pair takes a third, so this
        // form reaches the depth limit sooner than a plain object.
        if (!openTag(kDictTag, path) || !open('[', entriesPath))
            return false;
        size_t index = 0;
        for (const auto& [key, value] : *dictionary) {
            if (index)
                mText.push_back(',');
            newline(indent + 1);
            std::string entryPath = entriesPath + pathComponentForIndex(index++);
            if (!open('[', entryPath))
                return false;
            if (!writeValue(key.get(), entryPath + "[0]", indent + 1))
                return false;
            mText += mPretty ? ", " : ",";
            if (!writeValue(value.get(), entryPath + "[1]", indent + 1))
                return false;
            close(']');
        }
        if (index)
            newline(indent);
        close(']');
        close('}');
        return true;
    }

    bool writeObject(const UXDictionary* dictionary, const std::string& path, size_t indent)
    {
        if (dictionary->isEmpty()) {
            if (!open('{', path))
                return false;
            close('}');
            return true;
        }
        if (!open('{', path))
            return false;
        bool first = true;
        for (const auto& [key, value] : *dictionary) {
            if (!first)
                mText.push_back(',');
            first = false;
            newline(indent + 1);
            // The cast needs no check because writeDictionary comes here only after finding that
            // every key is a UXString.
            std::string_view name = static_cast<const UXString*>(key.get())->view();
            writeString(name);
            mText += mPretty ? ": " : ":";
            if (!writeValue(value.get(), path + pathComponentForKey(name), indent + 1))
                return false;
        }
        newline(indent);
        close('}');
        return true;
    }

    bool writeValue(const UXObject* value, const std::string& path, size_t indent)
    {
        // Every container passes through open on its way down, so the depth limit also bounds this
        // recursion: an array that holds itself ends in an error instead of exhausting the stack.
        if (!value)
            return fail("missing value at " + path);
        // The dynamic casts accept subclasses too, which are written like their base class and
        // therefore read back as the base kind.
        if (auto* string = dynamic_cast<const UXString*>(value)) {
            writeString(string->view());
            return true;
        }
        if (auto* number = dynamic_cast<const UXNumber*>(value))
            return writeNumber(number, path);
        if (auto* array = dynamic_cast<const UXArray*>(value))
            return writeArray(array, path, indent);
        if (auto* dictionary = dynamic_cast<const UXDictionary*>(value))
            return writeDictionary(dictionary, path, indent);
        if (auto* data = dynamic_cast<const UXData*>(value)) {
            if (!openTag(kDataTag, path))
                return false;
            writeString(data->base64EncodedString());
            close('}');
            return true;
        }
        if (auto* date = dynamic_cast<const UXDate*>(value)) {
            double seconds = date->timeIntervalSinceReferenceDate();
            // A date is a bare count of seconds once written, so without the tag it would read
            // back as a Double.
            if (!openTag(kDateTag, path))
                return false;
            if (std::isfinite(seconds))
                writeFloating(seconds);
            else
                writeString(nonFiniteText(seconds));
            close('}');
            return true;
        }
        // The message names both class and place, for example "a UXView is not a property-list
        // value, at $.x".
        return fail(std::string("a ") + value->className() + " is not a property-list value, at " + path);
    }

    bool mPretty;
    size_t mOpen = 0; // JSON arrays and objects open now
    std::string mText;
    UXRef<UXError> mError;
};

// ---------------------------------------------------------------------------------------------
// Reading

// What a scalar looked like in the text, for the tags that need more than its value.
struct Raw {
    // Other covers booleans, arrays, dictionaries and unwrapped tag values, so a tag that needs a
    // number or a string can refuse them by type.
    enum class Type { Other, Integer, Unsigned, Floating, String } type = Type::Other;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    std::string text; // the number's text, or the string
};

// The raw form is kept beside the value because only the end of the object tells whether this is
// its sole member, and so possibly a tag.
struct Member {
    std::string key;
    UXRef<UXObject> value;
    Raw raw;
};

struct Frame {
    bool isObject = false;
    std::string path;             // where this container is
    std::vector<Member> members;  // objects
    UXArray::Storage elements;    // arrays
    std::unordered_set<std::string> keys;
    // Set by key() just before the value arrives; add stores the value under it, and slotPath
    // names the place with it.
    std::string pendingKey;
};

// The parser calls these overrides in text order, and returning false from one of them stops the
// parse. A scalar goes straight to add, while a container gets a Frame on opening and reaches add
// when it closes.
class Reader : public nlohmann::json_sax<nlohmann::json> {
public:
    UXRef<UXObject> result() const { return mResult; }
    UXRef<UXError> error() const { return mError; }

    bool null() override { return fail(UXPropertyListReadInvalidError, "null is not a property-list value, at " + slotPath()); }
    bool boolean(bool value) override { return add(UXNum(value), Raw()); }

    bool number_integer(number_integer_t value) override
    {
        // The parser reports negative integers here and the others through number_unsigned, so the
        // two methods must choose kinds by the same limits.
        Raw raw{Raw::Type::Integer, value, 0, {}};
        if (value >= INT32_MIN && value <= INT32_MAX)
            return add(UXNum(static_cast<int32_t>(value)), raw);
        return add(UXNum(static_cast<int64_t>(value)), raw);
    }

    bool number_unsigned(number_unsigned_t value) override
    {
        Raw raw{Raw::Type::Unsigned, 0, value, {}};
        // The smallest kind that holds the value wins, in the order Int32, Int64, UInt64:
        // 2147483647 is an Int32 and 2147483648 an Int64. Writer leaves out tags on the strength
        // of this choice.
        if (value <= static_cast<uint64_t>(INT32_MAX))
            return add(UXNum(static_cast<int32_t>(value)), raw);
        if (value <= static_cast<uint64_t>(INT64_MAX))
            return add(UXNum(static_cast<int64_t>(value)), raw);
        return add(UXNum(static_cast<uint64_t>(value)), raw);
    }

    bool number_float(number_float_t value, const string_t& text) override
    {
        if (!std::isfinite(value)) // the parser reports overflow itself; this keeps inf out regardless
            return fail(UXPropertyListReadInvalidError, "number " + text + " is out of range, at " + slotPath());
        // The number's text goes along because $float parses it again.
        return add(UXNum(static_cast<double>(value)), Raw{Raw::Type::Floating, 0, 0, text});
    }

    bool string(string_t& value) override { return add(UXStr(value), Raw{Raw::Type::String, 0, 0, value}); }

    bool binary(binary_t&) override { return fail(UXPropertyListReadInvalidError, "binary values are not supported, at " + slotPath()); }

    bool start_object(std::size_t) override { return push(true); }
    bool start_array(std::size_t) override { return push(false); }

    bool key(string_t& value) override
    {
        Frame& frame = mFrames.back();
        // insert reports false for a key already seen in this object. Without the test both
        // members would be stored, and two equal tag keys would no longer look like a single tag.
        if (!frame.keys.insert(value).second)
            return fail(UXPropertyListReadInvalidError, "duplicate key \"" + value + "\" at " + frame.path);
        frame.pendingKey = value;
        return true;
    }

    bool end_array() override
    {
        // The frame has to leave the stack before add runs, or the array would be added to itself
        // instead of to the container around it.
        Frame frame = std::move(mFrames.back());
        mFrames.pop_back();
        return add(UXArray::arrayWithVector(frame.elements), Raw());
    }

    bool end_object() override
    {
        Frame frame = std::move(mFrames.back());
        mFrames.pop_back();
        // An object with two or more members is an ordinary dictionary even when a key is a tag
        // name, which matches the writer's rule.
        if (frame.members.size() == 1 && isTag(frame.members.front().key)) {
            UXRef<UXObject> value = readTag(frame.members.front(), frame.path);
            // readTag has already recorded the error when it returns nothing, so false only has to
            // stop the parse.
            return value && add(value, Raw());
        }
        UXDictionary::Storage entries;
        entries.reserve(frame.members.size());
        for (Member& member : frame.members)
            entries.emplace_back(UXStr(member.key), std::move(member.value));
        UXRef<UXDictionary> dictionary = UXRef<UXDictionary>::adopt(new UXDictionary());
        dictionary->init(entries);
        return add(dictionary, Raw());
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& exception) override
    {
        std::string what = exception.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 4: …": keep from "parse error".
        size_t start = what.find("] ");
        // The cut removes the library's bracketed prefix, and the two extra characters are the "]
        // " itself.
        if (start != std::string::npos)
            what.erase(0, start + 2);
        return fail(UXPropertyListReadCorruptError, "malformed JSON: " + what);
    }

private:
    bool fail(UXPropertyListErrorCode code, const std::string& message)
    {
        // The first error is the one nearest the cause, so later ones do not replace it.
        if (!mError)
            mError = makeError(code, message);
        return false;
    }

    // The place of the value being read now.
    std::string slotPath() const
    {
        if (mFrames.empty())
            return "$";
        const Frame& frame = mFrames.back();
        if (frame.isObject)
            return frame.path + pathComponentForKey(frame.pendingKey);
        // Elements are appended when they are complete, so the current size is the index of the
        // one being read: after two elements the path ends in "[2]".
        return frame.path + pathComponentForIndex(frame.elements.size());
    }

    bool push(bool isObject)
    {
        // The path must be taken while the parent is still on top; after the push, slotPath would
        // name a place inside the new container.
        std::string path = slotPath();
        // The open frames match the brackets that Writer counts in mOpen, so text the writer
        // produced is not refused here for its depth.
        if (mFrames.size() >= UXPropertyList::maximumDepth)
            return fail(UXPropertyListReadTooDeepError,
                        "nesting deeper than " + std::to_string(UXPropertyList::maximumDepth) + " levels at " + path);
        Frame frame;
        frame.isObject = isObject;
        frame.path = std::move(path);
        mFrames.push_back(std::move(frame));
        return true;
    }

    bool add(UXRef<UXObject> value, Raw raw)
    {
        // With no container open this is the top-level value and becomes the result.
        if (mFrames.empty()) {
            mResult = std::move(value);
            return true;
        }
        Frame& frame = mFrames.back();
        if (frame.isObject)
            frame.members.push_back(Member{frame.pendingKey, std::move(value), std::move(raw)});
        else
            frame.elements.push_back(std::move(value));
        return true;
    }

    UXRef<UXObject> invalid(const std::string& message)
    {
        // The empty reference returned next lets readTag record an error and leave in one
        // statement.
        fail(UXPropertyListReadInvalidError, message);
        return {};
    }

    static std::optional<double> nonFinite(const Raw& raw)
    {
        // The spelling must match exactly what nonFiniteText writes; "NaN" or "Infinity" is not
        // accepted.
        if (raw.type != Raw::Type::String)
            return std::nullopt;
        if (raw.text == "nan")
            return std::numeric_limits<double>::quiet_NaN();
        if (raw.text == "inf")
            return std::numeric_limits<double>::infinity();
        if (raw.text == "-inf")
            return -std::numeric_limits<double>::infinity();
        return std::nullopt;
    }

    // The decimal text of a numeric raw value, or "" for a value that is not a number.
    static std::string numberText(const Raw& raw)
    {
        switch (raw.type) {
        case Raw::Type::Integer: return std::to_string(raw.integer);
        case Raw::Type::Unsigned: return std::to_string(raw.unsignedInteger);
        case Raw::Type::Floating: return raw.text;
        default: return {};
        }
    }

    UXRef<UXObject> readTag(const Member& member, const std::string& objectPath)
    {
        const std::string where = objectPath + pathComponentForKey(member.key);
        const std::string tag = "\"" + member.key + "\"";
        const Raw& raw = member.raw;
        // This is null when the tagged value is not a number, so the branches below must rule that
        // out before using it.
        auto* number = dynamic_cast<UXNumber*>(member.value.get());

        if (member.key == kInt64Tag || member.key == kUInt32Tag || member.key == kUInt64Tag) {
            // Passing this test also proves that number is not null, as integer raws are created
            // only together with a number. A floating text such as 5.0 is refused although its
            // value is whole.
            if (raw.type != Raw::Type::Integer && raw.type != Raw::Type::Unsigned)
                return invalid(tag + " needs an integer, at " + where);
            if (member.key == kInt64Tag) {
                // The value arrives in the smallest kind that fits, and the exact accessor widens
                // it to the tag's kind: 5 comes in as an Int32 and leaves as an Int64.
                if (auto value = number->exactInt64())
                    return UXNum(*value);
            } else if (member.key == kUInt32Tag) {
                // Values that do not fit give nothing and fall through to the range error, as -1
                // and 4294967296 do.
                if (auto value = number->exactUInt32())
                    return UXNum(*value);
            } else if (auto value = number->exactUInt64()) {
                return UXNum(*value);
            }
            return invalid(numberText(raw) + " is out of range for " + tag + ", at " + where);
        }
        if (member.key == kFloatTag) {
            // The special words must be tried first, because numberText gives an empty text for
            // every string and the next test would refuse them.
            if (auto special = nonFinite(raw))
                return UXNum(static_cast<float>(*special));
            std::string text = numberText(raw);
            if (text.empty())
                return invalid(tag + " needs a number or \"nan\", \"inf\", \"-inf\", at " + where);
            float value = 0;
            // The decimal text is converted straight to float. Going through the double already
            // parsed would round twice and could end on a neighbouring float.
            auto result = std::from_chars(text.data(), text.data() + text.size(), value);
            // The end pointer is checked too, so that a number counts only when all of its text
            // was used.
            if (result.ec != std::errc() || result.ptr != text.data() + text.size())
                return invalid(text + " is out of range for " + tag + ", at " + where);
            return UXNum(value);
        }
        if (member.key == kDoubleTag) {
            if (auto special = nonFinite(raw))
                return UXNum(*special);
            // A boolean is also a UXNumber, so it has to be excluded by kind. Whole numbers are
            // welcome: {"$double":3} gives the Double 3.
            if (!number || number->isBool())
                return invalid(tag + " needs a number or \"nan\", \"inf\", \"-inf\", at " + where);
            return UXNum(number->doubleValue());
        }
        if (member.key == kDataTag) {
            if (raw.type != Raw::Type::String)
                return invalid(tag + " needs base64 text, at " + where);
            UXRef<UXData> data = UXData::dataWithBase64EncodedString(raw.text);
            // An empty reference means the text could not be decoded, and it is reported with the
            // tag's place.
            if (!data)
                return invalid("invalid base64 text in " + tag + ", at " + where);
            return data;
        }
        if (member.key == kDateTag) {
            // The words for non-finite seconds are strings as well, so they must be recognised
            // before the ISO-8601 reading below would reject them.
            if (auto special = nonFinite(raw))
                return UXDate::dateWithTimeIntervalSinceReferenceDate(*special);
            if (raw.type == Raw::Type::String) {
                UXRef<UXDate> date = UXDate::dateWithISO8601String(raw.text);
                if (!date)
                    return invalid("\"" + raw.text + "\" is not an ISO-8601 date, in " + tag + " at " + where);
                return date;
            }
            // Seconds may be whole or fractional, but a boolean is refused here just as for
            // $double.
            if (!number || number->isBool())
                return invalid(tag + " needs seconds or ISO-8601 text, at " + where);
            return UXDate::dateWithTimeIntervalSinceReferenceDate(number->doubleValue());
        }
        // kDictTag
        auto* entries = dynamic_cast<UXArray*>(member.value.get());
        // The seven other tags have returned by now and end_object passes only names that isTag
        // accepts, so this is $dict. Values that are not arrays make the cast null.
        if (!entries)
            return invalid(tag + " needs an array of [key, value] pairs, at " + where);
        UXRef<UXMutableDictionary> dictionary = UXMutableDictionary::dictionary();
        for (size_t i = 0; i < entries->count(); ++i) {
            std::string entryPath = where + pathComponentForIndex(i);
            auto* pair = entries->objectAtIndexAs<UXArray>(i);
            // An element that is no array and a pair of the wrong length get the same message,
            // with the entry's index in the path.
            if (!pair || pair->count() != 2)
                return invalid(tag + " entries must be [key, value] pairs, at " + entryPath);
            UXObject* key = pair->objectAtIndex(0);
            // The key() check saw only the "$dict" member itself, so repeated keys within the
            // pairs have to be found here. They need not be strings, hence a lookup by object and
            // the description in the message.
            if (dictionary->objectForKey(key)) {
                UXRef<UXString> keyText = key->description();
                return invalid("duplicate key " + keyText->UTF8String() + " at " + entryPath);
            }
            dictionary->setObjectForKey(pair->objectAtIndex(1), key);
        }
        // The mutable dictionary serves only to collect the pairs; the caller receives a copy of
        // it.
        return dictionary->copy();
    }

    std::vector<Frame> mFrames;
    UXRef<UXObject> mResult;
    UXRef<UXError> mError;
};

} // namespace

std::optional<std::string> UXPropertyList::JSONStringWithPropertyList(const UXObject* propertyList, Format format,
                                                                      UXRef<UXError>* error)
{
    try {
        Writer writer(format == Format::Pretty);
        if (!writer.write(propertyList)) {
            // The partial text is dropped with the writer, so a caller gets either a whole
            // document or none.
            UXSetError(error, writer.error());
            return std::nullopt;
        }
        // Pretty text ends with a line break, compact text does not.
        if (format == Format::Pretty)
            writer.text().push_back('\n');
        // text() returns a reference into the writer, so the explicit move is what avoids copying
        // the whole document.
        return std::move(writer.text());
    } catch (const std::exception& exception) { // out of memory
        UXSetError(error, makeError(UXPropertyListWriteInvalidError, std::string("could not write: ") + exception.what()));
        return std::nullopt;
    }
}

UXRef<UXData> UXPropertyList::JSONDataWithPropertyList(const UXObject* propertyList, Format format, UXRef<UXError>* error)
{
    // A failure has already been stored in error by this call, so the next test only has to return
    // nothing.
    std::optional<std::string> text = JSONStringWithPropertyList(propertyList, format, error);
    if (!text)
        return {};
    return UXData::dataWithString(*text);
}

bool UXPropertyList::isValidPropertyList(const UXObject* propertyList)
{
    // Validity is decided by a full trial write whose text is thrown away, so the answer matches
    // the writer's rules, depth limit included, at the cost of a write.
    return JSONStringWithPropertyList(propertyList, Format::Compact).has_value();
}

UXRef<UXObject> UXPropertyList::propertyListWithJSONString(std::string_view json, UXRef<UXError>* error)
{
    Reader reader;
    bool parsed = false;
    try {
        // The first flag demands that the whole input is one value, so "1 2" fails; the second
        // keeps comments an error.
        parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &reader, nlohmann::json::input_format_t::json,
                                           true, false);
    } catch (const std::exception& exception) {
        UXSetError(error, makeError(UXPropertyListReadCorruptError, std::string("malformed JSON: ") + exception.what()));
        return {};
    }
    // A parse that Reader stopped itself has left a precise error behind; the general message
    // below covers the case where none was recorded.
    if (!parsed || !reader.result()) {
        UXRef<UXError> failure = reader.error();
        if (!failure)
            failure = makeError(UXPropertyListReadCorruptError, "malformed JSON");
        UXSetError(error, failure);
        return {};
    }
    return reader.result();
}

UXRef<UXObject> UXPropertyList::propertyListWithJSONData(const UXData* json, UXRef<UXError>* error)
{
    // Absent data is reported as an error like unreadable text, so callers need not test for null
    // first.
    if (!json) {
        UXSetError(error, makeError(UXPropertyListReadCorruptError, "no data to read"));
        return {};
    }
    return propertyListWithJSONString(json->view(), error);
}

UXRef<UXDictionary> UXPropertyList::dictionaryWithJSONString(std::string_view json, UXRef<UXError>* error)
{
    UXRef<UXObject> value = propertyListWithJSONString(json, error);
    // The reading error is already in place and must not be replaced by the message about the
    // wrong kind.
    if (!value)
        return {};
    UXRef<UXDictionary> dictionary = ux_dynamic_cast<UXDictionary>(value);
    // Valid JSON of another kind ends here with an empty result: the text 3 gives "expected a
    // dictionary at $, found a UXNumber".
    if (!dictionary)
        UXSetError(error, makeError(UXPropertyListReadInvalidError,
                                    std::string("expected a dictionary at $, found a ") + value->className()));
    return dictionary;
}
