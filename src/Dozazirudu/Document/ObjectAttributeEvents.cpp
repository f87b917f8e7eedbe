// Style requests that arrive as events: the font panel's font, size and typographic features applied to the
// selection as style changes that undo, the style the selection shares for the panel, and the fonts and glyph
// selectors of runs that an input method asks for.

#include "Dozazirudu/Document/ObjectAttributeEvents.h"

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Document/TalvinEventHandler.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include <Platform/AXElement.h>
#include <Platform/AXValue.h>
#include <Platform/DwColor.h>
#include <Platform/Fonts.h>
#include <Platform/KyAttributedString.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Runa.h>
#include <Platform/RunaFonts.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/FontPanel.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace {

constexpr UInt32 kRunaFontAttribute = 261;
constexpr UInt32 kRunaSizeAttribute = 262;
/// The bits of the attributes that an input method asks of a run: its point size and its range.
constexpr UInt32 kAskedForSize = 1U << 0;
// Tested by ReplyRunRange; the size bit is tested by the font reply alone.
constexpr UInt32 kAskedForRange = 1U << 1;
constexpr EventParamName kAskedIndexParam = 'tdsi';
constexpr EventParamName kAskedAttributesParam = 'tdca';
constexpr EventParamName kFontReplyParam = 'tdaf';
constexpr EventParamName kSizeReplyParam = 'tdrs';
constexpr EventParamName kRunRangeReplyParam = 'tder';
constexpr EventParamName kGlyphSelectorReplyParam = 'tdrg';
constexpr EventParamName kRunaFontReplyParam = 'trfm';
constexpr OSType kRunoFontType = 'rnof';
constexpr OSType kGlyphSelectorType = 'glfs';

// Makes an entry for either direction: with a value it is a change to apply, with 0 it is a place
// that a query fills in.
RUVTypeAttributes Attribute(RUVTypeRunAttributes inTag, ByteCount inSize, UInt32 inValue)
{
    RUVTypeAttributes attribute { inTag, inSize, {} };
    attribute.data.dataValue = inValue;
    return attribute;
}

/// The bytes of a dictionary value that is data, with their count.
const UInt8* DataOf(KyDictionaryRef inDictionary, const char* inKey, KyIndex* outLength)
{
    // The key is needed just for the lookup and is released straight after it. The value found
    // stays the dictionary's.
    KyStringRef key = KyStringCreateWithCString(nullptr, inKey, kKyStringEncodingUTF8);
    const void* value = KyDictionaryGetValue(inDictionary, key);
    KyRelease(key);
    *outLength = 0;
    // An absent key and a value of another type look the same to the caller: a null pointer and a
    // length of 0.
    if (value == nullptr || KyGetTypeID(value) != KyDataGetTypeID())
        return nullptr;
    const auto data = static_cast<KyDataRef>(value);
    *outLength = KyDataGetLength(data);
    // Points into the dictionary's own data, so it may be used only while the dictionary is alive
    // and unchanged.
    return KyDataGetBytePtr(data);
}

template<typename T>
T Element(const UInt8* inBytes, KyIndex inIndex)
{
    // Copied byte by byte, because the data carries no promise of alignment for T. The index
    // counts elements: index 3 of a UInt32 list reads bytes 12 to 15. The caller keeps it within
    // the data.
    T value {};
    std::memcpy(&value, inBytes + inIndex * static_cast<KyIndex>(sizeof(T)), sizeof(T));
    return value;
}

/// The count of elements that every array holds: the shortest one decides.
template<typename First, typename Second>
KyIndex PairedCount(KyIndex inFirstLength, KyIndex inSecondLength)
{
    // Division drops a broken last element. Lists of 10 and 6 bytes of UInt16 hold 5 and 3
    // elements, so 3 pairs are read and neither list is overrun.
    return std::min(
        inFirstLength / static_cast<KyIndex>(sizeof(First)), inSecondLength / static_cast<KyIndex>(sizeof(Second)));
}

