// Descriptors from another process's flattened bytes: a list, a record, an event or a plain value of any type, walked
// item by item into what it nests, its parameters and attributes read, coerced to other types, copied and flattened
// again.

#include "FuzzTarget.h"

#include <Platform/OvDescriptors.h>
#include <Platform/OvEvents.h>
#include <Platform/Processes.h>

namespace {

/// The types that the flattened bytes are given as, and those that they are coerced to, by bytes of the input.
constexpr DescType kTypes[] = { typeOvList, typeOvRecord, typeOrvelEvent, typeChar, typeUnicodeText, typeUTF8Text,
    typeStyledText, typeIntlText, typeSInt16, typeSInt32, typeUInt32, typeSInt64, typeIEEE32BitFloatingPoint,
    typeIEEE64BitFloatingPoint, typeBoolean, typeTrue, typeFalse, typeType, typeEnumerated, typeAlias, typeFSRef,
    typeFSS, typeProcessSerialNumber, typeNull, typeWildCard };

/// The keywords that a record or an event is asked for.
constexpr OvKeyword kKeywords[] = { '----', 'errn', 'errs', 'addr', 'evcl', 'evid', 'rtid', 'optk', 'from', 'data' };

/// How deep the walk goes into lists within lists, and how many items of each it reads.
constexpr int kDeepest = 4;
constexpr SInt32 kMostItems = 64;

/// The room of a caller's buffer for a value.
constexpr Size kValueRoom = 16;

struct Descriptor {
    OvDesc desc;
    Descriptor() { OvInitializeDesc(&desc); }
    Descriptor(const Descriptor&) = delete;
    ~Descriptor() { OvDisposeDesc(&desc); }
};

DescType TypeAt(ByteSpan inSelectors, size_t inIndex)
{
    return kTypes[(inIndex < inSelectors.size() ? inSelectors[inIndex] : 0) % std::size(kTypes)];
}

void ReadParameters(const OvDesc& inDesc, DescType inDesired)
{
    for (const OvKeyword keyword : kKeywords) {
        DescType type = 0;
        Size size = 0;
        UInt8 value[kValueRoom];
        OvSizeOfParam(&inDesc, keyword, &type, &size);
        OvGetParamPtr(&inDesc, keyword, inDesired, &type, value, sizeof value, &size);
        Descriptor parameter;
        OvGetParamDesc(&inDesc, keyword, typeWildCard, &parameter.desc);
        if (inDesc.descriptorType == typeOrvelEvent)
            OvGetAttributePtr(&inDesc, keyword, inDesired, &type, value, sizeof value, &size);
    }
}

void Walk(const OvDesc& inDesc, ByteSpan inSelectors, int inDepth)
{
    const DescType desired = TypeAt(inSelectors, inDepth);
    Descriptor coerced;
    OvCoerceDesc(&inDesc, desired, &coerced.desc);
    std::vector<UInt8> data(static_cast<size_t>(std::max<Size>(0, OvGetDescDataSize(&inDesc))));
    OvGetDescData(&inDesc, data.data(), static_cast<Size>(data.size()));
    Descriptor coercedData;
    OvCoercePtr(inDesc.descriptorType, data.data(), static_cast<Size>(data.size()), desired, &coercedData.desc);

    ReadParameters(inDesc, desired);
    SInt32 count = 0;
    if (inDepth >= kDeepest || OvCountItems(&inDesc, &count) != noErr)
        return;
    for (SInt32 index = 1; index <= std::min(count, kMostItems); ++index) {
        Descriptor item;
        OvKeyword keyword = 0;
        if (OvGetNthDesc(&inDesc, index, typeWildCard, &keyword, &item.desc) == noErr)
            Walk(item.desc, inSelectors, inDepth + 1);
    }
    Descriptor beyond;
    OvGetNthDesc(&inDesc, count + 1, typeWildCard, nullptr, &beyond.desc);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 2);
    const ByteSpan selectors = parts[0];
    Descriptor desc;
    if (OvCreateDesc(TypeAt(selectors, 0), parts[1].data(), static_cast<Size>(parts[1].size()), &desc.desc) != noErr)
        return;
    Walk(desc.desc, selectors.subspan(std::min<size_t>(1, selectors.size())), 0);

    Descriptor copy;
    if (OvDuplicateDesc(&desc.desc, &copy.desc) == noErr) {
        Descriptor list;
        OvCreateList(nullptr, 0, false, &list.desc);
        OvPutDesc(&list.desc, 0, &copy.desc);
        OvPutDesc(&list.desc, 1, &desc.desc);
        Walk(list.desc, selectors, 0);
    }
}

/// The flattened bytes of a descriptor that the seeds build.
std::vector<UInt8> Flattened(const OvDesc& inDesc)
{
    std::vector<UInt8> bytes(static_cast<size_t>(OvGetDescDataSize(&inDesc)));
    OvGetDescData(&inDesc, bytes.data(), static_cast<Size>(bytes.size()));
    return bytes;
}

UInt8 IndexOf(DescType inType)
{
    return static_cast<UInt8>(std::ranges::find(kTypes, inType) - std::begin(kTypes));
}

std::vector<UInt8> Seed(std::vector<UInt8> inSelectors, std::vector<UInt8> inBytes)
{
    return JoinParts({ std::move(inSelectors), std::move(inBytes) });
}

std::vector<std::vector<UInt8>> Seeds()
{
    Descriptor list;
    OvCreateList(nullptr, 0, false, &list.desc);
    const SInt32 number = 42;
    const UniChar text[] = { 'h', 'i' };
    Descriptor value;
    OvCreateDesc(typeSInt32, &number, sizeof number, &value.desc);
    OvPutDesc(&list.desc, 0, &value.desc);
    Descriptor unicode;
    OvCreateDesc(typeUnicodeText, text, sizeof text, &unicode.desc);
    OvPutDesc(&list.desc, 0, &unicode.desc);

    Descriptor record;
    OvCreateList(nullptr, 0, true, &record.desc);
    OvPutParamPtr(&record.desc, '----', typeChar, "direct", 6);
    OvPutParamDesc(&record.desc, 'data', &list.desc);
    OvPutDesc(&list.desc, 0, &record.desc);

    Descriptor event;
    Descriptor target;
    const ProcessSerialNumber self { 0, kCurrentProcess };
    OvCreateDesc(typeProcessSerialNumber, &self, sizeof self, &target.desc);
    OvCreateOrvelEvent('core', 'getd', &target.desc, kAutoGenerateReturnID, kAnyTransactionID, &event.desc);
    OvPutParamDesc(&event.desc, '----', &list.desc);

    const UInt8 text8 = IndexOf(typeUTF8Text);
    return {
        Seed({ IndexOf(typeOvList), text8, IndexOf(typeSInt16) }, Flattened(list.desc)),
        Seed({ IndexOf(typeOvRecord), IndexOf(typeOvList), text8 }, Flattened(record.desc)),
        Seed({ IndexOf(typeOrvelEvent), IndexOf(typeOvRecord), IndexOf(typeChar) }, Flattened(event.desc)),
        Seed({ IndexOf(typeChar), IndexOf(typeSInt32) }, { '1', '2', '3' }),
        Seed({ IndexOf(typeIEEE64BitFloatingPoint), IndexOf(typeSInt16) }, std::vector<UInt8>(8, 0x7F)),
    };
}

}

PLEXA_FUZZ_TARGET(Descriptors, Run, Seeds);
