// Notices of file systems being mounted and unmounted, delivered on the main run loop.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

enum PX_TYPED(UInt16) {
    kVolumeNoticeMounted = 0,
    kVolumeNoticeUnmounted = 4,
};

typedef struct VolumeNoticeBlk {
    UInt32 VNBLength;
    UInt16 VNBNotice;
    SInt16 VNBVolume; ///< The same number in a volume's two notices.
    UInt32 VNBRefCon;
    OSErr VNBResult;
} VolumeNoticeBlk;

typedef OSErr (*VNUPP)(VolumeNoticeBlk* inNotice);

/// Starts the notices; ioErr when the system's table of mounts cannot be watched. Main thread only.
PLEXA_EXPORT OSErr RequestVolumeNotification(VNUPP inProc, UInt32 inRefCon);

/// Ends them; paramErr when they were not requested.
PLEXA_EXPORT OSErr DeclineVolumeNotification(VNUPP inProc, UInt32 inRefCon);

PX_END_C
