// The names of the event parameters that more than one class of events uses.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef OSType EventParamName;
typedef OSType EventParamType;

enum PX_TYPED(EventParamName) {
    kEventParamDirectObject = '----', ///< What the event is about.
    kEventParamPostTarget = 'ptrg',   ///< Where the dispatcher sends a posted event.
    kEventParamPostOptions = 'popt',  ///< The options that it is sent with.
    kEventParamEventTarget = 'etrg',
    kEventParamEventRef = 'evnt',
    kEventParamWindowRef = 'wind',
    kEventParamControlRef = 'ctrl',
    kEventParamMenuRef = 'menu',
    kEventParamDragRef = 'drag',
    kEventParamGrafPort = 'graf',
    kEventParamDwContextRef = 'cntx',
    kEventParamDwImageRef = 'dwim',
    kEventParamRgnHandle = 'rgnh',
    kEventParamShape = 'shap',
    kEventParamGDevice = 'gdev',
    kEventParamDisplayID = 'dwid',
    kEventParamDeviceDepth = 'devd',
    kEventParamDeviceColor = 'devc',
    kEventParamResult = 'ansr',
    kEventParamAttributes = 'attr',
    kEventParamOptionBits = 'optb',
    kEventParamReason = 'why?',
    kEventParamUserData = 'usrd',
    kEventParamText = 'text',
    kEventParamTransactionID = 'trns',
    kEventParamInitCollection = 'icol',
    kEventParamKeyModifiers = 'kmod',
    kEventParamMouseLocation = 'mloc',
    kEventParamWindowMouseLocation = 'wmou',
    kEventParamClickActivation = 'clac',
    kEventParamBounds = 'boun',
    kEventParamOriginalBounds = 'orct',
    kEventParamPreviousBounds = 'prct',
    kEventParamCurrentBounds = 'crct',
    kEventParamAvailableBounds = 'avlb',
    kEventParamDimensions = 'dims',
    kEventParamMinimumSize = 'mnsz',
    kEventParamMaximumSize = 'mxsz',
    kEventParamOrigin = 'orgn',
    kEventParamPreviousOrigin = 'porg',
    kEventParamThemeDrawState = 'tdrs',
    kEventParamThemeFont = 'tfnt',
    kEventParamThemeTextColor = 'ttxc',
};

PX_END_C
