// The pen and the patterns of ports.
#include "Sketcha/Port.h"
#include "Support/Numeric.h"

#include <Platform/Resources.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>

#include <cstring>

using namespace Sketcha;

namespace {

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
    record = { kSkPlainPattern, nullptr, &ioPlain.bytes, inBrush.plain };
    ioPlain.bytes = reinterpret_cast<Ptr>(&record.pat1Data);
    return ioPlain.pattern.Handle();
}

Pattern* Give(const Pattern& inPattern, Pattern* outPattern)
{
    StoreIfWanted(outPattern, inPattern);
    return outPattern;
}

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
    if (record.patType != kSkPlainPattern)
        return { record.pat1Data, inPattern };
    Brush brush { record.pat1Data };
    if (record.patData != nullptr && *record.patData != nullptr)
        std::memcpy(&brush.plain, *record.patData, sizeof(Pattern));
    return brush;
}

void PenNormal()
{
    PenSize(1, 1);
    PenMode(patCopy);
    PenPat(&kAllSet);
}

void PenSize(SInt16 inWidth, SInt16 inHeight)
{
    State().penSize = { inHeight, inWidth };
}

void PenMode(SInt16 inMode)
{
    State().penMode = inMode;
}

void PenPat(const Pattern* inPattern)
{
    State().pen = { *inPattern };
}

void BackPat(const Pattern* inPattern)
{
    State().background = { *inPattern };
}

void PenPixPat(PixPatHandle inPattern)
{
    if (inPattern != nullptr)
        State().pen = BrushOf(inPattern);
}

void BackPixPat(PixPatHandle inPattern)
{
    if (inPattern != nullptr)
        State().background = BrushOf(inPattern);
}

void GetPen(Point* outLocation)
{
    *outLocation = State().penLocation;
}

void GetPenState(PenState* outState)
{
    const DrawingState& state = State();
    *outState = { state.penLocation, state.penSize, state.penMode, state.pen.plain };
}

void SetPenState(const PenState* inState)
{
    State().penLocation = inState->pnLoc;
    State().penSize = inState->pnSize;
    PenMode(inState->pnMode);
    PenPat(&inState->pnPat);
}

void HidePen()
{
    --Port::Current().penVisibility;
}

void ShowPen()
{
    ++Port::Current().penVisibility;
}

SInt16 GetPortPenVisibility(CGrafPtr inPort)
{
    return Port::Of(inPort).penVisibility;
}

SInt32 GetPortPenMode(CGrafPtr inPort)
{
    return Port::Of(inPort).state.penMode;
}

PixPatHandle SkPeekPortPenPixPat(CGrafPtr inPort)
{
    Port& port = Port::Of(inPort);
    return Peek(port.state.pen, port.plainPen);
}

PixPatHandle SkPeekPortBackPixPat(CGrafPtr inPort)
{
    Port& port = Port::Of(inPort);
    return Peek(port.state.background, port.plainBackground);
}

void SkSetPatternOrigin(Point inOrigin)
{
    State().patternOrigin = inOrigin;
}

void SkGetPatternOrigin(Point* outOrigin)
{
    *outOrigin = State().patternOrigin;
}

Pattern* GetSkGlobalsGray(Pattern* outPattern)
{
    return Give(kHalfSet, outPattern);
}

PixPatHandle NewPixPat()
{
    const auto pattern = NewRecord<PixPat>();
    if (NoteStatus(pattern != nullptr ? noErr : memFullErr) == noErr)
        Replace(pattern, PlainContents(kHalfSet));
    return pattern;
}

void DisposePixPat(PixPatHandle inPattern)
{
    if (!IsHandleValid(reinterpret_cast<Handle>(inPattern)))
        return;
    for (Port* port : Port::All()) {
        for (Brush* brush : { &port->state.pen, &port->state.background }) {
            if (brush->pixels == inPattern)
                brush->pixels = nullptr;
        }
    }
    Replace(inPattern, {});
    DisposeHandle(reinterpret_cast<Handle>(inPattern));
}

void CopyPixPat(PixPatHandle inSource, PixPatHandle outPattern)
{
    if (NoteStatus(inSource != nullptr && outPattern != nullptr ? noErr : paramErr) != noErr)
        return;
    const PixPat source = **inSource;
    if (source.patType == kSkPlainPattern || source.patMap == nullptr) {
        Replace(outPattern, PlainContents(BrushOf(inSource).plain));
        return;
    }
    const Raster raster = Raster::Of(**source.patMap, source.patData);
    Replace(outPattern, ColorContents(source.patType, raster.Copy(raster.bounds), source.pat1Data));
}

void MakeRGBPat(PixPatHandle outPattern, const RGBColor* inColor)
{
    if (NoteStatus(outPattern != nullptr && inColor != nullptr ? noErr : paramErr) != noErr)
        return;
    Image tile(1, 1);
    tile.At(0, 0) = ToPixel(*inColor);
    Replace(outPattern, ColorContents(kSkRGBPattern, tile, IsDark(tile.At(0, 0)) ? kAllSet : Pattern {}));
}

OSStatus SkUnflattenPixPat(const void* inBytes, Size inSize, PixPatHandle* outPattern)
{
    if (outPattern == nullptr)
        return paramErr;
    *outPattern = nullptr;
    BigEndianReader reader(inBytes, std::max(inSize, 0));
    const int width = reader.Read<UInt16>();
    const int height = reader.Read<UInt16>();
    Pattern plain {};
    std::ranges::copy(reader.ReadBytes(sizeof plain), plain.pat);
    const Image tile = Image::ReadPixels(reader, width, height);
    if (tile.IsEmpty() || width * sizeof(Pixel) > kSkRowBytesMask)
        return kSkCorruptDataErr;

    *outPattern = NewPixPat();
    if (*outPattern != nullptr)
        Replace(*outPattern, ColorContents(kSkColorPattern, tile, plain));
    return SkError();
}
