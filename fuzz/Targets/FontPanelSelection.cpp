// The font panel's choice as a text object receives it: the size and font parameters of any size, and a dictionary
// of typographic features whose arrays (feature types and selectors, attribute tags, sizes and values, variation
// axes and values) are outside bytes of any length, some of them missing or of another type.

#include "FuzzTarget.h"

#include "Events/EventParameters.h"
#include "Support/Ref.h"

#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Plexa/Application.h>
#include <Plexa/FontPanel.h>
#include <Plexa/UnicodeTextObjects.h>

#include <array>
#include <string_view>

namespace {

// Turns one input into a font selection event and sends it to the application while a kept text
// object has the focus. The input is split into the parts named here, and the bits of the first
// decide which of the others travel and in what type. Size and font go in as raw bytes, the rest
// through a dictionary that may hold another one for the attributes. Each run first resets the
// object's text and selection, since the object outlives the input. The order of these names is
// also the order in which Seeds joins its parts.
enum Part : size_t {
    kPresence,
    kSize,
    kFont,
    kFeatureTypes,
    kFeatureSelectors,
    kAttributeTags,
    kAttributeSizes,
    kAttributeValues,
    kVariationAxes,
    kVariationValues,
    kPartCount
};

/// The bits of the first part: which parameters and keys the event carries, and which of them have the wrong type.
enum Presence : UInt16 {
    kWithSize = 1U << 0,
    kWithFont = 1U << 1,
    kWithDictionary = 1U << 2,
    kDictionaryMistyped = 1U << 3,
    // This bit and those for features, variations and mistyped arrays shape the dictionary alone,
    // so they change nothing in the event unless kWithDictionary is set and kDictionaryMistyped is
    // not.
    kWithAttributes = 1U << 4,
    kAttributesMistyped = 1U << 5,
    kWithFeatures = 1U << 6,
    kWithVariations = 1U << 7,
    kArraysMistyped = 1U << 8,
    kSelectRange = 1U << 9,
};

constexpr std::u16string_view kText = u"Some styled text\rand a second line.";

/// One object that takes the panel's choices, made once and kept.
RUVObject TheObject()
{
    // The static initializer runs once, on the first input, so later inputs reuse the same object
    // and its command support instead of making a new one each time.
    static const RUVObject sObject = [] {
        RUVObject object = nullptr;
        RUVNewObject(nullptr, FuzzWindow(), nullptr, 0, 0, 0, 0, &object, nullptr, nullptr);
        RUVFocus(object, true);
        RUVSetCommandEventSupport(object, kRUVSupportFontCommandProcessing);
        return object;
    }();
    return sObject;
}

Ref<KyStringRef> Key(std::string_view inKey)
{
    return Adopted(KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inKey.data()),
        static_cast<KyIndex>(inKey.size()), kKyStringEncodingUTF8, false));
}

/// A part as data, or as a number when the arrays are to have the wrong type.
Ref<KyTypeRef> ValueOf(ByteSpan inBytes, bool inMistyped)
{
    if (inMistyped) {
        // The number holds the part's byte count, so a mistyped value still varies with the input.
        const auto count = static_cast<SInt32>(inBytes.size());
        return Adopted(static_cast<KyTypeRef>(KyNumberCreate(nullptr, kKyNumberSInt32Type, &count)));
    }
    return Adopted(static_cast<KyTypeRef>(
        KyDataCreate(nullptr, inBytes.empty() ? nullptr : inBytes.data(), static_cast<KyIndex>(inBytes.size()))));
}

void SetValue(KyMutableDictionaryRef ioDictionary, std::string_view inKey, KyTypeRef inValue)
{
    // A value that could not be created leaves its key out of the dictionary, which then looks
    // like one that never had it.
    if (inValue != nullptr)
        KyDictionarySetValue(ioDictionary, Key(inKey).Get(), inValue);
}

Ref<KyMutableDictionaryRef> NewDictionary()
{
    return Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
}

Ref<KyMutableDictionaryRef> Typography(const std::vector<ByteSpan>& inParts, UInt16 inPresence)
{
    const bool mistyped = (inPresence & kArraysMistyped) != 0;
    auto dictionary = NewDictionary();
    if ((inPresence & kWithFeatures) != 0) {
        // The value is a temporary that lets go of its reference at the end of this statement, so
        // the dictionary has to keep one of its own; the type callbacks given in NewDictionary are
        // there for that.
        SetValue(dictionary.Get(), "FontFeatureTypes", ValueOf(inParts[kFeatureTypes], mistyped).Get());
        SetValue(dictionary.Get(), "FontFeatureSelectors", ValueOf(inParts[kFeatureSelectors], false).Get());
    }
    if ((inPresence & kWithVariations) != 0) {
        SetValue(dictionary.Get(), "FontVariationAxes", ValueOf(inParts[kVariationAxes], false).Get());
        SetValue(dictionary.Get(), "FontVariationValues", ValueOf(inParts[kVariationValues], mistyped).Get());
    }
    if ((inPresence & kWithAttributes) != 0) {
        // Here the tags' bytes stand directly where a nested dictionary belongs. The sizes and
        // values are then unused, and kArraysMistyped has no effect on the attributes.
        if ((inPresence & kAttributesMistyped) != 0) {
            SetValue(dictionary.Get(), "FontAttributes", ValueOf(inParts[kAttributeTags], false).Get());
        } else {
            auto attributes = NewDictionary();
            SetValue(attributes.Get(), "StyleAttributeTags", ValueOf(inParts[kAttributeTags], false).Get());
            SetValue(attributes.Get(), "StyleAttributeSizes", ValueOf(inParts[kAttributeSizes], mistyped).Get());
            SetValue(attributes.Get(), "StyleAttributeValues", ValueOf(inParts[kAttributeValues], false).Get());
            SetValue(dictionary.Get(), "FontAttributes", attributes.Get());
        }
    }
    return dictionary;
}

