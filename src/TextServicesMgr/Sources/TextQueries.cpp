// Queries about the active document's text: the selected text, and a client test that asks for the insertion
// point, the selection and the characters and words around them, printing what comes back.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/Diagnostics.h"

#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TypeCodes.h>

#include <cstdio>
#include <optional>

namespace {

/// The first value that prints as a character after its code.
constexpr UniChar kPrintableLimit = 255;
constexpr EventParamName kEventParamTextInputReplyTotalRange = 'trtt';

/// Prints only while client simulation is on.
template<typename... Args>
void Say(const char* inFormat, Args... inArgs)
{
    if (TSMSimulateClient())
        std::printf(inFormat, inArgs...);
}

template<typename T>
std::optional<T> ReplyValue(EventRef inEvent, EventParamName inName, EventParamType inType)
{
    EventParamType type = 0;
    UInt32 size = 0;
    T value {};
    if (GetEventParameter(inEvent, inName, inType, &type, sizeof(value), &size, &value) != noErr || type != inType
        || size != sizeof(value))
        return std::nullopt;
    return value;
}

/// The reply text, or none when the reply has no Unicode text.
std::optional<std::vector<UniChar>> ReplyText(EventRef inEvent)
{
    EventParamType type = 0;
    UInt32 size = 0;
    if (GetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText, &type, 0, &size, nullptr) != noErr
        || type != typeUnicodeText)
        return std::nullopt;
    std::vector<UniChar> text(size / sizeof(UniChar));
    GetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText, nullptr, size, nullptr, text.data());
    return text;
}

void DumpText(const std::vector<UniChar>& inText)
{
    DumpUnicodesToStdOut(inText.data(), static_cast<UInt32>(inText.size()), true);
}

/// Sends a request of the given kind, with the offset and edge when it takes them. Null when it failed.
Ref<EventRef> Ask(UInt32 inKind, std::optional<SInt32> inOffset, Boolean inLeadingEdge, OSStatus& outStatus)
{
    Ref<EventRef> event;
    outStatus = CreateTextRegionEvent(event.Out(), inKind);
    if (outStatus == noErr && inOffset) {
        outStatus =
            SetEventParameter(event, kEventParamTextInputSendTextOffset, typeLongInteger, sizeof(SInt32), &*inOffset);
        if (outStatus == noErr)
            outStatus = SetEventParameter(
                event, kEventParamTextInputSendLeadingEdge, typeBoolean, sizeof(inLeadingEdge), &inLeadingEdge);
    }
    if (outStatus == noErr)
        outStatus = SendTextInputEvent(event);
    return outStatus == noErr ? std::move(event) : Ref<EventRef>();
}

struct Query {
    const char* failed;
    const char* missing;
    const char* range;
    const char* text;
};

constexpr Query kBeforeInsertion { "InteractWithText: Get character _before_ insertion FAILED (err= %ld)\n",
    "InteractWithText: Get character _before_ insertion",
    "InteractWithText: Character range _before_ insertion = (%ld, %ld)\n",
    "InteractWithText: Character _before_ insertion = " };
constexpr Query kAfterSelection { "InteractWithText: Get character _after_ selection FAILED (err= %ld)\n",
    "InteractWithText: Get character _after_ selection",
    "InteractWithText: Character range _after_ selection = (%ld, %ld)\n",
    "InteractWithText: Character _after_ selection = " };
constexpr Query kWordAtInsertion { "InteractWithText: Get word before/containing insertion FAILED (err= %ld)\n",
    "InteractWithText: Word before/containing insertion",
    "InteractWithText: Word before/containing insertion = (%ld, %ld)\n",
    "InteractWithText: Word before/containing insertion = " };
constexpr Query kWordAfterInsertion { "InteractWithText: Get word _after_ insertion FAILED (err= %ld)\n",
    "InteractWithText: Word _after_ insertion", "InteractWithText: Word _after_ insertion = (%ld, %ld)\n",
    "InteractWithText: Word _after_ insertion = " };

/// Asks for the characters or word at an offset and prints the range and text of the reply.
std::optional<TextRange> AskRegion(const Query& inQuery, UInt32 inKind, SInt32 inOffset, Boolean inLeadingEdge)
{
    OSStatus status = noErr;
    const Ref<EventRef> event = Ask(inKind, inOffset, inLeadingEdge, status);
    if (event.Get() == nullptr) {
        Say(inQuery.failed, static_cast<long>(status));
        return std::nullopt;
    }
    const auto range = ReplyValue<TextRange>(event, kEventParamTextInputReplyTextRegionRange, typeTextRange);
    if (range)
        Say(inQuery.range, static_cast<long>(range->fStart), static_cast<long>(range->fEnd));
    else
        Say("%s: Returned NO TextRange\n", inQuery.missing);
    const auto text = ReplyText(event);
    if (!text)
        Say("%s: Returned NO Text buffer\n", inQuery.missing);
    else if (text->empty())
        Say("%s: Returned Zero-sized buffer\n", inQuery.missing);
    else {
        Say("%s", inQuery.text);
        DumpText(*text);
    }
    return range;
}