void ApplyFeatures(KyDictionaryRef inDictionary, RUVObject inObject)
{
    KyIndex typesLength = 0;
    KyIndex selectorsLength = 0;
    const UInt8* types = DataOf(inDictionary, "FontFeatureTypes", &typesLength);
    const UInt8* selectors = DataOf(inDictionary, "FontFeatureSelectors", &selectorsLength);
    // A type means nothing without its selector, so nothing is applied unless both lists are
    // there.
    if (types == nullptr || selectors == nullptr)
        return;
    const KyIndex count = PairedCount<UInt16, UInt16>(typesLength, selectorsLength);
    // Each pair is a change of its own, and its status is not looked at: one that is refused does
    // not hold back the next.
    for (KyIndex index = 0; index < count; ++index)
        SetFontFeature(Element<UInt16>(types, index), Element<UInt16>(selectors, index), inObject);
}

void ApplyRunaAttributes(KyDictionaryRef inDictionary, RUVObject inObject)
{
    KyStringRef key = KyStringCreateWithCString(nullptr, "FontAttributes", kKyStringEncodingUTF8);
    const void* attributes = KyDictionaryGetValue(inDictionary, key);
    KyRelease(key);
    // The inner dictionary is checked by type before the cast, as the outer one may hold anything
    // under this key.
    if (attributes == nullptr || KyGetTypeID(attributes) != KyDictionaryGetTypeID())
        return;
    const auto inner = static_cast<KyDictionaryRef>(attributes);
    KyIndex tagsLength = 0;
    KyIndex sizesLength = 0;
    KyIndex valuesLength = 0;
    // Tags and sizes are lists of equal steps, while the values lie packed one after another, each
    // as long as its size says.
    const UInt8* tags = DataOf(inner, "StyleAttributeTags", &tagsLength);
    const UInt8* sizes = DataOf(inner, "StyleAttributeSizes", &sizesLength);
    const UInt8* values = DataOf(inner, "StyleAttributeValues", &valuesLength);
    if (tags == nullptr || sizes == nullptr || values == nullptr)
        return;
    const KyIndex count = PairedCount<UInt32, UInt32>(tagsLength, sizesLength);
    // The offset of the next value. Sizes of 4, 2 and 8 put the values at offsets 0, 4 and 6.
    KyIndex used = 0;
    for (KyIndex index = 0; index < count; ++index) {
        const UInt32 size = Element<UInt32>(sizes, index);
        // A value that would run past the values given ends the list.
        if (size > static_cast<UInt64>(valuesLength - used))
            return;
        const RUVRunaAttributeTagData attribute { Element<UInt32>(tags, index), size, values + used };
        RUVAttributeData data {};
        // The cast drops const because the field is a plain pointer. The record lives on the stack
        // for this one pass and must not be kept.
        data.dataPtr = const_cast<RUVRunaAttributeTagData*>(&attribute);
        // The record carries the value's size; the size of the entry that holds it is not read.
        SetRunaiTag(kRUVRunaAttributeAttribute, data, sizeof(attribute), inObject);
        // Advanced even when the attribute was refused, because the next value's place depends on
        // all the sizes before it.
        used += static_cast<KyIndex>(size);
    }
}

void ApplyVariations(KyDictionaryRef inDictionary, RUVObject inObject)
{
    KyIndex axesLength = 0;
    KyIndex valuesLength = 0;
    const UInt8* axes = DataOf(inDictionary, "FontVariationAxes", &axesLength);
    const UInt8* values = DataOf(inDictionary, "FontVariationValues", &valuesLength);
    if (axes == nullptr || values == nullptr)
        return;
    // Axes are unsigned and values signed, each 4 bytes, so the shorter list again sets the number
    // of pairs.
    const KyIndex count = PairedCount<UInt32, SInt32>(axesLength, valuesLength);
    for (KyIndex index = 0; index < count; ++index)
        SetFontVariation(Element<UInt32>(axes, index), Element<SInt32>(values, index), inObject);
}

