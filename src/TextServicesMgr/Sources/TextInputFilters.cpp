// What an input method sends is rewritten into the document's terms on its way, and the document's answer back
// into the input method's: the text and its offsets go through the inline holes.

#include "TextServicesMgr/Sources/TextInputFilters.h"

#include "TextServicesMgr/Sources/InlineSessions.h"

#include "Support/Report.h"

#include <Platform/LauncherBar.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Windows.h>

namespace {

// Dispatches text-input events by kind, reads their parameters, converts them and writes the
// results back into the same event. PreFilterTextInputEvent works on what goes to the application,
// and PostFilterTextInputEvent on the replies; selected-text and text-region requests pass through
// both. The shared state is the inline hole, found by instance and hole ID: an update feeds it the
// input method's text first and the application's second, and later offset requests are mapped
// through it. An update that confirms the whole text removes the hole at its end, so offsets that
// name it afterwards pass unchanged.
constexpr EventParamName kEventParamTextInputSendUnicodeEncoding = 'tsse';
constexpr EventParamName kEventParamTextInputSendLegacyEncoding = 'tssm';
// Asks for the size first and then fetches that many bytes. A missing parameter gives nullopt and
// a present but empty one gives an empty vector; WriteReplyText and the required-parameter checks
// depend on that difference.
std::optional<std::vector<UInt8>> ReadBytes(EventRef inEvent, EventParamName inName, EventParamType inType)
{
    UInt32 size = 0;
    if (GetEventParameter(inEvent, inName, inType, nullptr, 0, &size, nullptr) != noErr)
        return std::nullopt;
    std::vector<UInt8> bytes(size);
    // An empty parameter has nothing to fetch, so the second call is skipped and the empty vector
    // is returned as it is.
    if (size > 0)
        GetEventParameter(inEvent, inName, inType, nullptr, size, nullptr, bytes.data());
    return bytes;
}

// For parameters of a fixed size. The bytes are copied straight over the value, so T must be a
// plain type. Nullopt lets each caller choose between a default, such as hole ID 0, and an error.
template<typename T>
std::optional<T> Read(EventRef inEvent, EventParamName inName, EventParamType inType)
{
    T value {};
    if (GetEventParameter(inEvent, inName, inType, nullptr, sizeof(value), nullptr, &value) != noErr)
        return std::nullopt;
    return value;
}

// The size comes from the type itself, so this suits plain values. Vectors have to go through
// WriteBytes, because here the vector object would be stored instead of its elements.
template<typename T>
OSStatus Write(EventRef inEvent, EventParamName inName, EventParamType inType, const T& inValue)
{
    return SetEventParameter(inEvent, inName, inType, sizeof(inValue), &inValue);
}

}

// Finds the instance's element and derives both text types from it. Callers may look the element
// up again without a null check once this has returned noErr. The last argument tells whether the
// call may also record a focus window in the document.
OSStatus SetupUpdateActiveInputAreaEvent(ComponentInstance inInstance, TextTypes& outTypes, bool inTouchDocument)
{
    const ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance);
    if (element == nullptr)
        return tsmUnknownErr;
    TSMDocumentRecord& document = RecordOf(element->compInstanceTSMDoc);
    // The focus window is taken when none is recorded, so later updates of the same input keep the
    // first one. ConvertUpdateActiveInputAreaEvent clears it when the input ends, unless the
    // application set the inline region.
    if (inTouchDocument && document.iDocInputFocusWindow == nullptr)
        document.iDocInputFocusWindow = GetUserFocusWindow();
    // The two sides are decided independently: the input method's type depends on its instance,
    // the application's on the document. A Unicode input method can therefore face an application
    // that takes typeChar, and the reverse.
    outTypes.inputMethod = element->compInstanceTSType != TextServiceTextType::Legacy ? typeUnicodeText : typeChar;
    outTypes.application = utIsTSMDocUnicodeAware(element->compInstanceTSMDoc) ? typeUnicodeText : typeChar;
    return noErr;
}

namespace {

/// Room for the Unicode form of legacy text: a code may stand for several characters.
constexpr size_t kUnicodeBytesPerLegacyByte = 10;

// Tries three sources in order: the record in the event, the one kept for the instance, and the
// current script. There is thus a result even for an event without a record from an unknown
// instance.
ScriptLanguageRecord ScriptOfEvent(EventRef inEvent, EventParamName inName, ComponentInstance inInstance)
{
    if (const auto record = Read<ScriptLanguageRecord>(inEvent, inName, typeIntlWritingCode))
        return *record;
    if (const ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance))
        return element->compInstanceSLRec;
    return utGetCurrentScriptInfo(nullptr, nullptr);
}

