// Copying pixels. The source is always read into an image first, so it may overlap the destination.
#include "Sketcha/Ink.h"
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"

#include <Platform/SketchaPixels.h>

using namespace Sketcha;

namespace {

/// The part of a source rectangle that has pixels, placed where that part lands.
Ink Lift(const Raster& inSource, const PixelBox& inFrom, const PixelBox& inTo)
{
    // Where the source has fewer pixels than were asked for, the destination shrinks in proportion
    // and the scale stays the same. If columns 0 to 100 go to 0 to 200 but the source ends at 50,
    // the image lands on 0 to 100. With nothing to copy the ink is empty, and Drop ignores it.
    const PixelBox present = inFrom.Intersection(inSource.bounds);
    if (present.IsEmpty() || inTo.IsEmpty())
        return {};
    return { .image = inSource.Copy(present), .place = MapBox(present, inFrom, inTo) };
}

void Drop(const Ink& inInk, const BitMap* inDest, RgnHandle inMask)
{
    if (inInk.image.IsEmpty())
        return;
    // The mask is in the coordinates of the destination, and a null one lets the whole place
    // through.
    const Area area = inMask != nullptr ? AreaOf(inMask) & inInk.place : inInk.place;
    // Drawing in the current port goes through Port::Draw. Other destinations, including ports
    // that are not current, are painted straight into their pixels.
    if (Port* port = Port::Owning(inDest); port == &Port::Current())
        port->Draw(area, inInk);
    else
        inInk.Paint(Raster::Of(inDest), area);
}

bool IsWindow(const BitMap* inBits)
{
    const Port* port = Port::Owning(inBits);
    return port != nullptr && port->kind == Port::Kind::Window;
}

// An offscreen port with an open picture does not count, so CopyPixels makes what is copied there
// opaque unless it comes from a window.
bool IsOffscreenWorld(const BitMap* inBits)
{
    const Port* port = Port::Owning(inBits);
    return port != nullptr && port->kind == Port::Kind::Offscreen && !port->openPicture;
}

/// Makes an image opaque where the mask, stretched over it, is black, and clear where that is white or absent.
void ApplyMask(Image& ioImage, const Raster& inMask, const PixelBox& inMaskBox)
{
    const Area present = inMask.bounds;
    for (int y = 0; y < ioImage.height; ++y) {
        for (int x = 0; x < ioImage.width; ++x) {
            // Each image pixel reads the one mask pixel that it falls on: with a mask 10 wide
            // under an image 20 wide, x = 7 reads column 70 / 20 = 3. The product is formed in 64
            // bits so that large sizes do not overflow.
            const int maskX = inMaskBox.left + static_cast<int>(SInt64 { x } * inMaskBox.Width() / ioImage.width);
            const int maskY = inMaskBox.top + static_cast<int>(SInt64 { y } * inMaskBox.Height() / ioImage.height);
            const Pixel mask = present.Contains(maskX, maskY) ? inMask.Get(maskX, maskY) : kWhite;
            // Alpha is made full before fading, so whatever the source had there does not count.
            // Grays in the mask leave the pixel partly clear.
            ioImage.At(x, y) = Fade(ioImage.At(x, y) | kAlphaBits, kFull - Brightness(mask));
        }
    }
}

}

void Sketcha::CopyPixels(const BitMap* inSource, const BitMap* inDest, const Rect* inSourceRect, const Rect* inDestRect,
    SInt16 inMode, RgnHandle inMask)
{
    Ink ink = Lift(Raster::Of(inSource), ToBox(inSourceRect), ToBox(inDestRect));
    // The transfer comes from the current port, even when the destination is another one.
    ink.transfer = Port::Current().TransferFor(inMode);
    // Callers need not fill in the alpha of their own pixels, so it must not make holes in a window.
    if (!IsWindow(inSource) && !IsOffscreenWorld(inDest)) {
        for (Pixel& pixel : ink.image.pixels)
            pixel |= kAlphaBits;
    }
    Drop(ink, inDest, inMask);
}

