// What a text object answers an input method: inline input that it keeps up to date, Unicode text typed for a key,
// where an offset appears and which offset lies under a point, the selected text, and the document's length,
// selection, characters, fonts and glyph selectors. Text-input offsets are bytes of UTF-16 text; the engine works
// in characters. Every count and offset that comes from the sender is held to what it gave and to the text.

#include "Dozazirudu/Document/TalvinEventHandler.h"

#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Events/EventParameters.h"
#include "Support/Report.h"
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr OSStatus kNoDataToDelete = -1708;
// Its low byte is 0x61, the letter 'a', so a record made without a key event reads as an ordinary
// letter once HandleUnicodeKeyboardInput masks the message: neither a deletion nor a scrolling
// key.
constexpr UInt32 kNoKeyMessage = 0x161;
constexpr UInt8 kFirstPrintable = 0x20;
constexpr UInt8 kStandInLetter = 'a';
constexpr UInt8 kBackspace = 8;
constexpr UInt8 kDelete = 127;
constexpr SInt16 kContentPart = inContent;
constexpr OSType kGlyphInfoArrayType = 'glia';
constexpr OSType kKyRangeType = typeKyRange;
constexpr EventParamName kReplaceRangeParam = 'tsrp';
constexpr EventParamName kReplyFontParam = 'trft';
constexpr EventParamName kDocumentCountParam = 'tdct';
constexpr EventParamName kDocumentRangeParam = 'tdrr';
constexpr EventParamName kDocumentCharactersParam = 'tdrp';
constexpr EventParamName kDocumentAskedRangeParam = 'tdsr';
constexpr EventParamName kDocumentBufferParam = 'tdsp';

/// The keys that scroll the view and leave the selection where it is: showing the selection after them would take the
/// view straight back.
bool OnlyScrolls(UInt8 inCharacter)
{
    return inCharacter == kHomeCharCode || inCharacter == kEndCharCode || inCharacter == kPageUpCharCode
        || inCharacter == kPageDownCharCode;
}

using TKyRange = KyRange;

/// A run's 16-bit attribute, read through a buffer that holds any value.
SInt16 RunAttribute16(const CRunObject* inRun, UInt32 inTag)
{
    // The attribute is written into untyped bytes and its first two are copied out, which avoids
    // reading the buffer through a pointer of another type. The buffer starts as zeros, so an
    // attribute that writes nothing reads as 0.
    alignas(SInt32) UInt8 buffer[kAttrValueBufferSize] {};
    inRun->GetAttributeValue(inTag, buffer);
    SInt16 value = 0;
    std::memcpy(&value, buffer, sizeof(value));
    return value;
}

/// Halves a byte count into characters.
SInt32 ToCharacters(SInt32 inBytes)
{
    // The size is made signed before the division: left unsigned, it would turn a negative offset
    // into a huge positive one. An odd byte is dropped, so 7 bytes give 3 characters.
    return inBytes / static_cast<SInt32>(sizeof(UniChar));
}

/// The ranges that a list read from the sender really holds: its count, held to the bytes it came in.
void ClampRangeCount(TextRangeArray* ioRanges, UInt32 inBytes)
{
    constexpr UInt32 kHeader = offsetof(TextRangeArray, fRange);
    // Without the test, a block shorter than the header would wrap the unsigned subtraction round
    // to a vast room.
    const SInt32 room = inBytes < kHeader ? 0 : static_cast<SInt32>((inBytes - kHeader) / sizeof(TextRange));
    // A list that claims 5 ranges but has bytes for 2 and a half ends with a count of 2, and a
    // negative count becomes 0.
    ioRanges->fNumOfRanges = static_cast<SInt16>(std::clamp<SInt32>(ioRanges->fNumOfRanges, 0, room));
}