// The single way by which features, variations and tags reach the text: one attribute for the
// current selection, which is named by passing the same constant as start and end.
OSStatus SetOnSelection(RUVObject inObject, const RUVTypeAttributes& inAttribute)
{
    return RUVSetTypeAttributes(inObject, 1, &inAttribute, kRUVUseCurrentSelection, kRUVUseCurrentSelection);
}

/// The character index that an input method asks about, held to the text.
OSStatus ReadAskedIndex(EventRef inEvent, RUVObject inObject, RUVOffset* outIndex, UInt32* outAsked)
{
    KyIndex index = 0;
    // Both parameters are required: without the index there is no run to look up, and without the
    // bits it is not known what to reply.
    PX_TRY_AS(ReadParam(inEvent, kAskedIndexParam, typeKyIndex, index), "status == 0 ", "EXIT");
    PX_TRY_AS(ReadParam(inEvent, kAskedAttributesParam, typeUInt32, *outAsked), "status == 0 ", "EXIT");
    // Characters, not bytes. The end of the text is allowed: with 10 characters an index of 25
    // becomes 10, and -3 becomes 0.
    const auto count = static_cast<KyIndex>(RUVDataSize(inObject) / sizeof(UniChar));
    *outIndex = static_cast<RUVOffset>(std::clamp<KyIndex>(index, 0, count));
    return noErr;
}

OSStatus ReplyRunRange(EventRef inEvent, UInt32 inAsked, RUVOffset inStart, RUVOffset inEnd)
{
    // Not being asked for the range is a success with nothing added to the event.
    if ((inAsked & kAskedForRange) == 0)
        return noErr;
    // The reply is a location and a length: a run from 4 to 14 is sent as 4 and 10.
    const KyRange range { static_cast<KyIndex>(inStart), static_cast<KyIndex>(inEnd) - static_cast<KyIndex>(inStart) };
    return SetParam(inEvent, kRunRangeReplyParam, typeKyRange, range);
}

// The attributed string of a range.

constexpr EventParamName kAttributeParameter = 'atpa';
constexpr UInt32 kRunaUnderlineAttribute = 258;
constexpr UInt32 kRunaColorAttribute = 263;
constexpr UInt32 kRunaUnderlineKindAttribute = 290;
constexpr UInt16 kRunaDoubleUnderline = 2;
constexpr UInt16 kWhiteComponent = 65535;
constexpr float kFixedScale = 65536.0F;

// Positions in the entry list that AddRunAttributes builds. The order must match the list's
// initialiser, and the count must stay last because it gives the array its size.
enum : size_t {
    kEntryFont,
    kEntrySize,
    kEntryColor,
    kEntryUnderline,
    kEntryUnderlineKind,
    kRunEntryCount
};

// The copied name belongs to the caller; wrapping it here means that every path out of the caller
// releases it.
Ref<KyStringRef> CopyFontName(RunaFontID inFont, FontNameCode inCode)
{
    return Adopted(CopyRunaFontName(inFont, inCode));
}

