// The Unicode text run's attributes and style, kept in step both ways, its stream record and pre-link style.

#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <array>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

// Keeps a text run's looks in two forms at once: the classic font, size, colour and face fields of
// its base class, and a layout style object, fRunoStyle, that the run owns. A change enters
// through UpdateAttribute, which lets the base settle the classic field, gathers the matching
// layout attributes in an AttributeList, sets them on the style and passes the style on to the
// owner's line layouts. The two Map methods convert a whole look in either direction. A second
// owned style, fPreLinkRunaStyle, holds the look from before a link until it is taken back.
// Shortage of memory is remembered in fRanShort, which these methods raise and never lower.
constexpr Fixed kPointsToFixed = 65536;
constexpr UInt32 kUnicodeStyleFlags = kAttrAltersLineLayout | kAttrAltersLineHeights;
// UpdateAttribute sends a tag above this that it has no case for to the base class; one at or
// below it goes to the layout style.
constexpr UInt32 kLastRunaTag = 65535;
// The count of a feature or variation list also says what to do with it. 3 sets three entries,
// 0x80000003 clears the three listed, and all bits set clears everything.
constexpr UInt32 kCountClearsListed = 0x80000000u;
constexpr UInt32 kCountClearsAll = 0xFFFFFFFFu;
// Three 16-bit channels, the size of an RGBColor.
constexpr ByteCount kColorSize = 6;
constexpr ByteCount kPriorityJustOverrideSize = 80;
// The fullest list is the one MapSkAttributesToRunoAttributes builds: font, size, colour and five
// face Booleans, eight in all. Add does not check the bound, so a longer list needs a larger value
// here.
constexpr size_t kMaxAttributeList = 8;

/// The classic face bits that the five layout Booleans stand for, in tag order from bold.
constexpr std::array<SInt32, 5> kFaceBitsOfBooleans = { kFaceBold, kFaceItalic, kFaceUnderline, kFaceCondense,
    kFaceExtend };
// Parallel to kFaceBitsOfBooleans: the same index must name the same look in both. UpdateAttribute
// also indexes the bits by a tag's distance from kRunaSkBoldfaceTag, so the order must follow the
// tag numbers.
constexpr std::array<RunaAttributeTag, 5> kFaceBooleanTags = { kRunaSkBoldfaceTag, kRunaSkItalicTag,
    kRunaSkUnderlineTag, kRunaSkCondensedTag, kRunaSkExtendedTag };

/// Attributes that the run that typing will use must not carry: a glyph belongs to one character.
constexpr RunaAttributeTag kAttributesNotPermittedInPendingRun[] = { kRunaGlyphSelectorTag };

/// Whether the font offers the selector for the feature type; none when its selectors cannot be had, reported with
/// the label.
std::optional<bool> FontOffersSelector(
    RunaFontID inFont, RunaFontFeatureType inType, RunaFontFeatureSelector inSelector, const char* inLabel)
{
    // The selectors are fetched in two calls, one for the count that sizes the array and one for
    // the entries. A count of zero still gives a non-null array, and the search then answers false
    // rather than none.
    ItemCount count = 0;
    PX_REQUIRE_AS(RunaCountFontFeatureSelectors(inFont, inType, &count) == noErr, "status == noErr", inLabel,
        std::optional<bool> {});
    const std::unique_ptr<RunaFontFeatureSelector[]> offered(new (std::nothrow) RunaFontFeatureSelector[count]);
    PX_REQUIRE(offered != nullptr, inLabel, std::optional<bool> {});
    PX_REQUIRE_AS(RunaGetFontFeatureSelectors(inFont, inType, count, offered.get(), &count) == noErr, "status == noErr",
        inLabel, std::optional<bool> {});
    const std::span list(offered.get(), count);
    return std::ranges::find(list, inSelector) != list.end();
}

/// A list of layout attributes to set at once.
struct AttributeList {
    std::array<RunaAttributeTag, kMaxAttributeList> tags {};
    std::array<ByteCount, kMaxAttributeList> sizes {};
    std::array<ConstRunaAttributeValuePtr, kMaxAttributeList> values {};
    ItemCount count = 0;

    // Keeps the address of the value and not its bytes, so what inValue points to must stay alive
    // and unchanged until SetOn has run.
    void Add(RunaAttributeTag inTag, ByteCount inSize, const void* inValue)
    {
        tags[count] = inTag;
        sizes[count] = inSize;
        values[count] = inValue;
        ++count;
    }
    OSStatus SetOn(RunaStyle inStyle) const
    {
        return RunaSetAttributes(inStyle, count, tags.data(), sizes.data(), values.data());
    }
};

// Gives a new style that the caller must dispose of. Null comes back both for a null source and
// for a failed copy, so callers that must tell the two apart look at the source as well.
RunaStyle CopyOfStyle(RunaStyle inStyle)
{
    RunaStyle copy = nullptr;
    if (inStyle == nullptr || RunaCreateAndCopyStyle(inStyle, &copy) != noErr)
        return nullptr;
    return copy;
}

// Succeeds only on noErr, so an attribute the style does not set reads as false like a real
// failure. A caller that needs to tell them apart passes outStatus and compares it with
// kRunaNotSetErr. The size of T is the room offered to the layout call, so T must fit the
// attribute.
template<typename T>
bool ReadAttribute(RunaStyle inStyle, RunaAttributeTag inTag, T* outValue, OSStatus* outStatus = nullptr)
{
    ByteCount size = 0;
    const OSStatus status = RunaGetAttribute(inStyle, inTag, sizeof(T), outValue, &size);
    if (outStatus != nullptr)
        *outStatus = status;
    return status == noErr;
}

}

// Meant for a run that holds no style yet, as fRunoStyle is set to null without disposing of
// anything. An owner that is null or not a CUnicodeDozazirudu leaves fOwner null, and the methods
// that reach for line layouts then do nothing.
void CUnicodeTextRun::IUnicodeTextRun(CDozazirudu* inOwner)
{
    ISkTextRun(inOwner);
    fOwner = dynamic_cast<CUnicodeDozazirudu*>(inOwner);
    fRunoStyle = nullptr;
    fStyleDefaulted = false;
    fCachedWidth = 0;
    // The -1 values mark the caches as empty, since no real offset or length is negative.
    fCacheLastStart = fCacheLastLength = -1;
    fCachedAscent = fCachedDescent = -1;
    fHeightCacheOffsetRange = { -1, -1, false, true };
}

