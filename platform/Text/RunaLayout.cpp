// Runa's layouts: the text they are told of, its style runs, layout and line controls, and keeping all that in step
// with the caller's edits.

#include "Text/RunaLayout.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/DwColor.h>
#include <Platform/KyBase.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

using namespace Text;

namespace {

/// The layouts that exist, so that a stale or foreign reference is refused rather than followed.
struct Registry {
    // Guards the set below and is also held while a disposal is counted.
    std::mutex mutex;
    /// Hashed: a text engine holds a layout for each paragraph, and every call looks its layout up.
    std::unordered_set<RunaTextLayout> layouts;
};

// Made on first use, so it does not depend on the order in which static objects are initialised.
Registry& Layouts()
{
    static Immortal<Registry> sRegistry;
    return *sRegistry;
}

/// How many layouts have gone, counted under the registry's lock.
std::atomic<UInt64> gDisposals = 0;

/// The layout that the thread found last, and how many layouts had gone then: a text engine asks about one layout
/// many times in a row, and it stands as long as no layout has gone since.
struct FoundLayout {
    RunaTextLayout layout = nullptr;
    UInt64 disposals = 0;
};
// Each thread has its own, so it can be read and written without the lock.
thread_local FoundLayout tFound;

/// What a layout must work out again when a control changes.
enum class Redo {
    // The order is from least to most work and must stay so: the largest of several values is
    // taken with std::max, and clearing an analysis takes its lines along.
    kNothing,
    kLines,
    kAnalysis
};

// What is known of a control: the exact size that a caller must pass for its value, and what
// setting or clearing it invalidates.
struct ControlKind {
    RunaAttributeTag tag;
    ByteCount size;
    Redo redo;
};
// The highlight colour and the context only say how lines are drawn, not where their glyphs go.
constexpr ControlKind kControlKinds[] = {
    { kRunaLineWidthTag, sizeof(RunaTextMeasurement), Redo::kLines },
    { kRunaLineRotationTag, sizeof(Fixed), Redo::kLines },
    { kRunaLineDirectionTag, sizeof(UInt8), Redo::kAnalysis },
    { kRunaLineJustificationFactorTag, sizeof(Fract), Redo::kLines },
    { kRunaLineFlushFactorTag, sizeof(Fract), Redo::kLines },
    { kRunaLineBaselineValuesTag, sizeof(RunaBaselineDeltas), Redo::kLines },
    { kRunaLineLayoutOptionsTag, sizeof(RunaLineLayoutOptions), Redo::kAnalysis },
    { kRunaLineAscentTag, sizeof(Fixed), Redo::kLines },
    { kRunaLineDescentTag, sizeof(Fixed), Redo::kLines },
    { kRunaLineFontFallbacksTag, sizeof(RunaFontFallbacks), Redo::kAnalysis },
    { kRunaLineHighlightColorTag, sizeof(DwColorRef), Redo::kNothing },
    { kRunaDwContextTag, sizeof(DwContextRef), Redo::kNothing },
    { kRunaLineFlowDirectionTag, sizeof(UInt8), Redo::kNothing },
};

// Null stands for a tag that the layout does not know; the calls that take tags to set or read
// turn that into paramErr.
const ControlKind* ControlKindOf(RunaAttributeTag inTag)
{
    const auto* kind = std::ranges::find(kControlKinds, inTag, &ControlKind::tag);
    return kind != std::end(kControlKinds) ? kind : nullptr;
}

/// What an unset control reads as; an unset ascent or descent is the line's own, which the caller fills in.
OpaqueRunaTextLayout::Value DefaultControl(const ControlKind& inKind)
{
    return OpaqueRunaTextLayout::Value(inKind.size);
}

// A value is kept in a buffer of fixed capacity, so a control that outgrew it must fail to compile
// here.
static_assert(std::ranges::all_of(
    kControlKinds, [](const ControlKind& inKind) { return inKind.size <= OpaqueRunaTextLayout::Value::kLargest; }));

/// A table's control of a tag, or null.
template<typename Table>
auto* Find(Table& inTable, RunaAttributeTag inTag)
{
    // Works on constant and changeable tables alike. The pointer leads into the table, so it holds
    // only until an entry is added or removed.
    const auto found = std::ranges::find(inTable, inTag, &OpaqueRunaTextLayout::Controls::value_type::first);
    return found != inTable.end() ? &found->second : nullptr;
}

// Reads a stored value by copying its bytes, as they need not be aligned for T. A value shorter
// than T leaves the remaining bytes zero.
template<typename T>
T ValueAs(const OpaqueRunaTextLayout::Value& inValue)
{
    T result {};
    std::memcpy(&result, inValue.data(), std::min(sizeof result, inValue.size()));
    return result;
}

/// The layout retains its highlight colour, so that the caller may release its own.
void KeepColor(const OpaqueRunaTextLayout::Value* inOld, const OpaqueRunaTextLayout::Value* inNew)
{
    // The new colour is retained before the old one is released. Setting the same colour again
    // would otherwise let go of what may be its last reference in between.
    if (inNew != nullptr && ValueAs<DwColorRef>(*inNew) != nullptr)
        DwColorRetain(ValueAs<DwColorRef>(*inNew));
    if (inOld != nullptr && ValueAs<DwColorRef>(*inOld) != nullptr)
        KyRelease(ValueAs<DwColorRef>(*inOld));
}

// Checks the whole list before StoreControls changes anything, so that one bad entry leaves all
// controls as they were. StoreControls relies on this for known tags, matching sizes and values
// that are not null.
OSStatus CheckControls(ItemCount inCount, const RunaAttributeTag inTag[], const ByteCount inSize[],
    const ConstRunaAttributeValuePtr inValue[])
{
    if (inCount != 0 && (inTag == nullptr || inSize == nullptr || inValue == nullptr))
        return paramErr;
    for (ItemCount index = 0; index < inCount; ++index) {
        const ControlKind* kind = ControlKindOf(inTag[index]);
        if (kind == nullptr || kind->size != inSize[index] || inValue[index] == nullptr)
            return paramErr;
    }
    return noErr;
}

/// Makes the layout forget the most that any of the changed controls asks.
void Forget(OpaqueRunaTextLayout& ioLayout, Redo inRedo)
{
    if (inRedo == Redo::kAnalysis)
        ioLayout.ClearAnalyses();
    else if (inRedo == Redo::kLines)
        ioLayout.ClearLines();
}

/// Sets controls into a table, retaining colours, and tells the layout what it must forget.
void StoreControls(RunaTextLayout ioLayout, OpaqueRunaTextLayout::Controls& ioTable, ItemCount inCount,
    const RunaAttributeTag inTag[], const ByteCount inSize[], const ConstRunaAttributeValuePtr inValue[])
{
    Redo redo = Redo::kNothing;
    for (ItemCount index = 0; index < inCount; ++index) {
        const OpaqueRunaTextLayout::Value value(static_cast<const UInt8*>(inValue[index]), inSize[index]);
        // Looked up afresh in each round, since adding an entry can move the others. When a tag is
        // given twice, the second round finds the first one's value and replaces it.
        OpaqueRunaTextLayout::Value* old = Find(ioTable, inTag[index]);
        if (inTag[index] == kRunaLineHighlightColorTag)
            KeepColor(old, &value);
        // Collected over the whole list, so that the layout is cleared once and by the most
        // demanding control.
        redo = std::max(redo, ControlKindOf(inTag[index])->redo);
        if (old != nullptr)
            *old = value;
        else
            ioTable.emplace_back(inTag[index], value);
    }
    Forget(*ioLayout, redo);
}

/// The tags and sizes of a table's controls, as many as there is room for, and their count.
void ListControls(const OpaqueRunaTextLayout::Controls& inControls, RunaAttributeInfo outInfo[], ItemCount inRoom,
    ItemCount* outCount)
{
    ItemCount index = 0;
    for (const auto& [tag, value] : inControls) {
        if (outInfo != nullptr && index < inRoom)
            outInfo[index] = { tag, ByteCount(value.size()) };
        // Counted beyond the caller's room as well, so that a call without an array tells how much
        // room is needed.
        ++index;
    }
    StoreIfWanted(outCount, index);
}

// The entry of the calls on a layout: the reference is checked before anything is read through it,
// and the function's own status is passed on.
template<typename Function>
OSStatus WithLayout(RunaTextLayout inLayout, Function inFunction)
{
    if (!IsLayout(inLayout))
        return kRunaInvalidTextLayoutErr;
    return inFunction(*inLayout);
}

OSStatus CheckText(const void* inText, UniCharArrayOffset inOffset, UniCharCount inLength, UniCharCount inTotal)
{
    // The offset is compared with the total first, as the subtraction would wrap round otherwise.
    // Offset 10 and length 5 in a total of 12 fail, for only 2 units are left.
    if (inText == nullptr || inTotal < inOffset || inTotal - inOffset < inLength)
        return paramErr;
    return noErr;
}

OSStatus CreateLayout(const UniChar* inText, UniCharArrayOffset inOffset, UniCharCount inLength, UniCharCount inTotal,
    ItemCount inRunCount, const UniCharCount inRunLengths[], RunaStyle inStyles[], RunaTextLayout* outLayout)
{
    if (outLayout == nullptr || (inRunCount != 0 && (inRunLengths == nullptr || inStyles == nullptr)))
        return paramErr;
    // All styles are checked before the layout is made, so a bad one has nothing to undo.
    for (ItemCount run = 0; run < inRunCount; ++run) {
        if (!IsStyle(inStyles[run]))
            return kRunaInvalidStyleErr;
    }
    auto layout = std::make_unique<OpaqueRunaTextLayout>();
    // Gives the whole text one run of the default style, which the loop below then overlays.
    layout->SetText(inText, inOffset, inLength, inTotal);
    UInt32 start = inOffset;
    for (ItemCount run = 0; run < inRunCount && start < layout->End(); ++run) {
        // Runs that reach past the text are cut, and text after the last run keeps the default
        // style. In a text of 10 units, runs of 8 and 8 become 8 and 2, while runs of 4 and 3
        // leave the last 3 units in the default style.
        const UInt32 length = std::min<UInt32>(inRunLengths[run], layout->End() - start);
        layout->SetRunStyle(inStyles[run], start, length);
        start += length;
    }
    // Registered while still owned here, so that a registry that cannot grow takes the layout with it.
    const std::lock_guard lock(Layouts().mutex);
    // From here on IsLayout accepts the reference. The lock is held until the caller's variable is
    // written as well.
    Layouts().layouts.insert(layout.get());
    *outLayout = layout.release();
    return noErr;
}

}

