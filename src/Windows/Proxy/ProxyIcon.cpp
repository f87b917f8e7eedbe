// A window's proxy: an icon, or a file that is kept as an alias so that it may be renamed or moved.

#include "Windows/Proxy/ProxyIcon.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Data/FileHelpers.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowSystemProperties.h"
#include "Windows/Source/WindowTitles.h"

#include <Platform/Memory.h>
#include <Plexa/WindowEvents.h>

namespace {

constexpr WindowProperty<IconRef> kProxyIcon { 'wpcn' };
constexpr OSType kProxyAliasTag = 'wpfl';

OSStatus StoreIcon(WindowData* ioWindow, Ref<IconRef> inIcon)
{
    RemoveAnyExistingProxyIcon(ioWindow);
    PX_TRY_AS(kProxyIcon.Set(ioWindow->GetWindowRef(), inIcon), "outStatus == 0 ", nullptr);
    ioWindow->SetHasProxyIcon(inIcon.Leak() != nullptr);
    return noErr;
}

OSStatus StoreAlias(WindowRef inWindow, AliasHandle inAlias)
{
    const auto size = static_cast<ByteCount>(GetHandleSize(reinterpret_cast<Handle>(inAlias)));
    return SetWindowSystemProperty(inWindow, kProxyAliasTag, size, *inAlias);
}

OSStatus CopyAlias(WindowRef inWindow, AliasHandle* outAlias)
{
    *outAlias = nullptr;
    ByteCount size = 0;
    if (GetWindowSystemPropertySize(inWindow, kProxyAliasTag, &size) != noErr)
        return errWindowDoesNotHaveProxy;
    OwnedAlias alias(reinterpret_cast<AliasHandle>(NewHandle(static_cast<Size>(size))));
    PX_REQUIRE(alias != NULL, "exception_GetWindowFile_AliasFailure", memFullErr);
    PX_TRY_AS(GetWindowSystemProperty(inWindow, kProxyAliasTag, size, nullptr, *alias.Get()), "outStatus == 0 ",
        "exception_GetWindowFile_CannotFindFileData");
    *outAlias = alias.Leak();
    return noErr;
}

OSStatus ResolveProxy(WindowRef inWindow, FSRef* outFile)
{
    OwnedAlias alias;
    PX_PROPAGATE(CopyAlias(inWindow, alias.Out()));
    Boolean wasChanged = false;
    PX_TRY_AS(ResolveAliasQuiet(nullptr, alias, outFile, &wasChanged), "outStatus == 0 ",
        "exception_GetAndResolveProxyData_CannotResolve");
    if (wasChanged)
        StoreAlias(inWindow, alias);
    return noErr;
}

OSStatus AdoptIconOfFile(WindowData* ioWindow)
{
    FSRef file {};
    PX_TRY_AS(ResolveProxy(ioWindow->GetWindowRef(), &file), "outStatus == 0 ",
        "exception_GetWindowProxyIcon_GetAndResolveProxyData");
    Ref<IconRef> icon;
    PX_TRY_AS(GetIconRefFromFileInfo(
                  &file, 0, nullptr, kFSCatInfoNone, nullptr, kIconServicesNormalUsageFlag, icon.Out(), nullptr),
        "outStatus == 0 ", "exception_GetWindowProxyIcon_GetIconRefFromFile");
    return StoreIcon(ioWindow, icon);
}

void RedrawWindowAfterModifyingProxy(WindowData* inWindow)
{
    if (inWindow->IsBackedByView() && !NotifyWindow(inWindow, kEventWindowProxyChanged))
        return;
    const SavedPort savedPort;
    CalculateWindowTitleWidth(inWindow);
    StateChangedWindowDefinition(inWindow, kWindowStateTitleChanged);
    SyncPlatformWindowAsyncDragRegion(inWindow);
    if (inWindow->IsVisible() && !inWindow->IsBackedByView())
        RedrawWindowAfterModifyingTitle(inWindow);
}

}

void DisposeAlias(AliasHandle inAlias)
{
    DisposeHandle(reinterpret_cast<Handle>(inAlias));
}

void RemoveAnyExistingProxyIcon(WindowData* inWindow)
{
    if (!inWindow->GetHasProxyIcon())
        return;
    const auto icon = Adopted(kProxyIcon.Get(inWindow->GetWindowRef()).value_or(nullptr));
    kProxyIcon.Remove(inWindow->GetWindowRef());
    inWindow->SetHasProxyIcon(false);
}

bool ProxyIsOnReadOnlyVolume(WindowRef inWindow)
{
    FSRef file {};
    FSCatalogInfo info {};
    FSVolumeInfo volume {};
    return ResolveProxy(inWindow, &file) == noErr
        && PX_VERIFY_AS(FSGetCatalogInfo(&file, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr),
               "::FSGetCatalogInfo( &fsRef, kFSCatInfoVolume, &catinfo, NULL, NULL, NULL ) == 0 ")
        == noErr
        && PX_VERIFY_AS(FSGetVolumeInfo(info.volume, 0, nullptr, kFSVolInfoFlags, &volume, nullptr, nullptr),
               "::FSGetVolumeInfo( catinfo.volume, 0, NULL, kFSVolInfoFlags, &volInfo, NULL, NULL ) == 0 ")
        == noErr
        && (volume.flags & (kFSVolFlagHardwareLockedMask | kFSVolFlagSoftwareLockedMask)) != 0;
}

