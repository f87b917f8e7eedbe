// Until the text controls are built, none can be made, and the calls on them answer as for a view of another kind.

#include <Plexa/ComboBox.h>
#include <Plexa/Private/KeywordEditorPrivate.h>
#include <Plexa/SearchField.h>
#include <Plexa/TextControls.h>

OSStatus CreateShrinkToFitEditControl(WindowRef, const Rect*, ConstStr255Param, const ControlFontStyleRec*, ControlRef*)
{
    return unimpErr;
}

OSStatus PxComboBoxCreate(const PxRect*, KyStringRef, const ControlFontStyleRec*, KyArrayRef, OptionBits, PxViewRef*)
{
    return unimpErr;
}

ItemCount PxComboBoxGetItemCount(PxViewRef)
{
    return 0;
}

OSStatus PxComboBoxInsertTextItemAtIndex(PxViewRef, KyIndex, KyStringRef)
{
    return unimpErr;
}

OSStatus PxComboBoxAppendTextItem(PxViewRef, KyStringRef, KyIndex*)
{
    return unimpErr;
}

OSStatus PxComboBoxCopyTextItemAtIndex(PxViewRef, KyIndex, KyStringRef*)
{
    return unimpErr;
}

OSStatus PxComboBoxRemoveItemAtIndex(PxViewRef, KyIndex)
{
    return unimpErr;
}

OSStatus PxComboBoxChangeAttributes(PxViewRef, OptionBits, OptionBits)
{
    return unimpErr;
}

OSStatus PxComboBoxGetAttributes(PxViewRef, OptionBits*)
{
    return unimpErr;
}

Boolean PxComboBoxIsListVisible(PxViewRef)
{
    return false;
}

OSStatus PxComboBoxSetListVisible(PxViewRef, Boolean)
{
    return unimpErr;
}

OSStatus PxSearchFieldCreate(const PxRect*, OptionBits, MenuRef, KyStringRef, PxViewRef*)
{
    return unimpErr;
}

OSStatus PxSearchFieldChangeAttributes(PxViewRef, OptionBits, OptionBits)
{
    return unimpErr;
}

OSStatus PxSearchFieldGetAttributes(PxViewRef, OptionBits*)
{
    return unimpErr;
}

OSStatus PxSearchFieldSetSearchMenu(PxViewRef, MenuRef)
{
    return unimpErr;
}

OSStatus PxSearchFieldGetSearchMenu(PxViewRef, MenuRef*)
{
    return unimpErr;
}

OSStatus PxSearchFieldSetDescriptiveText(PxViewRef, KyStringRef)
{
    return unimpErr;
}

OSStatus PxSearchFieldCopyDescriptiveText(PxViewRef, KyStringRef*)
{
    return unimpErr;
}

OSStatus _PxKeywordEditorCreate(const PxRect*, OptionBits, KyArrayRef, PxViewRef*)
{
    return unimpErr;
}

OSStatus _PxKeywordEditorAddAtoms(PxViewRef, KyArrayRef)
{
    return unimpErr;
}

OSStatus _PxKeywordEditorCreateAtomArray(PxViewRef, KyArrayRef*)
{
    return unimpErr;
}
