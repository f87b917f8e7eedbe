// How much of the system's interface shows while the application is in front.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef UInt32 SystemUIMode;
enum PX_TYPED(SystemUIMode) {
    kUIModeNormal = 0,
    kUIModeContentSuppressed = 1,
    kUIModeContentHidden = 2,
    kUIModeAllHidden = 3,
    kUIModeAllSuppressed = 4,
};

PX_END_C
