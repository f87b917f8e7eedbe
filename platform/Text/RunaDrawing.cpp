// Measuring, glyph bounds, drawing and highlighting a layout's lines, from the glyphs its analysis shaped once.

#include "Dwend/Context.h"
#include "Dwend/Font.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "Text/RunaCarets.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include <algorithm>
#include <functional>
#include <numbers>

using namespace Text;

namespace {

constexpr float kInactiveGray = 0.85f;
// RGBColor holds 16-bit components, and SetFill divides by this to bring them into the range 0 to
// 1: 65535 becomes 1 and 13107 becomes 0.2.
constexpr float kComponentMaximum = 65535;

/// The context's state, saved for a scope and given back however the scope ends: a drawing that memory runs short for
/// part way leaves the context as it found it, with no saved state of its own left behind.
class SavedContextState {
public:
    // The context is borrowed, not retained, so it has to outlive this object. Where a Canvas
    // supplies it, the Canvas is declared first and so is destroyed after the state is restored.
    explicit SavedContextState(DwContextRef inContext)
        : fContext(inContext)
    {
        fContext->Save();
    }
    // A copy would restore a second time for a single save and pop a state that belongs to someone
    // else.
    SavedContextState(const SavedContextState&) = delete;
    SavedContextState& operator=(const SavedContextState&) = delete;
    ~SavedContextState() { fContext->Restore(); }

private:
    DwContextRef fContext;
};

/// A stretch of a line that a range covers, in layout coordinates.
struct Stretch {
    // The sides are those at the baseline. They hold for the top and bottom edges too when the
    // slant is zero; otherwise TrapezoidOf shifts them.
    float left;
    float right;
    // Top and bottom are heights relative to the baseline of the first line of the range, growing
    // downward, so they differ from line to line.
    float top;
    float bottom;
    // Ascent and descent repeat what top and bottom imply, but measured from the line's own
    // baseline, which is the height at which a slanted edge crosses the unshifted left and right.
    float ascent;
    float descent;
    float slant;
};

/// The lines that hold a range, each with the part of it that lies there: paragraph offsets.
struct LinePart {
    UInt32 line;
    UInt32 start;
    UInt32 end;
};

/// What the tabs of a line between two of its paragraph offsets add to their advances: a tab reaches its stop before
/// any justification, so its room is part of the text's own width.
double TabRoomWithin(const LaidLine& inLine, UInt32 inStart, UInt32 inEnd)
{
    // The range is half open, so neighbouring ranges count a tab once. With tabs at 3 (room 12)
    // and 7 (room 8), the range 3 to 7 gives 12 and 7 to 9 gives 8.
    double room = 0;
    for (const auto& [offset, tabRoom] : inLine.tabRooms)
        if (offset >= inStart && offset < inEnd)
            room += tabRoom;
    return room;
}

std::vector<LinePart> LinesOf(OpaqueRunaTextLayout& ioLayout, UInt32 inStart, UInt32 inLength)
{
    std::vector<LinePart> parts;
    const UInt32 end = inStart + inLength;
    const auto& lines = ioLayout.Lines();
    for (UInt32 index = ioLayout.LineAt(inStart); index < lines.size(); ++index) {
        const auto& slot = lines[index];
        // A line that begins just where the range ends has no part in it, or a range up to a break
        // would take in the next line with nothing on it. An empty range is the exception: its
        // start may be the start of its line, and that line must still be returned, because
        // callers take parts.front() as the origin.
        if (slot.start > end || (slot.start == end && inLength > 0))
            break;
        // Lines carry offsets of the layout, while cells, clusters and the analysis count from the
        // paragraph's start, so both ends are converted here once for the callers.
        const UInt32 paragraphStart = ioLayout.Paragraphs()[slot.paragraph].start;
        parts.push_back(
            { index, std::max(slot.start, inStart) - paragraphStart, std::min(slot.end, end) - paragraphStart });
    }
    return parts;
}

/// Where a cluster's units end: where the next cluster of its item begins, whichever way the item's glyphs run. Glyphs
/// in order of their clusters, either way, find it beside them; any other order looks it up among the sorted clusters.
class NextClusters {
public:
    // The initialisers run in the order the members are declared, and fDescending reads
    // fAscending, so fAscending must stay declared before it. An item with one glyph, or with one
    // cluster throughout, counts as ascending.
    explicit NextClusters(const Analysis::Item& inItem)
        : fItem(inItem)
        , fAscending(std::ranges::is_sorted(inItem.glyphs, {}, &ShapedGlyph::cluster))
        , fDescending(!fAscending && std::ranges::is_sorted(inItem.glyphs, std::greater {}, &ShapedGlyph::cluster))
    {
        if (fAscending || fDescending)
            return;
        // The sorted copy is made just for clusters in neither order; otherwise it stays empty and
        // After reads the neighbouring glyph instead.
        for (const ShapedGlyph& glyph : inItem.glyphs)
            fSorted.push_back(glyph.cluster);
        std::ranges::sort(fSorted);
    }

