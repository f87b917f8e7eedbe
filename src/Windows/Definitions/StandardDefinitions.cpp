// The library's definition classes and frame views, as the making of a window asks for them.

#include "Windows/Definitions/StandardDefinitions.h"

#include "Controls/Definitions/Frames/PxDrawerFrameView.h"
#include "Controls/Definitions/Frames/PxPlainWindowView.h"
#include "Controls/Definitions/Frames/PxSheetWindowView.h"
#include "Controls/Definitions/Frames/PxWindowFrameView.h"
#include "Windows/Definitions/ClassicWDEFAdapter.h"
#include "Windows/Definitions/DrawerWindowDef.h"
#include "Windows/Definitions/ModalDialogDef.h"
#include "Windows/Definitions/PlainWindowDefs.h"

KyStringRef GetStandardDefinitionClassID(StandardDefinition inDefinition)
{
    using enum StandardDefinition;
    switch (inDefinition) {
    case kPxViewWrapperDef: return PxViewWrapperDef::GetClassID();
    case kPlainDialogDef: return PlainDialogDef::GetClassID();
    case kAltPlainDialogDef: return AltPlainDialogDef::GetClassID();
    case kModalDialogDef: return ModalDialogDef::GetClassID();
    case kModalAlertDef: return ModalAlertDef::GetClassID();
    case kSimpleFrameDef: return SimpleFrameDef::GetClassID();
    case kOverlayWindowDef: return OverlayWindowDef::GetClassID();
    case kSelectionWindowDef: return SelectionWindowDef::GetClassID();
    case kDrawerWindowDef: return DrawerWindowDef::GetClassID();
    case kClassicWDEFAdapter: return ClassicWDEFAdapter::GetClassID();
    }
    return nullptr;
}

OSStatus CreateWindowFrameView(UInt32 inType, ControlRef* outView)
{
    return PxWindowFrameView::Create(inType, outView);
}

OSStatus CreatePlainWindowView(UInt32 inVariant, ControlRef* outView)
{
    return PxPlainWindowView::Create(inVariant, outView);
}

OSStatus CreateSheetWindowView(ControlRef* outView)
{
    return PxSheetWindowView::Create(outView);
}

OSStatus CreateDrawerFrameView(ControlRef* outView)
{
    return PxDrawerFrameView::Create(outView);
}

OSStatus CreateWindowContentView(ControlRef* outView)
{
    return PxContentView::Create(outView);
}
