// Until the text controls are built, none can be made.

#include <Plexa/TextControls.h>

OSStatus CreateEditUnicodeTextControl(
    WindowRef, const Rect*, KyStringRef, Boolean, const ControlFontStyleRec*, ControlRef*)
{
    return unimpErr;
}

OSStatus CreateEditTextControl(
    WindowRef, const Rect*, KyStringRef, Boolean, Boolean, const ControlFontStyleRec*, ControlRef*)
{
    return unimpErr;
}

OSStatus CreateEditTextDialogControl(WindowRef, const Rect*, ControlRef*)
{
    return unimpErr;
}

OSStatus CreateShrinkToFitEditControl(WindowRef, const Rect*, ConstStr255Param, const ControlFontStyleRec*, ControlRef*)
{
    return unimpErr;
}

OSStatus CreateScrollingTextBoxControl(WindowRef, const Rect*, SInt16, Boolean, UInt32, UInt32, UInt16, ControlRef*)
{
    return unimpErr;
}

OSStatus CreateListBoxControl(WindowRef, const Rect*, Boolean, SInt16, SInt16, Boolean, Boolean, SInt16, SInt16,
    Boolean, const ListDefSpec*, ControlRef*)
{
    return unimpErr;
}
