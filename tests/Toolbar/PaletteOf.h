// Finding the palette of a toolbar's customisation sheet.
#pragma once

#include "Toolbar/PxToolbarView.h"

#include <vector>

/// The first toolbar view in a window's tree: in the customisation sheet, its palette.
inline PxToolbarView* PaletteOf(WindowRef inSheet)
{
    std::vector<PxView*> pending { PxView::FindPxView(PxViewGetRoot(inSheet)) };
    while (!pending.empty()) {
        PxView* const view = pending.back();
        pending.pop_back();
        if (auto* const palette = dynamic_cast<PxToolbarView*>(view))
            return palette;
        for (PxView* child = view->GetFirstSubview(); child != nullptr; child = child->GetNextView())
            pending.push_back(child);
    }
    return nullptr;
}
