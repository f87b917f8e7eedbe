// Until help tags are built, no view has help content.

#include "HelpTags/HelpContent.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/Private/HelpTagsPrivate.h>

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

OSStatus _HMRequestMenuItemHelpContent(const MenuTrackingData* inItem, HMContentProviderRef* outProvider,
    HMContentProvidedType* outProvided, HMHelpContentRec* outContent)
{
    return _HMRequestMenuTitleHelpContent(inItem->menu, outProvider, outProvided, outContent);
}

OSStatus _HMReleaseHelpContent(HMContentProviderRef, HMHelpContentRec*)
{
    return paramErr;
}