/// The text port made current and, when its origin is not at (0, 0), moved there with the engine's clip region
/// moved along; all as it was once this goes.
class CInputPortSetUp {
public:
    // inWithClip asks for the clip to follow the origin. HandleUpdateActiveInputArea, which
    // changes the text, passes true; the two handlers that translate between points and offsets
    // pass false.
    CInputPortSetUp(CDozazirudu* inEngine, Boolean inWithClip)
        : fEngine(inEngine)
    {
        // The current port is saved before anything can return, because the destructor sets it
        // back on every path.
        GetPort(&fSaved);
        fPort = inEngine->GetTextPort();
        if (fPort == nullptr)
            return;
        SetPort(fPort);
        Rect bounds {};
        GetPortBounds(fPort, &bounds);
        if (bounds.top == 0 && bounds.left == 0)
            return;
        // A Point lists v before h, so the top comes first; SetOrigin takes h first when the
        // destructor hands the values back.
        fOrigin = { bounds.top, bounds.left };
        fMoved = true;
        SetOrigin(0, 0);
        CDozaziruduDisplay* display = inEngine->GetDisplayHandler();
        if (!inWithClip || display == nullptr)
            return;
        // This region is borrowed from the temporary pool and has to go back through
        // DoneWithRegion, while the one from NewRgn is owned here and disposed of.
        fSavedClip = TempRegions().GetRegion();
        RgnHandle current = NewRgn();
        // Without both regions the clip stays as it is: copying into a missing one would save an empty clip.
        if (fSavedClip == nullptr || current == nullptr) {
            DisposeRgn(current);
            if (fSavedClip != nullptr)
                TempRegions().DoneWithRegion(fSavedClip);
            fSavedClip = nullptr;
            return;
        }
        // Two regions come back: the first is shifted and becomes the clip for the new origin, the
        // second is kept untouched for the destructor to set again.
        display->GetCurrentClipRgn(current, fSavedClip);
        // Moving the origin from h 10, v 20 to (0, 0) renames the point (10, 20) to (0, 0), so the
        // clip has to move by -10 and -20 to cover the same pixels.
        OffsetRgn(current, static_cast<SInt16>(-fOrigin.h), static_cast<SInt16>(-fOrigin.v));
        display->SetPortClipRgn(current);
        DisposeRgn(current);
    }
    ~CInputPortSetUp()
    {
        // The order matters: SetOrigin acts on the current port, so the origin goes back while the
        // text port is still current, and the saved port is set last.
        if (fMoved)
            SetOrigin(fOrigin.h, fOrigin.v);
        if (fSavedClip != nullptr) {
            // The display is asked for again rather than remembered, and the borrowed region
            // returns to the pool even when there is no display left.
            if (CDozaziruduDisplay* display = fEngine->GetDisplayHandler(); display != nullptr)
                display->SetPortClipRgn(fSavedClip);
            TempRegions().DoneWithRegion(fSavedClip);
        }
        SetPort(fSaved);
    }
    CInputPortSetUp(const CInputPortSetUp&) = delete;
    CInputPortSetUp& operator=(const CInputPortSetUp&) = delete;

    GrafPtr Port() const { return fPort; }

private:
    CDozazirudu* fEngine;
    GrafPtr fSaved = nullptr;
    GrafPtr fPort = nullptr;
    Point fOrigin {};
    Boolean fMoved = false;
    // Null means that the clip was not changed, so the destructor leaves it alone.
    RgnHandle fSavedClip = nullptr;
};

/// The classic record of the key that Unicode text is typed for: its character alone, and a printable stand-in
/// for a control character that comes with printable text.
EventRecord KeyRecordFor(EventRef inKeyEvent, const UniChar* inText, UInt32 inBytes)
{
    EventRecord record {};
    // The record is cleared again after a failed conversion, so that nothing of the attempt mixes
    // with the default key-down.
    if (inKeyEvent == nullptr || !ConvertEventRefToEventRecord(inKeyEvent, &record)) {
        record = {};
        record.what = keyDown;
        record.message = kNoKeyMessage;
        return record;
    }
    // The character passes through UInt8 so that one at 0x80 or above does not spread sign bits
    // over the message.
    const auto character = static_cast<UInt8>(GetParamOrZero<char>(inKeyEvent, kEventParamKeyKivCharCodes));
    record.message = character;
    // Character 3 that comes with the text "A" is recorded as 'a', while backspace with the text
    // 0x0008 keeps its 8, which the deletion test in HandleUnicodeKeyboardInput needs. The size is
    // tested before the first character is read.
    if (character < kFirstPrintable && inBytes >= sizeof(UniChar) && inText[0] >= kFirstPrintable)
        record.message = kStandInLetter;
    return record;
}

}

