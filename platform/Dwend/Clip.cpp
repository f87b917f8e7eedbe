// Intersecting clips, and handing them to cairo.

#include "Dwend/Clip.h"

#include "Dwend/PixelRegion.h"

namespace Dwend {

namespace {

class Region {
public:
    explicit Region(std::span<const PixelBox> inBoxes) { InitRegion(fRegion, inBoxes, kEverywhere); }
    Region(const Region&) = delete;
    ~Region() { pixman_region32_fini(&fRegion); }

    void Intersect(Region&& inOther) { MadeOrThrow(pixman_region32_intersect(&fRegion, &fRegion, &inOther.fRegion)); }

    std::vector<PixelBox> Boxes()
    {
        int count = 0;
        const pixman_box32_t* first = pixman_region32_rectangles(&fRegion, &count);
        std::vector<PixelBox> boxes;
        boxes.reserve(count);
        for (const pixman_box32_t& box : std::span(first, count))
            boxes.push_back({ box.x1, box.y1, box.x2, box.y2 });
        return boxes;
    }

private:
    pixman_region32_t fRegion;
};

}

bool Clip::Holds(const PixelBox& inBox) const
{
    if (HasPaths() || fBounds.Intersection(inBox) != inBox)
        return false;
    // The boxes do not overlap, so they hold it when their parts of it add up to all of it.
    size_t covered = 0;
    ForEachBox(inBox, [&](const PixelBox& inPart) { covered += size_t(inPart.Width()) * inPart.Height(); });
    return covered == size_t(inBox.Width()) * inBox.Height();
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
    Region region(inBoxes);
    if (fBoxes)
        region.Intersect(Region(*fBoxes));
    fBoxes = std::make_shared<std::vector<PixelBox>>(region.Boxes());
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

void Clip::SetOn(cairo_t* inCairo, const PixelBox& inArea) const
{
    cairo_reset_clip(inCairo);
    cairo_new_path(inCairo);
    ForEachBox(inArea,
        [&](const PixelBox& inBox) { cairo_rectangle(inCairo, inBox.left, inBox.top, inBox.Width(), inBox.Height()); });
    cairo_clip(inCairo);
    for (const PathLink* link = fPaths.get(); link != nullptr; link = link->next.get()) {
        link->path.SetOn(inCairo);
        cairo_set_fill_rule(inCairo, link->rule);
        cairo_set_antialias(inCairo, AntialiasMode(link->antialias));
        cairo_clip(inCairo);
    }
}

}