/// The application's replacement for confirmed text in the input method's type; nothing when it gives none. The
/// application filters Unicode: a legacy input method's text goes there and back in its script's encoding.
std::optional<std::vector<UInt8>> AskFilterForReplacement(
    std::span<const UInt8> inConfirmed, EventParamType inType, const ScriptLanguageRecord& inScript)
{
    // The filter event carries UniChar text, so both kinds of input are brought into this one
    // buffer first. Any failure on the way gives nullopt, which the caller takes as "leave the
    // text alone".
    std::vector<UniChar> unicode;
    if (inType == typeUnicodeText) {
        const auto* characters = reinterpret_cast<const UniChar*>(inConfirmed.data());
        // Sizes are in bytes and the buffer counts UniChars, hence the division: 8 bytes become 4
        // characters.
        unicode.assign(characters, characters + inConfirmed.size() / sizeof(UniChar));
    } else {
        // Sized for the largest expected result before the conversion: 3 legacy bytes get 30 bytes
        // of room, which is 15 UniChars. The buffer is cut to what was really produced afterwards.
        unicode.resize(inConfirmed.size() * kUnicodeBytesPerLegacyByte / sizeof(UniChar));
        UInt32 produced = 0;
        if (GetUnicodeFromCharCodes(inConfirmed.data(), static_cast<UInt32>(inConfirmed.size()), inScript.fScript,
                inScript.fLanguage, 0, &produced, unicode.data(), false)
            != noErr)
            return std::nullopt;
        // The produced count is in bytes, so 8 means 4 UniChars. Without this cut the zeros left
        // at the end of the buffer would be sent to the application as text.
        unicode.resize(produced / sizeof(UniChar));
    }
    std::vector<UniChar> replacement;
    bool answered = false;
    // An error and a missing answer are treated alike. An empty replacement that was answered is a
    // different case: it goes on as a real result and deletes the confirmed text.
    if (SendFilterTextEvent(
            gActiveDocID, static_cast<UInt32>(unicode.size() * sizeof(UniChar)), unicode.data(), replacement, answered)
            != noErr
        || !answered)
        return std::nullopt;
    const auto replacementBytes = static_cast<UInt32>(replacement.size() * sizeof(UniChar));
    if (inType == typeUnicodeText) {
        const auto* bytes = reinterpret_cast<const UInt8*>(replacement.data());
        return std::vector<UInt8>(bytes, bytes + replacementBytes);
    }
    // Two bytes of room for each UniChar of the replacement: 5 characters give 10 bytes. The count
    // reported by the conversion then trims the vector to the bytes in use.
    std::vector<UInt8> legacy(replacementBytes);
    UInt32 count = 0;
    if (GetCharCodesFromUnicode(inScript.fScript, inScript.fLanguage, 0, replacementBytes, replacement.data(),
            static_cast<UInt32>(legacy.size()), &count, legacy.data())
        != noErr)
        return std::nullopt;
    legacy.resize(count);
    return legacy;
}

/// Lets the application filter the confirmed part of the text; the unconfirmed rest follows its answer.
void FilterUpdateActiveInputAreaEvent(std::vector<UInt8>& ioText, SInt32& ioFixLength,
    std::optional<std::vector<UInt8>>& ioUpdate, ComponentInstance inInstance, UInt32 inHoleID, EventParamType inType,
    const ScriptLanguageRecord& inScript)
{
    // A fix length of -1 confirms the whole text.
    const SInt32 fixLength = ioFixLength == -1 ? static_cast<SInt32>(ioText.size()) : ioFixLength;
    // Zero means nothing is confirmed yet, so there is nothing to filter. A fix length of -1 with
    // an empty text also ends up here, since it was turned into size 0.
    if (fixLength <= 0)
        return;
    auto replacement =
        AskFilterForReplacement(std::span(ioText).first(static_cast<size_t>(fixLength)), inType, inScript);
    if (!replacement)
        return;
    std::vector<UInt8> text = std::move(*replacement);
    // The change in bytes, negative when the replacement is shorter. If 4 confirmed bytes become
    // 6, delta is 2 and whatever followed byte 4 now starts at byte 6.
    const SInt32 delta = static_cast<SInt32>(text.size()) - fixLength;
    // The unconfirmed tail is copied from the old text, so this has to happen before ioText is
    // overwritten on the next line.
    text.insert(text.end(), ioText.begin() + fixLength, ioText.end());
    ioText = std::move(text);
    // A fix length of -1 still means the whole text after the replacement and is kept. An explicit
    // one moves with the text: 4 with a delta of 2 becomes 6, the size of the replacement.
    if (ioFixLength != -1)
        ioFixLength += delta;
    if (!ioUpdate)
        return;
    auto* ranges = reinterpret_cast<TextRangeArray*>(ioUpdate->data());
    // An update array without ranges is given an explicit pair here: all of the previous text is
    // replaced by all of the new. With 6 bytes before and 10 now, the pair is 0 to 6 and 0 to 10.
    if (ranges->fNumOfRanges == 0) {
        const InlineHoleRec* hole = FindInlineHoleByOwner(inInstance, inHoleID);
        PX_REQUIRE(hole != nullptr, "FilterUpdateActiveInputAreaEvent_NoHole");
        // The hole still holds the text of the previous update, because the filter runs before
        // ConvertUpdateActiveInputAreaEvent stores the new one. Filtering later would measure the
        // wrong text.
        const auto previous = static_cast<SInt32>(CurrentText(hole->fInlineHoleRec[kInputMethodSide]).size());
        ioUpdate->assign(offsetof(TextRangeArray, fRange) + 2 * sizeof(TextRange), 0);
        // Assigning a larger size can move the vector's storage, so the pointer taken before it
        // must be fetched again.
        ranges = reinterpret_cast<TextRangeArray*>(ioUpdate->data());
        ranges->fNumOfRanges = 2;
        ranges->fRange[0] = { 0, previous, 0 };
        ranges->fRange[1] = { 0, static_cast<SInt32>(ioText.size()), 0 };
        return;
    }
    // A single pair that starts past 0 would leave out confirmed text at the front that the
    // application may just have replaced. Both starts go back to 0 so that the pair covers it; the
    // loop below leaves that 0 alone because fixLength is positive here.
    if (ranges->fNumOfRanges == 2 && ranges->fRange[0].fStart > 0)
        ranges->fRange[0].fStart = ranges->fRange[1].fStart = 0;
    // Ranges come in pairs, old then new, and the odd entries are the new ones. They refer to the
    // text that was just changed, while the even ones refer to the previous text and need no
    // shift.
    for (SInt16 index = 1; index < ranges->fNumOfRanges; index += 2) {
        TextRange& range = ranges->fRange[index];
        // Positions at or behind the end of the confirmed part move with the tail, and earlier
        // ones stay. With fixLength 4 and delta 2, the range 4 to 10 becomes 6 to 12, and 0 to 4
        // becomes 0 to 6.
        if (range.fStart >= fixLength)
            range.fStart += delta;
        if (range.fEnd >= fixLength)
            range.fEnd += delta;
    }
}

}

