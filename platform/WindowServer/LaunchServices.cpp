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
        const auto displayName = Adopted(KyStringCreateWithCharacters(nullptr, name.unicode, name.length));
        if (const OSStatus status = inProc(&item, inWhichInfo, &info, displayName, inUserData))
            return status;

        // A volume's root has no parent to speak of.
        if (FSGetCatalogInfo(&parent, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr) != noErr
            || FSCompareFSRefs(&item, &parent) == noErr)
            return noErr;
    }
}
PX_CATCH(memFullErr)
