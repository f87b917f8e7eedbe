// Modal windows, and the states and loops in which the whole application is modal.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef UInt32 WindowModality;
enum PX_TYPED(WindowModality) {
    kWindowModalityNone = 0,
    kWindowModalitySystemModal = 1, ///< Is kept as application-modal.
    kWindowModalityAppModal = 2,
    kWindowModalityWindowModal = 3,
};

/// The answer to kEventWindowGetClickModality.
typedef UInt32 PxModalClickResult;
enum PX_TYPED(PxModalClickResult) {
    kPxModalClickIsModal = 1u << 0,
    kPxModalClickAllowEvent = 1u << 1,
    kPxModalClickAnnounce = 1u << 2,
    kPxModalClickRaiseWindow = 1u << 3,
};

/// A window-modal window needs the window that it blocks (else paramErr). An unknown window gives errInvalidWindowRef.
PLEXA_EXPORT OSStatus SetWindowModality(WindowRef inWindow, WindowModality inModality, WindowRef inTarget);
/// outTarget may be NULL.
PLEXA_EXPORT OSStatus GetWindowModality(WindowRef inWindow, WindowModality* outModality, WindowRef* outTarget);
/// Whether a window is modal to this one, and which; outModalWindow may be NULL.
PLEXA_EXPORT Boolean PxWindowIsDocumentModalTarget(WindowRef inWindow, WindowRef* outModalWindow);

/// Makes a visible window modal, disables the menus and deactivates the floating windows, until the state is ended or
/// the window closes. Fails with windowWrongStateErr or windowAppModalStateAlreadyExistsErr.
PLEXA_EXPORT OSStatus BeginAppModalStateForWindow(WindowRef inWindow);
PLEXA_EXPORT OSStatus EndAppModalStateForWindow(WindowRef inWindow);
/// Dispatches events until it is told to quit, in the window's state or else in one that lasts as long as the call.
PLEXA_EXPORT OSStatus RunAppModalLoopForWindow(WindowRef inWindow);
PLEXA_EXPORT OSStatus QuitAppModalLoopForWindow(WindowRef inWindow);

PX_END_C
