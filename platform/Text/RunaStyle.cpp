// Runa's styles: their attributes, features and variations, comparing them, and what they come to as a font.

#include "Text/RunaStyle.h"

#include "Dwend/Font.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "Text/FontCatalog.h"

#include <hb-ot.h>

#include <cstring>

using namespace Text;

namespace {

// Shared by all styles, so one number is never given out twice. It starts at 1, which leaves 0 for
// a style that was never stamped by Changed().
std::atomic<UInt64> gStyleGeneration = 1;

// In points. Used when a style has no size attribute, and handed back as a Fixed by
// RunaGetAttribute.
constexpr float kDefaultSize = 12;
/// Legacy condensed and extended text is a point narrower or wider a character.
constexpr float kCondensedSpacing = -1;
constexpr float kExtendedSpacing = 1;

// A run of tags from first to last, both included, whose values all have the same size in bytes. A
// tag that stands alone has itself as both ends.
struct AttributeKind {
    RunaAttributeTag first;
    RunaAttributeTag last;
    ByteCount size;
};

/// The tags that the service knows, and the size of their values. Others take any size and mean nothing to it.
constexpr AttributeKind kAttributeKinds[] = {
    { kRunaSkBoldfaceTag, kRunaSkExtendedTag, sizeof(Boolean) },
    { kRunaFontTag, kRunaFontTag, sizeof(RunaFontID) },
    { kRunaSizeTag, kRunaSizeTag, sizeof(Fixed) },
    { kRunaColorTag, kRunaColorTag, sizeof(RGBColor) },
    { kRunaLanguageTag, kRunaVerticalFormTag, sizeof(UInt16) },
    { kRunaImposeWidthTag, kRunaBaselineClassTag, sizeof(Fixed) },
    { kRunaPriorityJustOverrideTag, kRunaPriorityJustOverrideTag, 80 },
    { kRunaNoLigatureSplitTag, kRunaNoFontSubstitutionTag, sizeof(Boolean) },
    { kRunaAscentTag, kRunaLeadingTag, sizeof(Fixed) },
    { kRunaGlyphSelectorTag, kRunaGlyphSelectorTag, sizeof(RunaGlyphSelector) },
};

// Gives the table's entry for a tag, or null for a tag outside every range. Callers take null to
// mean that the size cannot be checked and that there is no default.
const AttributeKind* KindOf(RunaAttributeTag inTag)
{
    const auto* kind = std::ranges::find_if(
        kAttributeKinds, [&](const AttributeKind& inKind) { return inTag >= inKind.first && inTag <= inKind.last; });
    return kind != std::end(kAttributeKinds) ? kind : nullptr;
}

}

OSStatus Text::CheckAttribute(RunaAttributeTag inTag, ByteCount inSize, const void* inValue)
{
    if (inValue == nullptr)
        return paramErr;
    const AttributeKind* kind = KindOf(inTag);
    // An unknown tag passes with any size, so that a client can keep data of its own in a style.
    if (kind != nullptr && kind->size != inSize)
        return paramErr;
    if (inTag == kRunaFontTag) {
        RunaFontID font = 0;
        // Copied out byte by byte, since the caller's pointer carries no type and need not be
        // aligned for one.
        std::memcpy(&font, inValue, sizeof font);
        if (FaceWithID(font) == nullptr)
            return kRunaInvalidFontErr;
    }
    // A size of zero or less is refused here, before it is stored, because Resolve scales the
    // font's metrics by the size.
    if (inTag == kRunaSizeTag) {
        Fixed size = 0;
        std::memcpy(&size, inValue, sizeof size);
        if (size <= 0)
            return paramErr;
    }
    return noErr;
}

