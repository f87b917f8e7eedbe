// Builds a layout resource: boundaries worked out from a rectangle, and parts that lie between them.
#pragma once

#include "Artwork.h"

#include <deque>

/// One of the rectangle's own edges, or a boundary of the layout.
enum class Edge : SInt16 {
    Top = -1,
    Left = -2,
    Bottom = -3,
    Right = -4
};

struct Area {
    Edge top = Edge::Top;
    Edge left = Edge::Left;
    Edge bottom = Edge::Bottom;
    Edge right = Edge::Right;
};

constexpr UInt32 Region(int inNumber)
{
    return 1u << inNumber;
}

constexpr UInt32 kWholeRegion = Region(8);
constexpr UInt32 kBackgroundRegion = Region(29);

enum LayoutState {
    kLayoutActive = 0,
    kLayoutInactive = 1,
    kLayoutPressed = 2,
    kLayoutDisabled = 3,
    kLayoutDisabledInactive = 10,
    kLayoutModified = 13,
    kLayoutStateCount = 22,
};

/// The draw state of the image that a part shows in each layout state. Other layout states show the active one.
using StateChoice = std::map<LayoutState, DrawState>;

class Part {
public:
    /// The part exists only with these attributes, or only without them.
    Part& When(UInt32 inAttributes);
    Part& Unless(UInt32 inAttributes);

    Part& Named(OSType inSignature);

    /// Which of the caller's layout states the part follows.
    Part& InSlot(UInt32 inSlot);

    /// Tiles the part with an image. Its region is still its whole rectangle, unless it is Masked.
    Part& Showing(const ThemeImageLocation& inImage, const StateChoice& inStates = {});
    Part& Masked();

    /// Shows the frame of an animation that the caller asks for.
    Part& Animated(const ThemeImageLocation& inActive, const ThemeImageLocation& inDimmed);

    Part& Filled(SInt16 inBrush) { return Filled(inBrush, inBrush); }
    Part& Filled(SInt16 inBrush, SInt16 inDimmedBrush);
    Part& WithBaseline(int inOffset);

private:
    friend class Layout;

    struct Fill {
        UInt32 flags = 0;
        OSType type = 0;
        SInt16 id = 0;
        SInt16 index = 0;

        auto operator<=>(const Fill&) const = default;
    };

    Part& FillBy(Fill inActive, Fill inDimmed);

    Area fArea;
    UInt32 fRegions = 0;
    UInt32 fInclusion = 0;
    UInt32 fExclusion = 0;
    OSType fSignature = 0;
    UInt32 fSlot = 0;
    bool fMasked = false;
    std::array<Fill, kLayoutStateCount> fFills {};
};

class Layout {
public:
    /// A transposed layout is described as a horizontal control and comes out as a vertical one.
    explicit Layout(bool inTransposed = false)
        : fTransposed(inTransposed)
    {
    }

    Edge Offset(Edge inFrom, int inBy);
    Edge Middle(Edge inFrom, Edge inTo);

    /// Offset by one of the caller's meta values, forwards or backwards.
    Edge Plus(Edge inFrom, int inMetaIndex);
    Edge Minus(Edge inFrom, int inMetaIndex);

    /// Stops the boundary that was made last from passing another.
    Edge StoppingAt(Edge inLimit);

    Area Inset(Insets inBy, Area inArea = {});

    /// An area of a fixed size at a corner.
    Area Sized(Edge inTop, Edge inLeft, Extent inExtent);

    /// A part with no fill is only geometry.
    Part& Add(Area inArea, UInt32 inRegions);

    void AddTo(ThemeFile& ioFile, SInt16 inID) const;

private:
    struct Boundary {
        UInt16 offsetType;
        SInt16 value;
        Edge start;
        UInt16 limitType = 0;
        Edge limit {};
    };

    Edge AddBoundary(Boundary inBoundary);
    SInt16 Encoded(Edge inEdge) const;

    bool fTransposed;
    std::vector<Boundary> fBoundaries;
    std::deque<Part> fParts;
};

void AddButtonLayouts(ThemeFile& ioFile, Artwork& ioArt);
void AddPanelLayouts(ThemeFile& ioFile, Artwork& ioArt);
void AddTrackLayouts(ThemeFile& ioFile, Artwork& ioArt);
void AddWindowLayouts(ThemeFile& ioFile, const Artwork& inArt);
