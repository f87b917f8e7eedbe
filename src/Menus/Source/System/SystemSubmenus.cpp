// The two submenus of the system menu that list things: network locations and recent items.

#include "Dozazirudu/Media/MediaLibrary.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/System/SystemMenu.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Process/ManagedSession.h"

#include <Platform/Aliases.h>
#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyURL.h>
#include <Platform/LaunchServices.h>
#include <Platform/Memory.h>

#include <cerrno>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// An item's property holds the bytes themselves, so that they go with the item.
constexpr OSType kAliasTag = 'alis';
// Tags the key of a location, written by PopulateLocationMenu and read back by SwitchLocation.
constexpr OSType kLocationKeyTag = 'lkey';

/// The system-configuration library and the tool that switches the location are the ones among the toolbox's own
/// plug-ins (PlugInPath), not a system's at /usr/lib/orvel/Corvane and /usr/sbin/cvselect: like every request to
/// the host, switching the location never changes the host's own network configuration.
constexpr char kNetworkLibraryName[] = "libCorvane.so";
constexpr char kLocationSwitchToolName[] = "cvselect";

// One row for each kind of recent item. Filling, clearing and the test for display all loop over
// the rows, so a new kind is added here, and the menu needs a header and a separator item with its
// commands.
constexpr struct RecentKind {
    LqRecentItemKind kind;
    MenuCommand header, separator, command;
    OSType genericIcon;
} kRecentKinds[] = {
    { kLqRecentApplication, kCommandApplicationsHeader, kCommandApplicationsSeparator, kCommandOpenApplication,
        kGenericApplicationIcon },
    { kLqRecentDocument, kCommandDocumentsHeader, kCommandDocumentsSeparator, kCommandOpenDocument,
        kGenericDocumentIcon },
    { kLqRecentServer, kCommandServersHeader, kCommandServersSeparator, kCommandOpenServer, kGenericFileServerIcon },
};

// Counts the items inserted by the last refill, over all kinds; PopulateRecentMenu resets it
// before it starts.
ItemCount sRecentItemCount = 0;

void DeleteItemsWithCommand(MenuData* ioMenu, MenuCommand inCommand)
{
    // Each deletion renumbers the items below, so the search starts afresh until it finds none and
    // gives 0.
    while (const MenuItemIndex item = FindOwnItem(ioMenu, inCommand))
        _DeleteMenuItems(ioMenu, item, 1);
}

/// Inserts an item in its alphabetical place among those with the same command that follow an item.
MenuItemIndex InsertSorted(MenuData* ioMenu, MenuItemIndex inAfterItem, KyStringRef inName, MenuCommand inCommand)
{
    // Equal names keep their order of insertion, as the scan passes them. With the header at 3,
    // "Alpha" at 4 and "Gamma" at 5, "Beta" passes 4, stops at 5, and is inserted after 4 as the
    // new item 5. The scan also stops at the first item with another command, so a list never runs
    // into its neighbour.
    MenuItemIndex item = inAfterItem + 1;
    while (item <= ioMenu->GetItemCount() && ioMenu->Item(item).GetCommandID() == inCommand
        && CompareMenuNames(CopyItemText(ioMenu, item), inName) != kKyCompareGreaterThan)
        ++item;
    // The names come from the user, so their characters must not be read as menu metacharacters.
    InsertMenuItemTextWithKyString(ioMenu->GetMenuRef(), inName, item - 1, kMenuItemAttrIgnoreMeta, inCommand);
    return item;
}

std::string ReadItemBytes(MenuData* inMenu, MenuItemIndex inItem, OSType inTag)
{
    // The first call asks only for the size, the second fetches the bytes. Where the item lacks
    // the property, size stays 0 and the result is empty, which both callers test for.
    ByteCount size = 0;
    _GetMenuItemProperty(inMenu, inItem, kMenuSystemCreator, inTag, 0, &size, nullptr);
    std::string bytes(size, '\0');
    _GetMenuItemProperty(inMenu, inItem, kMenuSystemCreator, inTag, size, nullptr, bytes.data());
    return bytes;
}