OSStatus SetWindowProxyIcon(WindowRef inWindow, IconRef inIcon)
try {
    PX_REQUIRE_AS(inIcon != nullptr, "icon != NULL", "exception_SetWindowProxyIcon_nilIcon", paramErr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowProxyIcon_InvalidWindowPtr", errInvalidWindowRef);
    const OSStatus status = StoreIcon(data, Retained(inIcon));
    RedrawWindowAfterModifyingProxy(data);
    return status;
}
PX_CATCH(memFullErr)

OSStatus SetWindowProxyCreatorAndType(WindowRef inWindow, OSType inCreator, OSType inType, SInt16 inVolume)
try {
    PX_REQUIRE_WINDOW(
        data, inWindow, "exception_SetWindowProxyFileCreatorAndType_InvalidWindowPtr", errInvalidWindowRef);
    Ref<IconRef> icon;
    PX_VERIFY_AS(GetIconRef(inVolume, inCreator, inType, icon.Out()), "outStatus == 0 ");
    return PX_VERIFY_AS(SetWindowProxyIcon(inWindow, icon), "outStatus == 0 ");
}
PX_CATCH(memFullErr)

OSStatus GetWindowProxyIcon(WindowRef inWindow, IconRef* outIcon)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowFile_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outIcon != NULL, nullptr, paramErr);
    if (!data->GetHasProxyIcon()) {
        ByteCount size = 0;
        PX_PROPAGATE(GetWindowSystemPropertySize(inWindow, kProxyAliasTag, &size));
        PX_PROPAGATE(AdoptIconOfFile(data));
    }
    *outIcon = kProxyIcon.Get(inWindow).value_or(nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowProxyAlias(WindowRef inWindow, AliasHandle inAlias)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowProxyAlias_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE_AS(inAlias != nullptr, "alias != NULL", "exception_SetWindowProxyAlias_nilAliasHandle", paramErr);
    PX_TRY_AS(
        StoreAlias(inWindow, inAlias), "outStatus == 0 ", "exception_SetWindowProxyAlias_CannotAddAliasDataToWindow");
    RemoveAnyExistingProxyIcon(data);
    RedrawWindowAfterModifyingProxy(data);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxWindowSetProxyFSRef(WindowRef inWindow, const FSRef* inRef)
try {
    PX_REQUIRE(inRef != NULL, "exception_SetWindowFile_nilFile", paramErr);
    OwnedAlias alias;
    PX_TRY_AS(FSNewAlias(nullptr, inRef, alias.Out()), "outStatus == 0 ", "exception_SetWindowFile_CannotCreateAlias");
    return PX_VERIFY_AS(SetWindowProxyAlias(inWindow, alias), "outStatus == 0 ");
}
PX_CATCH(memFullErr)

OSStatus SetWindowProxyFSSpec(WindowRef inWindow, const FSSpec* inFile)
try {
    PX_REQUIRE(inFile != NULL, "exception_SetWindowFile_nilFile", paramErr);
    FSRef file {};
    PX_TRY_AS(FSpMakeFSRef(inFile, &file), "outStatus == 0 ", "exception_SetWindowFile_CouldntMakeFSRef");
    return PxWindowSetProxyFSRef(inWindow, &file);
}
PX_CATCH(memFullErr)

OSStatus GetWindowProxyAlias(WindowRef inWindow, AliasHandle* outAlias)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowFile_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE_AS(outAlias != nullptr, "alias != NULL", "exception_SetWindowFile_nilAliasHandle", paramErr);
    return CopyAlias(inWindow, outAlias);
}
PX_CATCH(memFullErr)

OSStatus PxWindowGetProxyFSRef(WindowRef inWindow, FSRef* outRef)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowFile_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outRef != NULL, "exception_GetWindowFile_nilFile", paramErr);
    return ResolveProxy(inWindow, outRef);
}
PX_CATCH(memFullErr)

OSStatus GetWindowProxyFSSpec(WindowRef inWindow, FSSpec* outFile)
try {
    FSRef file {};
    PX_TRY_AS(
        PxWindowGetProxyFSRef(inWindow, &file), "outStatus == 0 ", "exception_GetWindowProxyFSSpec_CouldntGetRef");
    return FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, outFile, nullptr);
}
PX_CATCH(memFullErr)

OSStatus RemoveWindowProxy(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_RemoveWindowProxy_InvalidWindowPtr", errInvalidWindowRef);
    RemoveAnyExistingProxyIcon(data);
    RemoveWindowSystemProperty(inWindow, kProxyAliasTag);
    RedrawWindowAfterModifyingProxy(data);
    return noErr;
}
PX_CATCH(memFullErr)
