// A path in the form that cairo takes, which remembers whether it is nothing but rectangles.
#pragma once

#include "Dwend/Cairo.h"
#include "Dwend/Object.h"

#include <vector>

namespace Dwend {

/// A rectangle under a matrix that keeps the axes, cut to the coordinate limit; none when it is not drawable.
std::optional<Box> MapRect(const Matrix& inMatrix, const DwRect& inRect);

/// Each call maps its points through the given matrix. One point beyond the coordinate limit spoils the whole path, and
/// so does a shortage of memory, which the call passes on as std::bad_alloc: a spoiled path draws nothing and clips
/// everything away.
class Path {
public:
    void Clear();
    void MoveTo(const Matrix& inMatrix, Vector inPoint);
    void LineTo(const Matrix& inMatrix, Vector inPoint);
    void CurveTo(const Matrix& inMatrix, Vector inControl1, Vector inControl2, Vector inPoint);
    void QuadCurveTo(const Matrix& inMatrix, Vector inControl, Vector inPoint);
    void Close();
    void AddRect(const Matrix& inMatrix, const DwRect& inRect);
    void AddArc(
        const Matrix& inMatrix, Vector inCenter, double inRadius, double inStart, double inEnd, bool inClockwise);

    bool IsEmpty() const { return fData.empty(); }
    bool IsDrawable() const { return !fData.empty() && !fIsSpoiled; }
    const Box& Bounds() const { return fBounds; }
    /// The rectangles whose union the path encloses, when it holds nothing else; otherwise none.
    std::span<const Box> Rectangles() const
    {
        return fHasOnlyRectangles ? std::span(fRectangles) : std::span<const Box>();
    }
    /// The moves, lines, curves and closings, each a header followed by its points.
    std::span<const cairo_path_data_t> Data() const { return fData; }
    /// Makes this cairo's current path.
    void SetOn(cairo_t* inCairo) const;

private:
    /// Room for this many more entries of path data and rectangles, so that what follows cannot fail half done.
    void MakeRoom(std::size_t inData, std::size_t inRectangles = 0);
    void Append(cairo_path_data_type_t inVerb, std::initializer_list<Vector> inPoints);

    std::vector<cairo_path_data_t> fData;
    std::vector<Box> fRectangles;
    Box fBounds;
    Vector fCurrent;
    Vector fSubpathStart;
    bool fHasOnlyRectangles = true;
    bool fRectanglesAreMirrored = false;
    bool fIsSpoiled = false;
};

}
