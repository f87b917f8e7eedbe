// A layout resource, read where it lies: boundaries worked out from a rectangle, and the parts between them.
#pragma once

#include "Support/ByteStream.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/DwGeometry.h>

#include <array>
#include <optional>
#include <ranges>

enum : OSStatus {
    kLayoutBadBoundaryErr = -18053,
    kLayoutBadAnchorErr = -18054,
    kLayoutBadLimitErr = -18055,
    kLayoutBadMetaSelectorErr = -18056,
    kLayoutBadOffsetTypeErr = -18057,
    kLayoutEmptyErr = -18058,
    kLayoutBadFillTypeErr = -18063,
};

/// A part follows one of the caller's states, and has a fill for each value of it.
using LayoutState = UInt32;
using LayoutStates = std::array<LayoutState, 10>;
enum : LayoutState {
    kLayoutStateActive = 0,
    kLayoutStateInactive = 1,
    kLayoutStatePressed = 2,
    kLayoutStateDisabled = 3,
    kLayoutStateCount = 22,
};

/// Distances that the caller supplies, such as a title's width.
using LayoutMetaValues = std::array<SInt32, 8>;

using LayoutAttributes = UInt32;
constexpr LayoutAttributes kLayoutAttributeFocus = 1u << 30;

/// A part belongs to a set of up to 32 regions.
using LayoutRegion = UInt16;
enum : LayoutRegion {
    kLayoutRegionStructure = 8,
    kLayoutRegionContent = 9,
    kLayoutRegionBackground = 29,
};

/// The bit of a region in a part's region set, for the number as it stands: from 32 on there is none.
constexpr UInt32 RegionMask(LayoutRegion inRegion)
{
    return inRegion < std::numeric_limits<UInt32>::digits ? 1u << inRegion : 0;
}

enum : OSType {
    kTypePixMapList = 'pxm#',
    kTypePatternManager = 'plut',
    kTypePixelPattern = 'ppat',
    kFillTypeFrame = 'fram',
    kFillTypeNone = 'NULL',
    kFillTypeBaseline = 'base',
};

enum FillAnchor : UInt16 {
    kAnchorLayout,
    kAnchorTopLeft,
    kAnchorTopRight,
    kAnchorBottomLeft,
    kAnchorBottomRight,
};

constexpr bool IsRightAnchor(UInt16 inAnchor)
{
    return inAnchor == kAnchorTopRight || inAnchor == kAnchorBottomRight;
}

constexpr bool IsBottomAnchor(UInt16 inAnchor)
{
    return inAnchor == kAnchorBottomLeft || inAnchor == kAnchorBottomRight;
}

struct ThemeStateData {
    enum : UInt32 {
        kStretch = 1 << 0,
        kComputedIndex = 1 << 1,
        kRunsOnFromLayout = 1 << 2,
        kIndexByPosition = 1 << 3,
    };

    UInt32 fillFlags;
    OSType fillType;
    SInt16 fillID;
    UInt16 fillAnchor;
    SInt16 fillSubID;

    bool IsFilled() const { return fillType != kFillTypeNone && fillType != kFillTypeBaseline; }
};

struct ThemeBoundary {
    UInt16 offsetType;
    SInt16 value;
    SInt16 startBoundary;
    UInt16 limitType;
    SInt16 limit;
    SInt16 limitBoundary;
};

struct ThemePart {
    OSType signature;
    LayoutAttributes inclusionSet;
    LayoutAttributes exclusionSet;
    UInt32 regionSet;
    UInt16 myRectIsMyRegion;
    SInt16 top, left, bottom, right;
    UInt32 stateIndex;
    ByteSpan stateOffsets;

    bool IsAdmittedBy(LayoutAttributes inAttributes) const
    {
        return (inclusionSet & ~inAttributes) == 0 && (exclusionSet & inAttributes) == 0;
    }
    /// A walk of the parts by region counts the number modulo 64, so that 32 to 63 stand for no region; drawing and
    /// the rectangle of a region take the number as it stands, through `IsInMask`.
    bool IsIn(LayoutRegion inRegion, LayoutAttributes inAttributes) const
    {
        constexpr LayoutRegion kRegionNumbers = 64;
        return IsInMask(RegionMask(inRegion % kRegionNumbers), inAttributes);
    }
    bool IsInMask(UInt32 inRegionMask, LayoutAttributes inAttributes) const
    {
        return (regionSet & inRegionMask) != 0 && IsAdmittedBy(inAttributes);
    }
};

/// A view of a layout. One that is made of nothing, or of bytes too few for what they announce, is null.
class ThemeLayoutRef {
public:
    ThemeLayoutRef() = default;
    /// Bytes that the theme does not keep: the view is equal only to its own copies.
    explicit ThemeLayoutRef(ByteSpan inResource);
    /// The serial tells the bytes from others that come to lie where they were.
    ThemeLayoutRef(ByteSpan inResource, UInt64 inSerial);

    /// The current theme's layout of that id, or at that index of the built-in table.
    static ThemeLayoutRef WithID(SInt16 inID);
    static ThemeLayoutRef Indexed(SInt16 inIndex);
    static ThemeLayoutRef BuiltIn(SInt16 inID);

    explicit operator bool() const { return !fBytes.empty(); }
    bool operator==(const ThemeLayoutRef& inOther) const
    {
        return fBytes.data() == inOther.fBytes.data() && fSerial == inOther.fSerial;
    }

    SInt16 GetLayoutID() const { return fID; }
    bool HasFixedStructure() const { return (fFlags & kFixedStructureFlag) != 0; }
    size_t GetBoundaryCount() const { return fBoundaryCount; }
    ThemeBoundary Boundary(size_t inIndex) const;
    size_t GetPartCount() const;
    ThemePart Part(size_t inIndex) const;

    auto Parts() const
    {
        return std::views::iota(size_t { 0 }, GetPartCount())
            | std::views::transform([*this](size_t inIndex) { return Part(inIndex); });
    }

    /// The first part with the signature that, unless the filter is 0, needs one of the filter's attributes.
    std::optional<ThemePart> GetPartBySignature(LayoutAttributes inFilter, OSType inSignature) const;
    /// The fill of the state that the part's slot of the states holds; without states, that of the first state.
    std::optional<ThemeStateData> GetThemePartThemeStateData(
        const ThemePart& inPart, const LayoutStates& inStates) const;
    std::optional<ThemeStateData> GetThemePartThemeStateData(const ThemePart& inPart) const;

private:
    static constexpr UInt16 kFixedStructureFlag = 1 << 0;

    std::optional<ThemeStateData> StateData(const ThemePart& inPart, LayoutState inState) const;

    ByteSpan fBytes;
    UInt64 fSerial = 0;
    UInt16 fVersion = 0;
    SInt16 fID = 0;
    UInt16 fFlags = 0;
    UInt16 fBoundaryCount = 0;
    UInt16 fPartCount = 0;
};

/// The structure region that a layout built last, relative to its rectangle's origin.
struct LayoutDataCache {
    DwSize structSize {};
    OwnedRegion structCache { nullptr };
    LayoutAttributes attributesCache = 0;
    LayoutStates stateCache {};
    LayoutMetaValues metaValues {};
    bool forDrawing = false;
};
