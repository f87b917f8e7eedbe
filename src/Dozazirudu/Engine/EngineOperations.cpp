// What the engine does for its text object beside the edit pipeline: keys with typed-ahead characters, clicks,
// the clipboard, drawing, focus and formatting entries, the character, line and paragraph queries, line metrics,
// compaction, and the base behaviour of the slots that the derived engines fill.

#include "Dozazirudu/Engine/Dozazirudu.h"

#include "Dozazirudu/Document/SpellChecker.h"

#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/SoundRun.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/EncodingTranslator.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Plexa/Application.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/KeyCodes.h>

#include <Platform/KyBase.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaCursors.h>
#include <Platform/SketchaPorts.h>
#include <Platform/TextEncodings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// Turns requests into work for the formatter, display, selection and run tables, which hold the
// real state. A key goes through CalcKeyDownParams, which settles the range and characters, and
// then through KeyDown, which replaces the text under an undo guard. Setters mostly record a
// change kind in a CDisplayChanges, and DisplayChanged later turns that kind into formatting and
// redrawing. Attribute changes go through the run or ruler table first, then UpdateFormatter, with
// BeginEdit and EndEdit around them when the object is shown. The pending run is the typing style:
// many paths refresh it, overwrite it or mark it invalid.
constexpr EventMask kKeyEventsMask = keyDownMask | autoKeyMask;
// What DisplayChanged answers after it has broken or placed all the lines again: the old picture
// and scroll position no longer fit the text.
constexpr SInt16 kChangesRedrawAndScroll = kChangeInvalidateDisplay | kChangeCheckScroll;
/// The first character code that is not the same in every script's encoding.
constexpr UInt8 kFirstHighCode = 0x80;

/// Draws the text into the current port as into its own: for the time of the drawing the port stands in for the text
/// port and a context of the port for the engine's own, which both come back after; the engine keeps the context it
/// made. Printing needs none of this: the port drawn in is the current one while imaging.
void DrawInAnotherPort(CDozazirudu& ioEngine, const Rect& inUpdateRect)
{
    // The port current at entry is the one drawn into. The engine's own port and context are read
    // before either is replaced, since the restoring step below has no other record of them.
    GrafPtr port = nullptr;
    GetPort(&port);
    const GrafPtr ownPort = ioEngine.GetObjectGrafPort();
    const DwContextRef ownContext = ioEngine.GetDwContextRef();
    DwContextRef portContext = nullptr;
    // A missing port or a failed creation leaves a null context, and the drawing goes on with
    // that. The origin is synchronised only for a context that was really made.
    if (port == nullptr || CreateDwContextForPort(port, &portContext) != noErr)
        portContext = nullptr;
    else
        SyncDwContextOriginWithPort(portContext, port);
    // The setter reports what changed, but the swap lasts just for this drawing, so the report is
    // dropped and no later redraw or rebreak comes of it.
    CDisplayChanges ignored;
    ioEngine.SetTextPort(port);
    ioEngine.SetDwContextRef(portContext, &ignored, false);
    // Runs on every way out of the function. The engine gets its own context back before the
    // temporary one is released, so it does not hold a released context.
    const ScopeExit restored([&] {
        ioEngine.SetDwContextRef(ownContext, &ignored, false);
        ioEngine.SetTextPort(ownPort);
        if (portContext != nullptr)
            KyRelease(portContext);
    });
    ioEngine.GetDisplayHandler()->DrawInCurrentPort(inUpdateRect, 0);
}

// The low byte of a key event's message is the character code; the bits above it, such as the key
// code, are masked off.
UInt8 EventCharacter(const EventRecord& inEvent)
{
    return static_cast<UInt8>(inEvent.message & charCodeMask);
}

// The four arrow codes are adjacent, left first and down last, so one range test covers them.
bool IsArrow(UInt8 inCharacter)
{
    return inCharacter >= kLeftArrowCharCode && inCharacter <= kDownArrowCharCode;
}

/// The UTF-16 of bytes in a script's encoding (or the font's, when one is given), at most as many units as there is
/// room for; 0 when the bytes do not translate or do not fit.
SInt32 TranslateScriptBytes(
    const UInt8* inBytes, UInt32 inCount, ScriptCode inScript, SInt16 inFont, UniChar* outUnits, SInt32 inRoom)
{
    CEncodingTranslator translator;
    UInt32 produced = 0;
    // The translator counts in bytes, while the room is given in units: 15 units of room admit at
    // most 30 bytes. A result that is too long is refused whole, not cut, so a caller does not see
    // half a text.
    if (translator.Translate(reinterpret_cast<const char*>(inBytes), inCount, &produced, nullptr, nullptr, 0,
            kIOUnicodeTextType, inScript, inFont, nullptr, kNoProvidedEncoding)
            != noErr
        || produced == 0 || produced > static_cast<UInt32>(inRoom) * sizeof(UniChar))
        return 0;
    const void* units = translator.StreamTranslatedBytes(&produced, 0);
    if (units == nullptr)
        return 0;
    std::memcpy(outUnits, units, produced);
    translator.TearDownStream();
    return static_cast<SInt32>(produced / sizeof(UniChar));
}

/// The characters of typed keys, whose codes are in the keyboard script's encoding: codes below 0x80 are the same
/// in every script, the others are translated. Codes that translate to nothing by themselves, as the first byte of
/// a two-byte character does, stay as they came.
SInt16 TypedCharacters(const UInt8* inCodes, SInt16 inCount, UniChar* outCharacters)
{
    // Each code is first widened to one unit. That is the final answer for plain ASCII, and also
    // what remains when translation gives 0, because TranslateScriptBytes writes to the output
    // only once it has succeeded.
    std::copy_n(inCodes, inCount, outCharacters);
    if (std::all_of(inCodes, inCodes + inCount, [](UInt8 inCode) { return inCode < kFirstHighCode; }))
        return inCount;
    // The script is that of the keyboard at this moment, not that of the run at the caret: it is
    // the keyboard that chose the codes.
    const auto script = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    const SInt32 count = TranslateScriptBytes(
        inCodes, static_cast<UInt32>(inCount), script, kNoTranslationFont, outCharacters, kMaxKeyDownChars);
    return count != 0 ? static_cast<SInt16>(count) : inCount;
}

}

// Keys.

