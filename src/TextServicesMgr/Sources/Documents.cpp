// Text services documents: the process's table of them, the active, default and previous documents, and their
// creation, activation, deactivation, fixing and deletion.

#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/InlineSessions.h"
#include "TextServicesMgr/Sources/InputMethodMenus.h"
#include "TextServicesMgr/Sources/InputSourceSelection.h"
#include "TextServicesMgr/Sources/Messages.h"
#include "TextServicesMgr/Sources/SelectedInputMethods.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "TextServicesMgr/Sources/EditRecordDocuments.h"

#include "InputServices/InputServicesPasteboard.h"
#include "InputSources/TextInputGlobals.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/KySet.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/KeyScripts.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

TSMDocumentID gActiveDocID = nullptr;
TSMDocumentID gActivatingDocID = nullptr;
TSMDocumentID gCreatingNewDocID = nullptr;
TSMDocumentID gDefaultDocID = nullptr;
TSMDocumentID gPreviousDocID = nullptr;
ScriptCode gPreviousScript = kNoScript;
Boolean gActivatingInputMethodSem = false;
Boolean gKeyScriptFromActivateTSMDocumentSem = false;

namespace {

constexpr SInt16 kForceKeyScriptBit = 0x80;
/// The keyboard menu's preferred key script: the script in the low half, its keyboard layout in the high half.
constexpr SInt32 kNothingRecorded = -1;
constexpr UInt32 kPackedScriptMask = 0xFFFF;
constexpr UInt32 kPackedLayoutShift = 16;
constexpr OSType kAcceptedInterfaceTypes[] = { kTextServiceDocumentInterfaceType, kTSMDocumentTSMTEPropertyTag,
    kTSMDocumentUnicodePropertyTag, kTSMDocumentInterAppUnicodePropertyTag };

DocumentTable* gDocsTablePtr = nullptr;

Handle HandleOf(TSMDocumentID inDocument)
{
    return reinterpret_cast<Handle>(inDocument);
}

bool IsAllOnes(TSMDocumentID inDocument)
{
    return reinterpret_cast<uintptr_t>(inDocument) == UINTPTR_MAX;
}

OSErr utRecordDocumentID(TSMDocumentID inDocument)
{
    if (gDocsTablePtr == nullptr)
        return tsmNeverRegisteredErr;
    auto& slots = gDocsTablePtr->docIDStart;
    if (gDocsTablePtr->docIDCount == static_cast<SInt16>(slots.size())) {
        // A table that cannot grow stays as it was, and the caller frees the document it could not record.
        try {
            slots.push_back(nullptr);
        } catch (const std::bad_alloc&) {
            return memFullErr;
        }
    }
    *std::ranges::find(slots, nullptr) = inDocument;
    ++gDocsTablePtr->docIDCount;
    return noErr;
}

OSErr utRemoveDocumentID(TSMDocumentID inDocument, SInt16* outRemaining)
{
    if (gDocsTablePtr == nullptr)
        return tsmNeverRegisteredErr;
    OSErr result = noErr;
    if (gDocsTablePtr->docIDCount > 0) {
        SInt16 cleared = 0;
        for (auto& slot : gDocsTablePtr->docIDStart) {
            if (slot == inDocument) {
                slot = nullptr;
                ++cleared;
            }
        }
        gDocsTablePtr->docIDCount = static_cast<SInt16>(gDocsTablePtr->docIDCount - cleared);
        if (cleared == 0)
            result = tsmNeverRegisteredErr;
    }
    if (gPreviousDocID == inDocument)
        gPreviousDocID = nullptr;
    if (gActiveDocID == inDocument)
        gActiveDocID = nullptr;
    *outRemaining = gDocsTablePtr->docIDCount;
    return result;
}

/// Frees what the record holds, then its block.
void FreeDocument(TSMDocumentID inDocument)
{
    TSMDocumentRecord& record = RecordOf(inDocument);
    RemoveAllDocumentInlineHoles(inDocument);
    DisposeTSMDocumentCollection(inDocument);
    if (record.iDocLastUsedInputSource != nullptr)
        KyRelease(record.iDocLastUsedInputSource);
    record.~TSMDocumentRecord();
    DisposeHandle(HandleOf(inDocument));
}

/// Undoes a creation that failed after the record was made.
OSErr AbandonNewDocument(TSMDocumentID inDocument, TSMDocumentID* outDocument, OSErr inError)
{
    SInt16 remaining = 0;
    if (utFindDocumentInDocumentTable(inDocument))
        utRemoveDocumentID(inDocument, &remaining);
    FreeDocument(inDocument);
    *outDocument = nullptr;
    gCreatingNewDocID = nullptr;
    return inError;
}

/// Opens a new document's input methods and gives it the bottom-line window's context when it uses the window.
/// Answers the result of opening them; `outFailure` is why the document cannot be handed out, when it cannot.
OSErr OpenNewDocumentsInputMethods(TSMDocumentID inDocument, OSErr& outFailure)
{
    try {
        const OSErr result = utOpenActivateAllIMForScriptInDoc(inDocument, utGetCurrentScript(), false);
        utOpenActivateAllSelectedIMInDoc(inDocument, false);
        if (utDocNeedsInputWindow(inDocument)) {
            if (gSWMContext == nullptr)
                outFailure = swmDoOpen(&gSWMContext);
            if (outFailure == noErr)
                RecordOf(inDocument).iDocSWMContext = gSWMContext;
        }
        return result;
    } catch (const std::bad_alloc&) {
        outFailure = memFullErr;
        return memFullErr;
    }
}

bool HasAcceptedType(std::span<const OSType> inTypes)
{
    return std::ranges::any_of(
        inTypes, [](OSType inType) { return std::ranges::count(kAcceptedInterfaceTypes, inType) > 0; });
}

/// A classic edit record's document gets its record, whose handle then stands for the caller's reference value.
OSErr MakeTSMTERecord(PxRefCon& ioRefCon)
{
    auto* place = reinterpret_cast<TSMTERecHandle*>(ioRefCon);
    const Handle record = NewHandleClear(sizeof(TSMTERec));
    if (place != nullptr)
        *place = reinterpret_cast<TSMTERecHandle>(record);
    if (record == nullptr)
        return memFullErr;
    ioRefCon = reinterpret_cast<PxRefCon>(record);
    return noErr;
}

/// Frees the edit record of a document that is not handed out, and clears the caller's reference to it.
void DropTSMTERecord(PxRefCon inCallersPlace, PxRefCon inRecord)
{
    if (auto* place = reinterpret_cast<TSMTERecHandle*>(inCallersPlace); place != nullptr)
        *place = nullptr;
    DisposeHandle(reinterpret_cast<Handle>(inRecord));
}

/// The script that an activated document takes outside per-document mode: the valid key script, or, for a
/// Unicode-aware document, the one that the keyboard menu last recorded as preferred.
ScriptCode ScriptForActivation(TSMDocumentID inDocument)
{
    if (!utIsTSMDocUnicodeAware(inDocument))
        return CurrentValidKeyScript();
    const SInt32 preferred = GetPasteboardPreferredKeyScript();
    if (preferred == kNothingRecorded)
        return CurrentValidKeyScript();
    const auto script = static_cast<ScriptCode>(preferred & kPackedScriptMask);
    const auto layout = static_cast<SInt16>(static_cast<UInt32>(preferred) >> kPackedLayoutShift);
    if (script == smUnicodeScript && script == utGetCurrentScript()
        && GetScriptVariable(script, smScriptKeys) != layout)
        SetScriptVariable(script, smScriptKeys, layout);
    return script;
}

/// In per-document mode, the source that the document goes back to: the one last used in it, else the current one.
Ref<TSMInputSourceRef> PerDocumentCandidate(const TSMDocumentRecord& inRecord)
{
    if (inRecord.iDocUseThisScript != kNoScript && inRecord.iDocLastUsedInputSource != nullptr
        && !PlexkitIsCurrentProcessUIElement())
        return Retained(inRecord.iDocLastUsedInputSource);
    return Adopted(TSMCurrentKeyboardInputSourceRefCreate());
}

bool IsCurrentInputSource(TSMInputSourceRef inSource)
{
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    return inSource != nullptr && current != nullptr && KyEqual(current, inSource);
}

/// Selects the document's own input source in place of the current one, or gives back the one it replaced.
void ApplyActivationOverride(TSMInputSourceRef inOverride)
{
    const ScopedValue fromActivation(gKeyScriptFromActivateTSMDocumentSem, true);
    const KeyboardMenuWriteSuspension suspended(IsCurrentInputSource(inOverride));
    PushPopCurrentInputSource(inOverride);
}

/// Without an override the document takes a script: its last input source in per-document mode, else the key script.
void TakeActivationScript(TSMDocumentID inDocument, bool inPerDocument)
{
    TSMDocumentRecord& record = RecordOf(inDocument);
    Ref<TSMInputSourceRef> candidate;
    if (inPerDocument) {
        candidate = PerDocumentCandidate(record);
        if (candidate != nullptr) {
            if (const auto script =
                    NumberValue<SInt16>(TSMGetInputSourceProperty(candidate, kTSMInputSourcePropertyScriptCode)))
                record.iDocUseThisScript = *script;
        }
    } else {
        record.iDocUseThisScript = ScriptForActivation(inDocument);
    }
    const ScopedValue fromActivation(gKeyScriptFromActivateTSMDocumentSem, true);
    if (record.iDocUseThisScript == smUnicodeScript)
        KeyScript(kKeyScriptEnableType4Input);
    if (inPerDocument && candidate != nullptr) {
        // The source is selected even when it is current, so that the document records it as the one it uses; the
        // keyboard menu, which would only hear of the same source again, is not written then.
        const KeyboardMenuWriteSuspension suspended(IsCurrentInputSource(candidate));
        TSMSelectInputSource(candidate);
        return;
    }
    const KeyboardMenuWriteSuspension suspended;
    KeyScript(static_cast<SInt16>(record.iDocUseThisScript | kForceKeyScriptBit));
}

/// Whether a keyboard-layout override was set when an activation began, and how often overrides had been set.
struct LayoutOverrideAtStart {
    bool set = TSMGetKeyboardLayoutOverride() != nullptr;
    UInt32 calls = GetKeyboardLayoutOverrideCallCount();
};

/// An override that nobody set again while the document activated goes; otherwise the viewer shows the layout.
void SettleKeyboardLayoutOverride(const LayoutOverrideAtStart& inStart)
{
    if (GetKeyboardLayoutOverrideCallCount() != inStart.calls)
        return;
    if (inStart.set)
        TSMSetKeyboardLayoutOverride(nullptr);
    else
        SendCurrentKeyboardLayoutMessageToKeyboardViewer();
}

/// When another process could not take the input method that the keyboard menu chose, the document gives up its
/// input methods of the script and the key script follows the current script.
void RecoverFromInputMethodError(TSMDocumentID inDocument)
{
    PasteboardInputMethodErrorInfo info;
    GetPasteboardInputMethodErrorInfo(&info);
    if (info.error == noErr || IsPasteboardUnavailable())
        return;
    const KeyboardMenuWriteSuspension suspended;
    const ScriptCode script = utGetCurrentScript();
    utFixDeactivateAllIMForScriptInDocument(inDocument, script, false);
    utDeactivateAllSelectedIMInDoc(inDocument, true);
    if (ReadKeyScript() != script) {
        const ScopedValue fromActivation(gKeyScriptFromActivateTSMDocumentSem, true);
        KeyScript(script);
    }
}

/// Outside per-document mode the pasteboard does not record a preferred script while documents change.
class PreferredScriptPause {
public:
    explicit PreferredScriptPause(bool inPause)
        : fPaused(inPause)
    {
        if (fPaused)
            BeginPasteboardDontWritePreferredScript();
    }
    PreferredScriptPause(const PreferredScriptPause&) = delete;
    PreferredScriptPause& operator=(const PreferredScriptPause&) = delete;
    ~PreferredScriptPause()
    {
        if (fPaused)
            EndPasteboardDontWritePreferredScript();
    }

private:
    bool fPaused;
};

/// An input method that the user switched to another script's mode during an open session gives its primary
/// script's mode back when the document stops being active.
void ResetOpenInlineSessionPreferences()
{
    InlineHolePrefsCleanupContext* context = nullptr;
    if (!TSMIsInlineHoleOpen(&context))
        return;
    if (ComponentInstanceXElem* element = GetInlineHoleCleanupContextCompInstance(context))
        TSMInlineHoleCleanupResetPrefs(element, false);
    std::free(context);
}

/// Walks the services opened with OpenTextService, stopping at the first that refuses.
template<typename Step>
OSErr ForEachOpenedService(TSMDocumentRecord& inRecord, Step inStep)
{
    CIListRec* entry = inRecord.iDocCIHead;
    for (SInt16 index = 0; entry != nullptr && index < inRecord.iDocOpenTextServiceN; ++index) {
        CIListRec* next = entry->ciNextCIListRec;
        if (const OSErr err = inStep(*entry); err != noErr)
            return err;
        entry = next;
    }
    return noErr;
}

}

