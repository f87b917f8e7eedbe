// The bundle object. There is one for each folder, and it lasts as long as the process.
#pragma once

#include "Kybase/Objects.h"

#include <Platform/KyBundle.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>

struct OpaqueKyBundle : KyRuntimeBase {
    static constexpr const char* kName = "KyBundle";

    explicit OpaqueKyBundle(const std::filesystem::path& inFolder);

    std::string Describe() const { return "<KyBundle " + fFolder.string() + '>'; }

    const std::filesystem::path fFolder;
    /// Where resources and localisations are looked for, in order.
    std::vector<std::filesystem::path> fResourceFolders;
    Ref<KyDictionaryRef> fInfo;
    /// The loader's handle for the bundle's code.
    std::atomic<void*> fCode = nullptr;

    std::mutex fTablesLock;
    std::map<std::u16string, Ref<KyDictionaryRef>> fStringTables;
};

namespace Kybase {

/// Reads a table of localised strings in either of its forms; null when it is malformed.
Ref<KyDictionaryRef> ParseStringTable(std::span<const UInt8> inBytes);

/// The text that the bundle's localisation gives an entry of its information ("InfoPlist.strings"), borrowed from
/// the bundle; null when it gives none.
KyTypeRef LocalizedInfoValue(KyBundleRef inBundle, KyStringRef inKey);

}
