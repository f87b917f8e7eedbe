// The style runs of a styled record, its table of styles, and the null scrap that holds the style to type in.

#include "TextEdit/TextEditInternal.h"

#include "Support/Report.h"

#include <Plexa/KeyScripts.h>

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr SInt16 kUnstyledSwitchMask = 0x2F0F;
constexpr SInt16 kBidiNumberType = 0x0100;
constexpr SInt16 kTypeMask = 0x000F;

StyleRun* Runs(TEHandle inTE)
{
    return StyleRec(inTE).runs;
}

RGBColor ForeColorNow()
{
    RGBColor color;
    GetForeColor(&color);
    return color;
}

/// Moves the runs from inFrom on (the closing one too) by inBy places.
void MoveRuns(TEHandle inTE, SInt16 inFrom, SInt16 inBy)
{
    TEStyleRec& styles = StyleRec(inTE);
    StyleRun* runs = styles.runs;
    // Three runs and inFrom 1 give 3 + 1 - 1 = 3 entries: runs 1 and 2 and the closing one. nRuns
    // isn't touched, so callers adjust it after the move, and a move upwards needs room from
    // EnsureRunRoom beforehand.
    const SInt32 count = styles.nRuns + 1 - inFrom;
    if (count > 0)
        std::memmove(runs + inFrom + inBy, runs + inFrom, static_cast<size_t>(count) * sizeof(StyleRun));
}

void RemoveRun(TEHandle inTE, SInt16 inRun)
{
    TEStyleRec& styles = StyleRec(inTE);
    // The count must drop before the move overwrites the run. A style that reaches zero stays in
    // the table until CompactStyleTable.
    --StyleTable(inTE)[styles.runs[inRun].styleIndex].stCount;
    MoveRuns(inTE, inRun + 1, -1);
    --styles.nRuns;
}

/// Moves the styles from `inStart` up to `inEnd` down by `inBy` entries, and the runs that use them with them.
void MoveBlockOfStyles(TEHandle inTE, SInt16 inStart, SInt16 inEnd, SInt16 inBy)
{
    STElement* table = StyleTable(inTE);
    // The destination is lower than the source, so a forward copy is right even where the two
    // overlap.
    std::copy(table + inStart, table + inEnd, table + inStart - inBy);
    TEStyleRec& styles = StyleRec(inTE);
    for (SInt16 run = 0; run < styles.nRuns; ++run) {
        SInt16& style = styles.runs[run].styleIndex;
        // Moving styles 3 and 4 down by 2 turns a run's index 4 into 2. Blocks are handled from
        // low to high, so indexes already lowered lie below inStart and aren't shifted twice.
        if (style >= inStart && style < inEnd)
            style = static_cast<SInt16>(style - inBy);
    }
}

void MeasureScrapStyle(ScrpSTElement& ioStyle)
{
    AdjustScrapStyle(ioStyle);
}

}

// The result points into the style record, so fetch it again after EnsureRunRoom or anything else
// that can move that block.
const StyleRun* RunsOf(TEHandle inTE)
{
    return StyleRec(inTE).runs;
}

// The last run is followed by the closing one, which starts past the text: with length 10 it
// starts at 11 and the result is cut to 10. A negative start is a wrapped one and also means the
// end of the text.
SInt16 RunEnd(SInt16 inRun, TEHandle inTE)
{
    const SInt16 next = RunsOf(inTE)[inRun + 1].startChar;
    return next < 0 || next > Rec(inTE).teLength ? Rec(inTE).teLength : next;
}

// Makes room for inRuns runs plus the closing one, without changing nRuns. With 2 runs in place
// and 4 wanted, 3 entries are in use and 5 needed, so space for 2 more is requested. A request
// that already fits returns noErr; the block never shrinks here.
OSErr EnsureRunRoom(TEHandle inTE, SInt32 inRuns)
{
    const Handle styles = reinterpret_cast<Handle>(GetStyleHandle(inTE));
    const Size used = static_cast<Size>(offsetof(TEStyleRec, runs) + (StyleRec(inTE).nRuns + 1) * sizeof(StyleRun));
    const Size needed = static_cast<Size>(offsetof(TEStyleRec, runs) + (inRuns + 1) * sizeof(StyleRun));
    return needed <= used ? OSErr(noErr) : DoHandleSize(styles, used, needed - used, kStyleSlack, true);
}