OpaqueRunaTextLayout::~OpaqueRunaTextLayout()
{
    for (const Run& run : fRuns)
        ReleaseStyle(run.style);
    // Only the layout's own controls can hold a colour, because RunaSetLineControls refuses one
    // for a line.
    if (const Value* color = Find(fControls, kRunaLineHighlightColorTag))
        KeepColor(color, nullptr);
}

// Points the layout at another text. Style runs keep their places as far as the new length allows;
// soft breaks, line controls and all analyses are dropped, as they belong to the old characters.
void OpaqueRunaTextLayout::SetText(const UniChar* inPointer, UInt32 inOffset, UInt32 inLength, UInt32 inTotal)
{
    fPointer = inPointer;
    fOffset = inOffset;
    fTotalLength = inTotal;
    if (fRuns.empty())
        fRuns.push_back({ inLength, DefaultStyle() });
    else if (inLength >= fLength)
        fRuns.back().length += inLength - fLength;
    // Cuts the runs to the new length. Runs of 4 and 6 become 4 and 3 for a text of 7 units; for
    // one of 12 units the last run has already grown to 8, and nothing is cut.
    UInt32 kept = 0;
    for (auto run = fRuns.begin(); run != fRuns.end();) {
        run->length = std::min(run->length, inLength - kept);
        kept += run->length;
        // The last remaining run stays even at length zero, so that an emptied layout still has a
        // style to give to text that comes later.
        if (run->length == 0 && fRuns.size() > 1) {
            ReleaseStyle(run->style);
            run = fRuns.erase(run);
        } else {
            ++run;
        }
    }
    fLength = inLength;
    fSoftBreaks.clear();
    fLineControls.clear();
    fParagraphs.clear();
    fParagraphsFound = false;
    fLinesFound = false;
}

