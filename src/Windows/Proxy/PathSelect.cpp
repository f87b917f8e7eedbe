// The menu of a proxy file's path, which a command-click on the window's title pops up.

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Proxy/ProxyIcon.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/LaunchServices.h>
#include <Platform/Memory.h>
#include <Plexa/OrvelEvents.h>
#include <Plexa/Private/WindowObjectPrivate.h>

#include <Plexa/KeyCodes.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuList.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Menus.h>
#include <optional>
#include <vector>

namespace {

constexpr MenuID kFirstPathMenuID = 1024;
constexpr UInt8 kPathMenuTitle[] = "\015PopUpFilePath";

/// How far the menu's first item lies above the title's text, and left of it.
constexpr float kMenuRise = 1;
constexpr float kMenuIndent = 7;

constexpr OSType kTilloType = 'TLLO';
constexpr OSType kTilloCreator = 'KIVS';
constexpr OvEventClass kMiscellaneousEventClass = 'misc';
constexpr OvEventID kMakeVisibleEvent = 'mvis';
constexpr UInt32 kRootFolderID = 2;

constexpr FSCatalogInfoBitmap kIconInfo = kFSCatInfoNodeFlags | kFSCatInfoVolume | kFSCatInfoParentDirID
    | kFSCatInfoNodeID | kFSCatInfoContentMod | kFSCatInfoPermissions | kFSCatInfoFileInfo | kFSCatInfoExtendedFileInfo
    | kFSCatInfoUserAccess;

struct PathData {
    MenuRef menu;
    std::vector<FSRef> files {}; ///< One for each item.
    std::optional<FSRef> desktop {};
    std::optional<FSRef> trash {};
    bool skipRemaining = false;
};

MenuID GetUnusedMenuID()
{
    MenuID menuID = kFirstPathMenuID;
    while (GetMenuHandle(menuID) != nullptr)
        ++menuID;
    return menuID;
}

std::optional<FSRef> FindStandardFolder(SInt16 inDomain, OSType inType)
{
    FSRef folder {};
    return FSFindFolder(inDomain, inType, kDontCreateFolder, &folder) == noErr ? std::optional(folder) : std::nullopt;
}

/// The type of a folder that has the system's icon of that type; 0 for any other item.
OSType SpecialFolderType(const FSRef* inFile, const PathData& inPath)
{
    if (inPath.desktop && FSCompareFSRefs(inFile, &*inPath.desktop) == noErr)
        return kDesktopFolderType;
    if (inPath.trash && FSCompareFSRefs(inFile, &*inPath.trash) == noErr)
        return kTrashFolderType;
    return 0;
}

OSStatus AddPathComponent(
    const FSRef* inFile, UInt32 inWhichInfo, const FSCatalogInfo* inInfo, KyStringRef inName, void* ioPath)
{
    auto& path = *static_cast<PathData*>(ioPath);
    if (path.skipRemaining)
        return noErr;
    MenuItemIndex item = 0;
    PX_PROPAGATE(AppendMenuItemTextWithKyString(path.menu, inName, kMenuItemAttrIgnoreMeta, 0, &item));
    path.files.push_back(*inFile);

    const OSType specialType = SpecialFolderType(inFile, path);
    Ref<IconRef> icon;
    if (specialType == 0 || GetIconRef(kOnSystemDisk, kSystemIconsCreator, specialType, icon.Out()) != noErr)
        GetIconRefFromFileInfo(
            inFile, 0, nullptr, inWhichInfo, inInfo, kIconServicesNormalUsageFlag, icon.Out(), nullptr);
    if (icon != nullptr) {
        PX_VERIFY_AS(SetMenuItemIconHandle(path.menu, item, kMenuIconRefType, reinterpret_cast<Handle>(icon.Get())),
            "SetMenuItemIconHandle( pathData->menu, itemIndex, kMenuIconRefType, (Handle) icon ) == 0 ");
    }
    // The desktop lies inside the user's folders, which the path goes on to name; what holds the trash is not shown.
    path.skipRemaining = specialType == kTrashFolderType
        || ((inInfo->nodeFlags & kFSNodeIsDirectoryMask) != 0 && inInfo->nodeID == kRootFolderID);
    return noErr;
}

OSStatus BuildPopUpPathMenu(const FSRef& inFile, PathData& ioPath)
{
    ioPath.desktop = FindStandardFolder(kUserDomain, kDesktopFolderType);
    if (FSCatalogInfo info {}; FSGetCatalogInfo(&inFile, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) == noErr)
        ioPath.trash = FindStandardFolder(info.volume, kTrashFolderType);
    return _LqEnumerateDisplayPathComponentsForRef(&inFile, 0, kIconInfo, AddPathComponent, &ioPath);
}

OSStatus MakeFileList(const FSRef& inFile, OvDescList* outList)
{
    PX_TRY(OvCreateList(nullptr, 0, false, outList), "exception_SendSingleFileOrvelEventToTillo_CannotCreateFileList");
    OwnedAlias alias;
    PX_TRY(FSNewAlias(nullptr, &inFile, alias.Out()), "exception_SendSingleFileOrvelEventToTillo_CannotCreateAlias");
    ScopedDesc descriptor;
    PX_TRY(OvCreateDesc(typeAlias, *alias.Get(), GetHandleSize(reinterpret_cast<Handle>(alias.Get())), &descriptor),
        "exception_SendSingleFileOrvelEventToTillo_CannotCreateAliasDescriptor");
    return PX_VERIFY(OvPutDesc(outList, 0, &descriptor), "exception_SendSingleFileOrvelEventToTillo_CannotPutDesc");
}

OSStatus RevealInFileBrowser(const FSRef& inFile)
{
    constexpr const char* kNoAddress = "exception_SendSingleFileOrvelEventToTillo_CannotGetAddressOfTillo";
    ProcessSerialNumber browser {};
    ScopedDesc address;
    PX_TRY(PlexkitFindProcess(kTilloType, kTilloCreator, &browser), kNoAddress);
    PX_TRY(OvCreateDesc(typeProcessSerialNumber, &browser, sizeof(browser), &address), kNoAddress);

    ScopedDesc files;
    ScopedDesc event;
    ScopedDesc reply;
    PX_PROPAGATE(MakeFileList(inFile, &files));
    PX_TRY(OvCreateOrvelEvent(
               kMiscellaneousEventClass, kMakeVisibleEvent, &address, kAutoGenerateReturnID, kAnyTransactionID, &event),
        "exception_SendSingleFileOrvelEventToTillo_CannotCreateOrvelEvent");
    PX_TRY(
        OvPutParamDesc(&event, keyDirectObject, &files), "exception_SendSingleFileOrvelEventToTillo_CannotPutFIleList");
    PX_PROPAGATE(OvSend(&event, &reply, kOvNoReply | kOvAlwaysInteract | kOvCanSwitchLayer, kOvNormalPriority,
        kOvDefaultTimeout, nullptr, nullptr));
    PlexkitBringProcessForward(&browser, false);
    return noErr;
}

/// The result is there once the menu has been shown: a call refused before that leaves the caller's alone.
OSStatus PopUpOverTitle(MenuRef inMenu, float inX, float inY, std::optional<SInt32>& outResult)
{
    PX_CHECK_AS(CountMenuItems(inMenu) > 0, "CountMenuItems( menu ) > 0");
    SetMenuExcludesMarkColumn(inMenu, true);
    outResult = PopUpMenuSelect(inMenu, ToCoordinate(inY - kMenuRise), ToCoordinate(inX - kMenuIndent), 1);
    return *outResult != 0 ? OSStatus { noErr } : OSStatus { userCanceledErr };
}

OSStatus PopUpFilePathMenu(WindowRef inWindow, float inX, float inY, std::optional<SInt32>& outResult)
{
    FSRef file {};
    PX_PROPAGATE(PxWindowGetProxyFSRef(inWindow, &file));
    const Ref<MenuRef> menu = Adopted(NewMenu(GetUnusedMenuID(), kPathMenuTitle));
    PX_REQUIRE(menu != NULL, "exception_PopUpFilePathMenu_CannotCreateMenu", memFullErr);
    PathData path { menu };
    PX_TRY_AS(BuildPopUpPathMenu(file, path), "status == 0 ", "exception_PopUpFilePathMenu_CannotBuildPopUpPathMenu");
    SInt16 font = 0;
    GetSystemFontForWindow(inWindow, &font);
    PX_VERIFY_AS(SetMenuFont(menu, font, 0), "SetMenuFont( menu, theFont, 0 ) == 0 ");
    PX_PROPAGATE(PopUpOverTitle(menu, inX, inY, outResult));

    // A folder is opened by revealing the item that lies in it.
    const size_t item = static_cast<UInt16>(LowHalf(*outResult));
    return item > 1 && item <= path.files.size() ? RevealInFileBrowser(path.files[item - 2]) : OSStatus { noErr };
}

}

