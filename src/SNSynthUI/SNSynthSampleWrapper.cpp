#include "src/SNSynthUI/SNSynthSampleWrapper.h"

#include "platform/base/UXMake.h"

#include <cstddef>
#include <cstring>

bool SNSynthSampleWrapper::initWithObjectID(uint32_t objectID, const UXURL* url, UXString* name)
{
    UXRef<UXString> shown(name);
    if (url) {
        // A file called "my%20kick.wav" is shown as "my kick.wav"; the name passed in is ignored
        // when there is a URL.
        const std::string last = url->lastPathComponent();
        shown = UXURL::stringByRemovingPercentEncoding(last);
        if (!shown)
            shown = UXStr(last);
    }
    if (!SNSynthObjectBase::initWithObjectID(objectID, shown.get()))
        return false;
    mUrl = UXRef<UXURL>(const_cast<UXURL*>(url));
    mInMemory = url == nullptr;
    return true;
}

UXRef<SNSynthSampleWrapper> SNSynthSampleWrapper::sampleWrapperWithSampleInfo(const SNSamplerSampleInfo& info,
                                                                              uint32_t objectID)
{
    UXRef<SNSynthSampleWrapper> wrapper = UXRef<SNSynthSampleWrapper>::adopt(new SNSynthSampleWrapper());
    if (!wrapper->initWithObjectID(objectID, info.url, info.name))
        return {};
    // Replaces the flag that initWithObjectID derived from the URL, so the record has the last
    // word.
    wrapper->mInMemory = info.inMemory != 0;
    SoundNodeStreamFormat format; // copied out of the packed record
    // Copied by byte offset because a field of a packed record may not be aligned for direct
    // access.
    std::memcpy(&format, reinterpret_cast<const char*>(&info) + offsetof(SNSamplerSampleInfo, format), sizeof(format));
    wrapper->mBasicDescription = KMStreamBasicDescription(format);
    wrapper->mCopyright = UXRef<UXString>(info.copyright);
    return wrapper;
}

UXRef<UXURL> SNSynthSampleWrapper::url() const
{
    std::lock_guard lock(mLock);
    return mUrl;
}

void SNSynthSampleWrapper::setUrl(UXURL* url)
{
    // The old URL ends up here and is released after the lock is.
    UXRef<UXURL> held(url);
    std::lock_guard lock(mLock);
    mUrl.swap(held);
}

KMStreamBasicDescription SNSynthSampleWrapper::basicDescription() const
{
    std::lock_guard lock(mLock);
    return mBasicDescription;
}

void SNSynthSampleWrapper::setBasicDescription(const KMStreamBasicDescription& description)
{
    std::lock_guard lock(mLock);
    mBasicDescription = description;
}

UXRef<UXString> SNSynthSampleWrapper::copyright() const
{
    std::lock_guard lock(mLock);
    return mCopyright;
}

void SNSynthSampleWrapper::setCopyright(UXString* copyright)
{
    UXRef<UXString> held(copyright);
    std::lock_guard lock(mLock);
    mCopyright.swap(held);
}