void CDozazirudu::CalcKeyDownParams(const EventRecord& inEvent, unsigned char inBufferKeys, TKeyDownParams* outParams)
{
    // Starts from the selection; the delete branch may widen this range through ClearKeyDown.
    // KeyDown later trusts the range, the flags and the characters found here, so the text must
    // not change between the two calls.
    GetSelectionRange(&outParams->rangeToReplace);
    outParams->countNewChars = 0;
    outParams->countSelectedChars = outParams->rangeToReplace.Len();
    UInt8 character = EventCharacter(inEvent);
    // Command keys are left to others as kKeyDownNothing. Arrows pass this test, since Command
    // with an arrow is still a caret movement.
    if ((inEvent.modifiers & cmdKey) != 0 && !IsArrow(character)) {
        outParams->flags = kKeyDownNothing;
        return;
    }
    // Printable characters and tab go straight to insertion, with the typing style brought up to
    // date for them. The delete code lies above the space, so it has to be excluded by name.
    if (character != kDeleteCharCode && (character >= ' ' || character == kTabCharCode)) {
        UpdatePendingRun();
    } else if (IsArrow(character)) {
        outParams->flags = kKeyDownArrow;
        return;
    } else if (character == kBackspaceCharCode || character == kDeleteCharCode) {
        // ClearKeyDown changes the range in place and gives the number of characters to remove. At
        // the very start or end of the text that is 0, and the key then does nothing.
        outParams->flags = ClearKeyDown(character, inEvent.modifiers, outParams) > 0 ? kKeyDownDelete : kKeyDownNothing;
        return;
    } else {
        // Other control characters are offered to the typing style, which may filter them out. One
        // it lets through, such as a line end, is inserted like a printable character.
        CRunObject* pending = UpdatePendingRun();
        if (pending != nullptr && pending->FilterControlChar(character)) {
            outParams->flags = kKeyDownNothing;
            return;
        }
    }
    outParams->flags = kKeyDownInsert;
    // Each turn stores one character, plus indentation behind a line end, and then looks for
    // another waiting key. Joining waiting keys makes one replacement of several keystrokes.
    for (;;) {
        outParams->newChars[outParams->countNewChars++] = character;
        // With wrapping off and auto-indent on, the leading white space of the current line is
        // repeated behind the line end. Return typed on a line that begins with two spaces stores
        // the line end and two spaces, so countNewChars becomes 3. The copy stops at the first
        // other character or when the buffer is full.
        if (!fFormatter->HasWordWrap() && fAutoIndent && IsLineTerminatorChar(character)) {
            TCharOffsetRange line {};
            if (CharToLine(outParams->rangeToReplace.rangeStart, &line) >= 0) {
                UInt16 white = 0;
                SInt32 whiteLength = 0;
                for (SInt32 offset = line.Start();
                     outParams->countNewChars < kMaxKeyDownChars && WhiteSpace(offset, &white, &whiteLength);
                     offset += whiteLength)
                    outParams->newChars[outParams->countNewChars++] = static_cast<UInt8>(white);
            }
        }
        if (!inBufferKeys || outParams->countNewChars >= kMaxKeyDownChars)
            return;
        // EventAvail looks without removing. A key that cannot join this insertion, such as an
        // arrow, a backspace or a Command key, stays in the queue and comes back later as a key of
        // its own.
        EventRecord next {};
        if (!EventAvail(kKeyEventsMask, &next) || (next.modifiers & cmdKey) != 0)
            return;
        const UInt8 nextCharacter = EventCharacter(next);
        if (nextCharacter == kDeleteCharCode)
            return;
        // A queued tab is typed with the rest, as a first key's tab is.
        if (nextCharacter < ' ' && nextCharacter != kTabCharCode
            && (IsArrow(nextCharacter) || nextCharacter == kBackspaceCharCode || nextCharacter == kEscapeCharCode
                || (fPendingRun != nullptr && fPendingRun->FilterControlChar(nextCharacter))))
            return;
        // The waiting key is removed only now that it has been accepted; removing it before the
        // tests would lose a refused key.
        GetNextEvent(kKeyEventsMask, &next);
        character = nextCharacter;
    }
}

// Puts UTF-16 units into the buffer that CalcKeyDownParams filled with one character a byte, and
// sets the count in units. Return followed by two indentation spaces goes from 3 bytes to 3 units,
// which take 6 bytes.
void PutTypedUnits(TKeyDownParams* ioParams, UInt8 inKey, const UniChar* inUnits, SInt32 inCount)
{
    // Control keys other than tab and return keep their one-byte form, and the count stays as it
    // was.
    if (inKey < ' ' && inKey != kTabCharCode && inKey != kReturnCharCode) {
        ioParams->newChars[0] = inKey;
        return;
    }
    if (inKey == kDeleteCharCode) {
        ioParams->newChars[0] = static_cast<UInt8>(inUnits[0] & charCodeMask);
        return;
    }
    // The buffer is sized in bytes, so it holds half as many units. Both the typed units and the
    // indentation added behind them are cut at this limit.
    constexpr SInt32 kMaxUnits = kMaxKeyDownChars / static_cast<SInt32>(sizeof(UniChar));
    // The units are gathered apart from the buffer, because the indentation is still to be read
    // from it as bytes; writing units straight in would overwrite those bytes.
    std::array<UniChar, kMaxUnits> units {};
    SInt32 count = std::min(inCount, kMaxUnits);
    std::copy_n(inUnits, count, units.begin());
    // Behind a typed line end the engine put the indentation of the line, one character a byte: it follows the
    // typed units, as whole characters.
    const bool lineEnd = inCount > 0 && (inUnits[0] == kCarriageReturnChar || inUnits[0] == kLineFeedChar);
    if (lineEnd)
        for (SInt32 index = 1; index < ioParams->countNewChars && count < kMaxUnits; ++index)
            units[count++] = ioParams->newChars[index];
    std::memcpy(ioParams->newChars, units.data(), static_cast<size_t>(count) * sizeof(UniChar));
    ioParams->countNewChars = static_cast<SInt16>(count);
}

