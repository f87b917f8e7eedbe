// The input services' mirrors on named pasteboards: every process keeps its own copy of the input-service state,
// and what must agree across the login session is published by one process and read back by the others.
//
// Payloads are packed records in native byte order (all processes of a session share one machine). Each is read
// and written field by field at the offsets below, never by casting bytes to a structure, and every count found in
// published data is checked against the data's length.
#pragma once

#include "Support/Numeric.h"

#include <Platform/Components.h>
#include <Platform/KyPasteboard.h>
#include <Plexa/InputServices.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

constexpr UInt32 kInputServicesPasteboardItem = 'KbdM';
constexpr size_t kStr255Size = 256;
using PasteboardName = std::array<UInt8, kStr255Size>;

/// A length-prefixed name; empty for null.
PasteboardName MakePasteboardName(ConstStringPtr inName);
void CopyPasteboardName(const PasteboardName& inName, StringPtr outName);

/// Native-order fields of packed records.
template<typename T>
T ReadPackedField(const UInt8* inRecord, size_t inOffset)
{
    T value;
    std::memcpy(&value, inRecord + inOffset, sizeof(T));
    return value;
}

template<typename T>
void WritePackedField(UInt8* ioRecord, size_t inOffset, T inValue)
{
    std::memcpy(ioRecord + inOffset, &inValue, sizeof(T));
}

/// The record at an iterator's place; null when the place is outside the records.
template<typename Record>
Record* RecordAtPlace(std::vector<Record>& ioRecords, SInt32 inPlace)
{
    return inPlace >= 0 && size_t(inPlace) < ioRecords.size() ? &ioRecords[size_t(inPlace)] : nullptr;
}

/// Whether an iterator's record is marked for deletion. A place outside the records counts as marked.
template<typename Record, typename Mark>
Boolean IsMarkedForDeletion(const Record* inRecord, Mark Record::*inMark)
{
    return inRecord == nullptr || inRecord->*inMark != 0;
}

/// Marks an iterator's record for deletion; false when there is no record.
template<typename Record, typename Mark>
bool MarkForDeletion(Record* ioRecord, Mark Record::*inMark)
{
    if (ioRecord == nullptr)
        return false;
    ioRecord->*inMark = 1;
    return true;
}

/// What an iterator hands out of an input method's record: all zero for one marked for deletion.
template<typename Record, typename Mark>
void StoreInputMethod(const Record& inRecord, Mark Record::*inMark, ScriptCode inScript, ScriptCode* outScript,
    TextServiceClass* outClass, TSMComponentID* outComponent)
{
    const bool marked = inRecord.*inMark != 0;
    StoreIfWanted(outScript, marked ? ScriptCode { 0 } : inScript);
    StoreIfWanted(outClass, marked ? TextServiceClass { 0 } : inRecord.tsClass);
    StoreIfWanted(outComponent, marked ? TSMComponentID { 0 } : static_cast<TSMComponentID>(inRecord.component));
}

/// Begins a generation and sets one flavour in it; noErr, or the error of either step.
SInt32 PublishPasteboardData(
    KyPasteboardRef inPasteboard, UInt32 inItem, KyStringRef inFlavor, KyDataRef inData, KyIndex* outGeneration);

/// The pasteboard of a name, created on first use; null while the service cannot be reached, and tried again.
KyPasteboardRef GetNamedPasteboard(KyPasteboardRef& ioCached, KyStringRef inName);

// The text-service collections.

enum PasteboardCollectionSelector : UInt32 {
    kPBInstalledTextServiceComponent = 0,
    kPBEnabledInputMethods = 1,
    kPBEnabledKeyScripts = 2,
};

constexpr size_t kTextServiceCollectionHeaderSize = 6;
constexpr size_t kTextServiceCollectionElemSize = 266;

/// A published collection as an iterator sees it: its own copy.
struct PasteboardTextServiceCollectionIterator;
using PasteboardTextServiceCollectionIteratorRef = PasteboardTextServiceCollectionIterator*;

KyPasteboardRef GetIMPasteboardRef(UInt32 inSel);
void CheckPasteboardTextServiceCollection(UInt32 inSel);
void AddPasteboardTextServiceComponentInfo(UInt32 inSel, Component inComponent, TSMComponentID inTSMID,
    TextServiceClass inClass, ScriptCode inScript, ConstStringPtr inComponentName);
