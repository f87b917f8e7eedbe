// Draws every widget in each size and state through the public theme calls, and writes the pages as PNG files.
#include "Support/Ref.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/ThemePrivate.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The page's context is flipped so that y grows downward, and this orientation tells the theme
// calls so.
constexpr PxThemeOrientation kDown = kPxThemeOrientationNormal;
constexpr ThemeDrawState kStates[] = { kThemeStateActive, kThemeStatePressed, kThemeStateInactive };

// Fractions of a pixel in the size are cut off. The null pointer and the row length of 0 leave the
// memory and its layout to the library.
Ref<DwContextRef> NewBitmap(float inWidth, float inHeight)
{
    return Adopted(DwBitmapContextCreate(nullptr, static_cast<size_t>(inWidth), static_cast<size_t>(inHeight), CHAR_BIT,
        0, Adopted(DwColorSpaceCreateDisplayRGB()), kDwImageAlphaPremultipliedFirst));
}

/// Hands out cells from left to right and from the top down, as words are set on a page.
class Page {
public:
    Page()
        : fContext(NewBitmap(kWidth, kHeight))
    {
        // Turns the bitmap's upward axis around: y becomes 720 - y, so a cell at y = 10 lies 10
        // pixels below the top edge.
        DwContextConcatCTM(fContext, { 1, 0, 0, -1, 0, kHeight });
        // The widgets are drawn over the background of a dialog. It must be painted before any of
        // them, hence in the constructor.
        PxThemeSetFill(kThemeBrushDialogBackgroundActive, nullptr, fContext, kDown);
        DwContextFillRect(fContext, { {}, { kWidth, kHeight } });
    }

    // Lets a page be passed straight to the drawing calls as their context.
    operator DwContextRef() const { return fContext; }

    // Reserves a cell and moves the pen past it, so call it exactly once for each thing to be
    // drawn. The caller draws into the returned rectangle.
    PxRect Next(float inWidth, float inHeight)
    {
        // The gap at the right edge is part of the test. With the pen at 730 a cell 60 wide just
        // fits, as 800 is not more than 800, while one of 61 starts a new row.
        if (fPen.x + inWidth + kGap > kWidth)
            Break();
        const PxRect cell { fPen, { inWidth, inHeight } };
        fPen.x += inWidth + kGap;
        // The tallest cell sets the height of the row, and Break needs it to clear them all.
        fRowHeight = std::max(fRowHeight, inHeight);
        return cell;
    }

    // Moves below the current row and resets its height in the same step. From y = 10 with a
    // tallest cell of 32, the next row starts at 10 + 32 + 10 = 52. On an empty row it only moves
    // down by a gap.
    void Break() { fPen = { kGap, fPen.y + std::exchange(fRowHeight, 0) + kGap }; }

    /// Writes the rows that are filled, each pixel as a square of the given side.
    bool Write(const std::string& inPath, float inZoom) const
    {
        // Counts the row still being filled, which has not yet been added to the pen's position.
        const float filled = fPen.y + fRowHeight + kGap;
        const auto zoomed = NewBitmap(kWidth * inZoom, filled * inZoom);
        DwContextScaleCTM(zoomed, inZoom, inZoom);
        // Without interpolation an enlarged pixel stays a sharp square, which is the point of the
        // enlarged pages.
        DwContextSetInterpolationQuality(zoomed, kDwInterpolationNone);
        // This bitmap is not flipped, so its origin is at the bottom. The negative offset lines up
        // the top of the page with the top of the bitmap: with 400 filled, the image spans -320 to
        // 400 and the unused 320 rows fall outside.
        DwContextDrawImage(
            zoomed, { { 0, filled - kHeight }, { kWidth, kHeight } }, Adopted(DwBitmapContextCreateImage(fContext)));
        return DwImageWriteToPNGFile(Adopted(DwBitmapContextCreateImage(zoomed)), inPath.c_str());
    }

private:
    // The height has to hold the fullest page, while Write trims what is left over.
    static constexpr int kWidth = 800, kHeight = 720, kGap = 10;

    Ref<DwContextRef> fContext;
    // The top left corner of the next cell. It starts one gap in from both edges.
    PxPoint fPen { kGap, kGap };
    float fRowHeight = 0;
};

