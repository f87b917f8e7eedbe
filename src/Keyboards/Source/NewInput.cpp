// Switching to a new input: to a script, through its default keyboard-menu item and the text services manager, or
// to one keyboard-menu item, with the key scripts, the layout variable, the default input method and the shared
// state brought up to date; and the three steps in which the text services manager does the same.

#include "Keyboards/Source/KeyboardMenu.h"

#include "InputServices/InputServices.h"
#include "Keyboards/Source/InternationalPasteboard.h"
#include "Keyboards/Source/KeyboardSwap.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

Boolean gDontCallxSwapKybd = false;

namespace {

constexpr OSStatus kNoDefaultInputMethodErr = -2524;
constexpr SInt32 kNeedsMenu = -1;
constexpr SInt32 kNoUsableInput = -3;

SInt32 sSetKeyScriptLevel = 0;
SInt32 sActivateNewInputLevel = 0;
ActivateNewInputContext sActivateNewInputContext;

ScriptLanguageRecord LanguageRecord(ScriptCode inScript)
{
    return { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
}

bool IsTextService(const InputItemInfo& inItem)
{
    return (inItem.inputType & kInputTypeTextService) != 0;
}

bool IsLayout(const InputItemInfo& inItem)
{
    return (inItem.inputType & kInputTypeLayoutMask) != 0;
}

bool ScriptIsEnabled(SMgrRecord* inRecord, ScriptCode inScript)
{
    const ScriptRecord* record = ScriptRecordOf(inRecord, inScript);
    return record != nullptr && record->Enabled() && GetKeyScriptState(inScript);
}

bool ScriptIsAllowed(ScriptCode inScript)
{
    UInt8 state = 0;
    UInt32 bits = 0, flags = 0;
    GetAppEnabledKeyScriptsInfo(&state, &bits, &flags);
    GenerateEnabledBitArray(state, &bits, &flags);
    if (inScript == smUnicodeScript)
        return PX_CHECK_AS(
            (kUnicodeScriptEnabledMask & flags) != 0, "(kUnicodeScriptEnabledMask & unicodeInputEnabled) != 0");
    return PX_CHECK_AS(inScript >= 0 && inScript < 32 && (bits >> inScript & 1) != 0, "scriptIsActive");
}

bool IsUsable(TSMInputSourceRef inSource)
{
    const auto enabled = KyCast<KyBooleanRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIsEnabled));
    const auto invisible =
        KyCast<KyBooleanRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIsInvisible));
    return enabled != nullptr && KyBooleanGetValue(enabled) && (invisible == nullptr || !KyBooleanGetValue(invisible));
}

Ref<TSMInputSourceRef> UsableSource(SInt32 inID, OSType inClass, KyStringRef inMode)
{
    auto source = Adopted(_CreateInputSourceRefForParams(inID, inClass, inMode));
    return source != nullptr && IsUsable(source) ? source : nullptr;
}

TSMComponentID DefaultInputMethodOf(ScriptCode inScript)
{
    TSMComponentID component = 0;
    if (ReadDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, &component) != noErr)
        return 0;
    return component;
}

/// The build information brought up to date after a switch: the keyboard items of the script note their default.
void UpdateBuildInfo(SMgrRecord* inRecord, const InputItemInfo& inItem)
{
    InputItems items;
    UInt32 scripts = 0;
    if (!inRecord->smgrKbdMenuAvail || !GetPasteboardInputItemTempInfo(items, &scripts))
        return;
    for (UInt32 i = 0; i < items.inputItemsCount && i < items.items.size(); ++i) {
        InputItemTempInfo& item = items.items[i];
        if (item.script == inItem.script)
            item.isDefaultInput = item.inputId == inItem.inputId;
    }
    SetPasteboardInputItemTempInfo(items, scripts);
}

/// What ActivateNewInput and its prepare step share: the record changed for the new item. False when the item is
/// already current and nothing is to be done.
bool EnterNewInput(SMgrRecord* inRecord, SInt16 inItem, Boolean inCheckIfNew, ActivateNewInputContext& outContext)
{
    const InputItemInfo* item = ItemAt(inRecord, inItem);
    if (item == nullptr)
        return false;
    const ScriptRecord* current = ScriptRecordOf(inRecord, inRecord->KeyScript());
    const SInt16 oldItem = current != nullptr ? current->scriptKeysItemNum : 0;
    const TSMComponentID prefsComponent = DefaultInputMethodOf(item->script);
    if (!IsTextService(*item) && prefsComponent == 0 && inCheckIfNew && oldItem == inItem)
        return false;
    ScriptRecord* record = ScriptRecordOf(inRecord, item->script);
    if (record == nullptr)
        return false;
    outContext = { inItem, oldItem, inRecord->LastScript(),
        static_cast<SInt16>(GetScriptVariable(item->script, smScriptKeys)), static_cast<UInt32>(prefsComponent) };
    inRecord->SetLastScript(inRecord->KeyScript());
    inRecord->SetKeyScript(item->script);
    SetScriptKeysItemNum(*record, inItem);
    if (IsLayout(*item))
        SetScriptVariable(item->script, smScriptKeys, item->inputId);
    MarkCurrentInputItem(inRecord);
    return true;
}