// The new run has no owner and no style; SetDefaults, Assign or a read from a stream gives it one.
// Null is returned when memory is short.
CAttrObject* CUnicodeTextRun::CreateNew() const
{
    auto* run = new (std::nothrow) CUnicodeTextRun;
    if (run != nullptr)
        run->IUnicodeTextRun(nullptr);
    return run;
}

// Disposes of both styles the run owns and nulls the fields, so a second call finds nothing left
// to dispose of.
void CUnicodeTextRun::FreeData()
{
    CSkTextRun::FreeData();
    if (fRunoStyle != nullptr)
        RunaDisposeStyle(fRunoStyle);
    fRunoStyle = nullptr;
    if (fPreLinkRunaStyle != nullptr)
        PX_VERIFY_AS(::RunaDisposeStyle(fPreLinkRunaStyle), "::RunaDisposeStyle( fPreLinkRunaStyle ) == 0 ");
    fPreLinkRunaStyle = nullptr;
}

// Lists the whole style as one more attribute beside those of the base. The accessors that branch
// on kAttrRunaStyle, from AttributeToBuffer to EqualAttribute, are what serve that tag.
void CUnicodeTextRun::GetAttributes(CObjAttributes* ioAttributes) const
{
    CSkTextRun::GetAttributes(ioAttributes);
    ioAttributes->Add(kAttrRunaStyle);
}

UInt32 CUnicodeTextRun::GetAttributeFlags(UInt32 inTag) const
{
    const UInt32 flags = CSkTextRun::GetAttributeFlags(inTag);
    // A whole style, one attribute given with its size and the layout's own tags past the Booleans (ascent, descent,
    // leading) may change what a line measures as much as a size does: their lines are measured again too.
    const bool styleTag = (inTag >= kRunaSkBoldfaceTag && inTag <= kLastRunaTag) || inTag == kAttrFontFeatures
        || inTag == kAttrFontVariations || inTag == kAttrRunaStyle || inTag == kAttrRunaAttribute;
    return styleTag ? flags | kUnicodeStyleFlags : flags;
}

// Takes ownership of inStyle, which may be null, and disposes of the style held before. Being
// given the style already held must do nothing, or the run would dispose of the very object it
// goes on using.
void CUnicodeTextRun::TakeStyle(RunaStyle inStyle)
{
    if (inStyle == fRunoStyle)
        return;
    if (fRunoStyle != nullptr)
        RunaDisposeStyle(fRunoStyle);
    fRunoStyle = inStyle;
}

// Puts the run's own style reference in the buffer, without a copy. The run still owns it, so
// whoever reads the buffer must not dispose of it and must not use it once the run has let it go.
void CUnicodeTextRun::AttributeToBuffer(UInt32 inTag, void* outBuffer) const
{
    if (inTag == kAttrRunaStyle)
        SetAttrBufferValue(outBuffer, fRunoStyle);
    else
        CSkTextRun::AttributeToBuffer(inTag, outBuffer);
}

OSStatus CUnicodeTextRun::CloneAttribute(UInt32 inTag, void* outBuffer) const
{
    if (inTag != kAttrRunaStyle)
        return CSkTextRun::CloneAttribute(inTag, outBuffer);
    // Storing a style makes the storing run's own copy, so the clone is the style itself.
    SetAttrBufferValue(outBuffer, fRunoStyle);
    return noErr;
}

// A null style is accepted and leaves the run with none. If a real style cannot be copied the run
// also ends with none, and fRanShort tells that case from the first.
void CUnicodeTextRun::BufferToAttribute(UInt32 inTag, const void* inBuffer)
{
    if (inTag != kAttrRunaStyle) {
        CSkTextRun::BufferToAttribute(inTag, inBuffer);
        return;
    }
    const auto style = AttrBufferValue<RunaStyle>(inBuffer);
    if (style == fRunoStyle)
        return;
    // The run keeps a style object of its own, the one given staying its owner's: runs change their styles in place
    // (a size, a link's look), and a shared style would carry each change to every run that shares it.
    const RunaStyle copy = CopyOfStyle(style);
    if (style != nullptr && copy == nullptr)
        fRanShort = true;
    TakeStyle(copy);
}

// Two null styles are equal, and a null one never equals a real one. Real styles must pass two
// tests, the layout comparison and a separate one of their font variations; a comparison result
// other than full equality counts as different.
bool CUnicodeTextRun::EqualAttribute(UInt32 inTag, const void* inValue) const
{
    if (inTag != kAttrRunaStyle)
        return CSkTextRun::EqualAttribute(inTag, inValue);
    const auto other = AttrBufferValue<RunaStyle>(inValue);
    if (fRunoStyle == nullptr || other == nullptr)
        return fRunoStyle == other;
    if (fRunoStyle == other)
        return true;
    RunaStyleComparison comparison = kRunaStyleUnequal;
    const OSStatus status = RunaCompareStyles(fRunoStyle, other, &comparison);
    if (!PX_CHECK(status == noErr))
        return false;
    return comparison == kRunaStyleEquals && CompareVariations(fRunoStyle, other);
}

// Builds the layout look from the classic fields, creating the style if the run has none and
// otherwise changing it in place. A caller that already knows the layout font passes fontIDRef;
// with null the font is looked up from the classic number.
void CUnicodeTextRun::MapSkAttributesToRunoAttributes(const RunaFontID* fontIDRef)
{
    SInt16 font = 0;
    SInt32 face = 0;
    CSkTextRun::GetAttributeValue(kAttrFont, &font);
    CSkTextRun::GetAttributeValue(kAttrFace, &face);
    RunaFontID fontID = 0;
    OSStatus status = noErr;
    // Three sources are tried in turn: the classic font with plain style, then the system font
    // mapping, then font 0 with the run's own face. If the last fails too, the font is left out of
    // the list, and size, colour and face are still set.
    if (fontIDRef != nullptr) {
        fontID = *fontIDRef;
    } else if ((status = RunaFONDtoFontID(font, 0, &fontID)) != noErr
        && (status = MapSkSystemFontToRunaiFontID(&fontID, font)) != noErr) {
        status = RunaFONDtoFontID(0, static_cast<Style>(face & 0xFF), &fontID);
        PX_CHECK(status == noErr);
    }
    // Fixed keeps whole points in the upper 16 bits: 12 points become 12 * 65536 = 786432, or
    // 0x000C0000.
    const Fixed size = static_cast<Fixed>(fFontSize) * kPointsToFixed;
    std::array<Boolean, 5> booleans {};
    AttributeList list;
    if (status == noErr)
        list.Add(kRunaFontTag, sizeof(fontID), &fontID);
    list.Add(kRunaSizeTag, sizeof(size), &size);
    list.Add(kRunaColorTag, kColorSize, &fForeColor);
    // The Booleans are set whether on or off, so a look the face no longer has is switched off in
    // a style that already exists. They live in an array outside the loop because the list points
    // at them until SetOn.
    for (size_t index = 0; index < kFaceBooleanTags.size(); ++index) {
        booleans[index] = (face & kFaceBitsOfBooleans[index]) != 0;
        list.Add(kFaceBooleanTags[index], sizeof(Boolean), &booleans[index]);
    }
    if (fRunoStyle == nullptr) {
        RunaStyle style = nullptr;
        if (PX_VERIFY_AS(RunaCreateStyle(&style), "status == noErr", "RunoCreateStyle_Failed_In_SetDefaults") != noErr)
            return;
        fRunoStyle = style;
    }
    SetAttributeON(kAttrRunaStyle);
    PX_VERIFY_AS(list.SetOn(fRunoStyle), "status == noErr");
}