void DrawButtons(Page& ioPage)
{
    // A sample's values say how many button values to draw, counting from 0, so 3 stands for 0, 1
    // and 2. Most samples rely on the defaults of one value and no adornment. Some kinds appear at
    // several heights, to show the theme's choice of size.
    constexpr struct {
        ThemeButtonKind kind;
        float width, height;
        ThemeButtonValue values = 1;
        ThemeButtonAdornment adornment = kThemeAdornmentNone;
    } kSamples[] = { { kThemePushButton, 54, 20 }, { kThemePushButton, 54, 20, 1, kThemeAdornmentDefault },
        { kThemePushButton, 54, 17 }, { kThemePushButtonMini, 54, 15 }, { kThemePushButton, 54, 32 },
        { kThemePushButtonMetal, 54, 22 }, { kThemePushButtonMetalSmall, 54, 18 }, { kThemePopupButton, 54, 20 },
        { kThemePopupButton, 54, 17 }, { kThemePopupButtonMini, 54, 15 }, { kThemePopupButton, 54, 30 },
        { kThemePopupButton, 28, 20, 1, kThemeAdornmentIndicatorOnly },
        { kThemePopupButton, 24, 17, 1, kThemeAdornmentIndicatorOnly },
        { kThemePopupButtonMini, 16, 15, 1, kThemeAdornmentIndicatorOnly }, { kThemeComboBox, 54, 22 },
        { kThemeComboBoxSmall, 54, 19 }, { kThemeComboBoxMini, 54, 15 }, { kThemeCheckBox, 18, 18, 3 },
        { kThemeRadioButton, 18, 18, 3 }, { kThemeSmallCheckBox, 14, 16, 3 }, { kThemeSmallRadioButton, 14, 15, 3 },
        { kThemeMiniCheckBox, 10, 10, 3 }, { kThemeMiniRadioButton, 10, 10, 3 }, { kThemeBevelButton, 30, 28, 2 },
        { kThemeRoundedBevelButton, 30, 28, 2 }, { kThemeBevelButtonInset, 30, 22 }, { kThemeButtonRounded, 40, 19, 2 },
        { kThemeButtonRoundedRecessed, 40, 19, 2 }, { kThemeLargeRoundButton, 25, 25 }, { kThemeRoundButton, 20, 20 },
        { kThemeSmallRoundButton, 17, 17 }, { kThemeArrowButton, 21, 20, 1, kThemeAdornmentArrowDown },
        { kThemeArrowButton, 21, 20, 1, kThemeAdornmentArrowUp }, { kThemeArrowButtonSmall, 19, 17 },
        { kThemeArrowButtonMini, 15, 15 }, { kThemeIncDecButton, 13, 22 }, { kThemeIncDecButtonSmall, 15, 19 },
        { kThemeIncDecButtonMini, 11, 15 }, { kThemeDisclosureButton, 13, 13, 3 },
        { kThemeListHeaderButton, 54, 17, 2 } };
    for (const auto& sample : kSamples) {
        for (ThemeButtonValue value = 0; value < sample.values; ++value) {
            // Takes a new cell on each call, so the variants of a sample follow one another on the
            // page. A check box with 3 values fills 3 * 4 = 12 cells.
            const auto draw = [&](ThemeDrawState inState, ThemeButtonAdornment inAdornment) {
                const PxRect cell = ioPage.Next(sample.width, sample.height);
                const PxThemeButtonDrawInfo info { 0, inState, sample.kind, value, inAdornment, {} };
                PxThemeDrawButton(&cell, &info, ioPage, kDown, nullptr);
            };
            for (const ThemeDrawState state : kStates)
                draw(state, sample.adornment);
            // The fourth cell of each value shows the keyboard focus. It is added to the sample's
            // own adornment, so a default button keeps its look.
            draw(kThemeStateActive, sample.adornment | kThemeAdornmentFocus);
        }
    }
}

// Draws one track at a fixed value of 40 out of 100, so filled bars and thumbs can be compared
// between kinds. The thickness is the height of a horizontal track and the width of a vertical
// one.
void DrawTrack(Page& ioPage, ThemeTrackKind inKind, float inThickness, bool inHorizontal, ThemeTrackEnableState inState,
    ThemeTrackInfo inTrackInfo)
{
    constexpr float kLength = 120;
    constexpr SInt32 kMaximum = 100, kValue = 40;
    constexpr ItemCount kTicks = 6;
    // The lowest bit marks a track as horizontal. It must agree with the shape of the cell
    // reserved below.
    const auto attributes = static_cast<ThemeTrackAttributes>(kThemeTrackShowThumb | (inHorizontal ? 1 : 0));
    const PxThemeTrackDrawInfo info { 0, inKind,
        inHorizontal ? ioPage.Next(kLength, inThickness) : ioPage.Next(inThickness, kLength), 0, kMaximum, kValue, 0,
        attributes, inState, 0, inTrackInfo };
    PxThemeDrawTrack(&info, nullptr, ioPage, kDown);
    // Tick marks belong to sliders only, and are drawn from the same info so that they line up
    // with the track.
    if (inKind == kThemeMediumSlider || inKind == kThemeSmallSlider || inKind == kThemeMiniSlider)
        PxThemeDrawTrackTickMarks(&info, kTicks, ioPage, kDown);
}