// Handles arrows through the selection, and everything else, deletion included, as one replacement
// of rangeToReplace. The flags returned say what was done, and kKeyDownNothing means that the text
// is unchanged.
TKeyDownFlags CDozazirudu::KeyDown(const EventRecord& inEvent, TKeyDownParams* ioParams)
{
    // A caller without parameters gets them worked out here, with no joining of waiting keys. The
    // local record must live to the end of the function, as ioParams points to it from then on.
    TKeyDownParams own {};
    if (ioParams == nullptr) {
        CalcKeyDownParams(inEvent, false, &own);
        ioParams = &own;
    }
    if (ioParams->flags == kKeyDownNothing)
        return kKeyDownNothing;
    ObscureCursor();
    if ((ioParams->flags & kKeyDownArrowBit) != 0) {
        // When the selection handles the arrow, the display is told that the last action was to
        // show the selection, and the typing style is marked invalid because it belonged to the
        // old caret place.
        if (fSelection != nullptr && fSelection->ArrowKey(EventCharacter(inEvent), inEvent.modifiers)) {
            if (fDisplay != nullptr)
                fDisplay->SetLastEditAction(kLastEditShowSelection);
            if (fPendingRun != nullptr)
                fPendingRun->Invalid();
        }
        return ioParams->flags;
    }
    const bool unicodeInput = (ioParams->flags & kKeyDownUnicodeInput) != 0;
    // Unicode input carries UTF-16 units in the buffer; typed keys carry one character code a byte.
    UniChar characters[kMaxKeyDownChars];
    // The count is held to what the byte buffer can contain: all its bytes for typed keys, but
    // half that many units for Unicode input. The local array has a unit for every byte, so both
    // fit.
    SInt16 count = unicodeInput
        ? std::min<SInt16>(ioParams->countNewChars, kMaxKeyDownChars / static_cast<SInt16>(sizeof(UniChar)))
        : std::min<SInt16>(ioParams->countNewChars, kMaxKeyDownChars);
    if (unicodeInput)
        std::memcpy(characters, ioParams->newChars, static_cast<size_t>(count) * sizeof(UniChar));
    else
        count = TypedCharacters(ioParams->newChars, count, characters);
    TReplaceParams params(TTextDescriptor(characters, count), UpdatePendingRun(), true);
    // The replacement must leave the typing style valid, so that the next key continues in the
    // same style.
    params.fInvalPendingRun = false;
    if (count == 0) {
        const TCharOffset start = ioParams->rangeToReplace.rangeStart;
        // With nothing to insert, this is a deletion, and the caret needs a side. After a
        // selection that began at a line start, the caret takes the leading edge and so stays on
        // that line; otherwise the edge chosen with the range is kept.
        params.fTrailEdge =
            ioParams->countSelectedChars > 0 && fFormatter->IsLineStart(start.offset, -1) ? false : start.trailEdge;
    }
    const SInt32 start = ioParams->rangeToReplace.Start(), end = ioParams->rangeToReplace.End();
    // The Unicode path is taken only when the parameters carry Unicode input and this engine is a
    // Unicode one. Typed keys go through ReplaceRange even in a Unicode engine.
    auto* unicodeEngine = unicodeInput ? dynamic_cast<CUnicodeDozazirudu*>(this) : nullptr;
    // A key that did not go in, for lack of memory, has done nothing, and answers so: the typing around it then takes
    // none of the text beside it as its own. A replace that failed half way is undone to make it so. Its parameters
    // stay as they were, to be given again.
    TextPutBack putBack(this, TCharOffsetRange(start, end, false, true));
    if (!putBack.IsReady())
        return kKeyDownNothing;
    // A replace that failed and could not be undone either has changed the text all the same: the key counts as
    // done, with the caret where its change ends, so that its run takes that change back on undo.
    const auto result = [&](OSStatus inStatus) {
        // There are three outcomes: success gives the flags back; a failure that was undone gives
        // kKeyDownNothing; a failure that could not be undone puts the caret at the end of the
        // change and gives the flags back.
        if (inStatus == noErr)
            return ioParams->flags;
        const std::optional<SInt32> changedEnd = putBack.ChangedEnd();
        if (!changedEnd)
            return TKeyDownFlags { kKeyDownNothing };
        SetSelectionRange(TCharOffsetRange(*changedEnd, *changedEnd), true, true, true);
        return ioParams->flags;
    };
    if (unicodeEngine == nullptr)
        return result(putBack.Settle(ReplaceRange(start, end, params, false, false)));
    // When glyph information came with the input, the engine makes run objects for it and puts
    // their table in the parameters. The table is remembered here because it has to be freed after
    // the replacement, whether that worked or not.
    const bool glyphRuns =
        ioParams->glyphInfoArrayPtr != nullptr && unicodeEngine->RunObjectsForGlyphInfo(*ioParams, &params);
    CObjectsRanges* runs = glyphRuns ? params.fNewRuns : nullptr;
    const TKeyDownFlags flags =
        result(putBack.Settle(unicodeEngine->UnicodeReplaceRange(start, end, params, false, false)));
    // The run table took the glyph runs' references with their ranges; a replace that failed before it did
    // leaves them in the table, which lets go of them.
    if (runs != nullptr) {
        runs->Free();
        delete runs;
    }
    return flags;
}

// Works out what a backspace or forward delete removes, widens the range in ioParams to match and
// gives its length. The text itself is changed later, by KeyDown. An existing selection is taken
// as it is, with or without the Option key.
SInt32 CDozazirudu::ClearKeyDown(unsigned char inKey, UInt16 inModifiers, TKeyDownParams* ioParams)
{
    TCharOffsetRange& range = ioParams->rangeToReplace;
    SInt32 count = range.Len();
    if (count == 0 && (inModifiers & optionKey) != 0) {
        // With Option and a bare caret, the part of the word on the key's side of the caret goes.
        // With the caret at 10 in a word that starts at 6, backspace takes 6 to 10, a count of 4;
        // forward delete takes from 10 to the word's end.
        TCharOffsetRange word {};
        if (inKey == kBackspaceCharCode) {
            CharToWord(TCharOffset(range.Start(), true), &word);
            word.rangeEnd = range.rangeStart;
        } else {
            CharToWord(TCharOffset(range.Start(), false), &word);
            word.rangeStart = range.rangeStart;
        }
        range = word;
        if (fSelection != nullptr)
            fSelection->SetSelectionRange(word, false, true);
        ioParams->countNewChars = 0;
        ioParams->countSelectedChars = count = range.Len();
    }
    // Also reached when the word search gave an empty range, so Option with a delete key then
    // falls back to a single step. AdvanceOffset gives that step's length, and the range grows by
    // it, backwards or forwards.
    if (count == 0) {
        if (inKey == kBackspaceCharCode) {
            count = AdvanceOffset(range.Start(), false, true);
            range.rangeStart.offset -= count;
        } else {
            count = AdvanceOffset(range.End(), true, true);
            range.rangeEnd.offset += count;
        }
    }
    // At the start of the text a backspace finds nothing in front of it, and at the end a forward
    // delete finds nothing behind. The range stays empty and the caller reports kKeyDownNothing.
    if (count <= 0)
        return 0;
    // This step may change the count as well as the range, so it comes before the run is looked up
    // from the range's start.
    AdjustRangeForOverrideCharacters(inKey, ioParams, &count);
    CRunObject* run = nullptr;
    SInt32 runLength = 0;
    fRunsRanges->GetNextRun(range.Start(), &run, &runLength);
    // The caret takes the trailing edge when the deletion uses up the run length found here: of 3
    // characters, deleting 3 gives the trailing edge and deleting 2 the leading one.
    range.rangeStart.trailEdge = count >= runLength;
    // The typing style takes on the style of the run where the deletion starts, so text typed next
    // looks like the text removed. It is assigned only between runs of the same class, and then
    // filtered.
    if (run != nullptr && fPendingRun != nullptr && run->GetClassId() == fPendingRun->GetClassId()) {
        fPendingRun->Assign(run, true);
        fPendingRun->FilterRunAttributes();
    }
    return count;
}

Boolean CDozazirudu::WhiteSpace(SInt32 inOffset, UInt16* outChar, SInt32* outCharLength)
{
    // The bounds come first, since the character is read straight from the text. When the answer
    // is false, both out-values are left untouched.
    if (inOffset < 0 || inOffset >= CountCharsBytes())
        return false;
    // White space here is any character below '!' that does not end a line, so tabs and other
    // control characters count too. Such a character fits in one byte, which lets
    // CalcKeyDownParams store it in its byte buffer.
    const UniChar character = *GetCharPtr(inOffset);
    if (IsLineTerminatorChar(character) || character >= '!')
        return false;
    *outChar = character;
    *outCharLength = 1;
    return true;
}