/// The system's network configuration, through a library that not every system has.
class NetworkPreferences {
public:
    NetworkPreferences()
    {
        // Without the library or this function fPreferences stays null, and Get then answers null
        // for every key.
        if (const auto create = Find<KyTypeRef (*)(KyAllocatorRef, KyStringRef, KyStringRef)>("CvPreferencesCreate"))
            fPreferences = Adopted(create(nullptr, KYSTR("Orvel Menu"), nullptr));
    }

    // The value is not adopted: it belongs to the preferences, so it may be used only while this
    // object lives. PopulateLocationMenu therefore keeps the object until its loop is done.
    template<typename Reference>
    Reference Get(KyStringRef inKey) const
    {
        const auto getValue = Find<KyTypeRef (*)(KyTypeRef, KyStringRef)>("CvPreferencesGetValue");
        return fPreferences != nullptr && getValue != nullptr ? KyCast<Reference>(getValue(fPreferences, inKey))
                                                              : nullptr;
    }

private:
    // Nothing checks the type against the symbol: the caller must give the exact signature of the
    // function it names.
    template<typename Function>
    static Function Find(const char* inName)
    {
        return Library() != nullptr ? reinterpret_cast<Function>(dlsym(Library(), inName)) : nullptr;
    }

    static void* Library()
    {
        // Opened at the first use and kept for the life of the process. A failure is kept as well
        // and not tried again.
        static void* const sLibrary = dlopen(PlugInPath(kNetworkLibraryName).c_str(), RTLD_LAZY);
        return sLibrary;
    }

    Ref<KyTypeRef> fPreferences;
};

// Gives a name fit for display: a placeholder for a missing or empty one, a translation for
// "Automatic", and otherwise the user's own text. The caller owns the result in each case.
Ref<KyStringRef> NameOfLocation(KyDictionaryRef inLocation)
{
    const auto name = DictionaryValue<KyStringRef>(inLocation, KYSTR("UserDefinedName"));
    if (IsNullOrEmpty(name))
        return CopyMenuString(KYSTR("<no name>"));
    if (!KyEqual(name, KYSTR("Automatic")))
        return Retained(name);
    // Looked up once and never released, so the callers' references stay good. When the bundle or
    // its text cannot be had, this is null and the untranslated name serves instead.
    static const KyStringRef sAutomaticString = [] {
        const auto url = Adopted(
            KyURLCreateWithFileSystemPath(nullptr, KYSTR("/usr/lib/orvel/Rellan.bundle"), kKyURLPOSIXPathStyle, true));
        const auto bundle = Adopted(KyBundleCreate(nullptr, url));
        return bundle != nullptr
            ? PlexkitCopyPreferredLanguageStringFromBundle(bundle, KYSTR("DEFAULT_CFG"), KYSTR("Localizable"))
            : nullptr;
    }();
    return Retained(sAutomaticString != nullptr ? sAutomaticString : name);
}

/// The icon that the launch service keeps for the kind of an entry's item, borrowed; none when it knows no icon for it.
IconRef SharedIconOf(KyDictionaryRef inEntry)
{
    // The entry carries the icon reference as a plain number, so it is checked before use; a
    // missing number becomes 0, a null reference.
    const auto number = NumberValue<intptr_t>(KyDictionaryGetValue(inEntry, KYSTR("IconImageRef")));
    const auto icon = reinterpret_cast<IconRef>(number.value_or(0));
    return IsValidIconRef(icon) ? icon : nullptr;
}