TSMDocumentRecord& RecordOf(TSMDocumentID inDocument)
{
    return *reinterpret_cast<TSMDocumentRecord*>(*HandleOf(inDocument));
}

Boolean utTSMAwareApplicationP()
{
    return gDocsTablePtr != nullptr;
}

Boolean utFindDocumentInDocumentTable(TSMDocumentID inDocument)
{
    return gDocsTablePtr != nullptr
        && std::ranges::find(gDocsTablePtr->docIDStart, inDocument) != gDocsTablePtr->docIDStart.end();
}

OSErr utVerifyTSMDocID(TSMDocumentID inDocument)
{
    if (inDocument == nullptr || IsAllOnes(inDocument) || !utFindDocumentInDocumentTable(inDocument)
        || !IsHandleValid(HandleOf(inDocument))
        || GetHandleSize(HandleOf(inDocument)) < static_cast<Size>(sizeof(TSMDocumentRecord))
        || RecordOf(inDocument).iDocSignature != kTSMDocumentSignature)
        return tsmInvalidDocIDErr;
    return noErr;
}

OSErr utVerifyTSMGlobals()
{
    if (gDocsTablePtr == nullptr)
        return tsmNeverRegisteredErr;
    if (gActiveDocID != nullptr) {
        if (const OSErr err = utVerifyTSMDocID(gActiveDocID); err != noErr) {
            gActiveDocID = nullptr;
            return err;
        }
    }
    if (gPreviousDocID != nullptr && utVerifyTSMDocID(gPreviousDocID) != noErr)
        gPreviousDocID = nullptr;
    return noErr;
}

