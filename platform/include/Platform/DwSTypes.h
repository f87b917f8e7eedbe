// The numbers and references that every family of window-server calls shares.
#pragma once

#include <Platform/Base.h>
#include <Platform/DwGeometry.h>

PX_BEGIN_C

typedef SInt32 DwSError;
typedef UInt32 DwSConnectionID;
typedef UInt32 DwSWindowID;
typedef SInt32 DwSWindowLevel;
typedef Boolean DwSBoolean;

/// An immutable area of the screen's pixel grid.
typedef const struct DwSRegion* DwSRegionObj;

enum PX_TYPED(DwSBoolean) {
    kDwSFalse = 0,
    kDwSTrue = 1
};
enum PX_TYPED(DwSWindowID) {
    kDwSNullWindowID = 0
};
enum PX_TYPED(DwSConnectionID) {
    kDwSNullConnectionID = 0
};

enum PX_TYPED(DwSError) {
    kDwSErrorSuccess = 0,
    kDwSErrorFailure = 1000,
    kDwSErrorIllegalArgument = 1001,
    kDwSErrorInvalidConnection = 1002,
    kDwSErrorRangeCheck = 1007,
    kDwSErrorInvalidOperation = 1010,
    kDwSErrorNoneAvailable = 1011,
};

typedef SInt32 DwSOrderOp;
enum PX_TYPED(DwSOrderOp) {
    kDwSOrderBelow = -1,
    kDwSOrderOut = 0,
    kDwSOrderAbove = 1
};

PX_END_C