namespace {

// Gives an attribute as a typed value, or nothing when it is unset or its stored size is not that
// of T. The size test keeps the copy below from reading past the stored bytes; callers supply the
// default with value_or.
template<typename T>
std::optional<T> Read(const OpaqueRunaStyle& inStyle, RunaAttributeTag inTag)
{
    const auto found = inStyle.attributes.find(inTag);
    if (found == inStyle.attributes.end() || found->second.size() != sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, found->second.data(), sizeof value);
    return value;
}

// An unset switch counts as off, and any value other than zero as on.
bool IsOn(const OpaqueRunaStyle& inStyle, RunaAttributeTag inTag)
{
    return Read<Boolean>(inStyle, inTag).value_or(false) != 0;
}

// Picks the face in steps: the style's own font or the system's, then a nearer member of its
// family for the styles asked for, then the system face if the choice has no font.
const Face& FaceFor(const OpaqueRunaStyle& inStyle, Style inFace)
{
    const Face* chosen = FaceWithID(Read<RunaFontID>(inStyle, kRunaFontTag).value_or(SystemFace().id));
    // The font was checked when it was set, but it is looked up again at each resolving, and a
    // lookup that finds nothing must still end in a face.
    if (chosen == nullptr)
        chosen = &SystemFace();
    // Styles are only added to those the face has. Bold asked of an italic face looks for bold
    // italic; leaving the bold switch off never turns a bold face into a plain one.
    const Style wanted = Style(chosen->style | (inFace & kIntrinsicStyles));
    if (wanted != chosen->style) {
        // A nearer face counts only if it has a font; otherwise the face the style named stays,
        // without the added style.
        if (const Face* nearer = NearestFace(chosen->family, wanted); nearer != nullptr && nearer->Font() != nullptr)
            chosen = nearer;
    }
    return chosen->Font() != nullptr ? *chosen : SystemFace();
}

// Works out everything anew from the attributes and features and changes nothing in the style.
// Resolved() keeps the result until the next change.
ResolvedStyle Resolve(const OpaqueRunaStyle& inStyle)
{
    // The legacy switches are gathered into one set of face bits first, since FaceFor needs them
    // together to choose a face.
    Style face = kFacePlain;
    SetBits(face, kFaceBold, IsOn(inStyle, kRunaSkBoldfaceTag));
    SetBits(face, kFaceItalic, IsOn(inStyle, kRunaSkItalicTag));
    SetBits(face, kFaceCondense, IsOn(inStyle, kRunaSkCondensedTag));
    SetBits(face, kFaceExtend, IsOn(inStyle, kRunaSkExtendedTag));
    const Face& chosen = FaceFor(inStyle, face);

    ResolvedStyle resolved;
    resolved.face = &chosen;
    resolved.font = OpenedFont(chosen);
    // The default goes through Fixed as a stored size does: 12 becomes 786432 and comes back as
    // 12.
    resolved.size = FromFixed(Read<Fixed>(inStyle, kRunaSizeTag).value_or(ToFixed(kDefaultSize)));
    resolved.color = Read<RGBColor>(inStyle, kRunaColorTag).value_or(RGBColor {});
    resolved.isUnderlined = IsOn(inStyle, kRunaSkUnderlineTag);
    // Spacing stands in for condensing only where the chosen face is not condensed itself, or the
    // text would be narrowed twice. With both condensing and extending left to spacing, -1 and +1
    // cancel out.
    if ((face & kFaceCondense) != 0 && (chosen.style & kFaceCondense) == 0)
        resolved.spacing += kCondensedSpacing;
    if ((face & kFaceExtend) != 0 && (chosen.style & kFaceExtend) == 0)
        resolved.spacing += kExtendedSpacing;
    // The shifts before and after a character are summed, as a resolved style has a single
    // spacing. A shift of 2 before and 1 after, in condensed text without a condensed face, gives
    // 2 + 1 - 1 = 2 points.
    resolved.spacing += FromFixed(Read<Fixed>(inStyle, kRunaBeforeWithStreamShiftTag).value_or(0));
    resolved.spacing += FromFixed(Read<Fixed>(inStyle, kRunaAfterWithStreamShiftTag).value_or(0));
    resolved.tracking = FromFixed(Read<Fixed>(inStyle, kRunaTrackingTag).value_or(0));
    resolved.rise = FromFixed(Read<Fixed>(inStyle, kRunaCrossStreamShiftTag).value_or(0));
    resolved.imposedWidth = FromFixed(Read<Fixed>(inStyle, kRunaImposeWidthTag).value_or(0));
    // A slant of 0 is an upright caret, so the attribute overrides the angle that the font gives
    // for its caret.
    resolved.slant = IsOn(inStyle, kRunaNoCaretAngleTag) ? 0 : resolved.font->CaretSlant();
    resolved.substitutesFonts = !IsOn(inStyle, kRunaNoFontSubstitutionTag);
    // Only the glyph's number is taken from the selector. Without the attribute the glyph stays
    // empty, which differs from glyph 0.
    if (const auto selector = Read<RunaGlyphSelector>(inStyle, kRunaGlyphSelectorTag))
        resolved.glyph = DwGlyph(selector->glyphID);

    // Legacy pairs become OpenType features in the order they were set. A pair that is not in the
    // table stays in the style, where it is still compared and copied, but adds nothing here.
    for (const auto& [type, selector] : inStyle.features) {
        const auto mappings = FeatureMappings();
        const auto mapping = std::ranges::find_if(mappings,
            [&](const FeatureMapping& inMapping) { return inMapping.type == type && inMapping.selector == selector; });
        if (mapping != mappings.end())
            resolved.features.push_back({ mapping->tag, mapping->value });
    }
    // Any value but zero asks for vertical forms; the particular value makes no difference.
    if (Read<UInt16>(inStyle, kRunaVerticalFormTag).value_or(0) != 0)
        resolved.features.push_back({ HB_TAG('v', 'e', 'r', 't'), 1 });
    // Kerning is either left alone or turned off: only a factor of 1 or more, which is 1073741824
    // as a Fract, turns it off. A factor of a half has no effect.
    if (FromFract(Read<Fract>(inStyle, kRunaKerningInhibitFactorTag).value_or(0)) >= 1)
        resolved.features.push_back({ HB_TAG('k', 'e', 'r', 'n'), 0 });

    const DwFontHMetrics& metrics = resolved.font->metrics;
    // Points for each font unit. With 2048 units to the em and a size of 12, an ascent of 1854
    // units comes to about 10.9 points.
    const float scale = resolved.size / resolved.font->unitsPerEm;
    // An attribute that is set is already in points and is used as it stands; only the font's own
    // measure is scaled.
    const auto measure = [&](RunaAttributeTag inTag, float inFontValue) {
        const auto value = Read<Fixed>(inStyle, inTag);
        return value ? FromFixed(*value) : inFontValue * scale;
    };
    resolved.ascent = measure(kRunaAscentTag, metrics.ascent);
    // The font's descent is negative below the baseline, while a resolved descent is positive,
    // hence the sign. A descent set as an attribute is not negated.
    resolved.descent = measure(kRunaDescentTag, -metrics.descent);
    resolved.leading = measure(kRunaLeadingTag, metrics.lineGap);
    return resolved;
}

/// Whether every setting of one style is in the other, alike.
bool IsWithin(const OpaqueRunaStyle& inInner, const OpaqueRunaStyle& inOuter)
{
    // Values are compared as bytes, and an unset attribute is not the same as one set to its
    // default: a style with size 12 set is not within an empty style.
    for (const auto& [tag, value] : inInner.attributes) {
        const auto found = inOuter.attributes.find(tag);
        if (found == inOuter.attributes.end() || found->second != value)
            return false;
    }
    const auto contains = [](const auto& inOuterList, const auto& inEntry) {
        return std::ranges::find(inOuterList, inEntry) != inOuterList.end();
    };
    // Whole pairs are looked for, so the same feature type with another selector does not match.
    // The order in which the pairs were set does not matter.
    return std::ranges::all_of(
               inInner.features, [&](const auto& inFeature) { return contains(inOuter.features, inFeature); })
        && std::ranges::all_of(
            inInner.variations, [&](const auto& inVariation) { return contains(inOuter.variations, inVariation); });
}

size_t SettingCount(const OpaqueRunaStyle& inStyle)
{
    return inStyle.attributes.size() + inStyle.features.size() + inStyle.variations.size();
}

/// Runs a change on a style, and lets layouts know that it changed when it did.
template<typename Function>
OSStatus Change(RunaStyle inStyle, Function inFunction)
{
    // Checks the style for the callers, which therefore pass theirs on unchecked.
    if (!IsStyle(inStyle))
        return kRunaInvalidStyleErr;
    const OSStatus status = inFunction(*inStyle);
    // Any success counts as a change, even one that set nothing new, and so costs another
    // resolving. A failure keeps the old generation, so a function given here must leave the style
    // alone when it returns an error.
    if (status == noErr)
        inStyle->Changed();
    return status;
}

/// Applies set or clear to the listed pairs: the one helper of features and variations.
template<typename Key, typename Value>
void SetPairs(std::vector<std::pair<Key, Value>>& ioPairs, ItemCount inCount, const Key* inKeys, const Value* inValues)
{
    // A key already there keeps its place and takes the new value, so each key occurs once. When a
    // key comes twice in the arrays, the later value wins.
    for (ItemCount index = 0; index < inCount; ++index) {
        auto found = std::ranges::find(ioPairs, inKeys[index], &std::pair<Key, Value>::first);
        if (found != ioPairs.end())
            found->second = inValues[index];
        else
            ioPairs.emplace_back(inKeys[index], inValues[index]);
    }
}

template<typename T>
void CopyPairsOut(const std::vector<T>& inPairs, ItemCount inCapacity, auto* outFirsts, auto* outSeconds)
{
    // Stops at the smaller of the room and the number of pairs. Either array may be null, to ask
    // for the other alone; callers report the full count themselves.
    for (ItemCount index = 0; index < std::min<size_t>(inCapacity, inPairs.size()); ++index) {
        if (outFirsts != nullptr)
            outFirsts[index] = inPairs[index].first;
        if (outSeconds != nullptr)
            outSeconds[index] = inPairs[index].second;
    }
}

}

