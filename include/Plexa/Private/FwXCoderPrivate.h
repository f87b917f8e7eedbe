// The writer of XML object files, for a design tool: it writes what the tool's callbacks give it, in the form that
// the decoder reads, and writes an object with an id in full once and as a reference afterwards.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct FwXCoder* FwXCoderRef;

/// The id of an object is borrowed, or null for an object without one. The other three write an array's entries,
/// a dictionary's keys and values by turns, or an object's properties, through the coder's calls.
typedef struct FwXCoderCallBacks {
    SInt32 version;
    KyStringRef (*objectIDForObject)(void* inContext, const void* inObject);
    void (*codeArray)(void* inContext, FwXCoderRef inCoder, const void* inArray);
    void (*codeDictionary)(void* inContext, FwXCoderRef inCoder, const void* inDictionary);
    void (*codeObject)(void* inContext, FwXCoderRef inCoder, const void* inObject);
} FwXCoderCallBacks;

/// A coder whose text holds the XML declaration. The table must outlive it.
PLEXA_EXPORT FwXCoderRef FwXCoderCreate(void* inContext, const FwXCoderCallBacks* inCallBacks);
PLEXA_EXPORT void FwXCoderDelete(FwXCoderRef inCoder);
/// The text so far, borrowed.
PLEXA_EXPORT KyStringRef FwXCoderGetCoding(FwXCoderRef inCoder);

/// Write one element at the current depth. A null property name writes none: the entries of arrays and dictionaries,
/// and the document element.
PLEXA_EXPORT void FwXCoderCodeBoolean(FwXCoderRef inCoder, KyStringRef inPropertyName, Boolean inValue);
PLEXA_EXPORT void FwXCoderCodeInt(FwXCoderRef inCoder, KyStringRef inPropertyName, SInt32 inValue);
PLEXA_EXPORT void FwXCoderCodeUnsignedInt(FwXCoderRef inCoder, KyStringRef inPropertyName, UInt32 inValue);
PLEXA_EXPORT void FwXCoderCodeFloat(FwXCoderRef inCoder, KyStringRef inPropertyName, float inValue);
PLEXA_EXPORT void FwXCoderCodeDouble(FwXCoderRef inCoder, KyStringRef inPropertyName, double inValue);
PLEXA_EXPORT void FwXCoderCodeChar(FwXCoderRef inCoder, KyStringRef inPropertyName, char inValue);
PLEXA_EXPORT void FwXCoderCodeUnsignedChar(FwXCoderRef inCoder, KyStringRef inPropertyName, UInt8 inValue);
PLEXA_EXPORT void FwXCoderCodeShort(FwXCoderRef inCoder, KyStringRef inPropertyName, SInt16 inValue);
PLEXA_EXPORT void FwXCoderCodeUnsignedShort(FwXCoderRef inCoder, KyStringRef inPropertyName, UInt16 inValue);
PLEXA_EXPORT void FwXCoderCodeLong(FwXCoderRef inCoder, KyStringRef inPropertyName, SInt32 inValue);
PLEXA_EXPORT void FwXCoderCodeUnsignedLong(FwXCoderRef inCoder, KyStringRef inPropertyName, UInt32 inValue);
/// A null string, or a code of 0, writes a null element.
PLEXA_EXPORT void FwXCoderCodeString(FwXCoderRef inCoder, KyStringRef inPropertyName, KyStringRef inString);
PLEXA_EXPORT void FwXCoderCodeOSType(FwXCoderRef inCoder, KyStringRef inPropertyName, OSType inOSType);

/// Write a null element for a null collection or object, a reference to one already written, or the element with
/// its contents one level deeper.
PLEXA_EXPORT void FwXCoderCodeArray(
    FwXCoderRef inCoder, KyStringRef inPropertyName, const void* inArray, SInt32 inCount);
PLEXA_EXPORT void FwXCoderCodeDictionary(
    FwXCoderRef inCoder, KyStringRef inPropertyName, const void* inDictionary, SInt32 inCount);
PLEXA_EXPORT void FwXCoderCodeObject(
    FwXCoderRef inCoder, KyStringRef inPropertyName, const void* inObject, KyStringRef inClassName);

/// The string of a code's four characters, which the caller releases; null for 0.
PLEXA_EXPORT KyStringRef FwCreateStringFromOSType(OSType inCode);

PX_END_C