// Finds the run that holds a character by binary search. Offsets of zero or less give the first
// run, which lets callers pass selStart - 1 unchecked, and offsets at or past the end give the
// last.
SInt16 GetStyleForOffset(SInt16 inOffset, TEHandle inTE)
{
    const TEStyleRec& styles = StyleRec(inTE);
    if (inOffset <= 0)
        return 0;
    if (inOffset >= Rec(inTE).teLength)
        return static_cast<SInt16>(std::max(styles.nRuns - 1, 0));
    SInt32 low = 0, high = styles.nRuns;
    while (low < high) {
        const SInt32 middle = (low + high) / 2;
        const SInt16 next = styles.runs[middle + 1].startChar;
        // With runs at 0, 5 and 9, offset 5 matches run 1, as 5 <= 5 and 9 > 5. An empty run fails
        // the second test and the search moves right, so of several runs starting at one offset
        // the last is found.
        if (styles.runs[middle].startChar <= inOffset && (next < 0 || next > inOffset))
            return static_cast<SInt16>(middle);
        if (inOffset < styles.runs[middle].startChar)
            high = middle;
        else
            low = middle + 1;
    }
    return static_cast<SInt16>(std::clamp<SInt32>(low, 0, styles.nRuns - 1));
}

// The ascent and height take part, so a scrap style must be measured before it is compared. The
// pad byte and the use count don't.
bool IsSameStyle(const STElement& inStyle, const ScrpSTElement& inScrap)
{
    return inStyle.stHeight == inScrap.scrpHeight && inStyle.stAscent == inScrap.scrpAscent
        && inStyle.stFont == inScrap.scrpFont && inStyle.stFace == inScrap.scrpFace
        && inStyle.stSize == inScrap.scrpSize && inStyle.stColor.red == inScrap.scrpColor.red
        && inStyle.stColor.green == inScrap.scrpColor.green && inStyle.stColor.blue == inScrap.scrpColor.blue;
}

// Returns the index of a matching style, adding one if none is found. Without a scrap style it
// looks for a style whose font belongs to inScript. The use count isn't raised, and a new entry
// starts at zero, so the caller has to count its use before CompactStyleTable runs. If the table
// can't grow, the result is 0.
SInt16 GetStyleIndex(ScrpSTElement* inScrapStyle, SInt16 inScript, TEHandle inTE)
{
    if (inScrapStyle != nullptr) {
        // Overwrites the caller's ascent and height with measured ones, which IsSameStyle needs,
        // and leaves the port set to this style.
        AdjustScrapStyle(*inScrapStyle);
        for (SInt16 index = 0; index < StyleRec(inTE).nStyles; ++index) {
            if (IsSameStyle(StyleTable(inTE)[index], *inScrapStyle))
                return index;
        }
    } else {
        const SInt16 selRun = GetStyleForOffset(static_cast<SInt16>(Rec(inTE).selStart - 1), inTE);
        // Goes backwards through earlier runs, so the nearest style of that script wins.
        for (SInt16 run = static_cast<SInt16>(selRun - 1); run >= 0; --run) {
            const SInt16 index = Runs(inTE)[run].styleIndex;
            if (FontToScript(StyleTable(inTE)[index].stFont) == inScript)
                return index;
        }
    }
    TEStyleRec& styles = StyleRec(inTE);
    const auto table = reinterpret_cast<Handle>(styles.styleTab);
    const Size used = static_cast<Size>(styles.nStyles * sizeof(STElement));
    if (DoHandleSize(table, used, sizeof(STElement), kStyleSlack, true) != noErr)
        return 0;
    // Looked up after the table has grown, since growing can move it.
    STElement& added = StyleTable(inTE)[styles.nStyles];
    added = {};
    if (inScrapStyle != nullptr) {
        added.stHeight = inScrapStyle->scrpHeight;
        added.stAscent = inScrapStyle->scrpAscent;
        added.stFont = inScrapStyle->scrpFont;
        added.stFace = inScrapStyle->scrpFace;
        added.stFacePad = inScrapStyle->scrpFacePad;
        added.stSize = inScrapStyle->scrpSize;
        added.stColor = inScrapStyle->scrpColor;
    } else {
        ScrpSTElement measured {};
        // The zero height and ascent make SetScrapStyle measure the font. The script's font and
        // size are packed together, size in the low word: 0x0003000C gives 12.
        SetScrapStyle(measured, static_cast<SInt16>(GetScriptVariable(inScript, smScriptAppFond)), 0, 0,
            static_cast<SInt16>(GetScriptVariable(inScript, smScriptAppFondSize) & 0xFFFF), ForeColorNow(), 0, 0);
        added.stHeight = measured.scrpHeight;
        added.stAscent = measured.scrpAscent;
        added.stFont = measured.scrpFont;
        added.stSize = measured.scrpSize;
        added.stColor = measured.scrpColor;
        // The mark depends on the font, so stFont must be set first.
        MarkStyle(&added.stFacePad, added.stFont);
    }
    // The count rises once the entry is filled, and the old count is the new entry's index.
    return styles.nStyles++;
}