Boolean utIsTSMDocUnicodeAware(TSMDocumentID inDocument)
{
    if (inDocument == nullptr)
        return false;
    const bool unicode = GetTSMDocumentTypeProperty(inDocument, kTSMDocumentUnicodePropertyTag)
        || GetTSMDocumentTypeProperty(inDocument, kTSMDocumentInterAppUnicodePropertyTag);
    return unicode
        && (!utDocNeedsInputWindow(inDocument)
            || GetTSMDocumentTypeProperty(inDocument, kTSMDocumentUnicodePublishedPropertyTag));
}

OSErr NewTSMDocument(
    SInt16 inInterfaceCount, InterfaceTypeList inInterfaceTypes, TSMDocumentID* outDocument, PxRefCon inRefCon)
try {
    return utNewTSMDocument(inInterfaceCount, inInterfaceTypes, outDocument, inRefCon, false);
}
PX_CATCH(memFullErr)

OSErr utNewTSMDocument(SInt16 inInterfaceCount, const OSType* inInterfaceTypes, TSMDocumentID* outDocument,
    PxRefCon inRefCon, Boolean inIsDefault)
{
    PX_REQUIRE(outDocument != nullptr, "NewTSMDocument_NoOutDocument", OSErr { paramErr });
    *outDocument = nullptr;
    if (inInterfaceCount < 1 || inInterfaceTypes == nullptr)
        return tsmUnsupportedTypeErr;
    GetTSMDocumentTable();
    const Handle block = NewHandleClear(sizeof(TSMDocumentRecord));
    if (block == nullptr)
        return memFullErr;
    new (*block) TSMDocumentRecord();
    const auto document = reinterpret_cast<TSMDocumentID>(block);

    const std::span types(inInterfaceTypes, static_cast<size_t>(inInterfaceCount));
    for (const OSType type : types) {
        if (const OSErr err = SetTSMDocumentTypeProperty(document, type); err != noErr)
            return AbandonNewDocument(document, outDocument, err);
    }
    if (!HasAcceptedType(types))
        return AbandonNewDocument(document, outDocument, tsmUnsupportedTypeErr);
    PxRefCon refCon = inRefCon;
    if (std::ranges::count(types, kTSMDocumentTSMTEPropertyTag) > 0) {
        if (const OSErr err = MakeTSMTERecord(refCon); err != noErr)
            return AbandonNewDocument(document, outDocument, err);
    }
    // A document that is not handed out takes its edit record with it.
    const ScopeExit dropRecord([&] {
        if (refCon != inRefCon && *outDocument == nullptr)
            DropTSMTERecord(inRefCon, refCon);
    });
    if (std::ranges::count(types, kTSMDocumentUnicodePropertyTag) > 0) {
        if (const OSErr err = SetTSMDocumentTypeProperty(document, kTSMDocumentUnicodePublishedPropertyTag);
            err != noErr)
            return AbandonNewDocument(document, outDocument, err);
    }
    if (const OSErr err = utRecordDocumentID(document); err != noErr)
        return AbandonNewDocument(document, outDocument, err);
    gCreatingNewDocID = document;
    // However the creation ends, the document is no longer being made.
    const ScopeExit created([] { gCreatingNewDocID = nullptr; });
    if (const OSErr err =
            SetTSMDocumentSystemProperty(document, kTSMDocumentRefConPropertyTag, sizeof(refCon), &refCon);
        err != noErr)
        return AbandonNewDocument(document, outDocument, err);

    RecordOf(document).iDocUseThisScript = inIsDefault ? kNoScript : utGetCurrentScript();
    *outDocument = document;
    OSErr failure = noErr;
    const OSErr result = OpenNewDocumentsInputMethods(document, failure);
    if (failure != noErr) {
        *outDocument = nullptr;
        // The input methods opened above name the document: they go before its record does.
        utCloseAllIMForDoc(document);
        utCloseAllSelectedIMInDoc(document, false);
        return AbandonNewDocument(document, outDocument, failure);
    }
    if (result == noErr && gSWMRefConRequest != nullptr)
        *gSWMRefConRequest = refCon;
    return result;
}

