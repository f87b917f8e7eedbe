// Finding bundles, their information and their code.

#include "Kybase/Bundles/Bundle.h"
#include "Kybase/PropertyLists/PropertyList.h"
#include "Kybase/URL.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Files/HostFiles.h"

#include <dlfcn.h>

using namespace Kybase;
namespace fs = std::filesystem;

namespace {

constexpr const char* kInfoFileName = "Info.xml";
constexpr const char* kResourcesFolderName = "Resources";
constexpr const char* kToolboxBundleFromLibrary = "../share/plexa/Plexa.bundle";
constexpr OSType kUnknownCode = 0x3F3F3F3F;

struct Registry {
    std::mutex lock;
    std::map<fs::path, KyBundleRef> bundles;
};

Registry& TheRegistry()
{
    static Immortal<Registry> sRegistry;
    return *sRegistry;
}

fs::path Canonical(const fs::path& inPath)
{
    std::error_code error;
    return CanonicalPath(inPath, error);
}

KyBundleRef BundleAt(const fs::path& inFolder)
{
    const fs::path folder = Canonical(inFolder);
    if (std::error_code error; !fs::is_directory(folder, error))
        return nullptr;
    const std::lock_guard lock(TheRegistry().lock);
    KyBundleRef& bundle = TheRegistry().bundles[folder];
    if (bundle == nullptr)
        bundle = New<OpaqueKyBundle>(folder);
    return bundle;
}

// The bundle of code that is already in the process.
KyBundleRef WithOwnCode(KyBundleRef inBundle)
{
    if (inBundle != nullptr)
        inBundle->fCode = dlopen(nullptr, RTLD_LAZY);
    return inBundle;
}

fs::path ProgramPath()
{
    return Canonical("/proc/self/exe");
}

KyBundleRef FindMainBundle()
{
    const char* named = std::getenv("PLEXA_MAIN_BUNDLE");
    for (const fs::path& folder :
        { fs::path(named != nullptr ? named : ""), ProgramPath().concat(".bundle"), ProgramPath().parent_path() }) {
        if (const KyBundleRef bundle = BundleAt(folder))
            return bundle;
    }
    return nullptr;
}

fs::path ToolboxBundleFolder()
{
    Dl_info library = {};
    dladdr(&kToolboxBundleFromLibrary, &library);
    return Canonical(library.dli_fname != nullptr ? library.dli_fname : "").parent_path() / kToolboxBundleFromLibrary;
}

/// An entry that names the bundle's code or kind, which no localisation changes.
KyStringRef InfoString(KyBundleRef inBundle, KyStringRef inKey)
{
    return AsString(KyDictionaryGetValue(KyBundleGetInfoDictionary(inBundle), inKey));
}

OSType InfoCode(KyBundleRef inBundle, KyStringRef inKey)
{
    UInt8 counted[sizeof(OSType) + 1];
    if (!KyStringGetPascalString(InfoString(inBundle, inKey), counted, sizeof(counted), kKyStringEncodingRoman)
        || counted[0] != sizeof(OSType))
        return kUnknownCode;
    return BigEndianReader(CountedBytes(counted)).Read<OSType>();
}

std::optional<fs::path> ExecutablePath(KyBundleRef inBundle)
{
    if (inBundle != nullptr && inBundle == KyBundleGetMainBundle())
        return ProgramPath();
    const fs::path name = ToUTF8(InfoString(inBundle, kKyBundleExecutableKey));
    if (name.empty() || name.has_parent_path())
        return std::nullopt;
    return inBundle->fFolder / name;
}

}

OpaqueKyBundle::OpaqueKyBundle(const fs::path& inFolder)
    : fFolder(inFolder)
{
    if (std::error_code error; fs::is_directory(fFolder / kResourcesFolderName, error))
        fResourceFolders.push_back(fFolder / kResourcesFolderName);
    fResourceFolders.push_back(fFolder);
    if (const auto bytes = ReadFileBytes(fFolder / kInfoFileName))
        fInfo = ParseDictionary(*bytes);
    if (fInfo == nullptr)
        fInfo = MakeDictionary();
}

KyTypeID KyBundleGetTypeID()
try {
    return TypeIDOf<OpaqueKyBundle>();
}
PX_CATCH(KyTypeID {})

