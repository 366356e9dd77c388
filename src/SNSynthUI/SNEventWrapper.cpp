/*
 * Converts between a unit event's address and its key text, and builds wrappers from either.
 * SNEventKey writes the text form, which key() and description() both return;
 * SNEventWrapperWithKeyString takes it apart again with split and readField. Both factories pass
 * the same four address values to UX::make, and equality and copying rest on those four values
 * alone.
 */
#include "src/SNSynthUI/SNEventWrapper.h"

#include "platform/base/UXMake.h"

#include <cctype>
#include <climits>
#include <vector>

namespace {

// A field of a key: leading white space and a sign allowed, digits up to the first other
// character, none giving 0, values beyond the signed 32-bit range giving the nearest limit.
int32_t readField(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // The cap is one above INT32_MAX, so the 64-bit product cannot overflow however many digits
    // follow, and "-2147483648" still comes out whole; "9999999999" ends as 2147483647.
    int64_t magnitude = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - '0'), int64_t(INT32_MAX) + 1);
    const int64_t value = negative ? -magnitude : magnitude;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::vector<std::string_view> split(std::string_view text, bool (*isSeparator)(char))
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // The extra step at text.size() emits the last piece, so empty text gives one empty piece. The
    // views point into the given text, which must outlive them.
    for (size_t at = 0; at <= text.size(); ++at)
        if (at == text.size() || isSeparator(text[at])) {
            pieces.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    return pieces;
}

} // namespace

std::string SNEventKey(bool isParameter, uint32_t eventID, uint32_t scope, uint32_t element)
{
    return std::string(isParameter ? "Param " : "Prop ") + std::to_string(eventID) + ":" + std::to_string(scope) + ":" +
           std::to_string(element);
}

bool SNEventWrapper::init(uint32_t eventID, uint32_t scope, uint32_t element, bool isParam)
{
    mEventID = eventID;
    mScope = scope;
    mElement = element;
    mIsParameter = isParam;
    return true;
}

bool SNEventWrapper::init(uint32_t paramID) { return init(paramID, kSNScope_Global, 0, true); }

UXRef<SNEventWrapper> SNEventWrapper::SNEventWrapperWithKeyString(const UXString* key)
{
    if (!key)
        return {};
    const auto pieces = split(key->view(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    // "Param 900:0:0" gives "Param" and "900:0:0". A leading space makes the first piece empty, so
    // "Param" is then read as the fields and fails the count below.
    if (pieces.size() < 2)
        return {};
    const auto fields = split(pieces[1], [](char c) { return c == ':'; });
    if (fields.size() < 3)
        return {};
    // The exact word "Prop" makes a property, a different first piece a parameter. A negative
    // field wraps in the cast: "-1" becomes 4294967295.
    return UX::make<SNEventWrapper>(uint32_t(readField(fields[0])), uint32_t(readField(fields[1])),
                                    uint32_t(readField(fields[2])), pieces[0] != "Prop");
}

UXRef<SNEventWrapper> SNEventWrapper::SNEventWrapperWithSoundNodeEvent(const SoundNodeEvent* event)
{
    if (!event)
        return {};
    if (event->mEventType == kSNEvent_PropertyChange) {
        const SoundNodeProperty& p = event->mArgument.mProperty;
        return UX::make<SNEventWrapper>(p.mPropertyID, p.mScope, p.mElement, false);
    }
    const SoundNodeParameter& p = event->mArgument.mParameter;
    return UX::make<SNEventWrapper>(p.mParameterID, p.mScope, p.mElement, true);
}

UXRef<UXString> SNEventWrapper::description() const { return UXStr(key()); }

bool SNEventWrapper::isEqual(const UXObject* other) const
{
    // A null or unrelated object fails the cast and is unequal. An SNParamInfoWrapper passes it,
    // and its range and texts do not count.
    const auto* wrapper = dynamic_cast<const SNEventWrapper*>(other);
    return wrapper && wrapper->mIsParameter == mIsParameter && wrapper->mEventID == mEventID &&
           wrapper->mScope == mScope && wrapper->mElement == mElement;
}

UXRef<SNEventWrapper> SNEventWrapper::copy() const
{
    return UX::make<SNEventWrapper>(mEventID, mScope, mElement, mIsParameter);
}