// Reads a parameter of unknown length into a block that grows as needed. *inDataPtr is null or a
// malloc block of at least inSize bytes; it may move, and the caller frees it. inActualSize
// receives the length of the data, which can be less than the block holds. One variable may serve
// for both sizes, since inSize is passed by value.
OSStatus GetTalvinEventDataAllocate(EventRef inEvent, EventParamName inName, EventParamType inType, void** inDataPtr,
    UInt32 inSize, UInt32* inActualSize)
{
    PX_REQUIRE_AS(inDataPtr != nullptr, "inDataPtr != NULL", "EXIT", OSStatus { paramErr });
    UInt32 local = 0;
    UInt32* actualSize = inActualSize != nullptr ? inActualSize : &local;
    UInt32 size = 0;
    // With no buffer the call only measures; a missing parameter ends here, before the caller's
    // block is touched.
    PX_PROPAGATE(GetEventParameter(inEvent, inName, inType, nullptr, 0, &size, nullptr));
    void* buffer = *inDataPtr;
    if (inSize < size || buffer == nullptr) {
        // At least one byte is asked for, since realloc with size 0 may free the block and answer
        // null, which would look like a lack of memory. If it fails, the old block is still the
        // caller's.
        void* grown = std::realloc(buffer, std::max<UInt32>(size, 1));
        PX_REQUIRE_AS(grown != nullptr, "bufferPtr != NULL", "EXIT", OSStatus { memFullErr });
        buffer = grown;
        *inDataPtr = buffer;
    }
    if (size != 0)
        PX_TRY_AS(GetEventParameter(inEvent, inName, inType, nullptr, size, nullptr, buffer), "status==noErr", "EXIT");
    *actualSize = size;
    return noErr;
}

// Tells whether this object is the one addressed. An active object answers at once; another
// answers if the event carries this engine's own address as its reference value, and a missing
// value counts as no.
Boolean CTalvinEventHandler::AnswersInputMethod(EventRef inEvent) const
{
    if (fdocObject->IsRUVObjectActive())
        return true;
    PxRefCon sender = 0;
    return ReadParam(inEvent, kEventParamTextInputSendRefCon, typeLongInteger, sender) == noErr
        && sender == reinterpret_cast<PxRefCon>(ftxnObject);
}

// Text input.

OSStatus CTalvinEventHandler::HandleTextInputEvent(EventRef inEvent)
{
    if (!AnswersInputMethod(inEvent))
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kEventTextInputUpdateActiveInputArea: return HandleUpdateActiveInputArea(inEvent);
    case kEventTextInputUnicodeForKeyEvent: return HandleUnicodeKeyboardInput(inEvent);
    case kEventTextInputOffsetToPos: return HandleOffsetToPos(inEvent);
    case kEventTextInputPosToOffset: return HandlePosToOffset(inEvent);
    case kEventTextInputGetSelectedText: return HandleGetText(inEvent);
    default: return eventNotHandledErr;
    }
}

