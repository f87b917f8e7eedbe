// The toolbar view's layout: one row of item views with the leftover width shared among the flexible ones and an
// overflow view for what does not fit, or a grid of equal columns for a palette; and the sizes the view asks for.

#include "Controls/Source/ViewClassSupport.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Toolbar/PxToolbar.h"
#include "Toolbar/PxToolbarView.h"

#include <Plexa/Controls.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace {

/// Every entry of the minimum-height table, whatever the metrics, mode and size.
constexpr float kMinimumHeight = 18;
// The lengths from here down to the slacks are for a scale factor of 1: each is multiplied by
// fScaleFactor and floored where it is used.
constexpr float kMargin = 8;
constexpr float kGap = 1;
constexpr float kIconAndLabelHeight = 48;
constexpr float kIconOnlyHeight = 32;
constexpr float kSlackWithBorder = 4;
constexpr float kSlackWithoutBorder = 5;
constexpr size_t kPaletteMinimumColumns = 4;
constexpr float kSlotTolerance = 0.1f;

// Only the width counts: a view that can grow in height alone takes no share of the leftover
// width.
bool IsFlexible(const PxToolbarView::LayoutInfo& inInfo)
{
    return inInfo.min.width != inInfo.max.width;
}

/// How the item views and the overflow view stood before a layout began to change them, put back unless the layout is
/// done whole: an item view's own call that memory runs out for would leave a row half placed. A layout put back is
/// run again the next time that the toolbar view needs its layout.
class LayoutUndo {
public:
    /// Notes how the views stand. Throws std::bad_alloc, before anything changes, where memory is too short.
    LayoutUndo(std::span<PxView* const> inViews, PxView* inOverflow, bool& outNeedsLayout)
        : fNeedsLayout(outNeedsLayout)
    {
        // Room for every view and the overflow view is taken at once, so that the push_back in
        // Note has no need to allocate.
        fViews.reserve(inViews.size() + 1);
        for (PxView* view : inViews)
            Note(view);
        if (inOverflow != nullptr)
            Note(inOverflow);
    }
    LayoutUndo(const LayoutUndo&) = delete;
    ~LayoutUndo()
    {
        if (fDone)
            return;
        // An exception also skips the line in LayoutItemsIfNecessary that clears this flag, so the
        // request for a new layout survives.
        fNeedsLayout = true;
        for (auto stood = fViews.rbegin(); stood != fViews.rend(); ++stood)
            PutBack(*stood);
    }

    // Must be called once the views stand as wanted; without it the destructor moves them all
    // back.
    void Done() { fDone = true; }

private:
    struct Stood {
        PxView* view;
        PxRect frame;
        bool shown;
    };

    void Note(PxView* inView) { fViews.push_back({ inView, inView->GetFrame(), inView->IsLatentlyVisible() }); }

    // A view that memory is still too short for stays as its failed call left it, until the next layout.
    static void PutBack(const Stood& inStood) noexcept
    {
        // This runs from a destructor, often while another exception is under way, so nothing may
        // escape. Each view has its own try, so that one failure does not keep the others from
        // being put back.
        try {
            PxView* const view = inStood.view;
            if (!DwRectEqualToRect(view->GetFrame(), inStood.frame))
                view->SetFrame(inStood.frame);
            if (inStood.shown && !view->IsLatentlyVisible())
                view->Show(true);
            else if (!inStood.shown && view->IsLatentlyVisible())
                view->Hide(true);
        } catch (...) {
        }
    }

    bool& fNeedsLayout;
    std::vector<Stood> fViews;
    bool fDone = false;
};

PxSize MinimumSizeOf(PxView* inView)
{
    PxSize minimum {};
    PxSize maximum {};
    inView->GetSizeConstraints(&minimum, &maximum);
    return minimum;
}

}

float PxToolbarView::Margin() const
{
    // Floored to whole units: at a scale factor of 1.5 the margin is 12 and the gap is 1, not 1.5.
    return fTightMetrics ? 0 : std::floor(fScaleFactor * kMargin);
}

float PxToolbarView::Gap() const
{
    return fTightMetrics ? 0 : std::floor(fScaleFactor * kGap);
}

