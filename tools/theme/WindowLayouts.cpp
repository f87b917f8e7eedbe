// The layouts of window frames. Their rectangle is the content's, and they use the same images as the frame views.

#include "Layout.h"

namespace {

// Regions are combined with |, so one part can belong to several, as the grow box does.
constexpr UInt32 kTitleBarRegion = Region(0);
constexpr UInt32 kTitleRegion = Region(1);
constexpr UInt32 kCloseRegion = Region(2);
constexpr UInt32 kZoomRegion = Region(3);
constexpr UInt32 kDragRegion = Region(5);
constexpr UInt32 kGrowRegion = Region(6);
constexpr UInt32 kCollapseRegion = Region(7);
constexpr UInt32 kContentRegion = Region(9);
constexpr UInt32 kGrowsBottomRegion = Region(11);
constexpr UInt32 kGrowsRightRegion = Region(12);
constexpr UInt32 kToolbarButtonRegion = Region(14);

// Bits of the window's attributes. When and Unless test them, so one layout serves windows with
// and without each widget.
constexpr UInt32 kHasGrowBox = 0x001;
constexpr UInt32 kZoomsHorizontally = 0x008;
constexpr UInt32 kZoomsVertically = 0x010;
constexpr UInt32 kHasCloseBox = 0x020;
constexpr UInt32 kHasCollapseBox = 0x040;
constexpr UInt32 kHasTitle = 0x080;
constexpr UInt32 kHasToolbarButton = 0x800;

enum : UInt32 {
    kFrameSlot,
    kCloseSlot,
    kCollapseSlot,
    kZoomSlot,
    kGrowSlot,
    kToolbarButtonSlot
};
// Widths that AddTitle applies to an edge through Plus and Minus. Half the width has an entry of
// its own, so the title can be centered without a division.
enum {
    kTitleWidthMeta,
    kHalfTitleWidthMeta
};

// Pairs the states of a layout with those of the images. A modified window takes the "on" images,
// which give the close box its dot. Both inactive states share one image state.
const StateChoice kStates {
    { kLayoutInactive, kStateInactive },
    { kLayoutPressed, kStatePressed },
    { kLayoutDisabled, kStateUnavailable },
    { kLayoutDisabledInactive, kStateInactive },
    { kLayoutModified, kStateOn },
};

// Builds one layout. The With methods add parts around or inside the content and return the frame,
// so calls can be chained; AddTo comes last and stores the result. Bars and borders lie outside
// the content's rectangle, at negative offsets from its top and left.
class Frame {
public:
    Frame(const Artwork& inArt, bool inSideBar = false)
        : fArt(inArt)
        , fSideBar(inSideBar)
        , fLayout(inSideBar)
    {
        // An empty area stands for the whole rectangle, which makes the content itself the first
        // part.
        fLayout.Add({}, kWholeRegion | kContentRegion);
    }

    Frame& WithDocumentBar()
    {
        constexpr ThemeImageSize kSize = kThemeImageSizeNormal;
        const Area bar = AddBar(kSize);
        // The middle fills the space between the two caps. The right end reaches one cap further
        // in, over the end of the middle.
        const Area middle = fLayout.Inset({ .left = kTitleBarCap, .right = kTitleBarCap }, bar);
        AddImage({ bar.top, bar.left, bar.bottom, middle.left }, kThemeImageWindowTitleBarLeft, kSize);
        AddImage(middle, kThemeImageWindowTitleBar, kSize);

        // A part is tiled from its top left, so this one is as wide as the whole image.
        AddImage({ bar.top, fLayout.Offset(Edge::Right, -2 * kTitleBarCap), bar.bottom, bar.right },
            kThemeImageWindowTitleBarRight, kSize);
        AddTitle(bar, kSize);
        return *this;
    }

    // Separate from the bar because movable dialogs and alerts have the bar without any widgets.
    Frame& WithDocumentWidgets()
    {
        AddWidgets(kThemeImageWindowMetalCloseBox, kThemeImageSizeNormal);
        return *this;
    }