// Runs before the filter and the conversion, which read the arrays through casts and cut the text
// at the fix length. The sizes compared are those of the input method's text in bytes.
bool IsUpdateSound(SInt32 inFixLength, const std::optional<std::vector<UInt8>>& inUpdate,
    const std::optional<std::vector<UInt8>>& inHilite, const std::optional<std::vector<UInt8>>& inClauses,
    size_t inTextSize)
{
    // -1 is the one negative value allowed, as it stands for the whole text. A fix length equal to
    // the text size is valid too and confirms everything.
    if (inFixLength < -1 || inFixLength > static_cast<SInt32>(inTextSize))
        return false;
    // The arrays carry their own counts, so they must be proven whole before the loop below trusts
    // fNumOfRanges. An absent array passes.
    if ((inUpdate && !IsWholeRangeArray(*inUpdate)) || (inHilite && !IsWholeRangeArray(*inHilite))
        || (inClauses && !IsWholeOffsetArray(*inClauses)))
        return false;
    if (!inUpdate)
        return true;
    const auto* ranges = reinterpret_cast<const TextRangeArray*>(inUpdate->data());
    const auto size = static_cast<SInt32>(inTextSize);
    // Just the odd entries, the new ranges, can be measured against this text; the even ones
    // describe the previous text. For 8 bytes, 2 to 8 passes, while 2 to 9 and 5 to 4 are refused.
    // An empty range such as 8 to 8 is allowed.
    for (SInt16 index = 1; index < ranges->fNumOfRanges; index += 2) {
        const TextRange& range = ranges->fRange[index];
        if (range.fStart < 0 || range.fEnd < range.fStart || range.fEnd > size)
            return false;
    }
    return true;
}

