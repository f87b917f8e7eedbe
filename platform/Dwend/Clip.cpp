// Intersecting clips, and handing them to cairo.

#include "Dwend/Clip.h"

#include "Dwend/PixelRegion.h"
#include "Dwend/RasterComposite.h"
#include "Dwend/RasterCoverage.h"

namespace Dwend {

bool Clip::Holds(const PixelBox& inBox) const
{
    if (HasPaths() || fBounds.Intersection(inBox) != inBox)
        return false;
    // The boxes do not overlap, so they hold it when their parts of it add up to all of it.
    size_t covered = 0;
    ForEachBox(inBox, [&](const PixelBox& inPart) { covered += size_t(inPart.Width()) * inPart.Height(); });
    return covered == size_t(inBox.Width()) * inBox.Height();
}

bool Clip::HasSmoothPaths() const
{
    for (const PathLink* link = fPaths.get(); link != nullptr; link = link->next.get()) {
        if (!link->antialias)
            return false;
    }
    return true;
}

Coverage Clip::PathCoverage(const PixelBox& inBox, const PixelBox& inReach) const
{
    if (!fPaths)
        return Coverage::Whole(inBox);
    if (inBox.IsEmpty())
        return Coverage(inBox);
    const PixelBox reach = inReach.Intersection(fBounds).Union(inBox);
    const std::shared_ptr<const Coverage>& kept = fPaths->kept;
    if (!kept || kept->box.Intersection(inBox) != inBox) {
        Coverage coverage = CoverageOf(fPaths->path, fPaths->rule, reach);
        for (const PathLink* link = fPaths->next.get(); link != nullptr; link = link->next.get())
            IntersectCoverage(coverage.bytes, CoverageOf(link->path, link->rule, reach).bytes);
        fPaths->kept = std::make_shared<const Coverage>(std::move(coverage));
    }
    Coverage part(inBox);
    for (int y = inBox.top; y < inBox.bottom; ++y)
        std::copy_n(kept->At(inBox.left, y), inBox.Width(), part.At(inBox.left, y));
    return part;
}

void Clip::Intersect(const PixelBox& inBox)
{
    fBounds = fBounds.Intersection(inBox);
    if (!fBoxes)
        return;
    PixelBox bounds;
    int count = 0;
    ForEachBox(fBounds, [&](const PixelBox& inPart) {
        bounds = bounds.Union(inPart);
        ++count;
    });
    fBounds = bounds;
    if (count <= 1)
        fBoxes = nullptr;
}

void Clip::Intersect(std::span<const PixelBox> inBoxes)
{
    if (inBoxes.size() <= 1)
        return Intersect(inBoxes.empty() ? PixelBox() : inBoxes.front());
    Intersect(PixelRegion(inBoxes, kEverywhere));
}

void Clip::Intersect(const PixelRegion& inRegion)
{
    if (inRegion.Boxes().size() <= 1)
        return Intersect(inRegion.Bounds());
    fBoxes = std::make_shared<const PixelRegion>(fBoxes ? inRegion & *fBoxes : inRegion);
    Intersect(fBounds);
}

void Clip::Intersect(const Path& inPath, cairo_fill_rule_t inRule, bool inAntialias)
{
    if (!inPath.IsDrawable())
        return Intersect(PixelBox());

    const std::span<const Box> rectangles = inPath.Rectangles();
    const bool isUnion = rectangles.size() == 1 || (!rectangles.empty() && inRule == CAIRO_FILL_RULE_WINDING);
    if (isUnion && (!inAntialias || std::ranges::all_of(rectangles, &Box::IsAligned))) {
        if (rectangles.size() == 1)
            return Intersect(rectangles.front().Rounded());
        std::vector<PixelBox> boxes(rectangles.size());
        std::ranges::transform(rectangles, boxes.begin(), &Box::Rounded);
        return Intersect(boxes);
    }
    Intersect(inPath.Bounds().Enclosing());
    fPaths = std::make_shared<PathLink>(PathLink { inPath, inRule, inAntialias, fPaths });
}

namespace {

PixelBox ClipExtents(cairo_t* inCairo)
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    Cairo::cairo_clip_extents(inCairo, &left, &top, &right, &bottom);
    return Box { left, top, right, bottom }.Enclosing();
}

/// cairo meets a shortage of memory for a clip by clipping everything away or nothing, without a word: a clip whose
/// extents are not the ones it must have is taken for that.
void RequireClip(cairo_t* inCairo, const PixelBox& inBefore, const PixelBox& inWanted)
{
    const PixelBox extents = ClipExtents(inCairo);
    if (Cairo::cairo_status(inCairo) == CAIRO_STATUS_NO_MEMORY || extents.Intersection(inBefore) != extents
        || extents.IsEmpty() != inWanted.IsEmpty())
        throw std::bad_alloc();
}

}

void Clip::SetOn(cairo_t* inCairo, const PixelBox& inArea) const
{
    Cairo::cairo_reset_clip(inCairo);
    // Without a clip, cairo's extents are the surface's.
    const PixelBox surface = ClipExtents(inCairo);
    PixelBox extents = surface;
    // The surface clips to itself; a clip that cairo is not given is one that its drawing need not copy, which it
    // would do without checking that it had the memory.
    if (fBoxes || fBounds.Intersection(surface) != surface) {
        Cairo::cairo_new_path(inCairo);
        ForEachBox(inArea, [&](const PixelBox& inBox) {
            Cairo::cairo_rectangle(inCairo, inBox.left, inBox.top, inBox.Width(), inBox.Height());
        });
        Cairo::cairo_clip(inCairo);
        const PixelBox wanted = fBounds.Intersection(inArea).Intersection(surface);
        RequireClip(inCairo, surface, wanted);
        extents = wanted;
    }
    for (const PathLink* link = fPaths.get(); link != nullptr; link = link->next.get()) {
        link->path.SetOn(inCairo);
        Cairo::cairo_set_fill_rule(inCairo, link->rule);
        Cairo::cairo_set_antialias(inCairo, AntialiasMode(link->antialias));
        Cairo::cairo_clip(inCairo);
        // cairo clips everything away for a path that encloses no area.
        const Box& bounds = link->path.Bounds();
        const bool hasArea = bounds.right > bounds.left && bounds.bottom > bounds.top;
        const PixelBox wanted = hasArea ? extents.Intersection(bounds.Enclosing()) : PixelBox();
        RequireClip(inCairo, extents, wanted);
        extents = ClipExtents(inCairo);
    }
}

}