SInt16 SystemScriptFont()
{
    if (gFontMappings != nullptr)
        return gFontMappings->FindSkFontForScript(kSystemScriptInMap);
    // The script variable packs two values in one long, the font number in the upper half and the
    // size in the lower. 0x0003000C would mean font 3 at 12 points.
    return HighHalf(static_cast<UInt32>(GetScriptVariable(smSystemScript, smScriptPrefFondSize)));
}

// Falls back on the script variable when there are no mappings, and also when the mappings give a
// size of zero or less.
SInt16 SystemScriptFontSize()
{
    const SInt16 size = gFontMappings != nullptr ? gFontMappings->FindSkFontSizeForScript(kSystemScriptInMap) : 0;
    if (size > 0)
        return size;
    return LowHalf(static_cast<UInt32>(GetScriptVariable(smSystemScript, smScriptPrefFondSize)));
}

// The reverse of MapSkAttributesToRunoAttributes: reads the style and fills in the classic fields.
// The values go in through CRunObject's own SetAttributeValue, a qualified call that skips virtual
// overrides, so setting a classic field does not come back and change the style being read.
void CUnicodeTextRun::MapRunoAttributesToSkAttributes(RunaStyle inStyle)
{
    RunaFontID fontID = 0;
    SInt16 font = 0;
    Style style = 0;
    // A style that names no font takes the system's; one that names a font without a number is a fault.
    if (!ReadAttribute(inStyle, kRunaFontTag, &fontID)
        || !PX_CHECK(RunaFontIDtoFOND(fontID, &font, &style) == noErr, "status == noErr"))
        font = SystemScriptFont();
    CRunObject::SetAttributeValue(kAttrFont, &font);

    Fixed size = 0;
    // Only whole points survive: 12.5 points is 0x000C8000, and the shift by 16 leaves 12. The
    // style itself keeps the fraction. A style without a size takes the system script's.
    SInt16 points =
        ReadAttribute(inStyle, kRunaSizeTag, &size) ? static_cast<SInt16>(size >> 16) : SystemScriptFontSize();
    CRunObject::SetAttributeValue(kAttrSize, &points);

    RGBColor color {};
    if (!ReadAttribute(inStyle, kRunaColorTag, &color))
        color = { 0, 0, 0 };
    CRunObject::SetAttributeValue(kAttrColor, &color);

    // The face is rebuilt from zero out of the five Booleans, so bits with no Boolean, such as
    // outline and shadow, are not carried over.
    SInt32 face = 0;
    for (size_t index = 0; index < kFaceBooleanTags.size(); ++index) {
        Boolean on = false;
        OSStatus status = noErr;
        if (ReadAttribute(inStyle, kFaceBooleanTags[index], &on, &status) && on)
            face |= kFaceBitsOfBooleans[index];
        // A Boolean the style does not set is an ordinary case and counts as off; other errors are
        // reported.
        PX_CHECK(status == noErr || status == kRunaNotSetErr);
    }
    CRunObject::SetAttributeValue(kAttrFace, &face);
}

// The base must set the classic defaults first, because the style is then derived from them.
void CUnicodeTextRun::SetDefaults(SInt32 inMessage, void* inExtra)
{
    CSkTextRun::SetDefaults(inMessage, inExtra);
    MapSkAttributesToRunoAttributes(nullptr);
}

void CUnicodeTextRun::Assign(const CAttrObject* inSource, Boolean inDuplicate)
{
    // The style is set aside before the base copies, since TakeStyle disposes of whatever
    // fRunoStyle holds when a new one is stored. With the field null, the run's own object
    // survives the copy.
    const RunaStyle own = fRunoStyle;
    fRunoStyle = nullptr;
    CSkTextRun::Assign(inSource, inDuplicate);
    // The base copy left this run a copy of the source's style; its own style object is kept and takes it over.
    const RunaStyle copied = fRunoStyle;
    // When both styles exist, the copied one passes on its attributes and is disposed of. When
    // only the run's own exists, it is put back unchanged. When only a copied one exists, it
    // simply stays in the field.
    if (own != nullptr && copied != nullptr) {
        const OSStatus status = RunaCopyAttributes(copied, own);
        PX_CHECK_AS(status == noErr, "status == 0 ", "RunaCreateAndCopyStyle_Failed");
        fRanShort = fRanShort || status != noErr;
        RunaDisposeStyle(copied);
        fRunoStyle = own;
    } else if (own != nullptr) {
        fRunoStyle = own;
    }
    const auto* run = dynamic_cast<const CUnicodeTextRun*>(inSource);
    // A source of another class has no owner or pre-link style to take over. For a self-assignment
    // the rest would only copy the run's pre-link style onto itself.
    if (run == nullptr || run == this)
        return;
    SetOwner(run->GetOwner());
    // The copy is made before the old pre-link style is disposed of. A source without one leaves
    // this run without one too, which is not a shortage.
    const RunaStyle preLink = CopyOfStyle(run->fPreLinkRunaStyle);
    if (run->fPreLinkRunaStyle != nullptr && preLink == nullptr)
        fRanShort = true;
    if (fPreLinkRunaStyle != nullptr)
        RunaDisposeStyle(fPreLinkRunaStyle);
    fPreLinkRunaStyle = preLink;
}

