// Until help tags are built, no view has help content.

#include "HelpTags/HelpContent.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/InternationalSupport.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/Private/HelpTagsPrivate.h>

#include <Plexa/MenuList.h>
#include <Plexa/Menus.h>

// Answers help-tag calls with fixed results and does real work only for the Help menu. Menu
// requests succeed but say that no content was provided, so a caller must look at the provided
// type as well as the status. HMGetHelpMenu makes its menus on first use and later finds them by
// ID.
OSStatus HMSetControlHelpContent(ControlRef, const HMHelpContentRec*)
{
    return unimpErr;
}

OSStatus HMGetControlHelpContent(ControlRef, HMHelpContentRec*)
{
    return controlPropertyNotFoundErr;
}

KyStringRef CreateHelpText(const HMHelpContentRec*, UInt32)
{
    return nullptr;
}

OSStatus HMSetWindowHelpContent(WindowRef, const HMHelpContentRec*)
{
    return unimpErr;
}

OSStatus HMGetWindowHelpContent(WindowRef, HMHelpContentRec*)
{
    return unimpErr;
}

OSStatus HMSetMenuItemHelpContent(MenuRef, MenuItemIndex, const HMHelpContentRec*)
{
    return unimpErr;
}

OSStatus PlexkitGotoApplicationHelp()
{
    return paramErr;
}

OSStatus _HMRequestMenuTitleHelpContent(
    MenuRef, HMContentProviderRef* outProvider, HMContentProvidedType* outProvided, HMHelpContentRec*)
{
    *outProvider = nullptr;
    *outProvided = kHMContentNotProvided;
    return noErr;
}

// The out values are set by the title version, which ignores its content argument, so outContent
// is left untouched.
OSStatus _HMRequestMenuItemHelpContent(const MenuTrackingData* inItem, HMContentProviderRef* outProvider,
    HMContentProvidedType* outProvided, HMHelpContentRec* outContent)
{
    return _HMRequestMenuTitleHelpContent(inItem->menu, outProvider, outProvided, outContent);
}

OSStatus _HMReleaseHelpContent(HMContentProviderRef, HMHelpContentRec*)
{
    return paramErr;
}

// The Help menu holds only what the application puts in it.
OSStatus HMGetHelpMenu(MenuRef* outHelpMenu, MenuItemIndex* outFirstCustomItem)
{
    if (GetMenuHandle(kHelpMenuID) == nullptr) {
        Ref<MenuRef> systemPart, applicationPart;
        PX_PROPAGATE(CreateNewMenu(kHelpMenuID, 0, systemPart.Out()));
        // Both menus are made before either is inserted, so a failure here leaves the menu bar as
        // it was and the next call starts again.
        PX_PROPAGATE(CreateNewMenu(kApplicationHelpMenuID, 0, applicationPart.Out()));
        SetMenuTitleWithKyString(
            systemPart, Adopted(PlexkitCopyPreferredLanguageString(KYSTR("Help"), KYSTR("Menus"))));
        // The titled menu goes into the menu bar with the application's part chained behind it;
        // callers are handed the chained part.
        SetNextMenu(systemPart, applicationPart);
        InsertMenu(systemPart, 0);
    }
    StoreIfWanted(outHelpMenu, GetMenuHandle(kApplicationHelpMenuID));
    StoreIfWanted(outFirstCustomItem, 1);
    return noErr;
}
