// Turns painters into the pixel-map lists of the theme file, and keeps the image map that finds them.
#pragma once

#include "Geometry.h"
#include "Palette.h"
#include "ThemeFile.h"

#include <array>
#include <functional>
#include <string>

/// The look of an image in each draw state: inactive, active, pressed, three whose meaning depends on the image,
/// rollover, unavailable, and unavailable and inactive.
using Looks = std::array<Look, kThemeImageStateCount>;

constexpr Looks kOneLook {};
constexpr Looks kActiveOrNot { Look::Inactive, {}, {}, {}, {}, Look::Inactive, {}, Look::Inactive, Look::Inactive };
constexpr Looks kButtonLooks { Look::Inactive, Look::Normal, Look::Pressed, Look::Pressed, Look::Pressed,
    Look::Inactive, Look::Rollover, Look::Disabled, Look::Disabled };
constexpr Looks kSelectableLooks { Look::Inactive, Look::Normal, Look::Pressed, Look::On, Look::OnPressed,
    Look::OnInactive, Look::Rollover, Look::Disabled, Look::Disabled };

enum DrawState {
    kStateInactive,
    kStateActive,
    kStatePressed,
    kStateOn,
    kStateOnPressed,
    kStateOnInactive,
    kStateRollover,
    kStateUnavailable
};

/// Draws a whole control to fill the canvas, whatever its size.
using Painter = std::function<void(Canvas&, const Shade&)>;

struct Subject {
    Painter paint;
    Looks looks = kOneLook;
    int phases = 1;
    bool transposed = false; ///< Painted and cut as a horizontal control, then made vertical.
};

/// A painter of one flat colour.
Painter Flat(Color inColor);

/// Stands for a piece that a control does not have.
constexpr ThemeImageID kNoImage = -1;

struct ThreePieces {
    ThemeImageID start, middle, end;
    int startLength, endLength;
    bool halfShown = false; ///< The library shows only the outer half of each cap's image.
};

struct NinePieces {
    std::array<ThemeImageID, 9> ids; ///< Row by row.
    Insets edges;
    bool halfShown = false;

    /// For pieces numbered row by row, and for those numbered corners first, then left, right, top, bottom, centre.
    static NinePieces InRows(ThemeImageID inFirst, Insets inEdges);
    static NinePieces CornersFirst(ThemeImageID inFirst, Insets inEdges);
};

class Artwork {
public:
    explicit Artwork(ThemeFile& ioFile)
        : fFile(ioFile)
    {
    }

    /// An image that is the whole of a subject, or a piece cut from it.
    void Add(ThemeImageID inID, ThemeImageSize inSize, const Subject& inSubject, Extent inExtent);
    void Add(ThemeImageID inID, ThemeImageSize inSize, const Subject& inSubject, Extent inExtent, Box inPiece);
    void Add(const ThreePieces& inPieces, ThemeImageSize inSize, const Subject& inSubject, int inThickness);
    void Add(const NinePieces& inPieces, ThemeImageSize inSize, const Subject& inSubject);

    /// A list that is no numbered image. Its images are the subject's looks, each once, in the order of the states.
    ThemeImageLocation AddList(const Subject& inSubject, Extent inExtent, Box inPiece);
    void AddList(
        SInt16 inListID, const Painter& inPaint, const std::vector<Look>& inLooks, Extent inExtent, int inPhases = 1);

    const ThemeImageLocation& Find(ThemeImageID inID, ThemeImageSize inSize) const { return fMap[inID].sizes[inSize]; }

    /// The image map, as C++.
    std::string MapSource() const;

private:
    struct Frame {
        Look look = Look::Normal;
        int phase = 0;
    };

    void Store(const ThemeImageLocation& inLocation, const Subject& inSubject, Extent inExtent, Box inPiece);
    void Store(
        SInt16 inListID, const std::vector<Frame>& inFrames, const Subject& inSubject, Extent inExtent, Box inPiece);
    ThemeImageLocation NewLocation(const Subject& inSubject);

    ThemeFile& fFile;
    MapEntry fMap[kThemeImageCount] {};
    SInt16 fNextListID = 5000;
};

constexpr Box Whole(Extent inExtent)
{
    return { 0, 0, double(inExtent.width), double(inExtent.height) };
}

void AddButtonArt(Artwork& ioArt);
void AddMarkArt(Artwork& ioArt);
void AddMenuArt(Artwork& ioArt);
void AddPanelArt(Artwork& ioArt);
void AddTrackArt(Artwork& ioArt);
void AddWindowArt(Artwork& ioArt);

/// Writes the toolbar's pictures into a folder; false when one cannot be written.
bool WriteToolbarPictures(const std::string& inFolder);
/// Writes the data browser's label strips and popup arrows into a folder; false when one cannot be written.
bool WriteBrowserPictures(const std::string& inFolder);
/// Writes the picture of an embedded sound into a folder; false when it cannot be written.
bool WriteMediaPictures(const std::string& inFolder);

/// The parts of a progress bar, for the layouts that draw it.
Painter ProgressTrough(const ProgressGeometry& inGeometry);
Painter ProgressFill(const ProgressGeometry& inGeometry);
Painter ProgressSheen(const ProgressGeometry& inGeometry);
constexpr int kStripePeriod = 16;

void DrawMenuCallout(Canvas& ioCanvas, bool inPointsUp);
