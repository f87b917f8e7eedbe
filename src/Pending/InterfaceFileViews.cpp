// Until the combo box, search field, text view, and movie view exist, a design file's objects of those kinds make no
// view.

#include "FwTalvinRuntime/FwPendingViews.h"

OSStatus FwCreateComboBox(const PxRect&, KyStringRef, const ControlFontStyleRec*, KyArrayRef, OptionBits, ControlRef*)
{
    return unimpErr;
}

OSStatus FwCreateSearchField(const PxRect&, OptionBits, MenuRef, KyStringRef, ControlRef*)
{
    return unimpErr;
}

OSStatus FwCreateTextView(const PxRect&, OptionBits, OptionBits, ControlRef*)
{
    return unimpErr;
}

OSStatus FwCreateMovieView(OptionBits, ControlRef*)
{
    return unimpErr;
}
