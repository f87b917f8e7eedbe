// Until the list and column views are built, no view style can be set, and every call on a browser answers that
// it has no view. The column resizer's image waits for the table engine's icon content.
#include "DataBrowser/View/BrowserView.h"

TBrowserView* NewListView(IBrowser&)
{
    return nullptr;
}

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
