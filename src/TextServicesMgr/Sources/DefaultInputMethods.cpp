// The default input method of each script and class, and the text-service language: the classic calls that set and
// read them, and the routines where every newer path ends.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputServices/KeyboardMenuServices.h"
#include "InputServices/TextServicesLinks.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/BottomLine.h"
#include "TextServicesMgr/Sources/InlineSessions.h"
#include "TextServicesMgr/Sources/InputMethodMenus.h"
#include "TextServicesMgr/Sources/InputSourceSelection.h"
#include "TextServicesMgr/Sources/Messages.h"

#include <Platform/Scripts.h>

#include <algorithm>

namespace {

/// The script of a document with no script of its own.
constexpr SInt16 kNeutralScript = -1;

bool HasNeutralScript(TSMDocumentID inDocument)
{
    return inDocument != nullptr && RecordOf(inDocument).iDocUseThisScript == kNeutralScript;
}

void KeepNeutralScript(TSMDocumentID inDocument, bool inWasNeutral)
{
    if (inDocument != nullptr && inWasNeutral)
        RecordOf(inDocument).iDocUseThisScript = kNeutralScript;
}

/// Starts the default document when there is no active one; the status, or tsmNeverRegisteredErr when there is
/// still none.
OSStatus ActivateDefaultDocument()
{
    if (gDefaultDocID == nullptr)
        PX_PROPAGATE(InitializeDefaultContext());
    PX_PROPAGATE(MyActivateTSMDocument(gDefaultDocID));
    return gActiveDocID != nullptr ? OSStatus { noErr } : OSStatus { tsmNeverRegisteredErr };
}

/// Whether the two scripts share a default keyboard input method that serves both from one instance.
bool ShareInputModeMethod(ScriptCode inOld, ScriptCode inNew)
{
    const Component method = GetDefaultInputMethodOfClass(inOld, kKeyboardInputMethodClass);
    if (method == nullptr || method != GetDefaultInputMethodOfClass(inNew, kKeyboardInputMethodClass))
        return false;
    KyDictionaryRef modes = nullptr;
    return GetComponentInputModeDict(ConvertToTSMID(method), &modes) && modes != nullptr;
}

/// The component must be one of the installed text services.
OSStatus CheckKnownTextService(Component inComponent)
{
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    if (CreatePasteboardTextServiceCollectionIterator(kPBInstalledTextServiceComponent, &iterator)) {
        const TSMComponentID wanted = ConvertToTSMID(inComponent);
        bool found = false;
        UInt32 id = 0;
        TextServiceClass tsClass = 0;
        ScriptCode script = 0;
        while (!found && GetNextPasteboardTextServiceCollection(iterator, &id, &tsClass, &script, nullptr))
            found = static_cast<TSMComponentID>(id) == wanted;
        DisposePasteboardTextServiceCollectionIterator(iterator);
        return found ? OSStatus { noErr } : OSStatus { paramErr };
    }
    CallRegisterSystemComponents();
    ComponentDescription description {};
    return GetComponentInfo(inComponent, &description, nullptr, nullptr, nullptr);
}

/// The same script: the class's default changes in the document, or the default document starts.
OSStatus ChangeDefaultOfCurrentScript(
    TSMDocumentID inDocument, Component inComponent, ScriptCode inScript, OSType inClass)
{
    SetDefIMInfoComponent(inScript, inClass, inComponent);
    if (inDocument != nullptr) {
        utFixDeactivateIMForScriptInDocument(inDocument, inScript, inClass, false);
        if (!utScriptNeedsInputMethod(inScript, inClass)) {
            utCloseIM4Document(inDocument, inScript, inClass, false);
            return noErr;
        }
        return utOpenActivateThisDocsInputMethod(inDocument, inClass, true);
    }
    if (gKeyScriptFromActivateTSMDocumentSem || inComponent == nullptr)
        return noErr;
    return ActivateDefaultDocument();
}

}

