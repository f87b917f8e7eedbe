// Runa's view of the faces: their names, their variations, and lists of fallbacks.

#include "Dwend/Font.h"
#include "Dwend/ShapingLibrary.h"
#include "Kybase/Strings.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Text/FontCatalog.h"
#include "Text/LegacyNames.h"
#include "Text/RunaLayout.h"

#include <Platform/RunaFonts.h>

#include <hb-ot.h>

#include <set>

namespace Unicode = Kybase::Unicode;

using namespace Text;

namespace {

// One name of a face as a caller receives it. The bytes are already in the encoding of their
// platform, two bytes a unit for Unicode, and they carry no terminator, so their length is the
// only sign of where they end.
struct Name {
    FontNameCode code;
    FontPlatformCode platform;
    std::string bytes;
};

// Fills a caller's array under the convention that the array calls here share: it copies no more
// than there is room for, but reports how many there are. With five values and room for three,
// three are copied and the count says five. A caller can so pass a null array first to learn the
// size. T has to be named at the call, as it cannot be deduced from a vector.
template<typename T>
void CopyOut(std::span<const T> inValues, T* outValues, ItemCount inCapacity, ItemCount* outCount)
{
    if (outValues != nullptr)
        std::copy_n(inValues.begin(), std::min<size_t>(inValues.size(), inCapacity), outValues);
    StoreIfWanted(outCount, inValues.size());
}

/// The tables of the face's file; the empty face when it cannot be read.
hb_face_t* TablesOf(const Face& inFace)
{
    // Either face is borrowed: the font keeps its own alive, and the empty one is HarfBuzz's
    // shared constant, so callers must not destroy the result. The empty face has no axes,
    // instances, names or features, which lets the callers go on without a test of their own.
    return inFace.Font() != nullptr ? Shaping::hb_font_get_face(inFace.Font()->Shaper()) : Shaping::hb_face_get_empty();
}

// The axes in the order of the font's own table. RunaGetIndFontVariation takes its index from this
// order, and the coordinates of a named instance follow it too.
std::vector<hb_ot_var_axis_info_t> AxesOf(const Face& inFace)
{
    unsigned count = Shaping::hb_ot_var_get_axis_count(TablesOf(inFace));
    std::vector<hb_ot_var_axis_info_t> axes(count);
    // The count goes in as the room in the array and comes back as the number of axes written.
    Shaping::hb_ot_var_get_axis_infos(TablesOf(inFace), 0, &count, axes.data());
    return axes;
}

ItemCount InstanceCount(const Face& inFace)
{
    return Shaping::hb_ot_var_get_named_instance_count(TablesOf(inFace));
}

/// Few fonts carry legacy names, so each name is made up in both forms: the legacy one only where the Roman encoding
/// has every character of it, as a font's own legacy names are. A name of question marks would stand for a name that
/// the font does not have, and for every other such name of its length.
std::vector<Name> NamesOf(const Face& inFace)
{
    std::vector<Name> names;
    // Adds the Unicode form of a name first and the legacy form, if there is one, right behind it.
    // A search that takes any platform therefore finds the Unicode form.
    const auto add = [&](FontNameCode inCode, const std::string& inText) {
        std::string units;
        // Each UTF-16 unit is written high byte first, whatever the byte order of the machine:
        // U+00E9 becomes the bytes 00 E9. A character beyond U+FFFF gives two units and so four
        // bytes.
        for (const char16_t unit : Kybase::FromUTF8(inText))
            units += { char(unit >> CHAR_BIT), char(unit) };
        names.push_back({ inCode, kFontUnicodePlatform, units });
        if (std::optional<std::string> legacy = ToExactLegacyName(inText))
            names.push_back({ inCode, kFontLegacyPlatform, std::move(*legacy) });
    };
    add(kFontFamilyName, inFace.familyName);
    add(kFontStyleName, inFace.styleName);
    // The face nearest to plain in its family goes by the family name alone as its full name; the
    // others have their style name added after a space.
    add(kFontFullName,
        NearestFace(inFace.family, kFacePlain) == &inFace ? inFace.familyName
                                                          : inFace.familyName + ' ' + inFace.styleName);
    add(kFontPostScriptName, inFace.postScriptName);
    // The names of the instances come after the four fixed ones, so the indices of those do not
    // depend on the font's variations.
    for (ItemCount instance = 0; instance < InstanceCount(inFace); ++instance) {
        const FontNameCode code = Shaping::hb_ot_var_named_instance_get_subfamily_name_id(TablesOf(inFace), instance);
        // HarfBuzz cuts a longer name to fit this buffer and still ends it with a null, so the
        // text can be read as a C string.
        char text[sizeof(Str255)];
        unsigned size = sizeof text;
        // Instances may share a name code, or use one that was added above; such a code is added
        // once, with the first text found for it. The invalid language makes HarfBuzz take
        // English, which agrees with the language that the name calls report. A result of zero
        // means that the font has no such name, and the instance is then left out.
        if (std::ranges::count(names, code, &Name::code) == 0
            && Shaping::hb_ot_name_get_utf8(TablesOf(inFace), code, HB_LANGUAGE_INVALID, &size, text) != 0)
            add(code, text);
    }
    return names;
}

/// Calls a function with the face that an id stands for.
template<typename Function>
OSStatus WithFace(RunaFontID inFont, Function inFunction)
{
    const Face* face = FaceWithID(inFont);
    if (face == nullptr)
        return kRunaInvalidFontErr;
    // The function may return nothing when it cannot fail, and success is reported for it;
    // otherwise its own status is passed on.
    if constexpr (std::is_void_v<decltype(inFunction(*face))>) {
        inFunction(*face);
        return noErr;
    } else {
        return inFunction(*face);
    }
}

}