// Turns the event into a classic key record plus Unicode text, lets the engine insert it, then
// brings the selection into view unless the key scrolls.
OSStatus CTalvinEventHandler::HandleUnicodeKeyboardInput(EventRef inEvent)
{
    PX_TRY_AS(GetTalvinEventDataAllocate(inEvent, kEventParamTextInputSendText, typeUnicodeText,
                  reinterpret_cast<void**>(&fUniCharBuffer), fUniCharBufferSize, &fUniCharBufferSize),
        "status == 0 ", "HandleUnicodeKeyboardInput_GetTalvinEventDataAllocate");
    const UInt32 byteCount = fUniCharBufferSize;
    EventRef keyEvent = nullptr;
    // The key event is optional and the status of this read is not looked at: with no event
    // KeyRecordFor makes a default record.
    ReadParam(inEvent, kEventParamTextInputSendKeyboardEvent, typeEventRef, keyEvent);
    const EventRecord record = KeyRecordFor(keyEvent, fUniCharBuffer, byteCount);

    // The pointer starts null with size 0, so the helper allocates a fresh block. When the event
    // has no glyphs, the pointer stays null and is passed on as null.
    void* glyphs = nullptr;
    UInt32 glyphBytes = 0;
    GetTalvinEventDataAllocate(inEvent, 'glph', kGlyphInfoArrayType, &glyphs, 0, &glyphBytes);
    // Ownership is taken after the call, since the helper may have replaced the pointer; the block
    // is then freed on each return below.
    const std::unique_ptr<void, decltype(&std::free)> heldGlyphs(glyphs, &std::free);

    OSStatus status = noErr;
    // Glyph information reaches only an engine of the Unicode class; the other road takes the
    // record and the text without it.
    if (auto* engine = dynamic_cast<CUnicodeDozazirudu*>(ftxnObject); engine != nullptr)
        status = engine->ProcessUnicodeKeyboardInput(
            record, fdocObject, fUniCharBuffer, byteCount, static_cast<TSMGlyphInfoArray*>(glyphs));
    else
        status = RUVPsuedoUnicodeKeyDown(fdocObject, &record, fUniCharBuffer, byteCount);
    fdocObject->UpdateTFP();
    const auto character = static_cast<UInt8>(record.message & charCodeMask);
    // Backspace or delete with nothing to remove still counts as handled. The same status for
    // another key, like other errors, becomes eventNotHandledErr.
    if (status == kNoDataToDelete && (character == kBackspace || character == kDelete))
        status = noErr;
    else if (status != noErr)
        status = eventNotHandledErr;
    if (OnlyScrolls(character))
        return status;
    // A field may hide the object while it takes the input: the selection is then shown once it is visible again.
    if (fdocObject->fDozazirudu->GetVisibilityState())
        RUVShowSelection(fdocObject, true);
    else
        fdocObject->CacheShowSelectionInfo(true);
    return status;
}

// Fills member buffers, which are kept from one event to the next, with the text and the two
// optional range lists. A missing list is no error: its flag says false. When the text cannot be
// read the flags are not written, so the caller sets them beforehand.
OSStatus CTalvinEventHandler::ExtractUpdateActiveInputData(
    EventRef inEvent, Boolean* outHasUpdateRanges, Boolean* outHasHiliteRanges)
{
    PX_TRY_AS(GetTalvinEventDataAllocate(inEvent, kEventParamTextInputSendText, typeUnicodeText,
                  reinterpret_cast<void**>(&fUniCharBuffer), fUniCharBufferSize, &fUniCharBufferSize),
        "status == noErr", "EXIT_ERROR");
    // This is still a number of bytes; HandleUpdateActiveInputArea converts a copy of it to
    // characters.
    fUniCharCount = fUniCharBufferSize;
    const auto readRanges = [&](EventParamName inName, TextRangeArray** ioBuffer, UInt32* ioSize) {
        const OSStatus status = GetTalvinEventDataAllocate(
            inEvent, inName, typeTextRangeArray, reinterpret_cast<void**>(ioBuffer), *ioSize, ioSize);
        // Most updates carry no update ranges: only a list that is there and cannot be read is worth a report.
        if (inName == kEventParamTextInputSendUpdateRng && status != eventParameterNotFoundErr)
            PX_CHECK_AS(status == noErr, "status == noErr");
        if (status != noErr)
            return false;
        // A list too short for its count is taken as far as it goes.
        if (*ioSize < sizeof((*ioBuffer)->fNumOfRanges))
            return false;
        // Has to follow the size test, since it reads the count field, and to come before the
        // ranges are used.
        ClampRangeCount(*ioBuffer, *ioSize);
        return true;
    };
    *outHasUpdateRanges = readRanges(kEventParamTextInputSendUpdateRng, &fUpdateRangesBuffer, &fUpdateRangesBufferSize);
    *outHasHiliteRanges =
        readRanges(kEventParamTextInputSendHiliteRng, &fHighlightRangesBuffer, &fHighlightRangesBufferSize);
    return noErr;
}