void Put(EventRef inEvent, EventParamName inName, EventParamType inType, ByteSpan inBytes)
{
    // The size given is that of the part, whatever the type calls for: three bytes can go in as a
    // typeSInt16, and an empty part goes in as a null pointer with size 0.
    SetEventParameter(
        inEvent, inName, inType, static_cast<UInt32>(inBytes.size()), inBytes.empty() ? nullptr : inBytes.data());
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kPartCount);
    UInt16 presence = 0;
    // At most two bytes are copied, in the machine's own order, which is also how Seeds writes
    // them. An empty part leaves 0, which sends an event with no parameters to an object whose
    // text is all selected.
    CopyBytes(&presence, parts[kPresence].data(), std::min(parts[kPresence].size(), sizeof(presence)));
    const RUVObject object = TheObject();
    // The whole text is replaced, which undoes what the last input did to it. The length is in
    // bytes: 35 units make 70.
    RUVSetData(object, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 0, kRUVEndOffset);
    // Offsets 5 to 20 run from "styled" to the end of "and", across the return at 16, so the
    // choice has to apply to parts of two paragraphs.
    if ((presence & kSelectRange) != 0)
        RUVSetSelection(object, 5, 20);
    else
        RUVSelectAll(object);

    NewEvent chosen(kEventClassFont, kEventFontSelection);
    EventRef event = chosen.Get();
    if (event == nullptr)
        return;
    if ((presence & kWithSize) != 0)
        Put(event, kEventParamFontPanelSize, typeSInt16, parts[kSize]);
    if ((presence & kWithFont) != 0)
        Put(event, kEventParamFontPanelFont, typeUInt32, parts[kFont]);
    // The dictionary and the mistyped value are both held until Run ends, so whichever reference
    // the event carries stays valid while it is sent.
    const Ref<KyMutableDictionaryRef> typography = Typography(parts, presence);
    // A dictionary parameter that holds another kind of object.
    const Ref<KyTypeRef> wrong = ValueOf(parts[kFeatureTypes], false);
    if ((presence & kWithDictionary) != 0) {
        const KyTypeRef value =
            (presence & kDictionaryMistyped) != 0 ? wrong.Get() : static_cast<KyTypeRef>(typography.Get());
        SetEventParameter(event, kEventParamFontPanelFeatures, typeKyDictionaryRef, sizeof(value), &value);
    }
    chosen.Send(GetApplicationEventTarget());
    // The undo state is cleared after each event so that it does not build up in the kept object
    // from one input to the next.
    RUVClearUndo(object);
}

std::vector<UInt8> Bytes(const void* inData, size_t inSize)
{
    const auto* bytes = static_cast<const UInt8*>(inData);
    return std::vector<UInt8>(bytes, bytes + inSize);
}

std::vector<std::vector<UInt8>> Seeds()
{
    const UInt16 everything =
        kWithSize | kWithFont | kWithDictionary | kWithAttributes | kWithFeatures | kWithVariations | kSelectRange;
    const UInt16 wrongTypes =
        kWithDictionary | kWithAttributes | kAttributesMistyped | kArraysMistyped | kWithFeatures | kWithVariations;
    const SInt16 size = 18;
    const UInt32 font = 1;
    const std::array<UInt16, 3> types { 1, 2, 3 };
    const std::array<UInt16, 2> selectors { 0, 2 };
    const std::array<UInt32, 2> tags { 276, 277 };
    // The sizes cut up the values that follow: 1 and 4 add up to the five bytes there, one for the
    // first tag and four for the second. Changing one array means changing the other.
    const std::array<UInt32, 2> sizes { 1, 4 };
    const std::array<UInt8, 5> values { 1, 0, 0, 0, 2 };
    const std::array<UInt32, 1> axes { 0x77676874 };
    const std::array<SInt32, 2> variations { 0x10000, 0x20000 };
    std::vector<std::vector<UInt8>> parts { Bytes(&everything, sizeof(everything)), Bytes(&size, sizeof(size)),
        Bytes(&font, sizeof(font)), Bytes(types.data(), sizeof(types)), Bytes(selectors.data(), sizeof(selectors)),
        Bytes(tags.data(), sizeof(tags)), Bytes(sizes.data(), sizeof(sizes)), Bytes(values.data(), sizeof(values)),
        Bytes(axes.data(), sizeof(axes)), Bytes(variations.data(), sizeof(variations)) };
    std::vector<std::vector<UInt8>> seeds { JoinParts(parts) };
    // The second seed differs in its first part alone. Its bits turn the feature types and
    // variation values into numbers and the attributes into plain data, and leave out size and
    // font.
    parts[kPresence] = Bytes(&wrongTypes, sizeof(wrongTypes));
    seeds.push_back(JoinParts(parts));
    return seeds;
}

}

PLEXA_FUZZ_TARGET(FontPanelSelection, Run, Seeds);
