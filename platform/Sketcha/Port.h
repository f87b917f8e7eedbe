// The graphics port: pixels to draw on, a place on them, and the state of drawing.
#pragma once

#include "Sketcha/Ink.h"
#include "Support/FunctionRef.h"

#include <Platform/SketchaPalettes.h>
#include <Platform/SketchaPictures.h>

#include <optional>

namespace Sketcha {

using Port = OpaqueGrafPtr;

inline constexpr Pattern kAllSet { { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } };
inline constexpr Pattern kHalfSet { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };

/// A record that callers see through a handle, although it is part of something else.
template<typename Record>
struct Embedded {
    Embedded() = default;
    Embedded(const Embedded&) = delete;
    Record** Handle() { return &master; }

    Record record {};
    Record* master = &record;
};

/// A plain pattern, or a borrowed pixel pattern and its plain form.
struct Brush {
    Pattern plain {};
    PixPatHandle pixels = nullptr;
};

Brush BrushOf(PixPatHandle inPattern);

struct DrawingState {
    Point penLocation {};
    Point penSize { 1, 1 };
    SInt16 penMode = patCopy;
    Brush pen { kAllSet };
    Brush background;
    Point patternOrigin {};
    RGBColor foreColor = ToColor(kBlack);
    RGBColor backColor = ToColor(kWhite);
    RGBColor opColor = ToColor(kBlack);
    RGBColor hiliteColor {};
    SInt16 textFont = 0;
    SInt16 textSize = 0;
    Style textFace = 0;
    SInt16 textMode = srcOr;
    bool hasFractionalWidths = false;
    bool preservesGlyphs = false;
    PaletteHandle palette = nullptr;
};

/// The plain pattern of a brush, in the form of a pixel pattern.
struct PlainPixPat {
    Embedded<PixPat> pattern;
    Ptr bytes = nullptr;
};

struct PictureRecording {
    PicHandle picture;
    BigEndianWriter bytes;
};

/// What stands for the base address of the screen and of the windows on it, whose pixels move.
Ptr ScreenBaseAddress();
PixelBox ScreenBounds();
/// Adds an area and its ink to a picture.
void Record(PictureRecording& ioRecording, const Area& inArea, const Ink& inInk);

}

struct OpaqueGrafPtr {
    enum class Kind {
        Screen,
        Window,
        Offscreen
    };
    using Area = Sketcha::Area;
    using Ink = Sketcha::Ink;
    using Port = Sketcha::Port;

    explicit OpaqueGrafPtr(Kind inKind);
    OpaqueGrafPtr(const OpaqueGrafPtr&) = delete;
    ~OpaqueGrafPtr();

    static Port& Current();
    static bool Exists(const void* inPort);
    /// The port that draws nowhere stands in for one that does not exist.
    static Port& Of(CGrafPtr inPort);
    static Port& Nowhere();
    /// The port whose pixel map this is, or is a copy of; else null.
    static Port* Owning(const BitMap* inBits);
    static std::vector<Port*> All();
    /// The first port, in no order, that the test answers true for; null when there is none. It needs no memory. The
    /// test runs under the registry's lock, so it must neither make, destroy nor look up ports.
    static Port* Find(FunctionRef<bool(const Port&)> inTest);

    PixMap& Map() { return map.record; }
    const PixMap& Map() const { return map.record; }
    std::shared_ptr<Dwend::Surface> Surface() const;
    Sketcha::Raster Pixels() const { return Pixels(Map().bounds.left, Map().bounds.top); }
    Sketcha::Raster Pixels(int inLeft, int inTop) const;
    /// Gives the top left of the pixels these local coordinates, and brings the pixel map up to date.
    void PlacePixels(int inLeft, int inTop);
    void SyncPixelMap() { PlacePixels(Map().bounds.left, Map().bounds.top); }
    /// From local coordinates to those of the pixels.
    Area ToPixels(const Area& inArea) const { return inArea.Offset(-Map().bounds.left, -Map().bounds.top); }

    bool IsPenHidden() const { return penVisibility < 0; }
    Area DrawableArea() const { return IsPenHidden() ? Area() : clip & visible; }
    /// The port's colours with a mode, which a pending highlight may replace.
    Sketcha::Transfer TransferFor(SInt16 inMode) const;
    Ink InkFor(const Sketcha::Brush& inBrush, SInt16 inMode) const;
    Ink PenInk() const { return InkFor(state.pen, state.penMode); }
    Ink BackgroundInk() const { return InkFor(state.background, patCopy); }
    /// Records or paints what the clip lets through.
    void Draw(const Area& inArea, const Ink& inInk);

    Kind kind;
    Rect bounds {};
    Sketcha::Embedded<PixMap> map;
    std::shared_ptr<Dwend::Surface> surface; ///< A window's pixels, or those of an offscreen world of depth 32.
    UInt32 window = 0;
    /// How many of the window's pixels its owner draws to each of the port's units.
    float windowPixelsPerUnit = 1;
    int lockCount = 0;
    bool pixelsPurgeable = false; ///< Of an offscreen world: only a mark, since pixels are never purged.
    struct CQDProcs* grafProcs = nullptr;

    std::vector<UInt8> shallowPixels;
    Sketcha::Embedded<GDevice> ownDevice;
    GDHandle device = nullptr; ///< Of an offscreen world.

    Area clip = Sketcha::kWideOpen;
    Area visible;
    std::optional<Area> shape;
    Sketcha::DrawingState state;
    SInt16 penVisibility = 0;
    Sketcha::PlainPixPat plainPen;
    Sketcha::PlainPixPat plainBackground;

    std::optional<Area> openRegion;
    std::optional<Sketcha::PictureRecording> openPicture;
};
