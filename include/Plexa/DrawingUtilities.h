// Small services for code that draws with ports and images.
#pragma once

#include <Platform/Icons.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// The darkened look. The others are kTransformDisabled and kTransformSelected.
enum PX_TYPED(SInt32) {
    kPxTransformDarkened = 99
};

/// Whether the port draws to the screen or a window on it, and is not recording a picture.
PLEXA_EXPORT Boolean IsPortOnscreen(CGrafPtr thePort);

/// An image with the look in the low 16 bits of the transform, which the caller releases; for transform 0 the same
/// image, retained. Gives memFullErr when no image results.
PLEXA_EXPORT OSStatus PxCreateTransformedDwImage(DwImageRef inImage, OptionBits inTransform, DwImageRef* outImage);

PX_END_C
