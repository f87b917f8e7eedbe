// The script manager's record and the per-script records of the keyboard menu.

#include "Keyboards/Source/ScriptManagerRecord.h"

#include "Support/Report.h"

bool ScriptRecord::Enabled() const
{
    return GetScriptVariable(scriptCode, smScriptEnabled) != 0;
}

SInt16 SMgrRecord::Enabled() const
{
    return static_cast<SInt16>(GetScriptManagerVariable(smEnabled));
}

ScriptCode SMgrRecord::SysScript() const
{
    return static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
}

ScriptCode SMgrRecord::LastScript() const
{
    return static_cast<ScriptCode>(GetScriptManagerVariable(smLastScript));
}

ScriptCode SMgrRecord::KeyScript() const
{
    return static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
}

UInt32 SMgrRecord::GenFlags() const
{
    return static_cast<UInt32>(GetScriptManagerVariable(smGenFlags));
}

void SMgrRecord::SetLastScript(ScriptCode inScript)
{
    SetScriptManagerVariable(smLastScript, inScript);
}

void SMgrRecord::SetKeyScript(ScriptCode inScript)
{
    SetScriptManagerVariable(smKeyScript, inScript);
}

void SMgrRecord::Munge()
{
    // Every change of a variable counts once, this one too.
    SetScriptManagerVariable(smMunged, GetScriptManagerVariable(smMunged));
}

SMgrRecord* LMGetIntlSpec()
{
    static auto* const sRecord = [] {
        auto* record = new SMgrRecord;
        for (ScriptCode script = smRoman; script <= smUninterp; ++script)
            record->smgrEntry[static_cast<size_t>(script)].scriptCode = script;
        record->smgrUnicodeRecPtr = std::make_unique<ScriptRecord>();
        record->smgrUnicodeRecPtr->scriptCode = smUnicodeScript;
        return record;
    }();
    return sRecord;
}

ScriptRecord* GetScriptRecPtr(SMgrRecord* inRecord, ScriptCode inScript)
{
    PX_REQUIRE_AS(smRoman <= inScript && inScript <= smUninterp, "smRoman <= inScript && inScript <= smUninterp",
        "GetScriptRecPtr_OutOfRange", static_cast<ScriptRecord*>(nullptr));
    return &inRecord->smgrEntry[static_cast<size_t>(inScript)];
}

ScriptRecord* ScriptRecordOf(SMgrRecord* inRecord, ScriptCode inScript)
{
    return inScript == smUnicodeScript ? inRecord->smgrUnicodeRecPtr.get() : GetScriptRecPtr(inRecord, inScript);
}

void SetScriptKeysItemNum(ScriptRecord& ioRecord, SInt32 inItem)
{
    // A signed byte cannot hold a larger item number: recording it would index the array below its start.
    ioRecord.scriptKeysItemNum = inItem >= 1 && inItem <= kHighestItemNumber ? static_cast<SInt8>(inItem) : 0;
}

SInt32 ItemArrayCount(const SMgrRecord* inRecord)
{
    return inRecord->smgrKeyboardMenuPtr != nullptr ? static_cast<SInt32>(inRecord->smgrKeyboardMenuPtr->size()) : 0;
}

InputItemInfo* ItemAt(SMgrRecord* inRecord, SInt32 inItem)
{
    if (inItem < 0 || inItem >= ItemArrayCount(inRecord))
        return nullptr;
    return &(*inRecord->smgrKeyboardMenuPtr)[static_cast<size_t>(inItem)];
}
