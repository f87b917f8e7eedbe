// The typed-data registry: how a value of a four-character type is retained, copied and described.
//
// A value is given as a pointer to its bytes; for a reference, those bytes are the reference.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    pxTypeAlreadyRegisteredErr = -1000,
    pxTypeNotRegisteredErr = -1001,
};

typedef OSStatus (*PxTypeRefCountProcPtr)(
    Boolean inRetain, OSType inType, UInt32 inSize, const void* inData, void* inRefCon);
typedef OSStatus (*PxTypeCopyProcPtr)(Boolean inDeep, OSType inType, UInt32 inSize, void* ioData, void* inRefCon);
typedef KyStringRef (*PxTypeCopyDescriptionProcPtr)(OSType inType, UInt32 inSize, const void* inData, void* inRefCon);

typedef struct PxTypeCallBacks {
    UInt32 version; ///< Must be 0.
    OptionBits options;
    void* refcon;
    PxTypeRefCountProcPtr refcount;
    PxTypeCopyProcPtr copy; ///< Makes the value an owned copy, in place.
    PxTypeCopyDescriptionProcPtr copyDescription;
} PxTypeCallBacks;

/// Gives types their procedures, from the last to the first, and stops at the first that has some already.
PLEXA_EXPORT OSStatus _PxTypeRegister(ItemCount inCount, const OSType* inDataTypes, const PxTypeCallBacks* inCallbacks);

/// Takes the procedures from types, and stops at the first that has none or other ones.
PLEXA_EXPORT OSStatus _PxTypeUnregister(
    ItemCount inCount, const OSType* inDataTypes, const PxTypeCallBacks* inCallbacks);

/// Retains a value. As in the calls below, a type without the procedure needs nothing done.
PLEXA_EXPORT OSStatus _PxTypeRetain(OSType inType, UInt32 inSize, const void* inData);

/// Releases a value.
PLEXA_EXPORT OSStatus _PxTypeRelease(OSType inType, UInt32 inSize, const void* inData);

/// Turns a value into an owned shallow copy of itself.
PLEXA_EXPORT OSStatus _PxTypeCreateCopy(OSType inType, UInt32 inSize, void* inData);

/// Turns a value into an owned deep copy of itself. The built-in reference types refuse with memFullErr.
PLEXA_EXPORT OSStatus _PxTypeCreateDeepCopy(OSType inType, UInt32 inSize, void* inData);

/// Describes a value in a string that the caller releases; NULL when the type has no description.
PLEXA_EXPORT KyStringRef _PxTypeCopyDescription(OSType inType, UInt32 inSize, const void* inData);

PX_END_C
