// Cut, copy, paste and delete; the 'TEXT' and 'styl' flavours of the clipboard; and the insertion of bytes with
// their style runs that typing, pasting and restyling share.

#include "Support/Numeric.h"
#include "TextEdit/StyleScrap.h"
#include "TextEdit/TextEditInternal.h"

#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Plexa/Scrap.h>

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <new>
#include <span>
#include <vector>

namespace {

constexpr ScrapFlavorType kTextFlavor = 'TEXT';
constexpr ScrapFlavorType kStyleFlavor = 'styl';
// The bytes before the first element. Sizes are built from this offset rather than from
// sizeof(StScrpRec), which would also count the array declared in the record.
constexpr size_t kScrapHeader = offsetof(StScrpRec, scrpStyleTab);
/// The style elements that an insertion copies without asking for memory.
constexpr size_t kFewElements = 4;

// The handle size for a number of elements, with a negative number taken as zero: three elements
// need the header plus three times the element size.
Size ScrapSize(SInt32 inCount)
{
    return static_cast<Size>(kScrapHeader + static_cast<size_t>(std::max<SInt32>(inCount, 0)) * sizeof(ScrpSTElement));
}

// Fills the handles it is given with the text and the styles of a range; either may be null and is
// then left out. The text handle is resized to exactly the range, so its size later serves as the
// length of the flavour.
OSErr CreateScrapHandles(SInt16 inFrom, SInt16 inTo, Handle ioText, StScrpHandle ioStyles, TEHandle inTE)
{
    if (ioText != nullptr) {
        SetHandleSize(ioText, inTo - inFrom);
        if (const OSErr err = MemError(); err != noErr)
            return err;
        // The text's pointer is fetched only after SetHandleSize, which can move memory.
        std::memcpy(*ioText, *Rec(inTE).hText + inFrom, static_cast<size_t>(inTo - inFrom));
    }
    return ioStyles != nullptr ? CopyToStyleScrap(inFrom, inTo, ioStyles, inTE) : OSErr(noErr);
}

/// The style scrap in the clipboard's form; memFullErr when there is no memory for it.
OSErr FlattenForClipboard(StScrpHandle inStyles, std::vector<UInt8>& outFlat)
{
    try {
        outFlat = FlattenStyleScrap(inStyles);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

// Puts a range on the clipboard as text and, for a styled record, as styles. Every allocation
// comes before ZeroScrap, and the first error stops the steps after it. The error is returned so
// that a cut can keep its text.
OSErr CopyText(SInt16 inFrom, SInt16 inTo, TEHandle inTE)
{
    const Owned<Handle, DisposeHandle> text(NewHandle(0));
    if (text == nullptr)
        return MemError();
    Owned<Handle, DisposeHandle> styles;
    OSErr err = noErr;
    if (IsStyledText(Rec(inTE))) {
        // The null scrap also takes the styles of the range, so that after a cut the next
        // insertion can use the style of what was removed.
        err = CopyToStyleScrap(inFrom, inTo, NullScrap(inTE), inTE);
        styles.Reset(NewHandle(0));
        if (styles == nullptr)
            err = MemError();
    }
    const auto styleScrap = reinterpret_cast<StScrpHandle>(styles.Get());
    if (err == noErr)
        err = CreateScrapHandles(inFrom, inTo, text, styleScrap, inTE);
    // Flattened before the clipboard is cleared, so that no memory for it leaves the clipboard as it was.
    std::vector<UInt8> flat;
    if (err == noErr && styleScrap != nullptr)
        err = FlattenForClipboard(styleScrap, flat);
    if (err == noErr)
        err = static_cast<OSErr>(ZeroScrap());
    if (err == noErr)
        err = static_cast<OSErr>(PutScrap(static_cast<SInt32>(GetHandleSize(text)), kTextFlavor, *text.Get()));
    if (err == noErr && styleScrap != nullptr)
        err = static_cast<OSErr>(PutScrap(static_cast<SInt32>(flat.size()), kStyleFlavor, flat.data()));
    // Brings the private scrap in line with the new clipboard. Its result is not passed on: text
    // too long for the private scrap is still copied.
    if (err == noErr)
        TEFromScrap();
    return err;
}

// The common body of cut, copy and delete: inDoScrap fills the clipboard and inDoDelete removes
// the selection, so cut asks for both.
void TECutCopyDelete(bool inDoScrap, bool inDoDelete, TEHandle inTE)
{
    PX_REQUIRE(inTE != nullptr, "TECutCopyDelete_NoRecord");
    // With nothing selected, cut and copy only empty the private scrap; the clipboard is not
    // cleared.
    if (Rec(inTE).selStart == Rec(inTE).selEnd) {
        if (inDoScrap)
            TESetScrapLength(0);
        return;
    }
    const TEEntry entry(inTE);
    TERec& te = Rec(inTE);
    OSErr err = noErr;
    if (inDoScrap)
        err = CopyText(te.selStart, te.selEnd, inTE);
    else if (inDoDelete && IsStyledText(te))
        err = CopyToStyleScrap(te.selStart, te.selStart, NullScrap(inTE), inTE);
    // A failed copy stops a cut here, before any text is removed.
    if (err != noErr || !inDoDelete)
        return;
    // The highlight is drawn off while the selection still spans the old text, and the inline
    // holes are dealt with before CutText collapses selEnd onto selStart.
    TurnSelectionOnOff(false, inTE);
    RemoveInlineHolesInRange(inTE, Rec(inTE).selStart, Rec(inTE).selEnd);
    // What stood at the old end of the selection will stand at its start once the text is gone.
    const bool shifting = BeginShiftInlineHoles(inTE, Rec(inTE).selEnd, Rec(inTE).selStart, false);
    const SInt16 removed = CutText(inTE, false);
    RecalDraw(inTE, Rec(inTE).selStart, removed, true, false);
    SetLeadingEdgeClick(inTE, true);
    CalcGrowPointIndent(Rec(inTE).selStart, inTE);
    if (GetFeatureFlag(inTE, teFeatureAutoScroll))
        DoSelView(Rec(inTE).selStart, false, inTE);
    if (shifting)
        EndShiftInlineHoles(inTE, Rec(inTE).selStart);
    TurnSelectionOnOff(true, inTE);
}

/// A copy of the null scrap's first element, or null when it holds none.
StScrpHandle NullScrapCopy(TEHandle inTE)
{
    const StScrpHandle null = NullScrap(inTE);
    if ((**null).scrpNStyles < 1)
        return nullptr;
    // HandToHand replaces the handle in its argument with the new copy, so it works on a local
    // variable and the null scrap itself stays in place. The copy belongs to the caller.
    Handle copy = reinterpret_cast<Handle>(null);
    if (HandToHand(&copy) != noErr)
        return nullptr;
    // Only the first element of the null scrap is its style; the rest is left from copying.
    const auto styles = reinterpret_cast<StScrpHandle>(copy);
    (**styles).scrpNStyles = 1;
    SetHandleSize(copy, ScrapSize(1));
    return styles;
}

// Replaces the selection with text. The styles stay the caller's property; only a copy that this
// method makes for itself is disposed of here.
void DoPaste(const void* inText, SInt32 inLength, StScrpHandle inStyles, TEHandle inTE)
{
    const SInt32 selected = Rec(inTE).selEnd - Rec(inTE).selStart;
    // A paste that would take the text past its limit is refused whole.
    if (!RoomForInsertion(inTE, selected, inLength))
        return;
    const TEEntry entry(inTE);
    TurnSelectionOnOff(false, inTE);
    const SInt16 start = Rec(inTE).selStart;
    RemoveInlineHolesInRange(inTE, Rec(inTE).selStart, Rec(inTE).selEnd);
    // The old end of the selection will land right after the new text: pasting 10 bytes over the
    // selection 4 to 7 moves offset 7 to 14.
    const bool shifting = BeginShiftInlineHoles(inTE, Rec(inTE).selEnd, Rec(inTE).selStart + inLength, false);
    SInt16 removed = 0;
    StScrpHandle styles = inStyles;
    bool ownsStyles = false;
    // Text pasted without styles takes the style at the start of what it replaces, which has to be
    // saved before CutText removes those runs. The null scrap is cut down to its first element, so
    // the whole insertion gets one style.
    if (Rec(inTE).selStart != Rec(inTE).selEnd) {
        if (IsStyledText(Rec(inTE)) && styles == nullptr
            && CopyToStyleScrap(Rec(inTE).selStart, Rec(inTE).selEnd, NullScrap(inTE), inTE) == noErr
            && (**NullScrap(inTE)).scrpNStyles > 0) {
            (**NullScrap(inTE)).scrpNStyles = 1;
            styles = NullScrapCopy(inTE);
            ownsStyles = styles != nullptr;
        }
        removed = CutText(inTE, false);
    }
    SInt32 inserted = 0;
    if (inText != nullptr && inLength > 0)
        inserted = DoStyleInsert(inText, inLength, styles, inTE);
    if (ownsStyles)
        DisposeHandle(reinterpret_cast<Handle>(styles));
    // The change in length is given as bytes removed less bytes inserted: 3 bytes replaced by 10
    // give -7. The drawing begins at the old start, since selStart is past the new text by now.
    RecalDraw(inTE, start, static_cast<SInt16>(removed - inserted), true, false);
    if (GetFeatureFlag(inTE, teFeatureAutoScroll))
        DoSelView(Rec(inTE).selStart, false, inTE);
    CalcGrowPointIndent(Rec(inTE).selStart, inTE);
    if (shifting)
        EndShiftInlineHoles(inTE, Rec(inTE).selEnd);
    TurnSelectionOnOff(true, inTE);
}

/// The clipboard's text in a new handle, or the private scrap's for an unstyled record.
Handle GetPasteTextCopy(TEHandle inTE)
{
    if (IsUnstyledText(Rec(inTE))) {
        Handle scrap = TEScrapHandle();
        // The recorded length can differ from the size of the handle, so the smaller of the two
        // bounds what is copied.
        const SInt32 length = std::min<SInt32>(TEGetScrapLength(), static_cast<SInt32>(GetHandleSize(scrap)));
        if (length <= 0)
            return nullptr;
        Handle copy = nullptr;
        return PtrToHand(*scrap, &copy, length) == noErr ? copy : nullptr;
    }
    SInt32 offset = 0;
    // With a null handle GetScrap only reports the size, so nothing is allocated when the flavour
    // is absent or empty.
    const SInt32 size = GetScrap(nullptr, kTextFlavor, &offset);
    if (size <= 0)
        return nullptr;
    Handle copy = NewHandle(0);
    if (copy == nullptr || GetScrap(copy, kTextFlavor, &offset) < 0) {
        DisposeHandle(copy);
        return nullptr;
    }
    return copy;
}

// The styles for a paste, in a handle that the caller disposes of. A style paste takes the
// clipboard's styles. A plain paste, or a clipboard whose styles are missing or cannot be fetched,
// falls back on the null scrap. Styles that are fetched but malformed give null, without that
// fallback.
StScrpHandle GetPasteStyleCopy(TEHandle inTE, bool inStylePaste)
{
    PX_CHECK_AS(IsStyledText(Rec(inTE)), "IsStyledText( *hTE )", "GetPasteStyleCopy_Unstyled");
    if (inStylePaste) {
        SInt32 offset = 0;
        if (GetScrap(nullptr, kStyleFlavor, &offset) > 0) {
            const Handle flat = NewHandle(0);
            if (flat != nullptr && GetScrap(flat, kStyleFlavor, &offset) >= 0) {
                const StScrpHandle styles = UnflattenStyleScrap(
                    { reinterpret_cast<const UInt8*>(*flat), static_cast<size_t>(GetHandleSize(flat)) });
                DisposeHandle(flat);
                return styles;
            }
            DisposeHandle(flat);
        }
    }
    return NullScrapCopy(inTE);
}

void Paste(TEHandle inTE, bool inStylePaste)
{
    PX_REQUIRE(inTE != nullptr, "TEPaste_NoRecord");
    const Handle text = GetPasteTextCopy(inTE);
    if (text == nullptr)
        return;
    const StScrpHandle styles = IsStyledText(Rec(inTE)) ? GetPasteStyleCopy(inTE, inStylePaste) : nullptr;
    // DoPaste gets a bare pointer into this handle and allocates memory while it uses it, so the
    // block must not move.
    HLock(text);
    DoPaste(*text, static_cast<SInt32>(GetHandleSize(text)), styles, inTE);
    DisposeHandle(text);
    DisposeHandle(reinterpret_cast<Handle>(styles));
}

}

// Tells whether the text stays within its limit after inRemoved bytes go and inMore bytes come; a
// negative inMore is refused. The sum is made in 32 bits, and callers ask before they narrow the
// length to SInt16. A result of exactly kTEMaxLength is allowed.
bool RoomForInsertion(TEHandle inTE, SInt32 inRemoved, SInt32 inMore)
{
    return inMore >= 0 && Rec(inTE).teLength - inRemoved + inMore <= kTEMaxLength;
}

// Writes the scrap field by field in big-endian order, so the clipboard's form depends neither on
// the machine's byte order nor on padding in the structure. An element takes 20 bytes after a
// count of 2, so three styles make 62. UnflattenStyleScrap reads the fields in the same order, and
// the two must change together.
std::vector<UInt8> FlattenStyleScrap(StScrpHandle inStyles)
{
    BigEndianWriter writer;
    const SInt16 count = std::max<SInt16>((**inStyles).scrpNStyles, 0);
    writer.Write<SInt16>(count);
    for (SInt16 index = 0; index < count; ++index) {
        const ScrpSTElement& element = (**inStyles).scrpStyleTab[index];
        writer.Write<SInt32>(element.scrpStartChar)
            .Write<SInt16>(element.scrpHeight)
            .Write<SInt16>(element.scrpAscent)
            .Write<SInt16>(element.scrpFont)
            .Write<UInt8>(element.scrpFace)
            .Write<UInt8>(element.scrpFacePad)
            .Write<SInt16>(element.scrpSize)
            .Write<RGBColor>(element.scrpColor);
    }
    return writer.Take();
}

namespace {

// Drops elements that start before zero or before the last one kept, closing the gaps in place,
// and answers how many remain. Equal starts are kept: 0, 5, 3, 5 becomes 0, 5, 5. Writing never
// overtakes reading, as kept is at most index.
SInt16 KeepRisingElements(ScrpSTElement* ioElements, SInt16 inCount)
{
    // Elements must begin in rising order from the start of the text.
    SInt16 kept = 0;
    SInt32 lastStart = 0;
    for (SInt16 index = 0; index < inCount; ++index) {
        if (ioElements[index].scrpStartChar < 0 || ioElements[index].scrpStartChar < lastStart)
            continue;
        lastStart = ioElements[index].scrpStartChar;
        ioElements[kept++] = ioElements[index];
    }
    return kept;
}

}

// Builds a style scrap from the clipboard's bytes, in a handle that the caller owns. A negative or
// excessive count, or fewer bytes than the count calls for, gives null.
StScrpHandle UnflattenStyleScrap(ByteSpan inBytes)
{
    BigEndianReader reader(inBytes);
    // The count comes from outside the program, so it is checked against the limit and against the
    // bytes present before it sizes the allocation or drives the loop.
    const auto count = reader.Read<SInt16>();
    if (!reader.Ok() || count < 0 || count > kTEMaxScrapStyles
        || !reader.Holds(static_cast<size_t>(count), kTEStyleScrapElementSize))
        return nullptr;
    const auto styles = reinterpret_cast<StScrpHandle>(NewHandleClear(ScrapSize(count)));
    if (styles == nullptr)
        return nullptr;
    for (SInt16 index = 0; index < count; ++index) {
        ScrpSTElement& element = (**styles).scrpStyleTab[index];
        element.scrpStartChar = reader.Read<SInt32>();
        element.scrpHeight = reader.Read<SInt16>();
        element.scrpAscent = reader.Read<SInt16>();
        element.scrpFont = reader.Read<SInt16>();
        element.scrpFace = reader.Read<UInt8>();
        element.scrpFacePad = reader.Read<UInt8>();
        element.scrpSize = reader.Read<SInt16>();
        element.scrpColor = reader.Read<RGBColor>();
    }
    const SInt16 kept = KeepRisingElements((**styles).scrpStyleTab, count);
    (**styles).scrpNStyles = kept;
    // Dropped elements leave room at the end, so the handle is cut down to match the new count.
    SetHandleSize(reinterpret_cast<Handle>(styles), ScrapSize(kept));
    return styles;
}

// Checks that the handle is large enough for the count it claims, so that the elements can be read
// without passing its end. A count of zero is valid, and so is spare room after the elements.
bool IsStyleScrapValid(StScrpHandle inStyles)
{
    if (inStyles == nullptr || *inStyles == nullptr)
        return false;
    const Size size = GetHandleSize(reinterpret_cast<Handle>(inStyles));
    if (size < static_cast<Size>(kScrapHeader))
        return false;
    const SInt16 count = (**inStyles).scrpNStyles;
    return count >= 0 && count <= kTEMaxScrapStyles && ScrapSize(count) <= size;
}

// Records the styles of a range, with starts counted from inFrom. With runs at 0, 4 and 10, the
// range 2 to 10 gives two elements, starting at 0 and 2. An empty range still gives one element,
// the style at that offset.
OSErr CopyToStyleScrap(SInt16 inFrom, SInt16 inTo, StScrpHandle ioScrap, TEHandle inTE)
{
    const SInt16 first = GetStyleForOffset(std::max<SInt16>(inFrom, 0), inTE);
    SInt16 last = GetStyleForOffset(std::min(Rec(inTE).teLength, inTo), inTE);
    // A run that begins exactly where the range ends styles none of it and is left out, unless it
    // is the only run found.
    if (IsEdgeOfStyleRun(inTE, true, inTo, nullptr) && last > first)
        --last;
    const SInt16 count = static_cast<SInt16>(last - first + 1);
    if (const OSErr err = ResizeKeepingState(reinterpret_cast<Handle>(ioScrap), ScrapSize(count)); err != noErr)
        return err;
    (**ioScrap).scrpNStyles = count;
    const TEStyleRec& styles = StyleRec(inTE);
    for (SInt16 run = first; run <= last; ++run) {
        const STElement& style = StyleTable(inTE)[styles.runs[run].styleIndex];
        ScrpSTElement& element = (**ioScrap).scrpStyleTab[run - first];
        // The first run often begins before the range; its start would be negative and is raised
        // to zero.
        element.scrpStartChar = std::max<SInt32>(0, styles.runs[run].startChar - inFrom);
        element.scrpHeight = style.stHeight;
        element.scrpAscent = style.stAscent;
        element.scrpFont = style.stFont;
        element.scrpFace = style.stFace;
        element.scrpFacePad = style.stFacePad;
        element.scrpSize = style.stSize;
        element.scrpColor = style.stColor;
    }
    return noErr;
}

// Removes the selected bytes and their style runs and answers how many bytes went. With
// inStylesOnly the runs close up as if the bytes were gone, but the text, its length and the
// selection stay; TEUseStyleScrap then has PasteText open the runs again.
SInt16 CutText(TEHandle inTE, bool inStylesOnly)
{
    TERec& te = Rec(inTE);
    const auto removed = static_cast<SInt16>(te.selEnd - te.selStart);
    if (removed == 0)
        return 0;
    if (!inStylesOnly) {
        Ptr text = *te.hText;
        std::memmove(text + te.selStart, text + te.selEnd, static_cast<size_t>(te.teLength - te.selEnd));
    }
    SInt16 firstStyle = 0;
    if (IsStyledText(te)) {
        firstStyle = GetStyleForOffset(te.selStart, inTE);
        const SInt16 second = GetStyleForOffset(te.selEnd, inTE);
        TEStyleRec& styles = StyleRec(inTE);
        // The run that holds the end of the selection survives and now begins where the cut was
        // made; the runs after it move down by the removed length.
        if (firstStyle != second)
            styles.runs[second].startChar = te.selStart;
        for (const SInt16 run : Through<SInt16>(second + 1, styles.nRuns))
            styles.runs[run].startChar = static_cast<SInt16>(styles.runs[run].startChar - removed);
        // Runs lying wholly between the two are dropped, and each gives up its count in the style
        // table. With firstStyle 1, second 4 and nRuns 6, runs 2 and 3 go, entries 4 to 6 move to
        // 2 to 4, and nRuns becomes 4. The entry at nRuns, which closes the list, moves too, hence
        // the + 1 in the size.
        if (second - firstStyle > 1) {
            const SInt16 dropped = static_cast<SInt16>(second - firstStyle - 1);
            for (SInt16 run = static_cast<SInt16>(firstStyle + 1); run < second; ++run)
                --StyleTable(inTE)[styles.runs[run].styleIndex].stCount;
            std::memmove(styles.runs + firstStyle + 1, styles.runs + second,
                static_cast<size_t>(styles.nRuns + 1 - second) * sizeof(StyleRun));
            styles.nRuns = static_cast<SInt16>(styles.nRuns - dropped);
        }
    }
    if (!inStylesOnly) {
        te.teLength = static_cast<SInt16>(te.teLength - removed);
        te.selEnd = te.selStart;
        SetAnchor(te.selStart, te.selStart, true, inTE);
    }
    if (IsStyledText(Rec(inTE))) {
        // The cut can bring runs of the same style side by side, so the neighbours on both sides
        // are offered for joining before the style table is compacted.
        CombineStyles(static_cast<SInt16>(firstStyle - 1), static_cast<SInt16>(firstStyle + 1), inTE);
        CompactStyleTable(inTE);
    }
    return removed;
}

namespace {

// The elements that style inLength new bytes: rising, below the length when there are several, and
// the first starting at the first byte, so that the new runs cover every byte.
SInt16 FitElements(std::span<ScrpSTElement> ioElements, SInt16 inLength)
{
    // An example with 5 new bytes: starts 0, 3 and 7 leave the first two elements, as 7 lies past
    // the text; starts 2 and 4 are both kept, and the first is moved to 0. A single element is
    // never dropped for starting too late, only moved to 0.
    auto count = KeepRisingElements(ioElements.data(), static_cast<SInt16>(ioElements.size()));
    if (count > 1) {
        SInt16 fitting = 0;
        while (fitting < count && ioElements[fitting].scrpStartChar < inLength)
            ++fitting;
        count = fitting;
    }
    if (count > 0)
        ioElements[0].scrpStartChar = 0;
    return count;
}

}

// Inserts bytes at the insertion point and gives them style runs. With a null inText only the runs
// are opened, over text that is already there, and the selection stays. The selection must be
// empty on entry: CutText or the caller has collapsed it. Answers inLength, or 0 when the text has
// no room or no memory.
SInt16 PasteText(const void* inText, SInt16 inLength, SInt16 inStyleCount, ScrpSTElement* inStyles,
    ScriptCode inKeyScript, TEHandle inTE)
{
    PX_CHECK_AS((inStyleCount == 0 && inStyles == nullptr) || (inStyleCount > 0 && inStyles != nullptr),
        "((numOfStyles == 0) && (newStyleList == NULL)) || ((numOfStyles > 0) && (newStyleList != NULL))",
        "PasteText_Styles");
    PX_CHECK_AS(inKeyScript >= smRoman || inKeyScript == kIgnoreKeyScript,
        "(theKeyScript >= smRoman) || (theKeyScript == kIgnoreKeyScript)", "PasteText_KeyScript");
    // Copied before the text changes, so that memory running out cannot leave the bytes without their runs; a few
    // elements, as typing and inline input bring, take no memory at all.
    alignas(ScrpSTElement) std::array<std::byte, kFewElements * sizeof(ScrpSTElement)> room;
    std::pmr::monotonic_buffer_resource arena(room.data(), room.size());
    std::pmr::vector<ScrpSTElement> elements(inStyles, inStyles + inStyleCount, &arena);
    if (inText != nullptr) {
        if (inLength <= 0 || !RoomForInsertion(inTE, 0, inLength))
            return 0;
        const Handle text = Rec(inTE).hText;
        // The room is secured before a single byte moves, so a failure leaves the record
        // unchanged.
        if (DoHandleSize(text, Rec(inTE).teLength, inLength, kTextSlack, true) != noErr)
            return 0;
        TERec& te = Rec(inTE);
        std::memmove(*text + te.selEnd + inLength, *text + te.selEnd, static_cast<size_t>(te.teLength - te.selEnd));
        std::memcpy(*text + te.selEnd, inText, static_cast<size_t>(inLength));
        te.teLength = static_cast<SInt16>(te.teLength + inLength);
    }
    bool usedKeyScript = false;
    if (IsStyledText(Rec(inTE))) {
        TERec& te = Rec(inTE);
        // New text continues the run of the byte before the insertion point, so at the border of
        // two runs it belongs to the earlier one.
        const SInt16 runIndex = GetStyleForOffset(static_cast<SInt16>(te.selStart - 1), inTE);
        const SInt16 styleIndex = StyleRec(inTE).runs[runIndex].styleIndex;
        const ScriptCode scriptBefore = FontToScript(StyleTable(inTE)[styleIndex].stFont);
        const SInt16 count = FitElements(elements, inLength);
        // No new run is needed when there are no elements, or when the only one matches the style
        // already in force and the keyboard script does not ask for another. The new bytes then
        // become part of the run before them.
        const bool join = count == 0
            || (count == 1 && IsSameStyle(StyleTable(inTE)[styleIndex], elements[0])
                && (inKeyScript == kIgnoreKeyScript || inKeyScript == scriptBefore));
        SInt16 firstRun = runIndex, lastRun = runIndex;
        // When the runs cannot be made the text is already in, so it falls back to joining the run
        // before it rather than being left without a style.
        if (!join && InsertEmptyStyleRuns(count, te.selStart, &firstRun, &lastRun, inTE) == noErr) {
            // A keyboard script other than that of the font before the text takes precedence over
            // the elements: each new run then gets its style from the script alone.
            const bool useElements = inKeyScript == kIgnoreKeyScript || inKeyScript == scriptBefore;
            usedKeyScript = !useElements;
            for (SInt16 index = 0; index < count; ++index) {
                StyleRun& run = StyleRec(inTE).runs[firstRun + index];
                run.startChar = static_cast<SInt16>(Rec(inTE).selStart + elements[index].scrpStartChar);
                const SInt16 style = useElements ? GetStyleIndex(&elements[index], inKeyScript, inTE)
                                                 : GetStyleIndex(nullptr, inKeyScript, inTE);
                // The run is looked up again after GetStyleIndex instead of through the reference
                // above, which would be stale if the call moved the block. Each run counts as one
                // use of its style.
                StyleRec(inTE).runs[firstRun + index].styleIndex = style;
                ++StyleTable(inTE)[style].stCount;
            }
        } else {
            lastRun = runIndex;
            firstRun = runIndex;
        }
        TEStyleRec& styles = StyleRec(inTE);
        // The runs after the new ones move up by the inserted length. When the text joins a run,
        // this alone makes that run longer: with runs at 0 and 6, 3 bytes inserted at 4 move the
        // second to 9.
        for (const SInt16 run : Through<SInt16>(lastRun + 1, styles.nRuns))
            styles.runs[run].startChar = static_cast<SInt16>(styles.runs[run].startChar + inLength);
        CombineStyles(static_cast<SInt16>(runIndex - 1), static_cast<SInt16>(runIndex + count + 1), inTE);
        CompactStyleTable(inTE);
    }
    if (inText != nullptr) {
        TERec& te = Rec(inTE);
        te.selStart = te.selEnd = static_cast<SInt16>(te.selStart + inLength);
        SetAnchor(te.selStart, te.selEnd, true, inTE);
        // The new text took its style from the script and not from the elements, so the null scrap
        // is brought in line with it, read from the last byte inserted.
        if (usedKeyScript)
            SynchronizeScrap(static_cast<SInt16>(te.selStart - 1), inTE);
    }
    return inLength;
}

// Inserts text with the styles of a scrap, or as plain text when the record is unstyled or the
// scrap is missing or invalid. Answers the number of bytes inserted, which DoPaste needs for its
// redraw.
SInt32 DoStyleInsert(const void* inText, SInt32 inLength, StScrpHandle inStyles, TEHandle inTE)
{
    if (inLength <= 0 || !RoomForInsertion(inTE, 0, inLength))
        return 0;
    if (!IsStyledText(Rec(inTE)) || !IsStyleScrapValid(inStyles))
        return PasteText(inText, static_cast<SInt16>(inLength), 0, nullptr, kIgnoreKeyScript, inTE);
    // The pad bytes are cleared in a copy, so the caller's scrap is not changed. The copy is
    // locked because PasteText receives a pointer into it.
    Handle copy = reinterpret_cast<Handle>(inStyles);
    if (!PX_CHECK(HandToHand(&copy) == noErr, "DoStyleInsert_CantCopyScrap"))
        return PasteText(inText, static_cast<SInt16>(inLength), 0, nullptr, kIgnoreKeyScript, inTE);
    const auto styles = reinterpret_cast<StScrpHandle>(copy);
    HLock(copy);
    ClearScrpStyleFieldPadBytes(styles);
    const SInt16 count = (**styles).scrpNStyles;
    const SInt16 inserted = PasteText(inText, static_cast<SInt16>(inLength), count,
        count > 0 ? (**styles).scrpStyleTab : nullptr, kIgnoreKeyScript, inTE);
    DisposeHandle(copy);
    return inserted;
}

void TECut(TEHandle inTE)
try {
    TECutCopyDelete(true, true, inTE);
}
PX_CATCH()

void TECopy(TEHandle inTE)
try {
    TECutCopyDelete(true, false, inTE);
}
PX_CATCH()

void TEDelete(TEHandle inTE)
try {
    TECutCopyDelete(false, true, inTE);
}
PX_CATCH()

void TEPaste(TEHandle inTE)
try {
    Paste(inTE, false);
}
PX_CATCH()

void TEStylePaste(TEHandle inTE)
try {
    Paste(inTE, true);
}
PX_CATCH()

StScrpHandle TEGetStyleScrapHandle(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEGetStyleScrapHandle_NoRecord", StScrpHandle {});
    if (!IsStyledText(Rec(inTE)))
        return nullptr;
    // The handle passes to the caller, who disposes of it. At an insertion point it holds one
    // element.
    auto styles = reinterpret_cast<StScrpHandle>(NewHandle(0));
    if (styles == nullptr)
        return nullptr;
    const TEEntry entry(inTE);
    if (CreateScrapHandles(Rec(inTE).selStart, Rec(inTE).selEnd, nullptr, styles, inTE) != noErr) {
        DisposeHandle(reinterpret_cast<Handle>(styles));
        styles = nullptr;
    }
    return styles;
}
PX_CATCH(nullptr)

void TEUseStyleScrap(SInt32 inRangeStart, SInt32 inRangeEnd, StScrpHandle inStyles, Boolean inRedraw, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEUseStyleScrap_NoRecord");
    if (!IsStyledText(Rec(inTE)) || inStyles == nullptr)
        return;
    const TEEntry entry(inTE);
    if (inRedraw)
        TurnSelectionOnOff(false, inTE);
    // CutText and PasteText work on the selection, so the range is put there for a while and the
    // user's own selection is kept to be restored on both ways out. The highlight has been turned
    // off before this, while the real selection was still in place.
    const SInt16 savedStart = Rec(inTE).selStart, savedEnd = Rec(inTE).selEnd;
    TERec& te = Rec(inTE);
    // Either end may lie outside the text; clamping to 0 and teLength keeps the range within bytes
    // that exist.
    te.selStart = static_cast<SInt16>(std::clamp<SInt32>(inRangeStart, 0, te.teLength));
    te.selEnd = static_cast<SInt16>(std::clamp<SInt32>(inRangeEnd, 0, te.teLength));
    CleanupSelection(te);
    Handle copy = reinterpret_cast<Handle>(inStyles);
    if (!IsStyleScrapValid(inStyles) || !PX_CHECK_AS(HandToHand(&copy) == noErr, "err == 0 ", "TEUseStyleScrap_Exit")) {
        Rec(inTE).selStart = savedStart;
        Rec(inTE).selEnd = savedEnd;
        if (inRedraw)
            TurnSelectionOnOff(true, inTE);
        return;
    }
    const auto styles = reinterpret_cast<StScrpHandle>(copy);
    HLock(copy);
    ClearScrpStyleFieldPadBytes(styles);
    const SInt16 rangeStart = Rec(inTE).selStart;
    const auto length = static_cast<SInt16>(Rec(inTE).selEnd - Rec(inTE).selStart);
    const bool shifting = BeginShiftInlineHoles(inTE, Rec(inTE).selEnd, Rec(inTE).selEnd, false);
    // The runs of the range are closed up and then opened again with the new styles, while the
    // text stays. For the range 5 to 9, a run starting at 12 moves down to 8 and PasteText moves
    // it back to 12.
    CutText(inTE, true);
    const SInt16 count = (**styles).scrpNStyles;
    if (length > 0) {
        // A cut of styles alone leaves selEnd where it was, but PasteText needs an empty
        // selection.
        Rec(inTE).selEnd = Rec(inTE).selStart;
        PasteText(nullptr, length, count, count > 0 ? (**styles).scrpStyleTab : nullptr, kIgnoreKeyScript, inTE);
    }
    Rec(inTE).selStart = savedStart;
    Rec(inTE).selEnd = savedEnd;
    if (inRedraw) {
        RecalDraw(inTE, rangeStart, length, false, false);
        CalcGrowPointIndent(Rec(inTE).selStart, inTE);
        TurnSelectionOnOff(true, inTE);
    }
    if (shifting)
        EndShiftInlineHoles(inTE, Rec(inTE).selEnd);
    DisposeHandle(copy);
}
PX_CATCH()

OSErr TEFromScrap()
try {
    const Handle scrap = TEScrapHandle();
    SInt32 offset = 0;
    SInt32 size = GetScrap(nullptr, kTextFlavor, &offset);
    OSErr err = noErr;
    // A scrap handle that the application set to null has nowhere to take the text.
    if (scrap == nullptr)
        err = nilHandleErr;
    else if (size < 0)
        err = static_cast<OSErr>(size);
    else if (size > kTEMaxScrapLength)
        err = kTEScrapTooLongErr;
    else if (size = GetScrap(scrap, kTextFlavor, &offset); size < 0)
        err = static_cast<OSErr>(size);
    // After any error the length becomes zero, so old text in the private scrap cannot be pasted
    // by mistake.
    TESetScrapLength(err == noErr ? size : 0);
    return err;
}
PX_CATCH(memFullErr)

OSErr TEToScrap()
try {
    // Nothing is moved here: CopyText writes to the clipboard directly, so this only reports
    // whether a private scrap exists.
    return HasTEScrapHandle() ? OSErr(noErr) : OSErr(nilHandleErr);
}
PX_CATCH(memFullErr)