/// Puts back what EnterNewInput changed.
void LeaveNewInput(SMgrRecord* inRecord, ScriptCode inSwitchedTo, const ActivateNewInputContext& inContext)
{
    inRecord->SetKeyScript(inRecord->LastScript());
    inRecord->SetLastScript(inContext.oldLastScript);
    SetScriptVariable(inSwitchedTo, smScriptKeys, inContext.oldItlbKeys);
    if (ScriptRecord* record = ScriptRecordOf(inRecord, inSwitchedTo))
        SetScriptKeysItemNum(*record, inContext.oldInputIndex);
    MarkCurrentInputItem(inRecord);
}

void SwapKeyboard()
{
    if (!gDontCallxSwapKybd)
        xSwapKybd();
}

}

OSErr TSMGetDefaultInputMethod(Component* outComponent, ScriptCode inScript)
{
    ScriptLanguageRecord record = LanguageRecord(inScript);
    const OSErr status = GetDefaultInputMethod(outComponent, &record);
    if (status == kNoDefaultInputMethodErr) {
        *outComponent = nullptr;
        return noErr;
    }
    PX_CHECK_AS(status == noErr, "err == noErr", "TSMFailure");
    return status;
}

OSErr TSMSetDefaultInputMethod(Component inComponent, ScriptCode inScript)
{
    ScriptLanguageRecord record = LanguageRecord(inScript);
    return SetDefaultInputMethod(inComponent, &record);
}

OSErr TSMSetTextServiceLanguage(ScriptCode inScript)
{
    ScriptLanguageRecord record = LanguageRecord(inScript);
    return static_cast<OSErr>(SetTextServiceLanguage(&record));
}

void SetKeyScript(ScriptCode inScriptID, Boolean inStrict, Boolean inInterpretScript)
{
    if (sSetKeyScriptLevel != 0)
        return;
    if (inInterpretScript && inScriptID == smRoman) {
        TSMInputSourceRef documentSource = nullptr;
        if (_IsTSMDocumentUsingAsciiInput(nullptr, &documentSource) && documentSource != nullptr) {
            const auto source = Adopted(documentSource);
            TSMSelectInputSource(source);
            return;
        }
        if (documentSource != nullptr)
            KyRelease(documentSource);
        const auto ascii = Adopted(TSMCurrentAsciiCapableInputSourceRefCreate());
        if (ascii != nullptr && TSMIsInputSourceAsciiCapable(ascii)) {
            TSMSelectInputSource(ascii);
            return;
        }
    }
    SMgrRecord* record = LMGetIntlSpec();
    PX_REQUIRE_AS(ScriptIsEnabled(record, inScriptID), "scriptIsEnabled", "SetKeyScript_ScriptNotEnabled");
    if (inStrict && !ScriptIsAllowed(inScriptID))
        return;
    SInt16 item = 0;
    SInt32 result = GetScriptDefaultEntry(record, inScriptID, &item, false);
    if (result == kNeedsMenu) {
        const OSStatus status = RebuildKeybdMenu();
        PX_REQUIRE_AS(status == noErr, "RebuildKeybdMenu() == 0 ", "SetKeyScript_RebuildKeybdMenu_Failure");
        result = GetScriptDefaultEntry(record, inScriptID, &item, false);
    }
    auto source = Adopted(CreateInputSourceRefForInputItemIndex(item));
    if (source == nullptr)
        result = kNoUsableInput;
    if (result != 0) {
        if (GetScriptDefaultEntry(record, record->SysScript(), &item, true) != 0)
            return;
        source = Adopted(CreateInputSourceRefForInputItemIndex(item));
    }
    PX_REQUIRE_AS(item != 0 && source != nullptr, "(newInputIndex != 0) && (inputSourceRef != NULL)",
        "SetKeyScript_BadInputIndex");
    const ScopedValue selecting(sSetKeyScriptLevel, sSetKeyScriptLevel + 1);
    TSMSelectInputSource(source);
}

