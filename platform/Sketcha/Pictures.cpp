// Pictures. One is stored as a signature and a frame, then an area and an ink for each thing that was drawn.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/DwImage.h>
#include <Platform/Resources.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>

#include <cmath>

using namespace Sketcha;

// Turns drawing into a flat stream of bytes and plays it back. While a port has a recording open,
// Port::Draw passes areas and inks to Record, which appends them to the recording's writer; they
// reach the caller's handle when StoreRecording copies them, on opening and on closing. Play reads
// the frame, then pairs of area and ink until the bytes end, and hands them on mapped to a target
// box: to the current port for a PicHandle, to a temporary surface for an SkPictRef. Reading must
// follow the order of writing field by field.
struct OpaquePict {
    std::vector<UInt8> bytes;
};

namespace {

constexpr ResType kPictureResourceType = 'PICT';
constexpr OSType kSignature = 'skpc';
constexpr size_t kStoredRectSize = 8;
constexpr float kLargestRendering = 4096;

PixelBox ReadFrame(BigEndianReader& ioReader)
{
    // A wrong signature marks the reader as failed, which a caller learns from Ok() and not from
    // the box returned.
    if (ioReader.Read<OSType>() != kSignature)
        ioReader.Fail();
    return ToBox(ioReader.Read<Rect>());
}

Area ReadArea(BigEndianReader& ioReader)
{
    const auto count = ioReader.Read<UInt32>();
    // The count comes from the data, so it is weighed against the bytes that remain before any
    // memory is asked for; one that does not fit gives no boxes.
    std::vector<PixelBox> boxes(ioReader.Holds(count, kStoredRectSize) ? count : 0);
    std::ranges::generate(boxes, [&] { return ToBox(ioReader.Read<Rect>()); });
    return Area(boxes);
}

Ink ReadInk(BigEndianReader& ioReader)
{
    const auto pixel = [&] { return ioReader.Read<Pixel>(); };
    // Braces evaluate their initialisers from left to right, so the reads happen in the order in
    // which Record writes. Parentheses would leave that order open.
    return { { ioReader.Read<SInt16>(), pixel(), pixel(), pixel(), pixel() }, pixel(), Image::Read(ioReader),
        ToBox(ioReader.Read<Rect>()), ioReader.Read<UInt8>() != 0 };
}

/// Hands over each area and ink, mapped from the frame to a box, as far as the data is sound.
template<typename Painter>
void Play(ByteSpan inBytes, const PixelBox& inBox, Painter inPaint)
{
    BigEndianReader reader(inBytes);
    const PixelBox frame = ReadFrame(reader);
    while (!frame.IsEmpty() && !inBox.IsEmpty() && reader.Remaining() > 0) {
        const Area area = ReadArea(reader);
        Ink ink = ReadInk(reader);
        ink.place = MapBox(ink.place, frame, inBox);
        // The test follows both reads, so a pair that is cut short is dropped, while the pairs
        // before it have already been painted.
        if (reader.Ok())
            inPaint((area & frame).Mapped(frame, inBox), ink);
    }
}

void StoreRecording(const PictureRecording& inRecording)
{
    // PtrToXHand replaces what the handle holds and resizes it, so each call stores the whole
    // stream again instead of adding to it.
    const auto& bytes = inRecording.bytes.Bytes();
    NoteStatus(
        PtrToXHand(bytes.data(), reinterpret_cast<Handle>(inRecording.picture), static_cast<Size>(bytes.size())));
}

}

void Sketcha::Record(PictureRecording& ioRecording, const Area& inArea, const Ink& inInk)
{
    if (inArea.IsEmpty())
        return;
    BigEndianWriter& writer = ioRecording.bytes;
    writer.Write<UInt32>(inArea.BoxCount());
    for (const PixelBox& box : inArea.Boxes())
        writer.Write<Rect>(ToRect(box));

    const Transfer& transfer = inInk.transfer;
    writer.Write<SInt16>(transfer.mode);
    for (const Pixel pixel : { transfer.fore, transfer.back, transfer.op, transfer.hilite, inInk.solid })
        writer.Write<Pixel>(pixel);
    inInk.image.Write(writer);
    writer.Write<Rect>(ToRect(inInk.place)).Write<UInt8>(inInk.isTiled);
}