void DrawTracks(Page& ioPage)
{
    using Sample = std::pair<ThemeTrackKind, float>;
    constexpr Sample kBars[] = { { kThemeMediumScrollBar, 15 }, { kThemeSmallScrollBar, 11 },
        { kThemeLargeProgressBar, 16 }, { kThemeMediumProgressBar, 10 }, { kThemeLargeIndeterminateBar, 16 },
        { kThemeMediumIndeterminateBar, 10 }, { kThemeRelevanceBar, 11 } };
    constexpr Sample kSliders[] = { { kThemeMediumSlider, 26 }, { kThemeSmallSlider, 19 }, { kThemeMiniSlider, 16 } };
    // Shows a scroll bar with one of its arrows held down. Inactive tracks get an empty info
    // instead, as they cannot be pressed.
    constexpr ThemeTrackInfo kPressed { .scrollbar = { 50, kThemeOuterIncrementArrowPressed } };
    // Each orientation has 7 bars and 9 sliders in two states, so 32 tracks.
    for (const bool horizontal : { true, false }) {
        for (const ThemeTrackEnableState state : { kThemeTrackActive, kThemeTrackInactive }) {
            for (const auto& [kind, thickness] : kBars)
                DrawTrack(ioPage, kind, thickness, horizontal, state,
                    state == kThemeTrackActive ? kPressed : ThemeTrackInfo {});
            for (const auto& [kind, thickness] : kSliders) {
                // The direction of the thumb changes its shape, so each slider is drawn once for
                // each of the three.
                for (const ThemeThumbDirection direction : { kThemeThumbPlain, kThemeThumbUpward, kThemeThumbDownward })
                    DrawTrack(ioPage, kind, thickness, horizontal, state, { .slider = { direction, 0 } });
            }
        }
        // Starts a new row, so the tall vertical tracks do not stand beside the flat horizontal
        // ones and stretch their row.
        ioPage.Break();
    }
}

void DrawJoinedButtons(Page& ioPage)
{
    constexpr float kLength = 36, kThickness = 24;
    constexpr UInt32 kCount = 3;
    for (const UInt32 size : { kPxThemeTabSizeNormal, kPxThemeTabSizeSmall, kPxThemeTabSizeMini }) {
        for (const PxThemeTabKind kind : { kPxThemeTabKindNormal, kPxThemeTabKindClassic }) {
            // Reserves one cell for the whole group, 3 * 36 = 108 wide, and then narrows it to a
            // single button that moves along. A cell for each button would put gaps between them,
            // and the joints could not be seen.
            PxRect cell = ioPage.Next(kCount * kLength, kThickness);
            cell.size.width = kLength;
            for (UInt32 position = 0; position < kCount; ++position, cell.origin.x += kLength) {
                constexpr ThemeTabStyle kStyles[] = { kThemeTabFront, kThemeTabNonFront, kThemeTabNonFrontPressed };
                // The counter picks the style and is also passed on as the position in the group,
                // which decides the ends and joints: the first tab is in front, the last is
                // pressed.
                const PxThemeTabDrawInfo info { 1, kStyles[position], kThemeTabNorth, size,
                    kPxThemeTabAdornmentTrailingSeparator, kind, position };
                PxThemeDrawTab(&cell, &info, ioPage, kDown, nullptr);
            }
        }
        PxRect cell = ioPage.Next(kCount * kLength, kThickness);
        cell.size.width = kLength;
        for (UInt32 position = 0; position < kCount; ++position, cell.origin.x += kLength) {
            // Only the middle segment is selected, so both of its joints with an unselected
            // neighbor are visible.
            const PxThemeSegmentDrawInfo info { 0, kThemeDrawStateBitField, position == 1, size,
                kPxThemeSegmentKindNormal, position, kPxThemeSegmentAdornmentTrailingSeparator };
            PxThemeDrawSegment(&cell, &info, ioPage, kDown);
        }
    }
}