SInt32 GetScriptDefaultEntry(SMgrRecord* inRecord, ScriptCode inScriptID, SInt16* outInputItemIndex, Boolean inStrict)
{
    *outInputItemIndex = 0;
    ScriptRecord* script = ScriptRecordOf(inRecord, inScriptID);
    PX_REQUIRE_AS(
        script != nullptr, "scriptRecPtr != NULL", "GetScriptDefaultEntry: NULL scriptRecPtr", kNoUsableInput);
    *outInputItemIndex = script->scriptKeysItemNum;
    if (inRecord->smgrKeyboardMenuPtr == nullptr) {
        *outInputItemIndex = 0;
        return 0;
    }
    if (*outInputItemIndex <= 0) {
        *outInputItemIndex = 0;
        return inRecord->smgrKbdMenuAvail ? kNoUsableInput : kNeedsMenu;
    }
    if (*outInputItemIndex >= ItemArrayCount(inRecord)) {
        PX_REPORT("GetScriptDefaultEntry: scriptKeysItemNum is too big!", nullptr, noErr);
        *outInputItemIndex = 0;
        return kNeedsMenu;
    }
    const InputItemInfo& current = *ItemAt(inRecord, *outInputItemIndex);
    PX_CHECK_AS(current.script == inScriptID, "currentDefaultInfo->script == scriptID");
    Component defaultMethod = nullptr;
    if (TSMGetDefaultInputMethod(&defaultMethod, inScriptID) != noErr)
        return kNoUsableInput;
    const bool byMethod = defaultMethod != nullptr;
    const UInt32 mask = byMethod ? kInputTypeTextService : kInputTypeLayoutMask;
    const SInt32 wantedLayout = GetScriptVariable(inScriptID, smScriptKeys);
    const auto isWanted = [&](const InputItemInfo& inItem) {
        return byMethod ? ConvertToComponentID(inItem.inputId) == defaultMethod : inItem.inputId == wantedLayout;
    };
    if (isWanted(current) && (current.inputType & mask) != 0)
        return 0;
    const auto& items = *inRecord->smgrKeyboardMenuPtr;
    for (size_t i = 0; i < items.size(); ++i) {
        if ((items[i].inputType & mask) != 0 && isWanted(items[i]) && items[i].script == inScriptID) {
            *outInputItemIndex = static_cast<SInt16>(i);
            return 0;
        }
    }
    return inStrict ? kNeedsMenu : 0;
}

TSMInputSourceRef CreateInputSourceRefForInputItemIndex(SInt16 inInputItemIndex)
{
    const InputItemInfo* item = ItemAt(LMGetIntlSpec(), inInputItemIndex);
    if (item == nullptr || inInputItemIndex == 0)
        return nullptr;
    const TSMComponentID stored = DefaultInputMethodOf(item->script);
    TSMComponentID textService = IsTextService(*item) ? item->inputId : stored;
    KyStringRef modeRef = nullptr;
    TSMComponentID modeComponent = 0;
    CopyDefaultInputMode(item->script, &modeRef, &modeComponent);
    Ref<KyStringRef> mode = Adopted(modeRef);
    if (mode != nullptr && modeComponent != 0)
        textService = modeComponent;
    else
        mode = nullptr;
    const bool isLayout = textService == 0 && mode == nullptr;
    const OSType kind = isLayout ? kKeyboardLayoutInputClass : kKeyboardInputMethodClass;
    auto source = UsableSource(isLayout ? item->inputId : textService, kind, mode);
    if (source == nullptr && !isLayout) {
        if (mode != nullptr) {
            source = UsableSource(textService, kind, nullptr);
            if (source != nullptr)
                WriteDefaultInputMode(item->script, nullptr, item->script, 0);
        }
        if (source == nullptr) {
            RemoveDefaultInputMethodOfClass(item->script, kKeyboardInputMethodClass);
            // The layout that the next switch would find without the input method serves this one.
            if (IsLayout(*item))
                source = UsableSource(item->inputId, kKeyboardLayoutInputClass, nullptr);
        }
    }
    if (source == nullptr && isLayout && item->script == smRoman)
        source = Adopted(TSMCurrentAsciiCapableInputSourceRefCreate());
    return source.Leak();
}