Boolean _IsWindowPathSelectClickAtPointWithModifiers(WindowRef inWindow, Point inPoint, UInt32 inModifiers)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowPathSelectEvent_InvalidWindow", false);
    if ((inModifiers & (cmdKey | shiftKey | optionKey | controlKey)) != cmdKey)
        return false;
    const WorkRegion titleText;
    PX_REQUIRE_AS(titleText != nullptr, "theRgn != NULL", "exception_IsWindowPathSelectClick_GetWorkRgnFailed", false);
    return GetWindowRegion(inWindow, kWindowTitleTextRgn, titleText) == noErr && PtInRgn(inPoint, titleText);
}
PX_CATCH(false)

Boolean IsWindowPathSelectClick(WindowRef inWindow, const EventRecord* inEvent)
try {
    PX_REQUIRE_AS(inEvent != nullptr, "event != NULL", nullptr, false);
    return inEvent->what == mouseDown
        && _IsWindowPathSelectClickAtPointWithModifiers(inWindow, inEvent->where, inEvent->modifiers);
}
PX_CATCH(false)

Boolean IsWindowPathSelectEvent(WindowRef inWindow, EventRef inEvent)
try {
    const auto where = GetParam<Point>(inEvent, kEventParamMouseLocation);
    const auto modifiers = GetParam<UInt32>(inEvent, kEventParamKeyModifiers);
    return where && modifiers && !IsEvent(inEvent, kEventClassMouse, kEventMouseUp)
        && _IsWindowPathSelectClickAtPointWithModifiers(inWindow, *where, *modifiers);
}
PX_CATCH(false)

OSStatus _WindowPathSelectAtPoint(WindowRef inWindow, MenuRef inMenu, float inX, float inY, SInt32* outMenuResult)
try {
    std::optional<SInt32> result;
    const OSStatus status =
        inMenu != nullptr ? PopUpOverTitle(inMenu, inX, inY, result) : PopUpFilePathMenu(inWindow, inX, inY, result);
    if (result)
        StoreIfWanted(outMenuResult, *result);
    return status;
}
PX_CATCH(memFullErr)

OSStatus WindowPathSelect(WindowRef inWindow, MenuRef inMenu, SInt32* outMenuResult)
try {
    const OwnedRegion titleTextRegion;
    PX_REQUIRE(titleTextRegion != NULL, "CannotAllocateWorkRgn", memFullErr);
    PX_TRY_AS(GetWindowRegion(inWindow, kWindowTitleTextRgn, titleTextRegion), "err == 0 ", "CannotGetTitleTextRegion");
    const Rect text = BoundsOf(titleTextRegion);
    return _WindowPathSelectAtPoint(inWindow, inMenu, text.left, text.top, outMenuResult);
}
PX_CATCH(memFullErr)