// Info is deduced from the drawing function alone. type_identity_t keeps the last parameter out of
// the deduction, and that is what lets callers pass a plain braced list.
template<typename Info>
void Show(Page& ioPage, OSStatus (*inDraw)(const PxRect*, const Info*, DwContextRef, PxThemeOrientation), PxSize inSize,
    std::type_identity_t<Info> inInfo)
{
    const PxRect cell = ioPage.Next(inSize.width, inSize.height);
    inDraw(&cell, &inInfo, ioPage, kDown);
}

void DrawElements(Page& ioPage)
{
    constexpr PxSize kPanel { 60, 44 }, kField { 60, 22 }, kGlyph { 16, 16 }, kLargeGlyph { 32, 32 };
    for (const PxThemeGroupBoxKind kind : { kPxThemeGroupBoxKindPrimary, kPxThemeGroupBoxKindSecondary,
             kPxThemeGroupBoxKindTabPane, kPxThemeGroupBoxKindInsetTabPane, kPxThemeGroupBoxKindTabPaneWithoutSides })
        Show(ioPage, PxThemeDrawGroupBox, kPanel, { 0, kThemeStateActive, kind });
    Show(ioPage, PxThemeDrawTabPane, kPanel, { 0, kThemeStateActive, kThemeTabNorth, 0, 0, 0 });
    Show(ioPage, PxThemeDrawGenericWell, kPanel, { 0, kThemeStateActive, 0, 0, kThemeAdornmentIndicatorOnly, {} });
    Show(ioPage, _PxThemeDrawWell, kPanel, { 0, kThemeStateActive, kPxThemeWellKindFramed });
    for (const ThemeDrawState state : { kThemeStateActive, kThemeStateInactive }) {
        // The last field turns on the focus for a single case, the active round text field, so the
        // others show their plain frame.
        for (const PxThemeFrameKind kind : { kPxThemeFrameTextFieldSquare, kPxThemeFrameListBox,
                 kPxThemeFrameTextFieldRound, kPxThemeFrameTextFieldRoundSmall, kPxThemeFrameTextFieldRoundMini })
            Show(ioPage, PxThemeDrawFrame, kField,
                { 0, kind, state, kind == kPxThemeFrameTextFieldRound && state == kThemeStateActive });
        Show(ioPage, PxThemeDrawHeader, kField, { 0, state, kPxThemeHeaderKindWindow });
        Show(ioPage, PxThemeDrawPlacard, kField, { 0, state });
        Show(ioPage, PxThemeDrawGrabber, kGlyph, { 0, state });
        Show(ioPage, PxThemeDrawPaneSplitter, kGlyph, { 0, state, kPxThemeSplitterAdornmentNone });
        // The same call is made with a cell of 16 and one of 32, since the size of the arrows
        // follows from the rectangle.
        Show(ioPage, PxThemeDrawChasingArrows, kGlyph, { 0, state, 0 });
        Show(ioPage, PxThemeDrawChasingArrows, kLargeGlyph, { 0, state, 0 });
        // Relies on the sizes being consecutive numbers. The remainder varies the arrow's
        // direction along with its size: sizes below the largest give their own number, and the
        // largest gives 0.
        for (ThemePopupArrowSize size = kThemeArrow3pt; size <= kThemeArrow11pt; ++size)
            Show(
                ioPage, PxThemeDrawPopupArrow, kGlyph, { 0, state, static_cast<UInt16>(size % kThemeArrow11pt), size });
    }
    // The groups begin on a row of their own, below the single elements.
    ioPage.Break();
    DrawJoinedButtons(ioPage);
}

void DrawMenus(Page& ioPage)
{
    constexpr float kWidth = 110, kRowHeight = 22, kTitleWidth = 34;
    const PxRect bar = ioPage.Next(kWidth, kRowHeight);
    const PxThemeMenuBarDrawInfo barInfo {};
    PxThemeDrawMenuBarBackground(&bar, &barInfo, ioPage, kDown);
    // The titles are not given cells of their own: they move along inside the bar, where two of 34
    // take 68 of its 110 pixels.
    PxRect title { bar.origin, { kTitleWidth, kRowHeight } };
    for (const ThemeMenuState state : { kThemeMenuActive, kThemeMenuSelected }) {
        _PxThemeDrawOrvelMenuTitle(&bar, &title, state, 0, nullptr, {}, ioPage, kDown);
        title.origin.x += kTitleWidth;
    }

    constexpr PxThemeMenuItemDrawInfo kItems[] = { { 0, kThemeMenuItemScrollUpArrow, kThemeMenuActive },
        { 0, kThemeMenuItemHierarchical, kThemeMenuSelected }, { 0, kThemeMenuItemHierarchical, kThemeMenuActive },
        { 0, kThemeMenuItemHierarchical, kThemeMenuDisabled } };
    // One row more than there are items, for the separator: (4 + 1) * 22 = 110.
    const PxRect menu = ioPage.Next(kWidth, (std::size(kItems) + 1) * kRowHeight);
    const PxThemeMenuDrawInfo menuInfo {};
    PxThemeDrawMenuBackground(&menu, &menuInfo, ioPage, kDown);
    PxRect item { menu.origin, { kWidth, kRowHeight } };
    for (const auto& info : kItems) {
        PxThemeDrawMenuItem(&menu, &item, &info, ioPage, kDown, nullptr);
        item.origin.y += kRowHeight;
    }
    // After the loop the item's rectangle stands on the fifth row, the one left free. The array is
    // passed as a pointer to its first entry, whose info serves for the separator.
    PxThemeDrawMenuSeparator(&menu, &item, kItems, ioPage, kDown);
}