void PrepareRecentItems(MenuData* ioMenu, MenuItemIndex inHeader, const RecentKind& inKind)
{
    Ref<KyArrayRef> entries;
    PX_REQUIRE(_LqCopyRecentItems(inKind.kind, entries.Out()) == noErr, "PrepareRecentItems_CantGetRecents");
    Ref<IconRef> generic;
    // Fetched once for the whole list, for the entries that have no usable icon of their own.
    GetIconRef(kOnSystemDisk, kSystemIconsCreator, inKind.genericIcon, generic.Out());
    for (const KyTypeRef value : ValuesOfArray(entries)) {
        const auto entry = KyCast<KyDictionaryRef>(value);
        const auto name = DictionaryValue<KyStringRef>(entry, KYSTR("DisplayName"));
        const auto alias = DictionaryValue<KyDataRef>(entry, KYSTR("Alias"));
        if (name == nullptr || alias == nullptr)
            return;
        const IconRef shared = SharedIconOf(entry);
        // The number holds only until the next insertion, which may push the item down, so all
        // that belongs to the item is set right away.
        const MenuItemIndex item = InsertSorted(ioMenu, inHeader, name, inKind.command);
        _SetMenuItemIndent(ioMenu, item, 1);
        _SetMenuItemProperty(
            ioMenu, item, kMenuSystemCreator, kAliasTag, BytesOfData(alias).size(), KyDataGetBytePtr(alias));
        // With kMenuIconRefType the handle argument carries an icon reference, hence the cast.
        _SetMenuItemIconHandle(
            ioMenu, item, kMenuIconRefType, reinterpret_cast<Handle>(shared != nullptr ? shared : generic.Get()));
        ++sRecentItemCount;
    }
}

}

void PopulateLocationMenu(MenuData* ioMenu)
{
    // The list is rebuilt from nothing at each call, so that locations removed or renamed since
    // the last time do not linger.
    DeleteItemsWithCommand(ioMenu, kCommandSwitchLocation);
    const NetworkPreferences preferences;
    const std::string current = ToStdString(preferences.Get<KyStringRef>(KYSTR("CurrentSet")));
    const auto locations = preferences.Get<KyDictionaryRef>(KYSTR("Sets"));
    for (const KyTypeRef entry : KeysOfDictionary(locations)) {
        const std::string key = ToStdString(KyCast<KyStringRef>(entry));
        const auto name = NameOfLocation(DictionaryValue<KyDictionaryRef>(locations, entry));
        // Item 0 as the place to insert after puts the locations at the very top of the menu.
        const MenuItemIndex item = InsertSorted(ioMenu, 0, name, kCommandSwitchLocation);
        _SetMenuItemProperty(ioMenu, item, kMenuSystemCreator, kLocationKeyTag, key.size(), key.data());
        // The current set is stored as a path, the key is only its last part: "/Sets/42" marks the
        // location whose key is "42".
        CheckMenuItem(ioMenu->GetMenuRef(), item, current == "/Sets/" + key);
    }
    // The separator shows only if at least one location was inserted above.
    SetItemVisible(
        ioMenu, FindOwnItem(ioMenu, kCommandLocationSeparator), FindOwnItem(ioMenu, kCommandSwitchLocation) != 0);
}

void SwitchLocation(MenuData* ioMenu, MenuItemIndex inItem)
{
    // A marked item is the location already in use, so there is nothing to switch.
    if (inItem == 0 || ioMenu->Item(inItem).GetItemMark() != 0)
        return;
    std::string tool = PlugInPath(kLocationSwitchToolName);
    std::string key = ReadItemBytes(ioMenu, inItem, kLocationKeyTag);
    // The tool would take such a key for an option.
    PX_REQUIRE(!key.empty() && key.front() != '-', "SwitchLocation_BadLocationKey");
    // The key goes to the tool as one argument, with no shell between, so spaces or quotes in it
    // have no effect. The list must end with a null.
    char* const arguments[] = { tool.data(), key.data(), nullptr };
    pid_t child = 0;
    PX_REQUIRE(
        posix_spawn(&child, tool.c_str(), nullptr, nullptr, arguments, environ) == 0, "SwitchLocation_CantRunTool");

    // The marks move once the tool has started, without waiting for its result; the next
    // PopulateLocationMenu sets them from the stored configuration.
    for (const MenuItemIndex item : ItemsOf(ioMenu)) {
        if (ioMenu->Item(item).GetCommandID() == kCommandSwitchLocation)
            CheckMenuItem(ioMenu->GetMenuRef(), item, item == inItem);
    }
    // Collects the child so that it does not stay behind as a zombie, and waits again when a
    // signal interrupts. The caller is held until the tool ends, and its exit status is not looked
    // at.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
}

