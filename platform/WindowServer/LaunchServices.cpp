// Launch services, which find no other application to open, the lists of what the user opened, and the display path
// of a file.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"

#include <Platform/Aliases.h>
#include <Platform/Files.h>
#include <Platform/Icons.h>
#include <Platform/KyArray.h>
#include <Platform/KyBundle.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/LaunchServices.h>
#include <Platform/Memory.h>

#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

OSStatus NoApplication(bool inHasArgument, KyURLRef* outURL = nullptr)
{
    StoreIfWanted(outURL, nullptr);
    return inHasArgument ? OSStatus(kLqApplicationNotFoundErr) : paramErr;
}

OSStatus CheckKind(LqRecentItemKind inKind)
{
    return inKind >= kLqRecentApplication && inKind <= kLqRecentServer ? noErr : paramErr;
}

/// Where the lists are kept, for every process of the user.
KyStringRef RecentItemsDomain()
{
    return KYSTR("orvel.recentitems");
}

/// The most items that a list keeps: the oldest goes as another comes.
constexpr size_t kMostRecentItems = 10;

constexpr std::string_view kApplicationExtension = ".app";

KyStringRef ListKey(LqRecentItemKind inKind)
{
    switch (inKind) {
    case kLqRecentApplication: return KYSTR("RecentApplications");
    case kLqRecentDocument: return KYSTR("RecentDocuments");
    default: return KYSTR("RecentServers");
    }
}

/// The kind's list as the user's preferences hold it; none when they hold no list.
Ref<KyArrayRef> StoredList(LqRecentItemKind inKind)
{
    return AdoptedAs<KyArrayRef>(KyPreferencesCopyAppValue(ListKey(inKind), RecentItemsDomain()));
}

void StoreList(LqRecentItemKind inKind, KyArrayRef inList)
{
    KyPreferencesSetAppValue(ListKey(inKind), inList, RecentItemsDomain());
    KyPreferencesAppSynchronize(RecentItemsDomain());
}

/// The name that the user knows an item by: an application's without the extension of its bundle.
Ref<KyStringRef> RecentItemName(LqRecentItemKind inKind, const FSUniStr255& inName)
{
    std::u16string name(reinterpret_cast<const char16_t*>(inName.unicode), inName.length);
    const std::u16string extension(kApplicationExtension.begin(), kApplicationExtension.end());
    if (inKind == kLqRecentApplication && name.size() > extension.size() && name.ends_with(extension))
        name.resize(name.size() - extension.size());
    return Adopted(
        KyStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(name.data()), KyIndex(name.size())));
}

/// The entry of a list for an item: its name and an alias of it.
Ref<KyDictionaryRef> RecentItemEntry(LqRecentItemKind inKind, const FSRef& inItem)
{
    FSUniStr255 name {};
    if (FSGetCatalogInfo(&inItem, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) != noErr)
        return nullptr;
    AliasHandle alias = nullptr;
    if (FSNewAlias(nullptr, &inItem, &alias) != noErr)
        return nullptr;
    const Owned<Handle, DisposeHandle> held(reinterpret_cast<Handle>(alias));
    const auto entry = MakeMutableDictionary();
    StoreOrThrow(entry, KYSTR("DisplayName"), RecentItemName(inKind, name));
    StoreOrThrow(entry, KYSTR("Alias"), MakeData(*held.Get(), size_t(GetHandleSize(held.Get()))));
    return entry;
}

/// A kind of item as the icon services know kinds: its creator and its type.
using ItemKind = std::pair<OSType, OSType>;

/// What a bundle's information gives for a code that it does not name.
constexpr OSType kUnknownCode = 0x3F3F3F3F;

constexpr OSType KnownCode(OSType inCode)
{
    return inCode == kUnknownCode ? 0 : inCode;
}

/// A file's kind is the type and creator that the file browser knows for it; a folder that has none is a bundle of its
/// package type and signature. Nothing for an item of no known type.
std::optional<ItemKind> KindOf(const FSRef& inItem)
{
    FSCatalogInfo info {};
    if (FSGetCatalogInfo(&inItem, kFSCatInfoNodeFlags | kFSCatInfoFileInfo, &info, nullptr, nullptr, nullptr) != noErr)
        return std::nullopt;
    if (info.fileInfo.fileType != 0)
        return ItemKind { info.fileInfo.fileCreator, info.fileInfo.fileType };
    if ((info.nodeFlags & kFSNodeIsDirectoryMask) == 0)
        return std::nullopt;
    const auto bundle = Adopted(KyBundleCreate(nullptr, Adopted(KyURLCreateFromFSRef(nullptr, &inItem))));
    UInt32 type = 0, creator = 0;
    KyBundleGetPackageInfo(bundle, &type, &creator);
    if (KnownCode(type) == 0)
        return std::nullopt;
    return ItemKind { KnownCode(creator), type };
}