// Carries one update through the hole in three steps: store the input method's text, convert text,
// fix length, script and ranges, then store the application's text. Both sides of the hole thus
// describe the same update by the time offsets are mapped through it.
OSStatus ConvertUpdateActiveInputAreaEvent(ComponentInstance inInstance, UInt32 inHoleID,
    const std::vector<UInt8>& inText, bool inHasText, std::vector<UInt8>& outText, SInt32& ioFixLength,
    ScriptLanguageRecord& ioScript, const UpdateRanges& ioRanges, TextEncoding inIMEncoding, TextEncoding inAppEncoding)
{
    // Decided from the input method's byte count, before ioFixLength is handed to the conversion
    // by reference. An empty text with fix length 0 also counts as the end, because nothing
    // unconfirmed is left.
    const bool ends = ioFixLength == -1 || ioFixLength == static_cast<SInt32>(inText.size());
    // Must be asked before the first update call, after which the hole is expected to exist. Both
    // calls below get this same answer.
    const bool firstTime = FindInlineHoleByOwner(inInstance, inHoleID) == nullptr;
    // The keys are switched at the first update and at the last one; updates in between leave them
    // as they are. A first update that confirms everything at once goes straight to the enabled
    // state.
    if (ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance);
        element != nullptr && (ends || firstTime)) {
        // The window-overview keys stay off while unconfirmed input is open.
        CoreQuayloDisableVistraKeysIfNecessary(!ends);
        element->compIsVistraEnabled = ends;
        if (ends)
            TSMInlineHoleCleanupResetPrefs(element, true);
    }
    // The input method's side is updated without ranges. They are passed with the application's
    // side, after the conversion has worked on them.
    PX_TRY(DoTSMUpdateActiveInputArea(inText, inHasText, kInputMethodSide, ioFixLength, {}, inHoleID, inInstance,
               inIMEncoding, inAppEncoding, firstTime),
        "ConvertUpdateActiveInputAreaEvent_CantUpdate");
    InlineHoleRec* hole = FindInlineHoleByOwner(inInstance, inHoleID);
    // The update above should have left a hole for this instance and ID. None at this point is
    // reported as a lack of memory.
    if (hole == nullptr)
        return memFullErr;
    PX_TRY(CvtUpdateFromIMToAppEncodings(inText, inHasText, outText, ioFixLength, ioScript, ioRanges, *hole),
        "ConvertUpdateActiveInputAreaEvent_CantConvert");
    PX_TRY(DoTSMUpdateActiveInputArea(outText, inHasText, kApplicationSide, ioFixLength, ioRanges, inHoleID, inInstance,
               inIMEncoding, inAppEncoding, firstTime),
        "ConvertUpdateActiveInputAreaEvent_CantUpdate");
    // Has to come before the removal below, since it works on the hole.
    CacheIMTextBytes(*hole, inText, inHasText);
    if (ends) {
        // The element is known to exist on the path from HandleUpdateActiveInputArea, whose setup
        // has already found it.
        const TSMDocumentID document = FindComponentInstanceElem(inInstance)->compInstanceTSMDoc;
        RemoveInlineHole(hole);
        // Forgetting the window lets the next input record the window that has the focus then.
        // When the application set the inline region itself, the recorded window is kept.
        if (!RecordOf(document).iDocInlineRegionSetByApp)
            RecordOf(document).iDocInputFocusWindow = nullptr;
    }
    return noErr;
}

namespace {

/// The input method's encoding or its legacy one, which every filter reads as 'long'; 32 when absent.
TextEncoding EncodingOf(EventRef inEvent, EventParamName inName)
{
    return Read<TextEncoding>(inEvent, inName, typeLongInteger).value_or(kNoTextEncoding);
}

// Reads everything into local copies, checks, filters and converts them, and then writes them
// back. A failure up to the conversion leaves the event's own parameters as they came. The fix
// length and the text are required; the other parameters have defaults or may be absent.
OSStatus HandleUpdateActiveInputArea(EventRef ioEvent, ComponentInstance inInstance)
{
    TextTypes types {};
    // Comes first because the text below can be read only once the input method's type is known.
    // Passing true also lets the document record its focus window.
    PX_PROPAGATE(SetupUpdateActiveInputAreaEvent(inInstance, types, true));
    ScriptLanguageRecord script = ScriptOfEvent(ioEvent, kEventParamTextInputSendSLRec, inInstance);
    auto fixLength = Read<SInt32>(ioEvent, kEventParamTextInputSendFixLen, typeLongInteger);
    PX_REQUIRE(fixLength.has_value(), "HandleUpdateActiveInputArea_NoFixLength", +eventParameterNotFoundErr);
    const UInt32 holeID = Read<UInt32>(ioEvent, kEventParamTextInputSendInlineHoleID, typeUInt32).value_or(0);
    const TextEncoding imEncoding = EncodingOf(ioEvent, kEventParamTextInputSendUnicodeEncoding);
    const TextEncoding appEncoding = EncodingOf(ioEvent, kEventParamTextInputSendLegacyEncoding);
    auto text = ReadBytes(ioEvent, kEventParamTextInputSendText, types.inputMethod);
    PX_REQUIRE(text.has_value(), "HandleUpdateActiveInputArea_NoText", +eventParameterNotFoundErr);
    auto update = ReadBytes(ioEvent, kEventParamTextInputSendUpdateRng, typeTextRangeArray);
    auto hilite = ReadBytes(ioEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray);
    auto clauses = ReadBytes(ioEvent, kEventParamTextInputSendClauseRng, typeOffsetArray);
    auto pin = Read<TextRange>(ioEvent, kEventParamTextInputSendPinRng, typeTextRange);
    // What the input method sends is checked against itself before anything changes.
    PX_REQUIRE(IsUpdateSound(*fixLength, update, hilite, clauses, text->size()),
        "HandleUpdateActiveInputArea_BadRanges", OSStatus { paramErr });

    // The filter works in the input method's bytes and adjusts fix length and ranges in the same
    // unit, so it has to run before the conversion changes the unit.
    FilterUpdateActiveInputAreaEvent(*text, *fixLength, update, inInstance, holeID, types.inputMethod, script);
    std::vector<UInt8> converted;
    // Holds pointers to the local copies, with null for an absent one. The conversion works on
    // these very objects, which is why the writes below send update, hilite, clauses and pin
    // themselves.
    const UpdateRanges ranges { update ? &*update : nullptr, hilite ? &*hilite : nullptr, clauses ? &*clauses : nullptr,
        pin ? &*pin : nullptr };
    PX_TRY(ConvertUpdateActiveInputAreaEvent(inInstance, holeID, *text, !text->empty(), converted, *fixLength, script,
               ranges, imEncoding, appEncoding),
        "HandleUpdateActiveInputArea_CantConvert");

    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputSendSLRec, typeIntlWritingCode, script));
    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputSendFixLen, typeLongInteger, *fixLength));
    // The text arrived in the input method's type and goes back in the application's, which may
    // differ, so the old parameter is taken out before the new one is written.
    RemoveEventParameter(ioEvent, kEventParamTextInputSendText);
    PX_PROPAGATE(WriteBytes(ioEvent, kEventParamTextInputSendText, types.application, converted));
    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputSendInlineHoleID, typeUInt32, holeID));
    // The arrays and the pin range go back if they came with the event; none is added to an event
    // that had none.
    if (update)
        PX_PROPAGATE(WriteBytes(ioEvent, kEventParamTextInputSendUpdateRng, typeTextRangeArray, *update));
    if (hilite)
        PX_PROPAGATE(WriteBytes(ioEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray, *hilite));
    if (clauses)
        PX_PROPAGATE(WriteBytes(ioEvent, kEventParamTextInputSendClauseRng, typeOffsetArray, *clauses));
    if (pin)
        PX_PROPAGATE(Write(ioEvent, kEventParamTextInputSendPinRng, typeTextRange, *pin));
    return noErr;
}

