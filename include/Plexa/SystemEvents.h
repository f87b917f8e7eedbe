// The kinds and parameters of system, volume and high-level events.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassSystem = 'kivs',
    kEventClassVolume = 'vol ',
    kEventClassOrvelEvent = 'eppc',
    kEventClassWindowServer = 'dws ', ///< A record without a conversion; the kind is its type.
};

enum PX_TYPED(UInt32) {
    kEventSystemPowerOff = 1,
    kEventSystemTimeDateChanged = 2,
    kEventSystemDisplaysAsleep = 3,
    kEventSystemDisplaysAwake = 4,
    kEventSystemDisplayUpdateCompleted = 5,
    kEventSystemUserSessionActivated = 10,
    kEventSystemUserSessionDeactivated = 11,
};

enum PX_TYPED(UInt32) {
    kEventVolumeMounted = 1,
    kEventVolumeUnmounted = 2,
};

enum PX_TYPED(UInt32) {
    kEventOrvelEvent = 1,
};

enum PX_TYPED(EventParamName) {
    kEventParamNextUpdateTime = 'nupd',
    kEventParamHighLevelEventData = 'hle ',
    kEventParamOvEventClass = 'evcl',
    kEventParamOvEventID = 'evti',
};

enum PX_TYPED(OSType) {
    kEventClassKivManager = 'kivm'
};

enum PX_TYPED(UInt32) {
    /// Managed preferences have changed. The direct object is a dictionary whose keys are their domains.
    kEventKivManagerChanged = 1,
};

PX_END_C