void CDozazirudu::UpdateKeyboardScript()
{
    // Nothing is done when there is a single script system, when synchronising is turned off or
    // when the text has one style; otherwise the keyboard follows the text run at the selection's
    // start.
    if (!gHasManyScripts || KeyboardSyncDisabled() || fMonostyledText)
        return;
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    if (CRunObject* run = CharToTextRun(selection.rangeStart); run != nullptr)
        run->SetKeyScript();
}

// Mouse and cursor.

void CDozazirudu::Click(
    const EventRecord& inEvent, ClickCommandInfo* ioCommand, TClickProc inClickProc, void* inClickProcData)
{
    // The old selection is kept for comparison after the click. The typing style is dropped only
    // if the start moved: extending a selection from 5 to 9 up to 5 to 12 keeps it.
    TCharOffsetRange before {};
    GetSelectionRange(&before);
    // A Control-click goes to the contextual menu first. If no menu was shown, it goes on as an
    // ordinary click.
    if ((inEvent.modifiers & controlKey) != 0 && DisplayContextualMenu(inEvent.where))
        return;
    if (fSelection == nullptr || !fSelection->Click(inEvent, ioCommand, inClickProc, inClickProcData))
        return;
    TCharOffsetRange after {};
    GetSelectionRange(&after);
    if (after.Start() != before.Start() && fPendingRun != nullptr)
        fPendingRun->Invalid();
}

Boolean CDozazirudu::SetCursor(Point inWhere)
{
    return fSelection != nullptr && fSelection->SetCursor(inWhere);
}

void CDozazirudu::AskClientForCurrentMouseLocation(unsigned char inGlobalToLocal, Point inPoint)
{
    if (fRUVMouseLocationUPP == nullptr)
        return;
    fRUVMouseLocationUPP(inGlobalToLocal, inPoint, fMouseLocationRefCon);
}

// The clipboard, through the local scrap that every engine shares and a replace of the selection.

CDozaziruduScrap* CDozazirudu::GetLocalScrap()
{
    // Made at first use and kept. The field is set only after the scrap has been initialised, so a
    // failure leaves it null and the next call tries again.
    if (fLocalScrap == nullptr) {
        auto* scrap = new (std::nothrow) CDozaziruduScrap;
        if (scrap == nullptr || scrap->IDozaziruduScrap(nullptr, true) != noErr) {
            delete scrap;
            return nullptr;
        }
        fLocalScrap = scrap;
    }
    return fLocalScrap;
}

void CDozazirudu::SetLocalScrap(CDozaziruduScrap* inScrap)
{
    // The scrap given becomes the engine's to free. Setting the one already held frees nothing,
    // and setting null makes GetLocalScrap create a new one when next asked.
    if (fLocalScrap != nullptr && fLocalScrap != inScrap) {
        fLocalScrap->Free();
        delete fLocalScrap;
    }
    fLocalScrap = inScrap;
}

Boolean CDozazirudu::CanPaste()
{
    CDozaziruduScrap* scrap = GetLocalScrap();
    return scrap != nullptr && scrap->CanPaste();
}

OSStatus CDozazirudu::Copy()
{
    // While echo characters are shown instead of the text, copying is refused with this error. Cut
    // relies on it: the failed copy stops it from clearing.
    constexpr OSStatus kCopyWhileEchoingErr = -22014;
    if (fDisplay != nullptr && fDisplay->GetEchoText() != nullptr)
        return kCopyWhileEchoingErr;
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    // An empty selection counts as success and leaves the scrap's old contents alone; they are
    // emptied only when there is something to put in their place.
    if (selection.IsEmpty())
        return noErr;
    CDozaziruduScrap* scrap = GetLocalScrap();
    if (scrap == nullptr)
        return memFullErr;
    scrap->Empty();
    scrap->SetLocal(true);
    return scrap->Output(selection.Start(), selection.Len(), fRunsRanges, fRulersRanges, fTextChars, 7, true);
}

OSStatus CDozazirudu::Cut()
{
    // The text is removed only after it has been copied without error, so a failure for lack of
    // memory does not lose it.
    const OSStatus status = Copy();
    if (status == noErr)
        Clear();
    return status;
}

OSStatus CDozazirudu::Paste()
{
    // The typing style is brought up to date before the selection is replaced, while the caret and
    // its neighbouring text are still as they were.
    UpdatePendingRun();
    CDozaziruduScrap* scrap = GetLocalScrap();
    if (scrap == nullptr)
        return memFullErr;
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    return ReplaceRange(selection.Start(), selection.End(), TReplaceParams(scrap), false, false);
}

void CDozazirudu::Clear()
{
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    // Parameters without text make the replacement a deletion. The typing style is kept valid
    // through it, and afterwards the text storage gives back its spare room.
    TReplaceParams params;
    params.fInvalPendingRun = false;
    ReplaceRange(selection.Start(), selection.End(), params, false, false);
    fTextChars->Compact();
}

OSStatus CDozazirudu::OutputRangeIOSuite(TCharOffsetRange* ioRange, CDozaziruduIOSuite* inSuite, unsigned char inFlags)
{
    constexpr unsigned char kRulersOnly = 4;
    // When rulers alone are asked for, the range is first widened to whole paragraphs, since a
    // ruler belongs to a paragraph. The caller's own range is changed, so it can see what was
    // written.
    if ((inFlags & 7) == kRulersOnly)
        fRulersRanges->CharRangeToParagRange(&ioRange->rangeStart, &ioRange->rangeEnd);
    return inSuite->Output(ioRange->Start(), ioRange->Len(), fRunsRanges, fRulersRanges, fTextChars, inFlags);
}

// Drawing, focus and formatting.

void CDozazirudu::Draw(const Rect& inUpdateRect, UInt16 inDrawFlags)
{
    if (fDisplay == nullptr)
        return;
    // Without the flag the display draws in its own port. With it, imaging already has the right
    // port as the current one, while on screen the port and context must be swapped for the time
    // of the drawing.
    if ((inDrawFlags & kDrawInCurrentPort) == 0)
        fDisplay->Draw(inUpdateRect, inDrawFlags);
    else if (gDozaziruduImaging)
        fDisplay->DrawInCurrentPort(inUpdateRect, 0);
    else
        DrawInAnotherPort(*this, inUpdateRect);
}

void CDozazirudu::Idle()
{
    if (fSelection != nullptr)
        fSelection->Idle();
    if (fDisplay != nullptr) {
        fDisplay->UpdateActiveGraphic();
        // The remembered edit action lasts until idle time. DisplayChanged reads it after
        // formatting a line range, so it must not be forgotten earlier.
        fDisplay->ForgetLastEditAction();
    }
}