OSStatus RunaFontCount(ItemCount* outCount)
try {
    // With a null array and no room, the call below only counts.
    return RunaGetFontIDs(nullptr, 0, outCount);
}
PX_CATCH(memFullErr)

OSStatus RunaGetFontIDs(RunaFontID* outFonts, ItemCount inCapacity, ItemCount* outCount)
try {
    // Ids are listed family by family, in the catalogue's order. They are gathered in full before
    // any is copied, so that the count is right even when the caller's array is too short.
    std::vector<RunaFontID> fonts;
    for (const Family& family : AllFamilies()) {
        for (const Face* face : family.faces)
            fonts.push_back(face->id);
    }
    CopyOut<RunaFontID>(fonts, outFonts, inCapacity, outCount);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaCountFontNames(RunaFontID inFont, ItemCount* outCount)
try {
    // The two encodings of a name count as two names, just as RunaGetIndFontName numbers them.
    return WithFace(inFont, [&](const Face& inFace) { StoreIfWanted(outCount, NamesOf(inFace).size()); });
}
PX_CATCH(memFullErr)

OSStatus RunaGetIndFontName(RunaFontID inFont, ItemCount inIndex, ByteCount inCapacity, Ptr outName,
    ByteCount* outLength, FontNameCode* outCode, FontPlatformCode* outPlatform, FontScriptCode* outScript,
    FontLanguageCode* outLanguage)
try {
    return WithFace(inFont, [&](const Face& inFace) -> OSStatus {
        // The list is built anew for each call. An index keeps its meaning between calls because
        // the list comes out in the same order for the same face.
        const std::vector<Name> names = NamesOf(inFace);
        if (inIndex >= names.size())
            return paramErr;
        // A name that does not fit is cut to the capacity, while the length reported is that of
        // the whole name.
        CopyOut<char>(names[inIndex].bytes, outName, inCapacity, outLength);
        StoreIfWanted(outCode, names[inIndex].code);
        StoreIfWanted(outPlatform, names[inIndex].platform);
        // Script and language are the same for every name, since NamesOf makes up its names in
        // Roman script and English only.
        StoreIfWanted(outScript, kFontRomanScript);
        StoreIfWanted(outLanguage, kFontEnglishLanguage);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaFindFontName(RunaFontID inFont, FontNameCode inCode, FontPlatformCode inPlatform, FontScriptCode inScript,
    FontLanguageCode inLanguage, ByteCount inCapacity, Ptr outName, ByteCount* outLength, ItemCount* outIndex)
try {
    return WithFace(inFont, [&](const Face& inFace) -> OSStatus {
        // A caller may leave script and language open or ask for the one pair that names are
        // reported with. Any other request ends as a name that is not set.
        const bool languageFits = (inScript == kFontNoScriptCode || inScript == kFontRomanScript)
            && (inLanguage == kFontNoLanguageCode || inLanguage == kFontEnglishLanguage);
        const std::vector<Name> names = NamesOf(inFace);
        // The first match wins. With no platform given, that is the Unicode form, which NamesOf
        // puts ahead of the legacy one.
        const auto found = std::ranges::find_if(names, [&](const Name& inName) {
            return inName.code == inCode && (inPlatform == kFontNoPlatformCode || inPlatform == inName.platform);
        });
        if (!languageFits || found == names.end())
            return kRunaNotSetErr;
        CopyOut<char>(found->bytes, outName, inCapacity, outLength);
        // The index fits RunaGetIndFontName, as both calls number the list from NamesOf.
        StoreIfWanted(outIndex, found - names.begin());
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaFindFontFromName(const char* iName, ByteCount iNameLength, FontNameCode iFontNameCode,
    FontPlatformCode iFontNamePlatform, FontScriptCode iFontNameScript, FontLanguageCode iFontNameLanguage,
    RunaFontID* oFontID)
try {
    if (iName == nullptr)
        return paramErr;
    const bool languageFits = (iFontNameScript == kFontNoScriptCode || iFontNameScript == kFontRomanScript)
        && (iFontNameLanguage == kFontNoLanguageCode || iFontNameLanguage == kFontEnglishLanguage);
    // The name is counted rather than terminated, and may hold zero bytes, as the Unicode form of
    // any Latin text does.
    const std::string_view wanted(iName, iNameLength);
    for (const Family& family : AllFamilies()) {
        for (const Face* face : family.faces) {
            const std::vector<Name> names = NamesOf(*face);
            // Names are compared byte for byte, so case matters and the caller must pass the
            // encoding of the platform. With no platform given, the bytes may match either form.
            const bool matches = std::ranges::any_of(names, [&](const Name& inName) {
                return inName.code == iFontNameCode
                    && (iFontNamePlatform == kFontNoPlatformCode || iFontNamePlatform == inName.platform)
                    && inName.bytes == wanted;
            });
            if (languageFits && matches) {
                // The first face in the catalogue's order is taken. A family name, which several
                // faces may share, thus gives the first of those faces.
                StoreIfWanted(oFontID, face->id);
                return noErr;
            }
        }
    }
    return kRunaInvalidFontErr;
}
PX_CATCH(memFullErr)

namespace {

/// The features that a face's tables offer, as legacy types and selectors.
std::vector<FeatureMapping> FeaturesOf(const Face& inFace)
{
    // A set, because a tag can turn up several times within a table, and in both the substitution
    // and the positioning table.
    std::set<hb_tag_t> tags;
    for (const hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
        // Called without an array, HarfBuzz only returns the total; the second call then fills an
        // array of that size.
        unsigned count = Shaping::hb_ot_layout_table_get_feature_tags(TablesOf(inFace), table, 0, nullptr, nullptr);
        std::vector<hb_tag_t> found(count);
        Shaping::hb_ot_layout_table_get_feature_tags(TablesOf(inFace), table, 0, &count, found.data());
        tags.insert(found.begin(), found.end());
    }
    std::vector<FeatureMapping> features;
    // The mappings are walked instead of the tags, so that the result has the order of the mapping
    // table and a tag that stands for several selectors yields each of them.
    std::ranges::copy_if(FeatureMappings(), std::back_inserter(features),
        [&](const FeatureMapping& inMapping) { return tags.contains(inMapping.tag); });
    return features;
}

// Several selectors can belong to one type, so each type is kept only at its first appearance. The
// order is that of FeaturesOf.
std::vector<RunaFontFeatureType> TypesOf(const Face& inFace)
{
    std::vector<RunaFontFeatureType> types;
    for (const FeatureMapping& feature : FeaturesOf(inFace)) {
        if (std::ranges::find(types, feature.type) == types.end())
            types.push_back(feature.type);
    }
    return types;
}

// A type that the face does not offer gives an empty list, which the calls below report as a count
// of zero with noErr, not as an error.
std::vector<RunaFontFeatureSelector> SelectorsOf(const Face& inFace, RunaFontFeatureType inType)
{
    std::vector<RunaFontFeatureSelector> selectors;
    for (const FeatureMapping& feature : FeaturesOf(inFace)) {
        if (feature.type == inType)
            selectors.push_back(feature.selector);
    }
    return selectors;
}

}

OSStatus RunaCountFontFeatureTypes(RunaFontID iFont, ItemCount* oTypeCount)
try {
    // Counting goes through the listing call, so the count cannot differ from what that call would
    // deliver.
    return RunaGetFontFeatureTypes(iFont, 0, nullptr, oTypeCount);
}
PX_CATCH(memFullErr)

OSStatus RunaGetFontFeatureTypes(
    RunaFontID iFont, ItemCount iMaximumTypes, RunaFontFeatureType oTypes[], ItemCount* oActualTypeCount)
try {
    return WithFace(iFont, [&](const Face& inFace) {
        CopyOut<RunaFontFeatureType>(TypesOf(inFace), oTypes, iMaximumTypes, oActualTypeCount);
    });
}
PX_CATCH(memFullErr)

OSStatus RunaCountFontFeatureSelectors(RunaFontID iFont, RunaFontFeatureType iType, ItemCount* oSelectorCount)
try {
    return RunaGetFontFeatureSelectors(iFont, iType, 0, nullptr, oSelectorCount);
}
PX_CATCH(memFullErr)

OSStatus RunaGetFontFeatureSelectors(RunaFontID iFont, RunaFontFeatureType iType, ItemCount iMaximumSelectors,
    RunaFontFeatureSelector oSelectors[], ItemCount* oActualSelectorCount)
try {
    return WithFace(iFont, [&](const Face& inFace) {
        CopyOut<RunaFontFeatureSelector>(
            SelectorsOf(inFace, iType), oSelectors, iMaximumSelectors, oActualSelectorCount);
    });
}
PX_CATCH(memFullErr)

OSStatus RunaCountFontVariations(RunaFontID inFont, ItemCount* outCount)
try {
    return WithFace(inFont, [&](const Face& inFace) { StoreIfWanted(outCount, AxesOf(inFace).size()); });
}
PX_CATCH(memFullErr)

OSStatus RunaGetIndFontVariation(RunaFontID inFont, ItemCount inIndex, RunaFontVariationAxis* outAxis,
    RunaFontVariationValue* outMinimum, RunaFontVariationValue* outMaximum, RunaFontVariationValue* outDefault)
try {
    return WithFace(inFont, [&](const Face& inFace) -> OSStatus {
        const auto axes = AxesOf(inFace);
        // Indices start at zero and follow the font's own axis order.
        if (inIndex >= axes.size())
            return paramErr;
        StoreIfWanted(outAxis, axes[inIndex].tag);
        // HarfBuzz gives the limits as floating point numbers; the interface wants them in fixed
        // point.
        StoreIfWanted(outMinimum, ToFixed(axes[inIndex].min_value));
        StoreIfWanted(outMaximum, ToFixed(axes[inIndex].max_value));
        StoreIfWanted(outDefault, ToFixed(axes[inIndex].default_value));
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaCountFontInstances(RunaFontID inFont, ItemCount* outCount)
try {
    return WithFace(inFont, [&](const Face& inFace) { StoreIfWanted(outCount, InstanceCount(inFace)); });
}
PX_CATCH(memFullErr)

OSStatus RunaGetFontInstance(RunaFontID inFont, ItemCount inIndex, ItemCount inCapacity, RunaFontVariationAxis* outAxes,
    RunaFontVariationValue* outValues, ItemCount* outCount)
try {
    return WithFace(inFont, [&](const Face& inFace) -> OSStatus {
        // Checked before HarfBuzz is asked, so that an index past the last instance is an error
        // and not an instance without coordinates.
        if (inIndex >= InstanceCount(inFace))
            return paramErr;
        const auto axes = AxesOf(inFace);
        unsigned count = axes.size();
        std::vector<float> values(count);
        // The coordinates arrive one for each axis in the order of AxesOf, which is why one index
        // serves both arrays below.
        Shaping::hb_ot_var_named_instance_get_design_coords(TablesOf(inFace), inIndex, &count, values.data());
        // One capacity bounds both arrays, and either may be null. The count stored afterwards is
        // that of all the coordinates, so a short array can be noticed.
        for (ItemCount axis = 0; axis < std::min(count, inCapacity); ++axis) {
            if (outAxes != nullptr)
                outAxes[axis] = axes[axis].tag;
            if (outValues != nullptr)
                outValues[axis] = ToFixed(values[axis]);
        }
        StoreIfWanted(outCount, count);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaGetFontInstanceNameCode(RunaFontID inFont, ItemCount inIndex, FontNameCode* outCode)
try {
    return WithFace(inFont, [&](const Face& inFace) -> OSStatus {
        if (inIndex >= InstanceCount(inFace))
            return paramErr;
        // The code can be given to RunaFindFontName, as NamesOf lists the names of instances under
        // the same codes.
        StoreIfWanted(outCode, Shaping::hb_ot_var_named_instance_get_subfamily_name_id(TablesOf(inFace), inIndex));
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus RunaCreateFontFallbacks(RunaFontFallbacks* outFallbacks)
try {
    if (outFallbacks == nullptr)
        return paramErr;
    *outFallbacks = std::make_unique<OpaqueRunaFontFallbacks>().release();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaDisposeFontFallbacks(RunaFontFallbacks inFallbacks)
try {
    // Takes the object over and deletes it on the way out. A null reference deletes nothing and is
    // reported as paramErr.
    const std::unique_ptr<OpaqueRunaFontFallbacks> fallbacks(inFallbacks);
    return fallbacks ? noErr : paramErr;
}
PX_CATCH(memFullErr)

OSStatus RunaSetObjFontFallbacks(
    RunaFontFallbacks inFallbacks, ItemCount inCount, const RunaFontID* inFonts, RunaFontFallbackMethod inMethod)
try {
    // An empty list may come with a null array; only a count without an array is refused.
    if (inFallbacks == nullptr || (inFonts == nullptr && inCount != 0) || inMethod > kRunaSequentialFallbacksExclusive)
        return paramErr;
    // All ids are checked before the object is touched, so a single unknown font leaves the
    // earlier list and method as they were.
    if (!std::all_of(inFonts, inFonts + inCount, FaceWithID))
        return kRunaInvalidFontErr;
    *inFallbacks = { { inFonts, inFonts + inCount }, inMethod };
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaFONDtoFontID(SInt16 iFONDNumber, Style iFONDStyle, RunaFontID* oFontID)
try {
    FMFont font = kInvalidFont;
    // The Font Manager picks the font for the family and style; whatever its error, the caller
    // sees an invalid font.
    if (FMGetFontFromFontFamilyInstance(iFONDNumber, iFONDStyle, &font, nullptr) != noErr)
        return kRunaInvalidFontErr;
    StoreIfWanted(oFontID, font);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunaFontIDtoFOND(RunaFontID iFontID, SInt16* oFONDNumber, Style* oFONDStyle)
try {
    return WithFace(iFontID, [&](const Face& inFace) {
        StoreIfWanted(oFONDNumber, inFace.family);
        StoreIfWanted(oFONDStyle, inFace.style);
    });
}
PX_CATCH(memFullErr)

namespace {

/// The font that the layout would take a character from that a style's font lacks.
DwFontRef SubstituteFor(
    const OpaqueRunaTextLayout& inLayout, UTF32Char inCharacter, DwFontRef inFont, Presentation inPresentation)
{
    const auto* fallbacks = inLayout.ControlAs<RunaFontFallbacks>(kRunaLineFontFallbacksTag).value_or(nullptr);
    // The caller's own list is tried first and in its order. The conditional makes a copy of the
    // list, or an empty one when no fallbacks are set, and the loop keeps that copy alive while it
    // runs.
    for (const RunaFontID id : fallbacks != nullptr ? fallbacks->fonts : std::vector<RunaFontID>()) {
        const Face* face = FaceWithID(id);
        // An id that has no face now, or whose face has no font, is passed over instead of ending
        // the search.
        if (face != nullptr && face->Font() != nullptr && face->Font()->GlyphFor(inCharacter) != 0)
            return face->Font();
    }
    // Reached when no listed face has the character; the general fallback then decides from the
    // font and the presentation.
    return FallbackFor(inCharacter, inFont, inPresentation);
}

// Control characters, line ends, default ignorables such as the zero width joiner, and combining
// marks such as U+0301 do not call for a font of their own. They neither start a substitution nor
// end one that is under way.
bool NeedsNoGlyph(UTF32Char inCharacter)
{
    return inCharacter < u' ' || IsLineEnd(char16_t(inCharacter))
        || Unicode::u_hasBinaryProperty(inCharacter, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
        || (Unicode::CategoryMask(inCharacter) & U_GC_M_MASK) != 0;
}

/// The font that the layout shows a character in instead of the style's; null when it keeps the style's. An emoji is
/// shown from a face of colour glyphs even where the style's font has it as text.
DwFontRef ShownInstead(
    const OpaqueRunaTextLayout& inLayout, UTF32Char inCharacter, Presentation inPresentation, DwFontRef inFont)
{
    if (NeedsNoGlyph(inCharacter))
        return nullptr;
    const bool has = inFont->GlyphFor(inCharacter) != 0;
    // The style's font is good enough if it has the character and the character is to be shown as
    // text, or if its glyphs are coloured anyway.
    if (has && (inPresentation == Presentation::kText || inFont->HasColourGlyphs()))
        return nullptr;
    const DwFontRef found = SubstituteFor(inLayout, inCharacter, inFont, inPresentation);
    // When the style's font has the character, only a colour face may displace it. When it lacks
    // the character, whatever was found is the answer, and null then means that no font was found.
    return has && (found == nullptr || !found->HasColourGlyphs()) ? nullptr : found;
}

}

OSStatus RunaMatchFontsToText(RunaTextLayout iTextLayout, UniCharArrayOffset iTextStart, UniCharCount iTextLength,
    RunaFontID* oFontID, UniCharArrayOffset* oChangedOffset, UniCharCount* oChangedLength)
try {
    if (!IsLayout(iTextLayout))
        return kRunaInvalidTextLayoutErr;
    // The marker for the end of the text is worked out only for a start that the layout holds.
    // Otherwise the length stays as given and the range check refuses it.
    const UInt32 length =
        iTextLength == kRunaToTextEnd && iTextLayout->Holds(iTextStart) ? iTextLayout->End() - iTextStart : iTextLength;
    if (!HoldsRange(iTextLayout, iTextStart, length))
        return kRunaInvalidTextRangeErr;
    // The view runs up to the layout's end and is indexed with the same offsets that the caller
    // uses.
    const std::u16string_view text(reinterpret_cast<const char16_t*>(iTextLayout->Characters()), iTextLayout->End());
    DwFontRef substitute = nullptr;
    UInt32 stretchStart = 0;
    // Finds the first stretch that wants one substitute font. In a text of two Latin letters, two
    // Chinese characters and a Latin letter, with a font that has only Latin, the stretch starts
    // at 2, its length grows to 1 and then 2, and the last letter ends it.
    for (size_t index = iTextStart; index < iTextStart + length;) {
        const size_t start = index;
        // Moves the index past the character, which may take two units. The cut at the range's end
        // keeps it from reading a second unit beyond the range.
        const UTF32Char character = Kybase::NextCharacter(text.substr(0, iTextStart + length), index);
        const DwFontRef font = iTextLayout->StyleAt(start)->Resolved().font;
        // The unit after the character is looked at even past the asked range, so that the
        // presentation does not depend on where the range ends; at the end of the text it counts
        // as zero.
        const Presentation presentation = PresentationOf(character, index < text.size() ? text[index] : 0);
        const DwFontRef found = ShownInstead(*iTextLayout, character, presentation, font);
        // A character that wants another font, or that is well served by its own, ends the
        // stretch. Characters that need no glyph stay in it.
        if (substitute != nullptr && found != substitute && !NeedsNoGlyph(character)) {
            index = start;
            break;
        }
        if (substitute == nullptr && found != nullptr) {
            substitute = found;
            stretchStart = start;
        }
        // Nothing to report yet. A character for which no font was found also passes here, so it
        // does not count as a substitution.
        if (substitute == nullptr)
            continue;
        // Written again for each character of the stretch, so the last value stands when the loop
        // ends for either reason.
        StoreIfWanted(oChangedLength, index - stretchStart);
    }
    // No substitution is needed; none of the output values has been written.
    if (substitute == nullptr)
        return noErr;
    StoreIfWanted(oFontID, FaceOf(substitute) != nullptr ? FaceOf(substitute)->id : kInvalidFont);
    StoreIfWanted(oChangedOffset, stretchStart);
    // The status tells that a stretch was found. To learn of later ones, the caller asks again
    // from the end of this one.
    return kRunaFontSubstitutionErr;
}
PX_CATCH(memFullErr)
