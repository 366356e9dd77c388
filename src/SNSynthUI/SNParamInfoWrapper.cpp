/*
 * Gathers what an editor shows for one parameter: its name, unit text and range, read from the
 * unit in one pass. Each limit goes through SNDisplayedParameterValue, which for parameters with
 * value texts parses the number out of the unit's own text. The numbers are plain fields, while
 * the two texts are guarded by a lock.
 */
#include "src/SNSynthUI/SNParamInfoWrapper.h"

#include "platform/base/UXLocale.h"
#include "platform/base/UXMake.h"
#include "src/utility/KMUnitParameter.h"

#include <cctype>
#include <charconv>
#include <string>

float SNLeadingNumberOfText(const UXString* text)
{
    if (!text)
        return 0;
    std::string s = text->UTF8String();
    // A value the unit formatted in a comma locale must keep its fraction.
    const std::string& separator = UXLocale::current().decimalSeparator();
    // Only the first separator is replaced: in a comma locale "-12,5 dB" becomes "-12.5 dB" and
    // reads as -12.5.
    if (!separator.empty() && separator != ".")
        if (size_t at = s.find(separator); at != std::string::npos)
            s.replace(at, separator.size(), ".");
    size_t at = 0;
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
    // from_chars accepts no leading plus sign, so it is skipped here. Before a minus it stays,
    // which makes "+-5" give 0 instead of -5.
    if (at < s.size() && s[at] == '+' && at + 1 < s.size() && s[at + 1] != '-')
        ++at;
    double value = 0;
    const auto result = std::from_chars(s.data() + at, s.data() + s.size(), value);
    return result.ec == std::errc() ? float(value) : 0.0f;
}

float SNDisplayedParameterValue(const KMUnitParameter& parameter, float value)
{
    if (!(parameter.info.mFlags & kSNParameterFlag_ValuesHaveStrings))
        return value;
    // A null text ends as 0 in SNLeadingNumberOfText.
    UXRef<UXString> text = parameter.stringFromValue(&value);
    return SNLeadingNumberOfText(text.get());
}

bool SNParamInfoWrapper::initWithParameterID(uint32_t parameterID) { return init(parameterID); }

UXRef<SNParamInfoWrapper> SNParamInfoWrapper::SNParamInfoWrapperWithSoundNode(SNUnit* unit,
                                                                            const SNEventWrapper* wrapper)
{
    if (!wrapper)
        return {};
    UXRef<SNParamInfoWrapper> info = UXRef<SNParamInfoWrapper>::adopt(new SNParamInfoWrapper());
    // The address must be set before the update below, which looks the parameter up by it. The
    // result is a parameter wrapper whatever kind the given wrapper has.
    info->init(wrapper->eventID(), wrapper->scope(), wrapper->element(), true);
    info->updateParameterInfoForSoundNode(unit);
    return info;
}

UXRef<SNParamInfoWrapper> SNParamInfoWrapper::SNParamInfoWrapperWithSoundNodeEvent(const SoundNodeEvent* event)
{
    if (!event)
        return {};
    UXRef<SNParamInfoWrapper> info = UXRef<SNParamInfoWrapper>::adopt(new SNParamInfoWrapper());
    // Only the ID is taken from the event; the range stays zero and the texts null until
    // updateParameterInfoForSoundNode runs.
    info->initWithParameterID(event->mArgument.mParameter.mParameterID);
    return info;
}

void SNParamInfoWrapper::updateParameterInfoForSoundNode(SNUnit* unit)
{
    const KMUnitParameter parameter(unit, mEventID, mScope, mElement);
    setLabelString(parameter.name.get());
    setUnitString(parameter.unitLabel.get());
    mMinValue = SNDisplayedParameterValue(parameter, parameter.info.mMinValue);
    mMaxValue = SNDisplayedParameterValue(parameter, parameter.info.mMaxValue);
    mDefaultValue = SNDisplayedParameterValue(parameter, parameter.info.mDefaultValue);
}

UXRef<UXString> SNParamInfoWrapper::unitString() const
{
    std::lock_guard lock(mTextLock);
    return mUnitString;
}

UXRef<UXString> SNParamInfoWrapper::labelString() const
{
    std::lock_guard lock(mTextLock);
    return mLabelString;
}

void SNParamInfoWrapper::setUnitString(UXString* text)
{
    // Declared before the lock, so it is destroyed after it: the swap leaves the old text in kept,
    // and its reference is dropped once the mutex is free again.
    UXRef<UXString> kept(text);
    std::lock_guard lock(mTextLock);
    mUnitString.swap(kept);
}

void SNParamInfoWrapper::setLabelString(UXString* text)
{
    UXRef<UXString> kept(text);
    std::lock_guard lock(mTextLock);
    mLabelString.swap(kept);
}

UXRef<UXString> SNParamInfoWrapper::description() const
{
    // Unlike the base class, this is not a key text: SNEventWrapperWithKeyString would find "900,"
    // as the second piece and return null.
    return UXString::stringWithFormat("Parameter %u, scope: %u element: %u", mEventID, mScope, mElement);
}

UXRef<SNEventWrapper> SNParamInfoWrapper::copy() const
{
    // Fields are copied one by one because the mutex cannot be copied; the new wrapper has its
    // own. The texts go through the locking accessors and are shared, not duplicated.
    UXRef<SNParamInfoWrapper> other = UXRef<SNParamInfoWrapper>::adopt(new SNParamInfoWrapper());
    other->init(mEventID, mScope, mElement, true);
    other->mMinValue = mMinValue;
    other->mMaxValue = mMaxValue;
    other->mDefaultValue = mDefaultValue;
    other->setUnitString(unitString().get());
    other->setLabelString(labelString().get());
    return other;
}
