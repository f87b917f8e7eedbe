// The second half of a key's road into text: the text services of the active document are offered the key, and
// what none of them takes goes to the document as text.

#include "TextServicesMgr/Sources/InlineSessions.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/Scripts.h>
#include <Plexa/Events.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/TypeCodes.h>

namespace {

/// A lock or unlock event comes from the user's typing and goes to the focus, where the application hears it.
constexpr EventAttributes kDocumentLockEventAttributes = kEventAttributeUserEvent | kEventAttributeFocusEvent;

/// The script that the script's current keyboard layout belongs to.
ScriptCode LayoutGroupOf(ScriptCode inScript)
{
    KeyboardLayoutRef layout = nullptr;
    KLGetKeyboardLayoutWithIdentifier(GetScriptVariable(inScript, smScriptKeys), &layout);
    return GroupOfKeyboardLayout(layout);
}

bool IsRawKeyKind(UInt32 inKind)
{
    return inKind == kEventRawKeyDown || inKind == kEventRawKeyRepeat || inKind == kEventRawKeyUp;
}

/// Gives the key its legacy codes when a legacy-text service is offered it; false when they cannot be made.
bool EnsureCodes(EventRef inEvent, ScriptCode inScript, LangCode inLanguage, OptionBits inFlags, bool& ioReady)
{
    if (ioReady)
        return true;
    if (ConvertEventUniCharsToCharCodes(
            inScript, inLanguage, inFlags, gUnicodeByteCount, gUnicodeBuf, &gCharCodeCount, gCharCodeBuf)
        != noErr)
        return false;
    ioReady = true;
    return SetKeyboardEventKivCharCodes(inEvent, gCharCodeBuf, gCharCodeCount) == noErr;
}

/// Whether a service took the key; false also when its legacy codes cannot be made.
std::optional<bool> OfferTo(EventRef inEvent, ComponentInstance inInstance, TSMDocumentID inDocument,
    bool inIsInputMethod, ScriptCode inScript, LangCode inLanguage, bool& ioCodesReady)
{
    const ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance);
    if (element == nullptr)
        return false;
    if (element->compInstanceTSType == TextServiceTextType::Legacy) {
        if (!EnsureCodes(inEvent, inScript, inLanguage, 0, ioCodesReady))
            return std::nullopt;
        if (gCharCodeCount == 0)
            return false;
    }
    const SInt32 result = inIsInputMethod ? TSMEventToInputMethod(inEvent, inDocument, element->compInstanceClass)
                                          : TSMEventToTextService(inEvent, inInstance, inDocument, true);
    return result != 0;
}

Boolean utDeliverTSMEvent(EventRef inEvent, ScriptCode inScript, LangCode inLanguage, TSMDocumentID inDocument)
{
    bool codesReady = gKivCharDataAvailable;
    Boolean hasUnicode = false;
    Boolean hasBytes = false;
    CheckExistsUCHRKCHR(inScript, &hasUnicode, &hasBytes);
    const UInt32 pendingDeadKey = GetDeadKeyState(hasUnicode);
    if (GetEventClass(inEvent) != kEventClassKeyboard || (!hasUnicode && !hasBytes)
        || !IsRawKeyKind(GetEventKind(inEvent))) {
        PX_REPORT("IsRawKeyEvent(inEvent)", "utDeliverTSMEvent_NotARawKey", noErr);
        return false;
    }
    const bool hasKeyboardInputMethod = utScriptNeedsInputMethod(inScript, kKeyboardInputMethodClass);

    std::vector<std::pair<ComponentInstance, bool>> candidates;
    for (const ComponentInstance instance : utScriptComponentInstancesForDoc(inDocument, inScript))
        candidates.emplace_back(instance, true);
    const TSMDocumentRecord& record = RecordOf(inDocument);
    CIListRec* entry = record.iDocCIHead;
    for (SInt16 index = 0; entry != nullptr && index < record.iDocOpenTextServiceN;
         ++index, entry = entry->ciNextCIListRec)
        candidates.emplace_back(entry->ciTS, false);

    for (const auto& [instance, isInputMethod] : candidates) {
        const auto taken = OfferTo(inEvent, instance, inDocument, isInputMethod, inScript, inLanguage, codesReady);
        if (!taken)
            return false;
        if (*taken) {
            if (pendingDeadKey != 0)
                TSMResetDeadKeyStateFromEvent(inEvent);
            TSMInlineHoleCleanupSyncWithPrefs();
            return true;
        }
    }
    TSMInlineHoleCleanupSyncWithPrefs();

    if (inDocument != gDefaultDocID && !hasKeyboardInputMethod && !utDocNeedsInputWindow(inDocument)
        && (pendingDeadKey != 0 || IsDeadKeySessionActive())) {
        Boolean ready = codesReady;
        Boolean trailing = false;
        const OSStatus status = ProcessDeadKeyInlineSession(hasUnicode, hasBytes, pendingDeadKey,
            utIsTSMDocUnicodeAware(inDocument), inDocument, inEvent, &ready, &trailing);
        codesReady = ready;
        if (status != noErr) {
            PX_REPORT("err == noErr", "utDeliverTSMEvent_DeadKeySessionFailed", status);
            return true;
        }
    }
    // Text that the script's encoding lacks, as a host layout's Greek under the Roman script, still reaches a
    // document that takes Unicode.
    if (!codesReady && gUnicodeByteCount > 0 && inScript != smUnicodeScript
        && !EnsureCodes(inEvent, inScript, inLanguage, kUnicodeLooseMappingsMask, codesReady)
        && !utIsTSMDocUnicodeAware(inDocument))
        return false;
    if (gUnicodeByteCount > 0) {
        return SendUnicodeTextOvToUnicodeDoc(inDocument, inScript, gUnicodeByteCount, gUnicodeBuf, gCharCodeCount,
                   gCharCodeCount > 0 ? gCharCodeBuf : nullptr, inEvent)
            == noErr;
    }
    // A dead key of a layout that does not belong to the script cannot compose with its input method's text.
    if (hasKeyboardInputMethod && pendingDeadKey != 0 && LayoutGroupOf(inScript) != inScript)
        TSMResetDeadKeyStateFromEvent(inEvent);
    return true;
}

