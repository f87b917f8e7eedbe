// The lists of recent items as the user's preferences file holds them: the input is the file, and the Recent Items
// menu, which lists every entry under its kind and opens an entry from its alias, and the launch service's own
// readers and writer of the lists run over it.

#include "FuzzTarget.h"

#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>
#include <Platform/LaunchServices.h>
#include <Plexa/Private/MenuBarPrivate.h>
#include <Plexa/Private/MenuTrackingPrivate.h>

#include <climits>
#include <fstream>

namespace {

constexpr const char* kDomain = "orvel.recentitems";
constexpr LqRecentItemKind kKinds[] = { kLqRecentApplication, kLqRecentDocument, kLqRecentServer };
constexpr MenuCommand kRecentItemsMenu = 'rcnt';
constexpr MenuCommand kOpenCommands[] = { 'oapp', 'odoc', 'osrv' };
/// The entries of a kind opened from their aliases; the others are only listed.
constexpr UInt32 kMostOpened = 3;

/// The file that holds the lists for every host: where a writer of the domain's values keeps them.
const std::string& StoreFile()
{
    static const std::string sFile = [] {
        FSRef folder {};
        char path[PATH_MAX] = {};
        if (FSFindFolder(kUserDomain, kPreferencesFolderType, true, &folder) != noErr
            || FSRefMakePath(&folder, reinterpret_cast<UInt8*>(path), sizeof path) != noErr)
            return std::string();
        return std::string(path) + "/" + kDomain + ".xml";
    }();
    return sFile;
}

/// A file of the process's own that the writer puts first in the documents' list.
FSRef OpenedFile()
{
    static const std::string sPath = WriteScratchFile("opened.txt", ByteSpan());
    FSRef file {};
    FSPathMakeRef(reinterpret_cast<const UInt8*>(sPath.c_str()), &file, nullptr);
    return file;
}

void OpenListedItems(MenuRef inRecents)
{
    for (const MenuCommand command : kOpenCommands) {
        for (UInt32 index = 1; index <= kMostOpened; ++index) {
            PxCommand open { kPxCommandFromMenu, command, { { inRecents, 0 } } };
            if (GetIndMenuItemWithCommandID(inRecents, command, index, nullptr, &open.menu.menuItemIndex) != noErr)
                break;
            ProcessPxCommand(&open);
        }
    }
}

void ShowRecentItemsMenu()
{
    const MenuRef system = GetOrvelMenu();
    if (system == nullptr)
        return;
    _SimulateMenuOpening(system, kMenuContextMenuBarTracking, nullptr);
    MenuRef parent = nullptr;
    MenuItemIndex item = 0;
    MenuRef recents = nullptr;
    if (GetIndMenuItemWithCommandID(system, kRecentItemsMenu, 1, &parent, &item) == noErr
        && GetMenuItemHierarchicalMenu(parent, item, &recents) == noErr && recents != nullptr) {
        _SimulateMenuOpening(recents, kMenuContextMenuBarTracking, nullptr);
        OpenListedItems(recents);
        _SimulateMenuClosed(recents, kMenuContextMenuBarTracking);
    }
    _SimulateMenuClosed(system, kMenuContextMenuBarTracking);
}

void Run(ByteSpan inInput)
{
    if (StoreFile().empty())
        return;
    std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(inInput.data()), static_cast<std::streamsize>(inInput.size()));
    // With nothing of its own to write, the domain reads the file again.
    KyPreferencesAppSynchronize(MakeString(kDomain));
    // The menu asks first whether the lists changed, and lists them when they did.
    ShowRecentItemsMenu();
    for (const LqRecentItemKind kind : kKinds) {
        _LqGetRecentItemCount(kind);
        Ref<KyArrayRef> items;
        _LqCopyRecentItems(kind, items.Out());
    }
    const FSRef opened = OpenedFile();
    _LqAddRecentItem(kLqRecentDocument, &opened);
    _LqRecentItemsChanged();
}

Ref<KyDictionaryRef> Entry(std::string_view inName, KyTypeRef inAlias, SInt32 inIcon)
{
    const auto entry = MakeMutableDictionary();
    KyDictionarySetValue(entry, KYSTR("DisplayName"), MakeString(inName));
    if (inAlias != nullptr)
        KyDictionarySetValue(entry, KYSTR("Alias"), inAlias);
    if (inIcon != 0)
        KyDictionarySetValue(entry, KYSTR("IconImageRef"), MakeNumber(inIcon));
    return entry;
}

std::vector<UInt8> FileOf(KyTypeRef inApplications, KyTypeRef inDocuments, KyTypeRef inServers)
{
    const auto lists = MakeMutableDictionary();
    for (const auto& [key, list] : { std::pair { KYSTR("RecentApplications"), inApplications },
             std::pair { KYSTR("RecentDocuments"), inDocuments }, std::pair { KYSTR("RecentServers"), inServers } })
        if (list != nullptr)
            KyDictionarySetValue(lists, key, list);
    return TakeDataBytes(KyPropertyListCreateXMLData(nullptr, lists));
}

/// The bytes of an alias of a folder that every host has.
Ref<KyDataRef> AliasOfAFolder()
{
    FSRef folder {};
    AliasHandle alias = nullptr;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>("/tmp"), &folder, nullptr) != noErr
        || FSNewAlias(nullptr, &folder, &alias) != noErr)
        return MakeData(nullptr, 0);
    const std::vector<UInt8> bytes = TakeHandleBytes(reinterpret_cast<Handle>(alias));
    return MakeData(bytes.data(), bytes.size());
}

std::vector<std::vector<UInt8>> Seeds()
{
    const auto alias = AliasOfAFolder();
    const auto garbled = MakeData("ali1\0\0\0\0", 8);
    const auto list = [](std::initializer_list<KyTypeRef> inEntries) {
        const auto array = MakeMutableArray();
        for (const KyTypeRef entry : inEntries)
            KyArrayAppendValue(array, entry);
        return array;
    };
    const auto editor = Entry("Editor", alias, 0);
    const auto notes = Entry("notes.txt", alias, 7);
    const auto beta = Entry("beta.txt", garbled, 0);
    const auto nameless = Entry("no alias", nullptr, 0);
    const auto server = Entry("Server", alias, 1);
    return {
        FileOf(list({ editor }), list({ notes, beta }), list({ server })),
        // An entry without its alias ends the kind's list.
        FileOf(nullptr, list({ notes, nameless, beta }), nullptr),
        // Values of other types where lists and entries stand.
        FileOf(KYSTR("Editor"), list({ KYSTR("notes.txt"), notes, MakeNumber<SInt32>(3) }), list({})),
        FileOf(nullptr, nullptr, nullptr),
    };
}

}

PLEXA_FUZZ_TARGET(RecentItems, Run, Seeds);
