// Coverage by exact areas. Each row of pixels is cut into bands at every end and crossing of the edges in it, so that
// within a band the edges keep their order and the fill rule says which of the spaces between them are inside. The
// edges that bound those spaces add, to the cells of the row, the area inside them that lies within each cell and the
// height that they cover beyond it; a sum along the row then gives each pixel its share of the area.

#include "Dwend/RasterCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Dwend {

namespace {

constexpr double kFlatness = 0.1;
/// No curve of a drawable path needs more lines than this to stay within the flatness.
constexpr int kMostLinesPerCurve = 1 << 12;

/// The part of an edge within one row, in the box's own coordinates, from its top to its bottom.
struct Piece {
    int row;
    double top;
    double bottom;
    double topX;
    double bottomX;
    /// 1 for an edge that runs downward, -1 for one that runs upward.
    int direction;

    double XAt(double inY) const
    {
        return bottom == top ? topX : topX + (bottomX - topX) * (inY - top) / (bottom - top);
    }
};

class Accumulator {
public:
    explicit Accumulator(const PixelBox& inBox)
        : fBox(inBox)
        , fWidth(inBox.Width())
        , fCells(size_t(fWidth + 2))
    {
    }

    /// An edge from one point of canvas space to another, cut into the rows that it crosses.
    void AddLine(Vector inFrom, Vector inTo)
    {
        Vector top { inFrom.x - fBox.left, inFrom.y - fBox.top }, bottom { inTo.x - fBox.left, inTo.y - fBox.top };
        int direction = 1;
        if (top.y > bottom.y) {
            std::swap(top, bottom);
            direction = -1;
        }
        const double height = fBox.Height();
        if (top.y == bottom.y || bottom.y <= 0 || top.y >= height)
            return;
        const Piece whole { 0, top.y, bottom.y, top.x, bottom.x, direction };
        const double first = std::max(top.y, 0.0), last = std::min(bottom.y, height);
        for (int row = int(std::floor(first)); row < last; ++row) {
            const double rowTop = std::max(first, double(row)), rowBottom = std::min(last, row + 1.0);
            fPieces.push_back({ row, rowTop, rowBottom, whole.XAt(rowTop), whole.XAt(rowBottom), direction });
        }
    }

    /// Works out the rows one at a time, each from the pieces in it: a row without any is empty.
    Coverage Resolve(cairo_fill_rule_t inRule)
    {
        std::ranges::sort(fPieces, {}, &Piece::row);
        Coverage coverage(fBox);
        for (auto begin = fPieces.begin(); begin != fPieces.end();) {
            const int row = begin->row;
            const auto end =
                std::find_if(begin, fPieces.end(), [&](const Piece& inPiece) { return inPiece.row != row; });
            fReached.clear();
            AddRow(std::span(begin, end), inRule);
            ResolveRow(coverage.At(fBox.left, fBox.top + row));
            begin = end;
        }
        return coverage;
    }

private:
    static UInt8 ByteOf(double inShare)
    {
        const double held = inShare < 0 ? 0 : inShare > 1 ? 1 : inShare;
        return UInt8(held * kOpaque + 0.5);
    }

    /// Sums the cells along the row. Between the runs of cells that edges reached, the sum stays as it was, and the
    /// pixels there are filled with it.
    void ResolveRow(UInt8* outBytes)
    {
        std::ranges::sort(fReached);
        double share = 0;
        int x = 0;
        for (const auto& [from, to] : fReached) {
            const int first = std::max(from, x), end = std::min(to, fWidth);
            if (first >= end)
                continue;
            std::memset(outBytes + x, ByteOf(share), size_t(first - x));
            for (x = first; x < end; ++x) {
                share += fCells[size_t(x)];
                outBytes[x] = ByteOf(share);
            }
        }
        std::memset(outBytes + x, ByteOf(share), size_t(fWidth - x));
        // The cells go back to nothing for the next row, where they were reached.
        for (const auto& [from, to] : fReached)
            std::fill(fCells.begin() + from, fCells.begin() + std::min(to, fWidth + 2), 0.0f);
    }

