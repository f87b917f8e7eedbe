// The standard folders, where the host's desktop conventions put them.

#include <Platform/Files.h>

#include "Kybase/Bundles/Bundle.h"
#include "Support/CallGuard.h"
#include "System/Files/FileNodes.h"
#include "System/Files/HostFiles.h"
#include "WindowServer/HostKeyboard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace fs = std::filesystem;

namespace {

// An absolute path in the variable wins. An empty or relative value counts as unset, because
// PathFromEnvironment takes nothing that does not start with a slash. With HOME=/home/u and
// XDG_CONFIG_HOME unset, ".config" gives /home/u/.config; without a usable HOME there is no
// folder.
std::optional<fs::path> InHome(const char* inVariable, const char* inDefault)
{
    if (auto chosen = PathFromEnvironment(inVariable))
        return chosen;
    const auto home = PathFromEnvironment("HOME");
    return home ? std::optional(*home / inDefault) : std::nullopt;
}

// A domain that has no case of its own is taken as the user's. The network domain yields nothing,
// which FSFindFolder reports as fnfErr.
std::optional<fs::path> DataFolder(SInt16 inDomain)
{
    switch (inDomain) {
    case kSystemDomain: return "/usr/share";
    case kLocalDomain: return "/usr/local/share";
    case kNetworkDomain: return std::nullopt;
    default: return InHome("XDG_DATA_HOME", ".local/share");
    }
}

/// The system's layouts come with the library's bundle; the user's lie with the user's data; the local domain holds
/// the host keyboard's layout while the screen is on a host display. The network domain has none.
std::optional<fs::path> KeyboardLayoutsFolder(SInt16 inDomain)
{
    if (inDomain == kLocalDomain)
        return WindowServer::HostKeyboardLayoutsFolder();
    if (inDomain == kUserDomain) {
        const auto data = InHome("XDG_DATA_HOME", ".local/share");
        return data ? std::optional(*data / "Plexa/Keyboard Layouts") : std::nullopt;
    }
    // Domains other than the system's leave the bundle null and end at the test below, which also
    // keeps front() from being called on an empty list.
    const KyBundleRef toolbox =
        inDomain == kSystemDomain ? KyBundleGetBundleWithIdentifier(KYSTR("orvel.Plexa")) : nullptr;
    if (toolbox == nullptr || toolbox->fResourceFolders.empty())
        return std::nullopt;
    return toolbox->fResourceFolders.front() / "Keyboard Layouts";
}

/// The user's temporary folder, under the run-time folder when there is one. Made for the user alone; a folder of
/// that name that somebody else owns, that others may enter or that is a link is refused.
std::optional<fs::path> TemporaryFolder(Boolean inCreate)
{
    const auto base = PathFromEnvironment("XDG_RUNTIME_DIR").value_or(fs::temp_directory_path());
    const fs::path folder = base / ("plexa-" + std::to_string(getuid()));
    // A folder that is already there is accepted at this point, since the checks that follow apply
    // to new and old folders alike.
    if (inCreate && mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat info { };
    // lstat describes a link itself, so a link to a good folder still fails S_ISDIR. Mode 0700
    // passes; 0750 has a group bit set and is refused.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()
        || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return std::nullopt;
    return folder;
}

// The domain matters for applications, contextual menu items and keyboard layouts; the other types
// ignore it. Creation is left to FSFindFolder, except for the temporary folder.
std::optional<fs::path> FolderPath(SInt16 inDomain, OSType inFolderType, Boolean inCreate)
{
    const auto inside = [](const std::optional<fs::path>& inFolder, const char* inName) {
        return inFolder ? std::optional(*inFolder / inName) : std::nullopt;
    };
    switch (inFolderType) {
    case kCurrentUserFolderType: return PathFromEnvironment("HOME");
    case kDesktopFolderType: return InHome("XDG_DESKTOP_DIR", "Desktop");
    case kPreferencesFolderType: return inside(InHome("XDG_CONFIG_HOME", ".config"), "plexa");
    case kTrashFolderType: return inside(DataFolder(kUserDomain), "Trash/files");
    case kApplicationsFolderType: return inside(DataFolder(inDomain), "plexa/Applications");
    case kContextualMenuItemsFolderType: return inside(DataFolder(inDomain), "plexa/Contextual Menu Items");
    case kKeyboardLayoutsFolderType: return KeyboardLayoutsFolder(inDomain);
    case kTemporaryFolderType: return TemporaryFolder(inCreate);
    default: return std::nullopt;
    }
}

}

OSErr FSFindFolder(SInt16 inDomain, OSType inFolderType, Boolean inCreate, FSRef* outRef)
try {
    if (outRef == nullptr)
        return paramErr;
    const auto path = FolderPath(inDomain, inFolderType, inCreate);
    std::error_code error;
    // TemporaryFolder has already made its folder with the owner's rights alone, which
    // create_directories would not do. A folder that exists is no error here.
    if (path && inCreate && inFolderType != kTemporaryFolderType)
        fs::create_directories(*path, error);
    if (error)
        return StatusFromErrno(error.value());
    // This catches a folder that was not to be created as well as a plain file that sits at the
    // path.
    if (!path || !fs::is_directory(*path, error))
        return fnfErr;
    return FSPathMakeRef(BytesOf(path->native()).data(), outRef, nullptr);
}
PX_CATCH(memFullErr)

OSErr FindFolder(SInt16 inVolume, OSType inFolderType, Boolean inCreate, SInt16* outVolume, SInt32* outFolderID)
try {
    if (outVolume == nullptr || outFolderID == nullptr)
        return paramErr;
    FSRef folder {};
    // The volume argument goes on as the domain. The results are stored after both calls have
    // succeeded, so a failure leaves the caller's variables as they were.
    if (const OSErr status = FSFindFolder(inVolume, inFolderType, inCreate, &folder))
        return status;
    FSCatalogInfo info {};
    if (const OSErr status =
            FSGetCatalogInfo(&folder, kFSCatInfoVolume | kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr))
        return status;
    *outVolume = info.volume;
    *outFolderID = static_cast<SInt32>(info.nodeID);
    return noErr;
}
PX_CATCH(memFullErr)