KyBundleRef KyBundleGetMainBundle()
try {
    static std::atomic<KyBundleRef> sBundle;
    return KeptOnceFound(sBundle, [] { return WithOwnCode(FindMainBundle()); });
}
PX_CATCH(nullptr)

KyBundleRef KyBundleGetBundleWithIdentifier(KyStringRef inIdentifier)
try {
    if (inIdentifier == nullptr)
        return nullptr;
    if (KyEqual(inIdentifier, KYSTR("orvel.Plexa"))) {
        static std::atomic<KyBundleRef> sToolbox;
        return KeptOnceFound(sToolbox, [] { return WithOwnCode(BundleAt(ToolboxBundleFolder())); });
    }
    if (KyEqual(inIdentifier, KyBundleGetIdentifier(KyBundleGetMainBundle())))
        return KyBundleGetMainBundle();
    const std::lock_guard lock(TheRegistry().lock);
    for (const auto& [folder, bundle] : TheRegistry().bundles) {
        if (KyEqual(inIdentifier, KyBundleGetIdentifier(bundle)))
            return bundle;
    }
    return nullptr;
}
PX_CATCH(nullptr)

KyBundleRef KyBundleCreate(KyAllocatorRef, KyURLRef inURL)
try {
    const auto folder = FilePath(inURL);
    return folder ? Retained(BundleAt(*folder)).Leak() : nullptr;
}
PX_CATCH(nullptr)

KyDictionaryRef KyBundleGetInfoDictionary(KyBundleRef inBundle)
try {
    return inBundle != nullptr ? inBundle->fInfo.Get() : nullptr;
}
PX_CATCH(nullptr)

KyTypeRef KyBundleGetValueForInfoDictionaryKey(KyBundleRef inBundle, KyStringRef inKey)
try {
    if (const KyTypeRef localized = LocalizedInfoValue(inBundle, inKey))
        return localized;
    return KyDictionaryGetValue(KyBundleGetInfoDictionary(inBundle), inKey);
}
PX_CATCH(nullptr)

KyStringRef KyBundleGetIdentifier(KyBundleRef inBundle)
try {
    return InfoString(inBundle, kKyBundleIdentifierKey);
}
PX_CATCH(nullptr)

void KyBundleGetPackageInfo(KyBundleRef inBundle, UInt32* outType, UInt32* outCreator)
try {
    StoreIfWanted(outType, InfoCode(inBundle, kKyBundlePackageTypeKey));
    StoreIfWanted(outCreator, InfoCode(inBundle, kKyBundleSignatureKey));
}
PX_CATCH()

KyURLRef KyBundleCopyBundleURL(KyBundleRef inBundle)
try {
    return inBundle != nullptr ? MakeFileURL(inBundle->fFolder, true).Leak() : nullptr;
}
PX_CATCH(nullptr)

KyURLRef KyBundleCopyResourcesDirectoryURL(KyBundleRef inBundle)
try {
    return inBundle != nullptr ? MakeFileURL(inBundle->fResourceFolders.front(), true).Leak() : nullptr;
}
PX_CATCH(nullptr)

Boolean KyBundleLoadExecutable(KyBundleRef inBundle)
try {
    if (const auto path = ExecutablePath(inBundle); path && !KyBundleIsExecutableLoaded(inBundle))
        inBundle->fCode = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    return KyBundleIsExecutableLoaded(inBundle);
}
PX_CATCH(false)

Boolean KyBundleIsExecutableLoaded(KyBundleRef inBundle)
{
    return inBundle != nullptr && inBundle->fCode != nullptr;
}

void* KyBundleGetFunctionPointerForName(KyBundleRef inBundle, KyStringRef inName)
try {
    return KyBundleGetDataPointerForName(inBundle, inName);
}
PX_CATCH(nullptr)

void* KyBundleGetDataPointerForName(KyBundleRef inBundle, KyStringRef inName)
try {
    return inName != nullptr && KyBundleLoadExecutable(inBundle) ? dlsym(inBundle->fCode, ToUTF8(inName).c_str())
                                                                 : nullptr;
}
PX_CATCH(nullptr)
