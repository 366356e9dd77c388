// The sound-bank reader on arbitrary bytes as a file, seeded with the bank fixtures: it answers
// a name and an instrument list or a status, never crashing, hanging or leaking.
#include "fuzz/FuzzInputFile.h"
#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = FuzzInputFile::write(data, size);
    if (path.empty())
        return 0;
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(path, false);
    UXString* name = nullptr;
    if (UXSoundBankCopyName(url, &name) == kUXAudioFileNoErr) {
        if (!name || name->isEmpty())
            std::abort();
        UXRef<UXString> owned = UXRef<UXString>::adopt(name); // released here
    }
    UXArray* instruments = nullptr;
    if (UXSoundBankCopyInstrumentInfo(url, &instruments) == kUXAudioFileNoErr) {
        if (!instruments || instruments->count() > 65536)
            std::abort();
        UXRef<UXArray> owned = UXRef<UXArray>::adopt(instruments); // released here
    }
    return 0;
}
