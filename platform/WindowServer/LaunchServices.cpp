// Launch services, which find no other application to open, and the display path of a file.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"

#include <Platform/Files.h>
#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Platform/LaunchServices.h>

#include <atomic>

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
    static std::atomic<bool> sHasBeenAsked;
    return !sHasBeenAsked.exchange(true);
}
PX_CATCH(false)

ItemCount _LqGetRecentItemCount(LqRecentItemKind)
{
    return 0;
}

OSStatus _LqCopyRecentItems(LqRecentItemKind inKind, KyArrayRef* outItems)
try {
    if (outItems == nullptr || CheckKind(inKind) != noErr)
        return paramErr;
    *outItems = KyArrayCreate(nullptr, nullptr, 0, &kKyTypeArrayCallBacks);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _LqRemoveRecentItems(LqRecentItemKind inKind)
try {
    return CheckKind(inKind);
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