void PopulateRecentMenu(MenuData* ioMenu)
{
    // With no change since, the items and the count of the last filling stand.
    if (!_LqRecentItemsChanged())
        return;
    sRecentItemCount = 0;
    for (const RecentKind& kind : kRecentKinds) {
        DeleteItemsWithCommand(ioMenu, kind.command);
        const bool hasItems = _LqGetRecentItemCount(kind.kind) != 0;
        // Header and separator are looked up by command at each use, because deleting and
        // inserting the items of one kind shifts the numbers of the rest.
        SetItemVisible(ioMenu, FindOwnItem(ioMenu, kind.header), hasItems);
        SetItemVisible(ioMenu, FindOwnItem(ioMenu, kind.separator), hasItems);
        if (hasItems)
            PrepareRecentItems(ioMenu, FindOwnItem(ioMenu, kind.header), kind);
    }
}

void OpenRecentItem(MenuData* inMenu, MenuItemIndex inItem, bool inIsDocument)
{
    constexpr LqLaunchFlags kLaunchFlags = kLqLaunchDefaults | kLqLaunchAndDisplayErrors;
    const std::string bytes = ReadItemBytes(inMenu, inItem, kAliasTag);
    // The alias calls take a handle, so the bytes are copied into one, which is disposed of on
    // every way out.
    Owned<Handle, DisposeHandle> alias;
    if (bytes.empty() || PtrToHand(bytes.data(), alias.Out(), static_cast<Size>(bytes.size())) != noErr)
        return;
    FSRef file {};
    SInt16 count = 1;
    Boolean wasChanged = false;
    // Resolves without any dialogue, though it may mount the volume and search it. The count of 1
    // going in limits the answer to the one FSRef there is room for.
    if (FSMatchAliasNoUI(nullptr, kARMMountVol | kARMSearch | kARMTryFileIDFirst,
            reinterpret_cast<AliasHandle>(alias.Get()), &count, &file, &wasChanged)
        != noErr)
        return;
    // As a document, the file is the single item to open and no application is named, which leaves
    // the choice to the launch service. As an application, the file is itself what is launched,
    // with no items.
    const LqLaunchFSRefSpec document { nullptr, 1, &file, nullptr, kLaunchFlags, nullptr };
    const LqLaunchFSRefSpec application { &file, 0, nullptr, nullptr, kLaunchFlags, nullptr };
    PX_VERIFY(LqOpenFromRefSpec(inIsDocument ? &document : &application, nullptr));
}

void ClearRecentItems()
{
    // Only the stored lists are cleared: the menu's items and sRecentItemCount stay as they are
    // until PopulateRecentMenu next runs.
    for (const RecentKind& kind : kRecentKinds)
        PX_VERIFY(_LqRemoveRecentItems(kind.kind));
}

bool ShouldDisplayRecentsMenu()
{
    // Asks for the stored counts as they are now, unlike HasListedRecentItems, which goes by the
    // last filling.
    return !KivManagerIsTilloForKidsEnabled()
        && std::ranges::any_of(kRecentKinds, _LqGetRecentItemCount, &RecentKind::kind);
}

bool HasListedRecentItems()
{
    return sRecentItemCount != 0;
}
