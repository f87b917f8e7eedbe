// The keyboard menu's state inside the library: key-script restrictions, the order of scripts, the key-script
// state, switching inputs, and the menu itself.
#pragma once

#include "Keyboards/Source/ScriptManagerRecord.h"

#include <Plexa/InputSources.h>
#include <Plexa/KeyScripts.h>

/// The id of the keyboard menu.
constexpr MenuID kKeyboardMenuID = -16491;

/// Whether the keyboard menu exists and holds the inputs.
bool IsKeyboardMenuAvailable();

/// The script after `inScript` in the installed-script order whose bit is set and whose key-script state is on;
/// the Unicode script when none is and flag bit 0 allows it; else the first such script from the start; else
/// `inScript` itself.
ScriptCode GetNextScript(ScriptCode inScript, UInt32 inActiveKeyScriptsBitArray, UInt32 inUnicodeInputEnabled);

/// The per-process restriction of key scripts: a state code, the allowed scripts 0 to 31 as bits, and the Unicode
/// flags (bit 0 its input sources allowed, bit 1 only the ASCII-capable ones).
enum : UInt8 {
    kKeyScriptsAll = 0,
    kKeyScriptsNoSwitching = 1,
    kKeyScriptsListed = 2,
    kKeyScriptsRomanOnly = 3,
    kKeyScriptsViewsAndRoman = 4,
    kKeyScriptsSystemAndRoman = 255
};
constexpr UInt32 kUnicodeScriptEnabledMask = 1 << 0;
constexpr UInt32 kUnicodeScriptASCIIOnlyMask = 1 << 1;

/// What the text services manager learns when the restriction changes: the state and its effective bits and flags.
using AppEnabledKeyScriptsInfoChangedProcPtr = void (*)(UInt8 inMenuState, UInt32 inBitArray, UInt32 inUnicode);

/// The stored restriction; any output may be null.
OSStatus GetAppEnabledKeyScriptsInfo(UInt8* outMenuState, UInt32* outBitArray, UInt32* outUnicodeIsEnabled);
/// Tells the platform's script layer, then stores the restriction.
OSStatus SetAppEnabledKeyScriptsInfo(UInt8 inMenuState, UInt32 inBitArray, UInt32 inEnableUnicode);
/// Turns stored bits and flags into the effective ones of a state, in place.
void GenerateEnabledBitArray(UInt8 inMenuState, UInt32* ioScriptsEnabledBitArray, UInt32* ioEnableUnicode);
/// With the keyboard menu available: makes the caller's bits and flags effective and tells the callback.
void SetInputMenuState(UInt8 inMenuState, UInt32* ioBitArray, UInt32* ioEnableUnicode);
void RegisterAppEnabledKeyScriptsInfoChangedCallback(AppEnabledKeyScriptsInfoChangedProcPtr inCallback);
AppEnabledKeyScriptsInfoChangedProcPtr GetAppEnabledKeyScriptsInfoChangedCallback();

/// Value 1: the script's input sources may be offered; value 2 with it: only the ASCII-capable ones.
UInt32 GetScriptEnabledStateBitField(ScriptCode inScript);
/// Whether the restriction allows the script; when not, the next one that it allows, if asked.
Boolean IsScriptEnabledForCurrentState(ScriptCode inScript, ScriptCode* outAltScript);

// Key-script verbs.

/// Added to a script code, switches to it even when the key script is the Unicode script.
constexpr SInt16 kKeyScriptForceBit = 0x80;

/// 0 when the last KeyScript acted, else eventNotHandledErr.
OSStatus IsKeyScriptHandled(const SMgrRecord* inRecord);

// Key-script state and stored key scripts.

/// While non-zero, WriteKeyScript does nothing; while gKeyboardMenuDontWriteToKyPrefs is, it does not write the
/// preferences.
extern SInt32 gKeyboardMenuDontWrite;
extern SInt32 gKeyboardMenuDontWriteToKyPrefs;
extern Boolean gIgnoreAtLeastOneInputMethodEnabled;

OSStatus FlushKeyScriptStates();
void InvalidateEnabledKeyScript();
Boolean IsAllKeyScriptDisabled();
/// A key script that the pasteboard holds, as another process recorded it: its layout id goes to its script
/// variable, the script is returned. A layout that this process does not have (that of a host keyboard, which a
/// process without a display lacks) leaves the variable as it was, since keys read through it would type nothing.
ScriptCode UnpackKeyScript(SInt32 inPacked);
/// The stored key script; its layout id goes to its script variable as `UnpackKeyScript` says.
ScriptCode ReadKeyScript();
/// The stored previous key script; -1 for none.
ScriptCode ReadPreviousKeyScript();
OSStatus WriteKeyScript(ScriptCode inNewScript, ScriptCode inOldScript);
Boolean IsThereAtLeastOneInputMethodEnabled();
Boolean IsInputMethodEnabled(ConstStringPtr inComponentName);
void InvalidateEnabledInputMethods();
OSStatus EnableKeyboardLayout(SInt32 inLayoutID);
OSStatus DisableKeyboardLayout(SInt32 inLayoutID);
void InvalidateKeyboardMenuShortcuts();
/// Makes the component manager register the system's text services, once until the flag is cleared.
void CallRegisterSystemComponents();
extern Boolean gCallRegisterSystemComponentsDone;