void CDozazirudu::Focus(unsigned char inBecomingFocused, unsigned char inTurnSelOn)
{
    // The spelling checker is started before the display gains the focus, and stopped only after
    // the display has lost it and the storage has been compacted.
    if (inBecomingFocused && SpellCheckingIsOn())
        fSpellChecker->Activate();
    if (fDisplay != nullptr)
        fDisplay->Focus(inBecomingFocused, inTurnSelOn);
    if (!inBecomingFocused) {
        // The keyboard script in use is stored in the typing style when the focus goes.
        if (fPendingRun != nullptr)
            fPendingRun->SaveCurrentKeyboardScript();
        Compact();
        if (SpellCheckingIsOn())
            fSpellChecker->Deactivate();
    }
}

OSStatus CDozazirudu::Format(unsigned char inTemporary, SInt32 inFirstChar, SInt32 inCount)
{
    // A negative first character means the whole text, as DisplayChanged asks with -1. This path
    // works without an edit bracket and invalidates the display itself; a temporary format leaves
    // out the scroll check.
    if (inFirstChar < 0) {
        const OSStatus status = fFormatter->Format(0, -1, nullptr, nullptr);
        if (status == noErr && fDisplay != nullptr) {
            if (!inTemporary)
                fDisplay->CheckScroll(true);
            fDisplay->InvalidDraw(false);
        }
        return status;
    }
    // A part of the text is formatted inside an edit bracket. The formatter reports the first and
    // last lines it touched, and EndEdit gets them for the redraw; -1 stands for no line.
    TEditInfo editInfo;
    BeginEdit(&editInfo);
    SInt32 first = -1, last = -1;
    const OSStatus status = fFormatter->Format(inFirstChar, inFirstChar + inCount, &first, &last);
    EndEdit(editInfo, first, last, nullptr, false);
    return status;
}

SInt16 CDozazirudu::DisplayChanged(const CDisplayChanges& inChanges)
{
    // The kinds are handled from the widest to the narrowest. Breaking all lines or placing them
    // again returns at once, so a line range asked for at the same time is not handled separately.
    // The answer tells the caller which display work the change calls for.
    SInt16 kind = inChanges.GetChangesKind();
    if (kind == 0)
        return 0;
    if ((kind & kChangeRebreakAllLines) != 0) {
        if (CountCharsBytes() > 0)
            Format(false, -1, -1);
        return kChangesRedrawAndScroll;
    }
    // The line breaks stay as they are; only their places in the frames are worked out again,
    // which is less work than a full format.
    if ((kind & kChangeRemapLinesToFrames) != 0) {
        if (CountCharsBytes() > 0) {
            if (fDisplay != nullptr)
                fDisplay->InvalidDraw(true);
            if (fFrameFormatter != nullptr)
                fFrameFormatter->Format();
        }
        return kChangesRedrawAndScroll;
    }
    if (fDisplay != nullptr) {
        fDisplay->InvalidDraw((kind & kChangeInvalidateDisplay) != 0);
        if ((kind & kChangeCheckScroll) != 0)
            fDisplay->CheckScroll(true);
    }
    if ((kind & kChangeRebreakLineRange) != 0) {
        TCharOffsetPair range {};
        inChanges.GetFormatRange(&range);
        TEditInfo editInfo;
        editInfo.checkUpdateRgn = true;
        BeginEdit(&editInfo);
        // The range holds line numbers, not character offsets.
        const SInt32 lastIndex = std::max<SInt32>(fFormatter->CountLines() - 1, 0);
        const SInt32 firstLine = std::clamp<SInt32>(range.firstOffset, 0, lastIndex);
        const SInt32 lastLine = std::clamp<SInt32>(range.lastOffset, firstLine, lastIndex);
        SInt32 first = -1, last = -1;
        fFormatter->Format(fFormatter->GetLineStart(firstLine), fFormatter->GetLineEnd(lastLine), &first, &last);
        // The range has now been formatted, so its bit is taken out of the answer. What the
        // display last did is added, so that the caller learns of scrolling or redrawing caused by
        // the format.
        kind = static_cast<SInt16>(kind & ~kChangeRebreakLineRange);
        EndEdit(editInfo, first, last, nullptr, false);
        if (fDisplay != nullptr)
            kind = static_cast<SInt16>(kind | fDisplay->GetLastEditAction());
    }
    return kind;
}

void CDozazirudu::SetWordWrap(unsigned char inWrap, CDisplayChanges* ioChanges)
{
    // Only the setting changes here. The lines are broken again when the caller passes the
    // recorded change to DisplayChanged; without a change record, the caller has to format by
    // itself.
    fFormatter->SetWordWrap(inWrap);
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(kChangeRebreakAllLines);
}

void CDozazirudu::SetDirection(char inDirection, CDisplayChanges* ioChanges)
{
    // The display, formatter and frames need a real direction, so a value that is not set becomes
    // the system's default. The default ruler gets the value as it was given, and so still knows
    // that none was chosen.
    const char resolved = inDirection == kDirectionNotSet ? static_cast<char>(GetDefaultLineDirection()) : inDirection;
    if (fDisplay != nullptr)
        fDisplay->SetDirection(resolved);
    fFormatter->SetDirection(resolved);
    if (fFrames != nullptr)
        fFrames->SetDirection(resolved);
    fRulersRanges->SetDefaultRuler(inDirection);
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(kChangeRebreakAllLines);
}

void CDozazirudu::SetZoom(Point inNumer, Point inDenom, CDisplayChanges* ioChanges)
{
    if (fDisplay != nullptr)
        fDisplay->SetZoom(inNumer, inDenom);
    // The zoom asks for a redraw and a scroll check but not for new line breaks.
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind((kChangeInvalidateDisplay | kChangeCheckScroll));
}

void CDozazirudu::SetDrawingState(unsigned char inOn)
{
    // The lines of an object that is not visible are brought up to date before drawing is enabled,
    // so the first picture does not show old ones.
    if (inOn && !fIsVisible)
        fFormatter->Format(0, -1, nullptr, nullptr);
    if (fDisplay == nullptr)
        return;
    if (inOn)
        fDisplay->EnableDrawing();
    else
        fDisplay->DisableDrawing();
}

Boolean CDozazirudu::GetDrawingState() const
{
    // A negative display state means that drawing is off. Without a display the answer is true,
    // which also keeps GetLineMetrics from formatting on that account.
    return fDisplay == nullptr || fDisplay->GetDrawingState() >= 0;
}

void CDozazirudu::SetSelectionRange(const TCharOffsetRange& inRange, unsigned char inForceOn,
    unsigned char /*inUpdateKeyScript*/, unsigned char inAdjustSpellingMarks)
{
    // The key script argument is ignored here; a caller that wants the keyboard to follow the
    // selection calls UpdateKeyboardScript itself.
    if (fSelection != nullptr)
        fSelection->SetSelectionRange(inRange, inForceOn, inAdjustSpellingMarks);
}

