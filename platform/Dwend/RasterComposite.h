// Compositing premultiplied 0xAARRGGBB pixels by the operations of a context, row by row, through coverage.
#pragma once

#include <Platform/DwContext.h>

#include <span>

namespace Dwend {

/// Puts a row of source pixels on the target's pixels by an operation. Without coverage every pixel is reached whole.
/// With it, each target pixel is reached as far as its byte says: the operations that leave a pixel alone under a
/// clear source take the source faded by the coverage; copy, clear and the operations that reach beyond the source
/// mix their result with the pixel as it was.
void CompositeRow(
    DwCompositeOperation inOperation, std::span<UInt32> ioTarget, const UInt32* inSource, const UInt8* inCoverage);

/// Gives every pixel of a row one value, a growing run of them at a time.
void FillPixels(std::span<UInt32> outPixels, UInt32 inPixel);

/// Puts one pixel on a row of the target's through coverage, as CompositeRow would with a row of that pixel. Pixels
/// without coverage are passed over, and those covered whole by an operation that gives the pixel itself are filled.
/// Without coverage every pixel is covered whole.
void CompositeSolidRow(
    DwCompositeOperation inOperation, std::span<UInt32> ioTarget, UInt32 inPixel, const UInt8* inCoverage);

/// Multiplies each byte of coverage by the other's byte in the same place, as compositing rounds a product.
void IntersectCoverage(std::span<UInt8> ioCoverage, std::span<const UInt8> inOther);

}
