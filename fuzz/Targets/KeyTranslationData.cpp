// Unicode key-translation data as a resource file would hand it over: checked, then every key translated.

#include "FuzzTarget.h"

#include "KeyLayoutSeeds.h"
#include "Keyboards/Source/Compileuchr.h"

#include <Platform/UnicodeKeyTranslation.h>

#include <cstdlib>
#include <cstring>

namespace {

void Run(ByteSpan inInput)
{
    // The data is read in place and in the host's order, aligned as the cache keeps it.
    if (inInput.empty())
        return;
    std::vector<UInt32> aligned((inInput.size() + 3) / 4);
    CopyBytes(aligned.data(), inInput.data(), inInput.size());
    if (UCKeyboardLayoutCheck(aligned.data(), inInput.size()) != noErr)
        return;
    const auto* layout = reinterpret_cast<const UCKeyboardLayout*>(aligned.data());
    if (UCKeyboardLayoutGetSize(layout, inInput.size()) > inInput.size())
        std::abort();
    TranslateEveryKey(layout, inInput.size());
}

std::vector<std::vector<UInt8>> Seeds()
{
    std::vector<std::vector<UInt8>> seeds;
    for (const std::string_view layout : kSeedLayouts) {
        KyDataRef data = nullptr;
        KyStringRef name = nullptr;
        SInt32 group = 0, id = 0;
        const KyDataRef xml = KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(layout.data()), layout.size());
        if (CompileuchrData(xml, &data, &group, &id, &name) == 0) {
            seeds.push_back(TakeDataBytes(data));
            KyRelease(name);
        }
        KyRelease(xml);
    }
    return seeds;
}

}

PLEXA_FUZZ_TARGET(KeyTranslationData, Run, Seeds);