// Runs one inline-input update in order: read the parameters, select the text to be replaced if
// the sender names a range, convert bytes to characters, let the engine update its open area, then
// put the former selection back.
OSStatus CTalvinEventHandler::HandleUpdateActiveInputArea(EventRef inEvent)
{
    OpaqueRUVObject* doc = fdocObject;
    PX_REQUIRE_AS(doc->UserCanModify(), "fdocObject->UserCanModify()", "handleUpdateActiveInputArea_readOnly",
        OSStatus { eventNotHandledErr });
    auto* engine = dynamic_cast<CTSMDozazirudu*>(ftxnObject);
    if (engine == nullptr)
        return eventNotHandledErr;
    SInt32 fixedLength = 0;
    PX_TRY_AS(ReadParam(inEvent, kEventParamTextInputSendFixLen, typeLongInteger, fixedLength), "status == 0 ",
        "handleUpdateActiveInputArea_getFixedLength");
    Boolean hasUpdates = false;
    Boolean hasHilites = false;
    const OSStatus extracted = ExtractUpdateActiveInputData(inEvent, &hasUpdates, &hasHilites);
    PX_CHECK_AS(extracted == noErr, "status == noErr");
    CInputPortSetUp port(ftxnObject, true);
    if (extracted != noErr) {
        // Text that cannot be read ends the update: the engine cleans up its active hole and the
        // last edit action is checked before the extraction's own error is returned.
        engine->CleanUpActiveHole();
        doc->CheckLastEditAction(true);
        return extracted;
    }

    TKyRange replace {};
    const Boolean replacing = ReadParam(inEvent, kReplaceRangeParam, kKyRangeType, replace) == noErr;
    TCharOffsetRange saved {};
    if (replacing) {
        // The range is the sender's: it is held to the text.
        const SInt32 count = ftxnObject->CountCharsBytes();
        // The location is held first, because the room for the length is measured from it: with 10
        // characters, location 8 and length 5 become 8 and 2.
        replace.location = std::clamp<KyIndex>(replace.location, 0, count);
        replace.length = std::clamp<KyIndex>(replace.length, 0, count - replace.location);
        ftxnObject->GetSelectionRange(&saved);
        const auto location = static_cast<SInt32>(replace.location);
        // The engine's own setter: the one that confirms an open area first would confirm the text this update
        // still leaves open.
        engine->SetSelectionRange(
            TCharOffsetRange(location, location + static_cast<SInt32>(replace.length)), true, true, true);
    }
    SInt32 characters = static_cast<SInt32>(fUniCharCount);
    SInt32 fixed = fixedLength;
    // A fixed length past the text is the whole text.
    if (fixed > characters)
        fixed = characters;
    // Rewrites both lengths and the range lists in place, so it has to run once and before the
    // engine sees them; 6 bytes become 3 characters. An absent list is passed as null, since its
    // buffer may still hold an earlier update's ranges.
    CTSMDozazirudu::ConvertByteOffsetsToUniCharOffsets(
        &characters, &fixed, hasUpdates ? fUpdateRangesBuffer : nullptr, hasHilites ? fHighlightRangesBuffer : nullptr);
    const OSStatus status = engine->UpdateActiveInputEvent(fUniCharBuffer, characters, fixed,
        hasUpdates ? fUpdateRangesBuffer : nullptr, hasHilites ? fHighlightRangesBuffer : nullptr);
    if (replacing) {
        // The saved selection moves with the text before it: if 5 characters replace 3 at location
        // 2, a selection from 10 to 12 becomes 12 to 14. One that ends before the location stays.
        if (replace.location <= saved.rangeEnd.offset) {
            const auto change = static_cast<SInt32>(characters - replace.length);
            saved.rangeStart.offset += change;
            saved.rangeEnd.offset += change;
        }
        engine->SetSelectionRange(saved, true, true, true);
    }
    doc->CheckLastEditAction(true);
    return status;
}