// Switching to a new input.

/// While set, a switch leaves the key-translation data alone.
extern Boolean gDontCallxSwapKybd;

struct ActivateNewInputContext {
    SInt16 newInputIndex = 0;
    SInt16 oldInputIndex = 0;
    SInt16 oldLastScript = 0;
    SInt16 oldItlbKeys = 0;
    UInt32 prefsComponent = 0;
};

void SetKeyScript(ScriptCode inScriptID, Boolean inStrict, Boolean inInterpretScript);
/// 0 with the script's default item, -1 when the menu must be built first, -3 when the script has no usable one.
SInt32 GetScriptDefaultEntry(SMgrRecord* inRecord, ScriptCode inScriptID, SInt16* outInputItemIndex, Boolean inStrict);
TSMInputSourceRef CreateInputSourceRefForInputItemIndex(SInt16 inInputItemIndex);
OSErr ActivateNewInput(SInt16 inNewInputIndex, Boolean inCheckIfNew);
OSErr ActivateNewInput_Prepare(SInt16 inNewInputIndex, Boolean inCheckIfNew, ActivateNewInputContext** outContext);
OSErr ActivateNewInput_Commit(ActivateNewInputContext* inContext);
void ActivateNewInput_BackOut(ActivateNewInputContext* inContext);
Boolean MapInputIDToInputItemIndex(
    ScriptCode inScript, OSType inClass, SInt32 inTSMID, SInt16* outInputItemIndex, Boolean* outIsSelected);

// Start-up of the keyboard menu.

extern Boolean gKeybdMenuInitialized;
extern Boolean gCharacterPalettesOnly;
OSStatus InitKeybdMenu();
UInt32 GetInputMethodScripts();
void SetInputMethodScripts(UInt32 inScripts);
ScriptCode ValidKeyScript(ScriptCode inScript);
/// Reads again the script services' stored preferences, which another process may have changed; with the flag, the
/// international values are reloaded too.
OSStatus SyncAllScriptMgrPrefs(Boolean inReloadIntlPrefs);

// Building the menu.

/// Item 0 is never an input; with a menu the last element is the closing item.
void BuildInputMenu(
    const InputItems& inItems, SInt32 inElementCount, MenuRef inMenu, std::vector<InputItemInfo>& ioItemArray);
SInt32 GetNumberOfScriptDividers(const InputItemTempInfo* inItems, SInt32 inCount);
MenuRef CreateInputMenu();
/// Checks the item of the current input, the key script's recorded item, and unchecks every other.
void MarkCurrentInputItem(SMgrRecord* inRecord);
OSStatus RebuildKeybdMenu_NoReset();
OSStatus SetInputItemIconRef(InputItemInfo& ioElement);
void ReleaseInputIconRef(InputItemInfo& ioElement);

// Input items.

InputItems BuildTempInputMenuItemsInfo();
/// The published items, or those gathered here and then published.
InputItems CopyInputItems();

// Event handlers.

extern Boolean gKeyboardMenuOpeningDone;
void InstallKeyboardMenuEventHandler(SMgrRecord* inRecord);
void InstallKeyboardMenuHandler(SMgrRecord* inRecord);
/// Opens the preference pane where the user chooses the inputs.
OSStatus TalvinCustomizeKeyboardMenu();
OSStatus KeyboardMenuItemHandler(SMgrRecord* inRecord, MenuItemIndex inMenuItem);
void KeyboardMenuOpeningHandler(SMgrRecord* inRecord, MenuRef inMenuRef);
Boolean WouldConsumeJISKeyEisu(SMgrRecord* inRecord);
/// The JIS Kana (104) and Eisu (102) keys of a raw key event (kind 1 down, 2 repeat): 0 when consumed.
OSStatus ProcessKanaEisuKey(UInt32 inEventKind, UInt32 inKeyCode);

// Script services.

/// Whether this application is in front, as the script services last heard.
extern Boolean gThisAppIsActive;
/// The script services' part of the application going to the back: it no longer counts as in front.
void SMHandleAppDeactivatedEvent();
