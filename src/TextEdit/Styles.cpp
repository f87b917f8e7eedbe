// The public style calls: set, replace, read and count styles, insert styled text, and swap the style record.

#include "TextEdit/StyleScrap.h"
#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>

namespace {

// Works on styled text as a list of runs, each naming an entry of a shared style table that counts
// its users. A change to a selection splits the runs at its ends, gives each piece a table entry,
// then merges equal neighbours and compacts the table. With an empty selection the change goes to
// the null scrap instead, which keeps the style of the insertion point and is read back by the
// continuous-style query. Records without styles are left alone by the setters and answered from
// the record's own font fields by the readers.
constexpr SInt16 kAttributeBits = kTEStyleFont | kTEStyleFace | kTEStyleSize | kTEStyleColor;

bool SameColor(const RGBColor& inFirst, const RGBColor& inSecond)
{
    return inFirst.red == inSecond.red && inFirst.green == inSecond.green && inFirst.blue == inSecond.blue;
}

TextStyle StyleOf(const STElement& inStyle)
{
    return { inStyle.stFont, inStyle.stFace, 0, inStyle.stSize, inStyle.stColor };
}

TextStyle StyleOf(const ScrpSTElement& inStyle)
{
    return { inStyle.scrpFont, inStyle.scrpFace, 0, inStyle.scrpSize, inStyle.scrpColor };
}

// Goes from run to style index to table entry. The result refers into the table itself, so take a
// copy before a call that may add, drop or compact entries, as SetRangeStyle does.
const STElement& RunStyle(SInt16 inRun, TEHandle inTE)
{
    return StyleTable(inTE)[StyleRec(inTE).runs[inRun].styleIndex];
}

/// The attributes of the mode in which a run's style equals another style.
SInt16 MatchingAttributes(const STElement& inStyle, const TextStyle& inOther)
{
    // Each attribute is judged by itself. A run with the same font and size but another face and
    // colour gives just the font and size bits.
    SInt16 bits = 0;
    if (inStyle.stFont == inOther.tsFont)
        bits |= kTEStyleFont;
    if (inStyle.stFace == inOther.tsFace)
        bits |= kTEStyleFace;
    if (inStyle.stSize == inOther.tsSize)
        bits |= kTEStyleSize;
    if (SameColor(inStyle.stColor, inOther.tsColor))
        bits |= kTEStyleColor;
    return bits;
}

// Builds the style of the insertion point in the first element of the null scrap. An empty scrap
// is first filled from the run before the selection, so attributes outside the mode carry on from
// the preceding text.
void SetInsertionStyle(SInt16 inMode, const TextStyle& inStyle, bool inToggle, TEHandle inTE)
{
    const StScrpHandle scrap = NullScrap(inTE);
    if ((**scrap).scrpNStyles == 0) {
        const STElement& before = RunStyle(GetStyleForOffset(static_cast<SInt16>(Rec(inTE).selStart - 1), inTE), inTE);
        (**scrap).scrpNStyles = 1;
        SetScrapStyle((**scrap).scrpStyleTab[0], before.stFont, before.stFace, before.stFacePad, before.stSize,
            before.stColor, 0, 0);
    }
    // Without a font in the mode, the scrap's font is matched to the current keyboard script. This
    // has to come before the element is read below, since the font kept there is the one written
    // back.
    if ((inMode & kTEStyleFont) == 0)
        SynchronizeNullScrapFont(
            inTE, Rec(inTE).selStart, static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript)));
    ScrpSTElement& element = (**scrap).scrpStyleTab[0];
    // Toggling flips just the face bits named by the caller: a stored face of 3 toggled with 1
    // becomes 2, and toggled again becomes 3.
    const Style face = inToggle        ? static_cast<Style>(element.scrpFace ^ inStyle.tsFace)
        : (inMode & kTEStyleFace) != 0 ? inStyle.tsFace
                                       : element.scrpFace;
    const SInt16 font = (inMode & kTEStyleFont) != 0 ? inStyle.tsFont : element.scrpFont;
    const SInt16 size = (inMode & kTEStyleSize) != 0 ? inStyle.tsSize : element.scrpSize;
    const RGBColor color = (inMode & kTEStyleColor) != 0 ? inStyle.tsColor : element.scrpColor;
    UInt8 pad = 0;
    MarkStyle(&pad, font);
    SetScrapStyle(element, font, face, pad, size, color, 0, 0);
    SynchronizeKBToNullScrap(inTE);
}