// Cuts the run at inStart so that the part inside inStart..inEnd becomes a run of its own,
// reported in outRun. One call deals with one run; a range across several needs a call for each.
OSErr SplitStyle(SInt16 inStart, SInt16 inEnd, SInt16* outRun, TEHandle inTE)
{
    const SInt16 run = GetStyleForOffset(inStart, inTE);
    const SInt16 runStart = Runs(inTE)[run].startChar;
    const SInt16 runEnd = std::min<SInt16>(
        Runs(inTE)[run + 1].startChar < 0 ? SInt16(kTEMaxLength) : Runs(inTE)[run + 1].startChar, Rec(inTE).teLength);
    // The run begins at or after the end of the range, so there is nothing to split. This is
    // reported by -1 in outRun and not as an error.
    if (runStart >= inEnd) {
        *outRun = -1;
        return noErr;
    }
    // A run wholly inside the range can be used as it is.
    if (inStart <= runStart && runEnd <= inEnd) {
        *outRun = run;
        return noErr;
    }
    const bool startSticksOut = runStart < inStart;
    const bool endSticksOut = inEnd < runEnd;
    // Cutting 3..6 out of a run 0..10 adds two runs, starting at 3 and 6, and reports the one at
    // 3. For a range 5..15 one run is added at 5, and for 0..4 one at 4, the original run being
    // the result.
    const SInt16 added = startSticksOut && endSticksOut ? 2 : 1;
    if (const OSErr err = EnsureRunRoom(inTE, StyleRec(inTE).nRuns + added); err != noErr)
        return err;
    MoveRuns(inTE, static_cast<SInt16>(run + 1), added);
    // Fetched after EnsureRunRoom, which may have moved the record.
    StyleRun* runs = Runs(inTE);
    const SInt16 style = runs[run].styleIndex;
    // The pieces share the old style, so its count grows by the number of new runs. Counts that
    // are too low would let CompactStyleTable drop a style still in use.
    StyleTable(inTE)[style].stCount = static_cast<SInt16>(StyleTable(inTE)[style].stCount + added);
    StyleRec(inTE).nRuns = static_cast<SInt16>(StyleRec(inTE).nRuns + added);
    if (startSticksOut && endSticksOut) {
        runs[run + 1] = { inStart, style };
        runs[run + 2] = { inEnd, style };
        *outRun = static_cast<SInt16>(run + 1);
    } else if (startSticksOut) {
        runs[run + 1] = { inStart, style };
        *outRun = static_cast<SInt16>(run + 1);
    } else {
        runs[run + 1] = { inEnd, style };
        *outRun = run;
    }
    return noErr;
}

