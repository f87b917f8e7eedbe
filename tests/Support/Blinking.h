// What the screen shows of a blinking caret: the pictures of an area taken while it blinks.
#pragma once

#include "Support/Desk.h"

#include <Plexa/InputState.h>

#include <set>
#include <vector>

/// The different pictures of the area on the screen over two of the caret's blinks, taken a third of the caret
/// time apart: two where a caret blinks in it, one where nothing there changes.
inline std::set<std::vector<UInt32>> PicturesWhileTheCaretBlinks(Desk& ioDesk, const Rect& inArea)
{
    constexpr double kTicksPerSecond = 60.0;
    constexpr int kPicturesPerBlink = 3;
    constexpr int kBlinks = 2;
    const double step = GetCaretTime() / kTicksPerSecond / kPicturesPerBlink;
    std::set<std::vector<UInt32>> pictures;
    for (int picture = 0; picture < kPicturesPerBlink * kBlinks; ++picture) {
        ioDesk.Wait(step).Run();
        pictures.insert(Desk::Pixels(inArea));
    }
    return pictures;
}
