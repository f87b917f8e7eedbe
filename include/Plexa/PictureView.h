// The view that shows a picture scaled to its bounds, and may be clicked like a button.
#pragma once

#include <Plexa/ControlContent.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindPicture = 'pict',
    kControlPictureHandleTag = 'pich',               ///< PicHandle, which stays the caller's.
    kControlPictureInterpolationQualityTag = 'piqu', ///< DwInterpolationQuality.
};

/// Makes a visible view that the window owns. Without a picture that can be loaded it shows nothing.
PLEXA_EXPORT OSStatus CreatePictureControl(WindowRef inWindow, const Rect* inBounds,
    const ControlButtonContentInfo* inContent, Boolean inDontTrack, ControlRef* outControl);

PX_END_C
