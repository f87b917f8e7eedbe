// The tables that give each window class its tier, scope and shadow, and map classes to definition ids.
#pragma once

#include <Plexa/WindowTypes.h>

/// The top-level groups, front to back.
using WindowTier = SInt16;
enum : WindowTier {
    kOverlayTier,
    kHelpTier,
    kMenuTier,
    kMenuBarTier,
    kUtilityTier,
    kTearOffMenuTier,
    kModalTier,
    kFloatingTier,
    kToolbarTier,
    kDocumentTier,
    kDesktopTier,
    kWindowTierCount,
    kInvalidTier,
};

constexpr SInt16 kUnknownProcID = -1;

/// Attributes that have no public name.
enum : WindowAttributes {
    kWindowRetiredAttribute = 1u << 10,     ///< Dropped from every request.
    kWindowToolbarLookAttribute = 1u << 11, ///< Like metal and plastic, it changes how the toolbar is drawn.
};

/// The ids of the library's own definitions.
enum : SInt16 {
    kWindowDocumentProc = 1024,
    kWindowPlainDialogProc = 1040,
    kWindowShadowDialogProc = 1041,
    kWindowModalDialogProc = 1042,
    kWindowMovableModalDialogProc = 1043,
    kWindowAlertProc = 1044,
    kWindowMovableAlertProc = 1045,
    kWindowMovableModalGrowProc = 1046,
    kWindowFloatProc = 1057,
    kWindowFloatSideProc = 1073,
    kWindowSheetProc = 1088,
    kWindowSimpleProc = 1104,
    kWindowSimpleFrameProc = 1105,
    kWindowSheetAlertProc = 1120,
    kWindowOverlayProc = 1136,
    kWindowSelectionProc = 1152,
    kWindowFramelessProc = 1168,
    kWindowDrawerProc = 1184,
    kWindowMenuProc = 1200,
    kWindowMenuBarProc = 1216,
    kWindowTearOffMenuProc = 1232,
};

/// The resource ids of those definitions whose variants carry attributes.
enum : SInt16 {
    kDocumentDefinitionResID = 64,
    kFloatingDefinitionResID = 66,
    kSideFloatingDefinitionResID = 67,
    kClassicFloatingDefinitionResID = 124,
};

/// A definition id is a resource id times 16 plus a variant.
constexpr SInt16 ProcIDToResourceID(SInt16 inProcID)
{
    return static_cast<SInt16>(inProcID >> 4);
}

constexpr SInt16 ProcIDToVariant(SInt16 inProcID)
{
    return inProcID & 0xF;
}

/// Looser than IsValidWindowClass: it lets the non-retained class pass.
constexpr bool ValidWindowClass(WindowClass inClass)
{
    return inClass >= kAlertWindowClass && inClass <= kTearOffMenuWindowClass;
}

constexpr bool ScopeAffectsOthers(WindowActivationScope inScope)
{
    return inScope != kWindowActivationScopeNone && inScope != kWindowActivationScopeIndependent;
}

WindowTier TierFromClass(WindowClass inClass);
WindowActivationScope ScopeFromClass(WindowClass inClass);
WindowAttributes GetOptionalAttributes(WindowClass inClass);
void ShadowFromClass(WindowClass inClass, UInt8* outStyle, UInt8* outWeight);
PxWindowAvailability AvailabilityFromClass(WindowClass inClass);

/// Adds the attributes that a class always has, and drops those that it never has.
void AdjustAttributes(WindowClass inClass, WindowAttributes* ioAttributes);

bool MapClassAndAttributesToDefProc(
    WindowClass inClass, WindowAttributes inAttributes, SInt16 inHint, SInt16* outProcID);
bool MapDefProcToClassAndAttributes(SInt16 inProcID, WindowClass* outClass, WindowAttributes* outAttributes);
SInt16 MapClassicToAppearanceDefProc(SInt16 inProcID);

inline SInt16 MapClassicProcID(SInt16* ioProcID)
{
    return *ioProcID = MapClassicToAppearanceDefProc(*ioProcID);
}

/// As the debugging output prints it.
const char* NameOfWindowClass(WindowClass inClass);