void CDozazirudu::Compact()
{
    fTextChars->Compact();
    fFormatter->Compact();
    fRunsRanges->Compact();
    fRulersRanges->Compact();
    // Cached layout is dropped for the text in front of the selection; the cache from the
    // selection's start onwards stays.
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    FlushRunaCache(0, selection.Start());
}

void CDozazirudu::ClearRunWidthCaches()
{
    // Covers the whole run table, passing over ranges without an object. SetEchoChar needs this
    // because the cached widths were measured for the characters shown before.
    for (SInt32 index = 0; index < fRunsRanges->CountRanges(); ++index)
        if (CRunObject* run = fRunsRanges->RunAt(index); run != nullptr)
            run->ClearWidthCache();
}

OSStatus CDozazirudu::SetEchoChar(UniChar inChar, UInt32 inEncoding, unsigned char inOn)
{
    if (fDisplay == nullptr)
        return noErr;
    // Turning the echo off hands the display a single zero byte with the last argument false. The
    // layout work at the end still follows, since the real characters are shown again.
    if (!inOn) {
        const UInt8 none = 0;
        fDisplay->SetEchoText(&none, 1, 0, 0, false, false);
    } else {
        constexpr SInt32 kMaxEchoBytes = 32;
        ScriptCode script = 0;
        UInt8 echo[kMaxEchoBytes] {};
        SInt32 length = 0;
        // The low 16 bits of the encoding pick the way. For the values listed here the character
        // is already a UTF-16 unit and is copied as it is; for the rest it is a code of one or two
        // bytes that has to be translated.
        const UInt16 base = static_cast<UInt16>(inEncoding & 0xFFFF);
        if (base == smUnicodeScript || base == 256 || base == 257 || base == 259) {
            std::memcpy(echo, &inChar, sizeof(UniChar));
            length = sizeof(UniChar);
        } else {
            // An encoding without a script of its own falls back to the script of the keyboard.
            if (RevertTextEncodingToScriptInfo(inEncoding, &script, nullptr, nullptr) != noErr)
                script = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
            // The code is split with its high byte first. 0x8140 is translated as the two bytes 81
            // 40, while 0x2A skips the empty high byte and goes as one.
            const UInt8 source[] = { static_cast<UInt8>(inChar >> 8), static_cast<UInt8>(inChar & 0xFF) };
            const bool twoBytes = inChar > 0xFF;
            // Fewer than 32 bytes of UTF-16.
            std::array<UniChar, (kMaxEchoBytes - 1) / sizeof(UniChar)> units {};
            const SInt32 count = TranslateScriptBytes(twoBytes ? source : source + 1, twoBytes ? 2 : 1, script, 0,
                units.data(), static_cast<SInt32>(units.size()));
            std::memcpy(echo, units.data(), static_cast<size_t>(count) * sizeof(UniChar));
            length = count * static_cast<SInt32>(sizeof(UniChar));
        }
        // A character that did not translate has length 0. The display then keeps the echo it had,
        // and nothing is formatted.
        if (length == 0)
            return noErr;
        // The font and size come from the font table for the script; without a table both are 0.
        const SInt16 font = fFontDefaults != nullptr ? fFontDefaults->FindSkFontForScript(script) : 0;
        const SInt16 size = fFontDefaults != nullptr ? fFontDefaults->FindSkFontSizeForScript(script) : 0;
        PX_TRY_AS(fDisplay->SetEchoText(echo, length, font, size, false, true), "err == noErr", "SetEchoText");
    }
    // The layouts were shaped, and the runs measured, for the other characters: both are made again for the ones
    // now shown.
    if (CTextLayoutRanges* layouts = GetLayoutRanges(); layouts != nullptr)
        layouts->MakeRoom(-1);
    // Widths go before the format below, which would otherwise break the lines with the old
    // measures. The whole text is then formatted inside an edit bracket, so that it is redrawn.
    ClearRunWidthCaches();
    TEditInfo editInfo;
    BeginEdit(&editInfo);
    SInt32 first = -1, last = -1;
    const OSStatus status = fFormatter->Format(0, -1, &first, &last);
    EndEdit(editInfo, first, last, nullptr, false);
    return status;
}

// Queries.

SInt32 CDozazirudu::CharToLine(TCharOffset inOffset, TCharOffsetRange* outLineRange) const
{
    // A negative line means that none was found; the range is then left as it was, so callers test
    // the result before using it, as CalcKeyDownParams does.
    const SInt32 line = fFormatter->OffsetToLine(inOffset);
    if (outLineRange != nullptr && line >= 0)
        fFormatter->GetLineRange(line, outLineRange);
    return line;
}

void CDozazirudu::CharToParagraph(SInt32 inOffset, TCharOffsetRange* outRange)
{
    const SInt32 count = CountCharsBytes();
    // The offset may equal the text length, which is the caret place behind the last character.
    inOffset = std::clamp(inOffset, 0, count);
    // Both helpers give distances from the offset, not positions. At offset 40, a distance of 12
    // back and 30 forward makes the range 28 to 70.
    const SInt32 before = GetParagStartOffset(GetCharPtr(inOffset), inOffset);
    const SInt32 after = GetParagEndOffset(GetCharPtr(inOffset), count - inOffset);
    outRange->Set(inOffset - before, inOffset + after, false, true);
}

void CDozazirudu::PointToWord(
    Point inPoint, TCharOffsetRange* outRange, unsigned char* outOutsideFrame, unsigned char* outOutsideLine)
{
    if (fDisplay == nullptr)
        return;
    fDisplay->PointToChar(inPoint, outRange, outOutsideFrame, outOutsideLine);
    // A negative start means that no character was found at the point. A range that already covers
    // something is kept; only a bare caret place is widened to its word.
    if (outRange->Start() >= 0 && outRange->IsEmpty())
        CharToWord(outRange->rangeStart, outRange);
}

void CDozazirudu::PointToParagraph(
    Point inPoint, TCharOffsetRange* outRange, unsigned char* outOutsideFrame, unsigned char* outOutsideLine)
{
    if (fDisplay == nullptr)
        return;
    fDisplay->PointToChar(inPoint, outRange, outOutsideFrame, outOutsideLine);
    // Unlike in PointToWord, a range that already covers a character is widened too, from its
    // start to the whole paragraph.
    if (outRange->Start() >= 0)
        CharToParagraph(outRange->Start(), outRange);
}

CRunObject* CDozazirudu::IsRangeGraphicsObj(const TCharOffsetRange* inRange)
{
    TCharOffsetRange range {};
    if (inRange != nullptr)
        range = *inRange;
    else
        GetSelectionRange(&range);
    // An embedded object takes up exactly one character, so a range of any other length cannot be
    // one. Without a range, the current selection is examined.
    if (range.Len() != 1)
        return nullptr;
    // The leading edge asks for the run of the character itself, not for that of the character
    // before it.
    CRunObject* run = CharToRun(TCharOffset(range.Start(), false));
    return run != nullptr && !run->IsTextRun() ? run : nullptr;
}

