// The column resizer's image: the grip in the bottom-right corner of every column, loaded once from the bundle.
#include "DataBrowser/View/BrowserView.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/KyString.h>

DwImageRef GetColumnResizerImage(float* outHeight, float* outWidth)
{
    static const DwImageRef image = PlexkitGetFrameworkImage(KYSTR("columnResizer"), KYSTR("png"));
    const bool loaded = image != nullptr;
    if (outHeight != nullptr)
        *outHeight = loaded ? static_cast<float>(DwImageGetHeight(image)) : 0.0f;
    if (outWidth != nullptr)
        *outWidth = loaded ? static_cast<float>(DwImageGetWidth(image)) : 0.0f;
    return image;
}