    static bool IsInside(int inWinding, cairo_fill_rule_t inRule)
    {
        return inRule == CAIRO_FILL_RULE_EVEN_ODD ? (inWinding & 1) != 0 : inWinding != 0;
    }

    /// The heights in a row at which its bands meet: the row's edges, the pieces' ends, and where two pieces cross.
    static void FindBandEdges(std::span<const Piece> inPieces, std::vector<double>& outEdges)
    {
        std::vector<double>& edges = outEdges;
        edges.assign({ double(inPieces.front().row), inPieces.front().row + 1.0 });
        for (auto one = inPieces.begin(); one != inPieces.end(); ++one) {
            edges.push_back(one->top);
            edges.push_back(one->bottom);
            for (auto other = one + 1; other != inPieces.end(); ++other) {
                const double top = std::max(one->top, other->top), bottom = std::min(one->bottom, other->bottom);
                if (top >= bottom)
                    continue;
                const double apartAtTop = one->XAt(top) - other->XAt(top);
                const double apartAtBottom = one->XAt(bottom) - other->XAt(bottom);
                if ((apartAtTop < 0) != (apartAtBottom < 0) && apartAtTop != 0 && apartAtBottom != 0)
                    edges.push_back(top + (bottom - top) * apartAtTop / (apartAtTop - apartAtBottom));
            }
        }
        std::ranges::sort(edges);
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    }

    /// Within each band of a row, the edges of the spaces that the rule fills, as those spaces' left and right sides.
    void AddRow(std::span<const Piece> inPieces, cairo_fill_rule_t inRule)
    {
        std::vector<double>& edges = fBandEdges;
        FindBandEdges(inPieces, edges);
        auto& across = fAcross;
        for (size_t band = 0; band + 1 < edges.size(); ++band) {
            const double top = edges[band], bottom = edges[band + 1];
            const double middle = (top + bottom) / 2;
            across.clear();
            for (const Piece& piece : inPieces) {
                if (piece.top <= top && piece.bottom >= bottom)
                    across.emplace_back(piece.XAt(middle), &piece);
            }
            std::ranges::sort(across, {}, &std::pair<double, const Piece*>::first);
            int winding = 0;
            for (const auto& [x, piece] : across) {
                const bool wasInside = IsInside(winding, inRule);
                winding += piece->direction;
                if (wasInside != IsInside(winding, inRule))
                    AddWithinRow(piece->XAt(top), piece->XAt(bottom), wasInside ? top - bottom : bottom - top);
            }
        }
    }

    /// A piece of an edge within one row, covering a signed height, cut where it leaves the box at either side: what
    /// lies to the left of the box covers the whole row of it, and what lies to the right covers nothing in it.
    void AddWithinRow(double inFromX, double inToX, double inHeight)
    {
        const double width = fWidth;
        const double left = std::min(inFromX, inToX), right = std::max(inFromX, inToX);
        const double run = right - left;
        if (run == 0) {
            if (left < width)
                AddPiece(std::max(left, 0.0), std::max(left, 0.0), inHeight);
            return;
        }
        const auto heightBetween = [&](double inFrom, double inTo) {
            return inHeight * std::max(0.0, std::min(inTo, right) - std::max(inFrom, left)) / run;
        };
        if (left < 0)
            AddPiece(0, 0, heightBetween(left, 0));
        if (right > 0 && left < width)
            AddPiece(std::clamp(inFromX, 0.0, width), std::clamp(inToX, 0.0, width), heightBetween(0, width));
    }

