// The answers of a screen without a magnifier.
#include <Platform/ScreenZoom.h>

Boolean _UAZoomingEnabled()
{
    return false;
}

OSStatus _UAZoomFocusChange(const DwRect*, UAZoomFocusType)
{
    return unimpErr;
}