// A copy that memory is too short for leaves memFullErr for SkError, so that its caller does not take the pixels for
// moved.
void CopyBits(const BitMap* inSource, const BitMap* inDest, const Rect* inSourceRect, const Rect* inDestRect,
    SInt16 inMode, RgnHandle inMask)
{
    // The catch returns a status from the function around it. Inside the lambda that status still
    // reaches NoteStatus, so a copy that succeeds sets noErr just as a failed one sets memFullErr.
    const auto copy = [&]() -> OSStatus {
        try {
            CopyPixels(inSource, inDest, inSourceRect, inDestRect, inMode, inMask);
            return noErr;
        }
        PX_CATCH(memFullErr)
    };
    NoteStatus(copy());
}

void CopyMask(const BitMap* inSource, const BitMap* inMask, const BitMap* inDest, const Rect* inSourceRect,
    const Rect* inMaskRect, const Rect* inDestRect)
try {
    Ink ink = Lift(Raster::Of(inSource), ToBox(inSourceRect), ToBox(inDestRect));
    // The port's colours are worked in here, as for a plain copy, because the ink's own mode
    // becomes kModeOver below so that the alpha from the mask takes effect.
    const Transfer tint = Port::Current().TransferFor(srcCopy);
    for (Pixel& pixel : ink.image.pixels)
        pixel = tint.Apply(pixel, 0);
    // If the source was cut short, the mask must be cut alike. An image that lands on 0 to 50 of a
    // destination from 0 to 100 uses 0 to 5 of a mask from 0 to 10.
    ApplyMask(ink.image, Raster::Of(inMask), MapBox(ink.place, ToBox(inDestRect), ToBox(inMaskRect)));
    ink.transfer.mode = kModeOver;
    Drop(ink, inDest, nullptr);
}
PX_CATCH()

void ScrollRect(const Rect* inRect, SInt16 inDH, SInt16 inDV, RgnHandle outUpdate)
try {
    Port& port = Port::Current();
    const Raster pixels = port.Pixels();
    const Area area = port.DrawableArea() & ToBox(inRect).Intersection(pixels.bounds);
    // A pixel can be filled if the one it comes from lies in the area too. Scrolling columns 0 to
    // 100 by 10 fills 10 to 100 from 0 to 90. The strip from 0 to 10 gets the background and is
    // reported as the update. A scroll further than the area is wide fills nothing, and all of it
    // is erased.
    const Area filled = area & area.Offset(inDH, inDV);
    if (!filled.IsEmpty())
        Lift(pixels, filled.Bounds().Offset(-inDH, -inDV), filled.Bounds()).Paint(pixels, filled);
    port.BackgroundInk().Paint(pixels, area - filled);
    if (outUpdate != nullptr)
        Store(outUpdate, area - filled);
}
PX_CATCH()

OSStatus CreateRGBA32FromPixMaps(PixMapHandle inSource, PixMapHandle inMask, RGBA32Image* outImage)
try {
    const Raster source = Raster::Of(AsBitMap(inSource));
    const Raster mask = Raster::Of(AsBitMap(inMask));
    if (source.bounds.IsEmpty() || mask.bounds.IsEmpty() || outImage == nullptr)
        return paramErr;
    Image image = source.Copy(source.bounds);
    ApplyMask(image, mask, mask.bounds);

    // The block passes to the caller, who gives it back with DisposeRGBA32ImageData. Until it has
    // been allocated and filled, outImage is left alone.
    const Ptr bytes = NewPtr(static_cast<Size>(image.pixels.size() * sizeof(Pixel)));
    if (bytes == nullptr)
        return memFullErr;
    Ptr next = bytes;
    for (const Pixel pixel : image.pixels) {
        // Channels are written one byte at a time, so their order in memory is red, green, blue,
        // alpha whatever the byte order of the machine.
        for (const UInt32 channel : { Red(pixel), Green(pixel), Blue(pixel), Alpha(pixel) })
            *next++ = static_cast<char>(channel);
    }
    // Rows follow each other without padding, so the row length is the width times the size of a
    // pixel.
    const auto width = static_cast<UInt32>(image.width);
    *outImage = { bytes, width, static_cast<UInt32>(image.height), static_cast<UInt32>(width * sizeof(Pixel)) };
    return noErr;
}
PX_CATCH(memFullErr)

void DisposeRGBA32ImageData(Ptr inPixels)
try {
    DisposePtr(inPixels);
}
PX_CATCH()