// The record holds two parallel arrays, feature types first and selectors second, and its count
// chooses between setting and clearing. A null record or a run without a style is passed over.
void CUnicodeTextRun::DoRunaFontFeatures(const TAttrArrayRecord* inFeatures)
{
    if (inFeatures == nullptr || fRunoStyle == nullptr)
        return;
    const auto* types = static_cast<const RunaFontFeatureType*>(inFeatures->first);
    const auto* selectors = static_cast<const RunaFontFeatureSelector*>(inFeatures->second);
    OSStatus status = noErr;
    // All bits set must be tested first, because that value has the top bit too and would
    // otherwise be taken for a clear of 0x7FFFFFFF listed entries.
    if (inFeatures->count == kCountClearsAll)
        status = RunaClearFontFeaturesWrapper(fRunoStyle, kRunaClearAll, nullptr, nullptr);
    else if ((inFeatures->count & kCountClearsListed) != 0)
        status = RunaClearFontFeaturesWrapper(fRunoStyle, inFeatures->count & ~kCountClearsListed, types, selectors);
    else
        status = RunaSetFontFeaturesWrapper(fRunoStyle, inFeatures->count, types, selectors);
    // Features left as they were for lack of memory leave the run short of the change.
    fRanShort = fRanShort || status == memFullErr;
    PX_CHECK(status == noErr);
}

// Reads its count the same way as DoRunaFontFeatures. The first array holds axes and the second
// their values; clearing needs the axes alone.
void CUnicodeTextRun::DoRunaFontVariations(const TAttrArrayRecord* inVariations)
{
    if (inVariations == nullptr || fRunoStyle == nullptr)
        return;
    const auto* axes = static_cast<const RunaFontVariationAxis*>(inVariations->first);
    const auto* values = static_cast<const RunaFontVariationValue*>(inVariations->second);
    OSStatus status = noErr;
    if (inVariations->count == kCountClearsAll)
        status = RunaClearVariations(fRunoStyle, kRunaClearAll, nullptr);
    else if ((inVariations->count & kCountClearsListed) != 0)
        status = RunaClearVariations(fRunoStyle, inVariations->count & ~kCountClearsListed, axes);
    else
        status = RunaSetVariations(fRunoStyle, inVariations->count, axes, values);
    fRanShort = fRanShort || status == memFullErr;
    PX_CHECK(status == noErr);
}