void SetPasteboardTextServiceCollection(UInt32 inSel);
void ResetPasteboardTextServiceCollection(UInt32 inSel);
/// Drops what the selector's working buffer holds, publishing nothing.
void DiscardPasteboardTextServiceCollection(UInt32 inSel);
Boolean GetPasteboardTextServiceCollection(UInt32 inSel);
Boolean FillTextServiceCollectionFromData(KyDataRef inData, UInt32 inSel);
Boolean CreatePasteboardTextServiceCollectionIterator(UInt32 inSel, PasteboardTextServiceCollectionIteratorRef* iterP);
void ResetPasteboardTextServiceCollectionIterator(PasteboardTextServiceCollectionIteratorRef inIter);
Boolean GetNextPasteboardTextServiceCollection(PasteboardTextServiceCollectionIteratorRef inIter, UInt32* outComponent,
    TextServiceClass* outClass, ScriptCode* outScript, StringPtr outComponentName);
void DisposePasteboardTextServiceCollectionIterator(PasteboardTextServiceCollectionIteratorRef inIter);
void SetPasteboardUnavailable(Boolean inAvail);
Boolean IsPasteboardUnavailable();

/// Between a process's component and the number that every process gives the text service.
Component ConvertToComponentID(TSMComponentID inTSMID);
TSMComponentID ConvertToTSMID(Component inComponentID);

/// The bytes of a collection as published, and the collection read back from them.
struct TextServiceCollectionElem {
    UInt32 component = 0;
    TextServiceClass tsClass = 0;
    ScriptCode script = 0;
    PasteboardName componentName {};
};
std::vector<UInt8> FlattenTextServiceCollection(
    UInt16 inValidCount, UInt16 inElemMax, const std::vector<TextServiceCollectionElem>& inElems);

// The keyboard-menu state.

constexpr size_t kKeyboardMenuStateHeaderSize = 10;
constexpr size_t kKeyboardMenuStateRecSize = 14;
constexpr size_t kKeyboardMenuClassDefaultHeaderSize = 2;
constexpr size_t kKeyboardMenuClassDefaultRecSize = 6;
constexpr size_t kKeyboardMenuScrivaInfoSize = 8;

struct KeyboardMenuStateRec {
    UInt16 deactivate = 0;
    TextServiceClass tsClass = 0;
    UInt32 script = 0; ///< Low 16 bits the script, high 16 bits its keyboard-layout id.
    UInt32 component = 0;
};

struct PasteboardInputMethodErrorInfo {
    OSStatus error = noErr;
    KyIndex errGeneration = 0;
};
/// Hands out the last publishing error, and clears it.
void TakePasteboardErrorInfo(PasteboardInputMethodErrorInfo& ioInfo, PasteboardInputMethodErrorInfo* outInfo);

struct PasteboardInputMethodIterator;
using PasteboardInputMethodIteratorRef = PasteboardInputMethodIterator*;

KyPasteboardRef KeyboardMenuGetPasteboard();
Boolean GetPasteboardKeyboardMenuState();
/// Whether the keyboard-menu state and its class defaults could be read from the pasteboard.
Boolean IsPasteboardKeyboardMenuStateAvailable();
void SetPasteboardDefaultInputMethodOfClass(ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent);
Boolean SetPasteboardKeyScript(SInt32 inScript);
/// Records the script with its keyboard layout (script variable 32) as the pasteboard's key script.
void RecordKeyScriptOnPasteboard(ScriptCode inScript);
Boolean GetPasteboardKeyScript(SInt32* outScript);
Boolean GetPasteboardDefaultInputMethodOfClass(
    ScriptCode inScript, TextServiceClass inClass, TSMComponentID* outComponent);
void SetPasteboardPreferredKeyScript(SInt32 inScript);
SInt32 GetPasteboardPreferredKeyScript();
void SetPasteboardPreviousKeyScript(SInt32 inScript);
Boolean GetPasteboardPreviousKeyScript(ScriptCode* outScript);
void BeginPasteboardDontWritePreferredScript();
void EndPasteboardDontWritePreferredScript();
OSStatus MarkDeletePasteboardInputMethodComponent(
    ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent);
Boolean CreatePasteboardInputMethodIterator(PasteboardInputMethodIteratorRef* iterP);
Boolean GetNextPasteboardInputMethod(PasteboardInputMethodIteratorRef inIter, ScriptCode* outScript,
    TextServiceClass* outClass, TSMComponentID* outComponent);
