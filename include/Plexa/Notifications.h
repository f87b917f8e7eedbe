// Notification requests: how an application in the background draws the user's attention.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct QElem* QElemPtr;
typedef struct NMRec NMRec;
typedef NMRec* NMRecPtr;

typedef void (*NMProcPtr)(NMRecPtr inRequest);
typedef NMProcPtr NMUPP;

enum PX_TYPED(SInt16) {
    nmType = 8
};

/// A request. It is the caller's, and must stay where it is until it is removed.
struct NMRec {
    QElemPtr qLink;
    SInt16 qType; ///< Must be nmType.
    SInt16 nmFlags;
    PxRefCon nmPrivate;
    SInt16 nmReserved;
    SInt16 nmMark; ///< Not 0: mark the process as wanting attention.
    Handle nmIcon;
    Handle nmSound;  ///< -1: beep.
    StringPtr nmStr; ///< The text of an alert, or NULL for none.
    NMUPP nmResp;    ///< Called when the request is complete; NULL for nothing, -1 to have the request removed.
    PxRefCon nmRefCon;
};

PLEXA_EXPORT NMUPP NewNMUPP(NMProcPtr inProc);
PLEXA_EXPORT void InvokeNMUPP(NMRecPtr inRequest, NMUPP inUPP);
PLEXA_EXPORT void DisposeNMUPP(NMUPP inUPP);

/// Carries a request out. Without an alert it is complete before this returns; with one, once the alert is
/// dismissed, and the response then comes on this thread's event loop.
PLEXA_EXPORT OSErr NMInstall(NMRecPtr inRec);

/// Withdraws a request, with its alert and its mark.
PLEXA_EXPORT OSErr NMRemove(NMRecPtr inRec);

PX_END_C