    /// The glyphs whose clusters lie in a range of units: where the clusters run in order, only those are looked at.
    std::pair<size_t, size_t> Within(UInt32 inStart, UInt32 inEnd) const
    {
        const auto& glyphs = fItem.glyphs;
        const auto index = [&](auto inFound) { return size_t(inFound - glyphs.begin()); };
        // Both searches find the first glyph at or past a bound. Clusters 2, 4, 7, 7, 9 with the
        // range 4 to 8 give the indexes 1 to 4, which are the glyphs of 4, 7 and 7.
        if (fAscending)
            return { index(std::ranges::lower_bound(glyphs, inStart, {}, &ShapedGlyph::cluster)),
                index(std::ranges::lower_bound(glyphs, inEnd, {}, &ShapedGlyph::cluster)) };
        // The bounds change places because the highest clusters come first, and greater_equal
        // makes each search stop at the first cluster below its bound. Clusters 9, 7, 7, 4, 2 with
        // the range 4 to 8 give 1, the first below 8, and 4, the first below 4: the glyphs of 7, 7
        // and 4.
        if (fDescending)
            return { index(std::ranges::lower_bound(glyphs, inEnd, std::greater_equal {}, &ShapedGlyph::cluster)),
                index(std::ranges::lower_bound(glyphs, inStart, std::greater_equal {}, &ShapedGlyph::cluster)) };
        // Without an order no part can be ruled out, so the caller gets the whole item and has to
        // test the clusters itself, as PlaceGlyphs does.
        return { 0, glyphs.size() };
    }