// Inserts inCount runs of no length at inOffset and reports the first and last. They have no
// extent until text is added and later runs are shifted.
OSErr InsertEmptyStyleRuns(SInt16 inCount, SInt16 inOffset, SInt16* outFirstRun, SInt16* outLastRun, TEHandle inTE)
{
    // Asks for one run more than requested, as the insertion point may fall inside a run, which
    // then needs a second half.
    if (const OSErr err = EnsureRunRoom(inTE, StyleRec(inTE).nRuns + inCount + 1); err != noErr)
        return err;
    const SInt16 run = GetStyleForOffset(inOffset, inTE);
    StyleRun* runs = Runs(inTE);
    SInt16 first;
    // At the start of a run the new ones go in front of it and no split is needed.
    if (std::min(runs[run].startChar, Rec(inTE).teLength) == inOffset) {
        MoveRuns(inTE, run, inCount);
        StyleRec(inTE).nRuns = static_cast<SInt16>(StyleRec(inTE).nRuns + inCount);
        first = run;
    } else {
        MoveRuns(inTE, static_cast<SInt16>(run + 1), static_cast<SInt16>(inCount + 1));
        const SInt16 style = runs[run].styleIndex;
        // The second half keeps the old style. Two runs inserted at 4 into a run 0..10 give starts
        // 0, 4, 4 and 4, the last being this half, which adds one use of the style.
        runs[run + inCount + 1] = { inOffset, style };
        ++StyleTable(inTE)[style].stCount;
        StyleRec(inTE).nRuns = static_cast<SInt16>(StyleRec(inTE).nRuns + inCount + 1);
        first = static_cast<SInt16>(run + 1);
    }
    // Style 0 is a placeholder and its use count isn't raised, so the caller must assign the real
    // style and count it.
    for (SInt16 index = first; index < first + inCount; ++index)
        runs[index] = { inOffset, 0 };
    *outFirstRun = first;
    *outLastRun = static_cast<SInt16>(first + inCount - 1);
    return noErr;
}

// Tidies the runs from inStartRun up to inEndRun by dropping empty ones and then joining
// neighbours with one style. Styles left without a use stay in the table.
void CombineStyles(SInt16 inStartRun, SInt16 inEndRun, TEHandle inTE)
{
    TEStyleRec& styles = StyleRec(inTE);
    const SInt16 first = std::max<SInt16>(inStartRun, 0);
    SInt16 end = std::min(inEndRun, styles.nRuns);
    // Empty runs go first, all of them: the runs on either side of one may share a style and are merged below.
    for (SInt16 run = first; run < end && run < styles.nRuns;) {
        // A run is empty when the next one starts at the same offset. The last remaining run is
        // kept. After a removal the index stays put, because the next run has moved into its
        // place, and the end moves down by one.
        if (styles.nRuns > 1 && styles.runs[run].startChar == styles.runs[run + 1].startChar) {
            RemoveRun(inTE, run);
            --end;
        } else {
            ++run;
        }
    }
    for (SInt16 run = first; run < end && run + 1 < styles.nRuns;) {
        if (styles.runs[run].styleIndex == styles.runs[run + 1].styleIndex) {
            // Two runs use this style, so a count below 2 means that the counts and the runs have
            // drifted apart.
            PX_CHECK(StyleTable(inTE)[styles.runs[run].styleIndex].stCount > 1, "CombineStyles_CountBelowOne");
            RemoveRun(inTE, static_cast<SInt16>(run + 1));
            --end;
        } else {
            ++run;
        }
    }
    // The loop above can't see an empty run at the end of the text, because the closing run starts
    // one further on: for length 10, a last run at 10 is followed by 11. This check applies
    // whatever range was given.
    if (styles.nRuns >= 2 && styles.runs[styles.nRuns - 1].startChar == Rec(inTE).teLength)
        RemoveRun(inTE, static_cast<SInt16>(styles.nRuns - 1));
}

