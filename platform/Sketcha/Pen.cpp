// The pen and the patterns of ports.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/Resources.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>

#include <cstring>

using namespace Sketcha;

namespace {

// Keeps the pen and background of the current port and manages pixel pattern records. A brush
// holds 8 by 8 plain bits and, for a coloured pattern, also the handle of the record it came from.
// BrushOf turns a record into a brush, and Peek goes the other way for callers that want a handle.
// Every change to a record's contents goes through Replace, which disposes of what was there, so
// new contents must be built from copies beforehand.
constexpr ResType kPixPatResourceType = 'ppat';
constexpr Pattern kQuarterSet { { 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22 } };
constexpr Pattern kThreeQuartersSet { { 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD } };

DrawingState& State()
{
    return Port::Current().state;
}

PixPatHandle Peek(const Brush& inBrush, PlainPixPat& ioPlain)
{
    if (inBrush.pixels != nullptr)
        return inBrush.pixels;
    PixPat& record = ioPlain.pattern.record;
    // Wraps the plain bits in a record that belongs to the port. Its patData points to
    // ioPlain.bytes, which acts as the master pointer of a handle, and the next line aims that at
    // the bits inside the same record. The caller must not dispose of the result, and the next
    // peek at the same brush overwrites it.
    record = { kSkPlainPattern, nullptr, &ioPlain.bytes, inBrush.plain };
    ioPlain.bytes = reinterpret_cast<Ptr>(&record.pat1Data);
    return ioPlain.pattern.Handle();
}

Pattern* Give(const Pattern& inPattern, Pattern* outPattern)
{
    StoreIfWanted(outPattern, inPattern);
    return outPattern;
}

// Takes over the map and data of the new contents. The record itself keeps its handle, so brushes
// that refer to it see the new pattern.
void Replace(PixPatHandle ioPattern, const PixPat& inContents)
{
    const PixPat old = std::exchange(**ioPattern, inContents);
    DisposePixMap(old.patMap);
    DisposeHandle(old.patData);
}

PixPat PlainContents(const Pattern& inPattern)
{
    return { kSkPlainPattern, nullptr, CopyToHandle(inPattern.pat), inPattern };
}

PixPat ColorContents(SInt16 inType, const Image& inImage, const Pattern& inPlain)
{
    PixPat contents { inType, nullptr, nullptr, inPlain };
    StoreImage(inImage, contents.patMap, contents.patData);
    return contents;
}

}

Brush Sketcha::BrushOf(PixPatHandle inPattern)
{
    if (inPattern == nullptr)
        return {};
    const PixPat& record = **inPattern;
    // A coloured brush refers to the record instead of copying it, which is why DisposePixPat has
    // to search the ports for it.
    if (record.patType != kSkPlainPattern)
        return { record.pat1Data, inPattern };
    Brush brush { record.pat1Data };
    // The bits in patData win over pat1Data when there are any. They are copied, so a plain brush
    // doesn't depend on the record afterwards.
    if (record.patData != nullptr && *record.patData != nullptr)
        std::memcpy(&brush.plain, *record.patData, sizeof(Pattern));
    return brush;
}

void PenNormal()
try {
    PenSize(1, 1);
    PenMode(patCopy);
    PenPat(&kAllSet);
}
PX_CATCH()

void PenSize(SInt16 inWidth, SInt16 inHeight)
try {
    // The size is a Point, whose vertical part comes first, hence the height before the width.
    State().penSize = { inHeight, inWidth };
}
PX_CATCH()

void PenMode(SInt16 inMode)
try {
    State().penMode = inMode;
}
PX_CATCH()

void PenPat(const Pattern* inPattern)
try {
    // Replaces the whole brush, so a pixel pattern set earlier is dropped along with its plain
    // bits.
    State().pen = { *inPattern };
}
PX_CATCH()

void BackPat(const Pattern* inPattern)
try {
    State().background = { *inPattern };
}
PX_CATCH()

void PenPixPat(PixPatHandle inPattern)
try {
    // A null pattern leaves the pen as it was; BrushOf would have given an empty brush.
    if (inPattern != nullptr)
        State().pen = BrushOf(inPattern);
}
PX_CATCH()

void BackPixPat(PixPatHandle inPattern)
try {
    if (inPattern != nullptr)
        State().background = BrushOf(inPattern);
}
PX_CATCH()

void GetPen(Point* outLocation)
try {
    *outLocation = State().penLocation;
}
PX_CATCH()

void GetPenState(PenState* outState)
try {
    // The record has room for plain bits only. A coloured pen is reported by its plain bits, and
    // SetPenState then gives back a plain pen.
    const DrawingState& state = State();
    *outState = { state.penLocation, state.penSize, state.penMode, state.pen.plain };
}
PX_CATCH()

void SetPenState(const PenState* inState)
try {
    State().penLocation = inState->pnLoc;
    State().penSize = inState->pnSize;
    PenMode(inState->pnMode);
    PenPat(&inState->pnPat);
}
PX_CATCH()