// Applies one attribute, given by a classic tag or by a layout tag, to both forms of the look and
// then to the text it covers. Each case either puts layout values in the list, which is set in one
// go after the switch, or does its whole work and returns. The run must already have a style;
// without one even the classic fields stay as they are.
void CUnicodeTextRun::UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous)
{
    if (fRunoStyle == nullptr)
        return;
    // A new look can change widths and heights, so the measurements go back to their empty values
    // before anything else.
    fCachedWidth = 0;
    fCachedAscent = fCachedDescent = -1;
    const TCharOffsetRange range = UpdateRange(inValue);

    AttributeList list;
    bool clear = false;
    const auto word = AttrBufferValue<UInt32>(inValue);
    // These stand outside the switch because the list stores their addresses, which are read only
    // when the list is set after it.
    RunaFontID fontID = 0;
    Fixed size = 0;
    RGBColor color {};
    Boolean flag = true;
    SInt16 shortValue = 0;
    std::array<Boolean, 5> booleans {};

    switch (inTag) {
    case kAttrFont:
        CSkTextRun::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
        // The base has just stored the new font, so the lookup uses fFont and not the raw value.
        // If no layout font is found the list stays empty and the style keeps its old font.
        if (PX_CHECK_AS(RunaFONDtoFontID(fFont, static_cast<Style>(fFace & 0xFF), &fontID) == noErr, "status == 0 "))
            list.Add(kRunaFontTag, sizeof(fontID), &fontID);
        break;
    case kAttrSize:
        CSkTextRun::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
        size = static_cast<Fixed>(fFontSize) * kPointsToFixed;
        list.Add(kRunaSizeTag, sizeof(size), &size);
        if (fOwner != nullptr)
            fOwner->UpdateCurrentMinimalLineHeightInfo();
        break;
    case kAttrFace: {
        CSkTextRun::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
        const auto face = AttrBufferValue<SInt32>(inValue);
        // Outline and shadow have no layout counterpart.
        if (face == kFaceOutline || face == kFaceShadow || face == (kFaceOutline | kFaceShadow))
            return;
        // Plain text clears the five attributes rather than setting them to false. Clearing uses
        // the tags alone, hence the zero sizes and null values.
        if (face == 0) {
            clear = true;
            for (const RunaAttributeTag tag : kFaceBooleanTags)
                list.Add(tag, 0, nullptr);
        } else {
            for (size_t index = 0; index < kFaceBooleanTags.size(); ++index) {
                // Read from fFace, the face after the base has applied the message, because the
                // value passed in may be only part of the result.
                booleans[index] = (fFace & kFaceBitsOfBooleans[index]) != 0;
                list.Add(kFaceBooleanTags[index], sizeof(Boolean), &booleans[index]);
            }
        }
        break;
    }
    case kAttrColor:
        CSkTextRun::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
        list.Add(kRunaColorTag, kColorSize, &fForeColor);
        break;
    case kAttrRunaAttribute: {
        const auto* data = AttrBufferValue<const RUVRunaAttributeTagData*>(inValue);
        if (data == nullptr)
            return;
        list.Add(data->tag, data->size, data->value);
        break;
    }
    case kAttrRunaStyle: {
        const auto style = AttrBufferValue<RunaStyle>(inValue);
        // An equal style ends here, sparing the line layouts an update that would change nothing.
        if (style == nullptr || EqualAttribute(kAttrRunaStyle, inValue))
            return;
        // A style that memory was short for leaves the run short of it; the run's own looks follow the style.
        if (PX_VERIFY_AS(RunaCopyAttributesWrapper(style, fRunoStyle), "status == 0 ") == memFullErr)
            fRanShort = true;
        MapRunoAttributesToSkAttributes(fRunoStyle);
        DistributeAfterUpdate(range);
        return;
    }
    case kAttrFontFeatures:
        DoRunaFontFeatures(AttrBufferValue<const TAttrArrayRecord*>(inValue));
        DistributeAfterUpdate(range);
        return;
    case kAttrFontVariations:
        DoRunaFontVariations(AttrBufferValue<const TAttrArrayRecord*>(inValue));
        DistributeAfterUpdate(range);
        return;
    case kRunaFontTag: {
        fontID = word;
        SInt16 font = 0;
        Style style = 0;
        // The classic font changes only if the layout font has a classic number. The style takes
        // the layout font in either case.
        if (RunaFontIDtoFOND(fontID, &font, &style) == noErr)
            CSkTextRun::UpdateAttribute(kAttrFont, &font, inMessage, nullptr);
        list.Add(kRunaFontTag, sizeof(fontID), &fontID);
        break;
    }
    case kRunaSizeTag: {
        size = static_cast<Fixed>(word);
        // The classic size drops the fraction, while the style gets the full Fixed value.
        const auto points = static_cast<SInt16>(size >> 16);
        CSkTextRun::UpdateAttribute(kAttrSize, &points, inMessage, nullptr);
        list.Add(kRunaSizeTag, sizeof(size), &size);
        break;
    }
    case kRunaColorTag:
        color = AttrBufferValue<RGBColor>(inValue);
        CSkTextRun::UpdateAttribute(kAttrColor, &color, inMessage, nullptr);
        list.Add(kRunaColorTag, kColorSize, &color);
        break;
    case kRunaSkBoldfaceTag:
    case kRunaSkItalicTag:
    case kRunaSkUnderlineTag:
    case kRunaSkCondensedTag:
    case kRunaSkExtendedTag: {
        // The tag's distance from bold picks the bit, which works because the five tags are
        // consecutive and in the table's order. The value passed in is not consulted for on or
        // off.
        const SInt32 bit = kFaceBitsOfBooleans[inTag - kRunaSkBoldfaceTag];
        // The face bit follows the message, and the layout's Boolean follows the face that results.
        CSkTextRun::UpdateAttribute(kAttrFace, &bit, inMessage, nullptr);
        flag = (fFace & bit) != 0;
        list.Add(inTag, sizeof(Boolean), &flag);
        break;
    }
    case kRunaLanguageTag:
        // The attribute is two bytes long, so the lower half of the word is moved into a 16-bit
        // variable first. Handing over the word's address with a size of two would pick the half
        // that the byte order puts first.
        shortValue = static_cast<SInt16>(word & 0xFFFF);
        list.Add(inTag, sizeof(shortValue), &shortValue);
        break;
    case kRunaVerticalFormTag:
        shortValue = static_cast<SInt16>(static_cast<UInt16>(word & 0xFFFF));
        list.Add(inTag, sizeof(shortValue), &shortValue);
        break;
    case kRunaPriorityJustOverrideTag:
        // Eighty bytes do not fit the value word: it carries their address.
        if (const auto* bytes = AttrBufferValue<const void*>(inValue); bytes != nullptr)
            list.Add(inTag, kPriorityJustOverrideSize, bytes);
        break;
    default:
        // Tags in this span take a one-byte Boolean, so any nonzero word becomes true.
        if (inTag >= kRunaNoLigatureSplitTag && inTag <= kRunaNoFontSubstitutionTag) {
            flag = word != 0;
            list.Add(inTag, sizeof(Boolean), &flag);
        } else if (inTag > kLastRunaTag) {
            CSkTextRun::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
        } else {
            list.Add(inTag, sizeof(word), inValue);
        }
        break;
    }
    // Nothing is left for the style when the font had no layout counterpart, when the address of
    // the eighty bytes was null, or when the base took a tag above the layout range. The line
    // layouts are then left alone.
    if (list.count == 0)
        return;
    // Must come before the new font is set: the method compares the font still in the style with
    // the new one and returns when they match. Called afterwards it would find no change and leave
    // the old font's glyph selector in place.
    if (inTag == kAttrFont || inTag == kRunaFontTag)
        RemoveUnsupportedRunaFeatures(fRunoStyle, fontID);
    // A style left as it was for lack of memory leaves the run short of the change.
    const OSStatus changed =
        clear ? RunaClearAttributes(fRunoStyle, list.count, list.tags.data()) : list.SetOn(fRunoStyle);
    fRanShort = fRanShort || changed == memFullErr;
    if (clear) {
        PX_REQUIRE_AS(changed == noErr, "status == noErr", "RunaClearAttributes_Error");
    } else {
        PX_REQUIRE_AS(changed == noErr, "status == 0 ", "RunaSetAttributes_Error");
    }
    // A colour that arrives as a raw layout attribute has not passed through the base, so it is
    // read back from the style to keep the classic colour in step.
    if (inTag == kAttrRunaAttribute && list.tags[0] == kRunaColorTag) {
        RGBColor back {};
        if (!PX_CHECK_AS(ReadAttribute(fRunoStyle, kRunaColorTag, &back), "status == noErr"))
            back = { 0, 0, 0 };
        CRunObject::SetAttributeValue(kAttrColor, &back);
    }
    DistributeAfterUpdate(range);
}

// Finds the text a change applies to. A span of -1 to -1 in the value means none was given, and
// the current selection is used; without a selection handler, or without an owner, the range is
// empty and no layout is updated.
TCharOffsetRange CUnicodeTextRun::UpdateRange(const void* inValue) const
{
    if (fOwner == nullptr)
        return { 0, 0 };
    const SInt32 start = AttrBufferSpanStart(inValue), end = AttrBufferSpanEnd(inValue);
    if (start == -1 && end == -1) {
        TCharOffsetRange selection { 0, 0 };
        if (CSelection* owned = fOwner->GetSelectionHandler())
            owned->GetSelectionRange(&selection);
        return selection;
    }
    return { start, end };
}

// Puts the run's present style on the line layouts again for a stretch of text, without changing
// the style.
void CUnicodeTextRun::RestoreLookOver(SInt32 inStart, SInt32 inLength)
{
    DistributeAfterUpdate({ inStart, inStart + inLength });
}

void CUnicodeTextRun::DistributeAfterUpdate(const TCharOffsetRange& inRange)
{
    // Line layouts that memory was short for would keep the old looks of the text: the run is short of the change.
    if (fOwner != nullptr && inRange.Len() > 0
        && PX_VERIFY_AS(DistributeStyleUpdate(inRange.Start(), inRange.Len()), "status == 0 ") == memFullErr)
        fRanShort = true;
}

