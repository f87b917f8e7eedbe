// The key-script verbs: a script code switches to that script, a negative verb picks one of the handlers below.

#include "Keyboards/Source/KeyboardMenu.h"

#include "InputServices/InputServices.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/LanguageManager.h>
#include <Plexa/MenuItems.h>

namespace {

// Counts slot 0 of the handler table too, so the verbs accepted are -1 to -25.
constexpr SInt16 kVerbCount = 26;
constexpr UInt32 kAllScriptBits = 0xFFFFFFFF;
constexpr UInt32 kRomanBit = 1;
constexpr UInt32 kUnicodeFlagsAll = kUnicodeScriptEnabledMask | kUnicodeScriptASCIIOnlyMask;
constexpr const char* kJapaneseInputMode = "orvel.inputmethod.Japanese";

// KeyScript clears this flag before it dispatches, so a handler that returns without coming here
// leaves the call reported as eventNotHandledErr by IsKeyScriptHandled.
void SetResult(SMgrRecord* inRecord)
{
    inRecord->smgrKeyScriptResult = true;
}

bool IsUnicodeEnabled()
{
    return GetScriptVariable(smUnicodeScript, smScriptEnabled) != 0;
}

/// Fewer than two scripts and no Unicode script: there is nothing to switch between.
bool CommonGuard(const SMgrRecord* inRecord)
{
    return inRecord->Enabled() < 2 && !IsUnicodeEnabled();
}

// Gives the script's place in a 32-bit set: smJapanese, code 1, gives 2. A code outside 0 to 31
// gives 0, which avoids an undefined shift and matches no set. The Unicode script has no bit here
// and is tracked through the flags instead.
UInt32 BitOf(ScriptCode inScript)
{
    return inScript >= 0 && inScript < 32 ? UInt32 { 1 } << inScript : 0;
}

// The three values travel together: the state says which rule applies, the bits list scripts 0 to
// 31, and the flags carry the Unicode script, which the bits cannot hold.
struct Restriction {
    UInt8 state = 0;
    UInt32 bits = 0;
    UInt32 flags = 0;
};

Restriction StoredRestriction()
{
    Restriction restriction;
    GetAppEnabledKeyScriptsInfo(&restriction.state, &restriction.bits, &restriction.flags);
    return restriction;
}

/// Stores a state with bits and flags and makes it effective; the caller's copies hold the effective bits.
void RestrictTo(Restriction& ioRestriction)
{
    // The store must come first: it takes the values as requested, while the next call gets
    // pointers to the bits and flags and may replace them with the effective ones.
    SetAppEnabledKeyScriptsInfo(ioRestriction.state, ioRestriction.bits, ioRestriction.flags);
    SetInputMenuState(ioRestriction.state, &ioRestriction.bits, &ioRestriction.flags);
}

// Expects bits and flags that RestrictTo or GenerateEnabledBitArray has already worked out; the
// stored ones may differ from what the state really allows.
bool IsAllowed(ScriptCode inScript, const Restriction& inEffective)
{
    return inScript == smUnicodeScript ? (inEffective.flags & kUnicodeScriptEnabledMask) != 0
                                       : (inEffective.bits & BitOf(inScript)) != 0;
}

void UnimplementedHandler(SMgrRecord*)
{
    PX_REPORT("KeyScript: UnimplementedHandler", nullptr, noErr);
}

// The stored state picks the target. With a list or all scripts it is the next one allowed; with a
// pair it is the pair's other member, and a key script outside the pair goes to the views or
// system script first.
void SetToNextScriptHandler(SMgrRecord* inRecord)
{
    if (!GetCommandSpaceState() || CommonGuard(inRecord))
        return;
    const Restriction stored = StoredRestriction();
    const ScriptCode current = inRecord->KeyScript();
    ScriptCode target = current;
    switch (stored.state) {
    case kKeyScriptsAll:
    case kKeyScriptsListed: target = GetNextScript(current, stored.bits, stored.flags); break;
    case kKeyScriptsViewsAndRoman:
        target = LNGGetViewsScript() == current ? ScriptCode(smRoman) : LNGGetViewsScript();
        break;
    case kKeyScriptsSystemAndRoman:
        target = inRecord->SysScript() == current ? ScriptCode(smRoman) : inRecord->SysScript();
        break;
    // In the other states, such as no switching or Roman only, the verb counts as handled although
    // the key script stays.
    default: SetResult(inRecord); return;
    }
    SetKeyScript(target, false, true);
    SetResult(inRecord);
}

void SetToSystemScriptHandler(SMgrRecord* inRecord)
{
    if (CommonGuard(inRecord))
        return;
    SetKeyScript(inRecord->SysScript(), true, true);
    SetResult(inRecord);
}

void SwapKeyScriptHandler(SMgrRecord* inRecord)
{
    if (CommonGuard(inRecord))
        return;
    SetKeyScript(inRecord->LastScript(), true, true);
    SetResult(inRecord);
}

void SetToRomanScriptHandler(SMgrRecord* inRecord)
{
    if (CommonGuard(inRecord))
        return;
    SetKeyScript(smRoman, false, true);
    SetResult(inRecord);
}

void SetToNextInputHandler(SMgrRecord* inRecord)
{
    if (!GetCommandOptionSpaceState())
        return;
    const ScriptRecord* script = ScriptRecordOf(inRecord, inRecord->KeyScript());
    PX_REQUIRE_AS(script != nullptr, "scriptRecPtr != NULL", "SetToNextInputHandler: NULL scriptRecPtr");
    // With a single layout there is nothing to step to, and the verb stays unhandled.
    if (script->scriptKCHRCount < 2)
        return;
    if (StoredRestriction().state != kKeyScriptsNoSwitching) {
        // Steps to the next menu item and wraps at the script's last layout. With three layouts at
        // items 5 to 7 and item 7 current, its position 3 equals the count, so 7 - 3 + 1 gives
        // item 5. This relies on a script's layouts standing next to each other in the menu.
        SInt32 item = script->scriptKeysItemNum;
        const InputItemInfo* current = ItemAt(inRecord, item);
        if (current != nullptr && current->scriptPosition == script->scriptKCHRCount)
            item -= script->scriptKCHRCount;
        ActivateNewInput(static_cast<SInt16>(item + 1), false);
    }
    SetResult(inRecord);
}

/// Verbs -6, -23 and -24: restrict, and leave a key script that the restriction no longer allows.
void RestrictAndLeave(SMgrRecord* inRecord, UInt8 inState, bool inToSystemScript)
{
    Restriction restriction = StoredRestriction();
    // An enabled Unicode script is narrowed to ASCII only, not switched off; if it was disabled,
    // it stays so.
    if ((restriction.flags & kUnicodeScriptEnabledMask) != 0)
        restriction.flags |= kUnicodeScriptASCIIOnlyMask;
    restriction.state = inState;
    RestrictTo(restriction);
    const ScriptCode current = inRecord->KeyScript();
    // The bits are the effective ones by now, as RestrictTo has replaced them. A Unicode key
    // script is left in every case, even where the flags still enable it.
    if (current != smUnicodeScript && (restriction.bits & BitOf(current)) != 0) {
        SetResult(inRecord);
        return;
    }
    // On the way to the system script, a document that uses ASCII input keeps its key script; the
    // verb still counts as handled.
    if (!inToSystemScript)
        SetKeyScript(smRoman, false, true);
    else if (!_IsTSMDocumentUsingAsciiInput(nullptr, nullptr))
        SetKeyScript(inRecord->SysScript(), false, true);
    SetResult(inRecord);
}

void DisableAllButSystemAndRomanHandler(SMgrRecord* inRecord)
{
    RestrictAndLeave(inRecord, kKeyScriptsSystemAndRoman, true);
}

void EnableRomanOnlyHandler(SMgrRecord* inRecord)
{
    RestrictAndLeave(inRecord, kKeyScriptsRomanOnly, false);
}

void EnableViewsAndRomanOnlyHandler(SMgrRecord* inRecord)
{
    RestrictAndLeave(inRecord, kKeyScriptsViewsAndRoman, false);
}

void EnableAllKeyScriptsHandler(SMgrRecord* inRecord)
{
    Restriction restriction = StoredRestriction();
    // A stored list survives the restricting verbs, so this goes back to it: bits of 3 give the
    // listed state, and only a full set of 32 bits gives the unrestricted one.
    restriction.state = restriction.bits == kAllScriptBits ? kKeyScriptsAll : kKeyScriptsListed;
    restriction.flags = kUnicodeFlagsAll;
    // A Unicode document can take more than ASCII from the Unicode script, so the narrowing flag
    // is dropped for it.
    if (_IsCurrentTSMDocumentUnicodePriv())
        restriction.flags &= ~kUnicodeScriptASCIIOnlyMask;
    RestrictTo(restriction);
    SetResult(inRecord);
}

void DisableSwitchingHandler(SMgrRecord* inRecord)
{
    // Only the state changes. The bits and flags are stored again as they were read, so that
    // EnableAllKeyScriptsHandler can later find the list.
    Restriction restriction = StoredRestriction();
    restriction.state = kKeyScriptsNoSwitching;
    RestrictTo(restriction);
    SetResult(inRecord);
}

// Acts on the last menu item, so the About item must stay at the end of the menu. Without a menu
// nothing is changed, yet the verb counts as handled.
void SetAboutItemEnabled(SMgrRecord* inRecord, bool inEnable)
{
    if (inRecord->smgrKbdMenuAvail && inRecord->smgrInputMenuHandle != nullptr) {
        const MenuItemIndex last = CountMenuItems(inRecord->smgrInputMenuHandle);
        if (inEnable)
            EnableMenuItem(inRecord->smgrInputMenuHandle, last);
        else
            DisableMenuItem(inRecord->smgrInputMenuHandle, last);
    }
    SetResult(inRecord);
}

void DisableAboutItemHandler(SMgrRecord* inRecord)
{
    SetAboutItemEnabled(inRecord, false);
}

void EnableAboutItemHandler(SMgrRecord* inRecord)
{
    SetAboutItemEnabled(inRecord, true);
}

// Works out the effective bits in a local copy, leaving the stored restriction alone, and moves
// off a key script that they exclude. It never sets the result.
void SynchInputMenuStateHandler(SMgrRecord* inRecord)
{
    Restriction restriction = StoredRestriction();
    GenerateEnabledBitArray(restriction.state, &restriction.bits, &restriction.flags);
    if (restriction.state == kKeyScriptsAll || restriction.state == kKeyScriptsNoSwitching)
        return;
    if (IsAllowed(inRecord->KeyScript(), restriction))
        return;
    const bool system = (restriction.bits & BitOf(inRecord->SysScript())) != 0;
    SetKeyScript(system ? inRecord->SysScript() : ScriptCode(smRoman), false, true);
}

/// A script's default input mode and the component that has it.
struct DefaultMode {
    Ref<KyStringRef> mode;
    TSMComponentID component = 0;
};

DefaultMode CopyMode(ScriptCode inScript)
{
    KyStringRef mode = nullptr;
    TSMComponentID component = 0;
    CopyDefaultInputMode(inScript, &mode, &component);
    // The copied string comes with a reference that the caller owns; Adopted takes it over, so it
    // is released with the DefaultMode.
    return { Adopted(mode), component };
}

void JISKeyKanaHandler(SMgrRecord* inRecord)
{
    if (inRecord->Enabled() <= 1 || inRecord->KeyScript() == smJapanese)
        return;
    const DefaultMode japanese = CopyMode(smJapanese);
    // The Roman mode is asked for only when there is a Japanese one; otherwise the empty value
    // fails the test below and the script switch is used.
    const DefaultMode roman = japanese.mode != nullptr ? CopyMode(smRoman) : DefaultMode {};
    // When both scripts default to the same mode of the same component, the Japanese mode is
    // selected by name instead of through a script switch.
    if (japanese.mode != nullptr && roman.mode != nullptr && japanese.component == roman.component
        && KyEqual(japanese.mode, roman.mode)) {
        TSMSelectInputMode(ConvertToComponentID(japanese.component), MakeString(kJapaneseInputMode));
    } else {
        SetKeyScript(smJapanese, true, false);
    }
    if (inRecord->KeyScript() != smJapanese)
        SetResult(inRecord);
}

// Prefers the default Roman input mode and falls back to a switch to the Roman script. Only that
// fallback sets the result.
void JISKeyEisuHandler(SMgrRecord* inRecord)
{
    if (inRecord->Enabled() <= 1)
        return;
    if (CopyMode(smJapanese).mode == nullptr) {
        SetKeyScript(smJapanese, true, false);
        return;
    }
    const DefaultMode roman = CopyMode(smRoman);
    if (roman.mode != nullptr) {
        TSMSelectInputMode(ConvertToComponentID(roman.component), roman.mode);
        return;
    }
    SetKeyScript(smRoman, true, true);
    SetResult(inRecord);
}

void EnableType4InputHandler(SMgrRecord* inRecord)
{
    if (!IsUnicodeEnabled())
        return;
    Restriction restriction = StoredRestriction();
    // Assigned rather than added, so that the ASCII-only flag goes away.
    restriction.flags = kUnicodeScriptEnabledMask;
    RestrictTo(restriction);
    SetResult(inRecord);
}

void DisableType4InputHandler(SMgrRecord* inRecord)
{
    Restriction restriction = StoredRestriction();
    // The Unicode script stays enabled but is limited to ASCII, the reverse of
    // EnableType4InputHandler.
    restriction.flags = kUnicodeFlagsAll;
    RestrictTo(restriction);
    if (inRecord->KeyScript() == smUnicodeScript && !_IsTSMDocumentUsingAsciiInput(nullptr, nullptr)) {
        const bool system = (restriction.bits & BitOf(inRecord->SysScript())) != 0;
        SetKeyScript(system ? inRecord->SysScript() : ScriptCode(smRoman), false, true);
    }
    SetResult(inRecord);
}

// Goes back to the script used before, where SetToNextScriptHandler would step through the list.
// The other states have at most a pair to switch between, so they are left to that handler.
void ToggleInputModes(SMgrRecord* inRecord)
{
    if (!GetCommandSpaceState() || CommonGuard(inRecord))
        return;
    const Restriction stored = StoredRestriction();
    if (stored.state != kKeyScriptsAll && stored.state != kKeyScriptsListed) {
        SetToNextScriptHandler(inRecord);
        return;
    }
    ScriptCode target = ReadPreviousKeyScript();
    // No script was remembered, or it is no longer enabled: take the next one in the list instead.
    if (target == -1 || !GetKeyScriptState(target))
        target = GetNextScript(inRecord->KeyScript(), stored.bits, stored.flags);
    // A target equal to the current script would change nothing, so Roman is taken.
    if (target == inRecord->KeyScript())
        target = smRoman;
    SetKeyScript(target, false, true);
    SetResult(inRecord);
}

using VerbHandler = void (*)(SMgrRecord*);

// Indexed by the negated verb, so the order is fixed: -6 reaches
// DisableAllButSystemAndRomanHandler. Slot 0 only fills the place, as code 0 goes to
// PositiveHandler. A new verb needs both an entry here and a larger kVerbCount; a missing entry
// would be a null pointer.
constexpr VerbHandler gKeyScriptVectorTable[kVerbCount] = {
    UnimplementedHandler,
    SetToNextScriptHandler,
    SetToSystemScriptHandler,
    SwapKeyScriptHandler,
    SetToNextInputHandler,
    UnimplementedHandler,
    DisableAllButSystemAndRomanHandler,
    EnableAllKeyScriptsHandler,
    UnimplementedHandler,
    UnimplementedHandler,
    UnimplementedHandler,
    UnimplementedHandler,
    DisableSwitchingHandler,
    DisableAboutItemHandler,
    EnableAboutItemHandler,
    UnimplementedHandler,
    UnimplementedHandler,
    SetToRomanScriptHandler,
    SynchInputMenuStateHandler,
    JISKeyKanaHandler,
    JISKeyEisuHandler,
    EnableType4InputHandler,
    DisableType4InputHandler,
    EnableRomanOnlyHandler,
    EnableViewsAndRomanOnlyHandler,
    ToggleInputModes,
};

void PositiveHandler(SMgrRecord* inRecord, SInt16 inCode)
{
    // Code 0, the Roman script, is let through even when there is only one script.
    if (inCode != 0 && CommonGuard(inRecord))
        return;
    ScriptCode script = inCode;
    // The force bit skips both refusals below: leaving the Unicode key script, and changing script
    // while the general flags hold the stored one. It must be cleared before the range check.
    if ((script & kKeyScriptForceBit) != 0) {
        script &= ~kKeyScriptForceBit;
    } else {
        if (inRecord->KeyScript() == smUnicodeScript)
            return;
        if ((inRecord->GenFlags() & kForceStoredKeyScriptFlag) != 0 && script != inRecord->KeyScript())
            return;
    }
    PX_REQUIRE_AS(script <= smUninterp || script == smUnicodeScript, "KeyScript: invalid ScriptCode", nullptr);
    SetKeyScript(script, true, false);
    SetResult(inRecord);
}

}