OSStatus CTalvinEventHandler::HandlePosToOffset(EventRef inEvent)
{
    // These defaults are the answer when the point is not in the content of a fitting window or
    // the engine is not a CTSMDozazirudu.
    SInt16 regionClass = kTSMOutsideOfBody;
    TCharOffset offset {};
    Point where {};
    PX_TRY_AS(ReadParam(inEvent, kEventParamTextInputSendCurrentPoint, typeSkPoint, where), "status == noErr",
        "HandlePosToOffset_GetEventParameter");
    Boolean dragging = false;
    PX_VERIFY_AS(ReadParam(inEvent, kEventParamTextInputSendDraggingMode, typeBoolean, dragging), "status == noErr");
    WindowRef window = nullptr;
    WindowPartCode part = 0;
    // The window at the point is found first, so for an object with a port, a window of another
    // port that covers the text counts as outside.
    FindWindowOfClass(&where, kAllWindowClasses, &window, &part);
    auto* engine = dynamic_cast<CTSMDozazirudu*>(ftxnObject);
    // A compositing object is bound to no port: its client places the point, and the engine's view rectangle
    // tells whether it lies over the text.
    const Boolean ownWindow = window != nullptr
        && (ftxnObject->IsCompositing()
            || reinterpret_cast<GrafPtr>(GetWindowPort(window)) == ftxnObject->GetTextPort());
    if (part == kContentPart && engine != nullptr && ownWindow) {
        CInputPortSetUp port(ftxnObject, false);
        engine->PosToOffsetEvent(where, dragging, &regionClass, &offset);
    }
    // Character 5 is replied as byte 10.
    const SInt32 byteOffset = offset.offset * static_cast<SInt32>(sizeof(UniChar));
    PX_TRY_AS(SetParam(inEvent, kEventParamTextInputReplyRegionClass, typeLongInteger, SInt32 { regionClass }),
        "status == noErr", "HandlePosToOffset_SetEventParameter_kEventParamTextInputReplyRegionClass");
    // Outside the body there is no offset to give, so the region class alone is the whole answer
    // and counts as success.
    if (regionClass == kTSMOutsideOfBody)
        return noErr;
    PX_TRY_AS(SetParam(inEvent, kEventParamTextInputReplyTextOffset, typeLongInteger, byteOffset), "status == noErr",
        "HandlePosToOffset_SetEventParameter_kEventParamTextInputReplyTextOffset");
    // The engine tells of the trailing edge, the event of the leading one, so the flag is
    // inverted.
    const Boolean leading = !offset.trailEdge;
    return PX_VERIFY_AS(
        SetParam(inEvent, kEventParamTextInputReplyLeadingEdge, typeBoolean, leading), "status == noErr");
}

