// The entry points that register the built-in classes. Each returns the class's identifier, borrowed.
// The class registry finds them by name, so nobody has to call them.
#pragma once

#include <Plexa/Types.h>

// Declares the registration functions of the built-in classes, which share one shape: no
// arguments, and a string reference as the result. The window menu's function is the exception, as
// it returns a status and so can't be called through the same function pointer type. Because the
// registry looks these functions up by name, a function without a direct caller is still in use,
// and a renamed one would compile but no longer be found under its old name. The returned
// identifier is borrowed, so a caller must not release it, and must retain it to keep a reference
// of its own.
PX_BEGIN_C

/// Registers the class of the standard Window menu.
PLEXA_EXPORT OSStatus INIT_WindowMenu(void);

// The one name in this list without the _Px prefix, so a search for that prefix passes it by.
PLEXA_EXPORT KyStringRef _ClassicCDEFAdapterRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxApplicationRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxAtomViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxBevelButtonRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxChasingArrowsRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxCheckBoxRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxClipViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxClockViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxComboBoxRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxDataBrowserRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxDisclosureButtonRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxDisclosureTriangleRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxGroupBoxRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxGrowBoxViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxIconViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxImageViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxImageWellRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxKeywordEditorRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxLittleArrowsRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxMenuBarFrameViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxMenuBarViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxMenuRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxMenuViewRegisterClass(void);
// The name says PlacardView where the public header says only Placard; a lookup needs the exact
// spelling used here.
PLEXA_EXPORT KyStringRef _PxPlacardViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxPopupButtonRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxProgressBarRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxPushButtonRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxRadioButtonRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxRadioGroupRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxRelevanceBarRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxRoundButtonRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxScrollBarRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxScrollViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxSearchFieldRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxSegmentViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxSidebarViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxSliderRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxSplitViewRegisterClass(void);
// Registered apart from _PxSplitViewRegisterClass: each has its own entry point, so calling one
// does not stand in for the other.
PLEXA_EXPORT KyStringRef _PxSplitViewTwoRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxStandardMenuViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxStaticTextViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxTabbedViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxTextFieldRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxTextViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxToolbarItemRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxToolbarViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxUserPaneRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxViewRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxViewWindowWrapperDefRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxVisualSeparatorRegisterClass(void);
PLEXA_EXPORT KyStringRef _PxWindowHeaderViewRegisterClass(void);

// New entry points belong above this line, so that they are declared with the same linkage as the
// rest.
PX_END_C
