// The default input method of each script and class, and the text-service language: the classic calls that set and
// read them, and the routines where every newer path ends.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputServices/TextServicesLinks.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/BottomLine.h"
#include "TextServicesMgr/Sources/InlineSessions.h"

#include <Platform/Scripts.h>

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

/// Starts the default document when there is no active one; false when there is still none.
bool ActivateDefaultDocument()
{
    if (gDefaultDocID == nullptr && InitializeDefaultContext() != noErr)
        return false;
    return MyActivateTSMDocument(gDefaultDocID) == noErr && gActiveDocID != nullptr;
}

}

Boolean utBadSandL(const ScriptLanguageRecord& inRecord)
{
    return inRecord.fScript < 0 || inRecord.fLanguage != GetScriptVariable(inRecord.fScript, smScriptLang);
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
    const Component oldMethod = GetDefaultInputMethodOfClass(old.fScript, kKeyboardInputMethodClass);
    const Component newMethod = GetDefaultInputMethodOfClass(inRecord.fScript, kKeyboardInputMethodClass);
    if (document != nullptr && (oldMethod == nullptr || oldMethod != newMethod)) {
        FixTSMDocument(document);
        utCloseSWMWindow(document, true);
    }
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
        const OSErr err = utOpenActivateAllIMForScriptInDoc(document, inRecord.fScript, true);
        if (err != noErr && err != tsmInputMethodNotFoundErr) {
            utSetCurrentScriptInfo(old.fScript, old.fLanguage);
            RecordOf(document).iDocUseThisScript = old.fScript;
            utOpenActivateAllIMForScriptInDoc(document, old.fScript, true);
            return err;
        }
    } else if (!ActivateDefaultDocument()) {
        return tsmNeverRegisteredErr;
    }
    KeepNeutralScript(document, neutral);
    return noErr;
}

OSStatus MySetDefaultInputMethodOfClass(Component inComponent, const ScriptLanguageRecord& inRecord, OSType inClass)
{
    if (utBadSandL(inRecord))
        return paramErr;
    if (gActivatingInputMethodSem)
        return noErr;
    if (inComponent != nullptr) {
        ComponentDescription description {};
        PX_PROPAGATE(GetComponentInfo(inComponent, &description, nullptr, nullptr, nullptr));
        if (description.componentType != kTextServiceComponentType)
            return paramErr;
    }
    const ScriptCode current = utGetCurrentScript();
    const TSMDocumentID document = gActiveDocID;
    const bool neutral = HasNeutralScript(document);
    const ScriptCode script = inRecord.fScript;
    const bool unchanged =
        script == current && GetDefIMInfoComponent(script, inClass) == inComponent && inComponent != nullptr;
    if (!unchanged) {
        ClearDeadKeyInlineSession(document);
        if (script == current) {
            SetDefIMInfoComponent(script, inClass, inComponent);
            if (document != nullptr) {
                utFixAllIMForScriptInDocument(document, script);
                utCloseIM4Document(document, script, inClass, false);
                if (utScriptNeedsInputMethod(script, inClass))
                    PX_PROPAGATE(utOpenActivateAllIMForScriptInDoc(document, script, true));
            } else if (inComponent != nullptr && !ActivateDefaultDocument()) {
                return tsmNeverRegisteredErr;
            }
        } else {
            if (GetDefIMInfoComponent(script, inClass) != inComponent) {
                if (document != nullptr && utScriptNeedsInputMethod(script, inClass))
                    utCloseIM4Document(document, script, inClass, false);
                SetDefIMInfoComponent(script, inClass, inComponent);
            }
            PX_PROPAGATE(MySetTextServiceLanguage(inRecord));
        }
    }
    PX_TRY(WriteDefaultInputMethodOfClass(script, inClass, ConvertToTSMID(inComponent)),
        "MySetDefaultInputMethodOfClass_CantRecord");
    KeepNeutralScript(document, neutral);
    return noErr;
}

OSStatus SetDefaultInputMethodOfClass(Component inComponent, const ScriptLanguageRecord* inSLRecord, OSType inClass)
{
    PX_REQUIRE(inSLRecord != nullptr, "SetDefaultInputMethodOfClass_NoRecord", OSStatus { paramErr });
    const ScriptCode script = inSLRecord->fScript;
    Ref<KyStringRef> mode;
    TSMComponentID modeComponent = 0;
    const OSStatus read = CopyDefaultInputMode(script, mode.Out(), &modeComponent);
    if (read != noErr || ConvertToComponentID(modeComponent) != inComponent)
        mode = nullptr;
    const auto source = inComponent == nullptr
        ? Adopted(_CreateInputSourceRefForParams(
            static_cast<SInt16>(GetScriptVariable(script, smScriptKeys)), kKeyboardLayoutClass, nullptr))
        : Adopted(_CreateInputSourceRefForParams(static_cast<SInt32>(GetComponentID(inComponent)), inClass, mode));
    return source != nullptr ? TSMSelectInputSource(source) : read;
}

OSErr SetDefaultInputMethod(Component inComponent, ScriptLanguageRecord* inSLRecord)
{
    return static_cast<OSErr>(SetDefaultInputMethodOfClass(inComponent, inSLRecord, kKeyboardInputMethodClass));
}

OSStatus GetDefaultInputMethodOfClass(Component* outComponent, const ScriptLanguageRecord* inSLRecord, OSType inClass)
{
    PX_REQUIRE(outComponent != nullptr && inSLRecord != nullptr, "GetDefaultInputMethodOfClass_NoRecord",
        OSStatus { paramErr });
    if (utBadSandL(*inSLRecord))
        return paramErr;
    *outComponent = GetDefaultInputMethodOfClass(inSLRecord->fScript, inClass);
    return *outComponent != nullptr ? OSStatus { noErr } : OSStatus { tsmDefaultIsNotInputMethodErr };
}

OSErr GetDefaultInputMethod(Component* outComponent, ScriptLanguageRecord* inSLRecord)
{
    return static_cast<OSErr>(GetDefaultInputMethodOfClass(outComponent, inSLRecord, kKeyboardInputMethodClass));
}

OSStatus SetTextServiceLanguage(const ScriptLanguageRecord* inSLRecord)
{
    PX_REQUIRE(inSLRecord != nullptr, "SetTextServiceLanguage_NoRecord", OSStatus { paramErr });
    return MySetTextServiceLanguage(*inSLRecord);
}
