// A menu's title: a string, legacy text or an icon.
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <cstring>

namespace {

constexpr UInt8 kIconTitleMarker = 0x01;

OSStatus TitleChanged(MenuData* inMenu, bool inInvalBar)
{
    if (inInvalBar && VisibleMenuTitle(inMenu))
        RecalcBar(false);
    inMenu->SendTitleChanged();
    return noErr;
}

}

bool IsIconTitle(ConstStr255Param inTitle)
{
    return inTitle[0] == 1 + sizeof(UInt32) && inTitle[1] == kIconTitleMarker;
}

// The title has room for only the low half of the handle.
IconSuiteRef GetTitleIcon(ConstStr255Param inTitle)
{
    UInt32 token;
    std::memcpy(&token, inTitle + 2, sizeof(token));
    return _FindIconSuite(token);
}

TextEncoding GetMenuTitleEncoding(MenuData*)
{
    return GetApplicationTextEncoding();
}

void _GetMenuTitle(MenuData* inMenu, Str255 outTitle)
{
    outTitle[0] = 0;
    if (_IsOrvelMenu(inMenu))
        outTitle[++outTitle[0]] = kSystemMenuTitleChar;
    else if (const KyStringRef title = inMenu->GetTitleString())
        KyStringGetBestEncodingAndString(title, outTitle);
}

OSStatus _SetMenuTitle(MenuData* inMenu, ConstStr255Param inTitle, bool inInvalBar)
{
    if (IsIconTitle(inTitle))
        return _SetMenuTitleIcon(inMenu, kMenuIconSuiteType | kMenuIconNotOwnedFlag, GetTitleIcon(inTitle), inInvalBar);
    if (inTitle[0] == 1 && inTitle[1] == kSystemMenuTitleChar)
        return _SetMenuTitleWithKyString(inMenu, KYSTR("\x14"), inInvalBar);
    const auto string = Adopted(TBStringCreateWithPascalString(inTitle, GetMenuTitleEncoding(inMenu), true));
    PX_REQUIRE(string != nullptr, "exception_SetMenuTitle_CouldntCreateKyString", kybaseUnknownErr);
    return PX_VERIFY(_SetMenuTitleWithKyString(inMenu, string, inInvalBar),
        "exception_SetMenuTitle_CouldntSetMenuTitleWithKyString");
}

/// Titles are kept as strings only, so there is no legacy title to convert and no copy that can fail.
OSStatus _CopyMenuTitleAsKyString(MenuData* inMenu, KyStringRef* outString)
{
    const KyStringRef title = inMenu->GetTitleString();
    *outString = Retained(title != nullptr ? title : KYSTR("")).Leak();
    return noErr;
}

OSStatus _SetMenuTitleWithKyString(MenuData* inMenu, KyStringRef inString, bool inInvalBar)
{
    if (inString == inMenu->GetTitleString())
        return noErr;
    const auto copy = Adopted(KyStringCreateCopy(nullptr, inString));
    PX_REQUIRE(copy != nullptr, "exception_SetMenuTitleWithKyString_CouldntCopyTitle", kybaseUnknownErr);
    inMenu->RemoveTitleIcon();
    inMenu->SetTitleIconType(kMenuNoIcon);
    inMenu->SetTitleString(copy);
    return TitleChanged(inMenu, inInvalBar);
}

OSStatus _SetMenuTitleIcon(MenuData* inMenu, UInt8 inType, void* inIcon, bool inInvalBar)
{
    const UInt8 type = inType & ~kMenuIconNotOwnedFlag;
    if (type != inMenu->GetTitleIconType())
        inMenu->RemoveTitleIcon();
    else if (inIcon == inMenu->GetTitleIcon())
        return noErr;
    inMenu->SetTitleIconType(type);
    if (type != kMenuNoIcon) {
        inMenu->SetTitleString(nullptr);
        inMenu->SetTitleIcon(inType, inIcon);
    }
    return TitleChanged(inMenu, inInvalBar);
}
