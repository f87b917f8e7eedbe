// Until help tags are built, no view has help content.

#include "HelpTags/HelpContent.h"

#include <Plexa/ControlTypes.h>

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