void HidePen()
try {
    // A count and not a switch: two calls of HidePen take two of ShowPen to undo.
    --Port::Current().penVisibility;
}
PX_CATCH()

void ShowPen()
try {
    ++Port::Current().penVisibility;
}
PX_CATCH()

SInt16 GetPortPenVisibility(CGrafPtr inPort)
try {
    return Port::Of(inPort).penVisibility;
}
PX_CATCH(SInt16 {})

SInt32 GetPortPenMode(CGrafPtr inPort)
try {
    return Port::Of(inPort).state.penMode;
}
PX_CATCH(SInt32 {})

PixPatHandle SkPeekPortPenPixPat(CGrafPtr inPort)
try {
    Port& port = Port::Of(inPort);
    // The pen and the background each have a record of their own, so a peek at one leaves the
    // handle from the other intact.
    return Peek(port.state.pen, port.plainPen);
}
PX_CATCH(nullptr)

PixPatHandle SkPeekPortBackPixPat(CGrafPtr inPort)
try {
    Port& port = Port::Of(inPort);
    return Peek(port.state.background, port.plainBackground);
}
PX_CATCH(nullptr)

void SkSetPatternOrigin(Point inOrigin)
try {
    State().patternOrigin = inOrigin;
}
PX_CATCH()

void SkGetPatternOrigin(Point* outOrigin)
try {
    *outOrigin = State().patternOrigin;
}
PX_CATCH()

Pattern* GetSkGlobalsGray(Pattern* outPattern)
try {
    return Give(kHalfSet, outPattern);
}
PX_CATCH(nullptr)

PixPatHandle NewPixPat()
try {
    const auto pattern = NewRecord<PixPat>();
    if (NoteStatus(pattern != nullptr ? noErr : memFullErr) == noErr)
        Replace(pattern, PlainContents(kHalfSet));
    return pattern;
}
PX_CATCH(nullptr)

void DisposePixPat(PixPatHandle inPattern)
try {
    if (!IsHandleValid(reinterpret_cast<Handle>(inPattern)))
        return;
    // Brushes hold bare handles, so every port must forget this one before it is freed. Those
    // brushes fall back to their plain bits.
    for (Port* port : Port::All()) {
        for (Brush* brush : { &port->state.pen, &port->state.background }) {
            if (brush->pixels == inPattern)
                brush->pixels = nullptr;
        }
    }
    // Swapping in empty contents disposes of the map and the data, which must happen while the
    // record can still be reached.
    Replace(inPattern, {});
    DisposeHandle(reinterpret_cast<Handle>(inPattern));
}
PX_CATCH()

void CopyPixPat(PixPatHandle inSource, PixPatHandle outPattern)
try {
    if (NoteStatus(inSource != nullptr && outPattern != nullptr ? noErr : paramErr) != noErr)
        return;
    const PixPat source = **inSource;
    if (source.patType == kSkPlainPattern || source.patMap == nullptr) {
        Replace(outPattern, PlainContents(BrushOf(inSource).plain));
        return;
    }
    const Raster raster = Raster::Of(**source.patMap, source.patData);
    // The new contents are complete before Replace disposes of the old ones, so copying a pattern
    // onto itself works.
    Replace(outPattern, ColorContents(source.patType, raster.Copy(raster.bounds), source.pat1Data));
}
PX_CATCH()

void MakeRGBPat(PixPatHandle outPattern, const RGBColor* inColor)
try {
    if (NoteStatus(outPattern != nullptr && inColor != nullptr ? noErr : paramErr) != noErr)
        return;
    Image tile(1, 1);
    tile.At(0, 0) = ToPixel(*inColor);
    // One pixel is enough, as the pattern repeats. The plain bits stand in for it where colour
    // can't be used: all set for a dark colour, all clear for a light one.
    Replace(outPattern, ColorContents(kSkRGBPattern, tile, IsDark(tile.At(0, 0)) ? kAllSet : Pattern {}));
}
PX_CATCH()

OSStatus SkUnflattenPixPat(const void* inBytes, Size inSize, PixPatHandle* outPattern)
try {
    if (outPattern == nullptr)
        return paramErr;
    *outPattern = nullptr;
    // A negative size counts as no bytes. The data holds the width and height as 16 bits each,
    // then the plain bits, then the pixels.
    BigEndianReader reader(inBytes, std::max(inSize, 0));
    const int width = reader.Read<UInt16>();
    const int height = reader.Read<UInt16>();
    Pattern plain {};
    std::ranges::copy(reader.ReadBytes(sizeof plain), plain.pat);
    const Image tile = Image::ReadPixels(reader, width, height);
    // The row of the tile has to fit in the row bytes of a pixel map, so a wide tile is refused
    // even if all its pixels are there.
    if (tile.IsEmpty() || width * sizeof(Pixel) > kSkRowBytesMask)
        return kSkCorruptDataErr;

    *outPattern = NewPixPat();
    if (*outPattern != nullptr)
        Replace(*outPattern, ColorContents(kSkColorPattern, tile, plain));
    return SkError();
}
PX_CATCH(memFullErr)
