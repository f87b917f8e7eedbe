// Descriptors, and the items, parameters and attributes inside them.

#include <Platform/OvDescriptors.h>

#include "Services/Ov/OvValue.h"
#include "Support/CallGuard.h"

namespace {

/// A value, or the reason why there is none.
struct Lookup {
    std::optional<OvValue> value;
    OSErr failure = errOvDescNotFound;

    OSErr Status() const { return value ? OSErr(noErr) : failure; }

    Lookup As(DescType inType) const { return value ? Lookup { Coerce(*value, inType), errOvCoercionFail } : *this; }

    OSErr Into(OvDesc* outDesc) &&
    {
        if (outDesc == nullptr)
            return paramErr;
        const OSErr status = Status();
        *outDesc = MakeDescriptor(std::move(value).value_or(OvValue()));
        return status;
    }

    OSErr Into(DescType* outType, void* outData, Size inRoom, Size* outSize) const
    {
        const ByteVector data = value ? value->Data() : ByteVector();
        CopyWhatFits(data, outData, inRoom);
        StoreIfWanted(outType, value ? value->type : DescType(typeNull));
        StoreIfWanted(outSize, data.size());
        return Status();
    }
};

Lookup FromData(DescType inType, const void* inData, Size inSize)
{
    if (inSize < 0)
        return { std::nullopt, paramErr };
    return { OvValue::FromData(inType, inData != nullptr ? ToVector(BytesOf(inData, inSize)) : ByteVector(inSize)),
        errOvCorruptData };
}

// The type is the descriptor's, which its owner is free to change.
Lookup FromDescriptor(const OvDesc* inDesc)
{
    if (inDesc == nullptr)
        return { std::nullopt, errOvNotOvDesc };
    const OvValue* stored = inDesc->dataHandle;
    if (stored != nullptr && stored->type == inDesc->descriptorType)
        return { *stored };
    return { OvValue::FromData(inDesc->descriptorType, stored != nullptr ? stored->Data() : ByteVector()),
        errOvCorruptData };
}

OvValue* Container(const OvDesc* inDesc)
{
    OvValue* value = inDesc != nullptr ? inDesc->dataHandle : nullptr;
    return value != nullptr && value->HasItems() ? value : nullptr;
}

std::vector<OvValue>* Parameters(const OvDesc* inDesc)
{
    OvValue* value = Container(inDesc);
    return value != nullptr && value->HasKeywords() ? &value->items : nullptr;
}

std::vector<OvValue>* Attributes(const OvDesc* inDesc)
{
    OvValue* value = Container(inDesc);
    return value != nullptr && value->type == typeOrvelEvent ? &value->attributes : nullptr;
}

Lookup Member(const std::vector<OvValue>* inMembers, OvKeyword inKeyword)
{
    const OvValue* member = inMembers != nullptr ? FindMember(*inMembers, inKeyword) : nullptr;
    return member != nullptr ? Lookup { *member } : Lookup {};
}

Lookup NthItem(const OvDescList* inList, SInt32 inIndex, OvKeyword* outKeyword)
{
    const OvValue* list = Container(inList);
    if (list == nullptr)
        return { std::nullopt, errOvWrongDataType };
    if (inIndex < 1 || std::cmp_greater(inIndex, list->items.size()))
        return {};
    StoreIfWanted(outKeyword, list->items[inIndex - 1].keyword);
    return { list->items[inIndex - 1] };
}

OSErr PutKeyed(std::vector<OvValue>* ioMembers, OvKeyword inKeyword, Lookup inNew)
{
    if (ioMembers == nullptr)
        return errOvWrongDataType;
    if (inNew.value)
        PutMember(*ioMembers, inKeyword, std::move(*inNew.value));
    return inNew.Status();
}

OSErr PutItem(OvDescList* ioList, SInt32 inIndex, Lookup inNew)
{
    OvValue* list = Container(ioList);
    if (list == nullptr || list->HasKeywords())
        return errOvWrongDataType;
    if (inIndex < 0 || std::cmp_greater(inIndex, list->items.size() + 1))
        return errOvIllegalIndex;
    if (inNew.value) {
        inNew.value->keyword = typeWildCard;
        const bool appends = inIndex == 0 || std::cmp_greater(inIndex, list->items.size());
        (appends ? list->items.emplace_back() : list->items[inIndex - 1]) = std::move(*inNew.value);
    }
    return inNew.Status();
}

}

void OvInitializeDesc(OvDesc* outDesc)
try {
    StoreIfWanted(outDesc, OvDesc { typeNull, nullptr });
}
PX_CATCH()

OSErr OvCreateDesc(DescType inType, const void* inData, Size inSize, OvDesc* outDesc)
try {
    return FromData(inType, inData, inSize).Into(outDesc);
}
PX_CATCH(memFullErr)

