// The image well: a sunken frame with an icon, a picture or an image in its middle.
#pragma once

#include <Plexa/ControlContent.h>

PX_BEGIN_C

/// It also has the content, and the names under which an icon reference is archived.
enum PX_TYPED(OSType) {
    kControlKindImageWell = 'well',
    kControlImageWellTransformTag = 'tran',         ///< IconTransformType.
    kControlImageWellIsDragDestinationTag = 'drag', ///< Boolean; write only.
    kControlImageWellInterpolationQuality = 'piqu', ///< DwInterpolationQuality.
};

/// Makes a visible well that the window owns. The window and the content may be null.
PLEXA_EXPORT OSStatus CreateImageWellControl(
    WindowRef inWindow, const Rect* inBounds, const ControlButtonContentInfo* inContent, ControlRef* outControl);

/// These get and set the data above, and fail as GetControlData and SetControlData do. None of them redraws.
PLEXA_EXPORT OSStatus GetImageWellContentInfo(ControlRef inWell, ControlButtonContentInfo* outContent);
PLEXA_EXPORT OSStatus SetImageWellContentInfo(ControlRef inWell, const ControlButtonContentInfo* inContent);
PLEXA_EXPORT OSStatus SetImageWellTransform(ControlRef inWell, IconTransformType inTransform);

PX_END_C
