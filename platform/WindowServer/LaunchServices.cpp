// Launch services, which find no other application to open, and the display path of a file.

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

}

OSStatus LqFindApplicationForInfo(
    OSType inCreator, KyStringRef inBundleID, KyStringRef inName, FSRef*, KyURLRef* outURL)
{
    return NoApplication(inCreator != kLqUnknownCreator || inBundleID != nullptr || inName != nullptr, outURL);
}

OSStatus LqOpenFromURLSpec(const LqLaunchURLSpec* inSpec, KyURLRef* outLaunched)
{
    return NoApplication(inSpec != nullptr, outLaunched);
}

OSStatus LqOpenFromRefSpec(const LqLaunchFSRefSpec* inSpec, FSRef*)
{
    return NoApplication(inSpec != nullptr);
}

OSStatus LqOpenKyURLRef(KyURLRef inURL, KyURLRef* outLaunched)
{
    return NoApplication(inURL != nullptr, outLaunched);
}

OSErr LaunchApplication(LaunchParamBlockRec* ioParameters)
{
    return OSErr(NoApplication(ioParameters != nullptr));
}

Boolean _LqRecentItemsChanged()
{
    static std::atomic<bool> sHasBeenAsked;
    return !sHasBeenAsked.exchange(true);
}

ItemCount _LqGetRecentItemCount(LqRecentItemKind)
{
    return 0;
}

OSStatus _LqCopyRecentItems(LqRecentItemKind inKind, KyArrayRef* outItems)
{
    if (outItems == nullptr || CheckKind(inKind) != noErr)
        return paramErr;
    *outItems = KyArrayCreate(nullptr, nullptr, 0, &kKyTypeArrayCallBacks);
    return noErr;
}

OSStatus _LqRemoveRecentItems(LqRecentItemKind inKind)
{
    return CheckKind(inKind);
}

OSStatus _LqEnumerateDisplayPathComponentsForRef(
    const FSRef* inFile, OptionBits, UInt32 inWhichInfo, LqPathComponentProcPtr inProc, void* inUserData)
{
    if (inFile == nullptr || inProc == nullptr)
        return paramErr;
    for (FSRef item = *inFile, parent {};; item = parent) {
        FSCatalogInfo info {};
        FSUniStr255 name {};
        if (const OSStatus status = FSGetCatalogInfo(&item, inWhichInfo, &info, &name, nullptr, &parent))
            return status;
        const auto displayName = Adopted(KyStringCreateWithCharacters(nullptr, name.unicode, name.length));
        if (const OSStatus status = inProc(&item, inWhichInfo, &info, displayName, inUserData))
            return status;

        // A volume's root has no parent to speak of.
        if (FSGetCatalogInfo(&parent, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) != noErr
            || FSCompareFSRefs(&item, &parent) == noErr)
            return noErr;
    }
}