std::optional<SInt32> AskInsertionPoint()
{
    OSStatus status = noErr;
    const Ref<EventRef> event = Ask(kEventTextInputGetInsertionAttributes, std::nullopt, false, status);
    if (event.Get() == nullptr) {
        Say("InteractWithText: Get Insertion Point FAILED (err= %ld)\n", static_cast<long>(status));
        return std::nullopt;
    }
    const auto offset = ReplyValue<SInt32>(event, kEventParamTextInputReplyTextOffset, typeLongInteger);
    if (offset)
        Say("InteractWithText: Insertion Point = %ld\n", static_cast<long>(*offset));
    else
        Say("InteractWithText: Type or Size of Insertion Point returned is WRONG\n");
    if (const auto total = ReplyValue<TextRange>(event, kEventParamTextInputReplyTotalRange, typeTextRange))
        Say("InteractWithText: Total text Range = (%ld, %ld)\n", static_cast<long>(total->fStart),
            static_cast<long>(total->fEnd));
    else
        Say("InteractWithText: Type or Size of Total text range is WRONG\n");
    return offset;
}

std::optional<TextRange> AskSelection()
{
    OSStatus status = noErr;
    const Ref<EventRef> event = Ask(kEventTextInputGetSelectionAttributes, std::nullopt, false, status);
    if (event.Get() == nullptr) {
        Say("InteractWithText: Get selection range FAILED (err= %ld)\n", static_cast<long>(status));
        return std::nullopt;
    }
    const auto range = ReplyValue<TextRange>(event, kEventParamTextInputReplyTextRegionRange, typeTextRange);
    if (range)
        Say("InteractWithText: Selection Range = (%ld, %ld)\n", static_cast<long>(range->fStart),
            static_cast<long>(range->fEnd));
    else
        Say("InteractWithText: Type or Size of Selection Range is WRONG\n");
    if (const auto text = ReplyText(event)) {
        Say("InteractWithText: Selection Text = ");
        DumpText(*text);
    }
    return range;
}

}

OSStatus CreateTextRegionEvent(EventRef* outEvent, UInt32 inKind)
{
    *outEvent = nullptr;
    PX_REQUIRE(gActiveDocID != nullptr, "CreateTextRegionEvent_NoDocument", +memFullErr);
    Ref<EventRef> event;
    PX_PROPAGATE(CreateTextInputEvent(inKind, 0, event.Out()));
    const DefaultIMInstanceElem* element = FindDefIMInstanceElem(
        gActiveDocID, utGetCurrentScriptInfo(nullptr, nullptr).fScript, kKeyboardInputMethodClass);
    // The attribute queries are outside the text-input accessors' kinds: the instance is set directly.
    PX_PROPAGATE(SetParam(event, kEventParamTextInputSendComponentInstance, typeComponentInstance,
        element != nullptr ? element->openedDefIMCInstance : nullptr));
    PX_PROPAGATE(SetRequestRefCon(event, GetTSMDocumentRefCon(gActiveDocID)));
    *outEvent = event.Leak();
    return noErr;
}

OSStatus SendGetTextEvent()
{
    Ref<EventRef> event;
    PX_PROPAGATE(CreateTextRegionEvent(event.Out(), kEventTextInputGetSelectedText));
    const ScriptLanguageRecord script = utGetCurrentScriptInfo(nullptr, nullptr);
    PX_PROPAGATE(SetTextInputEventScriptLanguageRec(event, &script));
    PX_PROPAGATE(SendTextInputEvent(event));
    EventParamType type = 0;
    UInt32 size = 0;
    PX_PROPAGATE(GetEventParameter(event, kEventParamTextInputReplyText, typeWildCard, &type, 0, &size, nullptr));
    std::vector<UInt8> text(size);
    return GetEventParameter(event, kEventParamTextInputReplyText, type, nullptr, size, nullptr, text.data());
}

OSStatus SendGetTextRegionEventSuite()
{
    const auto insertion = AskInsertionPoint();
    const auto selection = AskSelection();
    if (!insertion || !selection) {
        Say("InteractWithText: Abandoning test due to lack of insertion/selection\n");
        return noErr;
    }
    AskRegion(kBeforeInsertion, kEventTextInputGetCharacterAttributes, *insertion, false);
    AskRegion(kAfterSelection, kEventTextInputGetCharacterAttributes, selection->fEnd, true);
    const auto word = AskRegion(kWordAtInsertion, kEventTextInputGetWordAttributes, *insertion, false);
    if (!word)
        return noErr;
    if (word->fEnd <= *insertion)
        AskRegion(kWordAfterInsertion, kEventTextInputGetWordAttributes, *insertion, true);
    else
        Say("InteractWithText: Word range (%ld, %ld) at insertion CONTAINS insertion point = (%ld)\n",
            static_cast<long>(word->fStart), static_cast<long>(word->fEnd), static_cast<long>(*insertion));
    return noErr;
}

void DumpUnicodesToStdOut(const UniChar* inText, UInt32 inCount, Boolean inEndLine)
{
    if (!TSMSimulateClient())
        return;
    for (UInt32 index = 0; index < inCount; ++index) {
        std::printf("%#.4hx ", static_cast<unsigned short>(inText[index]));
        if (inText[index] < kPrintableLimit)
            std::printf("(%c) ", static_cast<char>(inText[index]));
    }
    if (inEndLine)
        std::printf("\n");
}
