// The window server's sets of pixels, with the shapes and operations that Sketcha adds.
#pragma once

#include "Support/CallGuard.h"
#include "WindowServer/Region.h"

#include <Platform/SketchaGeometry.h>

#include <span>
#include <vector>

namespace Sketcha {

using Dwend::PixelBox;

inline constexpr PixelBox kWholePlane { INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX };
inline constexpr PixelBox kWideOpen { kSkMinCoordinate, kSkMinCoordinate, kSkMaxCoordinate, kSkMaxCoordinate };

inline PixelBox ToBox(const Rect& inRect)
{
    return { inRect.left, inRect.top, inRect.right, inRect.bottom };
}
/// Null gives the empty box.
inline PixelBox ToBox(const Rect* inRect)
{
    return inRect != nullptr ? ToBox(*inRect) : PixelBox {};
}
inline PixelBox Inset(const PixelBox& inBox, int inX, int inY)
{
    return { inBox.left + inX, inBox.top + inY, inBox.right - inX, inBox.bottom - inY };
}
/// Edges beyond the plane are pinned to it.
Rect ToRect(const PixelBox& inBox);
DwRect ToDwRect(const PixelBox& inBox);
/// The box that lies in `inTo` as `inBox` lies in `inFrom`.
PixelBox MapBox(const PixelBox& inBox, const PixelBox& inFrom, const PixelBox& inTo);

class Area : public WindowServer::Region {
public:
    using Region::Region;
    Area() = default;
    Area(Region inRegion)
        : Region(std::move(inRegion))
    {
    }

    /// The pixels of a box for which a test holds.
    template<typename Test>
    static Area Where(const PixelBox& inBox, Test inTest);
    static Area RoundRect(const PixelBox& inBox, int inOvalWidth, int inOvalHeight);
    /// What a pen of that size covers on its way from one point to the other.
    static Area Stroke(Point inFrom, Point inTo, Point inPenSize);
    /// All that lies to the right of an edge. The exclusive-or of these around a closed outline is its inside.
    static Area RightOfEdge(Point inFrom, Point inTo);

    bool IsRectangle() const { return BoxCount() <= 1; }
    bool IsWideOpen() const;
    bool Contains(int inX, int inY) const { return Region::Contains(PixelBox { inX, inY, inX + 1, inY + 1 }); }

    Area operator&(const Area& inOther) const { return Region::operator&(inOther); }
    Area operator|(const Area& inOther) const { return Region::operator|(inOther); }
    Area operator-(const Area& inOther) const { return Region::operator-(inOther); }
    Area operator^(const Area& inOther) const { return (*this - inOther) | (inOther - *this); }

    /// The wide-open area stays where it is.
    Area Offset(int inX, int inY) const;
    /// Moves the area in place as `Offset` does, without asking for memory.
    void Move(int inX, int inY) noexcept;
    Area Inset(int inX, int inY) const;
    Area Mapped(const PixelBox& inFrom, const PixelBox& inTo) const;

private:
    Area InsetAlongOneAxis(int inX, int inY) const;
};

template<typename Test>
Area Area::Where(const PixelBox& inBox, Test inTest)
{
    std::vector<PixelBox> runs;
    for (int y = inBox.top; y < inBox.bottom; ++y) {
        for (int x = inBox.left; x < inBox.right; ++x) {
            if (!inTest(x, y))
                continue;
            if (!runs.empty() && runs.back().top == y && runs.back().right == x)
                ++runs.back().right;
            else
                runs.push_back({ x, y, x + 1, y + 1 });
        }
    }
    return Area(runs);
}

/// Null reads as empty.
const Area& AreaOf(RgnHandle inRegion);
/// Keeps what lies in the plane, and returns the region, which may be null.
RgnHandle Store(RgnHandle outRegion, const Area& inArea);

/// Sets what SkError answers, and returns it.
OSErr NoteStatus(OSStatus inStatus);

}

/// A region call that fails leaves memFullErr for SkError, so that its caller does not take the old region for the
/// result, nor a drawing that memory cut short for made.
#define SK_REGION_CATCH()                                                                                              \
    catch (const std::exception& inFailure)                                                                            \
    {                                                                                                                  \
        Sketcha::NoteStatus(memFullErr);                                                                               \
        ReportCaughtException(                                                                                         \
            PX_REPORT_PREFIX PX_CAUGHT_TEXT, inFailure, __func__, __FILE__, __LINE__, StatusToReport(memFullErr));     \
    }
