// Until the data browser is built, none can be made.

#include <Plexa/DataBrowser.h>

OSStatus CreateDataBrowserControl(WindowRef, const Rect*, DataBrowserViewStyle, ControlRef*)
{
    return unimpErr;
}
