// A help viewer's library, which the help tests load in place of the system's: it keeps the bundle that it was
// asked to open the help of, and answers a status of its own.

#include <Platform/KyBase.h>

static KyBundleRef sOpened;

/// The status that opening the help answers, one that no other step gives.
PLEXA_EXPORT OSStatus HelpViewerOpenApplicationHelp(KyBundleRef inApplication)
{
    sOpened = inApplication;
    return 4242;
}

/// The bundle whose help was opened last, or none.
PLEXA_EXPORT KyBundleRef HelpViewerOpenedBundle(void)
{
    return sOpened;
}
