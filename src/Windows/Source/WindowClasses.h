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
