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
    kFrameViewAttributesTag = 'watt', ///< WindowAttributes
    kFrameViewTitleTag = 'titl',      ///< The address of a counted string, or null.
    kFrameViewIsKeyTag = 'key ',      ///< Boolean, as are the rest.
    kContentViewCompositedTag = 'comp',
    kContentViewNoInvalidateTag = 'ninv',
    kContentViewNoFillTag = 'nofl',
};