PicHandle OpenPicture(const Rect* inFrame)
try {
    auto& recording = Port::Current().openPicture;
    if (NoteStatus(inFrame != nullptr && !recording ? noErr : paramErr) != noErr)
        return nullptr;
    const auto picture = reinterpret_cast<PicHandle>(NewHandle(0));
    if (picture == nullptr)
        return nullptr;
    recording = { picture, {} };
    // The header alone, 4 bytes of signature and 8 of frame, is stored at once, so the handle
    // already has readable bounds while the recording is open.
    recording->bytes.Write<OSType>(kSignature).Write<Rect>(*inFrame);
    StoreRecording(*recording);
    HidePen();
    return picture;
}
PX_CATCH(nullptr)

void ClosePicture()
try {
    // The exchange ends the recording before anything else happens, so a second call finds nothing
    // to store and leaves the pen alone.
    if (const auto recording = std::exchange(Port::Current().openPicture, std::nullopt)) {
        StoreRecording(*recording);
        ShowPen();
    }
}
PX_CATCH()

void KillPicture(PicHandle inPicture)
try {
    // A picture still being recorded in the current port is closed first; otherwise a later
    // ClosePicture would write to a handle that is gone.
    if (const auto& recording = Port::Current().openPicture; recording && recording->picture == inPicture)
        ClosePicture();
    DisposeHandle(reinterpret_cast<Handle>(inPicture));
}
PX_CATCH()

PicHandle GetPicture(SInt16 inResourceID)
try {
    return reinterpret_cast<PicHandle>(GetResource(kPictureResourceType, inResourceID));
}
PX_CATCH(nullptr)

Rect* SkGetPictureBounds(PicHandle inPicture, Rect* outBounds)
try {
    BigEndianReader reader(BytesOf(inPicture));
    StoreIfWanted(outBounds, ToRect(ReadFrame(reader)));
    return outBounds;
}
PX_CATCH(nullptr)

void DrawPicture(PicHandle inPicture, const Rect* inRect)
try {
    // Playing through Port::Draw applies the port's clip and pen visibility, and also records this
    // picture into another one that the port has open.
    Play(BytesOf(inPicture), ToBox(inRect),
        [](const Area& inArea, const Ink& inInk) { Port::Current().Draw(inArea, inInk); });
}
PX_CATCH()

SkPictRef SkPictCreateWithProvider(DwDataProviderRef inProvider)
try {
    if (inProvider == nullptr)
        return nullptr;
    const ByteSpan bytes(
        static_cast<const UInt8*>(DwDataProviderGetBytePtr(inProvider)), DwDataProviderGetSize(inProvider));
    BigEndianReader reader(bytes);
    ReadFrame(reader);
    // The bytes are copied, so the picture does not depend on the provider afterwards. Only the
    // signature and frame are examined here; the pairs are read at each drawing.
    return reader.Ok() ? new OpaquePict { { bytes.begin(), bytes.end() } } : nullptr;
}
PX_CATCH(nullptr)

void SkPictRelease(SkPictRef inPicture)
{
    delete inPicture;
}

OSStatus SkPictDrawToDwContext(DwContextRef inContext, DwRect inRect, SkPictRef inPicture)
try {
    if (inContext == nullptr || inPicture == nullptr)
        return paramErr;
    const auto pixelsFor = [](float inExtent) {
        // Rounds up and keeps the result between 0 and 4096: 10.2 gives 11, 5000 gives 4096 and -3
        // gives 0.
        return std::max(ToSInt32(std::min(std::ceil(inExtent), kLargestRendering)), 0);
    };
    const auto surface = Dwend::Surface::Create(pixelsFor(DwRectGetWidth(inRect)), pixelsFor(DwRectGetHeight(inRect)));
    if (surface == nullptr)
        return memFullErr;
    const Raster raster = Raster::Of(*surface, 0, 0);
    Play(inPicture->bytes, raster.bounds, [&](const Area& inArea, const Ink& inInk) { inInk.Paint(raster, inArea); });
    // The surface may differ in size from the rectangle through rounding or the limit, so the copy
    // is drawn into the rectangle itself.
    raster.Copy(raster.bounds).Draw(inContext, inRect);
    return noErr;
}
PX_CATCH(memFullErr)