// Restyles the selection run by run. Every change to a run's style index is paired with a count
// taken from the old table entry and one added to the new, since the counts must equal the number
// of runs using each entry.
void SetRangeStyle(SInt16 inMode, const TextStyle* inOldStyle, const TextStyle& inStyle, bool inToggle, TEHandle inTE)
{
    Style commonFace = 0;
    // The face bits shared by the whole selection are found before a run changes. Computed inside
    // the loop, they would mix old and new faces.
    if (inToggle) {
        SInt16 faceMode = kTEStyleFace;
        TextStyle common;
        TEContinuousStyle(&faceMode, &common, inTE);
        commonFace = (faceMode & kTEStyleFace) != 0 ? common.tsFace : Style(0);
    }
    const SInt16 first = GetStyleForOffset(Rec(inTE).selStart, inTE);
    SInt16 handled = 0;
    SInt16 position = Rec(inTE).selStart;
    ScrpSTElement& work = (**NullScrap(inTE)).scrpStyleTab[0];
    while (position < Rec(inTE).selEnd) {
        SInt16 run = -1;
        // A split that fails ends the loop, not the call: the runs already restyled keep their new
        // style and are still merged and compacted below.
        if (SplitStyle(position, Rec(inTE).selEnd, &run, inTE) != noErr || run < 0)
            break;
        // A copy, because the attributes outside the mode are read from it after the table may
        // have changed.
        const STElement old = RunStyle(run, inTE);
        --StyleTable(inTE)[StyleRec(inTE).runs[run].styleIndex].stCount;
        // With an old style given, a run changes only in the attributes where it equals that
        // style. Mode font and size, on a run that matches in font alone, shrinks to font.
        const SInt16 mode =
            inOldStyle != nullptr ? static_cast<SInt16>(inMode & MatchingAttributes(old, *inOldStyle)) : inMode;
        Style face = old.stFace;
        // A toggled bit is cleared only if the whole selection has it, and is otherwise set
        // everywhere. Toggling 1 over runs of face 3 and 2 has a common face of 2, so both become
        // 3; over two runs of face 3 the common face is 3, so both become 2.
        if (inToggle)
            face = static_cast<Style>((old.stFace & ~inStyle.tsFace) | (inStyle.tsFace & ~commonFace));
        else if ((mode & kTEStyleFace) != 0)
            face = inStyle.tsFace;
        const SInt16 font = (mode & kTEStyleFont) != 0 ? inStyle.tsFont : old.stFont;
        const SInt16 size = (mode & kTEStyleSize) != 0 ? inStyle.tsSize : old.stSize;
        const RGBColor color = (mode & kTEStyleColor) != 0 ? inStyle.tsColor : old.stColor;
        UInt8 pad = 0;
        MarkStyle(&pad, font);
        // The null scrap's first element serves as scratch space for the lookup in the table; its
        // element count is not touched here.
        SetScrapStyle(work, font, face, pad, size, color, 0, 0);
        const SInt16 index = GetStyleIndex(&work, kIgnoreKeyScript, inTE);
        StyleRec(inTE).runs[run].styleIndex = index;
        ++StyleTable(inTE)[index].stCount;
        ++handled;
        // The next run starts where this one ends. If that is no further than the current
        // position, the loop stops rather than handle the same run for ever.
        const SInt16 next = StyleRec(inTE).runs[run + 1].startChar;
        if (next <= position)
            break;
        position = next;
    }
    // The range reaches one run past the changed ones on either side, because an outer neighbour
    // may now have the same style. With first 2 and three runs handled, it goes from 1 to 6.
    // Compacting comes last, when the counts are final.
    CombineStyles(static_cast<SInt16>(first - 1), static_cast<SInt16>(first + handled + 1), inTE);
    CompactStyleTable(inTE);
    SynchronizeKeyboard(inTE, Rec(inTE).selStart, true, true);
}

}