// Removes styles with no uses. Indexes held outside the runs may no longer fit afterwards,
// including one just returned by GetStyleIndex and not yet counted.
void CompactStyleTable(TEHandle inTE)
{
    // One walk, with nothing to allocate: each block of used styles moves down over the unused ones seen so far, and
    // the runs that point into the block follow it.
    TEStyleRec& styles = StyleRec(inTE);
    STElement* table = StyleTable(inTE);
    SInt16 removed = 0;
    // With counts 1, 0, 2, 0, 1, style 2 moves to 1, then style 4 moves down by two to 2, and
    // three styles remain.
    for (SInt16 index = 0; index < styles.nStyles;) {
        if (table[index].stCount < 1) {
            ++removed;
            ++index;
            continue;
        }
        const SInt16 blockStart = index;
        while (index < styles.nStyles && table[index].stCount >= 1)
            ++index;
        if (removed > 0)
            MoveBlockOfStyles(inTE, blockStart, index, removed);
    }
    styles.nStyles = static_cast<SInt16>(styles.nStyles - removed);
}

// Tells whether a run starts at inOffset or, for the trailing edge, whether one ends there. With
// runs at 0 and 5, offset 5 gives run 1 as leading edge and run 0 as trailing. For styled text
// outRun is filled in even when the answer is false.
bool IsEdgeOfStyleRun(TEHandle inTE, bool inLeadingEdge, SInt16 inOffset, SInt16* outRun)
{
    if (!IsStyledText(Rec(inTE)))
        return false;
    SInt16 run = GetStyleForOffset(inOffset, inTE);
    bool isEdge = Runs(inTE)[run].startChar == inOffset;
    if (isEdge && !inLeadingEdge) {
        // No run ends at the start of the text.
        isEdge = run > 0;
        if (isEdge)
            --run;
    }
    if (outRun != nullptr)
        *outRun = run;
    return isEdge;
}

// Resets the record to one style, taken from the current port, and one run over the whole text.
void InitializeDefaultStyles(TEHandle inTE)
{
    GrafPtr port;
    GetPort(&port);
    // Font, size and colour are read from the current port, so it has to be the record's own.
    PX_CHECK(port == Rec(inTE).inPort, "InitializeDefaultStyles_NotTheRecordsPort");
    InvalidateNullScrap(inTE);
    TEStyleRec& styles = StyleRec(inTE);
    // Nothing is grown here: the blocks must already have room for one style, one run and the
    // closing run.
    styles.nStyles = 1;
    styles.nRuns = 1;
    styles.runs[0] = { 0, 0 };
    // The closing run starts one past the text and has no style. The other functions depend on it
    // to find where the last run ends.
    styles.runs[1] = { static_cast<SInt16>(Rec(inTE).teLength + 1), -1 };
    STElement& style = StyleTable(inTE)[0];
    FontInfo info;
    GetFontInfo(&info);
    style.stCount = 1;
    style.stAscent = info.ascent;
    // An ascent of 12, descent of 3 and leading of 1 make a line of 16.
    style.stHeight = static_cast<SInt16>(info.ascent + info.descent + info.leading);
    style.stFont = GetPortTextFont(port);
    style.stFace = GetPortTextFace(port);
    style.stSize = GetPortTextSize(port);
    style.stColor = ForeColorNow();
    MarkStyle(&style.stFacePad, style.stFont);
}

// Just the count is cleared. The old entry stays in memory, so test the count before reading it.
void InvalidateNullScrap(TEHandle inTE)
{
    (**NullScrap(inTE)).scrpNStyles = 0;
}

// Keeps the direction of the font's script in one bit of the pad byte and leaves the other bits
// alone, so Right2LeftStyle can answer without a script lookup. Call it again whenever the font
// changes.
UInt8 MarkStyle(UInt8* ioPadByte, SInt16 inFont)
{
    const bool isRightToLeft = GetScriptVariable(FontToScript(inFont), smScriptRight) != 0;
    *ioPadByte = isRightToLeft ? static_cast<UInt8>(*ioPadByte | kRightToLeftMark)
                               : static_cast<UInt8>(*ioPadByte & ~kRightToLeftMark);
    return *ioPadByte;
}

// Takes a pointer to the style record itself, not a handle, so the record must stay in place while
// the pointer is in use.
Boolean Right2LeftStyle(SInt16 inRun, void* inStyleRecord)
{
    const auto& styles = *static_cast<const TEStyleRec*>(inStyleRecord);
    return ((*styles.styleTab)[styles.runs[inRun].styleIndex].stFacePad & kRightToLeftMark) != 0;
}