CAttrObject* CDozazirudu::GetContinuousRun()
{
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    // A bare caret answers with the typing style, a single embedded object with its own run, and
    // any other selection with what the run table finds continuous over it.
    if (selection.IsEmpty())
        return UpdatePendingRun();
    if (CRunObject* object = IsRangeGraphicsObj(&selection); object != nullptr)
        return object;
    return fRunsRanges->GetContinuousObj(selection.Start(), selection.Len());
}

SInt32 CDozazirudu::GetNextGraphicsCharOffset(SInt32 inFrom, SInt32 inEnd)
{
    const SInt32 count = CountCharsBytes();
    // A negative or too large end means the end of the text. In an empty text the start is then
    // not below the end, and the answer is -1.
    if (inEnd < 0 || inEnd > count)
        inEnd = count;
    if (inFrom < 0 || inFrom >= inEnd)
        return -1;
    // The search counts from inFrom, so the start is added back: a find at 3 in a search from 10
    // is offset 13.
    const SInt32 found = SearchUniChar(kObjectReplacementChar, GetCharPtr(inFrom), inEnd - inFrom);
    return found < 0 ? -1 : inFrom + found;
}

Boolean CDozazirudu::ContainsEmbeddedMedia()
{
    return GetNextGraphicsCharOffset(0, -1) >= 0;
}

Boolean CDozazirudu::AllowType(OSType inType) const
{
    // Plain and Unicode text are accepted whatever media the client supports. The later tests are
    // in order, and the first kind that matches decides: a sound file that is refused is not tried
    // again as a movie or a picture.
    if (inType == kScrapTextFlavor || inType == kScrapUnicodeFlavor)
        return true;
    const Boolean system = IsSystemClient();
    // Sound files and clippings become the engine's own sound runs; the sounds that a movie importer reads are
    // played as movies, so the media service for movies brings them.
    if (CResourceSoundRun::IsSoundResourceFile(inType))
        return CResourceSoundRun::DoesClientSupportSound(system);
    if (inType == kScrapPublicMovieFlavor || inType == kScrapMovieFlavor || IsSoundComponentType(inType))
        return CMovieRun::DoesClientSupportMovies(system);
    if (!CGraphicsRun::DoesClientSupportGraphics(system))
        return false;
    return CMvGraphicImportRun::CanImportType(inType);
}

OSStatus CDozazirudu::GetLineMetrics(UInt32 inLine, SInt32* outWidth, SInt32* outHeight, SInt16* outAscent,
    SInt16* outDescent, SInt16* outLeading, unsigned char inNeedFormatting)
{
    // With drawing off, the lines may be behind the text, so a caller that needs current figures
    // has everything formatted first.
    if (inNeedFormatting && !GetDrawingState())
        fFormatter->FormatAll();
    // The display writes only what it found: a line it does not have leaves every out-value as it was.
    SInt32 width = 0;
    const OSStatus status =
        fDisplay != nullptr ? fDisplay->GetLineMetrics(inLine, &width, outHeight, outAscent) : paramErr;
    if (status == noErr && outWidth != nullptr)
        *outWidth = width;
    // An error or a line with some width ends here. Only a successful answer of width 0 goes on,
    // which may be the line of an empty text.
    if (status != noErr || width != 0) {
        // A line the display does not have has no stored ascent either.
        if (status == noErr && outAscent != nullptr && ShouldHaveEnoughRoomForDrawingWorkaround()) {
            TLineHeightInfo stored {};
            fFrameFormatter->GetLineHeightInfo(static_cast<SInt32>(inLine), &stored, false);
            *outAscent = stored.lineAscent;
        }
        return status;
    }
    // An empty text has no characters to measure, so its line takes the height of the typing
    // style. This is also the one place where the descent and leading are written.
    if (CountCharsBytes() == 0 && fPendingRun != nullptr) {
        SInt16 ascent = 0, descent = 0, leading = 0;
        fPendingRun->CalcHeightInfo(&ascent, &descent, &leading);
        // The height is a fixed-point number with 16 fraction bits: an ascent of 12, a descent of
        // 3 and a leading of 1 give 16, stored as 1048576. The ascent, descent and leading are
        // stored as whole numbers.
        StoreIfWanted(outHeight, static_cast<SInt32>(ascent + descent + leading) << 16);
        StoreIfWanted(outAscent, ascent);
        StoreIfWanted(outDescent, descent);
        StoreIfWanted(outLeading, leading);
    }
    return status;
}

void CDozazirudu::GetDefaultHight(SInt32* outHeight)
{
    // Without a typing style the out-value stays as it was, so the caller should set it
    // beforehand.
    if (fPendingRun == nullptr)
        return;
    SInt16 ascent = 0, descent = 0, leading = 0;
    fPendingRun->CalcHeightInfo(&ascent, &descent, &leading);
    *outHeight = static_cast<SInt32>(ascent + descent + leading) << 16;
}

char CDozazirudu::GetDirection() const
{
    return fFormatter != nullptr ? fFormatter->GetDirection() : kDirectionLeftToRight;
}

void CDozazirudu::GetViewRect(Rect* outRect) const
{
    // Without a display, the engine's stored local view stands in.
    if (fDisplay != nullptr)
        fDisplay->GetViewRect(outRect);
    else
        *outRect = fLocalView;
}

CArray* CDozazirudu::GetRunaRunsArray() const
{
    return fDisplay != nullptr ? fDisplay->GetRunaRunsArray() : nullptr;
}

// The base behaviour of the slots that the derived engines fill.