void DrawWindows(Page& ioPage)
{
    constexpr PxSize kFrame { 180, 100 };
    constexpr float kMargin = 22, kTitleHeight = 16, kTitleWidth = 40, kDeskGray = 0.6f;
    constexpr ThemeWindowAttributes kUsual = kThemeWindowAttrGrowBox | kThemeWindowAttrHorizontalZoom
        | kThemeWindowAttrCloseBox | kThemeWindowAttrCollapseBox | kThemeWindowAttrTitleText
        | kThemeWindowAttrToolbarButton;
    // Chosen to reach the different layouts and their conditions. The utility window comes with
    // and without a title because it has a lower bar and smaller widgets without one.
    constexpr std::pair<ThemeWindowType, ThemeWindowAttributes> kSamples[] = { { kThemeDocumentWindow, kUsual },
        { kThemeDocumentWindow, kThemeWindowAttrCloseBox | kThemeWindowAttrModified }, { kThemeUtilityWindow, kUsual },
        { kThemeUtilityWindow, kUsual & ~kThemeWindowAttrTitleText }, { kThemeUtilitySideWindow, kUsual },
        { kThemeMovableDialogWindow, kThemeWindowAttrTitleText }, { kThemeSheetWindow, kThemeWindowAttrGrowBox },
        { kThemeDrawerWindow, 0 } };
    for (const ThemeDrawState state : { kThemeStateActive, kThemeStateInactive }) {
        for (const auto& [type, attributes] : kSamples) {
            const PxRect cell = ioPage.Next(kFrame.width, kFrame.height);
            // The call takes the content's rectangle, and the frame is drawn around it. A cell of
            // 180 by 100 shrinks to 136 by 56 and moves down by 11, leaving 33 pixels above for
            // the title bar and 11 below.
            const PxRect content = DwRectOffset(DwRectInset(cell, kMargin, kMargin), 0, kMargin / 2);
            // A gray desk fills the cell, so that light edges and rounded corners stand out.
            DwContextSetGrayFillColor(ioPage, kDeskGray, 1);
            DwContextFillRect(ioPage, cell);
            DwContextSetGrayFillColor(ioPage, 1, 1);
            // The content is painted before the frame, because the grow box lies inside it and
            // would be covered otherwise.
            DwContextFillRect(ioPage, content);
            const PxThemeWindowDrawInfo info { 0, state, type, attributes, kTitleHeight, kTitleWidth };
            PxThemeDrawWindowFrame(&content, &info, ioPage, kDown, nullptr);
        }
    }
    // The menus start on a new row below the windows.
    ioPage.Break();
    DrawMenus(ioPage);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: plexa-contact-sheet FOLDER\n", stderr);
        return EXIT_FAILURE;
    }
    // The names become file names, in the folder given as the argument. Four pages in two scales
    // make eight files.
    constexpr std::pair<const char*, void (*)(Page&)> kPages[] = { { "buttons", DrawButtons }, { "tracks", DrawTracks },
        { "elements", DrawElements }, { "windows", DrawWindows } };
    for (const auto& [name, draw] : kPages) {
        // A new page for each turn starts with an empty bitmap and the pen at the top left.
        Page page;
        draw(page);
        const std::string path = std::string(argv[1]) + "/" + name;
        // The enlarged file is attempted only if the plain one was written. The first failure ends
        // the program with an error, so a script can tell, and files written before it remain.
        if (!page.Write(path + ".png", 1) || !page.Write(path + "-enlarged.png", 2)) {
            std::fprintf(stderr, "plexa-contact-sheet: cannot write %s\n", path.c_str());
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