    /// The bar is lower, and its widgets smaller, without a title.
    Frame& WithUtilityBars()
    {
        // Both bars go into the layout, and the title attribute decides which one applies: the
        // small bar is added with it as a condition, the mini bar with it as an exclusion.
        for (const ThemeImageSize size : { kThemeImageSizeSmall, kThemeImageSizeMini }) {
            (size == kThemeImageSizeSmall ? fWhen : fUnless) = kHasTitle;
            const Area bar = AddBar(size);
            // AddTitleBars files these images one size below their geometry, hence the
            // subtraction. The widgets below are filed under the size itself.
            AddImage(bar, fSideBar ? kThemeImageWindowSideTitleBar : kThemeImageWindowUtilityTitleBar, size - 1);
            if (size == kThemeImageSizeSmall)
                AddTitle(bar, size);
            AddWidgets(kThemeImageWindowCloseBox, size);
            // Clears the condition, or the parts added later, such as the grow box, would depend
            // on the title too.
            fWhen = fUnless = 0;
        }
        return *this;
    }

    Frame& WithBorder(int inWidth, SInt16 inBrush, SInt16 inDimmedBrush)
    {
        // Negative insets move the edges outward, so the border surrounds the content instead of
        // covering it.
        const Area outer = fLayout.Inset({ -inWidth, -inWidth, -inWidth, -inWidth });
        // The top and bottom strips take the corners, and the side strips are only as tall as the
        // content, so no two overlap. For a width of 1 around 100 by 50, the strips are 102 by 1
        // and 1 by 50.
        const Area sides[] = {
            { outer.top, outer.left, Edge::Top, outer.right },
            { Edge::Bottom, outer.left, outer.bottom, outer.right },
            { Edge::Top, outer.left, Edge::Bottom, Edge::Left },
            { Edge::Top, Edge::Right, Edge::Bottom, outer.right },
        };
        for (const Area& side : sides)
            Add(side, kWholeRegion).Filled(inBrush, inDimmedBrush);
        return *this;
    }

    Frame& WithGrowBox(ThemeImageID inImage, ThemeImageSize inSize)
    {
        const int side = kTitleBar[inSize].growBox;
        // The bottom and right are left at the content's own edges, so the box covers the corner
        // of the content, not of the frame.
        const Area box { .top = fLayout.Offset(Edge::Bottom, -side), .left = fLayout.Offset(Edge::Right, -side) };
        Add(box, kGrowRegion | kGrowsBottomRegion | kGrowsRightRegion).When(kHasGrowBox).Named('grow');
        AddImage(box, inImage, inSize).When(kHasGrowBox).InSlot(kGrowSlot);
        return *this;
    }

    void AddTo(ThemeFile& ioFile, SInt16 inID) const { fLayout.AddTo(ioFile, inID); }

private:
    // Parts go through here to get the current condition. Callers then chain further conditions,
    // so When and Unless must add to those already set, not replace them.
    Part& Add(Area inArea, UInt32 inRegions) { return fLayout.Add(inArea, inRegions).When(fWhen).Unless(fUnless); }
    Part& AddImage(Area inArea, ThemeImageID inID, ThemeImageSize inSize)
    {
        return Add(inArea, kWholeRegion).Showing(fArt.Find(inID, inSize), kStates);
    }

    Area AddBar(ThemeImageSize inSize)
    {
        // The bar ends where the content begins: a height of 22 would give a bar from -22 to 0.
        // The left and right stay unset, which makes it as wide as the content.
        const Area bar { .top = fLayout.Offset(Edge::Top, -kTitleBar[inSize].height), .bottom = Edge::Top };
        Add(bar, kWholeRegion | kTitleBarRegion | kDragRegion);
        return bar;
    }

    void AddTitle(Area inBar, ThemeImageSize inSize)
    {
        // Only the sides of the copied bar change; its top and bottom stay. With content 200 wide
        // and a title of 40, the left is 100 - 20 = 80 and the right 120.
        inBar.left = fLayout.Minus(fLayout.Middle(Edge::Left, Edge::Right), kHalfTitleWidthMeta);
        inBar.right = fLayout.Plus(inBar.left, kTitleWidthMeta);
        Add(inBar, kTitleRegion).When(kHasTitle).Named('titl').WithBaseline(kTitleBar[inSize].baseline);
    }

