// Requests of accessibility clients to the accessibility object of a text object that no view owns, made of
// outside bytes: attribute names known and unknown, and parameters and values of every kind, with ranges, lines and
// indices anywhere in or past the text, negative or too large for an offset.

#include "FuzzTarget.h"

#include "Events/EventParameters.h"
#include "Support/KyValues.h"

#include <Platform/AXElement.h>
#include <Platform/AXValue.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/PxObject.h>
#include <Plexa/UnicodeTextObjects.h>

#include <cstring>
#include <string_view>

namespace {

constexpr EventParamName kParamParameter = 'atpa';
constexpr size_t kLongestText = 512;
/// Bytes of one request: kind, name, what it carries, the kind of value and eight bytes of it.
constexpr size_t kRequestSize = 12;
constexpr size_t kMostRequests = 16;

constexpr UInt32 kKinds[] = { kEventAccessibleGetNamedAttribute, kEventAccessibleSetNamedAttribute,
    kEventAccessibleIsNamedAttributeSettable, kEventAccessibleGetAllAttributeNames,
    kEventAccessibleGetAllParameterizedAttributeNames };

constexpr const char* kNames[] = { "AXValue", "AXNumberOfCharacters", "AXSelectedText", "AXSelectedTextRange",
    "AXInsertionPointLineNumber", "AXFocused", "AXRole", "AXLineForIndex", "AXRangeForLine", "AXStringForRange",
    "AXBoundsForRange", "AXAttributedStringForRange", "AXRangeForIndex", "AXRangeForPosition", "AXStyleRangeForIndex",
    "" };

/// Which parameters a request carries.
enum Carried : UInt8 {
    kObject = 0x01,
    kName = 0x02,
    kNameArray = 0x04,
    kParameter = 0x08,
    kValue = 0x10,
};

/// A text object and its accessibility object, made once and kept.
struct Holder {
    RUVObject object = nullptr;
    PxObjectRef adapter = nullptr;
};

const Holder& TheObject()
{
    static const Holder* const sHolder = [] {
        auto* holder = new Holder;
        const PxRect frame { { 0, 0 }, { 300, 200 } };
        RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &holder->object);
        RUVGetAccessibilityPxObject(holder->object, &holder->adapter);
        return holder;
    }();
    return *sHolder;
}

/// A value of the kind the first byte chooses, made from the next eight: ranges of any two 32-bit numbers or of a
/// 64-bit location, numbers, strings and a Boolean.
Ref<KyTypeRef> ValueOf(const UInt8* inBytes)
{
    SInt32 first = 0, second = 0;
    SInt64 wide = 0;
    std::memcpy(&first, inBytes + 1, sizeof(first));
    std::memcpy(&second, inBytes + 5, sizeof(second));
    std::memcpy(&wide, inBytes + 1, sizeof(wide));
    switch (inBytes[0] % 7) {
    case 0: {
        const KyRange range { first, second };
        return Ref<KyTypeRef>::Adopt(AXValueCreate(kAXValueKyRangeType, &range));
    }
    case 1: {
        const KyRange range { static_cast<KyIndex>(wide), second };
        return Ref<KyTypeRef>::Adopt(AXValueCreate(kAXValueKyRangeType, &range));
    }
    case 2: return Ref<KyTypeRef>::Adopt(KyNumberCreate(nullptr, kKyNumberSInt32Type, &first));
    case 3: return Ref<KyTypeRef>::Adopt(KyNumberCreate(nullptr, kKyNumberSInt64Type, &wide));
    case 4: return Ref<KyTypeRef>::Retain(MakeString(first % 2 == 0 ? "typed\rover" : "").Get());
    case 5: return Ref<KyTypeRef>::Retain((first & 1) != 0 ? kKyBooleanTrue : kKyBooleanFalse);
    default: {
        const DwPoint point { static_cast<float>(first), static_cast<float>(second) };
        return Ref<KyTypeRef>::Adopt(AXValueCreate(kAXValueDwPointType, &point));
    }
    }
}

void Send(const Holder& inHolder, AXUIElementRef inElement, const UInt8* inRequest)
{
    const UInt8 carried = inRequest[2];
    NewEvent event(kEventClassAccessibility, kKinds[inRequest[0] % std::size(kKinds)]);
    event.WithIf((carried & kObject) != 0, kEventParamAccessibleObject, typeAccessibleObjectRef, inElement);
    const Ref<KyStringRef> name = MakeString(kNames[inRequest[1] % std::size(kNames)]);
    event.WithIf((carried & kName) != 0, kEventParamAccessibleAttributeName, typeKyStringRef, KyStringRef(name.Get()));
    const Ref<KyMutableArrayRef> names = MakeMutableArray();
    event.WithIf((carried & kNameArray) != 0, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef,
        KyMutableArrayRef(names.Get()));
    const Ref<KyTypeRef> value = ValueOf(inRequest + 3);
    event.WithIf((carried & kParameter) != 0, kParamParameter, typeKyTypeRef, KyTypeRef(value.Get()));
    event.WithIf((carried & kValue) != 0, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(value.Get()));
    event.Send(PxObjectGetEventTarget(inHolder.adapter));
}

void Run(ByteSpan inInput)
{
    const Holder& holder = TheObject();
    if (holder.adapter == nullptr)
        return;
    const std::vector<ByteSpan> parts = SplitInput(inInput, 2);
    std::u16string text(std::min(parts[0].size() / sizeof(UniChar), kLongestText), u'\0');
    CopyBytes(text.data(), parts[0].data(), text.size() * sizeof(UniChar));
    RUVSetData(holder.object, 'utxt', text.data(), text.size() * sizeof(UniChar), 0, kRUVEndOffset);
    const Ref<AXUIElementRef> element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(holder.adapter, 0));
    const ByteSpan requests = parts[1];
    for (size_t start = 0; start + kRequestSize <= requests.size() && start < kMostRequests * kRequestSize;
         start += kRequestSize)
        Send(holder, element.Get(), requests.data() + start);
    // The undo records keep the replaced runs at unaligned places in their streams, where the leak checker does not
    // look: without them, what one input leaves is plainly reachable from the object.
    RUVClearUndo(holder.object);
}

std::vector<UInt8> Request(
    UInt8 inKind, UInt8 inName, UInt8 inCarried, UInt8 inValueKind, SInt32 inFirst, SInt32 inSecond)
{
    std::vector<UInt8> request { inKind, inName, inCarried, inValueKind };
    request.resize(kRequestSize);
    std::memcpy(request.data() + 4, &inFirst, sizeof(inFirst));
    std::memcpy(request.data() + 8, &inSecond, sizeof(inSecond));
    return request;
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::u16string_view text = u"first line\rsecond line";
    const std::vector<UInt8> textBytes(
        reinterpret_cast<const UInt8*>(text.data()), reinterpret_cast<const UInt8*>(text.data() + text.size()));
    // A string, its attributes and its bounds asked for a range; a line asked for an index; the selection set.
    std::vector<UInt8> requests;
    for (const auto& request :
        { Request(0, 9, kObject | kName | kParameter, 0, 3, 6), Request(0, 11, kObject | kName | kParameter, 0, 0, 20),
            Request(0, 10, kObject | kName | kParameter, 0, 12, 4),
            Request(0, 7, kObject | kName | kParameter, 2, 14, 0), Request(1, 3, kObject | kName | kValue, 0, 2, 3) })
        requests.insert(requests.end(), request.begin(), request.end());
    return { JoinParts({ textBytes, requests }) };
}

}

PLEXA_FUZZ_TARGET(TextObjectAccessibility, Run, Seeds);
