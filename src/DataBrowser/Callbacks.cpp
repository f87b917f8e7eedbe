// Preparing the records of procedures that a client gives a browser.

#include "Support/CallGuard.h"
#include <Plexa/DataBrowser.h>

namespace {

/// Clears every procedure of a record of the only version there is.
template<typename Callbacks>
OSStatus ClearProcedures(Callbacks* ioCallbacks)
{
    if (ioCallbacks == nullptr || ioCallbacks->version != kBrowserCallbacksVersion)
        return paramErr;
    ioCallbacks->u.v1 = {};
    return noErr;
}

}

OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks* ioCallbacks)
try {
    return ClearProcedures(ioCallbacks);
}
PX_CATCH(memFullErr)

OSStatus InitDataBrowserCustomCallbacks(DataBrowserCustomCallbacks* ioCallbacks)
try {
    return ClearProcedures(ioCallbacks);
}
PX_CATCH(memFullErr)
