// The scalar types, legacy geometry and common statuses that every other header builds on.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#define PLEXA_EXPORT __attribute__((visibility("default")))

// `enum PX_TYPED(UInt32) { ... }` lists constants that have the given type in C++.
#ifdef __cplusplus
#define PX_BEGIN_C extern "C" {
#define PX_END_C }
#define PX_TYPED(type) : type
#else
#define PX_BEGIN_C
#define PX_END_C
#define PX_TYPED(type)
#endif

PX_BEGIN_C

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef float Float32;
typedef double Float64;
typedef unsigned char Boolean;

typedef SInt32 OSStatus;
typedef SInt16 OSErr;
typedef UInt32 FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode ResType;
typedef FourCharCode DescType;
typedef UInt32 OptionBits;
typedef UInt32 ItemCount;
typedef UInt32 ByteCount;
typedef UInt32 ByteOffset;
/// A byte count of the memory calls, 32 bits wide. Like Point, Rect, Style and the list manager's Cell, it is a global
/// type name: a program's own functions and variables need other names.
typedef SInt32 Size;
typedef SInt32 Fixed; ///< 16.16 fixed point.
typedef SInt32 Fract; ///< 2.30 fixed point: 1.0 is 0x40000000.

typedef struct FixedPoint {
    Fixed x;
    Fixed y;
} FixedPoint;

/// A value of the caller's own, wide enough for a pointer.
typedef intptr_t PxRefCon;

typedef char* Ptr;
typedef Ptr* Handle;
typedef void (*ProcPtr)(void);
/// A procedure of any kind, kept until it is cast back to its own type.
typedef ProcPtr UniversalProcPtr;

typedef UInt16 UniChar;
/// A character of the legacy interface, passed in a 16-bit word of which the low byte holds it.
typedef SInt16 CharParameter;
typedef UInt32 UniCharCount;
typedef UInt32 UniCharArrayOffset;
typedef UInt32 UTF32Char;
typedef UInt32 TextEncoding;
typedef SInt16 ScriptCode;
typedef SInt16 LangCode;
typedef SInt16 RegionCode;
typedef UInt8 Style; ///< The face of legacy text: the kFace bits of Platform/Fonts.h, kFacePlain for none.

/// Counted strings: a length byte, then the characters.
typedef unsigned char Str255[256];
typedef unsigned char Str63[64];
typedef unsigned char Str31[32];
typedef unsigned char* StringPtr;
typedef StringPtr* StringHandle;
typedef const unsigned char* ConstStringPtr;
typedef const unsigned char* ConstStr255Param;

typedef struct Point {
    SInt16 v;
    SInt16 h;
} Point;

typedef struct Rect {
    SInt16 top;
    SInt16 left;
    SInt16 bottom;
    SInt16 right;
} Rect;

typedef struct RGBColor {
    UInt16 red;
    UInt16 green;
    UInt16 blue;
} RGBColor;

typedef struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;
} ProcessSerialNumber;

typedef struct OpaqueRgnHandle* RgnHandle;
typedef struct OpaqueGrafPtr* GrafPtr;
typedef GrafPtr CGrafPtr;
typedef struct OpaqueCollection* Collection;
typedef struct OpaqueIconRef* IconRef;

enum PX_TYPED(OSStatus) {
    noErr = 0,
    unimpErr = -4,
    ioErr = -36,
    eofErr = -39,
    fnfErr = -43,
    paramErr = -50,
    memFullErr = -108,
    nilHandleErr = -109,
    userCanceledErr = -128,
    resNotFound = -192,
};

PX_END_C