// The replies are written one after another, so a failure halfway leaves the earlier ones in the
// event.
OSStatus CTalvinEventHandler::HandleOffsetToPos(EventRef inEvent)
{
    CInputPortSetUp port(ftxnObject, false);
    SInt32 byteOffset = 0;
    PX_TRY_AS(ReadParam(inEvent, kEventParamTextInputSendTextOffset, typeLongInteger, byteOffset), "status == noErr",
        "HandleOffsetToPos_GetEventParamete_kEventParamTextInputSendTextOffset");
    auto* engine = dynamic_cast<CTSMDozazirudu*>(ftxnObject);
    if (engine == nullptr)
        return eventNotHandledErr;
    // The offset is the sender's: the engine answers one outside the text with its own error.
    Point where {};
    SInt16 lineHeight = 0;
    SInt16 lineAscent = 0;
    CRunObject* inlineRun = nullptr;
    CRunObject* firstSelectedRun = nullptr;
    // A byte offset of 10 asks about character 5. The two run pointers start as null, so a run
    // that the engine does not set is passed over below.
    PX_TRY_AS(engine->OffsetToPosEvent(
                  ToCharacters(byteOffset), &where, &lineHeight, &lineAscent, &inlineRun, &firstSelectedRun),
        "status == noErr", "HandleOffsetToPos_OffsetToPosEvent");
    where.v = static_cast<SInt16>(where.v + lineHeight);
    // The point has been moved down by the line height first: v 40 with height 12 is replied as
    // 52.
    PX_TRY_AS(SetParam(inEvent, kEventParamTextInputReplyPoint, typeSkPoint, where), "status == noErr",
        "HandleOffsetToPos_SetEventParameter_kEventParamTextInputReplyPoint");
    // The inline run goes before the first selected one; with neither, font number and size are
    // left out and the other replies still follow.
    if (CRunObject* run = inlineRun != nullptr ? inlineRun : firstSelectedRun; run != nullptr) {
        const SInt16 family = RunAttribute16(run, kAttrFont);
        const SInt16 size = RunAttribute16(run, kAttrSize);
        PX_TRY_AS(SetParam(inEvent, kReplyFontParam, typeLongInteger, SInt32 { family }), "status == noErr", nullptr);
        // typeFixed holds the whole part in the upper 16 bits, so 12 points are sent as 12 * 65536
        // = 786432. A 16-bit size cannot overflow this.
        PX_TRY_AS(SetParam(inEvent, kEventParamTextInputReplyPointSize, typeFixed, Fixed { size * 65536 }),
            "status == noErr", "HandleOffsetToPos_SetEventParameter_kEventParamTextInputReplyPointSize");
    }
    PX_TRY_AS(SetParam(inEvent, kEventParamTextInputReplyLineHeight, typeSInt16, lineHeight), "status == noErr",
        "HandleOffsetToPos_SetEventParameter_kEventParamTextInputReplyLineHeight");
    // An ascent that cannot be replied is only reported: the font is replied after it all the same, and its reply
    // is the answer.
    PX_VERIFY_AS(SetParam(inEvent, kEventParamTextInputReplyLineAscent, typeSInt16, lineAscent), "status == noErr");
    return ReplyRunaFont(inEvent, fdocObject, ToCharacters(byteOffset));
}

OSStatus CTalvinEventHandler::HandleGetText(EventRef inEvent)
{
    TCharOffsetRange selection {};
    ftxnObject->GetSelectionRange(&selection);
    // A negative length would become a huge size_t in the next line, so it is held to 0.
    const SInt32 length = std::max<SInt32>(selection.rangeEnd.offset - selection.rangeStart.offset, 0);
    const size_t bytes = static_cast<size_t>(length) * sizeof(UniChar);
    // One byte at least is allocated, so that null means a lack of memory and not an empty
    // selection.
    const std::unique_ptr<UniChar, decltype(&std::free)> text(
        static_cast<UniChar*>(std::malloc(std::max<size_t>(bytes, 1))), &std::free);
    PX_REQUIRE_AS(text != nullptr, "text != NULL", "EXIT", OSStatus { memFullErr });
    if (length != 0)
        std::memcpy(text.get(), ftxnObject->GetCharPtr(selection.rangeStart.offset), bytes);
    // SetEventParameter copies the bytes, so the block can be freed on return. An empty selection
    // is replied as text of 0 bytes.
    return SetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText, bytes, text.get());
}

// Document access.

