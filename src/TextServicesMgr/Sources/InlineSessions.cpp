// Inline sessions across input modes of other scripts: while unconfirmed input is open, switching to a mode of the
// same input method that belongs to another script keeps the primary script current, and the preference changes
// that the switch forces are marked on the instance, to be undone or completed when the session ends.

#include "TextServicesMgr/Sources/InlineSessions.h"

#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/KyBase.h>
#include <Platform/Scripts.h>

#include <cstdlib>
#include <new>

namespace {

/// A copy of an element whose session was closed with its state discarded, until the deferred switch is completed.
ComponentInstanceXElem* sInlineSessionNeedsPrefsCleanup = nullptr;

// Contexts come from malloc in TSMIsInlineHoleOpen, so they go back with free and never with
// delete. A null context is accepted, since free ignores it.
void FreeContext(InlineHolePrefsCleanupContext* inContext)
{
    std::free(inContext);
}

/// Makes the input method's keyboard-menu item of the script current, in the script's own language; a failed
/// language switch puts the keyboard menu back as it was.
void SwitchToInputMethodOfScript(ScriptCode inScript, TSMComponentID inMethod)
{
    if (!gKeybdMenuInitialized)
        InitKeybdMenu();
    SInt16 item = 0;
    // Nothing has been prepared yet, so a script without an item for this input method is left
    // with no change to undo.
    if (!MapInputIDToInputItemIndex(inScript, kKeyboardInputMethodClass, inMethod, &item, nullptr))
        return;
    ActivateNewInputContext* context = nullptr;
    // From here on the prepared context must be handed to exactly one of the commit and the
    // back-out below.
    if (ActivateNewInput_Prepare(item, false, &context) != noErr)
        return;
    const ScriptLanguageRecord record { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
    // The language goes first because it can be refused; the menu change is committed only once it
    // has been accepted.
    if (PX_VERIFY(MySetTextServiceLanguage(record), "TSMInlineHoleCleanupSyncWithPrefs_CantSwitch") == noErr)
        ActivateNewInput_Commit(context);
    else
        ActivateNewInput_BackOut(context);
}

}

// True means that the active document's keyboard input method for the current script holds
// unconfirmed input. The caller owns the context and gives it up through the mark or unmark call,
// or with free().
Boolean TSMIsInlineHoleOpen(InlineHolePrefsCleanupContext** outContext)
try {
    // Cleared before any test, so that each false answer leaves the caller with a null context.
    if (outContext != nullptr)
        *outContext = nullptr;
    if (gCreatingNewDocID != nullptr || gActiveDocID == nullptr)
        return false;
    const DefaultIMInstanceElem* opened =
        FindDefIMInstanceElem(gActiveDocID, utGetCurrentScript(), kKeyboardInputMethodClass);
    if (opened == nullptr || opened->openedDefIMCInstance == nullptr)
        return false;
    // Unconfirmed input turns compIsVistraEnabled off, so an instance with the flag still on has
    // no session open.
    ComponentInstanceXElem* element = FindComponentInstanceElem(opened->openedDefIMCInstance);
    if (element == nullptr || element->compIsVistraEnabled)
        return false;
    // Made with malloc, so that a caller outside the library frees it with free().
    if (outContext != nullptr) {
        // The context only borrows the element, which stays in the instance table. When malloc
        // fails the context is null although the answer is still true, so readers go through
        // GetInlineHoleCleanupContextCompInstance, which takes null.
        void* block = std::malloc(sizeof(InlineHolePrefsCleanupContext));
        *outContext = block != nullptr ? new (block) InlineHolePrefsCleanupContext { element } : nullptr;
    }
    return true;
}
PX_CATCH(false)

ComponentInstanceXElem* GetInlineHoleCleanupContextCompInstance(InlineHolePrefsCleanupContext* inContext)
{
    return inContext != nullptr ? inContext->compInstanceElemPtr : nullptr;
}

// Consumes the context on every path. For example, with primary script 1 in mode A, switching to a
// mode of script 0 and then to one of script 3 leaves lastInputModeScript at 3 and the kept mode
// at A.
void TSMInlineHoleMarkForPrefsCleanup(InlineHolePrefsCleanupContext* inContext, ScriptCode inModeScript,
    KyStringRef inPreviousMode, ScriptCode inPrimaryScript)
{
    if (ComponentInstanceXElem* element = GetInlineHoleCleanupContextCompInstance(inContext)) {
        element->inlineSessionNeedsPrefsCleanup = true;
        element->lastInputModeScript = inModeScript;
        element->componentPrimaryScript = inPrimaryScript;
        // The element holds its own reference until ReleasePrimaryScriptInputMode. Without the
        // null test a second switch would overwrite the kept mode and lose that reference.
        if (element->primaryScriptInputMode == nullptr && inPreviousMode != nullptr)
            element->primaryScriptInputMode = static_cast<KyStringRef>(KyRetain(inPreviousMode));
    }
    FreeContext(inContext);
}

// Consumes the context too. The two script fields keep their old values, which does no harm
// because readers test the flag first; releasing the mode lets the next mark keep a new one.
void TSMInlineHoleUnmarkForPrefsCleanup(InlineHolePrefsCleanupContext* inContext)
{
    if (ComponentInstanceXElem* element = GetInlineHoleCleanupContextCompInstance(inContext)) {
        element->inlineSessionNeedsPrefsCleanup = false;
        ReleasePrimaryScriptInputMode(*element);
    }
    FreeContext(inContext);
}

// On a false answer only outLastScript is written. The other outputs keep what the caller put
// there, and ServedScript relies on this by preloading its own script as the fallback.
Boolean TSMGetSharedInlineHoleInfo(
    ScriptCode* outLastScript, ScriptCode* outScript, KyStringRef* outInputMode, Component* outComponent)
{
    if (outLastScript != nullptr)
        *outLastScript = kNoScript;
    InlineHolePrefsCleanupContext* context = nullptr;
    if (!TSMIsInlineHoleOpen(&context))
        return false;
    const ComponentInstanceXElem* element = GetInlineHoleCleanupContextCompInstance(context);
    // A context that could not be allocated yields no element and counts as an unmarked session.
    const bool marked = element != nullptr && element->inlineSessionNeedsPrefsCleanup;
    if (marked) {
        if (outLastScript != nullptr)
            *outLastScript = element->lastInputModeScript;
        if (outScript != nullptr)
            *outScript = element->compInstanceSLRec.fScript;
        // The caller receives its own reference to the mode and must release it.
        if (outInputMode != nullptr)
            *outInputMode = element->primaryScriptInputMode != nullptr
                ? static_cast<KyStringRef>(KyRetain(element->primaryScriptInputMode))
                : nullptr;
        if (outComponent != nullptr)
            *outComponent = element->compComponent;
    }
    FreeContext(context);
    return marked;
}

void TSMInlineHoleCleanupResetPrefs(ComponentInstanceXElem* ioElement, Boolean inDiscardState)
{
    if (ioElement == nullptr || !ioElement->inlineSessionNeedsPrefsCleanup)
        return;
    // Must come before the fields are cleared below, since it reads the kept mode and the primary
    // script from the element. Without discard the mark stays, and a later call can restore again.
    RestoreInputModeOfPrimaryScript(*ioElement);
    if (!inDiscardState)
        return;
    // An earlier copy that was not yet consumed is reused and overwritten, so only the latest
    // session's switch gets completed. If the allocation fails the switch is dropped, but the
    // element is still reset.
    if (sInlineSessionNeedsPrefsCleanup == nullptr)
        sInlineSessionNeedsPrefsCleanup = new (std::nothrow) ComponentInstanceXElem;
    if (sInlineSessionNeedsPrefsCleanup != nullptr) {
        *sInlineSessionNeedsPrefsCleanup = *ioElement;
        // The assignment copied the pointer without retaining it. The reference still belongs to
        // the element and is released just below, so the copy must not keep it.
        sInlineSessionNeedsPrefsCleanup->primaryScriptInputMode = nullptr;
    }
    ReleasePrimaryScriptInputMode(*ioElement);
    ioElement->inlineSessionNeedsPrefsCleanup = false;
    ioElement->lastInputModeScript = kNoScript;
    ioElement->componentPrimaryScript = kNoScript;
}

void TSMInlineHoleCleanupSyncWithPrefs()
{
    ComponentInstanceXElem* saved = sInlineSessionNeedsPrefsCleanup;
    if (saved == nullptr)
        return;
    // Taken out of the variable before the switch runs, so that a nested call would find nothing
    // left to do.
    sInlineSessionNeedsPrefsCleanup = nullptr;
    if (saved->inlineSessionNeedsPrefsCleanup) {
        ScriptCode target = saved->lastInputModeScript;
        // Such a document keeps the script it is in: with a last mode of script 3 and current
        // script 1, the switch targets 1.
        if (gActiveDocID != nullptr && utDocNeedsInputWindow(gActiveDocID)
            && !GetTSMDocumentTypeProperty(gActiveDocID, kTSMDocumentUnicodePublishedPropertyTag))
            target = utGetCurrentScript();
        SwitchToInputMethodOfScript(target, ConvertToTSMID(saved->compComponent));
    }
    delete saved;
}

void RestoreInputModeOfPrimaryScript(const ComponentInstanceXElem& inElement)
{
    const ScriptCode primary = inElement.componentPrimaryScript;
    const TSMComponentID method = ConvertToTSMID(inElement.compComponent);
    // No mode was kept if the session was marked without a previous one; the stored mode is then
    // left alone.
    if (inElement.primaryScriptInputMode != nullptr)
        WriteDefaultInputMode(primary, inElement.primaryScriptInputMode, primary, method);
    TSMComponentID current = 0;
    // The default is written only when it cannot be read or names another input method, which
    // spares a needless preference write.
    if (ReadDefaultInputMethodOfClass(primary, kKeyboardInputMethodClass, &current) != noErr || current != method)
        WriteDefaultInputMethodOfClass(primary, kKeyboardInputMethodClass, method);
}
