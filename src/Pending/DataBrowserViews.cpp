// Until the column view is built, its style can not be set. The column resizer's image waits for the table
// engine's icon content.
#include "DataBrowser/View/BrowserView.h"

TBrowserView* NewColumnView(IBrowser&)
{
    return nullptr;
}

DwImageRef GetColumnResizerImage(float* outHeight, float* outWidth)
{
    *outHeight = 0;
    *outWidth = 0;
    return nullptr;
}