// Maps the offset from the input method's text to the application's before the request goes on.
// Hole ID and leading edge are written back even when they were missing, so the application finds
// the defaults 0 and true in the event.
OSStatus HandleOffset2Pos(EventRef ioEvent, ComponentInstance inInstance)
{
    auto offset = Read<SInt32>(ioEvent, kEventParamTextInputSendTextOffset, typeLongInteger);
    PX_REQUIRE(offset.has_value(), "HandleOffset2Pos_NoOffset", +eventParameterNotFoundErr);
    const Boolean leadingEdge = Read<Boolean>(ioEvent, kEventParamTextInputSendLeadingEdge, typeBoolean).value_or(true);
    const UInt32 holeID = Read<UInt32>(ioEvent, kEventParamTextInputSendInlineHoleID, typeUInt32).value_or(0);
    PX_PROPAGATE(ConvertOffsetToPosEvent(inInstance, holeID, *offset));
    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputSendInlineHoleID, typeUInt32, holeID));
    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputSendTextOffset, typeLongInteger, *offset));
    return Write(ioEvent, kEventParamTextInputSendLeadingEdge, typeBoolean, leadingEdge);
}

// Handles the reply in the other direction, from the application's offset to the input method's. A
// region class other than the two named ones passes untouched, and so does an offset in the body,
// which lies outside the inline hole.
OSStatus HandlePos2Offset(EventRef ioEvent, ComponentInstance inInstance)
{
    const auto regionClass = Read<SInt32>(ioEvent, kEventParamTextInputReplyRegionClass, typeLongInteger);
    PX_REQUIRE(regionClass.has_value(), "HandlePos2Offset_NoRegionClass", +eventParameterNotFoundErr);
    if (*regionClass != kRegionClassInBody && *regionClass != kRegionClassInActiveInputArea)
        return noErr;
    // Required for both classes, although the body's offset is not converted: a body reply without
    // one is an error.
    auto offset = Read<SInt32>(ioEvent, kEventParamTextInputReplyTextOffset, typeLongInteger);
    PX_REQUIRE(offset.has_value(), "HandlePos2Offset_NoOffset", +eventParameterNotFoundErr);
    if (*regionClass != kRegionClassInActiveInputArea)
        return noErr;
    // The reply may name another instance as the owner of the input area. The hole is then looked
    // up under that owner, and the asking instance serves as the default.
    const ComponentInstance owner =
        Read<ComponentInstance>(ioEvent, kEventParamTextInputReplyComponentInstance, typeComponentInstance)
            .value_or(inInstance);
    const UInt32 holeID = Read<UInt32>(ioEvent, kEventParamTextInputReplyInlineHoleID, typeUInt32).value_or(0);
    const Boolean leadingEdge =
        Read<Boolean>(ioEvent, kEventParamTextInputReplyLeadingEdge, typeBoolean).value_or(true);
    const ScriptLanguageRecord script = ScriptOfEvent(ioEvent, kEventParamTextInputReplySLRec, nullptr);
    PX_PROPAGATE(ConvertPosToOffsetEvent(owner, holeID, *offset));
    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputReplyComponentInstance, typeComponentInstance, owner));
    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputReplyInlineHoleID, typeUInt32, holeID));
    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputReplyTextOffset, typeLongInteger, *offset));
    PX_PROPAGATE(Write(ioEvent, kEventParamTextInputReplyLeadingEdge, typeBoolean, leadingEdge));
    return Write(ioEvent, kEventParamTextInputReplySLRec, typeIntlWritingCode, script);
}

}