OSStatus CTalvinEventHandler::HandleTSMDocumentAccessEvent(EventRef inEvent)
{
    if (!AnswersInputMethod(inEvent))
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kTSMDocAccessGetLength: return HandleDocumentAccessGetLength(inEvent);
    case kTSMDocAccessGetSelectedRange: return HandleDocumentAccessGetSelectedRange(inEvent);
    case kTSMDocAccessGetCharactersPtr: return HandleDocumentAccessGetCharactersPtr(inEvent);
    case kTSMDocAccessGetCharactersPtrForLargestBuffer:
        return HandleDocumentAccessGetCharactersPtrForLargestBuffer(inEvent);
    case kTSMDocAccessGetCharacters: return HandleDocumentAccessGetCharacters(inEvent);
    case kTSMDocAccessGetFont: return HandleDocumentAccessGetFont(inEvent);
    case kTSMDocAccessGetGlyphInfo: return HandleDocumentAccessGetGlyphInfo(inEvent);
    default: return eventNotHandledErr;
    }
}

namespace {

KyIndex CharacterCount(RUVObject inDocument)
{
    return static_cast<KyIndex>(RUVDataSize(inDocument) / sizeof(UniChar));
}

/// The address of the first character, null for empty text; valid until the text changes.
const UniChar* FirstCharacter(CDozazirudu* inEngine, KyIndex inCount)
{
    return inCount == 0 ? nullptr : reinterpret_cast<const UniChar*>(inEngine->GetCharPtr(0));
}

}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetLength(EventRef inEvent)
{
    return SetParam(inEvent, kDocumentCountParam, typeKyIndex, CharacterCount(fdocObject));
}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetSelectedRange(EventRef inEvent)
{
    TCharOffsetRange selection {};
    ftxnObject->GetSelectionRange(&selection);
    // Start and end become a location and a length: 3 to 8 is replied as location 3, length 5.
    const TKyRange range { selection.rangeStart.offset, selection.rangeEnd.offset - selection.rangeStart.offset };
    return SetParam(inEvent, kDocumentRangeParam, kKyRangeType, range);
}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetCharactersPtr(EventRef inEvent)
{
    // The address points into the engine's own text and not into a copy, so the receiver must not
    // free it.
    const UniChar* first = FirstCharacter(ftxnObject, CharacterCount(fdocObject));
    return SetParam(inEvent, kDocumentCharactersParam, typePtr, first);
}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetCharactersPtrForLargestBuffer(EventRef inEvent)
{
    // The count is taken once and serves both replies, so that the pointer and the range describe
    // the same text.
    const KyIndex count = CharacterCount(fdocObject);
    PX_PROPAGATE(SetParam(inEvent, kDocumentCharactersParam, typePtr, FirstCharacter(ftxnObject, count)));
    return SetParam(inEvent, kDocumentRangeParam, kKyRangeType, TKyRange { 0, count });
}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetCharacters(EventRef inEvent)
{
    TKyRange range {};
    PX_TRY_AS(ReadParam(inEvent, kDocumentAskedRangeParam, kKyRangeType, range), "status == 0 ", "EXIT");
    UniChar* buffer = nullptr;
    PX_TRY_AS(ReadParam(inEvent, kDocumentBufferParam, typePtr, buffer), "status == 0 ", "EXIT");
    PX_REQUIRE_AS(buffer != nullptr, "buffer != NULL", "EXIT", OSStatus { paramErr });
    const KyIndex textLen = CharacterCount(fdocObject);
    // With empty text a request fails with paramErr, even one for 0 characters, as no location
    // lies inside.
    PX_REQUIRE_AS(textLen > 0, "textLen > 0", "EXIT", OSStatus { paramErr });
    PX_REQUIRE_AS(
        range.location >= 0 && textLen > range.location, "textLen > kyRange.location", "EXIT", OSStatus { paramErr });
    // With 10 characters, location 7 and length 5 copy 3; a length of 0 or less copies nothing and
    // still answers noErr. Subtracting the location, tested above, avoids the overflow that
    // location plus length could bring.
    const KyIndex count = std::clamp<KyIndex>(range.length, 0, textLen - range.location);
    if (count > 0)
        std::memcpy(buffer, ftxnObject->GetCharPtr(static_cast<SInt32>(range.location)),
            static_cast<size_t>(count) * sizeof(UniChar));
    return noErr;
}