// Changes the current port and doesn't restore it; code that measures or draws a run calls this
// first.
void SetStyle(const STElement& inStyle)
{
    TextFont(inStyle.stFont);
    TextSize(inStyle.stSize);
    TextFace(inStyle.stFace);
    RGBForeColor(&inStyle.stColor);
}

// Measures the style by setting it in the current port, which keeps the new font, size, face and
// colour afterwards.
void AdjustScrapStyle(ScrpSTElement& ioStyle)
{
    TextFont(ioStyle.scrpFont);
    TextSize(ioStyle.scrpSize);
    TextFace(ioStyle.scrpFace);
    RGBForeColor(&ioStyle.scrpColor);
    FontInfo info;
    GetFontInfo(&info);
    ioStyle.scrpAscent = info.ascent;
    ioStyle.scrpHeight = static_cast<SInt16>(info.ascent + info.descent + info.leading);
}

void SetScrapStyle(ScrpSTElement& outStyle, SInt16 inFont, Style inFace, UInt8 inFiller, SInt16 inSize,
    const RGBColor& inColor, SInt16 inHeight, SInt16 inAscent)
{
    outStyle.scrpStartChar = 0;
    outStyle.scrpFont = inFont;
    outStyle.scrpFace = inFace;
    outStyle.scrpFacePad = inFiller;
    outStyle.scrpSize = inSize;
    outStyle.scrpColor = inColor;
    // Given measurements are taken when both are positive. If either is zero or less, both are
    // measured, and the port changes as a side effect.
    if (inHeight > 0 && inAscent > 0) {
        outStyle.scrpHeight = inHeight;
        outStyle.scrpAscent = inAscent;
    } else {
        MeasureScrapStyle(outStyle);
    }
}

SInt16 GetFontForOffset(SInt16 inOffset, TEHandle inTE)
{
    if (!IsStyledText(Rec(inTE)))
        return Rec(inTE).txFont;
    return StyleTable(inTE)[Runs(inTE)[GetStyleForOffset(inOffset, inTE)].styleIndex].stFont;
}

ScriptCode GetScriptVariableForOffset(SInt16 inOffset, TEHandle inTE)
{
    return FontToScript(GetFontForOffset(inOffset, inTE));
}

OSStatus GetFontEncoding(SInt16 inFont, TextEncoding* outEncoding)
{
    Str255 name;
    GetFontName(inFont, name);
    // The font's name is passed along with its script, because fonts of one script can have
    // different encodings.
    const OSStatus err = UpgradeScriptInfoToTextEncoding(
        FontToScript(inFont), kTextLanguageDontCare, kTextRegionDontCare, name, outEncoding);
    PX_CHECK(err == noErr, "GetFontEncoding_Failed");
    return err;
}

// Zeroes the pad bytes of the scrap's styles, which also drops the right-to-left mark kept there.
void ClearScrpStyleFieldPadBytes(StScrpHandle ioScrap)
{
    const SInt16 count = (**ioScrap).scrpNStyles;
    if (!PX_CHECK(count >= 0, "ClearScrpStyleFieldPadBytes_NegativeCount"))
        return;
    for (SInt16 index = 0; index < count; ++index)
        (**ioScrap).scrpStyleTab[index].scrpFacePad = 0;
}

// Copies the style at inOffset into the null scrap's first entry but leaves its style count alone.
// While that count is zero, the entry still counts as absent.
void SynchronizeScrap(SInt16 inOffset, TEHandle inTE)
{
    const STElement& style = StyleTable(inTE)[Runs(inTE)[GetStyleForOffset(inOffset, inTE)].styleIndex];
    SetScrapStyle((**NullScrap(inTE)).scrpStyleTab[0], style.stFont, style.stFace, style.stFacePad, style.stSize,
        style.stColor, style.stHeight, style.stAscent);
}

