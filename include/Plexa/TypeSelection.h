// Type-select: finding the item of a list whose name the user is typing, from classic key events.
#pragma once

#include <Plexa/ClassicEvents.h>

PX_BEGIN_C

enum PX_TYPED(SInt16) {
    kTypeSelectLongestKeyStrokes = 63
};

/// The caller's record of what was typed.
typedef struct TypeSelectRecord {
    UInt32 tsrLastKeyTime; ///< Ticks of the last key taken.
    ScriptCode tsrScript;  ///< The script of the typed characters.
    Str63 tsrKeyStrokes;   ///< The characters, at most 63, counted.
} TypeSelectRecord;

enum PX_TYPED(SInt16) {
    selectPrevItem = -1,
    selectNextItem = 0,
    selectFirstItem = 1
};

/// Names item `inItem` (from 1): its script and its counted name, or a null name for an item without one. False
/// when it cannot answer, which ends the list.
typedef Boolean (*IndexToStringProcPtr)(
    SInt16 inItem, ScriptCode* outItemsScript, StringPtr* outItemsStringPtr, void* inYourDataPtr);
typedef IndexToStringProcPtr IndexToStringUPP;

PLEXA_EXPORT IndexToStringUPP NewIndexToStringUPP(IndexToStringProcPtr inProc);
PLEXA_EXPORT void DisposeIndexToStringUPP(IndexToStringUPP inUPP);
PLEXA_EXPORT Boolean InvokeIndexToStringUPP(SInt16 inItem, ScriptCode* outItemsScript, StringPtr* outItemsStringPtr,
    void* inYourDataPtr, IndexToStringUPP inUPP);

/// Forgets what was typed.
PLEXA_EXPORT void TypeSelectClear(TypeSelectRecord* ioRecord);

/// Adds the character of a key-down event; false for any other event, for a key that clears the record (command,
/// backspace, escape) and for a 64th character. A pause over twice the key threshold, or another key script,
/// starts again.
PLEXA_EXPORT Boolean TypeSelectNewKey(const EventRecord* inEvent, TypeSelectRecord* ioRecord);

/// The order of the typed characters against a counted string: by script, then by the string's sorting.
PLEXA_EXPORT SInt16 TypeSelectCompare(
    const TypeSelectRecord* inRecord, ScriptCode inTestStringScript, StringPtr inTestStringPtr);

/// The item (from 1) that best answers what was typed, in a mode: 0 the exact match or the first name after the
/// text, -1 or 1 the last or first that sorts so; with nothing typed, the last name (mode below 1) or the first.
/// 0 when the list names nothing.
PLEXA_EXPORT SInt16 TypeSelectFindItem(const TypeSelectRecord* inRecord, SInt16 inListSize, SInt16 inSelectMode,
    IndexToStringUPP inGetStringProc, void* inYourDataPtr);

PX_END_C
