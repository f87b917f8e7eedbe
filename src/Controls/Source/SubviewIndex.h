// Where the subviews of a crowded view lie, so that a change to one of them need not look at all the others.
#pragma once

#include "Controls/Source/RectGrid.h"

#include <unordered_map>
#include <unordered_set>

class PxView;

/// Holds the visible, composited subviews by the bounds of their structures. A subview that has changed is filed
/// again only when the index is next asked.
class SubviewIndex {
public:
    /// With fewer subviews, looking at each is quicker.
    static constexpr size_t kFewestSubviews = 32;

    explicit SubviewIndex(const PxView& inParent);

    void Touch(PxView* inSubview);
    void Forget(PxView* inSubview);
    std::vector<PxView*> Meeting(const PxRect& inRect);

private:
    void Unfile(PxView* inSubview);
    void FileTouched();

    RectGrid<PxView*> fGrid;
    std::unordered_map<PxView*, PxRect> fFiled;
    std::unordered_set<PxView*> fTouched;
};
