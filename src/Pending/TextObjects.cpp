// What the event handlers of a text object call that is not built yet: the font menu object.

#include "Dozazirudu/Document/FontMenuObject.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"

OSStatus RUVGetFontMenuHandle(RUVFontMenuObject /*iFontMenuObject*/, MenuRef* oFontMenuHandle)
{
    *oFontMenuHandle = nullptr;
    return paramErr;
}

Boolean RUVFontMenuObjectIsFontMenu(RUVFontMenuObject /*iFontMenuObject*/, MenuID /*iMenuID*/)
{
    return false;
}

OSStatus RUVPrepareFontMenu(RUVObject /*iRUVObject*/, RUVFontMenuObject /*iFontMenuObject*/)
{
    return eventNotHandledErr;
}

OSStatus RUVDoFontMenuSelection(
    RUVObject /*iRUVObject*/, RUVFontMenuObject /*iFontMenuObject*/, MenuID /*iMenuID*/, MenuItemIndex /*iMenuItem*/)
{
    return eventNotHandledErr;
}