// Walks the line layouts that the range touches and sets the run's style on the covered part of
// each. With layouts over 0-100 and 100-150, a start of 40 and a length of 80 give an end of 120:
// the first layout is styled from offset 40 to its end, the second from offset 0 for 20
// characters.
OSStatus CUnicodeTextRun::DistributeStyleUpdate(SInt32 updateHere, SInt32 rangeLength)
{
    PX_REQUIRE(fOwner != NULL, nullptr, OSStatus(noErr));
    UInt32 relative = 0;
    void* layoutOwner = nullptr;
    // No layout at the start of the range means there is nothing to restyle yet, which is not an
    // error.
    if (fOwner->GetRunaTextLayout(updateHere, &relative, &layoutOwner, true, false) == nullptr)
        return noErr;
    CTextLayoutRanges* layouts = fOwner->GetLayoutRanges();
    if (layouts == nullptr)
        return noErr;
    const SInt32 end = updateHere + rangeLength;
    OSStatus status = noErr;
    // Each step goes on from the next layout's start, and the range's end is weighed against the layout's own end:
    // the range may begin inside its first layout, and a whole layout's length added to that start would pass over
    // the start of the next one.
    while (updateHere < end) {
        CAttrObject* object = nullptr;
        SInt32 left = 0;
        const SInt32 index = layouts->GetNextObjectRange(updateHere, &object, &left);
        // Ends the walk where no further object is found or nothing is left of it, so the loop
        // cannot spin without moving on.
        if (index < 0 || left <= 0)
            break;
        const SInt32 objectStart = layouts->GetRangeStart(index);
        const SInt32 objectLength = layouts->GetRangeLen(index);
        const RunaTextLayout layout =
            object != nullptr ? static_cast<CTextLayoutObject*>(object)->GetTextLayout() : nullptr;
        if (layout != nullptr) {
            void* text = nullptr;
            Boolean inHandle = false;
            UniCharArrayOffset textOffset = 0;
            UniCharCount textLength = 0, totalLength = 0;
            status = RunaGetTextLocationWrapper(layout, &text, &inHandle, &textOffset, &textLength, &totalLength);
            PX_REQUIRE_AS(status == noErr, "status == noErr", "RunaGetTextLocation_Failed_In_UpdateAttribute", status);
            // Layout offsets count from the layout's own start, while updateHere counts from the
            // start of the whole text.
            const auto offset = static_cast<UniCharArrayOffset>(updateHere - objectStart);
            // Strictly less: a range that ends exactly where the layout does is styled with the
            // run-to-the-end count, and the loop condition then stops the walk.
            const bool endsHere = end < objectStart + objectLength;
            const UniCharCount count = endsHere ? static_cast<UniCharCount>(end - updateHere) : kRunaToTextEnd;
            status = RunaSetRunStyleWrapper(layout, fRunoStyle, offset, count);
            PX_CHECK_AS(status == noErr, "status == noErr");
            if (endsHere)
                break;
        }
        updateHere = objectStart + objectLength;
    }
    return status;
}

// Prepares a style for a new font while it still names the old one. When the two are the same,
// nothing is cleared.
void CUnicodeTextRun::RemoveUnsupportedRunaFeatures(RunaStyle inStyle, RunaFontID newFontID)
{
    RunaFontID current = 0;
    PX_REQUIRE_AS(ReadAttribute(inStyle, kRunaFontTag, &current), "status == noErr", "EXIT");
    if (current == newFontID)
        return;
    ClearFeaturesTheFontLacks(inStyle, newFontID);
    // A glyph selector names a glyph of the old font alone: it goes even when the features could not be checked.
    RunaGlyphSelector selector {};
    if (ReadAttribute(inStyle, kRunaGlyphSelectorTag, &selector)) {
        const RunaAttributeTag selectorTag[] = { kRunaGlyphSelectorTag };
        PX_CHECK_AS(RunaClearAttributes(inStyle, 1, selectorTag) == noErr,
            "RunaClearAttributes( style, 1, selectorTag ) == 0 ");
    }
}

// Checks the style's features against what the font offers. Problems in gathering the lists end
// the check early and leave the features not yet examined as they are.
void CUnicodeTextRun::ClearFeaturesTheFontLacks(RunaStyle inStyle, RunaFontID inFont)
{
    constexpr const char* kLabel = "kRunaGlyphSelectorTag_Check";
    ItemCount featureCount = 0;
    // With no room offered, this call only counts the features; a second call further down fills
    // the arrays.
    PX_REQUIRE_AS(
        RunaGetAllFontFeatures(inStyle, 0, nullptr, nullptr, &featureCount) == noErr, "status == noErr", kLabel);
    if (featureCount == 0)
        return;
    // Short lists stay in fixed buffers; longer ones are allocated for the call.
    constexpr ItemCount kLocalFeatures = 8;
    std::array<RunaFontFeatureType, kLocalFeatures> localTypes {};
    std::array<RunaFontFeatureSelector, kLocalFeatures> localSelectors {};
    std::unique_ptr<RunaFontFeatureType[]> longTypes;
    std::unique_ptr<RunaFontFeatureSelector[]> longSelectors;
    RunaFontFeatureType* types = localTypes.data();
    RunaFontFeatureSelector* selectors = localSelectors.data();
    if (featureCount > kLocalFeatures) {
        longTypes.reset(new (std::nothrow) RunaFontFeatureType[featureCount]);
        PX_REQUIRE_AS(longTypes != nullptr, "styleFeatureTypePtr != NULL", kLabel);
        longSelectors.reset(new (std::nothrow) RunaFontFeatureSelector[featureCount]);
        PX_REQUIRE_AS(longSelectors != nullptr, "styleFeatureSelectorPtr != NULL", kLabel);
        types = longTypes.get();
        selectors = longSelectors.get();
    }
    PX_REQUIRE_AS(RunaGetAllFontFeatures(inStyle, featureCount, types, selectors, &featureCount) == noErr,
        "status == noErr", kLabel);
    ItemCount fontTypeCount = 0;
    PX_REQUIRE_AS(RunaCountFontFeatureTypes(inFont, &fontTypeCount) == noErr, "status == noErr", kLabel);
    // A font without any feature types can support none of the style's features, so all go at
    // once.
    if (fontTypeCount == 0) {
        PX_CHECK_AS(RunaClearFontFeatures(inStyle, kRunaClearAll, nullptr, nullptr) == noErr,
            "RunaClearFontFeatures( style, kRunaClearAll, NULL, NULL ) == 0 ");
        return;
    }
    const std::unique_ptr<RunaFontFeatureType[]> fontTypes(new (std::nothrow) RunaFontFeatureType[fontTypeCount]);
    PX_REQUIRE(fontTypes != nullptr, kLabel);
    PX_REQUIRE_AS(RunaGetFontFeatureTypes(inFont, fontTypeCount, fontTypes.get(), &fontTypeCount) == noErr,
        "status == noErr", kLabel);
    const std::span fontTypeList(fontTypes.get(), fontTypeCount);
    for (ItemCount index = 0; index < featureCount; ++index) {
        if (std::ranges::find(fontTypeList, types[index]) == fontTypeList.end())
            continue;
        const std::optional<bool> offered = FontOffersSelector(inFont, types[index], selectors[index], kLabel);
        // No answer about the selector is not the same as a no: the check stops instead of
        // clearing a feature the font may well have.
        if (!offered)
            return;
        if (*offered)
            continue;
        // Clears this single pair. The arrays are copies of the style's list, so removing a
        // feature from the style does not shift the entries still to come.
        PX_CHECK_AS(RunaClearFontFeatures(inStyle, 1, &types[index], &selectors[index]) == noErr,
            "RunaClearFontFeatures( style, 1, &styleFeatureTypePtr[index], &styleFeatureSelector[index] ) == 0 ");
    }
}