OSStatus SetupGetTextEvent(ComponentInstance inInstance, GetTextSetup& outSetup)
{
    if (inInstance == nullptr) {
        outSetup.document = gActiveDocID;
        // The null check comes first, so the document is not asked about Unicode when none is
        // active; the application's type is then typeChar.
        outSetup.types = { typeUnicodeText,
            gActiveDocID != nullptr && utIsTSMDocUnicodeAware(gActiveDocID) ? typeUnicodeText : typeChar };
        return noErr;
    }
    // Passes false because a request for text must not record a focus window, as an update does.
    PX_PROPAGATE(SetupUpdateActiveInputAreaEvent(inInstance, outSetup.types, false));
    outSetup.document = FindComponentInstanceElem(inInstance)->compInstanceTSMDoc;
    return noErr;
}

OSStatus SetupControlTextRegionEvent(ComponentInstance inInstance, GetTextSetup& outSetup)
{
    // An instance without an element is refused here, before SetupGetTextEvent could apply the
    // active-document setup it has for a null instance.
    if (FindComponentInstanceElem(inInstance) == nullptr)
        return tsmUnknownErr;
    return SetupGetTextEvent(inInstance, outSetup);
}

namespace {

/// Fills in the record of a request that has none: the instance's, else the current one.
OSStatus PutScriptOfRequest(EventRef ioEvent, ComponentInstance inInstance)
{
    if (Read<ScriptLanguageRecord>(ioEvent, kEventParamTextInputSendSLRec, typeIntlWritingCode))
        return noErr;
    return Write(ioEvent, kEventParamTextInputSendSLRec, typeIntlWritingCode,
        ScriptOfEvent(ioEvent, kEventParamTextInputSendSLRec, inInstance));
}

/// The record of a reply; the current one is written to a reply that has none.
ScriptLanguageRecord ScriptOfReply(EventRef ioEvent)
{
    if (const auto record = Read<ScriptLanguageRecord>(ioEvent, kEventParamTextInputReplySLRec, typeIntlWritingCode))
        return *record;
    const ScriptLanguageRecord current = utGetCurrentScriptInfo(nullptr, nullptr);
    PX_VERIFY(Write(ioEvent, kEventParamTextInputReplySLRec, typeIntlWritingCode, current), "ScriptOfReply");
    return current;
}

}

OSStatus ConvertGetTextEvent(ComponentInstance inOwner, ComponentInstance inInstance, UInt32 inHoleID,
    const std::vector<UInt8>& inText, std::optional<std::vector<UInt8>>& outText, TextEncoding inIMEncoding,
    TextEncoding inAppEncoding, TSMDocumentID inDocument)
{
    // An empty text and a missing document both return noErr with outText left unset. Callers must
    // therefore test outText and not rely on the status alone; WriteReplyText does so.
    if (inText.empty())
        return noErr;
    if (!PX_CHECK_AS(inDocument != nullptr, "doc != NULL", "ConvertGetTextEvent_NoDocument"))
        return noErr;
    // With another owner the conversion still runs, just without a hole.
    InlineHoleRec* hole = inOwner == inInstance ? FindInlineHoleByOwner(inOwner, inHoleID) : nullptr;
    std::vector<UInt8> converted;
    PX_PROPAGATE(CvtGetRgnFromAppToIMEncodings(inText, converted, inInstance, inIMEncoding, inAppEncoding, hole));
    outText = std::move(converted);
    return noErr;
}

