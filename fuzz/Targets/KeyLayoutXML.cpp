// An XML keyboard-layout file, compiled; what compiles must pass the data check and translate every key.

#include "FuzzTarget.h"

#include "KeyLayoutSeeds.h"
#include "Keyboards/Source/Compileuchr.h"

#include <Platform/UnicodeKeyTranslation.h>

#include <cstdio>

namespace {

// Wraps the input as data and compiles it. A file that doesn't compile is simply dropped, but
// output that fails UCKeyboardLayoutCheck aborts before any key is translated. The seeds are the
// shared layouts as plain XML text.
void Run(ByteSpan inInput)
{
    const KyDataRef xml = KyDataCreate(nullptr, inInput.data(), static_cast<KyIndex>(inInput.size()));
    KyDataRef data = nullptr;
    KyStringRef name = nullptr;
    SInt32 group = 0, id = 0;
    if (CompileuchrData(xml, &data, &group, &id, &name) == 0) {
        const auto* bytes = KyDataGetBytePtr(data);
        if (UCKeyboardLayoutCheck(bytes, KyDataGetLength(data)) != noErr)
            std::abort();
        TranslateEveryKey(reinterpret_cast<const UCKeyboardLayout*>(bytes), static_cast<size_t>(KyDataGetLength(data)));
        // The compiled data and name are released only after a successful compile; the XML is
        // released either way.
        KyRelease(data);
        KyRelease(name);
    }
    KyRelease(xml);
}

std::vector<std::vector<UInt8>> Seeds()
{
    std::vector<std::vector<UInt8>> seeds;
    for (const std::string_view layout : kSeedLayouts)
        seeds.emplace_back(layout.begin(), layout.end());
    return seeds;
}

}

PLEXA_FUZZ_TARGET(KeyLayoutXML, Run, Seeds);