    /// For the glyphs from the first to the end of one cluster.
    UInt32 After(size_t inFirst, size_t inEnd) const
    {
        const auto& glyphs = fItem.glyphs;
        // The item's end stands for the last cluster in the text's order, which has no other after
        // it: the last glyphs when ascending, the first when descending.
        UInt32 next = fItem.end;
        // Take an item that ends at 6. Ascending clusters 0, 2, 2, 5 have cluster 2 at glyphs 1 to
        // 3, and glyph 3 gives the end, 5. Descending clusters 5, 2, 2, 0 have it at 1 to 3 as
        // well, and there glyph 0 gives 5.
        if (fAscending && inEnd < glyphs.size())
            next = glyphs[inEnd].cluster;
        else if (fDescending && inFirst > 0)
            next = glyphs[inFirst - 1].cluster;
        else if (!fAscending && !fDescending) {
            // upper_bound passes over repeats of the cluster itself, so the result is a strictly
            // greater one and the cluster's length can't come out as zero.
            const auto found = std::ranges::upper_bound(fSorted, glyphs[inFirst].cluster);
            if (found != fSorted.end())
                next = *found;
        }
        return std::min(next, fItem.end);
    }

private:
    const Analysis::Item& fItem;
    bool fAscending;
    bool fDescending;
    std::vector<UInt32> fSorted;
};

// Starts from the positions of the cells, which are those of the laid-out line, and lets the
// advances place just the glyphs within one cluster. The baseline is left out on purpose: GlyphsOf
// keeps the result with the line, while a PlacedLine's baseline depends on the line it was
// measured from.
std::vector<LineGlyph> PlaceGlyphs(const PlacedLine& inLine)
{
    const LaidLine& line = inLine.line;
    // A table from unit to cell, indexed from the line's start, spares a search through the cells
    // for each cluster. A unit that no cell covers keeps a null pointer.
    std::vector<const Cell*> cellOf(line.end - line.start, nullptr);
    for (const Cell& cell : line.cells) {
        for (UInt32 unit = cell.start; unit < cell.end; ++unit)
            cellOf[unit - line.start] = &cell;
    }
    std::vector<LineGlyph> glyphs;
    inLine.analysis.ForEachItem(line.start, line.end, [&](const Analysis::Item& item) {
        const ResolvedStyle& style = inLine.analysis.Style(item.style);
        const NextClusters next(item);
        const auto [first, last] = next.Within(line.start, line.end);
        for (size_t index = first; index < last;) {
            const UInt32 cluster = item.glyphs[index].cluster;
            size_t clusterEnd = index;
            // Glyphs of one cluster stand side by side, and the run is gathered whole because its
            // left edge and its text belong to the cluster rather than to one glyph.
            while (clusterEnd < item.glyphs.size() && item.glyphs[clusterEnd].cluster == cluster)
                ++clusterEnd;
            const UInt32 unitEnd = next.After(index, clusterEnd);
            // Needed for items whose clusters are in no order, where Within returns the whole
            // item. It also guards the lookups in cellOf and the subtraction for the text length,
            // which both rely on a cluster inside the line.
            if (cluster < line.start || cluster >= line.end) {
                index = clusterEnd;
                continue;
            }
            // A cluster may span several cells, as a ligature does, and right to left its first
            // unit lies in the rightmost one. Taking the least left edge finds where the pen
            // starts in either direction.
            float left = std::numeric_limits<float>::max();
            for (UInt32 unit = cluster; unit < std::min(unitEnd, line.end); ++unit) {
                if (const Cell* cell = cellOf[unit - line.start])
                    left = std::min(left, cell->left);
            }
            // The cluster's text goes to its first glyph and the exchange leaves zero for the
            // rest, so the text is not repeated. A cluster of units 4 to 7 drawn with two glyphs
            // gives them the lengths 3 and 0. The text is cut at the line's end when the cluster
            // runs past it.
            UInt32 textLength = std::min(unitEnd, line.end) - cluster;
            for (float pen = left; index < clusterEnd; ++index) {
                const ShapedGlyph& glyph = item.glyphs[index];
                // The offset moves this glyph alone; the pen goes on by the advance without it.
                // The height stays measured upward from the baseline, which DrawLine and AddInk
                // both rely on.
                glyphs.push_back({ glyph.font, style.size, glyph.glyph, { pen + glyph.offset.x, glyph.offset.y },
                    cluster, item.style, std::exchange(textLength, 0) });
                pen += glyph.advance;
            }
        }
    });
    return glyphs;
}

/// The line's glyphs, placed on first asking.
const std::vector<LineGlyph>& GlyphsOf(const PlacedLine& inLine)
{
    // The glyphs are kept in the line itself, through a const reference, so measuring and drawing
    // the same laid-out line share one placement.
    if (!inLine.line.glyphs)
        inLine.line.glyphs = PlaceGlyphs(inLine);
    return *inLine.line.glyphs;
}

/// The stretches of a range, line by line, where its cells lie together on the screen.
std::vector<Stretch> StretchesOf(OpaqueRunaTextLayout& ioLayout, UInt32 inStart, UInt32 inLength)
{
    std::vector<Stretch> stretches;
    const std::vector<LinePart> parts = LinesOf(ioLayout, inStart, inLength);
    for (const LinePart& part : parts) {
        // Heights are measured from the first line of the range, so the position a caller passes
        // is the baseline of that line even when it isn't the layout's first.
        const PlacedLine placed = PlaceLine(ioLayout, part.line, parts.front().line);
        const LaidLine& line = placed.line;
        // Cells are visited from left to right on the screen, so a range that is one piece in the
        // text can fall apart where directions mix. If the range covers the first, second and
        // fourth cells from the left, the third closes the stretch and two come out.
        bool isOpen = false;
        for (const Cell& cell : line.cells) {
            const bool inside =
                cell.start >= part.start && cell.start < part.end && !IsLineEnd(placed.analysis.Unit(cell.start));
            // A line end closes the stretch like a cell outside the range, so a selected
            // terminator adds no width.
            if (!inside) {
                isOpen = false;
                continue;
            }
            if (isOpen) {
                stretches.back().right = cell.right;
                continue;
            }
            // The stretch keeps the slant of its leftmost cell, even if cells of other styles join
            // it further right.
            const float slant = placed.analysis.StyleAt(cell.start).slant;
            stretches.push_back({ cell.left, cell.right, placed.baseline - line.ascent, placed.baseline + line.descent,
                line.ascent, line.descent, slant });
            isOpen = true;
        }
    }
    return stretches;
}

// Top corners move by the ascent times the slant and bottom corners the other way by the descent
// times the slant. With ascent 10, descent 4 and slant 0.25, the top lies 2.5 to the right and the
// bottom 1 to the left.
RunoTrapezoid TrapezoidOf(const Stretch& inStretch, float inX, float inY, RunaGlyphBoundsType inType)
{
    // Rounding comes after the origin is added, so it is the final corner that falls on a whole
    // number. Every bounds type other than the fractional one is rounded.
    const auto round = [&](float inValue) {
        return inType == kRunaUseFractionalOrigins ? inValue : std::round(inValue);
    };
    const auto point = [&](float inLeft, float inTop) {
        return FixedPoint { ToFixed(round(inLeft + inX)), ToFixed(round(inTop + inY)) };
    };
    const float lean = inStretch.ascent * inStretch.slant;
    const float under = inStretch.descent * inStretch.slant;
    return { point(inStretch.left + lean, inStretch.top), point(inStretch.right + lean, inStretch.top),
        point(inStretch.right - under, inStretch.bottom), point(inStretch.left - under, inStretch.bottom) };
}

/// The context that drawing goes to, and the origin in its coordinates; one of the port when the layout has none.
class Canvas {
public:
    Canvas(const OpaqueRunaTextLayout& inLayout, Fixed inX, Fixed inY)
        : fContext(inLayout.ControlAs<DwContextRef>(kRunaDwContextTag).value_or(nullptr))
        , fOrigin { FromFixed(inX), FromFixed(inY) }
    {
        // A context set on the layout is used as it is: the origin is already in its coordinates,
        // and the destructor must not release it.
        if (fContext != nullptr)
            return;
        GrafPtr port = nullptr;
        GetPort(&port);
        // On failure the context stays null, which callers test before they draw; the pointer is
        // cleared because the call may have written to it.
        if (port == nullptr || BeginDwSContextForPort(port, &fContext) != noErr) {
            fContext = nullptr;
            return;
        }
        fOwnsContext = true;
        Rect bounds;
        GetPortBounds(port, &bounds);
        // The port's origin counts down from the top and the context's up from the bottom. In a
        // port 200 high, y 50 becomes 150.
        fOrigin.y = (bounds.bottom - bounds.top) - fOrigin.y;
    }
    ~Canvas()
    {
        // Balances BeginDwSContextForPort, so it must not run for a context that came from the
        // layout.
        if (fOwnsContext)
            DwContextRelease(fContext);
    }
    Canvas(const Canvas&) = delete;

