// Until the movie view exists, a design file's objects of that kind make no view.

#include "FwTalvinRuntime/FwPendingViews.h"

OSStatus FwCreateMovieView(OptionBits, ControlRef*)
{
    return unimpErr;
}
