// The kinds and parameters of the events that ask an object about its accessibility.
#pragma once

#include <Plexa/Events.h>

// Defines the constants that an accessibility event is made of: its class, its kinds and the names
// of its parameters, with an error code for putting an action off.
PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    eventDeferAccessibilityEventErr = -9865, ///< Asks that the action be queued and performed later.
};

enum PX_TYPED(OSType) {
    kEventClassAccessibility = 'acce',
};

// A kind has meaning only together with kEventClassAccessibility, as other event classes use the
// same small numbers. The values leave gaps, such as between 25 and 41, so each is written out.
enum PX_TYPED(UInt32) {
    kEventAccessibleGetChildAtPoint = 1,
    kEventAccessibleGetFocusedChild = 2,
    kEventAccessibleGetAllAttributeNames = 21,
    kEventAccessibleGetNamedAttribute = 22,
    kEventAccessibleSetNamedAttribute = 23,
    kEventAccessibleIsNamedAttributeSettable = 24,
    kEventAccessibleGetAllParameterizedAttributeNames = 25,
    kEventAccessibleGetAllActionNames = 41,
    kEventAccessiblePerformNamedAction = 42,
    kEventAccessibleGetNamedActionDescription = 44,
    kEventAccessibleGetWindowID = 50,
};

// Four-character codes rather than running numbers, so their order here carries no meaning.
enum PX_TYPED(EventParamName) {
    kEventParamAccessibleObject = 'aobj',
    kEventParamAccessibleChild = 'achl',
    kEventParamAccessibleAttributeName = 'atnm',
    kEventParamAccessibleAttributeNames = 'atns',
    kEventParamAccessibleAttributeValue = 'atvl',
    kEventParamAccessibleAttributeParameter = 'atpa',
    kEventParamAccessibleAttributeSettable = 'atst',
    kEventParamAccessibleActionName = 'acnm',
    kEventParamAccessibleActionNames = 'acns',
    kEventParamAccessibleActionDescription = 'acds',
    kEventParamAccessibleEventQueued = 'aequ',
    kEventParamAccessibleWindowID = 'dwwi',
};

PX_END_C
