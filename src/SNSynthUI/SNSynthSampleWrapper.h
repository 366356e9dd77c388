#pragma once
// SNSynthSampleWrapper: a snapshot of one sample the unit holds (its file, name, in-memory flag,
// stream format and copyright), made from the unit's sample information.

#include "platform/base/UXURL.h"
#include "src/SNSynthUI/SNSynthObjectBase.h"
#include "src/utility/KMStreamBasicDescription.h"

class SNSynthSampleWrapper : public SNSynthObjectBase {
    UX_CLASS(SNSynthSampleWrapper, SNSynthObjectBase)
    SN_SYNTH_OBJECT_MAKE_EMPTY(SNSynthSampleWrapper)
public:
    // With a URL: the name is its last component, percent escapes decoded as UTF-8 (undecoded when
    // that fails), and the sample is on disk; without one the given name and in memory.
    bool initWithObjectID(uint32_t objectID, const UXURL* url, UXString* name);
    // From the 80-byte record of property 4146 (whose references are only lent).
    static UXRef<SNSynthSampleWrapper> sampleWrapperWithSampleInfo(const SNSamplerSampleInfo& info, uint32_t objectID);

    UXRef<UXURL> url() const;
    void setUrl(UXURL* url);
    bool inMemory() const { return mInMemory; }
    void setInMemory(bool value) { mInMemory = value; }
    KMStreamBasicDescription basicDescription() const;
    void setBasicDescription(const KMStreamBasicDescription& description);
    UXRef<UXString> copyright() const;
    void setCopyright(UXString* copyright);

private:
    mutable std::mutex mLock; // url, description and copyright
    UXRef<UXURL> mUrl;
    bool mInMemory = false;
    KMStreamBasicDescription mBasicDescription;
    UXRef<UXString> mCopyright;
};
