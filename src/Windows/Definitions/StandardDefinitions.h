// What a new window is made of: one of the library's definition classes and, for some, a frame view.
#pragma once

#include <Plexa/WindowTypes.h>

enum class StandardDefinition {
    kPxViewWrapperDef,
    kPlainDialogDef,
    kAltPlainDialogDef,
    kModalDialogDef,
    kModalAlertDef,
    kSimpleFrameDef,
    kOverlayWindowDef,
    kSelectionWindowDef,
    kDrawerWindowDef,
    kClassicWDEFAdapter,
};

/// What that class's GetClassID answers.
KyStringRef GetStandardDefinitionClassID(StandardDefinition inDefinition);

/// What the Create of each view class makes. The caller owns the view.
OSStatus CreateWindowFrameView(UInt32 inType, ControlRef* outView);
OSStatus CreatePlainWindowView(UInt32 inVariant, ControlRef* outView);
OSStatus CreateSheetWindowView(ControlRef* outView);
OSStatus CreateDrawerFrameView(ControlRef* outView);
OSStatus CreateWindowContentView(ControlRef* outView);
OSStatus CreateMenuWindowView(MenuRef inMenu, ControlRef* outView);
OSStatus CreateMenuBarFrameView(ControlRef* outView);

/// The data that a window gives its frame view and its content view.
enum : OSType {
    kFrameViewTypeTag = 'type',              ///< PxWindowFrameType
    kFrameViewAttributesTag = 'watt',        ///< WindowAttributes
    kFrameViewTitleTag = 'titl',             ///< The address of a counted string, or null.
    kPxWindowContentViewColorTag = 'colr',   ///< RGBColor
    kPxWindowContentViewDwColorTag = 'dwcl', ///< DwColorRef
    kPxWindowContentViewBrushTag = 'brsh',   ///< ThemeBrush
    kPxWindowContentViewPatternTag = 'patt', ///< PixPatHandle
    kFrameViewIsKeyTag = 'key ',             ///< Boolean, as are the rest.
    kFrameViewIsFramelessTag = 'hack',
    kContentViewCompositedTag = 'comp',
    kContentViewNoInvalidateTag = 'ninv',
    kContentViewNoFillTag = 'nofl',
};

using PxWindowFrameType = UInt32;
enum : PxWindowFrameType {
    kDocumentFrameType = 1,
    kModalFrameType = 2,
    kUtilityFrameType = 3,
    kSideUtilityFrameType = 4,
};

/// The variants of the plain window view.
enum : UInt32 {
    kPlainWindowViewTransparent = 0,
    kPlainWindowViewFrameless = 1,
    kPlainWindowViewFramed = 2,
};

/// The parts of a root view that stand for regions of its window, and the parts of a title view.
enum : ControlPartCode {
    kFramePartBody = 1,
    kFramePartTitleBar = 2,
    kFramePartDragArea = 3,
    kFramePartBelowTitleBar = 4,
    kFramePartWithoutTitleBar = 5,
    kFramePartServerClip = 6,
    kTitlePartText = 1,
    kTitlePartProxyIcon = 2,
};