// For the same text at a new address: runs, breaks, controls and analyses all stay valid, and only
// the analyses that exist must be told where to read.
void OpaqueRunaTextLayout::TextMoved(const UniChar* inPointer)
{
    fPointer = inPointer;
    // The analyses read the text in place.
    for (Paragraph& paragraph : fParagraphs) {
        if (paragraph.analysis)
            paragraph.analysis->MovedTo(paragraph.start);
    }
}

// Takes note of an edit that replaces some units at a place by new ones; an insertion has no old
// units and a deletion no new ones. The paragraphs are found again before it returns, by reading
// the text, so the caller's buffer must hold the edited text by then.
void OpaqueRunaTextLayout::Edited(UInt32 inStart, UInt32 inOld, UInt32 inNew)
{
    // The soft breaks are moved before anything changes: a layout that memory runs out for keeps the text it had.
    const SInt64 delta = SInt64(inNew) - SInt64(inOld);
    std::vector<UInt32> breaks;
    // A break at the start of the edit stays; those inside the removed text or at its very end go;
    // later ones move along. If 3 units are deleted at 4, breaks at 4, 7 and 9 become 4 and 6.
    for (const UInt32 offset : fSoftBreaks) {
        if (offset <= inStart)
            breaks.push_back(offset);
        else if (offset > inStart + inOld)
            breaks.push_back(offset + delta);
    }
    // Runs hold lengths only and are counted from the layout's start, whereas the caller's offsets
    // count from the start of the whole text.
    const UInt32 runOffset = inStart - fOffset;
    // Removed units leave the runs they were in; inserted ones join the run before them.
    UInt32 runStart = 0;
    UInt32 left = inOld;
    for (auto run = fRuns.begin(); run != fRuns.end() && left > 0;) {
        const UInt32 runEnd = runStart + run->length;
        if (runEnd <= runOffset) {
            runStart = runEnd;
            ++run;
            continue;
        }
        // Takes from this run what lies in the removed range. With runs of 5 and 5 and 4 units
        // removed at 3, the first loses 2 and ends at 3; the second now starts there and loses the
        // other 2, which leaves 3 and 3.
        const UInt32 cut = std::min(left, runEnd - std::max(runStart, runOffset));
        run->length -= cut;
        left -= cut;
        // An emptied run gives up its style and goes, but never the last one, whose style the
        // layout still needs. The start is not advanced, as the next run slides into its place.
        if (run->length == 0 && fRuns.size() > 1) {
            ReleaseStyle(run->style);
            run = fRuns.erase(run);
            continue;
        }
        runStart += run->length;
        ++run;
    }
    runStart = 0;
    for (Run& run : fRuns) {
        // The comparison includes the run's end, so text inserted between two runs takes the style
        // of the first. With runs of 5 and 5, 2 units inserted at 5 give 7 and 5. At the very
        // start there is no run before, and the first one takes them.
        if (runOffset <= runStart + run.length || &run == &fRuns.back()) {
            run.length += inNew;
            break;
        }
        runStart += run.length;
    }
    fLength = fLength - inOld + inNew;
    fTotalLength = fTotalLength - inOld + inNew;
    fSoftBreaks = std::move(breaks);
    // The line controls move as whole entries, which needs no memory.
    std::map<UInt32, Controls> lineControls;
    while (!fLineControls.empty()) {
        // An extracted node keeps its storage, and its key may be changed while it is outside the
        // map. Putting it into the other map allocates nothing, so this step cannot fail halfway.
        auto entry = fLineControls.extract(fLineControls.begin());
        const UInt32 offset = entry.key();
        // The same rule as for soft breaks. A node that fails the test is destroyed with its
        // controls; these hold no colours that would need releasing.
        if (offset <= inStart || offset > inStart + inOld) {
            entry.key() = offset <= inStart ? offset : UInt32(offset + delta);
            lineControls.insert(std::move(entry));
        }
    }
    fLineControls = std::move(lineControls);
    // From here on the paragraphs and lines are found again from the edited text, whatever memory allows now.
    fParagraphsFound = false;
    fLinesFound = false;

    // Paragraphs before the edit and after it keep their analysis; the ones it touched are found again. Memory that
    // runs out here costs only the kept analyses: the edit is in.
    try {
        KeepAnalysesAround(inStart, inOld, delta);
    } catch (const std::bad_alloc&) {
        fParagraphs.clear();
    }
}