    void AddWidgets(ThemeImageID inCloseImage, ThemeImageSize inSize)
    {
        const TitleBarGeometry& bar = kTitleBar[inSize];
        // widgetTop counts from the top of the bar, but offsets count from the content: a widget 4
        // down in a bar 22 high starts at 4 - 22 = -18.
        const Edge top = fLayout.Offset(Edge::Top, bar.widgetTop - bar.height);
        // In a side bar the widget's width and height trade places, matching the layout, which is
        // told of the side bar in the constructor.
        const Extent extent = fSideBar ? Extent { bar.widget.height, bar.widget.width } : bar.widget;
        // A window may zoom in either direction or both. The second zoom entry applies only
        // without the first, so there is one zoom box in each case, at the same place and in the
        // same slot.
        const struct {
            OSType signature;
            int place;
            UInt32 region, slot, when, unless;
        } widgets[] = {
            { 'clos', 0, kCloseRegion, kCloseSlot, kHasCloseBox, 0 },
            { 'coll', 1, kCollapseRegion, kCollapseSlot, kHasCollapseBox, 0 },
            { 'zoom', 2, kZoomRegion, kZoomSlot, kZoomsHorizontally, 0 },
            { 'zoom', 2, kZoomRegion, kZoomSlot, kZoomsVertically, kZoomsHorizontally },
        };
        for (const auto& widget : widgets) {
            // Places are counted in steps of a widget and a gap: a left of 8, a width of 14 and a
            // gap of 6 give 8, 28 and 48. In a side bar the flag counts as 1 and moves all of them
            // one pixel back.
            const Edge left =
                fLayout.Offset(Edge::Left, bar.widgetLeft - fSideBar + widget.place * (extent.width + bar.widgetGap));
            const Area area = fLayout.Sized(top, left, extent);
            // Each widget is two parts with the same area and conditions: a named one for its
            // region, and one for its image.
            Add(area, widget.region).When(widget.when).Unless(widget.unless).Named(widget.signature);
            // The place doubles as the offset from the close box's image, so it must follow the
            // order of Widget in the window art.
            AddImage(area, inCloseImage + widget.place, inSize)
                .When(widget.when)
                .Unless(widget.unless)
                .InSlot(widget.slot);
        }

        if (!fSideBar) {
            // The button stands as far from the right edge as the first widget from the left. In
            // the normal size it starts one pixel above the widgets.
            const Area area = fLayout.Sized(fLayout.Offset(top, inSize == kThemeImageSizeNormal ? -1 : 0),
                fLayout.Offset(Edge::Right, -bar.toolbarButton.width - bar.widgetLeft), bar.toolbarButton);
            Add(area, kToolbarButtonRegion).When(kHasToolbarButton).Named('tbar');
            AddImage(area, inCloseImage + kThemeImageWindowToolbarButton, inSize)
                .When(kHasToolbarButton)
                .InSlot(kToolbarButtonSlot);
        }
    }

    // Held by reference, so the artwork must outlive the frame.
    const Artwork& fArt;
    bool fSideBar;
    Layout fLayout;
    // The attributes that the parts being added depend on. Zero sets no condition, and only
    // WithUtilityBars changes them.
    UInt32 fWhen = 0;
    UInt32 fUnless = 0;
};

}

void AddWindowLayouts(ThemeFile& ioFile, const Artwork& inArt)
{
    enum : SInt16 {
        kDocument = 128,
        kDialog = 130,
        kAlert = 132,
        kMovableDialog = 134,
        kUtility = 136,
        kSideUtility = 138,
        kDrawer = 140,
        kMovableAlert = 142,
        kSheet = 143
    };
    constexpr ThemeImageSize kNormal = kThemeImageSizeNormal;

    Frame(inArt)
        .WithDocumentBar()
        .WithDocumentWidgets()
        .WithGrowBox(kThemeImageGrowBox, kNormal)
        .AddTo(ioFile, kDocument);
    for (const SInt16 id : { kDialog, kAlert })
        Frame(inArt).WithBorder(1, kBrushDelimiterActive, kBrushDelimiterInactive).AddTo(ioFile, id);
    // The grow box is tied to its attribute, so dialogs and alerts without one can share this
    // layout.
    for (const SInt16 id : { kMovableDialog, kMovableAlert })
        Frame(inArt).WithDocumentBar().WithGrowBox(kThemeImageGrowBox, kNormal).AddTo(ioFile, id);
    for (const SInt16 id : { kUtility, kSideUtility })
        Frame(inArt, id == kSideUtility)
            .WithUtilityBars()
            .WithGrowBox(kThemeImageGrowBox, kThemeImageSizeSmall)
            .AddTo(ioFile, id);
    // Both brushes are the same, so a drawer's border does not change when its window becomes
    // inactive.
    Frame(inArt).WithBorder(kFrameCorner, kBrushDrawer, kBrushDrawer).AddTo(ioFile, kDrawer);
    // A sheet has no bar or border, and its grow box is the transparent one, which leaves the
    // content visible behind the dots.
    Frame(inArt).WithGrowBox(kThemeImageGrowBoxTransparent, kNormal).AddTo(ioFile, kSheet);
}
