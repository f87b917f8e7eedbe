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

/// The mode of the front process.
PLEXA_EXPORT OSStatus _GetActiveSystemUIMode(SystemUIMode* outMode);

PX_END_C