// Carries the analyses of untouched paragraphs over to the new paragraph list. Edited must have
// marked the paragraphs as not found beforehand, or FindParagraphs would return at once and leave
// the old list with its analyses taken out.
void OpaqueRunaTextLayout::KeepAnalysesAround(UInt32 inStart, UInt32 inOld, SInt64 inDelta)
{
    std::map<std::pair<UInt32, UInt32>, std::unique_ptr<Analysis>> untouched;
    // The analyses are moved out first because FindParagraphs clears the list that owns them. They
    // are filed under the place that their paragraph should have after the edit: one that starts
    // at 10 is filed under 13 when 3 units were inserted before it.
    for (Paragraph& paragraph : fParagraphs) {
        if (paragraph.analysis && paragraph.End() <= inStart)
            untouched[{ paragraph.start, paragraph.length }] = std::move(paragraph.analysis);
        else if (paragraph.analysis && paragraph.start >= inStart + inOld)
            untouched[{ UInt32(paragraph.start + inDelta), paragraph.length }] = std::move(paragraph.analysis);
    }
    FindParagraphs();
    for (Paragraph& paragraph : fParagraphs) {
        // Start and length must both agree. A last paragraph without a line end that had text
        // added to it comes before the edit by its old end, but it is longer now, and so it is not
        // matched and is analysed afresh.
        if (const auto found = untouched.find({ paragraph.start, paragraph.length }); found != untouched.end()) {
            paragraph.analysis = std::move(found->second);
            paragraph.analysis->MovedTo(paragraph.start);
        }
    }
}

void OpaqueRunaTextLayout::SetRunStyle(RunaStyle inStyle, UInt32 inStart, UInt32 inLength)
{
    // Split the runs at both ends of the range, then give the runs inside the style.
    const auto splitAt = [&](UInt32 inOffset) {
        UInt32 runStart = fOffset;
        for (size_t index = 0; index < fRuns.size(); ++index) {
            const UInt32 runEnd = runStart + fRuns[index].length;
            // Only an offset strictly inside a run splits it; one on a border needs no split.
            if (inOffset > runStart && inOffset < runEnd) {
                // Retained once the run that holds it is in: an insertion that finds no room takes nothing.
                fRuns.insert(fRuns.begin() + index + 1, { runEnd - inOffset, fRuns[index].style });
                RetainStyle(fRuns[index].style);
                fRuns[index].length = inOffset - runStart;
                return;
            }
            runStart = runEnd;
        }
    };
    // Style set on 4 units at 3 of a single run of 10 splits it into 3, 4 and 3, and only the
    // middle one is changed below.
    splitAt(inStart);
    splitAt(inStart + inLength);
    UInt32 runStart = fOffset;
    for (Run& run : fRuns) {
        // An empty run is changed only when the layout itself is empty, so that text inserted
        // later takes the style.
        if (runStart >= inStart && runStart + run.length <= inStart + inLength && (run.length > 0 || fLength == 0)) {
            // Retained before the old style is released, as the two may be the same object.
            RetainStyle(inStyle);
            ReleaseStyle(run.style);
            run.style = inStyle;
        }
        runStart += run.length;
    }
    // Neighbours with the same style become one run again, so that StyleAt reports the full
    // stretch and the list does not grow with repeated calls. Each run holds its own reference to
    // its style, so the run that goes releases one.
    for (size_t index = 1; index < fRuns.size();) {
        if (fRuns[index].style == fRuns[index - 1].style) {
            fRuns[index - 1].length += fRuns[index].length;
            ReleaseStyle(fRuns[index].style);
            fRuns.erase(fRuns.begin() + index);
        } else {
            ++index;
        }
    }

    const UInt32 end = inStart + inLength;
    for (Paragraph& paragraph : fParagraphs) {
        // Paragraphs that merely touch the range are included, which also covers an empty
        // paragraph at either end of it.
        if (paragraph.start <= end && paragraph.End() >= inStart)
            paragraph.analysis.reset();
    }
    fLinesFound = false;
}