void TESetStyle(SInt16 inMode, const TextStyle* inStyle, Boolean inRedraw, TEHandle inTE)
try {
    // No old style means no filter: every run in the selection takes the new attributes.
    TEReplaceStyle(inMode, nullptr, inStyle, inRedraw, inTE);
}
PX_CATCH()

void TEReplaceStyle(
    SInt16 inMode, const TextStyle* inOldStyle, const TextStyle* inNewStyle, Boolean inRedraw, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr && inNewStyle != nullptr, "TEReplaceStyle_BadArgument");
    if (!IsStyledText(Rec(inTE)))
        return;
    const TEEntry entry(inTE);
    if (inRedraw)
        TurnSelectionOnOff(false, inTE);
    // Toggling needs both bits; the toggle bit without the face bit has no effect. The mode passed
    // on keeps just the four attribute bits.
    const bool toggle = (inMode & kTEStyleToggleFace) != 0 && (inMode & kTEStyleFace) != 0;
    const SInt16 mode = static_cast<SInt16>(inMode & kAttributeBits);
    if (Rec(inTE).selStart == Rec(inTE).selEnd)
        SetInsertionStyle(mode, *inNewStyle, toggle, inTE);
    else
        SetRangeStyle(mode, inOldStyle, *inNewStyle, toggle, inTE);
    if (inRedraw) {
        RecalDraw(inTE, Rec(inTE).selStart, static_cast<SInt16>(Rec(inTE).selEnd - Rec(inTE).selStart), false, false);
        CalcGrowPointIndent(Rec(inTE).selStart, inTE);
        TurnSelectionOnOff(true, inTE);
    }
    if (GetFeatureFlag(inTE, teFeatureAutoScroll))
        DoSelView(Rec(inTE).selStart, true, inTE);
}
PX_CATCH()

void TEGetStyle(SInt16 inOffset, TextStyle* outStyle, SInt16* outLineHeight, SInt16* outFontAscent, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr && outStyle != nullptr, "TEGetStyle_BadArgument");
    const TERec& te = Rec(inTE);
    if (!IsStyledText(te)) {
        *outStyle = { te.txFont, te.txFace, 0, te.txSize, { 0, 0, 0 } };
        if (outLineHeight != nullptr)
            *outLineHeight = te.lineHeight;
        if (outFontAscent != nullptr)
            *outFontAscent = te.fontAscent;
        return;
    }
    const STElement& style = RunStyle(GetStyleForOffset(inOffset, inTE), inTE);
    *outStyle = StyleOf(style);
    if (outLineHeight != nullptr)
        *outLineHeight = style.stHeight;
    if (outFontAscent != nullptr)
        *outFontAscent = style.stAscent;
}
PX_CATCH()

Boolean TEContinuousStyle(SInt16* ioMode, TextStyle* outStyle, TEHandle inTE)
try {
    PX_REQUIRE(
        inTE != nullptr && ioMode != nullptr && outStyle != nullptr, "TEContinuousStyle_BadArgument", Boolean {});
    const TERec& te = Rec(inTE);
    const SInt16 asked = *ioMode;
    if (!IsStyledText(te)) {
        *outStyle = { te.txFont, te.txFace, 0, te.txSize, {} };
        GetForeColor(&outStyle->tsColor);
        return true;
    }
    // An insertion point has one style, so the mode stays as asked. A style waiting in the null
    // scrap wins over that of the text before it, and the offset is held at 0 at the start of the
    // text.
    if (te.selStart == te.selEnd) {
        const StScrpHandle scrap = NullScrap(inTE);
        *outStyle = (**scrap).scrpNStyles > 0
            ? StyleOf((**scrap).scrpStyleTab[0])
            : StyleOf(RunStyle(GetStyleForOffset(std::max<SInt16>(te.selStart - 1, 0), inTE), inTE));
        return true;
    }
    const SInt16 first = GetStyleForOffset(te.selStart, inTE);
    // The end of the selection is exclusive. For a selection from 2 to 5, a run that starts at 5
    // must not count, so the lookup uses 4.
    const SInt16 last = GetStyleForOffset(static_cast<SInt16>(te.selEnd - 1), inTE);
    *outStyle = StyleOf(RunStyle(first, inTE));
    SInt16 continuous = static_cast<SInt16>(asked & kAttributeBits);
    for (SInt16 run = static_cast<SInt16>(first + 1); run <= last && (continuous & asked) != 0; ++run) {
        const STElement& style = RunStyle(run, inTE);
        if (style.stFont != outStyle->tsFont)
            continuous &= ~kTEStyleFont;
        if (style.stSize != outStyle->tsSize)
            continuous &= ~kTEStyleSize;
        if (!SameColor(style.stColor, outStyle->tsColor))
            continuous &= ~kTEStyleColor;
        // Faces are continuous while they share a bit. Runs of 3 and 1 give 1; a following run of
        // 0 leaves nothing in common and clears the face bit. A plain first run stays continuous
        // only with other plain runs.
        if ((continuous & kTEStyleFace) != 0) {
            if (outStyle->tsFace != 0) {
                outStyle->tsFace = static_cast<Style>(outStyle->tsFace & style.stFace);
                if (outStyle->tsFace == 0)
                    continuous &= ~kTEStyleFace;
            } else if (style.stFace != 0) {
                continuous &= ~kTEStyleFace;
            }
        }
    }
    *ioMode = continuous;
    return *ioMode == asked;
}
PX_CATCH(false)

