// Until the text controls are built, none can be made, and the calls on them answer as for a view of another kind.

#include <Plexa/Private/KeywordEditorPrivate.h>
#include <Plexa/TextControls.h>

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
