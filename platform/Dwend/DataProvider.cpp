// Data providers: bytes, and what to do when they are no longer needed.

#include "Dwend/Image.h"
#include "Support/CallGuard.h"

#include <Platform/KyData.h>
#include <Platform/KyURL.h>

#include <climits>
#include <cstdio>

using namespace Dwend;

// Makes byte providers from caller memory, a KyData, a file or a URL, and reads back their pointer
// and size. A URL becomes a path, the path's file is read whole into a KyData, and that goes to
// the KyData route. Caller memory is not copied, so it must outlive its use through the provider.
DwDataProviderRef DwDataProviderCreateWithData(
    void* inInfo, const void* inData, size_t inSize, DwDataProviderReleaseDataCallback inRelease)
try {
    if (inData == nullptr)
        return nullptr;
    auto provider = Make<DwDataProvider>();
    provider->bytes = { static_cast<const UInt8*>(inData), inSize };
    // With no callback, release stays unset and the caller alone looks after the bytes.
    if (inRelease != nullptr)
        provider->release = [=] { inRelease(inInfo, inData, inSize); };
    return provider.Leak();
}
PX_CATCH(nullptr)

DwDataProviderRef DwDataProviderCreateWithKyData(KyDataRef inData)
try {
    if (inData == nullptr)
        return nullptr;
    auto provider = Make<DwDataProvider>();
    provider->bytes = { KyDataGetBytePtr(inData), size_t(KyDataGetLength(inData)) };
    // The body is empty on purpose: the captured reference keeps the data, and so the pointer
    // taken above, alive as long as this closure.
    provider->release = [data = Retained(inData)] {};
    return provider.Leak();
}
PX_CATCH(nullptr)

DwDataProviderRef DwDataProviderCreateWithFilename(const char* inPath)
try {
    const Owned<FILE*, std::fclose> file(inPath != nullptr ? std::fopen(inPath, "rbe") : nullptr);
    if (!file)
        return nullptr;
    const auto data = Adopted(KyDataCreateMutable(nullptr, 0));
    UInt8 block[BUFSIZ];
    // A count of zero means either end of file or a read error, so ferror must tell them apart
    // afterwards. If BUFSIZ is 8192, a 10000-byte file arrives as 8192, 1808, then 0.
    while (const size_t count = std::fread(block, 1, sizeof block, file))
        KyDataAppendBytes(data, block, count);
    // An empty file is no failure: it gives a provider of size 0.
    return std::ferror(file) ? nullptr : DwDataProviderCreateWithKyData(data);
}
PX_CATCH(nullptr)

DwDataProviderRef DwDataProviderCreateWithURL(KyURLRef inURL)
try {
    char path[PATH_MAX];
    // The path array starts uninitialised, so it is used only after the conversion succeeds.
    if (inURL == nullptr || !KyURLGetFileSystemRepresentation(inURL, true, reinterpret_cast<UInt8*>(path), sizeof path))
        return nullptr;
    return DwDataProviderCreateWithFilename(path);
}
PX_CATCH(nullptr)

const void* DwDataProviderGetBytePtr(DwDataProviderRef inProvider)
try {
    return inProvider != nullptr ? inProvider->bytes.data() : nullptr;
}
PX_CATCH(nullptr)
size_t DwDataProviderGetSize(DwDataProviderRef inProvider)
try {
    // Zero means either no provider or an empty one.
    return inProvider != nullptr ? inProvider->bytes.size() : 0;
}
PX_CATCH(size_t {})
