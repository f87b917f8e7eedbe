// The picture that a design file gives a button or an image view.
#pragma once

#include <Plexa/ControlContent.h>

/// A content record of a resource: the low halves of the file's type and id.
inline ControlButtonContentInfo ResourceContent(SInt32 inType, SInt32 inResID)
{
    ControlButtonContentInfo content { static_cast<ControlContentType>(inType), {} };
    content.u.resID = static_cast<SInt16>(inResID);
    return content;
}