namespace {

/// The document becomes the active one, with its bottom-line window when it uses one, and in the front process its
/// input methods are activated.
OSErr CompleteActivation(
    TSMDocumentID inDocument, ScriptCode inStartingScript, const LayoutOverrideAtStart& inLayoutOverride)
{
    TSMDocumentRecord& record = RecordOf(inDocument);
    record.iDocActiveP = true;
    record.iDocActivateCompleteP = true;
    gActiveDocID = inDocument;
    if (utDocNeedsInputWindow(inDocument)) {
        if (gSWMContext == nullptr)
            PX_PROPAGATE(swmDoOpen(&gSWMContext));
        record.iDocSWMContext = gSWMContext;
    }
    utHideBackgroundPalettes(utGetCurrentScript(), inDocument);
    if (IsTSMFrontProcess()) {
        utActivateAllIMForScriptInDoc(inDocument, utGetCurrentScript(), true, inStartingScript);
        SettleKeyboardLayoutOverride(inLayoutOverride);
        utOpenActivateAllSelectedIMInDoc(inDocument, true);
        RecoverFromInputMethodError(inDocument);
    }
    return noErr;
}

}

OSErr ActivateTSMDocument(TSMDocumentID inDocument)
try {
    return MyActivateTSMDocument(inDocument);
}
PX_CATCH(memFullErr)

