// The script manager's record as the keyboard menu keeps it: one per process, with a record for each script.
//
// The key script, the previous one, the system script, the count of enabled scripts and the general flags are the
// platform's script-manager variables; the record reads and writes them there, so that every caller sees one
// value. The rest is the keyboard menu's own.
#pragma once

#include "Keyboards/Source/KeyboardMenuItems.h"

#include <Plexa/Menus.h>

#include <Platform/Scripts.h>

#include <array>
#include <memory>
#include <vector>

/// The keyboard menu's part of a script's record.
struct ScriptRecord {
    ScriptCode scriptCode = smRoman;
    /// The keyboard-menu item of the script's current input; 0 for none. Items above 127 are not recorded.
    SInt8 scriptKeysItemNum = 0;
    /// The number of keyboard-menu items of the script.
    UInt8 scriptKCHRCount = 0;

    bool Enabled() const;
};

constexpr UInt32 kShowKeyboardMenuAlwaysFlag = 0x80000000;
constexpr UInt32 kForceStoredKeyScriptFlag = 0x08000000;
constexpr SInt16 kHighestItemNumber = INT8_MAX;

struct SMgrRecord {
    SInt16 Enabled() const;
    ScriptCode SysScript() const;
    ScriptCode LastScript() const;
    ScriptCode KeyScript() const;
    UInt32 GenFlags() const;
    void SetLastScript(ScriptCode inScript);
    void SetKeyScript(ScriptCode inScript);
    /// Adds 1 to the change counter.
    void Munge();

    std::unique_ptr<ScriptRecord> smgrUnicodeRecPtr;
    /// The keyboard menu, made once and kept across rebuilds.
    MenuRef smgrInputMenuHandle = nullptr;
    /// The keyboard-menu item array, one element per menu item; replaced at every build.
    std::unique_ptr<std::vector<InputItemInfo>> smgrKeyboardMenuPtr;
    Boolean smgrKbdMenuAvail = false;
    /// Set whenever a keyboard-layout configuration record is created.
    UInt8 smgrReservedG = 0;
    Boolean smgrKeyScriptResult = false;
    std::array<ScriptRecord, smUninterp + 1> smgrEntry;
};

/// The process's record, the same for its whole life.
SMgrRecord* LMGetIntlSpec();

/// The record of a script 0 to 32; null, after a report, for any other.
ScriptRecord* GetScriptRecPtr(SMgrRecord* inRecord, ScriptCode inScript);
/// The same, with the Unicode script's record for 126.
ScriptRecord* ScriptRecordOf(SMgrRecord* inRecord, ScriptCode inScript);

/// Records an item number as a script's current input: only 1 to 127 can be held, anything else is none.
void SetScriptKeysItemNum(ScriptRecord& ioRecord, SInt32 inItem);

/// The number of elements of the item array; 0 when there is none.
SInt32 ItemArrayCount(const SMgrRecord* inRecord);
/// The element of an item number, or null outside the array.
InputItemInfo* ItemAt(SMgrRecord* inRecord, SInt32 inItem);