/// The item that an entry's alias finds.
std::optional<FSRef> ItemOfEntry(KyDictionaryRef inEntry)
{
    const auto data = DictionaryValue<KyDataRef>(inEntry, KYSTR("Alias"));
    Owned<Handle, DisposeHandle> alias;
    if (data == nullptr || PtrToHand(KyDataGetBytePtr(data), alias.Out(), Size(KyDataGetLength(data))) != noErr)
        return std::nullopt;
    FSRef item {};
    Boolean wasChanged = false;
    if (FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(alias.Get()), &item, &wasChanged) != noErr)
        return std::nullopt;
    return item;
}

/// The icon that the lists show for each kind, with a reference of their own to it for as long as the process runs;
/// an icon that the icon services come to know for a kind later takes the place of the one kept.
std::mutex gKindIconsLock;
Immortal<std::map<ItemKind, Owned<IconRef, ReleaseIconRef>>> gKindIcons;

/// Borrowed: the icon kept for the kind.
IconRef KeptIconOf(ItemKind inKind)
{
    Owned<IconRef, ReleaseIconRef> icon;
    if (GetIconRef(kOnSystemDisk, inKind.first, inKind.second, icon.Out()) != noErr)
        return nullptr;
    const std::lock_guard lock(gKindIconsLock);
    Owned<IconRef, ReleaseIconRef>& kept = (*gKindIcons)[inKind];
    if (kept.Get() != icon.Get())
        kept = std::move(icon);
    return kept;
}

/// A list's entry as it is handed out: as stored, and with the icon of the item's kind where that is known.
Ref<KyTypeRef> EntryWithIcon(KyTypeRef inStored)
{
    const auto stored = KyCast<KyDictionaryRef>(inStored);
    const std::optional<FSRef> item = stored != nullptr ? ItemOfEntry(stored) : std::nullopt;
    const std::optional<ItemKind> kind = item ? KindOf(*item) : std::nullopt;
    const IconRef icon = kind ? KeptIconOf(*kind) : nullptr;
    if (icon == nullptr)
        return Retained(inStored);
    const auto entry = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, stored));
    if (entry == nullptr)
        throw std::bad_alloc();
    StoreOrThrow(entry, KYSTR("IconImageRef"), MakeNumber(reinterpret_cast<intptr_t>(icon)));
    return entry;
}

/// The lists as the last look at them found them, to tell a change.
std::mutex gRecentItemsLock;
Ref<KyArrayRef> gLastSeenLists;

/// The name that the user knows the trash by, whatever its folder is called on disk.
constexpr const char* kTrashDisplayName = "Trash";

/// The name that a file of a display path is shown by: its own, or the trash's.
Ref<KyStringRef> DisplayNameOf(const FSRef& inItem, const FSUniStr255& inName)
{
    FSRef trash {};
    if (FSFindFolder(kUserDomain, kTrashFolderType, false, &trash) == noErr
        && FSCompareFSRefs(&inItem, &trash) == noErr)
        return Adopted(KyStringCreateWithCString(nullptr, kTrashDisplayName, kKyStringEncodingUTF8));
    return Adopted(KyStringCreateWithCharacters(nullptr, inName.unicode, inName.length));
}

}

OSStatus LqFindApplicationForInfo(
    OSType inCreator, KyStringRef inBundleID, KyStringRef inName, FSRef*, KyURLRef* outURL)
try {
    return NoApplication(inCreator != kLqUnknownCreator || inBundleID != nullptr || inName != nullptr, outURL);
}
PX_CATCH(memFullErr)

OSStatus LqOpenFromURLSpec(const LqLaunchURLSpec* inSpec, KyURLRef* outLaunched)
try {
    return NoApplication(inSpec != nullptr, outLaunched);
}
PX_CATCH(memFullErr)