// Strips the style of what must not pass to newly typed text. The attribute is read first so that
// only one actually set is cleared.
void CUnicodeTextRun::FilterRunAttributes()
{
    if (fRunoStyle == nullptr)
        return;
    for (const RunaAttributeTag tag : kAttributesNotPermittedInPendingRun) {
        // The buffer fits a glyph selector. A larger attribute added to the table needs a larger
        // buffer here, because a read that fails for want of room is taken as not set.
        std::array<UInt8, sizeof(RunaGlyphSelector)> value {};
        ByteCount size = 0;
        if (RunaGetAttribute(fRunoStyle, tag, value.size(), value.data(), &size) == noErr)
            PX_VERIFY_AS(RunaClearAttributes(fRunoStyle, 1, &tag),
                "RunaClearAttributes(style, 1, &kAttributesNotPermittedInPendingRun[index].fTag) == 0 ");
    }
}

// Writes the record as a four-byte tag, a four-byte length and then the flattened style.
// ReadRunaStyle expects the same order, with the tag already consumed by its caller.
OSStatus CUnicodeTextRun::WriteRunaStyle(CStream* ioStream, OSType inTag, RunaStyle inStyle, SInt32 /*runByteLength*/)
{
    PX_TRY(ioStream->WriteLong(static_cast<SInt32>(inTag)), "WriteTagToFile_Failed");
    // The first size is only a start; the length written is taken from the handle after the style
    // has been flattened into it.
    Handle flattened = NewHandle(4);
    PX_REQUIRE_AS(flattened != nullptr, "err == noErr", "NoMemory_For_Style", memFullErr);
    OSStatus status = RunaCopyToHandleWrapper(inStyle, flattened);
    if (status == noErr) {
        const Size size = GetHandleSize(flattened);
        status = ioStream->WriteLong(size);
        PX_CHECK_AS(status == noErr, "err == noErr", "WriteHandleLength_Failed");
        if (status == noErr)
            status = ioStream->WriteBytes(*flattened, size);
    } else {
        PX_REPORT("status == noErr", "RunaCopyToHandle_Failed", status);
    }
    DisposeHandle(flattened);
    return status;
}

// Reads the length and the flattened style, and pastes the style into the run's own object,
// creating one if there is none. The classic fields are not touched: they come from the base part
// of the record.
OSStatus CUnicodeTextRun::ReadRunaStyle(CStream* ioStream)
{
    SInt32 length = 0;
    PX_TRY(ioStream->ReadLong(&length), "Could_Not_Read_HandleLength");
    // The length comes from the data: it must lie within what the stream still holds.
    PX_REQUIRE_AS(length >= 0 && length <= ioStream->GetRemainingBytes(), "err == noErr", "Could_Not_Read_HandleLength",
        paramErr);
    Handle bytes = NewHandle(length);
    PX_REQUIRE_AS(bytes != nullptr, "err == noErr", "NoMemory_For_Style_Handle", memFullErr);
    OSStatus status = ioStream->ReadBytes(*bytes, length, true);
    PX_CHECK_AS(status == noErr, "err == noErr", "ReadBytes_ForRuna_Style_Failed");
    if (status == noErr && fRunoStyle == nullptr) {
        RunaStyle style = nullptr;
        status = RunaCreateStyle(&style);
        PX_CHECK_AS(status == noErr, "status == noErr", "RunaCreateStyle_Failed");
        fRunoStyle = style;
    }
    if (status == noErr) {
        status = RunaPasteFromHandleWrapper(fRunoStyle, bytes);
        PX_CHECK_AS(status == noErr, "status == noErr", "RunaPasteFromHandle_Failed");
        SetAttributeON(kAttrRunaStyle);
    }
    DisposeHandle(bytes);
    return status;
}

// The base record comes first and the style record after it, the order in which ReadFromStream
// takes them.
OSStatus CUnicodeTextRun::WriteToStream(CStream* ioStream)
{
    PX_PROPAGATE(CSkTextRun::WriteToStream(ioStream));
    return WriteRunaStyle(ioStream, kUnicodeStyleRecordTag, fRunoStyle, 0);
}

// Four tags are accepted for the style record, all with the same layout after the tag, while
// WriteToStream uses only the first of them. With a different tag the style stays as it was.
OSStatus CUnicodeTextRun::ReadFromStream(CStream* ioStream)
{
    PX_PROPAGATE(CSkTextRun::ReadFromStream(ioStream));
    SInt32 tag = 0;
    PX_TRY(ioStream->ReadLong(&tag), "ReadLong_For_StyleTag_Failed");
    switch (static_cast<OSType>(tag)) {
    case kUnicodeStyleRecordTag:
    case kUnicodeStyleRecordOldTag:
    case kUnicodeStyleRecordStaTag:
    case kUnicodeStyleRecordDrTag: return ReadRunaStyle(ioStream);
    default: return noErr;
    }
}

// For a stream that holds only the classic part of a run: no style record is looked for, and the
// style is built from the fields just read.
OSStatus CUnicodeTextRun::ReadSkRunFromStream(CStream* ioStream)
{
    PX_PROPAGATE(CSkTextRun::ReadFromStream(ioStream));
    MapSkAttributesToRunoAttributes(nullptr);
    return noErr;
}