OSStatus CDozazirudu::UpdateRangeRuns(
    const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible)
{
    // Cleared before any early return: a change at a bare caret, which styles no existing text,
    // leaves it false.
    fLastUpdateRestyled = false;
    const SInt32 count = CountCharsBytes();
    TCharOffsetRange range = inRange;
    // The end is clamped against the start already clamped: in a text of 20 characters, 5 to 50
    // becomes 5 to 20, and -3 to -1 becomes the empty range at 0.
    range.rangeStart.offset = std::clamp(range.Start(), SInt32 { 0 }, count);
    range.rangeEnd.offset = std::clamp(range.End(), range.Start(), count);
    // The caret or highlight is turned off before the style changes, while it can still be erased
    // at its old height, and its state is kept for turning it on again.
    const SInt8 oldSelState = fSelection != nullptr ? fSelection->GetSelStat() : 0;
    if (fSelection != nullptr)
        fSelection->SetSelStat(0, true);
    // The extra message bit goes into a copy, so the caller's modifier can be used again
    // unchanged.
    AttrObjModifier modifier(inModifier);
    modifier.fMessage |= kUpdateAnyScriptFont;
    UpdatePendingRunForStyleChange(modifier, range);
    UpdateCaretHeight();
    // The caret or highlight comes back as it was, the caret measured anew for the typing style.
    const auto restoreSelection = [&] {
        if (fSelection != nullptr)
            fSelection->SetSelStat(oldSelState, true);
    };
    // A bare caret has no runs to change; the typing style has already taken the change above. The
    // caret's stored place is made invalid before it is shown again.
    if (range.IsEmpty()) {
        if (fSelection != nullptr)
            fSelection->Invalid(true);
        restoreSelection();
        return noErr;
    }
    // The run under the selection is about to change, so the typing style must be fetched anew
    // from it at the next need.
    if (fPendingRun != nullptr)
        fPendingRun->Invalid();
    TEditInfo editInfo;
    if (!inInvisible) {
        BeginEdit(&editInfo);
        // BeginEdit finds the selection already off, so the state saved earlier is put in;
        // otherwise EndEdit could not bring the highlight back.
        editInfo.oldSelState = oldSelState;
    }
    OSStatus changed = noErr;
    const UInt32 flags = fRunsRanges->UpdateRangeObjects(range.Start(), range.Len(), modifier, &changed);
    fLastUpdateRestyled = changed == noErr;
    // A hidden object is formatted all the same, as a ruler change is, so that its lines are right when shown.
    SInt32 first = -1, last = -1;
    const OSStatus status = UpdateFormatter(static_cast<SInt32>(flags), range, &first, &last);
    if (inInvisible)
        restoreSelection();
    else
        EndEdit(editInfo, first, last, nullptr, true);
    // A failure of the run update is reported ahead of one from the formatter, because it means
    // that the style itself did not go in.
    return changed != noErr ? changed : status;
}

// The typing style takes a change made at the caret, so that the next typed character shows it. A change over a
// range made while actions are grouped leaves it alone: the group's later changes decide it.
void CDozazirudu::UpdatePendingRunForStyleChange(const AttrObjModifier& inModifier, const TCharOffsetRange& inRange)
{
    CRunObject* pending = UpdatePendingRun();
    if (pending == nullptr || (fIsGroupUndo && !inRange.IsEmpty()))
        return;
    // A copy is changed, because the same modifier is still to be applied to the runs of the
    // range, whose span must not be cleared.
    AttrObjModifier pendingModifier(inModifier);
    SetAttrBufferSpan(pendingModifier.fAttrValue.data(), 0, 0);
    pending->Update(pendingModifier, pending);
}

OSStatus CDozazirudu::UpdateRangeSubScripts(
    const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible)
{
    // With an empty range or a single script enabled there is nothing to tell apart by script, and
    // the general update does the work.
    if (inRange.IsEmpty() || GetScriptManagerVariable(smEnabled) <= 1)
        return UpdateRangeRuns(inRange, inModifier, inInvisible);
    if (fPendingRun != nullptr)
        fPendingRun->Invalid();
    // Holding the Control key during the command applies the change through the general update
    // instead, which adds the bit for fonts of any script.
    if ((GetCurrentEventKeyModifiers() & controlKey) != 0)
        return UpdateRangeRuns(inRange, inModifier, inInvisible);
    fLastUpdateRestyled = false;
    TEditInfo editInfo;
    if (!inInvisible)
        BeginEdit(&editInfo);
    // The characters stay locked for the run update only. The unlocking comes before the early
    // return for a hidden object, so every path releases them.
    LockChars(false);
    UInt32 flags = 0;
    OSStatus changed = noErr;
    if (CharToRun(TCharOffset(inRange.Start(), false)) != nullptr) {
        flags = fRunsRanges->UpdateRangeObjects(inRange.Start(), inRange.Len(), inModifier, &changed);
        fLastUpdateRestyled = changed == noErr;
    }
    UnlockChars();
    if (inInvisible)
        return changed;
    SInt32 first = -1, last = -1;
    const OSStatus status = UpdateFormatter(static_cast<SInt32>(flags), inRange, &first, &last);
    EndEdit(editInfo, first, last, nullptr, true);
    return changed != noErr ? changed : status;
}

OSStatus CDozazirudu::UpdateRangeRulers(
    const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible)
{
    // A ruler applies to whole paragraphs, so the range is widened on copies. The widened range is
    // used both for the update and for the formatting, since lines outside the selection may break
    // differently.
    TCharOffset start = inRange.rangeStart, end = inRange.rangeEnd;
    fRulersRanges->CharRangeToParagRange(&start, &end);
    TEditInfo editInfo;
    if (!inInvisible)
        BeginEdit(&editInfo);
    OSStatus changed = noErr;
    const UInt32 flags =
        fRulersRanges->UpdateRangeObjects(start.offset, end.offset - start.offset, inModifier, &changed);
    // A hidden object's lines are broken again all the same, so that they are right when it is shown. The lines are
    // always broken again, though a justification or a direction reports no flag: both change where text sits in them.
    SInt32 first = -1, last = -1;
    const OSStatus status =
        UpdateFormatter(static_cast<SInt32>(flags) | 1, TCharOffsetRange(start, end), &first, &last);
    if (!inInvisible) {
        EndEdit(editInfo, first, last, nullptr, true);
        // The caret's place and its remembered column belong to the old format; the highlight stays as it is.
        if (fSelection != nullptr)
            fSelection->Invalid(false);
    }
    return changed != noErr ? changed : status;
}

void CDozazirudu::SetBaseLines(const Fixed* /*inBaseLines*/, CDisplayChanges* ioChanges)
{
    // A change kind of 0 tells DisplayChanged that nothing happened, and it returns at once. The
    // other empty setters below answer in the same way.
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(0);
}

void CDozazirudu::GetBaseLines(Fixed* outBaseLines)
{
    // Writes kRunaBaselineCount zeros, so the caller's array must have room for that many.
    std::fill_n(outBaseLines, kRunaBaselineCount, 0);
}

void CDozazirudu::SetLayoutOptions(UInt32 /*inOptions*/, CDisplayChanges* ioChanges)
{
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(0);
}

void CDozazirudu::SetFontSubstitutionOptions(Boolean /*inSet*/, CDisplayChanges* ioChanges)
{
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(0);
}

void CDozazirudu::SetHighlightColor(DwColorRef /*inColor*/, CDisplayChanges* ioChanges)
{
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(0);
}

void CDozazirudu::SetDwContextRef(DwContextRef /*inContext*/, CDisplayChanges* ioChanges, Boolean /*inEnabled*/)
{
    // The base engine keeps no context. The swap in DrawInAnotherPort therefore has an effect on
    // the context only in an engine that overrides this.
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(0);
}

void CDozazirudu::GetTextBoundsSize(TLongPoint* outSize, unsigned char inScaled, SInt32 frameNo) const
{
    // Without frames the size is left as it was, so the caller should set it beforehand.
    if (fFrames != nullptr)
        fFrames->GetTextBoundsSize(outSize, inScaled, frameNo);
}

void CDozazirudu::SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo)
{
    // The frames record the resulting change themselves; without frames, nothing is set and the
    // change record stays untouched.
    if (fFrames != nullptr)
        fFrames->SetTextBoundsSize(inSize, ioChanges, frameNo);
}