// The flag is cleared only after the layout returns, so a layout that throws is still due.
void PxToolbarView::LayoutItemsIfNecessary()
{
    if (!fNeedsLayout)
        return;
    LayoutChildrenSelf();
    fNeedsLayout = false;
}

// Leaves fClippedView null for a palette or when creation fails, so every user of it tests for
// null; after a failure the next call tries again. The view starts hidden, and
// LayoutRowStartingAtIndex shows it when something is clipped.
void PxToolbarView::LoadClippedItemViewIfNecessary()
{
    if (fClippedView != nullptr || fIsPalette)
        return;
    ControlRef view = nullptr;
    if (_PxToolbarClippedItemsViewCreate(&view) != noErr || view == nullptr)
        return;
    fClippedView = PxView::FindPxView(view);
    AddSubView(fClippedView);
    fClippedView->Hide(false);
}

// The bounds inside the margins, or with the overflow view in place of the right margin. With a
// width of 400, a margin of 8 and an overflow view 20 wide, the right edge is at 392 without it
// and at 380 with it. For a palette both answers are the same.
PxRect PxToolbarView::GetAvailableLayoutBounds(bool inAssumeOverflow)
{
    PxRect bounds = GetBounds();
    const float margin = Margin();
    bounds.origin.x += margin;
    bounds.size.width -= margin;
    if (inAssumeOverflow && !fIsPalette) {
        LoadClippedItemViewIfNecessary();
        Rect best {};
        SInt16 baseline = 0;
        if (fClippedView != nullptr)
            GetBestControlRect(fClippedView->GetControlRef(), &best, &baseline);
        // The empty rectangle of a missing overflow view has no width, so the plain margin is
        // taken then.
        bounds.size.width -= std::max(margin, static_cast<float>(best.right - best.left));
    } else {
        bounds.size.width -= margin;
    }
    return bounds;
}

// The height is kept until fMinHeightValid is cleared, which a change of border or scale factor
// therefore calls for. At a scale factor of 1 it is 19 with the border and 18 without.
float PxToolbarView::GetMinimumHeight()
{
    if (!fMinHeightValid) {
        fMinHeight = kMinimumHeight + (fDrawBorder ? std::floor(fScaleFactor) : 0);
        fMinHeightValid = true;
    }
    return fMinHeight;
}

// The tallest minimum among the views, raised to a standard height when it falls just short of
// one. Small toolbars and those with labels only keep the plain maximum.
float PxToolbarView::DetermineRowHeight()
{
    float height = GetMinimumHeight();
    for (PxView* view : fOrderedSubViews)
        height = std::max(height, MinimumSizeOf(view).height);
    const PxToolbarDisplaySize size = fToolbarObj != nullptr ? fToolbarObj->GetDisplaySize() : 1;
    const PxToolbarDisplayMode mode = fToolbarObj != nullptr ? fToolbarObj->GetDisplayMode() : 1;
    if (size == kPxToolbarDisplaySizeSmall || mode == kPxToolbarDisplayModeLabelOnly)
        return height;
    const float target =
        std::floor(fScaleFactor * (mode == kPxToolbarDisplayModeIconOnly ? kIconOnlyHeight : kIconAndLabelHeight));
    const float slack = std::floor(fScaleFactor * (fDrawBorder ? kSlackWithBorder : kSlackWithoutBorder));
    // With icons and labels, a border and a scale factor of 1, the target is 48 and the slack 4:
    // heights from 44 up to 48 become 48, while 43 and 50 stay as they are.
    if (target - slack <= height && height < target)
        height = target;
    return height;
}

// Reads the frames as they stand now, not the minimum sizes, so the answer depends on an earlier
// layout. It is -1 for a toolbar and for an empty palette, which callers must not take for a
// width.
float PxToolbarView::DetermineGridWidth() const
{
    if (!fIsPalette)
        return -1;
    float width = -1;
    for (PxView* view : fOrderedSubViews)
        width = std::max(width, view->GetFrame().size.width);
    return width;
}