void OpaqueRunaStyle::Changed()
{
    // The new number is larger than any given before, so equal numbers cannot come from two
    // different changes.
    fGeneration = gStyleGeneration++;
    // This destroys the kept result, so a reference got from Resolved() must not be used after a
    // change to the style.
    fResolved.reset();
}

const ResolvedStyle& OpaqueRunaStyle::Resolved() const
{
    // Resolved only when first asked for, so a row of changes costs one resolving. If Resolve
    // throws, nothing is kept and the next call starts over.
    if (!fResolved)
        fResolved = Resolve(*this);
    return *fResolved;
}

namespace Text {

std::span<const FeatureMapping> FeatureMappings()
{
    // Static, since the span that is returned points into it. A row is found by type and selector
    // together: type 1 with selector 3 turns liga off, with selector 2 on.
    static constexpr FeatureMapping kFeatureMappings[] = {
        { 1, 2, HB_TAG('l', 'i', 'g', 'a'), 1 }, // common ligatures on and off
        { 1, 3, HB_TAG('l', 'i', 'g', 'a'), 0 },
        { 1, 4, HB_TAG('d', 'l', 'i', 'g'), 1 }, // rare ligatures
        { 1, 5, HB_TAG('d', 'l', 'i', 'g'), 0 },
        { 6, 0, HB_TAG('t', 'n', 'u', 'm'), 1 }, // monospaced and proportional numbers
        { 6, 1, HB_TAG('p', 'n', 'u', 'm'), 1 },
        { 10, 1, HB_TAG('s', 'u', 'p', 's'), 1 }, // superiors and inferiors
        { 10, 2, HB_TAG('s', 'u', 'b', 's'), 1 },
        { 11, 1, HB_TAG('a', 'f', 'r', 'c'), 1 }, // vertical and diagonal fractions
        { 11, 2, HB_TAG('f', 'r', 'a', 'c'), 1 },
        { 21, 0, HB_TAG('o', 'n', 'u', 'm'), 1 }, // lower and upper case numbers
        { 21, 1, HB_TAG('l', 'n', 'u', 'm'), 1 },
        { 37, 1, HB_TAG('s', 'm', 'c', 'p'), 1 }, // small capitals
        { 36, 2, HB_TAG('c', 'a', 'l', 't'), 1 }, // contextual alternates on and off
        { 36, 3, HB_TAG('c', 'a', 'l', 't'), 0 },
    };
    return kFeatureMappings;
}

Fixed ToFixed(double inValue)
{
    constexpr double kFixedOne = 1 << 16;
    // Rounded to the nearest 1/65536 rather than cut off: 12.5 gives 819200.
    return ToSInt32(std::round(inValue * kFixedOne));
}

RunaStyle DefaultStyle()
{
    // Made at the first call and shared by all callers. RetainStyle and ReleaseStyle pass it by,
    // so its count stays at 1 and it is never deleted.
    static Immortal<OpaqueRunaStyle> sStyle;
    return &*sStyle;
}

bool IsStyle(RunaStyle inStyle)
{
    return inStyle != nullptr && inStyle->references > 0;
}

void RetainStyle(RunaStyle inStyle)
{
    if (inStyle != DefaultStyle())
        ++inStyle->references;
}

void ReleaseStyle(RunaStyle inStyle)
{
    // The count is atomic, so when several threads release a style, only the one that brings it to
    // zero deletes it.
    if (inStyle != DefaultStyle() && --inStyle->references == 0)
        delete inStyle;
}

}