OSErr MyActivateTSMDocument(TSMDocumentID inDocument)
{
    const LayoutOverrideAtStart layoutOverride;
    if (!IsTSMContextActive() || !IsTSMFrontProcess()) {
        if (const OSErr err = utVerifyTSMDocID(inDocument); err != noErr)
            return err;
        RecordOf(inDocument).iDocActiveP = true;
        RecordOf(inDocument).iDocActivateCompleteP = false;
        gActiveDocID = inDocument;
        return noErr;
    }
    RemoveActivationTimersAndObserver();
    // No way out, an exception's neither, leaves the document named as being activated: it may be deleted next.
    const ScopeExit clearActivating([] { gActivatingDocID = nullptr; });
    PX_PROPAGATE(utVerifyTSMGlobals());
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));

    const ScriptCode startingScript = utGetCurrentScript();
    const auto startingSource = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    const bool perDocument = AreInputSourcesPerDocument();
    const TSMDocumentID oldDocument = gActiveDocID;
    if (oldDocument != nullptr && oldDocument != inDocument) {
        const bool oldUsedWindow = utDocNeedsInputWindow(oldDocument);
        MyDeactivateTSMDocument(oldDocument, false);
        if (oldUsedWindow)
            utCloseSWMWindow(oldDocument, false);
        gActiveDocID = nullptr;
    }
    gActivatingDocID = inDocument;
    TSMDocumentRecord& record = RecordOf(inDocument);

    // The document's own input source, when its setting names one it may use, is selected instead of a script.
    const auto source = Adopted(ActivationOverrideOf(inDocument));
    ApplyActivationOverride(source);
    if (source == nullptr)
        TakeActivationScript(inDocument, perDocument);
    SendSelectableInputSources(inDocument);

    if (record.iDocActiveP && record.iDocActivateCompleteP)
        return noErr;
    OSErr err = noErr;
    {
        const PreferredScriptPause paused(!perDocument);
        err = ForEachOpenedService(record, [](CIListRec& inEntry) {
            if (const auto result = static_cast<OSErr>(ActivateTextService(inEntry.ciTS)); result != noErr)
                return result;
            ShowServiceMenu(inEntry);
            return OSErr { noErr };
        });
        if (err == noErr)
            err = CompleteActivation(inDocument, startingScript, layoutOverride);
        if (startingSource != nullptr)
            utBeSurePalettesAreHidden(startingSource, inDocument);
        utAdjustType4InputState(gActiveDocID, utGetCurrentScript());
    }
    return err;
}

