// The standard controls that show or edit text, and the list box.
//
// Each Create call makes a visible control that the window owns. The window, any text and any style may be null.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/Lists.h>

PX_BEGIN_C

PLEXA_EXPORT OSStatus CreateStaticTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText,
    const ControlFontStyleRec* inStyle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateEditUnicodeTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText,
    Boolean inIsPassword, const ControlFontStyleRec* inStyle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateEditTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText,
    Boolean inIsPassword, Boolean inUseInlineInput, const ControlFontStyleRec* inStyle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateEditTextDialogControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateShrinkToFitEditControl(WindowRef inWindow, const Rect* inBounds, ConstStr255Param inText,
    const ControlFontStyleRec* inStyle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateScrollingTextBoxControl(WindowRef inWindow, const Rect* inBounds, SInt16 inContentResID,
    Boolean inAutoScroll, UInt32 inDelayBeforeAutoScroll, UInt32 inDelayBetweenAutoScroll, UInt16 inAutoScrollAmount,
    ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateListBoxControl(WindowRef inWindow, const Rect* inBounds, Boolean inAutoSize, SInt16 inRows,
    SInt16 inColumns, Boolean inHorizontalScroll, Boolean inVerticalScroll, SInt16 inCellHeight, SInt16 inCellWidth,
    Boolean inHasGrowSpace, const ListDefSpec* inDefinition, ControlRef* outControl);

PX_END_C