Boolean utBadSandL(const ScriptLanguageRecord& inRecord)
{
    return inRecord.fScript < 0 || inRecord.fLanguage != GetScriptVariable(inRecord.fScript, smScriptLang);
}

Boolean utSupportedSL(const ScriptLanguageRecord&)
{
    return true;
}

OSStatus MySetTextServiceLanguage(const ScriptLanguageRecord& inRecord)
{
    if (utBadSandL(inRecord))
        return paramErr;
    if (gActivatingInputMethodSem)
        return noErr;
    const ScriptLanguageRecord old = utGetCurrentScriptInfo(nullptr, nullptr);
    if (old.fScript == inRecord.fScript && old.fLanguage == inRecord.fLanguage)
        return noErr;
    const TSMDocumentID document = gActiveDocID;
    const bool neutral = HasNeutralScript(document);
    if (!utSupportedSL(inRecord))
        return tsmUnsupScriptLanguageErr;
    if (!ShareInputModeMethod(old.fScript, inRecord.fScript))
        utFixDocumentAndCloseSWMWindow(old.fScript);
    ReleaseDocsUCHRCache();
    ReleaseDocsKCHRCache();
    ClearDeadKeyInlineSession(document);
    utSetCurrentScriptInfo(inRecord.fScript, inRecord.fLanguage);
    if (document != nullptr) {
        utDeactivateAllIM4Document(document, old.fScript, true);
        RecordOf(document).iDocUseThisScript = inRecord.fScript;
    }
    swmHandleScriptChange(inRecord.fScript);
    if (!IsTSMContextActive())
        return noErr;
    if (document != nullptr) {
        OSErr err = noErr;
        {
            const KeyboardMenuWriteSuspension suspended;
            err = utOpenActivateAllIMForScriptInDoc(document, inRecord.fScript, true);
        }
        if (err != noErr && err != tsmInputMethodNotFoundErr) {
            utSetCurrentScriptInfo(old.fScript, old.fLanguage);
            RecordOf(document).iDocUseThisScript = old.fScript;
            utOpenActivateAllIMForScriptInDoc(document, old.fScript, true);
            return err;
        }
    } else if (!gKeyScriptFromActivateTSMDocumentSem) {
        PX_PROPAGATE(ActivateDefaultDocument());
    }
    utCleanupAllIMForScriptInDoc(gActiveDocID, inRecord.fScript);
    KeepNeutralScript(document, neutral);
    return noErr;
}

OSStatus MySetDefaultInputMethodOfClass(Component inComponent, const ScriptLanguageRecord& inRecord, OSType inClass)
{
    const bool overrideAtStart = TSMGetKeyboardLayoutOverride() != nullptr;
    const UInt32 overrideCalls = GetKeyboardLayoutOverrideCallCount();
    if (utBadSandL(inRecord))
        return paramErr;
    if (gActivatingInputMethodSem)
        return noErr;
    const ScriptCode current = utGetCurrentScript();
    const TSMDocumentID document = gActiveDocID;
    const bool neutral = HasNeutralScript(document);
    if (inComponent != nullptr)
        PX_PROPAGATE(CheckKnownTextService(inComponent));
    const ScriptCode script = inRecord.fScript;
    const bool unchanged = script == current && !gChangingEnabledInputSources && HasDefIMInfoElem(script, inClass)
        && GetDefIMInfoComponent(script, inClass) == inComponent;
    if (!unchanged) {
        ClearDeadKeyInlineSession(document);
        if (script == current) {
            PX_PROPAGATE(ChangeDefaultOfCurrentScript(document, inComponent, script, inClass));
        } else {
            if (GetDefIMInfoComponent(script, inClass) != inComponent || !HasDefIMInfoElem(script, inClass)) {
                if (document != nullptr && utScriptNeedsInputMethod(script, inClass))
                    utCloseIM4Document(document, script, inClass, false);
                SetDefIMInfoComponent(script, inClass, inComponent);
                SetDefIMInfoMenu(script, inClass, nullptr);
            }
            PX_PROPAGATE(MySetTextServiceLanguage(inRecord));
        }
        if (gPreviousDocID != nullptr) {
            utCleanUpPreviousDoc(gActiveDocID, script, inClass);
            gPreviousDocID = nullptr;
        }
    }
    PX_TRY(utUpdateDefaultInputMethod(inComponent, inRecord, inClass), "MySetDefaultInputMethodOfClass_CantRecord");
    KeepNeutralScript(document, neutral);
    if (!unchanged && document != nullptr && GetKeyboardLayoutOverrideCallCount() == overrideCalls) {
        if (overrideAtStart)
            TSMSetKeyboardLayoutOverride(nullptr);
        else
            SendCurrentKeyboardLayoutMessageToKeyboardViewer();
    }
    return noErr;
}

