// The decoder of XML object files. It knows no classes: its user makes the objects, through a table of callbacks.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct FwXDecoder* FwXDecoderRef;

/// A callback that returns an object gives one reference. One that takes a list of objects takes over a reference
/// to each, and to each key. The decoder releases no object: where memory runs short, what it held is lost unless
/// the context keeps every object that it makes and hands them out borrowed.
typedef struct FwXDecoderCallBacks {
    UInt32 version;
    void (*setObjectForID)(void* inContext, void* inObject, KyStringRef inObjectID);
    void* (*objectForID)(void* inContext, KyStringRef inObjectID);
    void* (*instantiateArray)(void* inContext, void** inObjects, SInt32 inCount);
    void* (*instantiateDictionary)(void* inContext, KyStringRef* inKeys, void** inObjects, SInt32 inCount);
    void* (*instantiateString)(void* inContext, KyStringRef inString);
    void* (*allocObject)(void* inContext, KyStringRef inClassName);
    void (*initObjectWithDecoder)(void* inContext, void* inObject, FwXDecoderRef inDecoder);
} FwXDecoderCallBacks;

/// A decoder serves one load. The table must outlive it.
PLEXA_EXPORT FwXDecoderRef FwXDecoderCreate(void* inContext, const FwXDecoderCallBacks* inCallBacks);
PLEXA_EXPORT void FwXDecoderDelete(FwXDecoderRef inDecoder);
PLEXA_EXPORT void* FwXDecoderContext(FwXDecoderRef inDecoder);
PLEXA_EXPORT void FwXDecoderSetIsRunningInSimulator(FwXDecoderRef inDecoder, Boolean inValue);
PLEXA_EXPORT Boolean FwXDecoderIsRunningInSimulator(FwXDecoderRef inDecoder);

/// Make the object of the document element, which is the caller's. Only an unreadable file is an error, and memory
/// that ran short: memFullErr then, and the objects that were made lack what it cut short.
PLEXA_EXPORT OSErr FwXDecoderLoad(FwXDecoderRef inDecoder, KyURLRef inURL, void** outRootObject);
PLEXA_EXPORT OSErr FwXDecoderLoadFromData(
    FwXDecoderRef inDecoder, KyDataRef inXMLData, KyURLRef inURL, void** outRootObject);

/// Read a property of the object that is being initialised. One that is absent or has no text gives the default.
PLEXA_EXPORT Boolean FwXDecoderDecodeBoolean(FwXDecoderRef inDecoder, KyStringRef inName, Boolean inDefault);
PLEXA_EXPORT SInt32 FwXDecoderDecodeInt(FwXDecoderRef inDecoder, KyStringRef inName, SInt32 inDefault);
PLEXA_EXPORT SInt32 FwXDecoderDecodeLong(FwXDecoderRef inDecoder, KyStringRef inName, SInt32 inDefault);
PLEXA_EXPORT UInt32 FwXDecoderDecodeUnsignedInt(FwXDecoderRef inDecoder, KyStringRef inName, UInt32 inDefault);
PLEXA_EXPORT SInt16 FwXDecoderDecodeShort(FwXDecoderRef inDecoder, KyStringRef inName, SInt16 inDefault);
PLEXA_EXPORT UInt16 FwXDecoderDecodeUnsignedShort(FwXDecoderRef inDecoder, KyStringRef inName, UInt16 inDefault);
PLEXA_EXPORT float FwXDecoderDecodeFloat(FwXDecoderRef inDecoder, KyStringRef inName, float inDefault);
PLEXA_EXPORT double FwXDecoderDecodeDouble(FwXDecoderRef inDecoder, KyStringRef inName, double inDefault);
PLEXA_EXPORT OSType FwXDecoderDecodeOSType(FwXDecoderRef inDecoder, KyStringRef inName, OSType inDefault);

/// The caller releases these two. An object can be read only once.
PLEXA_EXPORT KyStringRef FwXDecoderDecodeString(FwXDecoderRef inDecoder, KyStringRef inName, KyStringRef inDefault);
PLEXA_EXPORT void* FwXDecoderDecodeObject(FwXDecoderRef inDecoder, KyStringRef inName);

/// The code of the first four characters, padded with spaces; 0 for null or an empty string.
PLEXA_EXPORT OSType FwOSTypeFromString(KyStringRef inString);

PX_END_C
