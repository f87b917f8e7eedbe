// What the system is and can do, and which of its fixes are in force for the application.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    gestaltUndefSelectorErr = -5551
};
enum PX_TYPED(OSType) {
    gestaltSystemVersion = 'sysv',
    gestaltSketchaVersion = 'skch', ///< the legacy drawing library's version
    gestaltDragMgrAttr = 'drag',
    gestaltKeyboardType = 'kbd '
};

/// Bit numbers in the answer to gestaltDragMgrAttr.
enum PX_TYPED(SInt32) {
    gestaltDragMgrPresent = 0,
    gestaltDragMgrHasImageSupport = 3
};

/// Answers a question about the system; gestaltUndefSelectorErr for one that nobody has answered.
PLEXA_EXPORT OSErr Gestalt(OSType inSelector, SInt32* outResponse);

/// Sets, or replaces, the answer to a question.
PLEXA_EXPORT OSErr SetGestaltValue(OSType inSelector, SInt32 inNewValue);

/// Whether the fix with that decimal number is in force. All are, but for those that the environment variable
/// PLEXA_WITHDRAWN_FIXES lists, separated by commas.
PLEXA_EXPORT Boolean CompatibilityFixIsInForce(KyStringRef inFixNumber);

/// Whether the application counts as linked on or after a release. It does, unless PLEXA_LINKED_RELEASE names an
/// earlier one.
PLEXA_EXPORT Boolean _KyExecutableLinkedOnOrAfter(SInt32 inRelease);

/// Whether a test suite is driving the application, which PLEXA_TEST_SUITE=1 says.
PLEXA_EXPORT Boolean CompatibilityIsRunningTestSuite(void);

PX_END_C