RunaStyle OpaqueRunaTextLayout::StyleAt(UInt32 inOffset, UInt32* outRunStart, UInt32* outRunLength) const
{
    UInt32 runStart = fOffset;
    for (const Run& run : fRuns) {
        // The last run also answers for offsets at or past its end, so the end of the text has the
        // style of the last character and an empty layout has that of its one run.
        if (inOffset < runStart + run.length || &run == &fRuns.back()) {
            StoreIfWanted(outRunStart, runStart);
            StoreIfWanted(outRunLength, run.length);
            return run.style;
        }
        runStart += run.length;
    }
    StoreIfWanted(outRunStart, fOffset);
    StoreIfWanted(outRunLength, 0);
    return DefaultStyle();
}

// Drops the analyses, and the lines in them, of every paragraph that ends at or after the offset.
// The paragraph list stays, for the text has not changed.
void OpaqueRunaTextLayout::ClearAnalyses(UInt32 inFrom)
{
    for (Paragraph& paragraph : fParagraphs) {
        if (paragraph.End() >= inFrom)
            paragraph.analysis.reset();
    }
    fLinesFound = false;
}

// Drops only the lines and keeps the rest of each analysis, for controls that affect how text is
// set in lines but not how it is analysed.
void OpaqueRunaTextLayout::ClearLines()
{
    for (Paragraph& paragraph : fParagraphs) {
        if (paragraph.analysis)
            paragraph.analysis->lines.clear();
    }
    fLinesFound = false;
}

// Cuts the text at its line ends, each of which belongs to the paragraph before it. It does
// nothing while the list is still valid, so callers may ask freely.
void OpaqueRunaTextLayout::FindParagraphs()
{
    if (fParagraphsFound)
        return;
    fParagraphs.clear();
    const UniChar* text = Characters();
    UInt32 start = Start();
    for (UInt32 index = Start(); index < End(); ++index) {
        if (!IsLineEnd(text[index]))
            continue;
        // A carriage return with a line feed behind it is one line end: a letter, the pair and
        // another letter give paragraphs of 3 units and 1.
        if (text[index] == u'\r' && index + 1 < End() && text[index + 1] == u'\n')
            ++index;
        fParagraphs.push_back({ start, index + 1 - start, nullptr });
        start = index + 1;
    }
    // Text that ends in a line end gets an empty paragraph behind it, and empty text gets a single
    // empty one. The list is therefore never empty.
    if (start < End() || fParagraphs.empty() || start == End())
        fParagraphs.push_back({ start, End() - start, nullptr });
    fParagraphsFound = true;
}

const std::vector<OpaqueRunaTextLayout::Paragraph>& OpaqueRunaTextLayout::Paragraphs()
{
    FindParagraphs();
    return fParagraphs;
}

UInt32 OpaqueRunaTextLayout::ParagraphAt(UInt32 inOffset)
{
    const auto& paragraphs = Paragraphs();
    // Finds the first paragraph that starts after the offset and steps back by one. With starts at
    // 0 and 3, offset 2 gives paragraph 0 and offset 3 gives paragraph 1. An offset before the
    // first start is held to 0.
    const auto after = std::ranges::upper_bound(paragraphs, inOffset, {}, &Paragraph::start);
    return std::max<ptrdiff_t>(after - paragraphs.begin() - 1, 0);
}

// A line's own control goes before the layout's; null means that neither is set. Line controls are
// found only by the exact offset at which they were set.
const OpaqueRunaTextLayout::Value* OpaqueRunaTextLayout::Control(RunaAttributeTag inTag, UInt32 inLineStart) const
{
    if (const auto line = fLineControls.find(inLineStart); line != fLineControls.end()) {
        if (const Value* found = Find(line->second, inTag))
            return found;
    }
    return Find(fControls, inTag);
}

namespace Text {

bool IsLayout(RunaTextLayout inLayout)
{
    // The short way takes no lock. It holds only while the count of disposals is unchanged, since
    // after a disposal the address may be gone or belong to a new layout.
    if (inLayout != nullptr && inLayout == tFound.layout && tFound.disposals == gDisposals.load())
        return true;
    const std::lock_guard lock(Layouts().mutex);
    if (inLayout == nullptr || !Layouts().layouts.contains(inLayout))
        return false;
    // The count is read while the lock is held. As disposals are counted under the same lock, none
    // can slip in between the look-up and this note.
    tFound = { inLayout, gDisposals.load() };
    return true;
}

// The first tab past the position, which is the nearest because RunaSetTabArray keeps tabs sorted.
// Past the last one, left tabs follow at multiples of the default interval: from 40 the next is at
// 72, and from 36 exactly it is also 72, so a tab always moves forward.
RunaTab NextTabStop(const std::vector<RunaTab>& inTabs, float inX)
{
    constexpr float kDefaultTabInterval = 36;
    const auto stop =
        std::ranges::find_if(inTabs, [&](const RunaTab& inTab) { return FromFixed(inTab.tabPosition) > inX; });
    if (stop != inTabs.end())
        return *stop;
    return { ToFixed((std::floor(inX / kDefaultTabInterval) + 1) * kDefaultTabInterval), kRunaLeftTab };
}

bool HoldsRange(RunaTextLayout inLayout, UniCharArrayOffset inStart, UniCharCount inLength)
{
    // The start is checked first, so the subtraction cannot wrap round; comparing the rest with
    // the length avoids adding two numbers that might overflow.
    return inLayout->Holds(inStart) && inLayout->End() - inStart >= inLength;
}

}