    DwContextRef Context() const { return fContext; }
    DwPoint Origin() const { return fOrigin; }
    /// Puts the layout's origin at (0, 0), turned by the rotation, y growing downward as in layout coordinates.
    void EnterLayout(const OpaqueRunaTextLayout& inLayout) const
    {
        // The order counts: the turn is about the layout's origin, so the move comes first, and
        // the flip comes last, since turning inside mirrored axes would go the other way round.
        DwContextTranslateCTM(fContext, fOrigin.x, fOrigin.y);
        const float degrees = FromFixed(inLayout.ControlAs<Fixed>(kRunaLineRotationTag).value_or(0));
        DwContextRotateCTM(fContext, degrees * std::numbers::pi_v<float> / 180);
        DwContextScaleCTM(fContext, 1, -1);
    }

private:
    DwContextRef fContext = nullptr;
    DwPoint fOrigin;
    bool fOwnsContext = false;
};

void SetFill(DwContextRef inContext, const RGBColor& inColor, float inAlpha = 1)
{
    DwContextSetRGBFillColor(inContext, inColor.red / kComponentMaximum, inColor.green / kComponentMaximum,
        inColor.blue / kComponentMaximum, inAlpha);
}

/// Draws a line's glyphs with the baseline at a height, in layout coordinates: the glyphs are set upright again.
void DrawLine(DwContextRef inContext, const PlacedLine& inLine, UInt32 inStart, UInt32 inEnd)
{
    const std::vector<LineGlyph>& glyphs = GlyphsOf(inLine);
    const Analysis& analysis = inLine.analysis;
    std::vector<Dwend::PlacedGlyph> stretch;
    stretch.reserve(glyphs.size());
    // Glyphs are taken in runs of one style, as the fill color is set once per run. The inner loop
    // moves the index on even past glyphs outside the range, so the outer one always advances.
    for (size_t index = 0; index < glyphs.size();) {
        const UInt32 style = glyphs[index].style;
        const ResolvedStyle& resolved = analysis.Style(style);
        stretch.clear();
        for (; index < glyphs.size() && glyphs[index].style == style; ++index) {
            const LineGlyph& glyph = glyphs[index];
            // The test is on the cluster, so its glyphs are drawn or left out together: a range
            // that begins inside a ligature does not draw it.
            if (glyph.cluster >= inStart && glyph.cluster < inEnd)
                stretch.push_back({ glyph.font, glyph.size, glyph.glyph, glyph.position,
                    analysis.Units().substr(glyph.cluster, glyph.textLength) });
        }
        // Saved per run, because the shift to the baseline and the flip below would otherwise add
        // up from run to run and upset the underlines, which are placed in layout coordinates.
        const SavedContextState saved(inContext);
        SetFill(inContext, resolved.color);
        DwContextTranslateCTM(inContext, 0, inLine.baseline);
        // Undoes the flip of EnterLayout around the baseline, to suit glyph positions that count
        // upward.
        DwContextScaleCTM(inContext, 1, -1);
        const ScopedValue upright(inContext->textMatrix, DwAffineTransformIdentity);
        inContext->DrawGlyphs(stretch);
    }
    // Underlines run under the cells of underlined text, whole points thick.
    for (const Cell& cell : inLine.line.cells) {
        const ResolvedStyle& style = analysis.StyleAt(cell.start);
        if (!style.isUnderlined || cell.start < inStart || cell.start >= inEnd || cell.hangs)
            continue;
        // Both values scale with the size and are then made whole, at least 1. With a thickness of
        // 0.05, a depth of 0.1 and size 24, 1.2 rounds to 1, and 2.4 less half of that is 1.9,
        // which is floored to 1: the line fills 1 to 2 below the baseline. The font's depth is
        // thus taken as the middle of the line.
        const float thickness = std::max(1.0f, std::round(style.font->underlineThickness * style.size));
        const float depth = std::max(1.0f, std::floor(style.font->underlineDepth * style.size - thickness / 2));
        SetFill(inContext, style.color);
        DwContextFillRect(inContext, DwRectMake(cell.left, inLine.baseline + depth, cell.right - cell.left, thickness));
    }
}

// Draws each part where its line stands, with no shift to the origin. RunaDrawText does make that
// shift, but a highlight has to fall on the text at its place within the line.
void DrawRange(OpaqueRunaTextLayout& ioLayout, DwContextRef inContext, UInt32 inStart, UInt32 inLength)
{
    const std::vector<LinePart> parts = LinesOf(ioLayout, inStart, inLength);
    for (const LinePart& part : parts) {
        const PlacedLine placed = PlaceLine(ioLayout, part.line, parts.front().line);
        DrawLine(inContext, placed, inLength == 0 ? placed.line.start : part.start,
            inLength == 0 ? placed.line.end : part.end);
    }
}

/// The outline of the stretches in layout coordinates, its corners on whole pixels of the context, so that a fill
/// and the text drawn again inside it cover whole pixels.
void AddStretches(DwContextRef inContext, const std::vector<Stretch>& inStretches, DwPoint inOrigin)
{
    DwContextBeginPath(inContext);
    for (const Stretch& stretch : inStretches) {
        // The corners are rounded in the context's coordinates and then taken back to the
        // layout's. Layout y runs against the context's, hence the minus. With an origin at x
        // 10.3, a left edge at 5 lies at 15.3, is rounded to 15 and becomes 4.7 in the layout.
        // EnterLayout must already have been applied.
        const RunoTrapezoid shape = TrapezoidOf(stretch, inOrigin.x, -inOrigin.y, kRunaUseDeviceOrigins);
        const auto corner = [&](const FixedPoint& inPoint, auto inAdd) {
            inAdd(inContext, FromFixed(inPoint.x) - inOrigin.x, FromFixed(inPoint.y) + inOrigin.y);
        };
        // Upright text's stretch is a rectangle, added as one, which the context fills and clips to as whole boxes
        // of pixels rather than through the coverage of an outline.
        if (stretch.slant == 0) {
            // With no slant the upper left and lower right corners describe the whole shape.
            const float left = FromFixed(shape.upperLeft.x) - inOrigin.x;
            const float top = FromFixed(shape.upperLeft.y) + inOrigin.y;
            DwContextAddRect(inContext,
                DwRectMake(left, top, FromFixed(shape.lowerRight.x) - inOrigin.x - left,
                    FromFixed(shape.lowerRight.y) + inOrigin.y - top));
            continue;
        }
        corner(shape.upperLeft, DwContextMoveToPoint);
        corner(shape.upperRight, DwContextAddLineToPoint);
        corner(shape.lowerRight, DwContextAddLineToPoint);
        corner(shape.lowerLeft, DwContextAddLineToPoint);
        DwContextClosePath(inContext);
    }
}

// Tells the Highlight function below what to fill with. The two share a name, but a name before ::
// is looked up among types and namespaces, so Highlight::kActive still finds the enumeration.
enum class Highlight {
    kActive,
    kInactive,
    kNone
};

/// Fills behind a range and draws its text again over the fill, inside the range's bounds only.
OSStatus Highlight(RunaTextLayout ioLayout, Fixed inX, Fixed inY, UInt32 inStart, UInt32 inLength, Highlight inKind)
{
    if (!IsLayout(ioLayout))
        return kRunaInvalidTextLayoutErr;
    if (!HoldsRange(ioLayout, inStart, inLength))
        return kRunaInvalidTextRangeErr;
    const Canvas canvas(*ioLayout, inX, inY);
    const DwContextRef context = canvas.Context();
    if (context == nullptr)
        return paramErr;
    // An empty range, or one that covers just a line end, gives no stretches and leaves before the
    // context is touched. Going on would clip to an empty path.
    const std::vector<Stretch> stretches = StretchesOf(*ioLayout, inStart, inLength);
    if (stretches.empty())
        return noErr;
    const SavedContextState saved(context);
    canvas.EnterLayout(*ioLayout);
    AddStretches(context, stretches, canvas.Origin());
    // The clip stays in force for the fill and the text, so glyphs that reach beyond the range's
    // bounds leave nothing outside them. The saved state takes it off again at the end.
    DwContextClip(context);
    const DwColorRef color = ioLayout->ControlAs<DwColorRef>(kRunaLineHighlightColorTag).value_or(nullptr);
    const RunaRGBAlphaColor& background = ioLayout->fUnhighlightData.unhighlightData.backColor;
    bool fills = true;
    switch (inKind) {
    case Highlight::kActive:
        // The layout's own highlight color comes first; the system's is asked for when the layout
        // has none.
        if (color != nullptr) {
            DwContextSetFillColorWithColor(context, color);
        } else {
            RGBColor system;
            LMGetHiliteRGB(&system);
            SetFill(context, system);
        }
        break;
    case Highlight::kInactive: DwContextSetGrayFillColor(context, kInactiveGray, 1); break;
    case Highlight::kNone:
        // With another method nothing is filled and the text alone is drawn again inside the clip,
        // so the color set next goes unused.
        fills = ioLayout->fHighlightMethod == kRunaUseUnhighlightBackground;
        DwContextSetRGBFillColor(context, background.red, background.green, background.blue, background.alpha);
        break;
    }
    if (fills) {
        AddStretches(context, stretches, canvas.Origin());
        DwContextFillPath(context);
    }
    // Has to follow the fill, which would otherwise cover the text.
    DrawRange(*ioLayout, context, inStart, inLength);
    return noErr;
}

/// The ink of a line's glyphs in a range, from the layout's origin, y growing downward, without the flush.
void AddInk(const PlacedLine& inLine, UInt32 inStart, UInt32 inEnd, float& ioLeft, float& ioTop, float& ioRight,
    float& ioBottom)
{
    for (const LineGlyph& glyph : GlyphsOf(inLine)) {
        if (glyph.cluster < inStart || glyph.cluster >= inEnd)
            continue;
        // A glyph without an ink box adds nothing to the bounds, though its advance has already
        // moved the glyphs after it.
        const std::optional<DwRect> ink = glyph.font->InkBox(glyph.glyph);
        if (!ink)
            continue;
        // Subtracting the line's left edge measures ink as if the line began at the origin,
        // whatever its alignment.
        const float left = glyph.position.x + ink->origin.x * glyph.size - inLine.line.left;
        // Ink boxes and glyph positions count upward, the result downward. With baseline 0, size
        // 10 and a box from -0.2 with height 0.9, the top is -7 and the bottom 2.
        const float top = inLine.baseline - glyph.position.y - (ink->origin.y + ink->size.height) * glyph.size;
        ioLeft = std::min(ioLeft, left);
        ioRight = std::max(ioRight, left + ink->size.width * glyph.size);
        ioTop = std::min(ioTop, top);
        ioBottom = std::max(ioBottom, top + ink->size.height * glyph.size);
    }
}

}

