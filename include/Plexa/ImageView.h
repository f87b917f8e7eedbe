// The image view: one image, scrolled, scaled to the bounds or shown at its size, drawn with a constant alpha.
#pragma once

#include <Platform/DwImage.h>
#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindImageView = 'imag',
};

enum PX_TYPED(OSType) {
    kPxImageViewImageTag = 'imag',      ///< DwImageRef; a get lends the view's own.
    kPxImageViewAlphaTag = 'alfa',      ///< float, unchecked: see PxImageViewSetAlpha.
    kPxImageViewScaleToFitTag = 's2ft', ///< Boolean.
    kPxImageViewIsOpaqueTag = 'opaq',   ///< Boolean.
};

/// Makes an image view in no window, with empty bounds, which the caller releases or adds to a view. The image may
/// be NULL; the view keeps its own reference.
PLEXA_EXPORT OSStatus PxImageViewCreate(DwImageRef inImage, ControlRef* outView);

/// Each setter gives paramErr for a view that is no image view; each getter then gives false, 0 or NULL.
PLEXA_EXPORT OSStatus PxImageViewSetOpaque(ControlRef inView, Boolean inOpaque);
PLEXA_EXPORT Boolean PxImageViewIsOpaque(ControlRef inView);
/// paramErr unless 0 <= alpha <= 1.
PLEXA_EXPORT OSStatus PxImageViewSetAlpha(ControlRef inView, float inAlpha);
PLEXA_EXPORT float PxImageViewGetAlpha(ControlRef inView);
PLEXA_EXPORT OSStatus PxImageViewSetScaleToFit(ControlRef inView, Boolean inScaleToFit);
PLEXA_EXPORT Boolean PxImageViewGetScaleToFit(ControlRef inView);
PLEXA_EXPORT OSStatus PxImageViewSetImage(ControlRef inView, DwImageRef inImage);
/// The image, which the caller releases; NULL without one.
PLEXA_EXPORT DwImageRef PxImageViewCopyImage(ControlRef inView);

PX_END_C