// Copies the run's present style into fPreLinkRunaStyle so that the link's look can be undone. An
// earlier pre-link style is reused and overwritten; a new one is created only when there is none,
// and stays at its defaults if the run has no style.
OSStatus CUnicodeTextRun::SavePreLinkStyleSettings()
{
    RunaStyle style = fPreLinkRunaStyle;
    if (style == nullptr)
        PX_PROPAGATE(PX_VERIFY_AS(RunaCreateStyle(&style), "status == 0 ", "EXIT"));
    const OSStatus status = fRunoStyle != nullptr ? PX_VERIFY_AS(::RunaCopyAttributes(fRunoStyle, style),
                                "::RunaCopyAttributes( fRunoStyle,fPreLinkRunaStyle) == 0 ")
                                                  : noErr;
    // A style made here that did not take the run's is not kept: the next link saves the run's style again.
    if (status != noErr && style != fPreLinkRunaStyle) {
        RunaDisposeStyle(style);
        return status;
    }
    fPreLinkRunaStyle = style;
    return status;
}

// Copies the saved look back into the run's own style. The saved style is kept, and neither the
// classic fields nor the line layouts are updated; TakeBackPreLinkStyle does those steps.
OSStatus CUnicodeTextRun::RestorePreLinkRunStyleSettings()
{
    if (fPreLinkRunaStyle == nullptr || fRunoStyle == nullptr)
        return noErr;
    return PX_VERIFY_AS(::RunaCopyAttributes(fPreLinkRunaStyle, fRunoStyle),
        "::RunaCopyAttributes( fPreLinkRunaStyle,fRunoStyle ) == 0 ");
}

// Ends a link's look for good. The style is restored first, the classic fields are then derived
// from it, and the layouts are updated last, so each step works from the finished result of the
// one before. If the restore fails, the saved style is kept and the run is marked short.
void CUnicodeTextRun::TakeBackPreLinkStyle(const void* inValue)
{
    if (fPreLinkRunaStyle == nullptr)
        return;
    if (RestorePreLinkRunStyleSettings() != noErr) {
        fRanShort = true;
        return;
    }
    MapRunoAttributesToSkAttributes(fRunoStyle);
    DistributeAfterUpdate(UpdateRange(inValue));
    // The field is nulled before the style is disposed of, so the next link starts with a fresh
    // saved style.
    RunaDisposeStyle(std::exchange(fPreLinkRunaStyle, nullptr));
}

// Writes a four-byte length followed by the flattened style. A length of zero stands for no style
// and has no bytes after it.
OSStatus CUnicodeTextRun::WritePreLinkStyle(CStream* ioStream)
{
    if (fPreLinkRunaStyle == nullptr)
        return ioStream->WriteLong(0);
    // A style that cannot be flattened is written as none.
    const RunaStyleRunInfo run { 1, 0 };
    ByteCount size = 0;
    // With no buffer the call only reports the size needed; the same call is repeated below with a
    // buffer of that size.
    if (!PX_CHECK_AS(RunaFlattenStyleRunsToStream(
                         kRunaFlattenedStyleRunsFormat, 0, 1, &run, 1, &fPreLinkRunaStyle, 0, nullptr, &size)
                == noErr,
            "err == 0 ", "EXIT_ERROR"))
        return ioStream->WriteLong(0);
    const std::unique_ptr<UInt8[]> buffer(new (std::nothrow) UInt8[size]);
    if (!PX_CHECK_AS(buffer != nullptr, "bufferPtr != NULL", "EXIT_ERROR"))
        return ioStream->WriteLong(0);
    if (!PX_CHECK_AS(RunaFlattenStyleRunsToStream(
                         kRunaFlattenedStyleRunsFormat, 0, 1, &run, 1, &fPreLinkRunaStyle, size, buffer.get(), &size)
                == noErr,
            "err == noErr", "EXIT_ERROR"))
        return ioStream->WriteLong(0);
    PX_PROPAGATE(ioStream->WriteLong(static_cast<SInt32>(size)));
    return ioStream->WriteBytes(buffer.get(), static_cast<SInt32>(size));
}

// Reads what WritePreLinkStyle wrote. A length of zero or less means no style was stored and
// leaves the run's pre-link style as it is.
OSStatus CUnicodeTextRun::ReadPreLinkStyle(CStream* ioStream)
{
    SInt32 length = 0;
    PX_PROPAGATE(ioStream->ReadLong(&length));
    if (length <= 0)
        return noErr;
    // The length is checked against what the stream still holds before it is used to allocate
    // memory.
    PX_REQUIRE_AS(length <= ioStream->GetRemainingBytes(), "buffer != NULL", "EXIT_ERROR", paramErr);
    const std::unique_ptr<UInt8[]> buffer(new (std::nothrow) UInt8[static_cast<size_t>(length)]);
    PX_REQUIRE_AS(buffer != nullptr, "buffer != NULL", "EXIT_ERROR", OSStatus(memFullErr));
    PX_TRY_AS(ioStream->ReadBytes(buffer.get(), length, true), "err == 0 ", "EXIT_RELEASE_BUFFER_ERROR");
    RunaStyleRunInfo run {};
    RunaStyle style = nullptr;
    ItemCount runs = 0, styles = 0;
    // There is room for exactly one run and one style, matching what the writer puts in.
    const OSStatus status = RunaUnflattenStyleRunsFromStream(kRunaFlattenedStyleRunsFormat, 0,
        static_cast<ByteCount>(length), buffer.get(), 1, 1, &run, &style, &runs, &styles);
    if (status != noErr) {
        PX_REPORT("err == 0 ", "EXIT_RELEASE_PRELINKSTYLE_ERROR", status);
        // A style that cannot be rebuilt also removes the one held before, so the run does not go
        // on with a saved look that did not come from this stream.
        if (fPreLinkRunaStyle != nullptr)
            RunaDisposeStyle(fPreLinkRunaStyle);
        fPreLinkRunaStyle = nullptr;
        return status;
    }
    PX_CHECK_MESSAGE(runs == 1 && styles == 1, "runInfoCount == 1 && styleObjectCount==1",
        "###Warning. More than one style in prelink Style.");
    if (fPreLinkRunaStyle != nullptr)
        RunaDisposeStyle(fPreLinkRunaStyle);
    // The run owns the style made by the unflattening call; FreeData or TakeBackPreLinkStyle
    // disposes of it later.
    fPreLinkRunaStyle = style;
    return noErr;
}