OSErr DeactivateTSMDocument(TSMDocumentID inDocument)
try {
    return MyDeactivateTSMDocument(inDocument, IsTSMContextActive());
}
PX_CATCH(memFullErr)

OSErr MyDeactivateTSMDocument(TSMDocumentID inDocument, Boolean inReactivateLater)
{
    PX_PROPAGATE(utVerifyTSMGlobals());
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    TSMDocumentRecord& record = RecordOf(inDocument);
    if (!record.iDocActiveP && !record.iDocActivateCompleteP)
        return noErr;
    const PreferredScriptPause paused(!AreInputSourcesPerDocument());
    ReleaseDocsUCHRCache();
    ReleaseDocsKCHRCache();
    ClearDeadKeyInlineSession(inDocument);
    const bool usesWindow = utDocNeedsInputWindow(inDocument);
    utDeactivateAllIM4Document(inDocument, utGetCurrentScript(), false);
    utDeactivateAllSelectedIMInDoc(inDocument, false);
    const OSErr err = ForEachOpenedService(record, [](CIListRec& inEntry) {
        if (const auto result = static_cast<OSErr>(DeactivateTextService(inEntry.ciTS)); result != noErr)
            return result;
        HideServiceMenu(inEntry);
        return OSErr { noErr };
    });
    if (err != noErr)
        return err;
    record.iDocActiveP = false;
    record.iDocActivateCompleteP = false;
    if (gActiveDocID == inDocument) {
        ResetOpenInlineSessionPreferences();
        gActiveDocID = nullptr;
        if (inReactivateLater) {
            InstallActivateTSMDocument_Timer();
        } else if (usesWindow) {
            utCloseSWMWindow(inDocument, false);
            record.iDocUseThisScript = kNoScript;
            gPreviousDocID = inDocument;
            gPreviousScript = utGetCurrentScript();
        }
    }
    return noErr;
}

OSErr FixTSMDocument(TSMDocumentID inDocument)
try {
    if (ShouldSkipFixTSMDocumentInBackground() && !IsTSMFrontProcess())
        return eventNotHandledErr;
    return MyFixTSMDocument(inDocument);
}
PX_CATCH(memFullErr)

OSErr MyFixTSMDocument(TSMDocumentID inDocument)
{
    PX_PROPAGATE(utVerifyTSMGlobals());
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    if (!RecordOf(inDocument).iDocActiveP)
        return tsmDocNotActiveErr;
    utFixAllIMForScriptInDocument(inDocument, utGetCurrentScript());
    ClearDeadKeyInlineSession(inDocument);
    return noErr;
}

OSErr DeleteTSMDocument(TSMDocumentID inDocument)
try {
    return MyDeleteTSMDocument(inDocument);
}
PX_CATCH(memFullErr)

