// The kinds and parameters of the events through which the Services menu reaches the user focus.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassService = 'serv',
};

enum PX_TYPED(UInt32) {
    kEventServiceCopy = 1,
    kEventServicePaste = 2,
    kEventServiceGetTypes = 3,
    kEventServicePerform = 4,
};

enum PX_TYPED(EventParamName) {
    kEventParamScrapRef = 'scrp',
    kEventParamPasteboardRef = 'pbrd',
    kEventParamServiceCopyTypes = 'svsd',
    kEventParamServicePasteTypes = 'svpt',
    kEventParamServiceMessageName = 'svmg',
    kEventParamServiceUserData = 'svud',
};

PX_END_C
