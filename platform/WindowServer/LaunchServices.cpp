// Launch services, which find no other application to open, the lists of what the user opened, and the display path
// of a file.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"

#include <Platform/Aliases.h>
#include <Platform/Files.h>
#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>
#include <Platform/LaunchServices.h>
#include <Platform/Memory.h>

#include <mutex>
#include <string>
#include <string_view>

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
    const Ref<KyArrayRef> list = StoredList(inKind);
    *outItems =
        list != nullptr ? KyArrayCreateCopy(nullptr, list) : KyArrayCreate(nullptr, nullptr, 0, &kKyTypeArrayCallBacks);
    return *outItems != nullptr ? noErr : memFullErr;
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
