// What the event handlers of a text object call that is not built yet: the font menu object, scrolling by lines
// and the styles that the font panel sets.

#include "Dozazirudu/Document/FontMenuObject.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Document/TalvinEventHandler.h"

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

OSStatus ScrollObjectByLines(RUVObject /*inObject*/, SInt32* /*ioVertical*/, SInt32* /*ioHorizontal*/)
{
    return eventNotHandledErr;
}

OSStatus ApplyFontPanelSelection(EventRef /*inEvent*/, RUVObject /*inObject*/)
{
    return eventNotHandledErr;
}

OSStatus ReplyRunaFont(EventRef /*inEvent*/, RUVObject /*inObject*/, SInt32 /*inOffset*/)
{
    return noErr;
}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetFont(EventRef /*inEvent*/)
{
    return eventNotHandledErr;
}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetGlyphInfo(EventRef /*inEvent*/)
{
    return eventNotHandledErr;
}