namespace {

/// Writes the reply text in the input method's type: the converted text, or an empty one for a reply without text.
OSStatus WriteReplyText(
    EventRef ioEvent, const std::optional<std::vector<UInt8>>& inConverted, bool inHadText, EventParamType inType)
{
    // Text that was present but not converted, for example an empty one, stays in the reply as it
    // came. A reply that had no text gets an empty one, so the input method finds the parameter.
    if (!inConverted && inHadText)
        return noErr;
    return WriteBytes(ioEvent, kEventParamTextInputReplyText, inType, inConverted.value_or(std::vector<UInt8>()));
}

OSStatus HandlePreGetText(EventRef ioEvent, ComponentInstance inInstance)
{
    return PutScriptOfRequest(ioEvent, inInstance);
}

/// One older keyboard input method cannot take an empty selected text: below its version 13.1 it gets none.
bool TakesNoEmptyText(ComponentInstance inInstance)
{
    constexpr OSType kNoEmptyTextManufacturer = 'EGB2';
    constexpr SInt32 kFirstVersionTakingEmptyText = 0x000D0001;
    ComponentDescription description {};
    // When the component or its description cannot be obtained, the answer is false and the
    // instance is handled like any other.
    const Component component = GetComponentFromInstance(inInstance);
    if (component == nullptr || GetComponentInfo(component, &description, nullptr, nullptr, nullptr) != noErr)
        return false;
    // The version is compared last, so it is asked for after type, subtype and manufacturer have
    // matched.
    return description.componentType == kTextServiceComponentType
        && description.componentSubType == kKeyboardInputMethodClass
        && description.componentManufacturer == kNoEmptyTextManufacturer
        && GetComponentVersion(inInstance) < kFirstVersionTakingEmptyText;
}

OSStatus HandlePostGetText(EventRef ioEvent, ComponentInstance inInstance)
{
    GetTextSetup setup;
    PX_PROPAGATE(SetupGetTextEvent(inInstance, setup));
    const auto text = ReadBytes(ioEvent, kEventParamTextInputReplyText, setup.types.application);
    // Missing and empty text are treated alike for such an input method. The error is returned
    // before the reply is changed.
    if ((!text || text->empty()) && TakesNoEmptyText(inInstance))
        return eventParameterNotFoundErr;
    // Called for its effect: a reply without a script record gets the current one. The returned
    // value is not needed here.
    ScriptOfReply(ioEvent);
    const UInt32 holeID = Read<UInt32>(ioEvent, kEventParamTextInputReplyInlineHoleID, typeUInt32).value_or(0);
    const ComponentInstance owner =
        Read<ComponentInstance>(ioEvent, kEventParamTextInputReplyComponentInstance, typeComponentInstance)
            .value_or(inInstance);
    std::optional<std::vector<UInt8>> converted;
    // The encodings are read from the request's parameters, which sit in the same event as the
    // reply.
    const OSStatus status = ConvertGetTextEvent(owner, inInstance, holeID, text.value_or(std::vector<UInt8>()),
        converted, EncodingOf(ioEvent, kEventParamTextInputSendUnicodeEncoding),
        EncodingOf(ioEvent, kEventParamTextInputSendLegacyEncoding), setup.document);
    if (!PX_CHECK_AS(status == noErr, "err == noErr", "HandlePostGetText_CantConvert"))
        return status;
    return WriteReplyText(ioEvent, converted, text.has_value(), setup.types.inputMethod);
}

bool IsWithLeadingEdge(UInt32 inRequest)
{
    return inRequest >= kTextRegionRequestFirst && inRequest <= kTextRegionRequestWithEdgeLast;
}

// Completes the request before the application gets it: script record, request code and leading
// edge are filled in when missing. A missing range has no default and ends in an error.
OSStatus HandlePreControlRegion(EventRef ioEvent, ComponentInstance inInstance)
{
    PX_PROPAGATE(PutScriptOfRequest(ioEvent, inInstance));
    UInt32 request = 0;
    if (GetTextInputEventControlTextRegionRequest(ioEvent, &request) != noErr) {
        request = kTextRegionRequestFirst;
        PX_PROPAGATE(SetTextInputEventControlTextRegionRequest(ioEvent, request));
    }
    if (IsWithLeadingEdge(request) && !Read<Boolean>(ioEvent, kEventParamTextInputSendLeadingEdge, typeBoolean))
        PX_PROPAGATE(Write(ioEvent, kEventParamTextInputSendLeadingEdge, typeBoolean, Boolean { true }));
    // The range is read just to prove that it is there, and its value is dropped. Request 1 thus
    // needs an edge, 2 and 3 an edge and a range, 4 a range and 5 neither.
    if (request >= kTextRegionRequestWithRangeFirst && request <= kTextRegionRequestNewHole) {
        TextRange range {};
        return GetTextInputEventTextRegionRange(ioEvent, &range);
    }
    return noErr;
}

OSStatus HandlePostControlRegion(EventRef ioEvent, ComponentInstance inInstance)
{
    GetTextSetup setup;
    PX_PROPAGATE(SetupControlTextRegionEvent(inInstance, setup));
    // Preset because the result of the read below is not looked at; an event without a request
    // code counts as request 1, the same default as before the request was sent.
    UInt32 request = kTextRegionRequestFirst;
    GetTextInputEventControlTextRegionRequest(ioEvent, &request);
    // Requests 1 to 3 bring text back. For 4 and 5 the text stays absent, no script record is
    // filled in and no reply text is written at the end.
    const bool carriesText = request != kTextRegionRequestNewHole && request != kTextRegionRequestRangeOnly;
    std::optional<std::vector<UInt8>> text;
    if (carriesText) {
        text = ReadBytes(ioEvent, kEventParamTextInputReplyText, setup.types.application);
        ScriptOfReply(ioEvent);
    }
    UInt32 holeID = 0;
    ComponentInstance owner = inInstance;
    // A new hole has no reply range or owner to read, so it keeps ID 0 and the asking instance.
    // For the other requests a reply without a range is an error.
    if (request != kTextRegionRequestNewHole) {
        TextRange range {};
        PX_PROPAGATE(GetTextInputEventReplyTextRegionRange(ioEvent, &range));
        holeID = Read<UInt32>(ioEvent, kEventParamTextInputReplyInlineHoleID, typeUInt32).value_or(0);
        owner = Read<ComponentInstance>(ioEvent, kEventParamTextInputReplyComponentInstance, typeComponentInstance)
                    .value_or(inInstance);
    }
    std::optional<std::vector<UInt8>> converted;
    const OSStatus status = ConvertControlTextRegionEvent(request, owner, inInstance, holeID, text, converted,
        EncodingOf(ioEvent, kEventParamTextInputSendUnicodeEncoding),
        EncodingOf(ioEvent, kEventParamTextInputSendLegacyEncoding), setup.document);
    if (!PX_CHECK_AS(status == noErr, "err == noErr", "HandlePostControlRegion_CantConvert"))
        return status;
    return carriesText ? WriteReplyText(ioEvent, converted, text.has_value(), setup.types.inputMethod)
                       : OSStatus { noErr };
}

}

