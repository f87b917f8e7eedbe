// Finding the palette and the other views of a toolbar's customisation sheet.
#pragma once

#include "Toolbar/PxToolbarView.h"

#include <vector>

/// The first view in a window's tree that passes the test.
template<typename Test>
PxView* FindViewIn(WindowRef inWindow, Test inTest)
{
    std::vector<PxView*> pending { PxView::FindPxView(PxViewGetRoot(inWindow)) };
    while (!pending.empty()) {
        PxView* const view = pending.back();
        pending.pop_back();
        if (inTest(view))
            return view;
        for (PxView* child = view->GetFirstSubview(); child != nullptr; child = child->GetNextView())
            pending.push_back(child);
    }
    return nullptr;
}

/// The first toolbar view in a window's tree: in the customisation sheet, its palette.
inline PxToolbarView* PaletteOf(WindowRef inSheet)
{
    return static_cast<PxToolbarView*>(
        FindViewIn(inSheet, [](PxView* inView) { return dynamic_cast<PxToolbarView*>(inView) != nullptr; }));
}
