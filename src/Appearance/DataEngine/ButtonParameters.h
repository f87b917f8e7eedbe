// A request for a button, decoded into its layout and what the layout engine needs to know.
#pragma once

#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/DataEngine/ThemeTransition.h"

constexpr ThemeButtonValue kNoPreviousValue = 0xFFFF;

enum : LayoutRegion {
    kButtonLabelRegion = 0,
    kButtonIndicatorRegion = 1
};

enum : LayoutState {
    kButtonStateRollover = 5,
    kButtonStatePressedOther = 6,
    kButtonStateDefault = 9,
};

enum : LayoutAttributes {
    kButtonAttributeSmall = 1 << 4,
    kButtonAttributeAlternate = 1 << 7,
    kButtonAttributeLarge = 1 << 8,
    kButtonAttributeLeft = 1 << 9,
    kButtonAttributeDown = 1 << 10,
    kButtonAttributeUp = 1 << 11,
};

struct BaseButtonInfo {
    SInt16 idLayout = 0;
    UInt16 transitionState = 0;
    sTransitionList transition;
    ThemeTextColor iLabelColor = 0;
    LayoutAttributes attributes = 0;
    LayoutState layoutState = kLayoutStateActive;
    bool indicatorOnly = false;
};

struct ThemeButtonDrawParam : BaseButtonInfo {
    ThemeButtonKind kind = kThemePushButton;
    const TThemeButtonDrawInfo* info = nullptr;
    ThemeLayoutRef layout;
    DwRect rButton {};
    DwRect rBounds {};
    DwRect rLabel {};

    ThemeButtonAdornment Adornment() const { return info->Original()->adornment; }
    LayoutRegion Region() const
    {
        return indicatorOnly ? LayoutRegion(kButtonIndicatorRegion) : LayoutRegion(kLayoutRegionStructure);
    }
    LayoutRequest Request() const { return { layout, rButton, attributes, { layoutState } }; }

    /// In the state in which the button covers most.
    LayoutRequest LargestRequest() const;
};

OSStatus SetupButtonParms(ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo, const DwRect& inRect,
    ThemeButtonDrawParam* outButton, ThemeButtonValue inPreviousValue = kNoPreviousValue);
OSStatus CalcButtonLabel(ThemeButtonDrawParam& ioButton);

/// With a region, the bounds are those of the shape that is stored in it.
OSStatus CalcButtonBounds(ThemeButtonDrawParam& ioButton, RgnHandle outRegion = nullptr);
/// Where a default push button is in its pulse, from 0 to 1 and back once a second; 1 for a button that does not
/// pulse, which draws its plain layout.
float ButtonPulse(const ThemeButtonDrawParam& inButton);