OSStatus SendTSMDocumentLockEvent(TSMDocumentID inDocument, bool inLock, UInt32* outLockCount)
{
    const PxRefCon refCon = GetTSMDocumentRefCon(inDocument);
    Ref<EventRef> event;
    PX_TRY(CreateEvent(nullptr, kEventClassTSMDocumentAccess,
               inLock ? kEventTSMDocumentAccessLockDocument : kEventTSMDocumentAccessUnlockDocument, 0,
               kDocumentLockEventAttributes, event.Out()),
        "SendTSMDocumentLockEvent_CantCreate");
    const ComponentInstance none = nullptr;
    PX_PROPAGATE(SetParam(event, kEventParamTextInputSendComponentInstance, typeComponentInstance, none));
    PX_PROPAGATE(SetParam(event, kEventParamTextInputSendRefCon, typeLongInteger, refCon));
    PX_PROPAGATE(SendTSMEvent(inDocument, event, false, true));
    UInt32 count = 0;
    PX_PROPAGATE(GetEventParameter(
        event, kEventParamTSMDocAccessLockCount, typeKyIndex, nullptr, sizeof(count), nullptr, &count));
    if (outLockCount != nullptr)
        *outLockCount = count;
    return noErr;
}

}

Boolean TSMKeyEvent(EventRef inEvent, TSMDocumentID inDocument)
{
    ScriptCode script = kNoScript;
    LangCode language = 0;
    utGetCurrentScriptInfo(&script, &language);
    if (utVerifyTSMGlobals() != noErr || utVerifyTSMDocID(inDocument) != noErr)
        return false;
    return utDeliverTSMEvent(inEvent, script, language, inDocument);
}

SInt32 TSMEventToInputMethod(EventRef inEvent, TSMDocumentID inDocument, OSType inClass)
{
    if (!RecordOf(inDocument).iDocActiveP)
        return 0;
    const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, utGetCurrentScript(), inClass);
    if (element == nullptr || element->openedDefIMCInstance == nullptr)
        return 0;
    PX_CHECK(element->openedDefIMActiveP, "TSMEventToInputMethod_NotActive");
    return TSMEventToTextService(inEvent, element->openedDefIMCInstance, inDocument, true);
}

SInt32 TSMEventToTextService(EventRef inEvent, ComponentInstance inInstance, TSMDocumentID inDocument, Boolean inClone)
{
    Ref<EventRef> copy;
    if (inClone) {
        copy = Adopted(CopyEvent(inEvent));
        if (copy.Get() == nullptr)
            return 0;
    }
    const bool lock = GetTSMDocumentTypeProperty(inDocument, kTSMDocumentSupportDocumentAccessPropertyTag);
    if (lock)
        SendTSMDocumentLockEvent(inDocument, true, nullptr);
    const SInt32 result = TextServiceEventRef(inInstance, inClone ? copy.Get() : inEvent);
    if (lock)
        SendTSMDocumentLockEvent(inDocument, false, nullptr);
    return result;
}