OSErr OvDuplicateDesc(const OvDesc* inDesc, OvDesc* outDesc)
try {
    return FromDescriptor(inDesc).Into(outDesc);
}
PX_CATCH(memFullErr)

OSErr OvDisposeDesc(OvDesc* ioDesc)
try {
    if (ioDesc == nullptr)
        return paramErr;
    delete ioDesc->dataHandle;
    OvInitializeDesc(ioDesc);
    return noErr;
}
PX_CATCH(memFullErr)

Size OvGetDescDataSize(const OvDesc* inDesc)
try {
    return inDesc != nullptr && inDesc->dataHandle != nullptr ? inDesc->dataHandle->Data().size() : 0;
}
PX_CATCH(Size {})

OSErr OvGetDescData(const OvDesc* inDesc, void* outData, Size inRoom)
try {
    return FromDescriptor(inDesc).Into(nullptr, outData, inRoom, nullptr);
}
PX_CATCH(memFullErr)

OSErr OvCoercePtr(DescType inType, const void* inData, Size inSize, DescType inToType, OvDesc* outDesc)
try {
    return FromData(inType, inData, inSize).As(inToType).Into(outDesc);
}
PX_CATCH(memFullErr)

OSErr OvCoerceDesc(const OvDesc* inDesc, DescType inToType, OvDesc* outDesc)
try {
    Lookup result = FromDescriptor(inDesc).As(inToType);
    if (outDesc == inDesc)
        OvDisposeDesc(outDesc);
    return std::move(result).Into(outDesc);
}
PX_CATCH(memFullErr)

OSErr OvCreateList(const void*, Size, Boolean inIsRecord, OvDescList* outList)
try {
    return OvCreateDesc(inIsRecord ? typeOvRecord : typeOvList, nullptr, 0, outList);
}
PX_CATCH(memFullErr)

OSErr OvCountItems(const OvDescList* inList, SInt32* outCount)
try {
    const OvValue* list = Container(inList);
    StoreIfWanted(outCount, list != nullptr ? list->items.size() : 0);
    return list != nullptr ? OSErr(noErr) : OSErr(errOvWrongDataType);
}
PX_CATCH(memFullErr)

OSErr OvPutDesc(OvDescList* ioList, SInt32 inIndex, const OvDesc* inDesc)
try {
    return PutItem(ioList, inIndex, FromDescriptor(inDesc));
}
PX_CATCH(memFullErr)

OSErr OvGetNthDesc(
    const OvDescList* inList, SInt32 inIndex, DescType inDesiredType, OvKeyword* outKeyword, OvDesc* outDesc)
try {
    return NthItem(inList, inIndex, outKeyword).As(inDesiredType).Into(outDesc);
}
PX_CATCH(memFullErr)

OSErr OvPutParamPtr(OvRecord* ioRecord, OvKeyword inKeyword, DescType inType, const void* inData, Size inSize)
try {
    return PutKeyed(Parameters(ioRecord), inKeyword, FromData(inType, inData, inSize));
}
PX_CATCH(memFullErr)

OSErr OvPutParamDesc(OvRecord* ioRecord, OvKeyword inKeyword, const OvDesc* inDesc)
try {
    return PutKeyed(Parameters(ioRecord), inKeyword, FromDescriptor(inDesc));
}
PX_CATCH(memFullErr)

OSErr OvGetParamPtr(const OvRecord* inRecord, OvKeyword inKeyword, DescType inDesiredType, DescType* outType,
    void* outData, Size inRoom, Size* outSize)
try {
    return Member(Parameters(inRecord), inKeyword).As(inDesiredType).Into(outType, outData, inRoom, outSize);
}
PX_CATCH(memFullErr)

OSErr OvGetParamDesc(const OvRecord* inRecord, OvKeyword inKeyword, DescType inDesiredType, OvDesc* outDesc)
try {
    return Member(Parameters(inRecord), inKeyword).As(inDesiredType).Into(outDesc);
}
PX_CATCH(memFullErr)

OSErr OvSizeOfParam(const OvRecord* inRecord, OvKeyword inKeyword, DescType* outType, Size* outSize)
try {
    return Member(Parameters(inRecord), inKeyword).Into(outType, nullptr, 0, outSize);
}
PX_CATCH(memFullErr)

OSErr OvPutAttributePtr(OrvelEvent* ioEvent, OvKeyword inKeyword, DescType inType, const void* inData, Size inSize)
try {
    return PutKeyed(Attributes(ioEvent), inKeyword, FromData(inType, inData, inSize));
}
PX_CATCH(memFullErr)

OSErr OvGetAttributePtr(const OrvelEvent* inEvent, OvKeyword inKeyword, DescType inDesiredType, DescType* outType,
    void* outData, Size inRoom, Size* outSize)
try {
    return Member(Attributes(inEvent), inKeyword).As(inDesiredType).Into(outType, outData, inRoom, outSize);
}
PX_CATCH(memFullErr)
