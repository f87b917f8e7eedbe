// Building paths, and the calls on paths that are kept apart from a context.

#include "Dwend/Path.h"

#include <algorithm>
#include <new>
#include <numbers>

namespace Dwend {

// Builds path data in canvas coordinates. The drawing calls map their points through the given
// matrix and pass them to Append, which checks them against the coordinate limit, stores a header
// with its points, and keeps the bounds and the current point up to date. Arcs and quadratic
// curves are turned into cubic curves on the way. AddRect also records the mapped box, so that a
// path made of nothing but rectangles can be answered as boxes. A refused point or a failed
// allocation marks the path as spoiled until Clear, and SetOn hands the finished data to cairo.
constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kQuarterTurn = kFullTurn / 4;
/// A move, three lines, each a header and a point, and the closing header.
constexpr std::size_t kRectangleData = 4 * 2 + 1;

// Two opposite corners describe the result only under a matrix that keeps the axes. AddRect calls
// this for other matrices too, and then uses no more than whether there is an answer.
std::optional<Box> MapRect(const Matrix& inMatrix, const DwRect& inRect)
{
    const Vector first = Apply(inMatrix, Vector { inRect.origin.x, inRect.origin.y });
    const Vector last = Apply(
        inMatrix, Vector { double(inRect.origin.x) + inRect.size.width, double(inRect.origin.y) + inRect.size.height });
    // An infinity or a NaN in one term makes the sum non-finite, so one test covers the four
    // values. It has to come before the clamping, which would let a NaN through.
    if (!IsDrawable(inRect) || !std::isfinite(first.x + first.y + last.x + last.y))
        return std::nullopt;
    const auto cut = [](double inValue) { return std::clamp<double>(inValue, -kCoordinateLimit, kCoordinateLimit); };
    return Box::Between({ cut(first.x), cut(first.y) }, { cut(last.x), cut(last.y) });
}

// Bounds and current point keep their old values here: Append starts the bounds afresh when it
// finds the data empty.
void Path::Clear()
{
    fData.clear();
    fRectangles.clear();
    fHasOnlyRectangles = true;
    fIsSpoiled = false;
}

namespace {

/// Grows as push_back would, so that many small additions stay cheap.
template<typename T>
void Reserve(std::vector<T>& ioVector, std::size_t inMore)
{
    // With 10 entries in a capacity of 10, asking for 3 more reserves max(13, 20) = 20.
    if (ioVector.capacity() - ioVector.size() < inMore)
        ioVector.reserve(std::max(ioVector.size() + inMore, 2 * ioVector.capacity()));
}

}

void Path::MakeRoom(std::size_t inData, std::size_t inRectangles)
{
    try {
        Reserve(fData, inData);
        Reserve(fRectangles, inRectangles);
    } catch (const std::bad_alloc&) {
        // A path that lacks a part is not the one asked for: drawn or clipped to, it would be wrong.
        fIsSpoiled = true;
        throw;
    }
}

// The points are checked before anything is stored, so a refused call leaves the data as it was
// and changes nothing but the spoiled mark.
void Path::Append(cairo_path_data_type_t inVerb, std::initializer_list<Vector> inPoints)
{
    if (!std::ranges::all_of(inPoints, IsWithinLimit)) {
        fIsSpoiled = true;
        return;
    }
    MakeRoom(inPoints.size() + 1);
    // The bounds begin as a box without area at the first point. There is a first point to read,
    // because Close, the one caller without points, returns early on an empty path.
    if (fData.empty())
        fBounds = Box::Between(*inPoints.begin(), *inPoints.begin());
    // The length counts the header itself: 2 for a move or a line, 4 for a curve, 1 for a closing.
    fData.push_back({ .header = { inVerb, int(inPoints.size()) + 1 } });
    for (const Vector point : inPoints) {
        fData.push_back({ .point = { point.x, point.y } });
        fBounds = fBounds.Including(point);
        fCurrent = point;
    }
    // Moves and closings enclose nothing by themselves, so they leave the rectangle mark alone.
    // Lines and curves clear it, even those that AddRect adds, which is why AddRect sets it again
    // at its end.
    if (inVerb == CAIRO_PATH_MOVE_TO)
        fSubpathStart = fCurrent;
    else if (inVerb != CAIRO_PATH_CLOSE_PATH)
        fHasOnlyRectangles = false;
}

void Path::MoveTo(const Matrix& inMatrix, Vector inPoint)
{
    Append(CAIRO_PATH_MOVE_TO, { Apply(inMatrix, inPoint) });
}

void Path::LineTo(const Matrix& inMatrix, Vector inPoint)
{
    Append(IsEmpty() ? CAIRO_PATH_MOVE_TO : CAIRO_PATH_LINE_TO, { Apply(inMatrix, inPoint) });
}

void Path::CurveTo(const Matrix& inMatrix, Vector inControl1, Vector inControl2, Vector inPoint)
{
    if (IsEmpty())
        MoveTo(inMatrix, inControl1);
    Append(CAIRO_PATH_CURVE_TO, { Apply(inMatrix, inControl1), Apply(inMatrix, inControl2), Apply(inMatrix, inPoint) });
}

// Raises the curve to a cubic one, whose controls lie two thirds of the way from each end to the
// single control. From 0 over 3 to 6 they are (0 + 6) / 3 = 2 and (6 + 6) / 3 = 4. The current
// point is already mapped, so the other points must be mapped before they are mixed with it.
void Path::QuadCurveTo(const Matrix& inMatrix, Vector inControl, Vector inPoint)
{
    if (IsEmpty())
        MoveTo(inMatrix, inControl);
    const Vector control = Apply(inMatrix, inControl);
    const Vector end = Apply(inMatrix, inPoint);
    const auto towardControl = [&](Vector inFrom) {
        return Vector { (inFrom.x + 2 * control.x) / 3, (inFrom.y + 2 * control.y) / 3 };
    };
    Append(CAIRO_PATH_CURVE_TO, { towardControl(fCurrent), towardControl(end), end });
}

void Path::Close()
{
    if (IsEmpty())
        return;
    Append(CAIRO_PATH_CLOSE_PATH, {});
    // Append had no point to take as the current one, and a quadratic curve that follows must set
    // out from the start of the closed subpath.
    fCurrent = fSubpathStart;
}

void Path::AddRect(const Matrix& inMatrix, const DwRect& inRect)
{
    const std::optional<Box> mapped = MapRect(inMatrix, inRect);
    if (!mapped)
        return;
    // A matrix that flips one axis reverses the winding. Overlapping rectangles of opposite
    // winding can cancel out, 1 - 1 = 0, and then the path no longer encloses their union, so a
    // mixture is not reported as rectangles.
    const bool isMirrored = inMatrix.xx * inMatrix.yy < 0;
    const bool staysRectangles =
        fHasOnlyRectangles && KeepsAxes(inMatrix) && (fRectangles.empty() || isMirrored == fRectanglesAreMirrored);

    Box box { inRect.origin.x, inRect.origin.y, double(inRect.origin.x) + inRect.size.width,
        double(inRect.origin.y) + inRect.size.height };
    if (KeepsAxes(inMatrix)) {
        // The cut box serves, with its corners put back in the order that the matrix gives them.
        box = *mapped;
        // With xx = -1, a rectangle from 10 to 30 maps to the box from -30 to -10. Swapped, the
        // outline runs from -10 to -30, as the mapped corners would, and its winding agrees with
        // isMirrored.
        if (inMatrix.xx < 0)
            std::swap(box.left, box.right);
        if (inMatrix.yy < 0)
            std::swap(box.top, box.bottom);
    }
    const Matrix& matrix = KeepsAxes(inMatrix) ? kIdentity : inMatrix;
    // Room for the whole outline and its box is made before the first move, so a shortage of
    // memory cannot leave part of a rectangle behind.
    MakeRoom(kRectangleData, staysRectangles ? 1 : 0);
    MoveTo(matrix, { box.left, box.top });
    LineTo(matrix, { box.right, box.top });
    LineTo(matrix, { box.right, box.bottom });
    LineTo(matrix, { box.left, box.bottom });
    Close();

    fHasOnlyRectangles = staysRectangles;
    fRectanglesAreMirrored = isMirrored;
    if (staysRectangles)
        fRectangles.push_back(*mapped);
}

void Path::AddArc(
    const Matrix& inMatrix, Vector inCenter, double inRadius, double inStart, double inEnd, bool inClockwise)
{
    if (!std::isfinite(inStart + inEnd)) {
        fIsSpoiled = true;
        return;
    }
    // Angles arrive in single precision, so a whole turn is only nearly one.
    constexpr double kSlack = 1e-5;
    // A sweep runs in the asked direction: clockwise from 0 to a quarter turn gives minus a
    // quarter, which becomes three quarters. A difference of a whole turn or more, either way, is
    // drawn as one full circle.
    double sweep = inClockwise ? inStart - inEnd : inEnd - inStart;
    if (std::abs(sweep) > kFullTurn - kSlack)
        sweep = kFullTurn;
    else if (sweep < 0)
        sweep += kFullTurn;

    // One curve serves for up to a quarter turn. The slack keeps a half turn that is a hair too
    // long at 2 curves instead of 3, and the lower bound of 1 avoids a division by zero when the
    // sweep is 0.
    const int steps = std::max(1, int(std::ceil(sweep / kQuarterTurn - kSlack)));
    const double step = (inClockwise ? -sweep : sweep) / steps;
    // The usual length of a cubic's handles for an arc, as a share of the radius: about 0.5523 for
    // a quarter turn. It is negative for a clockwise step, which turns the handles around with the
    // direction.
    const double handle = 4 * std::tan(step / 4) / 3;
    const auto pointAt = [&](double inAngle, double inAlongTangent) {
        const double sine = std::sin(inAngle);
        const double cosine = std::cos(inAngle);
        return Vector { inCenter.x + inRadius * (cosine - inAlongTangent * sine),
            inCenter.y + inRadius * (sine + inAlongTangent * cosine) };
    };
    // Joins the arc to what is there with a straight line, or starts the path when it is empty.
    LineTo(inMatrix, pointAt(inStart, 0));
    for (int index = 0; index < steps; ++index) {
        const double from = inStart + index * step;
        CurveTo(inMatrix, pointAt(from, handle), pointAt(from + step, -handle), pointAt(from + step, 0));
    }
}

void Path::SetOn(cairo_t* inCairo) const
{
    const cairo_path_t path { CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(fData.data()), int(fData.size()) };
    // Appending adds to cairo's current path, so the old one has to be dropped first.
    Cairo::cairo_new_path(inCairo);
    Cairo::cairo_append_path(inCairo, &path);
}

}
