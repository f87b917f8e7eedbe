// The layouts of buttons. Buttons are drawn from images; these give their bounds, their labels and their shapes.

#include "Layout.h"

namespace {

constexpr UInt32 kLabelRegion = Region(0);
constexpr UInt32 kIndicatorRegion = Region(1);
constexpr UInt32 kHeaderLabelRegion = Region(9);

/// Stands for a body or a label that is as high as the button's rectangle.
constexpr int kFullHeight = 0;

// One row of measures for AddBody. Zero in height, labelHeight or width leaves that measure to the
// button's rectangle.
struct Body {
    SInt16 id;
    int height;
    Insets label;
    int labelHeight = kFullHeight;
    int width = 0;
};

constexpr int PushHeight(ThemeImageSize inSize)
{
    return kPushButton[inSize].BodyHeight();
}

constexpr Body kBodies[] = {
    { 500, kFullHeight, { 0, 14, 0, 14 } }, // push buttons
    { 571, PushHeight(kThemeImageSizeNormal), { 0, 12, 0, 12 }, 20 },
    { 503, PushHeight(kThemeImageSizeSmall), { 1, 12, 0, 12 }, 17 },
    { 570, PushHeight(kThemeImageSizeMini), { 0, 12, 0, 12 }, 15 },
    { 580, kMetalButton[kThemeImageSizeNormal].BodyHeight(), { 3, 3, 0, 3 }, 15 }, // push buttons on metal
    { 582, kMetalButton[kThemeImageSizeNormal].BodyHeight(), { 3, 3, 0, 3 }, 15 },
    { 581, kMetalButton[kThemeImageSizeSmall].BodyHeight(), { 3, 3, 0, 3 }, 12 },
    { 520, kFullHeight, { 2, 9, 2, 30 } }, // pop-up buttons, each followed by its mirror image
    { 521, kFullHeight, { 2, 30, 2, 9 } },
    { 522, kFullHeight, { 2, 7, 2, 25 } },
    { 523, kFullHeight, { 2, 25, 2, 7 } },
    { 576, kPopupButton[kThemeImageSizeMini].BodyHeight(), { 0, 7, 0, 21 }, 15 },
    { 533, kFullHeight, { 2, 2, 2, 2 } }, // bevel buttons
    { 531, kFullHeight, { 3, 3, 2, 3 } },
    { 525, kArrowButtonBody[0].height, {}, kFullHeight, kArrowButtonBody[0].width }, // arrow buttons
    { 572, kArrowButtonBody[1].height, {}, kFullHeight, kArrowButtonBody[1].width },
    { 579, kArrowButtonBody[2].height, {}, kFullHeight, kArrowButtonBody[2].width },
    { 540, kFullHeight, {} }, // little arrows
    { 578, kFullHeight, {} },
    { 555, kFullHeight, {} },                                          // round buttons
    { 560, kFieldHeight[kThemeImageSizeNormal], { 3, 4, 0, 20 }, 16 }, // combo boxes
    { 565, kFieldHeight[kThemeImageSizeSmall], { 3, 4, 0, 17 }, 13 },
    { 577, kFieldHeight[kThemeImageSizeMini], { 2, 3, 0, 17 }, 11 },
};

// Ties the bottom to the top edge, so a body of fixed height hangs from the top and a taller
// rectangle leaves its surplus below. kFullHeight leaves the area as it came.
Area WithHeight(Layout& ioLayout, Area inArea, int inHeight)
{
    if (inHeight != kFullHeight)
        inArea.bottom = ioLayout.Offset(inArea.top, inHeight);
    return inArea;
}

void AddBody(ThemeFile& ioFile, const Body& inBody, const ThemeImageLocation& inClear)
{
    Layout layout;
    Area body = WithHeight(layout, {}, inBody.height);
    if (inBody.width != 0)
        body.right = layout.Offset(Edge::Left, inBody.width);
    // A negative inset grows the area: it reaches one below the body.
    layout.Add(layout.Inset({ .bottom = -1 }, body), kWholeRegion | kIndicatorRegion);
    // Measured from the whole rectangle and not from the body. For 571 the label keeps 12 clear at
    // each side and is 20 high from the top.
    layout.Add(WithHeight(layout, layout.Inset(inBody.label), inBody.labelHeight), kLabelRegion);

    // Room for the focus ring: it counts for the bounds, but being clear adds nothing to the shape.
    constexpr int kOut = -kFocusRingReach;
    layout.Add(layout.Inset({ kOut, kOut, kOut, kOut }, body), kWholeRegion | kIndicatorRegion)
        .Showing(inClear)
        .Masked();
    layout.AddTo(ioFile, inBody.id);
}

/// A mark at one end of the rectangle, with its label beside it.
void AddMark(ThemeFile& ioFile, SInt16 inID, Extent inMark, int inLabelOffset, bool inMirrored)
{
    Layout layout;
    // Halfway between the top and the lowest place where the mark still fits, which centres it: in
    // a rectangle 20 high, a mark of 14 could start at 6 and so starts at 3.
    const Edge top = layout.Middle(Edge::Top, layout.Offset(Edge::Bottom, -inMark.height));
    const Edge left = inMirrored ? layout.Offset(Edge::Right, -inMark.width) : Edge::Left;
    // The empty area is the whole rectangle, so that the bounds take in the label and not just the
    // mark.
    layout.Add({}, kWholeRegion);
    layout.Add(layout.Sized(top, left, inMark), kWholeRegion | kIndicatorRegion);
    // inLabelOffset is counted from the mark's end of the rectangle, so it has to include the
    // mark's own width.
    layout.Add(
        layout.Inset(inMirrored ? Insets { .right = inLabelOffset } : Insets { .left = inLabelOffset }), kLabelRegion);
    layout.AddTo(ioFile, inID);
}

void AddListHeader(ThemeFile& ioFile)
{
    Layout layout;
    layout.Add({}, kWholeRegion | kIndicatorRegion);
    // One less than the header's height, which keeps the label off the bottom line that the header
    // image draws.
    layout.Add(WithHeight(layout, layout.Inset({ .left = 12 }), kListHeaderHeight - 1), kHeaderLabelRegion);
    layout.AddTo(ioFile, 605);
}

}