// The new style starts with one reference, which the caller owns and gives up with
// RunaDisposeStyle. It is stamped at once, so that it does not share generation 0 with other
// unstamped styles.
OSStatus RunaCreateStyle(RunaStyle* oStyle)
try {
    if (oStyle == nullptr)
        return paramErr;
    *oStyle = std::make_unique<OpaqueRunaStyle>().release();
    (*oStyle)->Changed();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaCreateAndCopyStyle(RunaStyle iStyle, RunaStyle* oStyle)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    PX_PROPAGATE(RunaCreateStyle(oStyle));
    // A copy that cannot be had leaves no style behind.
    const OSStatus status = RunaCopyAttributes(iStyle, *oStyle);
    if (status != noErr) {
        // Drops the only reference, which deletes the new style, and the caller is left with null
        // rather than a dangling pointer.
        RunaDisposeStyle(*oStyle);
        *oStyle = nullptr;
    }
    return status;
}
PX_CATCH(memFullErr)

OSStatus RunaRetainStyle(RunaStyle iStyle)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    RetainStyle(iStyle);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaDisposeStyle(RunaStyle iStyle)
try {
    // The default style belongs to no caller, so disposing of it is an error, though retaining it
    // succeeds and does nothing.
    if (!IsStyle(iStyle) || iStyle == DefaultStyle())
        return kRunaInvalidStyleErr;
    ReleaseStyle(iStyle);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaCopyAttributes(RunaStyle iSourceStyle, RunaStyle iDestinationStyle)
try {
    if (!IsStyle(iSourceStyle))
        return kRunaInvalidStyleErr;
    return Change(iDestinationStyle, [&](OpaqueRunaStyle& ioStyle) -> OSStatus {
        // Made whole before it takes the place of the old: a copy that runs out of memory changes nothing.
        auto attributes = iSourceStyle->attributes;
        auto features = iSourceStyle->features;
        auto variations = iSourceStyle->variations;
        // Swapping cannot run out of memory, so the three lists change together or not at all. The
        // old contents go when the lambda's locals do.
        ioStyle.attributes.swap(attributes);
        ioStyle.features.swap(features);
        ioStyle.variations.swap(variations);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaOverwriteAttributes(RunaStyle iSourceStyle, RunaStyle iDestinationStyle)
try {
    if (!IsStyle(iSourceStyle))
        return kRunaInvalidStyleErr;
    // Merges: where both styles have a setting the source's wins, and what only the destination
    // has stays. The work is done on copies, as in RunaCopyAttributes.
    return Change(iDestinationStyle, [&](OpaqueRunaStyle& ioStyle) -> OSStatus {
        auto attributes = ioStyle.attributes;
        auto features = ioStyle.features;
        auto variations = ioStyle.variations;
        for (const auto& [tag, value] : iSourceStyle->attributes)
            attributes.insert_or_assign(tag, value);
        // SetPairs with a count of one replaces the selector of a type the destination already
        // has, or adds the pair at the end.
        for (const auto& [type, selector] : iSourceStyle->features)
            SetPairs(features, 1, &type, &selector);
        for (const auto& [axis, value] : iSourceStyle->variations)
            SetPairs(variations, 1, &axis, &value);
        ioStyle.attributes.swap(attributes);
        ioStyle.features.swap(features);
        ioStyle.variations.swap(variations);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaClearStyle(RunaStyle iStyle)
try {
    return Change(iStyle, [](OpaqueRunaStyle& ioStyle) -> OSStatus {
        ioStyle.attributes.clear();
        ioStyle.features.clear();
        ioStyle.variations.clear();
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaSetAttributes(RunaStyle iStyle, ItemCount iAttributeCount, const RunaAttributeTag iTag[],
    const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[])
try {
    // Null arrays are fine with a count of zero; the call then succeeds without setting anything.
    if (iAttributeCount != 0 && (iTag == nullptr || iValueSize == nullptr || iValue == nullptr))
        return paramErr;
    return Change(iStyle, [&](OpaqueRunaStyle& ioStyle) -> OSStatus {
        // All values are checked before any is set, so one bad value among many leaves the style
        // as it was.
        for (ItemCount index = 0; index < iAttributeCount; ++index) {
            if (const OSStatus status = CheckAttribute(iTag[index], iValueSize[index], iValue[index]); status != noErr)
                return status;
        }
        // Set in a copy that then takes the style's place: memory that runs out leaves the style as it was, with no
        // attribute of no value.
        auto attributes = ioStyle.attributes;
        for (ItemCount index = 0; index < iAttributeCount; ++index) {
            const auto* bytes = static_cast<const UInt8*>(iValue[index]);
            // The bytes are copied, so the caller's memory is not needed after the call. A tag
            // listed twice ends with its last value.
            attributes.insert_or_assign(iTag[index], OpaqueRunaStyle::Value(bytes, bytes + iValueSize[index]));
        }
        ioStyle.attributes.swap(attributes);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetAttribute(RunaStyle iStyle, RunaAttributeTag iTag, ByteCount iExpectedValueSize,
    RunaAttributeValuePtr oValue, ByteCount* oActualValueSize)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    if (const auto found = iStyle->attributes.find(iTag); found != iStyle->attributes.end()) {
        // Copies no more than the caller has room for, but reports the full size below, so a call
        // with a null value can be used to ask how much room is needed.
        if (oValue != nullptr)
            std::memcpy(oValue, found->second.data(), std::min<size_t>(iExpectedValueSize, found->second.size()));
        StoreIfWanted(oActualValueSize, found->second.size());
        return noErr;
    }

    const AttributeKind* kind = KindOf(iTag);
    // Starts as zeros, which is the default of each known tag that the switch does not handle:
    // switches off, shifts 0, colour black.
    std::vector<UInt8> value(kind != nullptr ? kind->size : 0);
    const ResolvedStyle& resolved = iStyle->Resolved();
    const auto put = [&](auto inValue) { std::memcpy(value.data(), &inValue, std::min(sizeof inValue, value.size())); };
    // These defaults depend on the face, so they come from the resolved style. An unset ascent,
    // for instance, is the font's own at the style's size.
    switch (iTag) {
    case kRunaFontTag: put(RunaFontID(resolved.face->id)); break;
    case kRunaSizeTag: put(ToFixed(resolved.size)); break;
    case kRunaAscentTag: put(ToFixed(resolved.ascent)); break;
    case kRunaDescentTag: put(ToFixed(resolved.descent)); break;
    case kRunaLeadingTag: put(ToFixed(resolved.leading)); break;
    default: break;
    }
    // A tag of no known kind has no default to copy.
    if (oValue != nullptr && !value.empty())
        std::memcpy(oValue, value.data(), std::min<size_t>(iExpectedValueSize, value.size()));
    StoreIfWanted(oActualValueSize, value.size());
    // Returned even though a default was copied out. AttributeOf ignores the status and relies on
    // that copy.
    return kRunaNotSetErr;
}
PX_CATCH(memFullErr)

OSStatus RunaGetAllAttributes(RunaStyle iStyle, RunaAttributeInfo oAttributeInfoArray[],
    ItemCount iTagValuePairArraySize, ItemCount* oTagValuePairCount)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    ItemCount index = 0;
    for (const auto& [tag, value] : iStyle->attributes) {
        if (oAttributeInfoArray != nullptr && index < iTagValuePairArraySize)
            oAttributeInfoArray[index] = { tag, ByteCount(value.size()) };
        // Counts past the array's end, so the caller learns the full number: with room for 2 of 5
        // attributes, 2 are filled in and 5 is reported. They come in order of tag, as the map
        // keeps them.
        ++index;
    }
    StoreIfWanted(oTagValuePairCount, index);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaClearAttributes(RunaStyle iStyle, ItemCount iTagCount, const RunaAttributeTag iTag[])
try {
    if (iTagCount != kRunaClearAll && iTagCount != 0 && iTag == nullptr)
        return paramErr;
    return Change(iStyle, [&](OpaqueRunaStyle& ioStyle) -> OSStatus {
        if (iTagCount == kRunaClearAll)
            ioStyle.attributes.clear();
        // The special count that means all must not be used as a length, so the loop tests for it
        // too. Clearing a tag that is not set is no error.
        for (ItemCount index = 0; iTagCount != kRunaClearAll && index < iTagCount; ++index)
            ioStyle.attributes.erase(iTag[index]);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaStyleIsEmpty(RunaStyle iStyle, Boolean* isClear)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    if (isClear == nullptr)
        return paramErr;
    *isClear = SettingCount(*iStyle) == 0;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaCompareStyles(RunaStyle iFirstStyle, RunaStyle iSecondStyle, RunaStyleComparison* oComparison)
try {
    if (!IsStyle(iFirstStyle) || !IsStyle(iSecondStyle))
        return kRunaInvalidStyleErr;
    if (oComparison == nullptr)
        return paramErr;
    // Tested both ways, as neither result follows from the other. If the first has size and bold
    // and the second only the same bold, the second is within the first, which gives
    // kRunaStyleContains.
    const bool firstWithin = IsWithin(*iFirstStyle, *iSecondStyle);
    const bool secondWithin = IsWithin(*iSecondStyle, *iFirstStyle);
    *oComparison = firstWithin && secondWithin ? kRunaStyleEquals
        : secondWithin                         ? kRunaStyleContains
        : firstWithin                          ? kRunaStyleContainedBy
                                               : kRunaStyleUnequal;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaSetFontFeatures(RunaStyle iStyle, ItemCount iFeatureCount, const RunaFontFeatureType iType[],
    const RunaFontFeatureSelector iSelector[])
try {
    if (iFeatureCount != 0 && (iType == nullptr || iSelector == nullptr))
        return paramErr;
    return Change(iStyle, [&](OpaqueRunaStyle& ioStyle) -> OSStatus {
        SetPairs(ioStyle.features, iFeatureCount, iType, iSelector);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaClearFontFeatures(RunaStyle iStyle, ItemCount iFeatureCount, const RunaFontFeatureType iType[],
    const RunaFontFeatureSelector iSelector[])
try {
    if (iFeatureCount != kRunaClearAll && iFeatureCount != 0 && (iType == nullptr || iSelector == nullptr))
        return paramErr;
    return Change(iStyle, [&](OpaqueRunaStyle& ioStyle) -> OSStatus {
        if (iFeatureCount == kRunaClearAll)
            ioStyle.features.clear();
        // Type and selector must both match: clearing type 1 with selector 2 leaves type 1 with
        // selector 4 in place.
        for (ItemCount index = 0; iFeatureCount != kRunaClearAll && index < iFeatureCount; ++index)
            std::erase(ioStyle.features, std::pair(iType[index], iSelector[index]));
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetAllFontFeatures(RunaStyle iStyle, ItemCount iMaximumFeatureCount, RunaFontFeatureType oFeatureType[],
    RunaFontFeatureSelector oFeatureSelector[], ItemCount* oActualFeatureCount)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    CopyPairsOut(iStyle->features, iMaximumFeatureCount, oFeatureType, oFeatureSelector);
    StoreIfWanted(oActualFeatureCount, iStyle->features.size());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaSetVariations(RunaStyle iStyle, ItemCount iVariationCount, const RunaFontVariationAxis iAxes[],
    const RunaFontVariationValue iValue[])
try {
    if (iVariationCount != 0 && (iAxes == nullptr || iValue == nullptr))
        return paramErr;
    return Change(iStyle, [&](OpaqueRunaStyle& ioStyle) -> OSStatus {
        SetPairs(ioStyle.variations, iVariationCount, iAxes, iValue);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaClearVariations(RunaStyle iStyle, ItemCount iVariationCount, const RunaFontVariationAxis iAxes[])
try {
    if (iVariationCount != kRunaClearAll && iVariationCount != 0 && iAxes == nullptr)
        return paramErr;
    return Change(iStyle, [&](OpaqueRunaStyle& ioStyle) -> OSStatus {
        if (iVariationCount == kRunaClearAll)
            ioStyle.variations.clear();
        // The axis alone decides here, whatever its value, unlike features, which are cleared by
        // the whole pair.
        for (ItemCount index = 0; iVariationCount != kRunaClearAll && index < iVariationCount; ++index)
            std::erase_if(ioStyle.variations, [&](const auto& inPair) { return inPair.first == iAxes[index]; });
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetAllFontVariations(RunaStyle iStyle, ItemCount iVariationCount, RunaFontVariationAxis oVariationAxes[],
    RunaFontVariationValue oRunaFontVariationValues[], ItemCount* oActualVariationCount)
try {
    if (!IsStyle(iStyle))
        return kRunaInvalidStyleErr;
    // Copies what fits, in the order the axes were first set, while the count stored next is that
    // of all variations.
    CopyPairsOut(iStyle->variations, iVariationCount, oVariationAxes, oRunaFontVariationValues);
    StoreIfWanted(oActualVariationCount, iStyle->variations.size());
    return noErr;
}
PX_CATCH(memFullErr)