Ref<KyDictionaryRef> MakeDictionary(std::span<const void* const> inKeys, std::span<const void* const> inValues)
{
    // The count comes from the keys, so the values must be at least as many. The type callbacks
    // make the dictionary retain its entries, which lets the callers' references go when they
    // return.
    return Adopted(
        KyDictionaryCreate(nullptr, const_cast<const void**>(inKeys.data()), const_cast<const void**>(inValues.data()),
            static_cast<KyIndex>(inKeys.size()), &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
}

Ref<KyDictionaryRef> FontAttributes(RunaFontID inFont, Fixed inSize)
{
    const Ref<KyStringRef> name = CopyFontName(inFont, kFontPostScriptName);
    const Ref<KyStringRef> family = CopyFontName(inFont, kFontFamilyName);
    // The size is fixed point with 16 bits of fraction: 786432 divided by 65536 is 12 points.
    const float size = static_cast<float>(inSize) / kFixedScale;
    const Ref<KyNumberRef> number = Adopted(KyNumberCreate(nullptr, kKyNumberFloat32Type, &size));
    // A missing part gives an empty reference and not a dictionary with a gap; creating one from a
    // null value would fail.
    if (!PX_CHECK_AS(name && family && number, "status == noErr", "EXIT"))
        return {};
    const void* keys[] = { kAXFontNameKey, kAXFontFamilyKey, kAXFontSizeKey };
    const void* values[] = { name.Get(), family.Get(), number.Get() };
    return MakeDictionary(keys, values);
}

/// The dictionary of one run from the five entries read for it; null when a part cannot be made.
Ref<KyDictionaryRef> RunAttributes(const RUVTypeAttributes (&inEntries)[kRunEntryCount], const RGBColor& inColor)
{
    // The font and size are read as whole values from their entries; the colour comes as a
    // parameter, because its entry holds just a pointer.
    const Ref<KyDictionaryRef> font = FontAttributes(static_cast<RunaFontID>(inEntries[kEntryFont].data.dataValue),
        static_cast<Fixed>(inEntries[kEntrySize].data.dataValue));
    PX_REQUIRE_AS(font, "fontAttributes != NULL", "EXIT", Ref<KyDictionaryRef> {});
    const Ref<DwColorRef> color = Adopted(CreateDisplayColor(inColor));
    UInt8 underline = 0;
    // Copied from the start of the field in the size that the entry declared. A one-byte answer is
    // written there, so this reads it correctly in either byte order, which a numeric cast would
    // not.
    std::memcpy(&underline, &inEntries[kEntryUnderline].data.dataValue, sizeof(underline));
    UInt16 kind = 0;
    std::memcpy(&kind, &inEntries[kEntryUnderlineKind].data.dataValue, sizeof(kind));
    // A kind other than double is told as single. Whether there is an underline at all is decided
    // by the flag, not here.
    const Ref<KyNumberRef> style = MakeNumber(
        kind == kRunaDoubleUnderline ? SInt32 { kAXUnderlineStyleDouble } : SInt32 { kAXUnderlineStyleSingle });
    PX_REQUIRE_AS(color && style, "attributes != NULL", "EXIT", Ref<KyDictionaryRef> {});
    const void* keys[] = { kAXFontTextAttribute, kAXForegroundColorTextAttribute, kAXUnderlineTextAttribute };
    const void* values[] = { font.Get(), color.Get(), style.Get() };
    // The underline stands last in both lists so that a shorter count leaves it out: 3 entries
    // with an underline, 2 without.
    const size_t count = underline != 0 ? std::size(keys) : std::size(keys) - 1;
    return MakeDictionary(std::span(keys, count), std::span(values, count));
}

/// Gives a run of the range its attributes in the answer, clipped to the range.
OSStatus AddRunAttributes(
    RUVObject inObject, ItemCount inRun, RUVOffset inStart, RUVOffset inEnd, KyMutableAttributedStringRef ioString)
{
    // A colour to start from; the query writes the run's own over it through the pointer set
    // below.
    RGBColor color { kWhiteComponent, kWhiteComponent, kWhiteComponent };
    RUVTypeAttributes entries[kRunEntryCount] = { Attribute(kRunaFontAttribute, sizeof(UInt32), 0),
        Attribute(kRunaSizeAttribute, sizeof(Fixed), 0), Attribute(kRunaColorAttribute, sizeof(RGBColor), 0),
        Attribute(kRunaUnderlineAttribute, sizeof(Boolean), 0),
        Attribute(kRunaUnderlineKindAttribute, sizeof(UInt16), 0) };
    // An RGBColor goes by address and not by value, so the variable must outlive the query that
    // fills it.
    entries[kEntryColor].data.dataPtr = &color;
    RUVOffset runStart = 0, runEnd = 0;
    RUVDataType type = 0;
    // The run number counts within the range from inStart to inEnd, so it must be the same range
    // that the runs were counted in.
    const OSStatus read = RUVGetIndexedRunInfoFromRange(
        inObject, inRun, inStart, inEnd, &runStart, &runEnd, &type, kRunEntryCount, entries);
    // An embedded object has no font, colour or underline: its character stands in the answer without attributes.
    if (read == kRUVTagInvalidForRunErr && !IsTextDataType(type))
        return noErr;
    PX_TRY_AS(read, "status == noErr", "EXIT");
    const Ref<KyDictionaryRef> attributes = RunAttributes(entries, color);
    // RunAttributes has already reported what was missing, so the shortage is just passed on.
    if (!attributes)
        return memFullErr;
    // A run can begin before the range or end after it. For the range 10 to 20, a run from 4 to 14
    // is cut to 10 to 14.
    runStart = std::max(runStart, inStart);
    runEnd = std::min(runEnd, inEnd);
    // Nothing of the run is left inside the range, so there is no piece to mark.
    if (runEnd <= runStart)
        return noErr;
    // The change answers nothing: a run that memory was too short to mark is told of by the shortage alone.
    const MemoryShortageWatch shortage;
    // Places in the answer count from the start of the range, so the run cut to 10 to 14 is marked
    // at 0 with length 4. The last argument replaces attributes already there and does not add to
    // them.
    KyAttributedStringSetAttributes(ioString,
        KyRange { static_cast<KyIndex>(runStart - inStart), static_cast<KyIndex>(runEnd - runStart) }, attributes.Get(),
        true);
    PX_REQUIRE_AS(!shortage.Happened(), "CountMemoryShortages() == shortages", "EXIT", OSStatus { memFullErr });
    return noErr;
}

}

OSStatus SetFontFeature(UInt16 iType, UInt16 iSelector, RUVObject iRUVObject)
{
    // The record below holds pointers, so the type and selector need variables that live until the
    // style call returns.
    RunaFontFeatureType type = iType;
    RunaFontFeatureSelector selector = iSelector;
    // A count of 1 with the addresses of single variables: each is read as a list of one.
    RUVRunaiFeatures features { 1, &type, &selector };
    RUVTypeAttributes attribute { kRUVRunaFeaturesAttribute, sizeof(features), {} };
    attribute.data.runaFeatures = &features;
    return SetOnSelection(iRUVObject, attribute);
}

OSStatus SetFontVariation(UInt32 variationAxis, SInt32 variationValue, RUVObject iRUVObject)
{
    // Local copies again, because the record points at its axis and value and does not contain
    // them.
    RunaFontVariationAxis axis = variationAxis;
    RunaFontVariationValue value = variationValue;
    RUVRunaiVariations variations { 1, &axis, &value };
    RUVTypeAttributes attribute { kRUVRunaVariationsAttribute, sizeof(variations), {} };
    attribute.data.runaVariations = &variations;
    return SetOnSelection(iRUVObject, attribute);
}

// Applies one attribute as given. If the value is a pointer, what it points to must stay alive
// until the call returns.
OSStatus SetRunaiTag(UInt32 iTag, RUVAttributeData iValue, UInt32 iSize, RUVObject iRUVObject)
{
    return SetOnSelection(iRUVObject, RUVTypeAttributes { iTag, iSize, iValue });
}

bool ReadAccessibleRange(KyTypeRef inValue, RUVOffset* outStart, RUVOffset* outEnd)
{
    KyRange range {};
    // The null and type tests must come before the cast. The end is tested by subtracting the
    // location from the limit, as adding the two first could overflow: a location one below the
    // limit with a length of 5 is refused. On false neither output is written.
    if (inValue == nullptr || KyGetTypeID(inValue) != AXValueGetTypeID()
        || !AXValueGetValue(reinterpret_cast<AXValueRef>(inValue), kAXValueKyRangeType, &range) || range.location < 0
        || range.length < 0 || range.location > kRUVEndOffset || range.length > kRUVEndOffset - range.location)
        return false;
    *outStart = static_cast<RUVOffset>(range.location);
    *outEnd = static_cast<RUVOffset>(range.location + range.length);
    return true;
}

KyStringRef CopyAccessibleText(RUVObject inObject, RUVOffset inStart, RUVOffset inEnd)
{
    // The text's own characters: the data of a range would be a picture's bytes where the range starts with one.
    CDozazirudu* engine = inObject->fDozazirudu;
    // The limit for both offsets; asking for characters beyond it would read outside the text.
    const auto length = static_cast<RUVOffset>(engine->CountCharsBytes());
    // The start is held first, and the end then between it and the length. In a text of 10, 4 to
    // the end constant gives 4 to 10, while 15 to 20 gives the empty range 10 to 10.
    const RUVOffset start = std::min(inStart, length);
    const RUVOffset end = std::clamp(inEnd, start, length);
    // An empty range passes a null pointer with length 0, so no character address is asked for
    // where there may be none. The caller owns the string and has to release it.
    return KyStringCreateWithCharacters(
        nullptr, start < end ? engine->GetCharPtr(static_cast<SInt32>(start)) : nullptr, KyIndex(end - start));
}

OSStatus SetTextAttributeString(EventRef inEvent, RUVObject iRUVObject)
{
    KyTypeRef parameter = nullptr;
    RUVOffset start = 0, end = 0;
    const OSStatus read = ReadParam(inEvent, kAttributeParameter, typeKyTypeRef, parameter);
    // An error from the read itself is returned as it is; paramErr is for a read that succeeded
    // but gave null.
    PX_REQUIRE_AS(read == noErr && parameter != nullptr, "status == noErr && rangeValue!= NULL", "EXIT",
        read != noErr ? read : OSStatus { paramErr });
    PX_REQUIRE_AS(ReadAccessibleRange(parameter, &start, &end), "status == noErr && rangeValue!= NULL", "EXIT",
        OSStatus { kAXErrorIllegalArgument });
    ItemCount runs = 0;
    // Counted in the range as asked for. The loop below passes the same start and end, so its run
    // numbers mean the same runs.
    PX_TRY_AS(RUVCountRunsInRange(iRUVObject, start, end, &runs), "status == noErr", "EXIT");
    const Ref<KyStringRef> string = Adopted(CopyAccessibleText(iRUVObject, start, end));
    PX_REQUIRE_AS(string, "string != NULL", "EXIT", OSStatus { memFullErr });
    // The length of the string and not of the range, since a range beyond the end of the text
    // gives fewer characters than it asks for.
    const KyIndex count = KyStringGetLength(string.Get());
    const Ref<KyMutableAttributedStringRef> answer = Adopted(KyAttributedStringCreateMutable(nullptr, count));
    PX_REQUIRE_AS(answer, "mutableAttributedString != NULL", "EXIT", OSStatus { memFullErr });
    // Replacing the empty range at 0 in a new string inserts the whole text. This must come before
    // the runs, which need characters to mark.
    KyAttributedStringReplaceString(answer.Get(), KyRange { 0, 0 }, string.Get());
    // The replace answers nothing: one that memory was too short for leaves the string without the range's text.
    PX_REQUIRE_AS(KyAttributedStringGetLength(answer.Get()) == count,
        "KyAttributedStringGetLength(mutableAttributedString) == length", "EXIT", OSStatus { memFullErr });
    // The first run that fails ends the request before the answer is set, so a client does not get
    // a string with part of its attributes.
    for (ItemCount run = 0; run < runs; ++run)
        PX_PROPAGATE(AddRunAttributes(iRUVObject, run, start, end, answer.Get()));
    // The event parameter is set from an address, so the reference needs a variable; the size is
    // that of the reference, not of the string.
    KyTypeRef value = answer.Get();
    return SetEventParameter(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, sizeof(value), &value);
}

// Each step looks for its own keys and does nothing when they are absent, so a dictionary with
// just one kind of setting works.
void SetTypographicFeatures(KyDictionaryRef typographyDictionary, RUVObject iRUVObject)
{
    ApplyFeatures(typographyDictionary, iRUVObject);
    ApplyRunaAttributes(typographyDictionary, iRUVObject);
    ApplyVariations(typographyDictionary, iRUVObject);
}

RUVContinuousFlags GetStyle(SInt16* oSize, SInt16* oFace, UInt32* oFontID, RUVObject iRUVObject)
{
    RUVTypeAttributes attributes[] = { Attribute(kRUVSizeAttribute, sizeof(Fixed), 0),
        Attribute(kRUVStyleAttribute, sizeof(UInt8), 0), Attribute(kRunaFontAttribute, sizeof(UInt32), 0) };
    RUVContinuousFlags flags = 0;
    // With no flags returned the outputs stay as the caller set them, and the caller takes nothing
    // as shared by the selection.
    if (RUVGetContinuousTypeAttributes(iRUVObject, &flags, std::size(attributes), attributes) != noErr)
        return 0;
    // Written only when the selection has one size throughout. The division drops fractions: 12.5
    // points come out as 12.
    if ((flags & kRUVSizeContinuousMask) != 0)
        *oSize = static_cast<SInt16>(static_cast<SInt32>(attributes[0].data.dataValue) / kFixedOne);
    if ((flags & kRUVStyleContinuousMask) != 0)
        *oFace = static_cast<SInt16>(attributes[1].data.dataValue & 0xFFFF);
    // In a selection with several fonts the output is left alone, so the caller must look at the
    // flag before using it.
    if ((flags & kRUVFontContinuousMask) != 0)
        *oFontID = attributes[2].data.dataValue;
    return flags;
}

OSStatus ApplyFontPanelSelection(EventRef inEvent, RUVObject inObject)
{
    // Only a positive size is one: others would read as the attribute's relative steps.
    const SInt16 size = std::max<SInt16>(GetParamOrZero<SInt16>(inEvent, kEventParamFontPanelSize), 0);
    // A missing font reads as 0, which the test below takes as no choice of font.
    const UInt32 font = GetParam<UInt32>(inEvent, kEventParamFontPanelFont, typeUInt32).value_or(0);
    SInt16 currentSize = 0;
    SInt16 face = 0;
    UInt32 currentFont = 0;
    // The current style is fetched to tell a real choice from a repeat of what is already there.
    const RUVContinuousFlags flags = GetStyle(&currentSize, &face, &currentFont, inObject);
    RUVTypeAttributes changes[2] {};
    ItemCount count = 0;
    // A font equal to the current one is left out, unless the selection mixes fonts: then there is
    // no current one and the choice is applied to all of it.
    if (font != 0 && ((flags & kRUVFontContinuousMask) == 0 || font != currentFont))
        changes[count++] = Attribute(kRunaFontAttribute, sizeof(UInt32), font);
    // The same rule for the size. The shift makes it fixed point: 14 becomes 917504, which is
    // 14.0.
    if (size != 0 && ((flags & kRUVSizeContinuousMask) == 0 || size != currentSize))
        changes[count++] = Attribute(kRUVSizeAttribute, sizeof(SInt16), static_cast<UInt32>(size) << 16);
    // Font and size go in one call, so both reach the selection together.
    RUVSetTypeAttributes(inObject, count, changes, kRUVUseCurrentSelection, kRUVUseCurrentSelection);
    KyDictionaryRef features = nullptr;
    const OSStatus status = ReadParam(inEvent, kEventParamFontPanelFeatures, typeKyDictionaryRef, features);
    // The parameter's type code does not make its object a dictionary.
    if (status == noErr && features != nullptr && KyGetTypeID(features) == KyDictionaryGetTypeID())
        SetTypographicFeatures(features, inObject);
    // The status is that of reading the features and not of the changes above, so an event without
    // them is answered with the read error even if a font or size was given.
    return status;
}

OSStatus ReplyRunaFont(EventRef inEvent, RUVObject inObject, SInt32 inOffset)
{
    RUVTypeAttributes font = Attribute(kRunaFontAttribute, sizeof(UInt32), 0);
    // A negative offset is moved to the start of the text; cast to an unsigned offset as it is, it
    // would be far beyond the end.
    const auto offset = static_cast<RUVOffset>(std::max<SInt32>(inOffset, 0));
    // Start and end are the same, so run 0 is the run at that offset. On failure the reply is left
    // out of the event and the answer is still noErr.
    if (RUVGetIndexedRunInfoFromRange(inObject, 0, offset, offset, nullptr, nullptr, nullptr, 1, &font) != noErr)
        return noErr;
    return SetParam(inEvent, kRunaFontReplyParam, typeUInt32, font.data.dataValue);
}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetFont(EventRef inEvent)
{
    RUVOffset index = 0;
    UInt32 asked = 0;
    PX_PROPAGATE(ReadAskedIndex(inEvent, fdocObject, &index, &asked));
    // The order matters: the font is read back from the first entry and the size from the second.
    RUVTypeAttributes attributes[] = { Attribute(kRunaFontAttribute, sizeof(UInt32), 0),
        Attribute(kRunaSizeAttribute, sizeof(Fixed), 0) };
    RUVOffset runStart = 0;
    RUVOffset runEnd = 0;
    RUVDataType runType = 0;
    // The run's bounds are fetched in the same query as its attributes, for the range reply at the
    // end.
    PX_TRY_AS(RUVGetIndexedRunInfoFromRange(
                  fdocObject, 0, index, index, &runStart, &runEnd, &runType, std::size(attributes), attributes),
        "status == 0 ", "EXIT");
    // The same number names a face in the layout library and in the font library.
    const RunoFontRef runoFont = attributes[0].data.dataValue;
    // The font is sent whatever the bits ask for; the size and the range follow only on request.
    OSStatus status = PX_VERIFY_AS(SetParam(inEvent, kFontReplyParam, kRunoFontType, runoFont), "status == 0 ", "EXIT");
    if (status != noErr)
        return status;
    if ((asked & kAskedForSize) != 0) {
        // Converted to float before the division, so fractions are kept: 819200 gives 12.5 points.
        // GetStyle, which answers whole sizes, drops them.
        const float points = static_cast<float>(static_cast<SInt32>(attributes[1].data.dataValue)) / kFixedOne;
        // Four bytes under the double's type code, as senders of this event read it.
        status = SetEventParameter(inEvent, kSizeReplyParam, typeIEEE64BitFloatingPoint, sizeof(points), &points);
        if (status != noErr)
            return status;
    }
    return ReplyRunRange(inEvent, asked, runStart, runEnd);
}

OSStatus CTalvinEventHandler::HandleDocumentAccessGetGlyphInfo(EventRef inEvent)
{
    RUVOffset index = 0;
    UInt32 asked = 0;
    PX_PROPAGATE(ReadAskedIndex(inEvent, fdocObject, &index, &asked));
    // This attribute comes back as a pointer to a style and not as a number, so it is read from
    // the pointer field below.
    RUVTypeAttributes style { kRUVRunaStyleAttribute, sizeof(RunaStyle), {} };
    RUVOffset runStart = 0;
    RUVOffset runEnd = 0;
    RUVDataType runType = 0;
    PX_TRY_AS(RUVGetIndexedRunInfoFromRange(fdocObject, 0, index, index, &runStart, &runEnd, &runType, 1, &style),
        "status == 0 ", "EXIT");
    // The style received here is this method's to dispose of. A null one means no selector is
    // sent, but the range is still answered.
    if (auto* runaStyle = static_cast<RunaStyle>(style.data.dataPtr); runaStyle != nullptr) {
        RunaGlyphSelector selector {};
        // A style whose selector cannot be read is no failure of the event: the selector is left
        // out of the reply.
        if (PX_CHECK_AS(
                RunaGetAttribute(runaStyle, kRunaGlyphSelectorTag, sizeof(selector), &selector, nullptr) == noErr,
                "status == 0 "))
            SetParam(inEvent, kGlyphSelectorReplyParam, kGlyphSelectorType, selector);
        // Placed after the test and outside it, so that the style is disposed of whether or not
        // the selector was read.
        PX_VERIFY_AS(RunaDisposeStyle(runaStyle), "status == 0 ");
    }
    return ReplyRunRange(inEvent, asked, runStart, runEnd);
}
