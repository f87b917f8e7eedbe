// A property list's XML, parsed, copied and written again.

#include "FuzzTarget.h"

#include <Platform/KyPropertyList.h>

#include <string_view>

namespace {

void Run(ByteSpan inInput)
{
    const KyDataRef data = KyDataCreate(nullptr, inInput.data(), static_cast<KyIndex>(inInput.size()));
    KyStringRef error = nullptr;
    if (const KyPropertyListRef list =
            KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, &error)) {
        if (const KyPropertyListRef copy =
                KyPropertyListCreateDeepCopy(nullptr, list, kKyPropertyListMutableContainers))
            KyRelease(copy);
        if (const KyDataRef written = KyPropertyListCreateXMLData(nullptr, list))
            KyRelease(written);
        KyRelease(list);
    }
    if (error != nullptr)
        KyRelease(error);
    KyRelease(data);
}

std::vector<UInt8> Written(KyPropertyListRef inList)
{
    const KyDataRef data = KyPropertyListCreateXMLData(nullptr, inList);
    KyRelease(inList);
    return TakeDataBytes(data);
}

std::vector<std::vector<UInt8>> Seeds()
{
    const KyMutableDictionaryRef dictionary =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    const SInt32 number = 42;
    const double fraction = -0.5;
    const UInt8 bytes[] = { 0, 1, 2, 0xFF };
    KyDictionarySetValue(dictionary, KYSTR("name"), KYSTR("Fuzz & <friends>"));
    KyDictionarySetValue(dictionary, KYSTR("true"), kKyBooleanTrue);
    KyTypeRef values[] = { KyNumberCreate(nullptr, kKyNumberSInt32Type, &number),
        KyNumberCreate(nullptr, kKyNumberDoubleType, &fraction), KyDataCreate(nullptr, bytes, sizeof(bytes)),
        KyDateCreate(nullptr, 0) };
    const KyArrayRef array = KyArrayCreate(nullptr, values, std::size(values), &kKyTypeArrayCallBacks);
    for (const KyTypeRef value : values)
        KyRelease(value);
    KyDictionarySetValue(dictionary, KYSTR("array"), array);
    KyRelease(array);
    const KyMutableArrayRef many = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    constexpr int kManyValues = 1000;
    for (int value = 0; value < kManyValues; ++value)
        KyArrayAppendValue(
            many, value % 2 == 0 ? static_cast<KyTypeRef>(kKyBooleanTrue) : static_cast<KyTypeRef>(KYSTR("")));
    constexpr std::string_view kBroken = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>7</integer>";
    return { Written(dictionary), Written(KyRetain(KYSTR("just a string"))), Written(many),
        std::vector<UInt8>(kBroken.begin(), kBroken.end()) };
}

}

PLEXA_FUZZ_TARGET(PropertyList, Run, Seeds);
