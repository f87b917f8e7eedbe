// Lexor typesetters: where the lines of a text should end.

#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"
#include "Text/LexorLine.h"

#include <mutex>

namespace Unicode = Kybase::Unicode;

using namespace Text;

// Finds where the lines of a text should end and makes those lines. The constructor lays out the
// whole text once and keeps the width of each cluster, so that a search for a line end needs no
// new shaping. A caller asks for a break, gets back a count of characters, and then asks for a
// line of that range, which is laid out afresh. The line break iterator is made at its first need
// and shared under a mutex.
struct LxTypesetter : KyRuntimeBase {
    static constexpr const char* kName = "LxTypesetter";

    explicit LxTypesetter(KyAttributedStringRef inString)
        : text(inString)
        , clusters(text.LayOut(0, Length()).Clusters())
    {
    }

    KyIndex Length() const { return text.Characters().size(); }

    /// Where the line ends that begins at inStart.
    KyIndex FindLineEnd(KyIndex inStart, double inWidth) const
    {
        const std::u16string& characters = text.Characters();
        double width = 0;
        for (auto cluster = std::ranges::lower_bound(clusters, inStart, {}, &Line::Cluster::location);
             cluster != clusters.end(); ++cluster) {
            const KyIndex location = cluster->location;
            if (IsLineEnd(characters[location]))
                return location + (characters.compare(location, 2, u"\r\n") == 0 ? 2 : 1);
            width += cluster->width;
            // A space beyond the width does not end the line, and the first cluster is taken
            // whatever its width, so a caller moves on even at width 0. With clusters 10 wide and
            // a limit of 25, the one at 2 brings the sum to 30, and a break is sought up to 2.
            if (width > inWidth && location > inStart && !IsHangingSpace(characters[location]))
                return LastBreakIn(inStart, location);
        }
        return Length();
    }

    // Must stay declared before the clusters, whose initialiser lays it out.
    const StyledText text;
    const std::vector<Line::Cluster> clusters;

private:
    /// The last chance to break after inStart and up to inLimit; the limit itself inside a word that is too long.
    KyIndex LastBreakIn(KyIndex inStart, KyIndex inLimit) const
    {
        const std::lock_guard lock(fMutex);
        UErrorCode status = U_ZERO_ERROR;
        if (!fBreaks)
            fBreaks.Reset(Unicode::ubrk_open(UBRK_LINE, "", text.Characters().data(), Length(), &status));
        if (!fBreaks || Unicode::ubrk_isBoundary(fBreaks, inLimit))
            return inLimit;
        const KyIndex found = Unicode::ubrk_preceding(fBreaks, inLimit);
        // With no earlier boundary the iterator gives -1, and a boundary at the start would make
        // an empty line.
        return found > inStart ? found : inLimit;
    }

    mutable std::mutex fMutex;
    mutable Owned<UBreakIterator*, Unicode::Disposer<Unicode::ubrk_close>> fBreaks;
};

LxTypesetterRef LxTypesetterCreateWithAttributedString(KyAttributedStringRef inString)
try {
    return inString != nullptr ? Kybase::New<LxTypesetter>(inString) : nullptr;
}
PX_CATCH(nullptr)

KyIndex LxTypesetterSuggestLineBreak(LxTypesetterRef inTypesetter, KyIndex inStart, double inWidth)
try {
    if (inTypesetter == nullptr || inStart < 0 || inStart >= inTypesetter->Length())
        return 0;
    return inTypesetter->FindLineEnd(inStart, inWidth) - inStart;
}
PX_CATCH(KyIndex {})

LxLineRef LxTypesetterCreateLine(LxTypesetterRef inTypesetter, KyRange inRange)
try {
    // Comparing with what is left after the location avoids a sum that could overflow; a location
    // past the end leaves a negative rest and is refused.
    if (inTypesetter == nullptr || inRange.location < 0 || inRange.length < 0
        || inRange.length > inTypesetter->Length() - inRange.location)
        return nullptr;
    const KyIndex end = inRange.length != 0 ? inRange.location + inRange.length : inTypesetter->Length();
    Line line = inTypesetter->text.LayOut(inRange.location, end);
    line.HangTrailingSpace();
    return Kybase::New<LxLine>(std::move(line));
}
PX_CATCH(nullptr)