OSStatus ConvertControlTextRegionEvent(UInt32 inRequest, ComponentInstance inOwner, ComponentInstance inInstance,
    UInt32 inHoleID, const std::optional<std::vector<UInt8>>& inText, std::optional<std::vector<UInt8>>& outText,
    TextEncoding inIMEncoding, TextEncoding inAppEncoding, TSMDocumentID inDocument)
{
    // The hole is made before the text is looked at, because HandlePostControlRegion passes no
    // text with this request and the function returns right after.
    if (inRequest == kTextRegionRequestNewHole) {
        InlineHoleRec* made = nullptr;
        PX_PROPAGATE(NewInlineHole(inInstance, inHoleID, HoleKind::TextRegion, &made));
    }
    if (!inText)
        return noErr;
    return ConvertGetTextEvent(
        inOwner, inInstance, inHoleID, *inText, outText, inIMEncoding, inAppEncoding, inDocument);
}

// A missing hole is a success and not an error: without inline input there is nothing to map.
OSStatus ConvertOffsetToPosEvent(ComponentInstance inOwner, UInt32 inHoleID, SInt32& ioOffset)
{
    InlineHoleRec* hole = FindInlineHoleByOwner(inOwner, inHoleID);
    return hole != nullptr ? CvtGetO2PFromIMToAppEncodings(ioOffset, *hole) : OSStatus { noErr };
}

OSStatus ConvertPosToOffsetEvent(ComponentInstance inOwner, UInt32 inHoleID, SInt32& ioOffset)
{
    InlineHoleRec* hole = FindInlineHoleByOwner(inOwner, inHoleID);
    return hole != nullptr ? CvtGetP2OFromAppToIMEncodings(ioOffset, *hole) : OSStatus { noErr };
}

// Position-to-offset requests have no case here, since their offset comes with the reply. Kinds
// without a case pass unchanged with noErr.
OSStatus PreFilterTextInputEvent(EventRef ioEvent, ComponentInstance inInstance)
{
    OSStatus status = noErr;
    switch (GetEventKind(ioEvent)) {
    case kEventTextInputUpdateActiveInputArea: status = HandleUpdateActiveInputArea(ioEvent, inInstance); break;
    case kEventTextInputOffsetToPos: status = HandleOffset2Pos(ioEvent, inInstance); break;
    case kEventTextInputGetSelectedText: status = HandlePreGetText(ioEvent, inInstance); break;
    case kEventTextInputControlTextRegion: status = HandlePreControlRegion(ioEvent, inInstance); break;
    default: break;
    }
    PX_CHECK(status == noErr, "PreFilterTextInputEvent");
    return status;
}

// Updates and offset-to-position requests have no case here: their conversion is finished before
// the application sees them. A handler's error becomes the result, so a failed conversion reaches
// the caller.
OSStatus PostFilterTextInputEvent(EventRef ioEvent, ComponentInstance inInstance)
{
    OSStatus status = noErr;
    switch (GetEventKind(ioEvent)) {
    case kEventTextInputPosToOffset: status = HandlePos2Offset(ioEvent, inInstance); break;
    case kEventTextInputGetSelectedText: status = HandlePostGetText(ioEvent, inInstance); break;
    case kEventTextInputControlTextRegion: status = HandlePostControlRegion(ioEvent, inInstance); break;
    default: break;
    }
    PX_CHECK(status == noErr, "PostFilterTextInputEvent");
    return status;
}