OSStatus RunaGetUnjustifiedBounds(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart, UniCharCount iLineLength,
    RunaTextMeasurement* oTextBefore, RunaTextMeasurement* oTextAfter, RunaTextMeasurement* oAscent,
    RunaTextMeasurement* oDescent)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    // The length to the text's end is worked out just for a start that the layout holds. For
    // another start the subtraction might wrap, so the length is passed on unchanged.
    const UInt32 length =
        iLineLength == kRunaToTextEnd && iTextLayout->Holds(iLineStart) ? iTextLayout->End() - iLineStart : iLineLength;
    if (!HoldsRange(iTextLayout, iLineStart, length))
        return kRunaInvalidTextRangeErr;
    double width = 0;
    float ascent = 0;
    float descent = 0;
    const std::vector<LinePart> parts = LinesOf(*iTextLayout, iLineStart, length);
    for (const LinePart& part : parts) {
        const PlacedLine placed = PlaceLine(*iTextLayout, part.line, parts.front().line);
        // The width comes from the analysis rather than from the cells, so justification does not
        // enter it. Over several lines the widths add up, while ascent and descent take the
        // greatest.
        width += placed.analysis.Width(part.start, part.end) + TabRoomWithin(placed.line, part.start, part.end);
        ascent = std::max(ascent, placed.line.ascent);
        descent = std::max(descent, placed.line.descent);
    }
    StoreIfWanted(oTextBefore, 0);
    StoreIfWanted(oTextAfter, ToFixed(width));
    StoreIfWanted(oAscent, ToFixed(ascent));
    StoreIfWanted(oDescent, ToFixed(descent));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaMeasureTextImage(RunaTextLayout iTextLayout, UniCharArrayOffset iLineOffset, UniCharCount iLineLength,
    RunaTextMeasurement iLocationX, RunaTextMeasurement iLocationY, Rect* oTextImageRect)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    if (oTextImageRect == nullptr)
        return paramErr;
    const UInt32 length = iLineLength == kRunaToTextEnd && iTextLayout->Holds(iLineOffset)
        ? iTextLayout->End() - iLineOffset
        : iLineLength;
    if (!HoldsRange(iTextLayout, iLineOffset, length))
        return kRunaInvalidTextRangeErr;
    constexpr float kFar = std::numeric_limits<float>::max();
    // The inverted extremes let the first ink replace them, and if left is still greater than
    // right afterwards, no glyph had ink and the result is an empty rectangle.
    float left = kFar, top = kFar, right = -kFar, bottom = -kFar;
    const std::vector<LinePart> parts = LinesOf(*iTextLayout, iLineOffset, length);
    for (const LinePart& part : parts)
        AddInk(PlaceLine(*iTextLayout, part.line, parts.front().line), part.start, part.end, left, top, right, bottom);
    if (left > right) {
        *oTextImageRect = {};
        return noErr;
    }
    const float x = FromFixed(iLocationX);
    const float y = FromFixed(iLocationY);
    *oTextImageRect = { ToCoordinate(std::floor(top + y)), ToCoordinate(std::floor(left + x)),
        ToCoordinate(std::ceil(bottom + y)), ToCoordinate(std::ceil(right + x)) };
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaGetGlyphBounds(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iBoundsCharStart, UniCharCount iBoundsCharLength,
    RunaGlyphBoundsType iTypeOfBounds, ItemCount iMaxNumberOfBounds, RunoTrapezoid oGlyphBounds[],
    ItemCount* oActualNumberOfBounds)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    // A null array is accepted with a maximum of zero, as a way to ask for the count.
    if (iTypeOfBounds > kRunaUseFractionalOrigins || (oGlyphBounds == nullptr && iMaxNumberOfBounds != 0))
        return paramErr;
    if (!HoldsRange(iTextLayout, iBoundsCharStart, iBoundsCharLength))
        return kRunaInvalidTextRangeErr;
    const auto stretches = StretchesOf(*iTextLayout, iBoundsCharStart, iBoundsCharLength);
    // With three stretches and room for two, two are written and the count is 2; with a null array
    // the count is 3. The bounds are per stretch, not per glyph.
    const ItemCount count =
        oGlyphBounds != nullptr ? std::min<ItemCount>(stretches.size(), iMaxNumberOfBounds) : stretches.size();
    for (ItemCount index = 0; oGlyphBounds != nullptr && index < count; ++index)
        oGlyphBounds[index] =
            TrapezoidOf(stretches[index], FromFixed(iTextBasePointX), FromFixed(iTextBasePointY), iTypeOfBounds);
    StoreIfWanted(oActualNumberOfBounds, count);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaDrawText(RunaTextLayout iTextLayout, UniCharArrayOffset iLineOffset, UniCharCount iLineLength,
    RunaTextMeasurement iLocationX, RunaTextMeasurement iLocationY)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    // The start is resolved first, because the length to the text's end is counted from it.
    const UInt32 start = iLineOffset == kRunaFromTextBeginning ? iTextLayout->Start() : iLineOffset;
    const UInt32 length =
        iLineLength == kRunaToTextEnd && iTextLayout->Holds(start) ? iTextLayout->End() - start : iLineLength;
    if (!HoldsRange(iTextLayout, start, length))
        return kRunaInvalidTextRangeErr;
    const Canvas canvas(*iTextLayout, iLocationX, iLocationY);
    if (canvas.Context() == nullptr)
        return paramErr;
    const SavedContextState saved(canvas.Context());
    canvas.EnterLayout(*iTextLayout);
    const std::vector<LinePart> parts = LinesOf(*iTextLayout, start, length);
    for (const LinePart& part : parts) {
        const PlacedLine placed = PlaceLine(*iTextLayout, part.line, parts.front().line);
        // A range that begins inside a line is drawn as a line of its own, from the origin.
        float first = placed.line.left;
        for (const Cell& cell : placed.line.cells) {
            // The cells run from left to right, so this finds the leftmost one of the part even in
            // right-to-left text. Hanging cells are passed over, so that visible text meets the
            // origin.
            if (cell.start >= part.start && cell.start < part.end && !cell.hangs) {
                first = cell.left;
                break;
            }
        }
        // Gives each line its own shift. With the line's left edge at 20 and the first cell at 65,
        // everything moves by -45, which must not carry over to the next line.
        const SavedContextState savedForLine(canvas.Context());
        DwContextTranslateCTM(canvas.Context(), placed.line.left - first, 0);
        DrawLine(canvas.Context(), placed, part.start, part.end);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaHighlightText(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength)
try {
    return Highlight(
        iTextLayout, iTextBasePointX, iTextBasePointY, iHighlightStart, iHighlightLength, Highlight::kActive);
}
PX_CATCH(memFullErr)

OSStatus RunaHighlightInactiveText(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength)
try {
    return Highlight(
        iTextLayout, iTextBasePointX, iTextBasePointY, iHighlightStart, iHighlightLength, Highlight::kInactive);
}
PX_CATCH(memFullErr)

OSStatus RunaUnhighlightText(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength)
try {
    return Highlight(
        iTextLayout, iTextBasePointX, iTextBasePointY, iHighlightStart, iHighlightLength, Highlight::kNone);
}
PX_CATCH(memFullErr)

OSStatus RunaGetTextHighlight(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength,
    RgnHandle oHighlightRegion)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    if (oHighlightRegion == nullptr)
        return paramErr;
    if (!HoldsRange(iTextLayout, iHighlightStart, iHighlightLength))
        return kRunaInvalidTextRangeErr;
    // Emptied after the checks, so a refused call leaves the caller's region alone, and an
    // accepted range without stretches gives an empty one.
    SetEmptyRgn(oHighlightRegion);
    const RgnHandle piece = NewRgn();
    for (const Stretch& stretch : StretchesOf(*iTextLayout, iHighlightStart, iHighlightLength)) {
        const RunoTrapezoid shape =
            TrapezoidOf(stretch, FromFixed(iTextBasePointX), FromFixed(iTextBasePointY), kRunaUseFractionalOrigins);
        // A region is built here from upright rectangles, so a slanted stretch is covered by its
        // bounding box. Which corner lies further out depends on the sign of the slant, so both
        // are compared.
        const float left = std::min(FromFixed(shape.upperLeft.x), FromFixed(shape.lowerLeft.x));
        const float right = std::max(FromFixed(shape.upperRight.x), FromFixed(shape.lowerRight.x));
        // Rounds outward, so that the region covers the fractional shape. The one piece is reused,
        // since setting it replaces what it held.
        SetRectRgn(piece, ToCoordinate(std::floor(left)), ToCoordinate(std::floor(FromFixed(shape.upperLeft.y))),
            ToCoordinate(std::ceil(right)), ToCoordinate(std::ceil(FromFixed(shape.lowerLeft.y))));
        UnionRgn(oHighlightRegion, piece, oHighlightRegion);
    }
    DisposeRgn(piece);
    return noErr;
}
PX_CATCH(memFullErr)
