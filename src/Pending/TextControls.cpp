// Until the text controls are built, none can be made, and the calls on them answer as for a view of another kind.

#include <Plexa/ComboBox.h>
#include <Plexa/Private/KeywordEditorPrivate.h>
#include <Plexa/TextControls.h>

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
