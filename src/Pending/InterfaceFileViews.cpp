// Until the combo box and the movie view exist, a design file's objects of those kinds make no
// view.

#include "FwTalvinRuntime/FwPendingViews.h"

OSStatus FwCreateComboBox(const PxRect&, KyStringRef, const ControlFontStyleRec*, KyArrayRef, OptionBits, ControlRef*)
{
    return unimpErr;
}

OSStatus FwCreateMovieView(OptionBits, ControlRef*)
{
    return unimpErr;
}