// Switches the keyboard to the script of the text at the selection. Styled text follows the font
// of the run and refreshes the null scrap; unstyled text has one font, so the character itself is
// examined too.
void SynchronizeKeyboard(TEHandle inTE, SInt16 inOffset, bool inIsNonEmpty, bool inLeadingEdge)
{
    const bool leadingEdge = inIsNonEmpty || inLeadingEdge;
    // A caret follows the character before it, as typing would continue that text: a caret at 5
    // looks at 4. At 0 there is none, so the offset stays.
    const SInt16 offset = !leadingEdge && inOffset > 0 ? static_cast<SInt16>(inOffset - 1) : inOffset;
    ScriptCode script = GetScriptVariableForOffset(offset, inTE);
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    if (IsStyledText(Rec(inTE))) {
        SynchronizeScrap(offset, inTE);
        if (keyScript != script)
            KeyScript(script);
        return;
    }
    // At the end of the text there is no character to follow.
    if ((GetScriptVariable(script, smScriptFlags) & kScriptFlagSingleByte) == 0 || offset >= Rec(inTE).teLength)
        return;
    const auto* text = reinterpret_cast<const UInt8*>(*Rec(inTE).hText);
    // Spaces and control characters don't point to a script, so the keyboard is left as it is.
    if (text[offset] <= ' ')
        return;
    const SInt16 type = CharacterType(text, offset, script);
    // Roman characters can occur in a font of another script, and then the Roman keyboard is
    // wanted. A bidirectional system decides by direction and sets apart the type tested with
    // kUnstyledSwitchMask; others compare the character's basic type.
    const bool toRoman = IsBidiSystem() ? (type & kUnstyledSwitchMask) != kBidiNumberType && (type & smCharRight) == 0
                                        : (type & kTypeMask) == smCharAscii || (type & kTypeMask) == smCharExtAscii;
    if (toRoman)
        script = smRoman;
    if (script != keyScript)
        KeyScript(script);
    Dispatch(inTE).lastScript = script;
}

void SynchronizeKBToNullScrap(TEHandle inTE)
{
    // With no style waiting in the null scrap, the keyboard stays as it is.
    if (!IsStyledText(Rec(inTE)) || (**NullScrap(inTE)).scrpNStyles < 1)
        return;
    const ScriptCode script = FontToScript((**NullScrap(inTE)).scrpStyleTab[0].scrpFont);
    if (script != GetScriptManagerVariable(smKeyScript))
        KeyScript(script);
}

// Gives the null scrap a font of inScript. Its present font is kept if it fits, then the runs are
// searched from inOffset back to the start, and last comes the script's application font.
void SynchronizeNullScrapFont(TEHandle inTE, SInt16 inOffset, ScriptCode inScript)
{
    if (!IsStyledText(Rec(inTE)))
        return;
    const StScrpHandle scrap = NullScrap(inTE);
    SInt16 font = 0;
    bool found = false;
    if ((**scrap).scrpNStyles > 0 && FontToScript((**scrap).scrpStyleTab[0].scrpFont) == inScript) {
        font = (**scrap).scrpStyleTab[0].scrpFont;
        found = true;
    }
    for (SInt16 run = GetStyleForOffset(inOffset, inTE); !found && run >= 0; --run) {
        const SInt16 candidate = StyleTable(inTE)[Runs(inTE)[run].styleIndex].stFont;
        if (FontToScript(candidate) == inScript) {
            font = candidate;
            found = true;
        }
    }
    if (!found)
        font = static_cast<SInt16>(GetScriptVariable(inScript, smScriptAppFond));
    // An empty scrap is first filled from the text at inOffset, so size, face and colour match it.
    // This has to come before the font is set, or it would overwrite the font.
    if ((**scrap).scrpNStyles == 0) {
        (**scrap).scrpNStyles = 1;
        SynchronizeScrap(inOffset, inTE);
    }
    ScrpSTElement& element = (**scrap).scrpStyleTab[0];
    // The ascent and height still belong to the previous font here; GetStyleIndex measures a scrap
    // style again before using it.
    element.scrpFont = font;
    MarkStyle(&element.scrpFacePad, font);
}
