// Descriptors, the typed values of inter-application events: their lists, records and coercions.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef FourCharCode OvKeyword;

/// Numbers are held in host order and Unicode text as UniChars.
enum PX_TYPED(DescType) {
    typeNull = 'null',
    typeWildCard = '****',
    typeBoolean = 'bool',
    typeTrue = 'true',
    typeFalse = 'fals',
    typeChar = 'TEXT',
    typeUnicodeText = 'utxt',
    typeUTF8Text = 'utf8',
    typeStyledText = 'STXT',
    typeIntlText = 'itxt',
    typeIntlWritingCode = 'intl',
    typeSInt16 = 'shor',
    typeSInt32 = 'long',
    typeUInt32 = 'magn',
    typeSInt64 = 'comp',
    typeIEEE32BitFloatingPoint = 'sing',
    typeIEEE64BitFloatingPoint = 'doub',
    typeShortInteger = typeSInt16,
    typeLongInteger = typeSInt32,
    typeType = 'type',
    typeEnumerated = 'enum',
    typeKeyword = 'keyw',
    typeAlias = 'alis',
    typeFSRef = 'fsrf',
    typeFSS = 'fss ',
    typeProcessSerialNumber = 'psn ',
    typeApplSignature = 'sign',
    typeAppParameters = 'appa',
    typeOvList = 'list',
    typeOvRecord = 'reco',
    typeOrvelEvent = 'aevt',
};

enum PX_TYPED(OSStatus) {
    errOvCoercionFail = -1700,
    errOvDescNotFound = -1701,
    errOvCorruptData = -1702,
    errOvWrongDataType = -1703,
    errOvNotOvDesc = -1704,
    errOvIllegalIndex = -1719,
};

/// Whatever a call puts into an OvDesc is the caller's, to end with OvDisposeDesc; a failure leaves it null.
typedef struct OvDesc {
    DescType descriptorType;
    struct OpaqueOvDataStorage* dataHandle;
} OvDesc;
typedef OvDesc OvDescList;
typedef OvDesc OvRecord;
typedef OvDesc OvAddressDesc;
typedef OvDesc OrvelEvent;

/// Makes a descriptor null without disposing of anything.
PLEXA_EXPORT void OvInitializeDesc(OvDesc* outDesc);
PLEXA_EXPORT OSErr OvCreateDesc(DescType inType, const void* inData, Size inSize, OvDesc* outDesc);
PLEXA_EXPORT OSErr OvDuplicateDesc(const OvDesc* inDesc, OvDesc* outDesc);

/// Frees the data and makes the descriptor null.
PLEXA_EXPORT OSErr OvDisposeDesc(OvDesc* ioDesc);

/// The data; that of a list, record or event is its flattened form, which OvCreateDesc takes back.
PLEXA_EXPORT Size OvGetDescDataSize(const OvDesc* inDesc);
PLEXA_EXPORT OSErr OvGetDescData(const OvDesc* inDesc, void* outData, Size inRoom);

/// Convert among numbers, Booleans, texts and codes, among the forms of a file, between a value and a list of one,
/// and between a record and any other type. errOvCoercionFail when there is no way or the value does not fit.
PLEXA_EXPORT OSErr OvCoercePtr(DescType inType, const void* inData, Size inSize, DescType inToType, OvDesc* outDesc);
PLEXA_EXPORT OSErr OvCoerceDesc(const OvDesc* inDesc, DescType inToType, OvDesc* outDesc);

/// Makes an empty list or record. The first two arguments are null and 0.
PLEXA_EXPORT OSErr OvCreateList(const void* inFactoring, Size inFactoredSize, Boolean inIsRecord, OvDescList* outList);
PLEXA_EXPORT OSErr OvCountItems(const OvDescList* inList, SInt32* outCount);

/// Put a copy at an index (from 1) of a list; 0 appends.
PLEXA_EXPORT OSErr OvPutDesc(OvDescList* ioList, SInt32 inIndex, const OvDesc* inDesc);

// The getters coerce to the desired type. The Ptr forms copy what fits and report the whole size; their outputs,
// and the keyword, may be null. What is missing gives errOvDescNotFound.
PLEXA_EXPORT OSErr OvGetNthDesc(
    const OvDescList* inList, SInt32 inIndex, DescType inDesiredType, OvKeyword* outKeyword, OvDesc* outDesc);

/// The keyword parameters of an event or a record. A put replaces.
PLEXA_EXPORT OSErr OvPutParamPtr(
    OvRecord* ioRecord, OvKeyword inKeyword, DescType inType, const void* inData, Size inSize);
PLEXA_EXPORT OSErr OvPutParamDesc(OvRecord* ioRecord, OvKeyword inKeyword, const OvDesc* inDesc);
PLEXA_EXPORT OSErr OvGetParamPtr(const OvRecord* inRecord, OvKeyword inKeyword, DescType inDesiredType,
    DescType* outType, void* outData, Size inRoom, Size* outSize);
PLEXA_EXPORT OSErr OvGetParamDesc(
    const OvRecord* inRecord, OvKeyword inKeyword, DescType inDesiredType, OvDesc* outDesc);
PLEXA_EXPORT OSErr OvSizeOfParam(const OvRecord* inRecord, OvKeyword inKeyword, DescType* outType, Size* outSize);

/// The attributes of an event. Putting one replaces what the attribute was.
PLEXA_EXPORT OSErr OvPutAttributePtr(
    OrvelEvent* ioEvent, OvKeyword inKeyword, DescType inType, const void* inData, Size inSize);
PLEXA_EXPORT OSErr OvGetAttributePtr(const OrvelEvent* inEvent, OvKeyword inKeyword, DescType inDesiredType,
    DescType* outType, void* outData, Size inRoom, Size* outSize);

PX_END_C