float PxToolbarView::DetermineMinimumWidth()
{
    const float margin = Margin();
    const float gap = Gap();
    if (fIsPalette) {
        // A palette asks for four columns at the least, or for fewer when it has fewer views. With
        // no views the factor of 0 cancels the grid width of -1, and only the margins remain.
        const size_t columns = std::min(kPaletteMinimumColumns, fOrderedSubViews.size());
        const float n = static_cast<float>(columns);
        return DetermineGridWidth() * n + gap * std::max(n - 1, 0.0f) + 2 * margin;
    }
    float width = 2 * margin;
    // The gap stands between views, so the first has none: three views of 32 with a gap of 1 and
    // margins of 8 need 16 + 96 + 2 = 114.
    for (size_t i = 0; i < fOrderedSubViews.size(); ++i)
        width += MinimumSizeOf(fOrderedSubViews[i]).width + (i > 0 ? gap : 0);
    return width;
}

bool PxToolbarView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    LoadViewsIfNecessary();
    // The layout has to come first, because DetermineGridWidth measures the frames that it sets.
    LayoutItemsIfNecessary();
    PxSize size {};
    if (fIsPalette) {
        const size_t count = fOrderedSubViews.size();
        // Integer division keeps four columns up to 19 views: 10 views make 4 columns and 3 rows,
        // and 24 views make 6 columns and 4 rows. The lower limit also keeps the divisor below
        // from being zero.
        const size_t columns = std::max(kPaletteMinimumColumns, count / kPaletteMinimumColumns);
        const size_t rows = count / columns + (count % columns != 0 ? 1 : 0);
        float rowHeight = GetMinimumHeight();
        for (PxView* view : fOrderedSubViews)
            rowHeight = std::max(rowHeight, MinimumSizeOf(view).height);
        const float n = static_cast<float>(columns);
        size = { DetermineGridWidth() * n + Gap() * (n - 1) + 2 * Margin(), rowHeight * static_cast<float>(rows) };
    } else {
        size = { static_cast<float>(ToCoordinate(DetermineMinimumWidth())),
            static_cast<float>(ToCoordinate(DetermineRowHeight())) };
    }
    if (!fDrawBorder && fTightMetrics)
        size.height -= 1;
    *outSize = size;
    StoreIfWanted(outBaseline, 0.0f);
    return true;
}

// Plans every view at its minimum width and the common row height, then lets
// LayoutRowStartingAtIndex widen and place them, once for a toolbar and row by row for a palette.
// False means only that there is no toolbar object.
bool PxToolbarView::LayoutChildrenSelf()
{
    if (fToolbarObj == nullptr)
        return false;
    KillAnimation();
    LoadViewsIfNecessary();
    LoadClippedItemViewIfNecessary();
    const PxRect bounds = GetBounds();
    const float rowHeight = DetermineRowHeight();
    PxPoint origin { DwRectGetMinX(bounds) + Margin(), DwRectGetMinY(bounds) };
    std::vector<LayoutInfo> layout;
    // An optional, because the object must be built inside the try below and yet live until the
    // method ends.
    std::optional<LayoutUndo> undo;
    // Without room for the lists the layout ends here, and the item views stay where they stand.
    try {
        layout.reserve(fOrderedSubViews.size());
        undo.emplace(fOrderedSubViews, fClippedView, fNeedsLayout);
    } catch (const std::bad_alloc&) {
        PX_REPORT("layoutInfo != NULL", "CantListItemViews", memFullErr);
        return true;
    }
    for (PxView* view : fOrderedSubViews) {
        LayoutInfo info {};
        view->GetSizeConstraints(&info.min, &info.max);
        // The origin is only a placeholder, as the row sets it when it places the view.
        info.frame = view->GetFrame();
        info.frame.size = { info.min.width, rowHeight };
        layout.push_back(info);
    }
    const float gridWidth = DetermineGridWidth();
    // A row that places nothing must end the loop, or the same start index would come round
    // forever. A toolbar stops after its single row, since the rest went to the overflow view.
    for (KyIndex start = 0; start < static_cast<KyIndex>(fOrderedSubViews.size());) {
        const KyIndex placed = LayoutRowStartingAtIndex(start, origin, gridWidth, layout);
        if (placed == 0 || !fIsPalette)
            break;
        start += placed;
        origin.y += rowHeight;
        origin.x = DwRectGetMinX(bounds) + Margin();
    }
    // This has to come before the second layout below: the outer undo is destroyed after the inner
    // layout returns and would otherwise take its work back. The second run starts with a positive
    // grid width, so it does not recur again.
    undo->Done();
    // A palette's first layout gives its item views the widths that its columns are made of.
    if (fIsPalette && gridWidth <= 0 && DetermineGridWidth() > 0)
        return LayoutChildrenSelf();
    return true;
}

