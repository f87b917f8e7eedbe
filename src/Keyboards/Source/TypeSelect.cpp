// Type-select over classic key events: the typed prefix, its comparison with names by their scripts' sortings, and
// the search for the item that answers it best.

#include <Plexa/TypeSelection.h>

#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>

#include <Platform/Scripts.h>

#include "Support/CallGuard.h"
#include <algorithm>
#include <cstring>

namespace {

constexpr SInt16 kLongestThreshold = 60;
constexpr SInt16 kSortingResource = 2, kScriptsOwnResource = -1;
constexpr LangCode kDefaultLanguage = scriptDefLang;

ScriptCode KeystrokeScript()
{
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    return keyScript == smRoman ? static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript)) : keyScript;
}

void CopyCounted(ConstStr255Param inFrom, UInt8* outTo, size_t inLongest)
{
    const size_t length = std::min<size_t>(inFrom[0], inLongest);
    outTo[0] = static_cast<UInt8>(length);
    std::memcpy(outTo + 1, inFrom + 1, length);
}

struct Named {
    SInt16 item = 0;
    ScriptCode script = smRoman;
    StringPtr name = nullptr;
};

/// The item's script and name, or nothing when the supplier cannot answer.
std::optional<Named> Name(SInt16 inItem, IndexToStringUPP inProc, void* inData)
{
    Named named { inItem };
    if (!InvokeIndexToStringUPP(inItem, &named.script, &named.name, inData, inProc))
        return std::nullopt;
    return named;
}

/// Whether an order answers the mode: equal to it, or positive in mode 0.
bool Answers(SInt16 inOrder, SInt16 inMode)
{
    return inOrder == inMode || (inMode == 0 && inOrder > 0);
}

TypeSelectRecord RecordOf(const Named& inNamed)
{
    TypeSelectRecord record {};
    record.tsrScript = inNamed.script;
    CopyCounted(inNamed.name, record.tsrKeyStrokes, kTypeSelectLongestKeyStrokes);
    return record;
}

}

IndexToStringUPP NewIndexToStringUPP(IndexToStringProcPtr inProc)
{
    return inProc;
}

void DisposeIndexToStringUPP(IndexToStringUPP) { }

Boolean InvokeIndexToStringUPP(SInt16 inItem, ScriptCode* outItemsScript, StringPtr* outItemsStringPtr,
    void* inYourDataPtr, IndexToStringUPP inUPP)
{
    return inUPP != nullptr && inUPP(inItem, outItemsScript, outItemsStringPtr, inYourDataPtr);
}

void TypeSelectClear(TypeSelectRecord* ioRecord)
try {
    if (ioRecord == nullptr)
        return;
    ioRecord->tsrLastKeyTime = 0;
    ioRecord->tsrKeyStrokes[0] = 0;
}
PX_CATCH()

Boolean TypeSelectNewKey(const EventRecord* inEvent, TypeSelectRecord* ioRecord)
try {
    if (inEvent == nullptr || ioRecord == nullptr || inEvent->what != keyDown)
        return false;
    const auto character = static_cast<UInt8>(inEvent->message & charCodeMask);
    if ((inEvent->modifiers & cmdKey) != 0 || character == kBackspaceCharCode || character == kEscapeCharCode) {
        TypeSelectClear(ioRecord);
        return false;
    }
    SInt16 threshold = LMGetKeyThresh();
    if (threshold < 0 || threshold > kLongestThreshold)
        threshold = kLongestThreshold;
    if (inEvent->when - ioRecord->tsrLastKeyTime > 2u * threshold)
        TypeSelectClear(ioRecord);
    const ScriptCode script = KeystrokeScript();
    if (ioRecord->tsrKeyStrokes[0] == 0) {
        ioRecord->tsrScript = script;
    } else if (ioRecord->tsrScript != script) {
        TypeSelectClear(ioRecord);
        ioRecord->tsrScript = script;
    }
    UInt8& length = ioRecord->tsrKeyStrokes[0];
    if (length >= kTypeSelectLongestKeyStrokes)
        return false;
    ioRecord->tsrKeyStrokes[++length] = character;
    ioRecord->tsrLastKeyTime = inEvent->when;
    return true;
}
PX_CATCH(false)

SInt16 TypeSelectCompare(const TypeSelectRecord* inRecord, ScriptCode inTestStringScript, StringPtr inTestStringPtr)
try {
    if (inRecord == nullptr || inTestStringPtr == nullptr)
        return 0;
    if (const SInt16 order = ScriptOrder(inRecord->tsrScript, inTestStringScript))
        return order;
    const UInt8* typed = inRecord->tsrKeyStrokes;
    if (typed[0] == inTestStringPtr[0] && std::memcmp(typed + 1, inTestStringPtr + 1, typed[0]) == 0)
        return 0;
    const Handle sorting = IUGetItlScript(kSortingResource, inTestStringScript, kScriptsOwnResource);
    if (sorting == nullptr)
        return 0;
    return IUMagWPString(typed + 1, inTestStringPtr + 1, typed[0], inTestStringPtr[0], sorting);
}
PX_CATCH(SInt16 {})

SInt16 TypeSelectFindItem(const TypeSelectRecord* inRecord, SInt16 inListSize, SInt16 inSelectMode,
    IndexToStringUPP inGetStringProc, void* inYourDataPtr)
try {
    if (inRecord == nullptr)
        return 0;
    SInt16 mode = inSelectMode;
    std::optional<Named> first, last, best;
    Str255 bestName;
    const auto keep = [&](const Named& inNamed) {
        CopyCounted(inNamed.name, bestName, kTypeSelectLongestKeyStrokes);
        best = Named { inNamed.item, inNamed.script, bestName };
    };
    for (SInt32 item = 1; item <= inListSize; ++item) {
        const std::optional<Named> named = Name(static_cast<SInt16>(item), inGetStringProc, inYourDataPtr);
        if (!named)
            break;
        if (named->name == nullptr)
            continue;
        if (!first)
            first = named;
        last = named;
        const SInt16 order = -TypeSelectCompare(inRecord, named->script, named->name);
        if (!Answers(order, mode))
            continue;
        if (order == 0)
            return static_cast<SInt16>(item);
        const SInt16 against = best
            ? StringOrder(best->name, named->name, best->script, named->script, kDefaultLanguage, kDefaultLanguage)
            : 0;
        if (!best || (against != 0 && Answers(against, mode)))
            keep(*named);
    }
    if (inRecord->tsrKeyStrokes[0] > 0 && best)
        return best->item;
    if (!first)
        return 0;

    if (mode < 1)
        mode = selectPrevItem;
    keep(mode == selectPrevItem ? *last : *first);
    for (SInt32 item = first->item; item <= inListSize; ++item) {
        const std::optional<Named> named = Name(static_cast<SInt16>(item), inGetStringProc, inYourDataPtr);
        if (!named)
            break;
        if (named->name == nullptr)
            continue;
        const TypeSelectRecord guess = RecordOf(*best);
        const SInt16 order = TypeSelectCompare(&guess, named->script, named->name);
        if (order != 0 && Answers(order, mode))
            keep(*named);
    }
    return best->item;
}
PX_CATCH(SInt16 {})
