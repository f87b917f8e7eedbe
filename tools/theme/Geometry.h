// The one table of geometry. The images are drawn from it and the layouts built from it, so that a control is hit
// where it is drawn. The figures answer to the library's metrics and to the places where it puts each image.
#pragma once

#include "Appearance/AppearanceCore/ThemeImageMap.h"
#include "Canvas.h"

/// The sizes in which most controls come. The tables below are indexed by them.
constexpr ThemeImageSize kControlSizes[] = { kThemeImageSizeNormal, kThemeImageSizeSmall, kThemeImageSizeMini };
constexpr double kControlRadius[] = { 5, 4, 3 };

/// A radius that makes any box a pill or a circle.
constexpr double kRound = 100;

/// The length of a piece that is repeated. Long tiles are quicker to fill with than short ones.
constexpr int kTileLength = 32;

/// How far a focus ring reaches beyond what it surrounds.
constexpr int kFocusRingReach = 4;

struct ButtonGeometry {
    int imageHeight;
    Insets margin; ///< From the image's edges to the body's.
    constexpr int BodyHeight() const { return imageHeight - margin.top - margin.bottom; }
};

constexpr ButtonGeometry kPushButton[] = { { 32, { 4, 6, 8, 6 } }, { 22, { 3, 6, 1, 6 } }, { 16, { 0, 0, 1, 0 } } };
constexpr ButtonGeometry kMetalButton[] = { { 22, { 0, 0, 1, 0 } }, { 19, { 0, 0, 1, 0 } } };
constexpr ButtonGeometry kPopupButton[] = { { 26, { 2, 2, 4, 3 } }, { 22, { 1, 3, 4, 3 } }, { 15, { 0, 0, 0, 0 } } };

/// A check box or a radio button.
struct MarkGeometry {
    Extent image;
    int side;
    int left;
    int labelOffset;
};

constexpr MarkGeometry kMark[] = { { { 18, 18 }, 14, 2, 20 }, { { 15, 14 }, 12, 2, 19 }, { { 10, 10 }, 10, 0, 13 } };

constexpr Extent kArrowButtonBody[] = { { 21, 20 }, { 19, 18 }, { 19, 15 } };
constexpr Extent kLittleArrowsBody[] = { { 13, 21 }, { 12, 17 }, { 11, 14 } };
constexpr Extent kDisclosureImage { 12, 12 };
constexpr int kFieldHeight[] = { 22, 19, 15 };
/// The search field's search icon, as wide as the library measures it; the text begins at its right edge, or a few
/// points before it when the glass has no menu mark.
constexpr int kSearchIconWidth[] = { 25, 24, 21 };
constexpr int kListHeaderHeight = 17;

constexpr int kPaneCorner = 11;
constexpr Insets kPaneMargin { 2, 3, 3, 3 };
constexpr int kTabCap = 8;
constexpr ButtonGeometry kTab[] = { { 24, { 1, 0, 3, 0 } }, { 20, { 0, 0, 3, 0 } }, { 15, { 0, 0, 0, 0 } } };

struct ScrollBarGeometry {
    int thickness;
    int arrow;
    int arrowPair;
    int cap;
    int minimumThumb;
    int thumbPhases; ///< The library asks for the thumb's caps in so many frames.
};

constexpr ScrollBarGeometry kScrollBar[] = { { 15, 14, 30, 4, 26, 16 }, { 11, 11, 24, 4, 20, 12 } };

enum ThumbDirection {
    kThumbPlain,
    kThumbBackward,
    kThumbForward,
    kThumbDirectionCount
};

/// A slider in one orientation. Its band is centred across its bounds; the arrays, by thumb direction, are
/// distances from the band's top or left edge.
struct SliderGeometry {
    int band;
    int trackThickness;
    int thumbLength;
    int thumbDiameter;
    double thumbCenter; ///< Along the track.
    int tickLength;
    int trackStart[kThumbDirectionCount];
    int thumbStart[kThumbDirectionCount];
    int thumbEnd[kThumbDirectionCount];
    int tickStart[kThumbDirectionCount];

    /// The middle of a row of pixels, in from the track's start.
    constexpr double TrackCenter() const { return (trackThickness - 1) / 2 + 0.5; }
};

constexpr SliderGeometry kHorizontalSlider[] = {
    { 22, 7, 20, 15, 9.5, 5, { 7, 11, 5 }, { 1, 1, 0 }, { 22, 23, 23 }, { 0, -3, 21 } },
    { 15, 5, 13, 11, 6.5, 4, { 4, 9, 3 }, { 0, 2, 0 }, { 14, 17, 15 }, { 0, -2, 14 } },
    { 12, 4, 11, 9, 5.5, 4, { 5, 6, 3 }, { 1, 0, 0 }, { 13, 12, 12 }, { 0, -3, 12 } },
};
constexpr SliderGeometry kVerticalSlider[] = {
    { 22, 7, 19, 15, 8.5, 5, { 7, 10, 5 }, { 0, 0, 0 }, { 21, 22, 21 }, { 0, -3, 20 } },
    { 15, 5, 14, 11, 6.5, 4, { 5, 7, 4 }, { 0, 0, 0 }, { 14, 15, 15 }, { 0, -3, 15 } },
    { 12, 4, 11, 9, 4.5, 4, { 4, 6, 3 }, { 0, 1, 1 }, { 11, 13, 12 }, { 0, -3, 12 } },
};

struct ProgressGeometry {
    int thickness;
    int margin; ///< On either side of the bar.
    int cap;
};

constexpr ProgressGeometry kProgressBar[] = { { 16, 3, 5 }, { 10, 2, 3 } };

struct TitleBarGeometry {
    int height;
    int baseline;
    Extent widget;
    Box widgetBody;
    int widgetLeft;
    int widgetTop;
    int widgetGap;
    Extent toolbarButton;
    int growBox;
};

/// A document window, a utility window with a title, and one without.
constexpr TitleBarGeometry kTitleBar[] = {
    { 22, 15, { 14, 16 }, { 0, 0, 14, 14 }, 8, 4, 7, { 26, 15 }, 15 },
    { 16, 12, { 13, 14 }, { 1, 1, 11, 11 }, 5, 1, 5, { 21, 11 }, 11 },
    { 12, 9, { 8, 9 }, { 0, 1, 8, 8 }, 5, 1, 5, { 15, 9 }, 11 },
};
constexpr int kTitleBarCap = 12;
constexpr int kWindowRadius = 6;
constexpr int kFrameCorner = 11;
constexpr int kFrameRadius = 8;

constexpr int kMenuBarHeight = 22;
constexpr int kMenuSeparatorHeight = 11;
constexpr int kMenuCorner = 4;
constexpr int kMenuLogoWidth = 17;
constexpr int kMenuTitleOffset = 10;
constexpr Extent kMenuCallout { 19, 10 };