OSStatus RunaCreateTextLayoutWithTextPtr(ConstUniCharArrayPtr iText, UniCharArrayOffset iTextOffset,
    UniCharCount iTextLength, UniCharCount iTextTotalLength, ItemCount iNumberOfRuns, const UniCharCount iRunLengths[],
    RunaStyle iStyles[], RunaTextLayout* oTextLayout)
try {
    if (const OSStatus status = CheckText(iText, iTextOffset, iTextLength, iTextTotalLength); status != noErr)
        return status;
    return CreateLayout(
        iText, iTextOffset, iTextLength, iTextTotalLength, iNumberOfRuns, iRunLengths, iStyles, oTextLayout);
}
PX_CATCH(memFullErr)

OSStatus RunaDisposeTextLayout(RunaTextLayout iTextLayout)
try {
    {
        const std::lock_guard lock(Layouts().mutex);
        // Removing the reference decides who may delete: of two calls with the same reference,
        // only one finds it, and the other gets an error.
        if (iTextLayout == nullptr || Layouts().layouts.erase(iTextLayout) == 0)
            return kRunaInvalidTextLayoutErr;
        // Makes the layouts that threads have noted for themselves void, so that their next
        // look-up goes to the registry.
        ++gDisposals;
    }
    // Done outside the lock, as nobody else can reach the layout through the registry any more.
    delete iTextLayout;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaGetTextLayoutRefCon(RunaTextLayout iTextLayout, PxRefCon* oRefCon)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& inLayout) -> OSStatus {
        if (oRefCon == nullptr)
            return paramErr;
        *oRefCon = inLayout.fRefCon;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetTextLayoutRefCon(RunaTextLayout iTextLayout, PxRefCon iRefCon)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        ioLayout.fRefCon = iRefCon;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetTextPointerLocation(RunaTextLayout iTextLayout, ConstUniCharArrayPtr iText,
    UniCharArrayOffset iTextOffset, UniCharCount iTextLength, UniCharCount iTextTotalLength)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        const OSStatus status = CheckText(iText, iTextOffset, iTextLength, iTextTotalLength);
        // Text that fails the check leaves the layout with its old text and styles.
        if (status == noErr)
            ioLayout.SetText(iText, iTextOffset, iTextLength, iTextTotalLength);
        return status;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetTextLocation(RunaTextLayout iTextLayout, void** oText, Boolean* oTextIsStoredInHandle,
    UniCharArrayOffset* oOffset, UniCharCount* oTextLength, UniCharCount* oTextTotalLength)
try {
    return WithLayout(iTextLayout, [&](const OpaqueRunaTextLayout& inLayout) -> OSStatus {
        // The interface has no const here; the layout itself reads the text only through a const
        // pointer.
        if (oText != nullptr)
            *oText = const_cast<UniChar*>(inLayout.fPointer);
        StoreIfWanted(oTextIsStoredInHandle, false);
        StoreIfWanted(oOffset, inLayout.fOffset);
        StoreIfWanted(oTextLength, inLayout.fLength);
        StoreIfWanted(oTextTotalLength, inLayout.fTotalLength);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaTextMoved(RunaTextLayout iTextLayout, ConstUniCharArrayPtr iNewLocation)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        if (iNewLocation == nullptr)
            return paramErr;
        // Offsets and lengths stay as they are, so the new place must hold the same text with the
        // same layout of offsets.
        ioLayout.TextMoved(iNewLocation);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaTextInserted(
    RunaTextLayout iTextLayout, UniCharArrayOffset iInsertionLocation, UniCharCount iInsertionLength)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        // The total must not exceed 32 bits after the insertion. As the layout's own length is
        // part of the total, that one cannot overflow either.
        if (!ioLayout.Holds(iInsertionLocation) || iInsertionLength > UINT32_MAX - ioLayout.fTotalLength)
            return kRunaInvalidTextRangeErr;
        ioLayout.Edited(iInsertionLocation, 0, iInsertionLength);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaTextDeleted(
    RunaTextLayout iTextLayout, UniCharArrayOffset iDeletedRangeStart, UniCharCount iDeletedRangeLength)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        // The whole deleted range must lie in the layout; Edited subtracts its length without a
        // check.
        if (!HoldsRange(&ioLayout, iDeletedRangeStart, iDeletedRangeLength))
            return kRunaInvalidTextRangeErr;
        ioLayout.Edited(iDeletedRangeStart, iDeletedRangeLength, 0);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetRunStyle(
    RunaTextLayout iTextLayout, RunaStyle iStyle, UniCharArrayOffset iRunStart, UniCharCount iRunLength)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        // A null style is allowed and asks for the default one, which then goes through the same
        // check as any other.
        const RunaStyle style = iStyle != nullptr ? iStyle : DefaultStyle();
        if (!IsStyle(style))
            return kRunaInvalidStyleErr;
        const UInt32 length =
            iRunLength == kRunaToTextEnd && ioLayout.Holds(iRunStart) ? ioLayout.End() - iRunStart : iRunLength;
        if (!HoldsRange(&ioLayout, iRunStart, length))
            return kRunaInvalidTextRangeErr;
        ioLayout.SetRunStyle(style, iRunStart, length);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetRunStyle(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, RunaStyle* oStyle,
    UniCharArrayOffset* oRunStart, UniCharCount* oRunLength)
try {
    return WithLayout(iTextLayout, [&](const OpaqueRunaTextLayout& inLayout) -> OSStatus {
        if (!inLayout.Holds(iOffset))
            return kRunaInvalidTextRangeErr;
        UInt32 start = 0;
        UInt32 length = 0;
        StoreIfWanted(oStyle, inLayout.StyleAt(iOffset, &start, &length));
        StoreIfWanted(oRunStart, start);
        StoreIfWanted(oRunLength, length);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetLayoutControls(RunaTextLayout iLayout, ItemCount iAttributeCount, const RunaAttributeTag iTag[],
    const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[])
try {
    return WithLayout(iLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        const OSStatus status = CheckControls(iAttributeCount, iTag, iValueSize, iValue);
        if (status == noErr)
            StoreControls(&ioLayout, ioLayout.fControls, iAttributeCount, iTag, iValueSize, iValue);
        return status;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetLayoutControl(RunaTextLayout iLayout, RunaAttributeTag iTag, ByteCount iExpectedValueSize,
    RunaAttributeValuePtr oValue, ByteCount* oActualValueSize)
try {
    // The largest offset stands for no line at all, so that the shared call looks only at the
    // layout's own controls.
    return RunaGetLineControl(iLayout, UINT32_MAX, iTag, iExpectedValueSize, oValue, oActualValueSize);
}
PX_CATCH(memFullErr)

OSStatus RunaGetAllLayoutControls(RunaTextLayout iLayout, RunaAttributeInfo oControlInfoArray[],
    ItemCount iControlInfoArraySize, ItemCount* oControlCount)
try {
    return WithLayout(iLayout, [&](const OpaqueRunaTextLayout& inLayout) -> OSStatus {
        ListControls(inLayout.fControls, oControlInfoArray, iControlInfoArraySize, oControlCount);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaClearLayoutControls(RunaTextLayout iLayout, ItemCount iTagCount, const RunaAttributeTag iTag[])
try {
    return WithLayout(iLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        // The marker for clearing all needs no list of tags, nor does a count of zero.
        if (iTagCount != kRunaClearAll && iTagCount != 0 && iTag == nullptr)
            return paramErr;
        Redo redo = Redo::kNothing;
        std::erase_if(ioLayout.fControls, [&](const auto& inControl) {
            const auto& [tag, value] = inControl;
            if (iTagCount != kRunaClearAll && std::find(iTag, iTag + iTagCount, tag) == iTag + iTagCount)
                return false;
            // The colour is released here, while the entry still exists; the table only drops the
            // bytes of the reference.
            if (tag == kRunaLineHighlightColorTag)
                KeepColor(&value, nullptr);
            const ControlKind* kind = ControlKindOf(tag);
            redo = std::max(redo, kind != nullptr ? kind->redo : Redo::kAnalysis);
            return true;
        });
        Forget(ioLayout, redo);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetLineControls(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart, ItemCount iAttributeCount,
    const RunaAttributeTag iTag[], const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[])
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        if (!ioLayout.Holds(iLineStart))
            return kRunaInvalidTextRangeErr;
        OSStatus status = CheckControls(iAttributeCount, iTag, iValueSize, iValue);
        // The colour, the context, the fallbacks and the direction can be set only for the whole
        // layout. All tags are looked at before any is stored, so a refused one leaves the line
        // unchanged.
        for (ItemCount index = 0; status == noErr && index < iAttributeCount; ++index) {
            if (iTag[index] == kRunaLineHighlightColorTag || iTag[index] == kRunaDwContextTag
                || iTag[index] == kRunaLineFontFallbacksTag || iTag[index] == kRunaLineDirectionTag)
                status = paramErr;
        }
        if (status == noErr)
            StoreControls(&ioLayout, ioLayout.fLineControls[iLineStart], iAttributeCount, iTag, iValueSize, iValue);
        return status;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetLineControl(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart, RunaAttributeTag iTag,
    ByteCount iExpectedValueSize, RunaAttributeValuePtr oValue, ByteCount* oActualValueSize)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        const ControlKind* kind = ControlKindOf(iTag);
        if (kind == nullptr)
            return paramErr;
        const bool isLine = iLineStart != UINT32_MAX;
        if (isLine && !ioLayout.Holds(iLineStart))
            return kRunaInvalidTextRangeErr;
        const OpaqueRunaTextLayout::Value* set = ioLayout.Control(iTag, iLineStart);
        // An unset control is reported as such, yet a value is still delivered: the caller gets
        // the default along with the status.
        const OSStatus status = set != nullptr ? noErr : kRunaNotSetErr;
        std::optional<OpaqueRunaTextLayout::Value> value;
        if (set != nullptr) {
            value = *set;
        } else {
            value = DefaultControl(*kind);
            // For a line, the unset ascent and descent are measured from the line at that offset.
            // Without a line there is nothing to measure, and the default stays.
            if (isLine && (iTag == kRunaLineAscentTag || iTag == kRunaLineDescentTag)) {
                const auto line = ioLayout.MetricsOf(ioLayout.SlotAt(iLineStart));
                const Fixed measure = ToFixed(iTag == kRunaLineAscentTag ? line.ascent : line.descent);
                std::memcpy(value->data(), &measure, sizeof measure);
            } else if (iTag == kRunaLineDirectionTag) {
                // Unset, a paragraph runs the way that its own text leads it.
                const UInt32 paragraph = ioLayout.ParagraphAt(isLine ? iLineStart : ioLayout.Start());
                const UInt8 direction = ioLayout.AnalysisOf(paragraph).IsRightToLeft() ? UInt8 { kRunaRightToLeft }
                                                                                       : UInt8 { kRunaLeftToRight };
                std::memcpy(value->data(), &direction, sizeof direction);
            }
        }
        // At most the caller's size is copied, so a small buffer gets the leading bytes of the
        // value, while the actual size is reported in full.
        if (oValue != nullptr)
            std::memcpy(oValue, value->data(), std::min<size_t>(iExpectedValueSize, value->size()));
        StoreIfWanted(oActualValueSize, value->size());
        return status;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetAllLineControls(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    RunaAttributeInfo oControlInfoArray[], ItemCount iControlInfoArraySize, ItemCount* oControlCount)
try {
    return WithLayout(iTextLayout, [&](const OpaqueRunaTextLayout& inLayout) -> OSStatus {
        if (!inLayout.Holds(iLineStart))
            return kRunaInvalidTextRangeErr;
        const auto line = inLayout.fLineControls.find(iLineStart);
        // A line without controls of its own is listed as having none; those of the layout that
        // apply to it are not included.
        ListControls(line != inLayout.fLineControls.end() ? line->second : OpaqueRunaTextLayout::Controls {},
            oControlInfoArray, iControlInfoArraySize, oControlCount);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetTabArray(RunaTextLayout iTextLayout, const RunaTab iTabs[], ItemCount iTabCount)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        if (iTabCount > kRunaMaximumTabs || (iTabCount != 0 && iTabs == nullptr))
            return paramErr;
        // All tabs are checked before the old ones are replaced, so a bad type leaves the layout's
        // tabs alone.
        for (ItemCount index = 0; index < iTabCount; ++index) {
            if (iTabs[index].tabType > kRunaRightTab)
                return paramErr;
        }
        ioLayout.fTabs.assign(iTabs, iTabs + iTabCount);
        // NextTabStop takes the first tab past a position and so needs them in order. The sort is
        // stable: of tabs at the same position, the one the caller gave first is found.
        std::ranges::stable_sort(ioLayout.fTabs, {}, &RunaTab::tabPosition);
        ioLayout.ClearLines();
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetTransientFontMatching(RunaTextLayout iTextLayout, Boolean iTransientFontMatching)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        // Both sides are compared as truth values, as a Boolean may hold any number other than
        // zero. Setting the same state again keeps the analyses.
        if (ioLayout.fTransientFontMatching != (iTransientFontMatching != 0)) {
            ioLayout.fTransientFontMatching = iTransientFontMatching != 0;
            ioLayout.ClearAnalyses();
        }
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetTransientFontMatching(RunaTextLayout iTextLayout, Boolean* oTransientFontMatching)
try {
    if (oTransientFontMatching == nullptr)
        return paramErr;
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& inLayout) -> OSStatus {
        *oTransientFontMatching = inLayout.fTransientFontMatching;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetHighlightingMethod(
    RunaTextLayout iTextLayout, RunaHighlightMethod iMethod, const RunaUnhighlightData* iUnhighlightData)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        // Only the background method needs data with it, and that must be a colour; for the other
        // methods a null pointer is fine.
        if (iMethod > kRunaUseUnhighlightBackground
            || (iMethod == kRunaUseUnhighlightBackground
                && (iUnhighlightData == nullptr || iUnhighlightData->dataType != kRunaBackgroundColor)))
            return paramErr;
        ioLayout.fHighlightMethod = iMethod;
        ioLayout.fUnhighlightData = iUnhighlightData != nullptr ? *iUnhighlightData : RunaUnhighlightData {};
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaClearLayoutCache(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart)
try {
    return WithLayout(iTextLayout, [&](OpaqueRunaTextLayout& ioLayout) -> OSStatus {
        if (iLineStart != kRunaFromTextBeginning && !ioLayout.Holds(iLineStart))
            return kRunaInvalidTextRangeErr;
        // With the marker for the beginning, the offset becomes 0, which every paragraph's end
        // reaches, so all analyses go. Otherwise the paragraphs that end before the line keep
        // theirs.
        ioLayout.ClearAnalyses(iLineStart == kRunaFromTextBeginning ? 0 : iLineStart);
        return noErr;
    });
}
PX_CATCH(memFullErr)