    /// A piece of an edge inside the box and one row: each cell it crosses takes the area to the right of its part
    /// there, and the next cell the rest of that part's height.
    void AddPiece(double inFromX, double inToX, double inHeight)
    {
        float* cells = fCells.data();
        const double left = std::min(inFromX, inToX), right = std::max(inFromX, inToX);
        const auto addPart = [&](int inCell, double inMiddle, double inPartHeight) {
            cells[inCell] += float(inPartHeight * (inCell + 1 - inMiddle));
            cells[inCell + 1] += float(inPartHeight * (inMiddle - inCell));
        };
        const int firstCell = std::min(int(left), fWidth);
        fReached.emplace_back(firstCell, std::max(firstCell + 2, int(std::ceil(right)) + 1));
        if (right - left <= 0 || right <= firstCell + 1)
            return addPart(firstCell, (left + right) / 2, inHeight);
        const double heightPerRun = inHeight / (right - left);
        for (int cell = firstCell; cell < right; ++cell) {
            const double from = std::max(left, double(cell)), to = std::min(right, cell + 1.0);
            addPart(cell, (from + to) / 2, heightPerRun * (to - from));
        }
    }

    PixelBox fBox;
    int fWidth;
    /// For the row being worked out, a cell for each pixel, and two beyond the right edge for what edges there leave
    /// over.
    std::vector<float> fCells;
    /// The runs of the row's cells that edges reached, from the first to beyond the last.
    std::vector<std::pair<int, int>> fReached;
    std::vector<Piece> fPieces;
    /// Kept from row to row, so that a shape of many rows asks for memory a few times.
    std::vector<double> fBandEdges;
    std::vector<std::pair<double, const Piece*>> fAcross;
};

/// Lines through a cubic curve, few enough that none strays further than the flatness from it.
template<typename AddLine>
void Flatten(Vector inStart, Vector inControl1, Vector inControl2, Vector inEnd, AddLine inAddLine)
{
    const auto bend = [](Vector inA, Vector inB, Vector inC) {
        return std::hypot(inA.x - 2 * inB.x + inC.x, inA.y - 2 * inB.y + inC.y);
    };
    // A cubic strays from the chord of each of n equal steps by at most three quarters of its greatest bend over n².
    constexpr double kStrayPerBend = 0.75;
    const double greatest = std::max(bend(inStart, inControl1, inControl2), bend(inControl1, inControl2, inEnd));
    const int lines =
        std::clamp(int(std::ceil(std::sqrt(kStrayPerBend * greatest / kFlatness))), 1, kMostLinesPerCurve);
    Vector previous = inStart;
    for (int step = 1; step <= lines; ++step) {
        const double t = double(step) / lines, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        const Vector point { a * inStart.x + b * inControl1.x + c * inControl2.x + d * inEnd.x,
            a * inStart.y + b * inControl1.y + c * inControl2.y + d * inEnd.y };
        inAddLine(previous, point);
        previous = point;
    }
}

}

Coverage CoverageOf(const Path& inPath, cairo_fill_rule_t inRule, const PixelBox& inBox)
{
    if (inBox.IsEmpty())
        return Coverage(inBox);
    Accumulator accumulator(inBox);
    const auto addLine = [&](Vector inFrom, Vector inTo) { accumulator.AddLine(inFrom, inTo); };
    Vector current, subpathStart;
    const std::span<const cairo_path_data_t> data = inPath.Data();
    for (size_t index = 0; index < data.size(); index += size_t(data[index].header.length)) {
        const auto point = [&](size_t inAt) {
            return Vector { data[index + inAt].point.x, data[index + inAt].point.y };
        };
        switch (data[index].header.type) {
        case CAIRO_PATH_MOVE_TO:
            addLine(current, subpathStart);
            current = subpathStart = point(1);
            break;
        case CAIRO_PATH_LINE_TO:
            addLine(current, point(1));
            current = point(1);
            break;
        case CAIRO_PATH_CURVE_TO:
            Flatten(current, point(1), point(2), point(3), addLine);
            current = point(3);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            addLine(current, subpathStart);
            current = subpathStart;
            break;
        }
    }
    addLine(current, subpathStart);
    return accumulator.Resolve(inRule);
}

}