OSErr MyDeleteTSMDocument(TSMDocumentID inDocument)
{
    PX_PROPAGATE(utVerifyTSMGlobals());
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    MyDeactivateTSMDocument(inDocument, inDocument == gActiveDocID);
    // Keeping the default input method open in another document only tidies up around this one: memory that runs
    // out there must not keep the document, and all that it holds, from going.
    try {
        utPreventInputMethodZeroCount(utGetCurrentScript(), inDocument);
    } catch (const std::bad_alloc&) {
    }
    utCloseAllIMForDoc(inDocument);
    utCloseAllSelectedIMInDoc(inDocument, false);

    TSMDocumentRecord& record = RecordOf(inDocument);
    if (record.iDocUnicode2KivMapping.otherEncoding != kNoTextEncoding) {
        if (record.iDocEventKiv2UConverter != nullptr)
            DisposeTextToUnicodeInfo(&record.iDocEventKiv2UConverter);
        if (record.iDocEventU2KivConverter != nullptr)
            DisposeUnicodeToTextInfo(&record.iDocEventU2KivConverter);
    }
    if (GetTSMDocumentTypeProperty(inDocument, kTSMDocumentTSMTEPropertyTag))
        DisposeHandle(reinterpret_cast<Handle>(GetTSMDocumentRefCon(inDocument)));
    ForEachOpenedService(record, [](CIListRec& inEntry) {
        DisposeServiceMenu(inEntry);
        RemoveComponentInstanceElem(inEntry.ciTS);
        CloseComponent(inEntry.ciTS);
        delete &inEntry;
        return noErr;
    });
    record.iDocCIHead = nullptr;
    SInt16 remaining = 0;
    const OSErr removed = utRemoveDocumentID(inDocument, &remaining);
    FreeDocument(inDocument);
    // A default document that goes is forgotten, so that a new one is made below and none names freed memory.
    if (gDefaultDocID == inDocument)
        gDefaultDocID = nullptr;
    if (removed != noErr)
        return removed;
    if (gActiveDocID == nullptr && gDefaultDocID == nullptr)
        PX_PROPAGATE(InitializeDefaultContext());
    if (gActiveDocID == nullptr && gDefaultDocID != nullptr)
        MyActivateTSMDocument(gDefaultDocID);
    return noErr;
}

bool IsLiveTSMTERecord(TSMTERecHandle inRecord)
{
    if (inRecord == nullptr || gDocsTablePtr == nullptr)
        return false;
    return std::ranges::any_of(gDocsTablePtr->docIDStart, [inRecord](TSMDocumentID inDocument) {
        return inDocument != nullptr && GetTSMDocumentTypeProperty(inDocument, kTSMDocumentTSMTEPropertyTag)
            && GetTSMDocumentRefCon(inDocument) == reinterpret_cast<PxRefCon>(inRecord);
    });
}

void PushPopCurrentInputSource(TSMInputSourceRef inOverride)
{
    if (inOverride != nullptr) {
        if (const auto saved = Adopted(TSMSavedCurrentInputSourceRefCreate()); saved == nullptr) {
            const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
            TSMSetSavedCurrentInputSource(current);
        }
        TSMSelectInputSource(inOverride);
        return;
    }
    const auto saved = Adopted(TSMSavedCurrentInputSourceRefCreate());
    if (saved == nullptr)
        return;
    if (TSMSelectInputSource(saved) == noErr)
        TSMSetSavedCurrentInputSource(nullptr);
    IsSendWindowServerKeyboardLayoutUpdate(true);
}

namespace {

TSMInputSourceRef RetainedSource(const void* inSource)
{
    return static_cast<TSMInputSourceRef>(const_cast<void*>(KyRetain(inSource)));
}

bool IsFlagSet(TSMInputSourceRef inSource, KyStringRef inKey)
{
    const auto value = KyCast<KyBooleanRef>(TSMGetInputSourceProperty(inSource, inKey));
    return value != nullptr && KyBooleanGetValue(value);
}

bool IsUsableInputSource(const void* inMember)
{
    if (KyGetTypeID(inMember) != TSMInputSourceGetTypeID())
        return false;
    const auto source = static_cast<TSMInputSourceRef>(const_cast<void*>(inMember));
    return IsFlagSet(source, kTSMInputSourcePropertyIsEnabled)
        && IsFlagSet(source, kTSMInputSourcePropertyIsSelectable);
}

std::vector<const void*> MembersOf(KySetRef inSet)
{
    std::vector<const void*> members(static_cast<size_t>(KySetGetCount(inSet)));
    KySetGetValues(inSet, members.data());
    return members;
}

/// The first of the current keyboard source, the current ASCII-capable source and the default ASCII-capable
/// layout's source that the subset holds.
TSMInputSourceRef PreferredMemberOf(KySetRef inSubset)
{
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    if (current != nullptr && KySetContainsValue(inSubset, current))
        return RetainedSource(current.Get());
    const auto ascii = Adopted(TSMCurrentAsciiCapableInputSourceRefCreate());
    if (ascii != nullptr && KySetContainsValue(inSubset, ascii))
        return RetainedSource(ascii.Get());
    const KeyboardLayoutRef layout = TSMGetDefaultAsciiCapableKeyboardLayout();
    const auto layoutSource = Adopted(layout != nullptr ? TSMCreateInputSourceForKeyboardLayoutRef(layout) : nullptr);
    if (layoutSource != nullptr && KySetContainsValue(inSubset, layoutSource))
        return RetainedSource(layoutSource.Get());
    return nullptr;
}

}

