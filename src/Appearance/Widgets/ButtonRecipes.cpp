// Which images make up each kind of button, and where they lie around its bounds.
#include "Appearance/Widgets/ThemeButtonsInternal.h"

#include <algorithm>
#include <cmath>

// Builds the list of images that makes up a button, without drawing any of them.
// LayOutButtonImages wraps the caller's bounds, info and output in a Recipe, whose LayOut picks by
// kind the method that sets the covered area, the label and the images. These methods share fSize,
// which Measure and Add both read, so it has to be right before either is called. Coordinates grow
// upward: a box has its foot at y, and Row measures down from the top of the bounds.
#define MEASURE(image)                                                                                                 \
    Measure(image, PX_REPORT_PREFIX "_ThemeImageGetSize( " #image ", imageSize, inNewInfo->state, &tempSize ) == 0 ")

namespace {

// PushButton covers one of these heights, whatever the height of the bounds.
constexpr float kPushButtonHeight = 32;
constexpr float kPushButtonHeightSmall = 22;
constexpr float kPushButtonHeightMini = 16;
constexpr float kPushButtonSideOutset = 6;
constexpr float kPushButtonLabelHInset9Piece = 14;
constexpr float kPushButtonLabelHInset3Piece = 12;
// These add up to 30, while TallPushButton covers 12 more than the height of the bounds, so a
// middle row is left only when the bounds are over 18 high.
constexpr float kPushButton9TopHeight = 13;
constexpr float kPushButton9BottomHeight = 17;

constexpr float kPopupButtonHeight = 26;
constexpr float kPopupButtonLabelLInset = 9;
constexpr float kPopupButtonLabelLInsetSmall = 7;
constexpr float kPopupButtonLabelLInsetMini = 7;
constexpr float kPopupButtonLabelRInset = 30;
constexpr float kPopupButtonLabelRInsetSmall = 25;
constexpr float kPopupButtonLabelRInsetMini = 21;
// The two sides make 29 at the normal size and 25 at the small one, which is the most that an
// indicator alone covers across.
constexpr float kPopupButtonIndicatorLeftSide = 14;
constexpr float kPopupButtonIndicatorLeftSideSmall = 12;
constexpr float kPopupButtonIndicatorRightSide = 15;
constexpr float kPopupButtonIndicatorRightSideSmall = 13;
constexpr float kPopupButtonArrowInset = 10;
constexpr float kArrowButtonWidth = 27;

/// These serve radio buttons too.
constexpr float kCheckBoxLabelSideOffset = 20;
constexpr float kCheckBoxLabelSideOffsetSmall = 19;
constexpr float kCheckBoxLabelSideOffsetMini = 13;

constexpr float kBevelSquareSideWidth = 3;
constexpr float kBevelSquareTopHeight = 6;
constexpr float kBevelSquareBottomHeight = 4;
constexpr float kBevelSquareLabelnset = 2;
constexpr float kBevelRoundedSideWidth = 9;
constexpr float kBevelRoundedTopHeight = 8;
constexpr float kBevelRoundedBottomHeight = 13;
constexpr float kBevelRoundedLabelInset = 5;

constexpr float kComboBoxIndicatorOutset = 2;
constexpr float kComboBoxIndicatorOutsetSmall = 2;
constexpr float kComboBoxIndicatorOutsetMini = 0;
constexpr float kIncDecIndicatorOutset = 3;
constexpr float kIncDecIndicatorOutsetSmall = 0;
constexpr float kIncDecIndicatorOutsetMini = 0;

constexpr float kListHeaderLabelHOffset = 12;
constexpr float kListHeaderLabelHeight = 16;
constexpr float kListHeaderMenuArrowHOffset = 8;
constexpr float kListHeaderMenuArrowVOffset = 4;
constexpr float kListHeaderSortArrowOffset = 4;

/// As a clip's width or height: that of the image.
constexpr float kWhole = 0;

// How an image lies in its box across and down. Although y grows upward, the vertical start is the
// top of the box and the end is its foot.
struct Placement {
    ThemeImageDrawMethod h, v;
};
constexpr Placement kTopLeft { kImageAtStart, kImageAtStart };
constexpr Placement kTopRight { kImageAtEnd, kImageAtStart };
constexpr Placement kBottomLeft { kImageAtStart, kImageAtEnd };
constexpr Placement kBottomRight { kImageAtEnd, kImageAtEnd };
constexpr Placement kAlongTop { kImageTiled, kImageAtStart };
constexpr Placement kAlongBottom { kImageTiled, kImageAtEnd };
constexpr Placement kAlongLeft { kImageAtStart, kImageTiled };
constexpr Placement kAlongRight { kImageAtEnd, kImageTiled };
constexpr Placement kMiddleLeft { kImageAtStart, kImageCentered };
constexpr Placement kMiddleRight { kImageAtEnd, kImageCentered };
constexpr Placement kCentered { kImageCentered, kImageCentered };
constexpr Placement kTiled { kImageTiled, kImageTiled };
constexpr Placement kStretched { kImageStretched, kImageStretched };

// Works out one button and is then thrown away. The bounds are copied, but the info and the output
// are references and must outlive it.
class Recipe {
public:
    Recipe(const DwRect& inBounds, const PxThemeButtonDrawInfo& inInfo, ButtonImages& outButton)
        : fBounds(inBounds)
        , fInfo(inInfo)
        , fButton(outButton)
    {
        // Kinds that never call Cover, such as check boxes and list headers, keep these areas.
        // They are set even for a kind that LayOut turns down.
        fButton.outsetBounds = fButton.eraseBounds = fBounds;
    }

    bool LayOut(ThemeButtonKind inKind);

private:
    void TallPushButton();
    void PushButton(ThemeImageSize inSize);
    void MetalPushButton();
    void PopupButton(ThemeButtonKind inKind);
    void FullPopupButton();
    void PopupIndicator();
    void MiniPopupButton();
    void ArrowButton();
    void SmallArrowButton(ThemeImageSize inSize, ThemeImageSize inAlternative, float inOutset);
    void CheckBox(ThemeImageSize inSize, float inLabelOffset);
    void RadioButton(ThemeImageSize inSize, float inLabelOffset, float inDrop);
    void BevelButton();
    void RoundedBevelButton();
    void RoundButton(ThemeImageSize inSize, float inDrop);
    void DisclosureTriangle();
    void LittleArrows(ThemeImageSize inSize, float inOutset);
    void ComboBox(ThemeImageSize inSize, float inOutset);
    void ListHeader();

    // True when at least one of the given flags is set, so several can be tested in one call.
    bool Has(ThemeButtonAdornment inAdornment) const { return (fInfo.adornment & inAdornment) != 0; }
    bool Pulses() const { return Has(kThemeAdornmentDefault) && !IsStateInactiveOrDisabled(fInfo.state); }
    ThemeImageID ImageForValue(ThemeImageID inOff, ThemeImageID inOn, ThemeImageID inMixed) const
    {
        // A value that is neither on nor mixed counts as off.
        return fInfo.value == kThemeButtonOn ? inOn : fInfo.value == kThemeButtonMixed ? inMixed : inOff;
    }

    /// Sets the area that the images cover and that is erased.
    Box Cover(const Box& inArea) { return fButton.outsetBounds = fButton.eraseBounds = inArea; }

    /// A row that hangs a little below the top of the bounds, without its two sides.
    Box Row(float inLeft, float inRight, float inDrop, float inHeight) const
    {
        // Negative insets and drops reach outside the bounds. For (0, 0, 100, 20), Row(-6, -6, -4,
        // 32) gives (-6, -8, 112, 32), which runs from 8 below the foot to 4 above the top.
        return { fBounds.x + inLeft, fBounds.Top() - inDrop - inHeight, fBounds.w - inLeft - inRight, inHeight };
    }

    // Gives the image's size at the current fSize and state, so the result is out of date once
    // fSize changes. Call it through MEASURE, which turns the name of the image into the text
    // reported with the status.
    DwSize Measure(ThemeImageID inID, const char* inText) const
    {
        DwSize size {};
        CheckStatus(_ThemeImageGetSize(inID, fSize, fInfo.state, &size), inText, __FILE__, __LINE__);
        return size;
    }

    void Add(ThemeImageID inID, const Box& inDest, Placement inPlacement, std::optional<DwSize> inClip = {})
    {
        // The size and state are stored with each image, so a later change of fSize leaves those
        // already added alone. Room is not checked: the longest list, that of a full pop-up
        // button, takes 10 entries. A clip is flagged apart from its measures, because zero in a
        // clip means the whole image and not the lack of a clip.
        fButton.images[fButton.count++] = { inID, fSize, fInfo.state, inDest, inPlacement.h, inPlacement.v, {},
            inClip.value_or(DwSize {}), inClip ? kImageIsClipped : ThemeImageDrawFlags {} };
    }
    void Add(ThemeImageID inID, const Box& inDest, Placement inPlacement, float inClipWidth, float inClipHeight)
    {
        Add(inID, inDest, inPlacement, DwSize { inClipWidth, inClipHeight });
    }

    /// The row of tiles between two caps.
    void AddMiddle(ThemeImageID inID, const Box& inArea, float inLeft, float inRight)
    {
        Add(inID, { inArea.x + inLeft, inArea.y, inArea.w - inLeft - inRight, inArea.h }, kAlongTop);
    }

    const Box fBounds;
    const PxThemeButtonDrawInfo& fInfo;
    ButtonImages& fButton;
    // Methods may change this midway to take later images from another size, which for some images
    // selects another look, such as the direction of an arrow.
    ThemeImageSize fSize = kThemeImageSizeNormal;
};

// Nine pieces let this button grow both ways. Bounds of (0, 0, 100, 20) cover (-6, -8, 112, 32):
// the bottom row takes 17 and the top row 13, which leaves a middle row 2 high from y 9 to 11.
void Recipe::TallPushButton()
{
    constexpr float kAbove = 4, kBelow = 8;
    constexpr float top = kPushButton9TopHeight, bottom = kPushButton9BottomHeight;
    const Box o = Cover(Row(-kPushButtonSideOutset, -kPushButtonSideOutset, -kAbove, fBounds.h + kAbove + kBelow));
    // Has to follow Cover, which sets both areas alike. Erasing reaches 2 further above and below
    // than the images do.
    fButton.eraseBounds = o.Inset(0, -2);
    fButton.labelRect = fBounds.Inset(kPushButtonLabelHInset9Piece, 0);
    fButton.drawPulsed = Pulses();

    // Each corner shows half the width of its image, cut by the clip. One measurement serves both
    // corners of a side, so the two images of a side are expected to be equally wide.
    const float left = MEASURE(kThemeImagePushButton9TopLeft).width / 2;
    const float right = MEASURE(kThemeImagePushButton9BottomRight).width / 2;
    const Box center { o.x + left, o.y + bottom, o.w - left - right, o.h - top - bottom };
    const Box column { center.x, o.y, center.w, o.h };
    Add(kThemeImagePushButton9TopLeft, o, kTopLeft, left, top);
    Add(kThemeImagePushButton9TopRight, o, kTopRight, right, top);
    Add(kThemeImagePushButton9BottomLeft, o, kBottomLeft, left, bottom);
    Add(kThemeImagePushButton9BottomRight, o, kBottomRight, right, bottom);
    Add(kThemeImagePushButton9Top, column, kAlongTop, center.w, top);
    Add(kThemeImagePushButton9Bottom, column, kAlongBottom, center.w, bottom);
    // With bounds 18 high or less the top and bottom rows leave nothing between them, and a tiled
    // area of no or negative height must not be added.
    if (center.h > 0) {
        const Box row { o.x, center.y, o.w, center.h };
        Add(kThemeImagePushButton9Left, row, kAlongLeft, left, center.h);
        Add(kThemeImagePushButton9Right, row, kAlongRight, right, center.h);
        Add(kThemeImagePushButton9Center, center, kTiled);
    }
}

void Recipe::PushButton(ThemeImageSize inSize)
{
    constexpr struct {
        float sideOutset, topOutset, height, labelDrop, labelHeight;
    } kSizes[] = {
        { kPushButtonSideOutset, 4, kPushButtonHeight, 0, 20 },
        { kPushButtonSideOutset, 3, kPushButtonHeightSmall, 1, 17 },
        { 0, 0, kPushButtonHeightMini, 0, 15 },
    };
    // The size serves as the index too, so the rows must stay in the order of the normal, small
    // and mini sizes, and no larger size may be passed in.
    const auto& size = kSizes[fSize = inSize];
    // The height is fixed and hangs from the top: small bounds 17 high cover 22, from 3 above the
    // top to 2 below the foot. Taller bounds leave their lower part uncovered.
    const Box o = Cover(Row(-size.sideOutset, -size.sideOutset, -size.topOutset, size.height));
    fButton.labelRect =
        Row(kPushButtonLabelHInset3Piece, kPushButtonLabelHInset3Piece, size.labelDrop, size.labelHeight);
    fButton.drawPulsed = Pulses();

    const float left = MEASURE(kThemeImagePushButtonLeft).width / 2;
    const float right = MEASURE(kThemeImagePushButtonRight).width / 2;
    Add(kThemeImagePushButtonLeft, o, kTopLeft, left, kWhole);
    Add(kThemeImagePushButtonRight, o, kTopRight, right, kWhole);
    AddMiddle(kThemeImagePushButtonCenter, o, left, right);
}

void Recipe::MetalPushButton()
{
    constexpr float kLabelInset = 3, kLabelBottomInset = 4;
    // The size follows the kind in the info and not the one given to LayOut, so the two have to
    // agree.
    fSize = fInfo.kind == kThemePushButtonMetal ? kThemeImageSizeNormal : kThemeImageSizeSmall;
    const DwSize left = MEASURE(kThemeImagePushButtonMetalLeft);
    const Box o = Cover(Row(0, 0, 0, left.height));
    fButton.eraseBounds = o.Inset(-2);
    // The drop of 3 and the height less 7 leave 4 free at the foot: an image 25 high gives a label
    // 18 high.
    fButton.labelRect = Row(kLabelInset, kLabelInset, kLabelInset, o.h - kLabelInset - kLabelBottomInset);

    Add(kThemeImagePushButtonMetalLeft, o, kTopLeft);
    Add(kThemeImagePushButtonMetalRight, o, kTopRight);
    AddMiddle(kThemeImagePushButtonMetalCenter, o, left.width, MEASURE(kThemeImagePushButtonMetalRight).width);
}

void Recipe::PopupButton(ThemeButtonKind inKind)
{
    constexpr float kBelow = 4, kLabelMargin = 2;
    const bool small = inKind == kThemePopupButtonSmall;
    const float above = small ? 1 : 2;
    // The normal kind has a fixed height, and the other two grow with their bounds. Bounds 17 high
    // make a small button cover 1 + 17 + 4 = 22, with a label of 22 - 1 - 4 - 4 = 13. The fixed 26
    // gives a label of 16.
    const float height = inKind == kThemePopupButtonNormal ? kPopupButtonHeight : above + fBounds.h + kBelow;
    const float labelHeight = height - above - kBelow - 2 * kLabelMargin;

    fSize = small ? kThemeImageSizeSmall : kThemeImageSizeNormal;
    fButton.eraseBounds = Cover(Row(small ? -3 : -2, -3, -above, height)).Inset(0, -2);
    // Leaves before the label is set, so labelRect stays as the caller had it. The erased area
    // also stays that of the full width, although PopupIndicator narrows the covered one.
    if (Has(kThemeAdornmentIndicatorOnly))
        return PopupIndicator();

    fButton.labelRect = small
        ? Row(kPopupButtonLabelLInsetSmall, kPopupButtonLabelRInsetSmall, kLabelMargin, labelHeight)
        : Row(kPopupButtonLabelLInset, kPopupButtonLabelRInset, kLabelMargin, labelHeight);
    FullPopupButton();
}

void Recipe::FullPopupButton()
{
    constexpr float kNarrowOverhang = 4;
    const Box o = fButton.outsetBounds;
    const DwSize topLeft = MEASURE(kThemeImagePopupButton9TopLeft);
    const DwSize bottomRight = MEASURE(kThemeImagePopupButton9BottomRight);
    const float left = topLeft.width / 2;
    const float right = bottomRight.width / 2;
    // This matters for narrow buttons alone. With a right side of 20, bounds 12 wide show 16 of
    // it; from 16 wide on, all 20 are shown.
    const float shownRight = std::min(right, fBounds.w + kNarrowOverhang);
    // The middle lies between the corner rows, whose heights come from the images. It is empty or
    // negative for low buttons, hence the tests of its height below.
    const Box center { o.x + left, o.y + bottomRight.height, o.w - left - right,
        o.h - topLeft.height - bottomRight.height };
    const Box row { o.x, center.y, o.w, center.h };
    const Box column { center.x, o.y, center.w, o.h };

    // The right side comes first and is added at each width, because it carries the indicator and
    // is what remains of a narrow button.
    Add(kThemeImagePopupButton9TopRight, o, kTopRight, shownRight, kWhole);
    Add(kThemeImagePopupButton9BottomRight, o, kBottomRight, shownRight, kWhole);
    if (center.h > 0)
        Add(kThemeImagePopupButton9Right, row, kAlongRight, shownRight, center.h);
    // When the bounds are no wider than the right side, there is no room for a left side or a
    // middle, and both are left out.
    if (fBounds.w > right) {
        Add(kThemeImagePopupButton9TopLeft, o, kTopLeft, left, kWhole);
        Add(kThemeImagePopupButton9BottomLeft, o, kBottomLeft, left, kWhole);
        Add(kThemeImagePopupButton9Top, column, kAlongTop, center.w, kWhole);
        Add(kThemeImagePopupButton9Bottom, column, kAlongBottom, center.w, kWhole);
        if (center.h > 0) {
            Add(kThemeImagePopupButton9Left, row, kAlongLeft, left, center.h);
            Add(kThemeImagePopupButton9Center, center, kTiled);
        }
    }
    // The narrower box ends the arrows 10 short of the covered area's right edge, and they sit one
    // above its middle.
    Add(kThemeImagePopupButtonArrows, { o.x, o.y + 1, o.w - kPopupButtonArrowInset, o.h }, kMiddleRight);
}

// Each image of the right column holds a whole indicator, of which a full button shows only the right half.
void Recipe::PopupIndicator()
{
    const bool small = fSize == kThemeImageSizeSmall;
    // A reference, so that narrowing the box changes the covered area itself and the caller sees
    // what is really drawn.
    Box& o = fButton.outsetBounds;
    if (!small)
        o = { o.x - 1, o.y, o.w - 2, o.h };

    float left = small ? kPopupButtonIndicatorLeftSideSmall : kPopupButtonIndicatorLeftSide;
    float right = small ? kPopupButtonIndicatorRightSideSmall : kPopupButtonIndicatorRightSide;
    // Too narrow for both sides, the width is shared out, with the odd unit going to the left: 21
    // becomes 11 and 10. Otherwise the box shrinks to the two sides, so 103 becomes 14 + 15 = 29
    // and the button stays at the left of its bounds.
    if (o.w < left + right) {
        left = std::min(left, std::ceil(o.w / 2));
        right = o.w - left;
    } else {
        o.w = left + right;
    }

    // The same image is placed twice, clipped once from its left edge and once from its right, so
    // that the two parts make a whole indicator of any width up to their sum.
    Add(kThemeImagePopupButton9TopRight, o, kTopLeft, left, kWhole);
    Add(kThemeImagePopupButton9TopRight, o, kTopRight, right, kWhole);
    Add(kThemeImagePopupButton9BottomRight, o, kBottomLeft, left, kWhole);
    Add(kThemeImagePopupButton9BottomRight, o, kBottomRight, right, kWhole);
    const float bottom = MEASURE(kThemeImagePopupButton9BottomRight).height;
    const Box row { o.x, o.y + bottom, o.w, o.h - MEASURE(kThemeImagePopupButton9TopLeft).height - bottom };
    // Low buttons have no room between the corner rows, and then the corners alone make up the
    // sides.
    if (row.h > 0) {
        Add(kThemeImagePopupButton9Right, row, kAlongLeft, left, row.h);
        Add(kThemeImagePopupButton9Right, row, kAlongRight, right, row.h);
    }
    Add(kThemeImagePopupButtonArrows, o.Moved(0, 1), kCentered);
}

void Recipe::MiniPopupButton()
{
    constexpr float kLabelHeight = 15;
    fSize = kThemeImageSizeMini;
    // A single image is the whole button here, and the label is left unset.
    if (Has(kThemeAdornmentIndicatorOnly))
        return Add(kThemeImagePopupButtonIndicator, fBounds, kTopLeft);

    fButton.labelRect = Row(kPopupButtonLabelLInsetMini, kPopupButtonLabelRInsetMini, 0, kLabelHeight);
    // Unlike the larger pop-up buttons, the mini one shows its side images at their full width and
    // not at half.
    const float left = MEASURE(kThemeImagePopupButtonLeft).width;
    const float right = MEASURE(kThemeImagePopupButtonRight).width;
    Add(kThemeImagePopupButtonLeft, fBounds, kTopLeft, left, kWhole);
    Add(kThemeImagePopupButtonRight, fBounds, kTopRight, right, kWhole);
    AddMiddle(kThemeImagePopupButtonCenter, fBounds, left, right);
}

void Recipe::ArrowButton()
{
    constexpr float kLeftOutset = 3, kTopOutset = 2;
    constexpr struct {
        ThemeButtonAdornment adornment;
        ThemeImageID image;
        ThemeImageSize size;
    } kGlyphs[] = {
        { kThemeAdornmentArrowUp, kThemeImageArrowButtonGlyph, kThemeImageSizeSmall },
        { kThemeAdornmentArrowDown, kThemeImageArrowButtonGlyph, kThemeImageSizeNormal },
        { kThemeAdornmentArrowLeft, kThemeImageArrowButtonGlyph, kThemeImageSizeMini },
        { kThemeAdornmentArrowUpAndDown, kThemeImagePopupButtonArrows, kThemeImageSizeNormal },
    };

    // One image holds both caps, so each side shows half of it. The height comes from that image
    // and the width is fixed at 27, whatever the bounds; only their top left corner counts.
    const DwSize caps = MEASURE(kThemeImageArrowButtonCaps);
    const float cap = caps.width / 2;
    const Box o =
        Cover({ fBounds.x - kLeftOutset, fBounds.Top() + kTopOutset - caps.height, kArrowButtonWidth, caps.height });
    Add(kThemeImageArrowButtonCaps, o, kTopLeft, cap, kWhole);
    Add(kThemeImageArrowButtonCaps, o, kTopRight, cap, kWhole);
    Add(kThemeImageArrowButtonCenter, o.Inset(cap, 0), kTopRight);
    // The first flag found in the order of the table wins, and without one the button stays blank.
    // Up, down and left share an image and differ by its size, so fSize changes here, after the
    // caps have been measured and added.
    for (const auto& glyph : kGlyphs) {
        if (Has(glyph.adornment)) {
            fSize = glyph.size;
            return Add(glyph.image, o, kCentered);
        }
    }
}

void Recipe::SmallArrowButton(ThemeImageSize inSize, ThemeImageSize inAlternative, float inOutset)
{
    // The alternative size is the look with the arrow up. It is measured for both looks, so the
    // covered area stays the same when the arrow turns, and fSize goes back to the plain size
    // afterwards unless up is asked for.
    fSize = inAlternative;
    const DwSize size = MEASURE(kThemeImageArrowButton);
    if (!Has(kThemeAdornmentArrowUp))
        fSize = inSize;
    Add(kThemeImageArrowButton, Cover({ fBounds.x - inOutset, fBounds.Top() - size.height, size.width, size.height }),
        kTopLeft);
}

void Recipe::CheckBox(ThemeImageSize inSize, float inLabelOffset)
{
    fSize = inSize;
    // The label takes what lies beside the box over the full height: with an offset of 20, bounds
    // 100 wide leave 80.
    fButton.labelRect = Row(inLabelOffset, 0, 0, fBounds.h);
    Add(ImageForValue(kThemeImageCheckBoxOff, kThemeImageCheckBoxOn, kThemeImageCheckBoxMixed), fBounds, kMiddleLeft);
}

void Recipe::RadioButton(ThemeImageSize inSize, float inLabelOffset, float inDrop)
{
    fSize = inSize;
    fButton.labelRect = Row(inLabelOffset, 0, 0, fBounds.h);
    // The drop lowers the image alone, and the label keeps the height and place of the bounds.
    Add(ImageForValue(kThemeImageRadioButtonOff, kThemeImageRadioButtonOn, kThemeImageRadioButtonMixed),
        fBounds.Moved(0, -inDrop), kMiddleLeft);
}

void Recipe::BevelButton()
{
    constexpr float side = kBevelSquareSideWidth, top = kBevelSquareTopHeight, bottom = kBevelSquareBottomHeight;
    // The small size holds the look of a button that is on; a mixed value gets the normal one.
    fSize = fInfo.value == kThemeButtonOn ? kThemeImageSizeSmall : kThemeImageSizeNormal;
    fButton.labelRect = fBounds.Inset(kBevelSquareLabelnset);
    // No other kind here asks for this.
    fButton.drawFocusManually = true;

    const Box column = fBounds.Inset(side, 0);
    // The middle row lies between a top of 6 and a bottom of 4: bounds 20 high leave 10, starting
    // 4 above the foot.
    const Box row = Row(0, 0, top, fBounds.h - top - bottom);
    Add(kThemeImageBevelTopLeft, fBounds, kTopLeft, side, top);
    Add(kThemeImageBevelTopRight, fBounds, kTopRight, side, top);
    Add(kThemeImageBevelBottomLeft, fBounds, kBottomLeft, side, bottom);
    Add(kThemeImageBevelBottomRight, fBounds, kBottomRight, side, bottom);
    Add(kThemeImageBevelTop, column, kAlongTop, column.w, top);
    Add(kThemeImageBevelBottom, column, kAlongBottom, column.w, bottom);
    // The sides and the center are stretched and need no clip, whereas the top and bottom edges
    // are tiled.
    Add(kThemeImageBevelLeft, row, { kImageAtStart, kImageStretched });
    Add(kThemeImageBevelRight, row, { kImageAtEnd, kImageStretched });
    Add(kThemeImageBevelCenter, row.Inset(side, 0), kStretched);
}

void Recipe::RoundedBevelButton()
{
    constexpr float kOutset = 2, kBelow = 3;
    constexpr float side = kBevelRoundedSideWidth, top = kBevelRoundedTopHeight, bottom = kBevelRoundedBottomHeight;
    fSize = fInfo.value == kThemeButtonOn ? kThemeImageSizeSmall : kThemeImageSizeNormal;
    // The images stick out 2 at the top and sides and 3 at the foot. Bounds of (0, 0, 40, 20)
    // cover (-2, -3, 44, 25), so the label, 5 further in, is (3, 2, 34, 15).
    const Box o = Cover(Row(-kOutset, -kOutset, -kOutset, kOutset + fBounds.h + kBelow));
    fButton.labelRect = o.Inset(kBevelRoundedLabelInset);

    const Box column = o.Inset(side, 0);
    // Top and bottom take 8 and 13 of the covered height, so of 25 a row of 4 is left, starting at
    // y 10 in the same example.
    const Box row { o.x, o.y + bottom, o.w, o.h - top - bottom };
    Add(kThemeImageRoundedBevelTopLeft, o, kTopLeft, side, top);
    Add(kThemeImageRoundedBevelTopRight, o, kTopRight, side, top);
    Add(kThemeImageRoundedBevelBottomLeft, o, kBottomLeft, side, bottom);
    Add(kThemeImageRoundedBevelBottomRight, o, kBottomRight, side, bottom);
    Add(kThemeImageRoundedBevelTop, column, kAlongTop, column.w, top);
    Add(kThemeImageRoundedBevelBottom, column, kAlongBottom, column.w, bottom);
    Add(kThemeImageRoundedBevelLeft, row, kAlongLeft, side, row.h);
    Add(kThemeImageRoundedBevelRight, row, kAlongRight, side, row.h);
    Add(kThemeImageRoundedBevelCenter, row.Inset(side, 0), kStretched);
}

void Recipe::RoundButton(ThemeImageSize inSize, float inDrop)
{
    fSize = inSize;
    fButton.labelRect = fBounds;
    // The image keeps its own size in the middle of the bounds, lowered by the drop, while the
    // label has the bounds to itself.
    Add(kThemeImageRoundButton, fBounds.Moved(0, -inDrop), kCentered);
}

void Recipe::DisclosureTriangle()
{
    const bool mirrored = Has(kThemeAdornmentRightToLeft);
    ThemeImageID image =
        mirrored || fInfo.value == kThemeDisclosureLeft ? kThemeImageDisclosureLeft : kThemeImageDisclosureRight;
    // These flags outrank the value, so a triangle that is down still shows a turning image while
    // one of them is set. Down in turn outranks the direction chosen above, which is right unless
    // the button is mirrored or its value is left.
    if (Has(kThemeAdornmentLeftNeighborSelected | kThemeAdornmentRightNeighborSelected))
        image = kThemeImageDisclosureTurningRight;
    else if (Has(kThemeAdornmentDisclosureFrame))
        image = kThemeImageDisclosureTurningLeft;
    else if (fInfo.value == kThemeDisclosureDown)
        image = kThemeImageDisclosureDown;

    fButton.labelRect = Row(MEASURE(image).width, 0, 0, fBounds.h);
    // The image sits one below the middle, and at the right when mirrored.
    Add(image, fBounds.Moved(0, -1), mirrored ? kMiddleRight : kMiddleLeft);
}

void Recipe::LittleArrows(ThemeImageSize inSize, float inOutset)
{
    fSize = inSize;
    // The covered area reaches past the left of the bounds by the outset, which is 3 at the normal
    // size and 0 at the others, and the image starts at that edge.
    Add(kThemeImageLittleArrows, Cover(Row(-inOutset, 0, 0, fBounds.h)), kMiddleLeft);
}

void Recipe::ComboBox(ThemeImageSize inSize, float inOutset)
{
    constexpr float kFrameThickness = 2;
    fSize = inSize;
    // The indicator takes its width less the outset from the bounds. With an image 22 wide and an
    // outset of 2, bounds 100 wide keep 80 for the text field, and the indicator runs from 80 to
    // 102.
    const float indicator = MEASURE(kThemeImageComboBoxIndicator).width - inOutset;
    const DwSize left = MEASURE(kThemeImageEditTextLeft);
    // Only the field counts as covered; the indicator is added outside this area.
    const Box o = Cover(Row(0, indicator, 0, fBounds.h));
    Add(kThemeImageEditTextLeft, o, kTopLeft);
    Add(kThemeImageEditTextRight, o, kTopRight);
    AddMiddle(kThemeImageEditTextCenter, o, left.width, 0);
    // Fills the inside of the frame, 2 in from its top and foot. The height is that of the frame's
    // image and not of the bounds.
    Add(kThemeImageWhiteFill, Row(left.width, indicator, kFrameThickness, left.height - 2 * kFrameThickness), kTiled);
    Add(kThemeImageComboBoxIndicator, Row(0, -inOutset, 0, fBounds.h), kTopRight);
}

void Recipe::ListHeader()
{
    const bool on = fInfo.value == kThemeButtonOn;
    // A header that is on but inactive or disabled gets the plain images, though it keeps its sort
    // arrow below.
    const bool selected = on && !IsStateInactiveOrDisabled(fInfo.state);
    fButton.labelRect = Row(kListHeaderLabelHOffset, 0, 0, kListHeaderLabelHeight);

    // The selected images are measured even when the plain ones are drawn, so the middle starts
    // and ends at the same place in both looks.
    const float left = MEASURE(kThemeImageListHeaderButtonSelectedLeft).width;
    const float right = MEASURE(kThemeImageListHeaderButtonSelectedRight).width;
    // A cap beside a selected neighbor is left out, yet the middle still stops short of it, so
    // that strip of the bounds gets no image.
    if (!Has(kThemeAdornmentLeftNeighborSelected))
        Add(selected ? kThemeImageListHeaderButtonSelectedLeft : kThemeImageListHeaderButtonLeft, fBounds, kTopLeft,
            left, kWhole);
    if (!Has(kThemeAdornmentRightNeighborSelected))
        Add(selected ? kThemeImageListHeaderButtonSelectedRight : kThemeImageListHeaderButtonRight, fBounds, kTopRight,
            right, kWhole);
    AddMiddle(
        selected ? kThemeImageListHeaderButtonSelectedCenter : kThemeImageListHeaderButtonCenter, fBounds, left, right);

    if (Has(kThemeAdornmentMenu))
        Add(kThemeImageListHeaderButtonMenu,
            Row(kListHeaderMenuArrowHOffset, 0, kListHeaderMenuArrowVOffset, fBounds.h - kListHeaderMenuArrowVOffset),
            kTopLeft);
    if (on && !Has(kThemeAdornmentNoSortArrow)) {
        // The direction of the arrow is a matter of size, and this comes last so that the images
        // before it keep the normal size.
        fSize = Has(kThemeAdornmentSortDown) ? kThemeImageSizeSmall : kThemeImageSizeNormal;
        // The row ends 4 before the right edge and starts 4 below the top, which puts the arrow's
        // top right corner at that point.
        Add(kThemeImageListHeaderButtonSortArrow,
            Row(0, kListHeaderSortArrowOffset, kListHeaderSortArrowOffset, fBounds.h - kListHeaderSortArrowOffset),
            kTopRight);
    }
}

// Runs the one method that belongs to the kind. False means that the kind has no recipe here, and
// then no image has been added.
bool Recipe::LayOut(ThemeButtonKind inKind)
{
    constexpr ThemeImageSize normal = kThemeImageSizeNormal, small = kThemeImageSizeSmall, mini = kThemeImageSizeMini;

    // clang-format off
    switch (inKind) {
    case kThemePushButton:           TallPushButton(); break;
    case kThemePushButtonNormal:     PushButton(normal); break;
    case kThemePushButtonSmall:      PushButton(small); break;
    case kThemePushButtonMini:       PushButton(mini); break;
    case kThemePushButtonMetal:
    case kThemePushButtonMetalSmall: MetalPushButton(); break;
    case kThemePopupButton:
    case kThemePopupButtonNormal:
    case kThemePopupButtonSmall:     PopupButton(inKind); break;
    case kThemePopupButtonMini:      MiniPopupButton(); break;
    case kThemeArrowButton:          ArrowButton(); break;
    // The second size is the look with the arrow up, and the last number is how far the image
    // starts to the left of the bounds.
    case kThemeArrowButtonSmall:     SmallArrowButton(small, kThemeImageSizeLarge, 2); break;
    case kThemeArrowButtonMini:      SmallArrowButton(mini, kThemeImageSizeLargest, 0); break;
    case kThemeCheckBox:             CheckBox(normal, kCheckBoxLabelSideOffset); break;
    case kThemeSmallCheckBox:        CheckBox(small, kCheckBoxLabelSideOffsetSmall); break;
    case kThemeMiniCheckBox:         CheckBox(mini, kCheckBoxLabelSideOffsetMini); break;
    case kThemeRadioButton:          RadioButton(normal, kCheckBoxLabelSideOffset, 1); break;
    case kThemeSmallRadioButton:     RadioButton(small, kCheckBoxLabelSideOffsetSmall, 1); break;
    case kThemeMiniRadioButton:      RadioButton(mini, kCheckBoxLabelSideOffsetMini, 0); break;
    // The three sizes of bevel button are drawn alike, as the pieces adapt to the bounds.
    case kThemeBevelButton:
    case kThemeSmallBevelButton:
    case kThemeLargeBevelButton:     BevelButton(); break;
    case kThemeRoundedBevelButton:   RoundedBevelButton(); break;
    case kThemeRoundButton:          RoundButton(normal, 2); break;
    case kThemeLargeRoundButton:     RoundButton(kThemeImageSizeLarge, 2); break;
    case kThemeSmallRoundButton:     RoundButton(small, 1); break;
    case kThemeDisclosureButton:     DisclosureTriangle(); break;
    case kThemeIncDecButton:         LittleArrows(normal, kIncDecIndicatorOutset); break;
    case kThemeIncDecButtonSmall:    LittleArrows(small, kIncDecIndicatorOutsetSmall); break;
    case kThemeIncDecButtonMini:     LittleArrows(mini, kIncDecIndicatorOutsetMini); break;
    case kThemeComboBox:             ComboBox(normal, kComboBoxIndicatorOutset); break;
    case kThemeComboBoxSmall:        ComboBox(small, kComboBoxIndicatorOutsetSmall); break;
    case kThemeComboBoxMini:         ComboBox(mini, kComboBoxIndicatorOutsetMini); break;
    case kThemeListHeaderButton:     ListHeader(); break;
    default:                         return false;
    }
    // clang-format on
    return true;
}

}

bool LayOutButtonImages(
    ThemeButtonKind inKind, const DwRect& inBounds, const PxThemeButtonDrawInfo& inInfo, ButtonImages* outImages)
{
    // The output must not be null. Images are appended from its current count, and a field that
    // the kind does not set, such as the label or the pulsing, stays as it was, so the caller
    // should pass a fresh one.
    return Recipe(inBounds, inInfo, *outImages).LayOut(inKind);
}