SInt32 TENumStyles(SInt32 inRangeStart, SInt32 inRangeEnd, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TENumStyles_NoRecord", SInt32 {});
    if (!IsStyledText(Rec(inTE)))
        return 1;
    // Limits are applied at full width before narrowing: an end of 40000 in a text of 100 becomes
    // 100, where a direct cast to 16 bits would turn negative.
    const auto end = static_cast<SInt16>(std::min<SInt32>(Rec(inTE).teLength, inRangeEnd));
    const auto start = static_cast<SInt16>(std::max<SInt32>(0, inRangeStart));
    // Counts runs, not distinct styles: two separated runs with the same style count twice, and a
    // range inside a single run gives 1.
    return GetStyleForOffset(end, inTE) - GetStyleForOffset(start, inTE) + 1;
}
PX_CATCH(SInt32 {})

void TEStyleInsert(const void* inText, SInt32 inLength, StScrpHandle inStyles, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEStyleInsert_NoRecord");
    if (inText == nullptr || inLength <= 0 || !RoomForInsertion(inTE, 0, inLength))
        return;
    const TEEntry entry(inTE);
    // The highlight goes off while the selection still has its old ends; the next steps collapse
    // it to its start, so the selected text is kept and the new text goes in before it.
    TurnSelectionOnOff(false, inTE);
    const bool shifting = BeginShiftInlineHoles(inTE, Rec(inTE).selEnd, Rec(inTE).selStart + inLength, false);
    Rec(inTE).selEnd = Rec(inTE).selStart;
    // Kept from before the insertion, so that redrawing starts where the text went in, wherever
    // the selection ends up.
    const SInt16 start = Rec(inTE).selStart;
    const SInt32 inserted = DoStyleInsert(inText, inLength, inStyles, inTE);
    RecalDraw(inTE, start, static_cast<SInt16>(-inserted), true, false);
    CalcGrowPointIndent(Rec(inTE).selStart, inTE);
    if (shifting)
        EndShiftInlineHoles(inTE, Rec(inTE).selEnd);
    TurnSelectionOnOff(true, inTE);
}
PX_CATCH()

TEStyleHandle TEGetStyleHandle(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEGetStyleHandle_NoRecord", TEStyleHandle {});
    // This is the record's own handle, not a copy. It stops being valid once TESetStyleHandle
    // replaces it.
    return IsStyledText(Rec(inTE)) ? Rec(inTE).txStyle : nullptr;
}
PX_CATCH(nullptr)

void TESetStyleHandle(TEStyleHandle inHandle, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TESetStyleHandle_NoRecord");
    if (!IsStyledText(Rec(inTE)))
        return;
    // Only the style record's own handle is disposed of; the handles it refers to are not. The new
    // handle is stored as it is, so it belongs to the edit record from here on.
    DisposeHandle(reinterpret_cast<Handle>(Rec(inTE).txStyle));
    Rec(inTE).txStyle = inHandle;
}
PX_CATCH()