TSMInputSourceRef ActivationOverrideOf(TSMDocumentID inDocument)
{
    const auto subset = Adopted(
        static_cast<KySetRef>(CopyTSMDocumentKyTypeProperty(inDocument, kTSMDocumentEnabledInputSourcesPropertyTag)));
    auto stored = Adopted(static_cast<TSMInputSourceRef>(
        const_cast<void*>(CopyTSMDocumentKyTypeProperty(inDocument, kTSMDocumentInputSourceOverridePropertyTag))));
    // With input sources kept per document, one that limits its sources and sets none returns to the one last used
    // in it.
    const TSMDocumentRecord& record = RecordOf(inDocument);
    if (stored == nullptr && subset != nullptr && record.iDocUseThisScript != kNoScript
        && record.iDocLastUsedInputSource != nullptr && AreInputSourcesPerDocument())
        stored = Retained(record.iDocLastUsedInputSource);
    return ValidateInputSourceOverride(subset, stored);
}

bool AreInputSourcesPerDocument()
{
    const auto perContext =
        AdoptedAs<KyBooleanRef>(TSMCopyTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput));
    return perContext != nullptr && KyBooleanGetValue(perContext);
}

KySetRef ValidateEnabledInputSourceSubset(KySetRef inSubset)
{
    if (inSubset == nullptr)
        return nullptr;
    const std::vector<const void*> members = MembersOf(inSubset);
    const auto usable = std::ranges::count_if(members, IsUsableInputSource);
    if (usable == 0 || usable == static_cast<std::ptrdiff_t>(members.size()))
        return static_cast<KySetRef>(KyRetain(inSubset));
    KyMutableSetRef kept = KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks);
    for (const void* member : members)
        if (IsUsableInputSource(member))
            KySetAddValue(kept, member);
    KySetRef copy = KySetCreateCopy(nullptr, kept);
    KyRelease(kept);
    return copy;
}

TSMInputSourceRef ValidateInputSourceOverride(KySetRef inSubset, TSMInputSourceRef inOverride)
{
    const auto subset = Adopted(ValidateEnabledInputSourceSubset(inSubset));
    if (subset == nullptr || KySetGetCount(subset) == 0) {
        if (inOverride == nullptr)
            return nullptr;
        return IsFlagSet(inOverride, kTSMInputSourcePropertyIsSelectable) ? RetainedSource(inOverride) : nullptr;
    }
    if (inOverride != nullptr && KySetContainsValue(subset, inOverride))
        return RetainedSource(inOverride);
    if (TSMInputSourceRef preferred = PreferredMemberOf(subset))
        return preferred;
    return RetainedSource(MembersOf(subset).front());
}

void TearDownCurrentInputSourceStack()
{
    TSMSetSavedCurrentInputSource(nullptr);
}

DocumentTable* GetTSMDocumentTable()
{
    // A table that cannot be made, its block or its list of documents, leaves the process one that text services do
    // not know.
    if (gDocsTablePtr == nullptr) {
        try {
            SetTSMDocumentTable(new DocumentTable);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return gDocsTablePtr;
}

void SetTSMDocumentTable(DocumentTable* inTable)
{
    if (inTable != gDocsTablePtr)
        delete std::exchange(gDocsTablePtr, inTable);
}

void SendSelectableInputSources(TSMDocumentID inDocument)
{
    const auto allowed = Adopted(SectSelectableInputSourcesSetFromCurrentState(inDocument));
    SendRestrictEnabledInputSourcesMessageToUIServer(allowed);
}
