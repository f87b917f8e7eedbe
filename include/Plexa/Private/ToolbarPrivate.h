// What a window's frame needs of its toolbar.
#pragma once

#include <Plexa/Toolbar.h>

PX_BEGIN_C

/// The toolbar view's data, one Boolean each.
enum PX_TYPED(OSType) {
    kPxToolbarViewRenderBackgroundTag = 'back',
    kPxToolbarViewConfigModeTag = 'conf',
};

/// Makes a hidden view of a toolbar in the window's root view, which owns it.
PLEXA_EXPORT OSStatus _PxToolbarViewCreate(WindowRef inWindow, PxToolbarRef inToolbar, ControlRef* outView);
PLEXA_EXPORT OSStatus _PxToolbarViewSetToolbar(ControlRef inView, PxToolbarRef inToolbar);

/// A window is about to show the toolbar, or has hidden it.
PLEXA_EXPORT void _PxToolbarNotifyWindowWillShow(PxToolbarRef inToolbar);
PLEXA_EXPORT void _PxToolbarNotifyWindowWillHide(PxToolbarRef inToolbar);

PX_END_C
