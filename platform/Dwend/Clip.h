// A context's clip, in canvas space: whole pixels as far as possible, and paths only for what those cannot say.
#pragma once

#include "Dwend/Path.h"
#include "Dwend/PixelRegion.h"

namespace Dwend {

struct Coverage;

/// Copies share their parts, so saving a clip allocates nothing.
class Clip {
public:
    const PixelBox& Bounds() const { return fBounds; }
    bool HasPaths() const { return fPaths != nullptr; }
    /// Whether the clip is a list of boxes rather than its bounds alone.
    bool HasBoxes() const { return fBoxes != nullptr; }

    void Intersect(const PixelBox& inBox);
    /// Intersects with the union of the boxes.
    void Intersect(std::span<const PixelBox> inBoxes);
    void Intersect(const PixelRegion& inRegion);
    void Intersect(const Path& inPath, cairo_fill_rule_t inRule, bool inAntialias);

    /// Calls a function with each box of whole pixels inside an area. Paths are not taken into account.
    template<typename Function>
    void ForEachBox(const PixelBox& inArea, Function inFunction) const
    {
        const PixelBox area = inArea.Intersection(fBounds);
        for (const PixelBox& box : fBoxes ? fBoxes->Boxes() : std::span(&fBounds, 1)) {
            if (const PixelBox part = box.Intersection(area); !part.IsEmpty())
                inFunction(part);
        }
    }

    /// The clip within one of the boxes that `ForEachBox` gives: that box, with the paths, as `Intersect` would make
    /// it, since no other box meets it.
    Clip WithinOwnBox(const PixelBox& inBox) const
    {
        Clip part;
        part.fBounds = inBox;
        part.fPaths = fPaths;
        return part;
    }

    /// Whether every path is to be drawn with smooth edges, so that its coverage is its area's share of each pixel.
    bool HasSmoothPaths() const;
    /// How much of each pixel of a box the paths let through, all of them together; the boxes are not taken into
    /// account. For a clip of smooth paths. The coverage is worked out once for all the reach that later boxes may
    /// ask of, such as the canvas, and kept with the paths.
    Coverage PathCoverage(const PixelBox& inBox, const PixelBox& inReach) const;

    /// Whether drawing is clipped nowhere inside the box.
    bool Holds(const PixelBox& inBox) const;

    /// Replaces cairo's clip, for drawing that stays inside an area.
    void SetOn(cairo_t* inCairo, const PixelBox& inArea) const;
    bool operator==(const Clip&) const = default;

private:
    struct PathLink {
        Path path;
        cairo_fill_rule_t rule;
        bool antialias;
        std::shared_ptr<const PathLink> next;
        /// The coverage of this path and all those after it, once it has been asked for.
        mutable std::shared_ptr<const Coverage> kept;
    };

    PixelBox fBounds = kEverywhere;
    /// Boxes that do not overlap; null when the bounds say it all.
    std::shared_ptr<const PixelRegion> fBoxes;
    std::shared_ptr<const PathLink> fPaths;
};

inline cairo_antialias_t AntialiasMode(bool inAntialias)
{
    return inAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
}

}