OSStatus IsKeyScriptHandled(const SMgrRecord* inRecord)
{
    return inRecord->smgrKeyScriptResult ? noErr : eventNotHandledErr;
}

// Codes from 0 up name a script and go to PositiveHandler; negative ones go through the table. The
// result flag is cleared before either.
void KeyScript(SInt16 inCode)
try {
    SMgrRecord* record = LMGetIntlSpec();
    // Set when the verb has already run ahead of InitKeybdMenu, so that the table does not run it
    // a second time.
    bool unicodeVerbRan = false;
    if (!gKeybdMenuInitialized) {
        if (inCode == kKeyScriptEnableType4Input) {
            EnableType4InputHandler(record);
            unicodeVerbRan = true;
        }
        InitKeybdMenu();
    }
    record->smgrKeyScriptResult = false;
    if (inCode >= 0) {
        PositiveHandler(record, inCode);
        return;
    }
    // Held in 32 bits because -32768 has no positive counterpart in 16; it becomes 32768 and is
    // turned away by the range check.
    const SInt32 verb = -SInt32 { inCode };
    PX_REQUIRE_AS(verb >= 1 && verb < kVerbCount, "KeyScript: unknown negative verb", nullptr);
    if (!unicodeVerbRan)
        gKeyScriptVectorTable[verb](record);
}
PX_CATCH()