OSErr SwitchInputMethods(SInt16 inNewInputIndex, UInt32 inPrefsComponent)
{
    const InputItemInfo* item = ItemAt(LMGetIntlSpec(), inNewInputIndex);
    if (item == nullptr)
        return paramErr;
    const TSMComponentID component =
        IsTextService(*item) ? item->inputId : static_cast<TSMComponentID>(inPrefsComponent);
    return TSMSetDefaultInputMethod(ConvertToComponentID(component), item->script);
}

OSErr ActivateNewInput(SInt16 inNewInputIndex, Boolean inCheckIfNew)
{
    if (sActivateNewInputLevel != 0)
        return noErr;
    SMgrRecord* record = LMGetIntlSpec();
    ActivateNewInputContext context;
    InputItemInfo item;
    OSErr status = noErr;
    {
        // Lowered however the switch ends: a level left raised would refuse every later switch.
        const ScopedValue switching(sActivateNewInputLevel, sActivateNewInputLevel + 1);
        if (!EnterNewInput(record, inNewInputIndex, inCheckIfNew, context))
            return noErr;
        item = *ItemAt(record, inNewInputIndex);
        status = SwitchInputMethods(inNewInputIndex, context.prefsComponent);
        if (status == noErr) {
            SwapKeyboard();
            if (record->LastScript() != record->KeyScript())
                TSMSetTextServiceLanguage(item.script);
        }
    }
    if (status != noErr) {
        PX_REPORT("result == 0 ", "TSMFailure", status);
        LeaveNewInput(record, item.script, context);
        return status;
    }
    record->Munge();
    UpdateBuildInfo(record, item);
    SetPasteboardDefaultInputMethodOfClass(
        item.script, kKeyboardInputMethodClass, IsTextService(item) ? item.inputId : 0);
    WriteKeyScript(item.script, record->LastScript());
    return noErr;
}

OSErr ActivateNewInput_Prepare(SInt16 inNewInputIndex, Boolean inCheckIfNew, ActivateNewInputContext** outContext)
{
    if (sActivateNewInputLevel != 0)
        return noErr;
    *outContext = nullptr;
    if (!EnterNewInput(LMGetIntlSpec(), inNewInputIndex, inCheckIfNew, sActivateNewInputContext))
        return noErr;
    SwapKeyboard();
    *outContext = &sActivateNewInputContext;
    return noErr;
}

OSErr ActivateNewInput_Commit(ActivateNewInputContext* inContext)
{
    if (sActivateNewInputLevel != 0 || inContext == nullptr)
        return noErr;
    PX_REQUIRE_AS(inContext == &sActivateNewInputContext, "context == &sActivateNewInputContext",
        "ActivateNewInput_Commit_Fatal", OSErr(noErr));
    SMgrRecord* record = LMGetIntlSpec();
    record->Munge();
    if (const InputItemInfo* item = ItemAt(record, inContext->newInputIndex))
        UpdateBuildInfo(record, *item);
    SetPasteboardDefaultInputMethodOfClass(
        record->KeyScript(), kKeyboardInputMethodClass, static_cast<TSMComponentID>(inContext->prefsComponent));
    WriteKeyScript(record->KeyScript(), record->LastScript());
    return noErr;
}

void ActivateNewInput_BackOut(ActivateNewInputContext* inContext)
{
    if (sActivateNewInputLevel != 0 || inContext == nullptr)
        return;
    PX_REQUIRE_AS(inContext == &sActivateNewInputContext, "context == &sActivateNewInputContext",
        "ActivateNewInput_BackOut_Fatal");
    SMgrRecord* record = LMGetIntlSpec();
    LeaveNewInput(record, record->KeyScript(), *inContext);
}

Boolean MapInputIDToInputItemIndex(
    ScriptCode inScript, OSType inClass, SInt32 inTSMID, SInt16* outInputItemIndex, Boolean* outIsSelected)
{
    *outInputItemIndex = 0;
    StoreIfWanted(outIsSelected, Boolean(false));
    SMgrRecord* record = LMGetIntlSpec();
    const SInt32 count = ItemArrayCount(record);
    if (record->smgrInputMenuHandle != nullptr) {
        for (SInt32 i = 1; i < count - 1; ++i) {
            const InputItemInfo& item = *ItemAt(record, i);
            if (item.inputId == inTSMID && item.script == inScript && item.inputClass == inClass) {
                *outInputItemIndex = static_cast<SInt16>(i);
                StoreIfWanted(outIsSelected, item.isSelectedInput);
                return true;
            }
        }
    }
    return GetScriptDefaultEntry(record, inScript, outInputItemIndex, false) == 0;
}