// Works in three passes: measure how many views fit, share the leftover width among the flexible
// ones, then set the frames. Returns how many views were placed, with 0 also standing for a row
// left alone for want of memory. The indexes into ioLayout are those of fOrderedSubViews, not
// positions in the row.
KyIndex PxToolbarView::LayoutRowStartingAtIndex(
    KyIndex inStartIndex, PxPoint inStartPoint, float inGridWidth, std::vector<LayoutInfo>& ioLayout)
{
    const auto count = static_cast<KyIndex>(fOrderedSubViews.size());
    const float gap = Gap();
    // A palette without any width yet to divide by is placed as a toolbar would be.
    const bool grid = fIsPalette && inGridWidth > 0;
    // Both widths are measured from the row's start to the right edge, so the left margin is
    // already out of them.
    float validWidth = DwRectGetMaxX(GetAvailableLayoutBounds(false)) - inStartPoint.x;
    const float validWidthIfClipIsShown = DwRectGetMaxX(GetAvailableLayoutBounds(true)) - inStartPoint.x;

    float consumed = 0;
    KyIndex firstClipped = -1;
    KyIndex firstClippedIfShown = -1;
    float overflowCorrection = 0;
    // Without room for the lists of flexible and clipped views the row is left as it stands.
    std::vector<KyIndex> flexible;
    try {
        flexible.reserve(static_cast<size_t>(std::max<KyIndex>(count - inStartIndex, 0)));
    } catch (const std::bad_alloc&) {
        PX_REPORT("flexibleItems != NULL", "CantListFlexibleItems", memFullErr);
        return 0;
    }
    for (KyIndex i = inStartIndex; i < count && firstClipped < 0; ++i) {
        float width = ioLayout[i].min.width + (i != inStartIndex ? gap : 0);
        float toEnd = width;
        if (grid) {
            // The tolerance keeps a view as wide as the column in one slot. With a grid width of
            // 60 and a gap of 1, a second view of 60 has a width of 61 here: 59.9 / 60 truncates
            // to 0, plus 1 is one slot, where an exact 60 / 60 would give two.
            const float slots = std::max(1.0f, std::trunc((width - gap - kSlotTolerance) / inGridWidth) + 1);
            const float slotWidth = std::trunc(slots * inGridWidth + slots * gap);
            // A view is centred in its slot, so only the slot's left half of the spare room has to
            // fit along with the view itself.
            toEnd = width + (slotWidth - width) / 2;
            width = slotWidth;
        }
        // Notes where the row would break if the overflow view took its place, but goes on: that
        // break counts only if the views do not all fit in the full width either.
        if (firstClippedIfShown < 0 && consumed + toEnd > validWidthIfClipIsShown) {
            firstClippedIfShown = i;
            overflowCorrection = width;
        }
        if (consumed + toEnd > validWidth || (grid && validWidth - consumed < inGridWidth)) {
            firstClipped = i;
        } else {
            consumed += width;
            if (IsFlexible(ioLayout[i]))
                flexible.push_back(i);
        }
    }
    // With 384 to fill, or 372 beside the overflow view, views of 125 and a gap of 1 use 125, 251
    // and 377. If the third is the last, all stay. If a fourth follows, it breaks the full width,
    // so the row is cut at the third: 126 comes off, and 251 of 372 is used.
    if (firstClipped >= 0 && firstClippedIfShown >= 0) {
        if (firstClipped != firstClippedIfShown) {
            consumed -= overflowCorrection;
            if (!flexible.empty() && flexible.back() == firstClippedIfShown)
                flexible.pop_back();
        }
        firstClipped = firstClippedIfShown;
        validWidth = validWidthIfClipIsShown;
    } else if (firstClipped < 0) {
        firstClipped = count;
    }

    Ref<KyMutableArrayRef> clipped;
    if (!fIsPalette && firstClipped < count) {
        clipped = Adopted(KyArrayCreateMutable(nullptr, 0, nullptr));
        for (KyIndex i = firstClipped; i < count; ++i)
            KyArrayAppendValue(clipped, GetItemForSubView(fOrderedSubViews[i]));
        // The list is checked before any view is hidden, so that a failure here does not take
        // views out of the row with no entry to stand for them.
        if (clipped == nullptr || KyArrayGetCount(clipped) != count - firstClipped) {
            PX_REPORT("clippedItems != NULL", "CantListClippedItems", memFullErr);
            return 0;
        }
        for (KyIndex i = firstClipped; i < count; ++i)
            fOrderedSubViews[i]->Hide(true);
    }

    // Only widths are shared out: every planned frame has had the row's height since the list was made.
    float available = validWidth - consumed;
    if (!fForceItemsToMinSize && !fIsPalette) {
        while (available > 0 && !flexible.empty()) {
            // Rounded to whole units and never below 1, so that each round makes progress. For 10
            // units and three views the share is 3, then 1 for the last unit, which the first view
            // gets: 4, 3 and 3.
            const float share = std::max(1.0f, std::floor(available / static_cast<float>(flexible.size()) + 0.5f));
            float used = 0;
            for (size_t k = 0; k < flexible.size() && used != available;) {
                LayoutInfo& info = ioLayout[flexible[k]];
                // Such a view stays in the list and still counts in the next round's divisor.
                if (info.frame.size.width >= info.max.width) {
                    ++k;
                    continue;
                }
                // A view near its maximum takes just what it lacks and leaves the list: at 38 of
                // 40 with a share of 5 it takes 2, and the other 3 go into a later round. The
                // erase moves the next view to k, so k is not advanced.
                if (info.frame.size.width + share > info.max.width) {
                    used += info.max.width - info.frame.size.width;
                    info.frame.size.width = info.max.width;
                    flexible.erase(flexible.begin() + static_cast<std::ptrdiff_t>(k));
                } else {
                    used += share;
                    info.frame.size.width += share;
                    ++k;
                }
            }
            // Views that stand at their maximum take nothing more: the sharing ends with what is left unused.
            if (used == 0)
                break;
            available -= used;
        }
    }

    if (fClippedView != nullptr) {
        if (clipped != nullptr) {
            PxSize optimal {};
            fClippedView->GetOptimalSize(&optimal, nullptr);
            const PxRect bounds = GetBounds();
            // Set against the right edge of the bounds with no margin, the place that
            // GetAvailableLayoutBounds kept free. Its height is that of the row.
            fClippedView->SetFrame(PxRect { { DwRectGetMaxX(bounds) - optimal.width, DwRectGetMinY(bounds) },
                { optimal.width, ioLayout.empty() ? optimal.height : ioLayout[0].frame.size.height } });
            KyArrayRef list = clipped;
            fClippedView->SetData(kPxToolbarClippedItemsTag, kControlNoPart, sizeof(list), &list);
            fClippedView->Show(true);
        } else {
            fClippedView->Hide(true);
        }
    }

    // The start point moves along with the views, so the left edge is kept for counting columns.
    const float rowLeft = inStartPoint.x;
    KyIndex placed = 0;
    for (KyIndex i = inStartIndex; i < firstClipped; ++i) {
        PxRect frame = ioLayout[i].frame;
        if (grid) {
            const float slotWidth =
                std::max(1.0f, std::trunc((std::trunc((frame.size.width - 1) / inGridWidth) + 1) * inGridWidth));
            // Centres the view in its slot: 50 wide in a slot of 60 moves right by 5.
            const float offset = std::floor((slotWidth - frame.size.width) / 2 + 0.5f);
            if (offset > 0)
                inStartPoint.x += offset;
        }
        frame.origin = inStartPoint;
        fOrderedSubViews[i]->SetFrame(frame);
        inStartPoint.x += std::floor(frame.size.width + gap + 0.5f);
        if (grid) {
            float next = rowLeft;
            // Steps to the next column start. With a left edge of 8, a grid width of 60 and a gap
            // of 1, a view that fills its slot ends at 69, which is the next column; without the
            // half gap taken off, the loop would go on to 130. The grid test ensures a positive
            // step.
            while (next <= inStartPoint.x - gap / 2)
                next += inGridWidth + gap;
            inStartPoint.x = next;
        }
        // The empty slot gets a frame like any other view and counts as placed, but is not shown
        // here.
        if (fOrderedSubViews[i] != fEmptySlot)
            fOrderedSubViews[i]->Show(true);
        ++placed;
    }
    return placed;
}