OSStatus LqOpenFromRefSpec(const LqLaunchFSRefSpec* inSpec, FSRef*)
try {
    return NoApplication(inSpec != nullptr);
}
PX_CATCH(memFullErr)

OSStatus LqOpenKyURLRef(KyURLRef inURL, KyURLRef* outLaunched)
try {
    return NoApplication(inURL != nullptr, outLaunched);
}
PX_CATCH(memFullErr)

OSErr LaunchApplication(LaunchParamBlockRec* ioParameters)
try {
    return OSErr(NoApplication(ioParameters != nullptr));
}
PX_CATCH(memFullErr)

Boolean _LqRecentItemsChanged()
try {
    const std::lock_guard lock(gRecentItemsLock);
    KyPreferencesAppSynchronize(RecentItemsDomain());
    const auto lists = MakeMutableArray();
    for (LqRecentItemKind kind = kLqRecentApplication; kind <= kLqRecentServer; ++kind) {
        const Ref<KyArrayRef> list = StoredList(kind);
        AppendOrThrow(lists, list != nullptr ? list.Get() : static_cast<KyTypeRef>(kKyNull));
    }
    if (gLastSeenLists != nullptr && KyEqual(gLastSeenLists, lists))
        return false;
    gLastSeenLists = lists;
    return true;
}
PX_CATCH(false)

ItemCount _LqGetRecentItemCount(LqRecentItemKind inKind)
try {
    const Ref<KyArrayRef> list = CheckKind(inKind) == noErr ? StoredList(inKind) : nullptr;
    return list != nullptr ? ItemCount(KyArrayGetCount(list)) : 0;
}
PX_CATCH(ItemCount {})

OSStatus _LqCopyRecentItems(LqRecentItemKind inKind, KyArrayRef* outItems)
try {
    if (outItems == nullptr || CheckKind(inKind) != noErr)
        return paramErr;
    auto items = MakeMutableArray();
    if (items == nullptr)
        return memFullErr;
    for (const KyTypeRef stored : ValuesOfArray(StoredList(inKind)))
        AppendOrThrow(items, EntryWithIcon(stored));
    *outItems = items.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _LqAddRecentItem(LqRecentItemKind inKind, const FSRef* inItem)
try {
    if (inItem == nullptr || CheckKind(inKind) != noErr)
        return paramErr;
    const Ref<KyDictionaryRef> entry = RecentItemEntry(inKind, *inItem);
    if (entry == nullptr)
        return fnfErr;
    const std::lock_guard lock(gRecentItemsLock);
    KyPreferencesAppSynchronize(RecentItemsDomain());
    const auto list = MakeMutableArray();
    AppendOrThrow(list, entry);
    const KyTypeRef alias = KyDictionaryGetValue(entry, KYSTR("Alias"));
    for (const KyTypeRef old : ValuesOfArray(StoredList(inKind))) {
        const auto oldAlias = DictionaryValue<KyDataRef>(KyCast<KyDictionaryRef>(old), KYSTR("Alias"));
        if (oldAlias != nullptr && !KyEqual(oldAlias, alias) && size_t(KyArrayGetCount(list)) < kMostRecentItems)
            AppendOrThrow(list, old);
    }
    StoreList(inKind, list);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _LqRemoveRecentItems(LqRecentItemKind inKind)
try {
    PX_PROPAGATE(CheckKind(inKind));
    const std::lock_guard lock(gRecentItemsLock);
    StoreList(inKind, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _LqEnumerateDisplayPathComponentsForRef(
    const FSRef* inFile, OptionBits, UInt32 inWhichInfo, LqPathComponentProcPtr inProc, void* inUserData)
try {
    if (inFile == nullptr || inProc == nullptr)
        return paramErr;
    for (FSRef item = *inFile, parent {};; item = parent) {
        FSCatalogInfo info {};
        FSUniStr255 name {};
        if (const OSStatus status = FSGetCatalogInfo(&item, inWhichInfo, &info, &name, nullptr, &parent))
            return status;
        const Ref<KyStringRef> displayName = DisplayNameOf(item, name);
        if (const OSStatus status = inProc(&item, inWhichInfo, &info, displayName, inUserData))
            return status;

        // A volume's root has no parent to speak of.
        if (FSGetCatalogInfo(&parent, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) != noErr
            || FSCompareFSRefs(&item, &parent) == noErr)
            return noErr;
    }
}
PX_CATCH(memFullErr)