OSStatus MarkDeletePasteboardInputMethod(PasteboardInputMethodIteratorRef inIter);
Boolean IsMarkDeletePasteboardInputMethod(PasteboardInputMethodIteratorRef inIter);
void DisposePasteboardInputMethodIterator(PasteboardInputMethodIteratorRef inIter);
void GetPasteboardInputMethodErrorInfo(PasteboardInputMethodErrorInfo* outInfo);
Boolean GetPasteboardCurrentGeneration(KyIndex* outGeneration);
void ResetKeyboardMenuState();

/// The handwriting class's switch, shared by every process.
KyPasteboardRef GetScrivaIMPasteboardRef();
void ResetPasteboardScrivaInfo();
void SetPasteboardScrivaEnabled(Boolean inEnabled);
Boolean GetPasteboardScrivaEnabled(Boolean* outEnabled);

// The selected input methods.

constexpr size_t kTSComponentRecHeaderSize = 4;
constexpr size_t kTSComponentRecSize = 16;

struct PasteboardSelectedInputMethodIterator;
using PasteboardSelectedInputMethodIteratorRef = PasteboardSelectedInputMethodIterator*;

Boolean AppendPasteboardSelectedInputMethodOfClass(
    ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent);
OSStatus MarkDeletePasteboardSelectedInputMethodOfClass(
    ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent);
Boolean SetPasteboardSelectedInputMethods();
Boolean CreatePasteboardSelectedInputMethodIterator(PasteboardSelectedInputMethodIteratorRef* iterP);
Boolean GetNextPasteboardSelectedInputMethod(PasteboardSelectedInputMethodIteratorRef inIter, ScriptCode* outScript,
    TextServiceClass* outClass, TSMComponentID* outComponent);
OSStatus MarkDeletePasteboardSelectedInputMethod(PasteboardSelectedInputMethodIteratorRef inIter);
Boolean IsMarkDeletePasteboardSelectedInputMethod(PasteboardSelectedInputMethodIteratorRef inIter);
void DisposePasteboardSelectedInputMethodIterator(PasteboardSelectedInputMethodIteratorRef inIter);
void GetPasteboardSelectedInputMethodErrorInfo(PasteboardInputMethodErrorInfo* outInfo);
void DumpSelectedInputMethodsPB(Boolean inGetPB);

// The enabled and default input modes.

constexpr size_t kInputModeCollectionHeaderSize = 6;
constexpr size_t kEnabledInputModeElemSize = 514;
constexpr size_t kDefaultInputModeElemSize = 516;

struct PasteboardInputModeIterator {
    SInt16 currentIndex = -1;
    UInt16 arraySize = 0;
};

void AddPasteboardEnabledInputModeInfo(
    ConstStringPtr inInputModeName, ScriptCode inComponentScript, ConstStringPtr inComponentName);
void SetPasteboardEnabledInputModeCollection();
void ResetPasteboardEnabledInputModeCollection();
/// Publishes that there is no collection, so that the readers of every process take the modes from the preference;
/// frees the working buffer.
void WithdrawPasteboardEnabledInputModeCollection();
Boolean CreatePasteboardEnabledInputModeIterator(PasteboardInputModeIterator** outIterator);
Boolean GetNextPasteboardEnabledInputMode(PasteboardInputModeIterator* inIterator, StringPtr outInputModeName,
    ScriptCode* outComponentScript, StringPtr outComponentName);
void DisposePasteboardEnabledInputModeIterator(PasteboardInputModeIterator* inIterator);
KyIndex GetGenerationOfPasteboardEnabledInputModeCollection();

void AddPasteboardDefaultInputModeInfo(ScriptCode inScript, ConstStringPtr inInputModeName,
    ScriptCode inCompPrimaryScript, ConstStringPtr inComponentName);
void SetPasteboardDefaultInputModeCollection();
void ResetPasteboardDefaultInputModeCollection();
Boolean CreatePasteboardDefaultInputModeIterator(PasteboardInputModeIterator** outIterator);
Boolean GetNextPasteboardDefaultInputMode(PasteboardInputModeIterator* inIterator, ScriptCode* outScript,
    StringPtr outInputModeName, ScriptCode* outCompPrimaryScript, StringPtr outComponentName);
void DisposePasteboardDefaultInputModeIterator(PasteboardInputModeIterator* inIterator);