void AddButtonLayouts(ThemeFile& ioFile, Artwork& ioArt)
{
    constexpr Extent kClearTile { 128, 32 };
    // The painter leaves the canvas untouched and the subject has one look, so the list holds a
    // single image that all nine states share. It is made once, before the loop, and every body
    // shows it.
    const ThemeImageLocation clear = ioArt.AddList({ [](Canvas&, const Shade&) {} }, kClearTile, Whole(kClearTile));
    for (const Body& body : kBodies)
        AddBody(ioFile, body, clear);

    const struct {
        SInt16 checkBox, radioButton;
        ThemeImageSize size;
        bool mirrored;
    } marks[] = {
        { 510, 515, kThemeImageSizeNormal, false },
        { 511, 516, kThemeImageSizeNormal, true },
        { 512, 517, kThemeImageSizeSmall, false },
        { 513, 518, kThemeImageSizeSmall, true },
        { 574, 575, kThemeImageSizeMini, false },
    };
    // Check boxes and radio buttons of a size share their measures, so one row makes two layouts.
    for (const auto& mark : marks) {
        for (const SInt16 id : { mark.checkBox, mark.radioButton })
            AddMark(ioFile, id, kMark[mark.size].image, kMark[mark.size].labelOffset, mark.mirrored);
    }
    // The label offset equals the mark's width, so the label begins right where the mark ends.
    AddMark(ioFile, 550, kDisclosureImage, kDisclosureImage.width, false);
    AddListHeader(ioFile);
}