void KeyScriptEnable(SInt16 inKeyScriptCount, const ScriptCode* inKeyScriptCodes)
try {
    if (!gKeybdMenuInitialized)
        InitKeybdMenu();
    // Starts empty rather than from the stored restriction, so each call replaces the earlier
    // list. A null or empty list leaves Roman alone.
    Restriction restriction;
    for (SInt16 i = 0; i < inKeyScriptCount && inKeyScriptCodes != nullptr; ++i) {
        // The Unicode script adds no bit and is enabled through the flags, if it is available. A
        // list of Japanese alone gives 2, and with the Roman bit below 3.
        restriction.bits |= BitOf(inKeyScriptCodes[i]);
        if (inKeyScriptCodes[i] == smUnicodeScript && IsUnicodeEnabled())
            restriction.flags = kUnicodeScriptEnabledMask;
    }
    restriction.bits |= kRomanBit;
    restriction.state = kKeyScriptsListed;
    RestrictTo(restriction);
    SMgrRecord* record = LMGetIntlSpec();
    // Tests the effective values that RestrictTo left. A key script that is no longer allowed
    // gives way to the system script, or to Roman, which is always in the list.
    if (IsAllowed(record->KeyScript(), restriction))
        return;
    const bool system = IsAllowed(record->SysScript(), restriction);
    SetKeyScript(system ? record->SysScript() : ScriptCode(smRoman), false, true);
}
PX_CATCH()