OSStatus SetDefaultInputMethodOfClass(Component inComponent, const ScriptLanguageRecord* inSLRecord, OSType inClass)
try {
    PX_REQUIRE(inSLRecord != nullptr, "SetDefaultInputMethodOfClass_NoRecord", OSStatus { paramErr });
    const ScriptCode script = inSLRecord->fScript;
    Ref<KyStringRef> mode;
    TSMComponentID modeComponent = 0;
    const OSStatus read = CopyDefaultInputMode(script, mode.Out(), &modeComponent);
    if (read != noErr || ConvertToComponentID(modeComponent) != inComponent)
        mode = nullptr;
    const auto source = inComponent == nullptr
        ? Adopted(_CreateInputSourceRefForParams(
            static_cast<SInt16>(GetScriptVariable(script, smScriptKeys)), kKeyboardLayoutInputClass, nullptr))
        : Adopted(_CreateInputSourceRefForParams(static_cast<SInt32>(GetComponentID(inComponent)), inClass, mode));
    return source != nullptr ? TSMSelectInputSource(source) : read;
}
PX_CATCH(memFullErr)

OSErr SetDefaultInputMethod(Component inComponent, ScriptLanguageRecord* inSLRecord)
try {
    return static_cast<OSErr>(SetDefaultInputMethodOfClass(inComponent, inSLRecord, kKeyboardInputMethodClass));
}
PX_CATCH(memFullErr)

OSStatus GetDefaultInputMethodOfClass(Component* outComponent, const ScriptLanguageRecord* inSLRecord, OSType inClass)
try {
    PX_REQUIRE(outComponent != nullptr && inSLRecord != nullptr, "GetDefaultInputMethodOfClass_NoRecord",
        OSStatus { paramErr });
    if (utBadSandL(*inSLRecord))
        return paramErr;
    if (HasDefIMInfoElem(inSLRecord->fScript, inClass)) {
        *outComponent = GetDefIMInfoComponent(inSLRecord->fScript, inClass);
        return *outComponent != nullptr ? OSStatus { noErr } : OSStatus { tsmDefaultIsNotInputMethodErr };
    }
    return utGetTSMDefaultInputMethod(outComponent, inClass, *inSLRecord);
}
PX_CATCH(memFullErr)

OSErr GetDefaultInputMethod(Component* outComponent, ScriptLanguageRecord* inSLRecord)
try {
    return static_cast<OSErr>(GetDefaultInputMethodOfClass(outComponent, inSLRecord, kKeyboardInputMethodClass));
}
PX_CATCH(memFullErr)

OSStatus SetTextServiceLanguage(const ScriptLanguageRecord* inSLRecord)
try {
    PX_REQUIRE(inSLRecord != nullptr, "SetTextServiceLanguage_NoRecord", OSStatus { paramErr });
    return MySetTextServiceLanguage(*inSLRecord);
}
PX_CATCH(memFullErr)
