// Dividing text into runs of one direction, script and font, shaping each, and remembering the result.

#include "Text/Shaper.h"
#include "Kybase/UnicodeLibrary.h"

#include "Kybase/Strings.h"
#include "Support/ScopeGuard.h"
#include "Text/FontCatalog.h"

#include <hb-ot.h>
#include <hb.h>
#include <tuple>

namespace Unicode = Kybase::Unicode;

namespace Text {

namespace {

constexpr char16_t kFirstRightToLeft = 0x0590;
constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr char16_t kDelete = 0x7F;
/// Legacy text has these symbols among its control characters.
constexpr std::pair<char16_t, char16_t> kControlSymbols[] = { { 0x11, u'⌘' }, { 0x12, u'✓' }, { 0x13, u'◆' } };

DwFontRef GlobalFallback(UTF32Char inCharacter, DwFontRef inFont, const void*)
{
    return FallbackFor(inCharacter, inFont);
}

/// The script that a character joins a run by: inherited and unknown ones join any.
UInt32 LookUpScript(UTF32Char inCharacter)
{
    const UInt32 script = hb_unicode_script(hb_unicode_funcs_get_default(), inCharacter);
    return script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN ? UInt32(HB_SCRIPT_COMMON) : script;
}

/// Marks and joiners stay in the font of what they follow, so that they are shaped with it.
DwFontRef ChooseFont(
    UTF32Char inCharacter, DwFontRef inFont, DwFontRef inPrevious, FallbackChooser inChooser, const void* inContext)
{
    constexpr UTF32Char kFirstSpecial = 0xA0;
    if (inCharacter >= kFirstSpecial) {
        const bool isMark = (Unicode::CategoryMask(inCharacter) & U_GC_M_MASK) != 0;
        if ((isMark && inPrevious->GlyphFor(inCharacter) != 0)
            || Unicode::u_hasBinaryProperty(inCharacter, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            return inPrevious;
    }
    if (inFont->GlyphFor(inCharacter) != 0 || inChooser == nullptr)
        return inFont;
    const DwFontRef fallback = inChooser(inCharacter, inFont, inContext);
    return fallback != nullptr ? fallback : inFont;
}

}

UInt32 ScriptOf(UTF32Char inCharacter)
{
    // Those of Basic Latin, which nearly all text is made of, are looked up once.
    constexpr UTF32Char kBasicLatinEnd = 0x80;
    static const auto sBasicLatin = [] {
        std::array<UInt32, kBasicLatinEnd> scripts {};
        for (UTF32Char character = 0; character < kBasicLatinEnd; ++character)
            scripts[character] = LookUpScript(character);
        return scripts;
    }();
    return inCharacter < kBasicLatinEnd ? sBasicLatin[inCharacter] : LookUpScript(inCharacter);
}

std::vector<ShapeItem> Itemize(std::u16string_view inText, size_t inStart, size_t inEnd, DwFontRef inFont,
    FallbackChooser inChooser, const void* inContext)
{
    std::vector<ShapeItem> runs;
    for (size_t index = inStart; index < inEnd;) {
        const size_t start = index;
        const UTF32Char character = Kybase::NextCharacter(inText.substr(0, inEnd), index);
        const DwFontRef font =
            ChooseFont(character, inFont, runs.empty() ? inFont : runs.back().font, inChooser, inContext);
        const UInt32 script = ScriptOf(character);

        ShapeItem* last = runs.empty() ? nullptr : &runs.back();
        if (last == nullptr || last->font != font
            || (script != last->script && script != HB_SCRIPT_COMMON && last->script != HB_SCRIPT_COMMON)) {
            runs.push_back({ start, index, font, script });
            continue;
        }
        last->end = index;
        if (script != HB_SCRIPT_COMMON)
            last->script = script;
    }
    return runs;
}

namespace {

// Contextual alternates would turn "->" in a label into an arrow.
constexpr hb_feature_t kNoAlternates { HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END };

bool IsPlain(const ShapeItem& inItem)
{
    return inItem.script == HB_SCRIPT_LATIN || inItem.script == HB_SCRIPT_COMMON;
}

void ShapeWhole(std::u16string_view inText, const ShapeItem& inItem, bool inIsRightToLeft,
    std::span<const ShapeFeature> inFeatures, ShapedText& ioGlyphs)
{
    const bool isPlain = IsPlain(inItem);
    std::vector<hb_feature_t> features;
    if (isPlain)
        features.push_back(kNoAlternates);
    for (const ShapeFeature& feature : inFeatures)
        features.push_back({ feature.tag, feature.value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END });

    const Owned<hb_buffer_t*, hb_buffer_destroy> buffer(hb_buffer_create());
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(inText.data()), inText.size(), inItem.start,
        inItem.end - inItem.start);
    hb_buffer_set_direction(buffer, inIsRightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, isPlain ? HB_SCRIPT_LATIN : hb_script_t(inItem.script));
    hb_shape(inItem.font->shaper, buffer, features.data(), features.size());

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const float em = inItem.font->unitsPerEm;
    for (unsigned index = 0; index < count; ++index) {
        const hb_glyph_position_t& position = positions[index];
        ioGlyphs.push_back({ inItem.font, DwGlyph(infos[index].codepoint), infos[index].cluster,
            position.x_advance / em, { position.x_offset / em, position.y_offset / em } });
    }
}

ShapedText ShapeAfresh(DwFontRef inFont, std::u16string_view inText)
{
    std::u16string text(inText);
    std::ranges::transform(text, text.begin(), Displayed);
    ShapedText glyphs;
    glyphs.reserve(text.size());
    const auto shapeStretch = [&](size_t inStart, size_t inLength, bool inIsRightToLeft) {
        std::vector<ShapeItem> runs = Itemize(text, inStart, inStart + inLength, inFont, GlobalFallback, nullptr);
        if (inIsRightToLeft)
            std::ranges::reverse(runs);
        for (const ShapeItem& run : runs)
            ShapeInto(text, run, inIsRightToLeft, {}, glyphs);
    };
    if (RunsOnlyLeftToRight(text)) {
        shapeStretch(0, text.size(), false);
        return glyphs;
    }

    UErrorCode status = U_ZERO_ERROR;
    const Owned<UBiDi*, Unicode::Disposer<Unicode::ubidi_close>> directions(Unicode::ubidi_open());
    Unicode::ubidi_setPara(directions, text.data(), text.size(), UBIDI_DEFAULT_LTR, nullptr, &status);
    const int count = Unicode::ubidi_countRuns(directions, &status);
    for (int index = 0; index < count; ++index) {
        int start = 0;
        int length = 0;
        const bool isRightToLeft = Unicode::ubidi_getVisualRun(directions, index, &start, &length) == UBIDI_RTL;
        shapeStretch(start, length, isRightToLeft);
    }
    return glyphs;
}

/// Two generations: when the young one is full the old one is dropped, with whatever was not used meanwhile.
class ShapeCache {
public:
    template<typename Make>
    std::shared_ptr<const ShapedText> Get(DwFontRef inFont, std::u16string_view inText, Make inMake)
    {
        const std::lock_guard lock(fMutex);
        if (const auto found = fYoung.find({ inFont, inText }); found != fYoung.end())
            return Lend(found->second);

        const auto old = fOld.find({ inFont, inText });
        const auto entry =
            old != fOld.end() ? old->second : std::make_shared<Entry>(Entry { std::u16string(inText), inMake() });
        fYoungBytes += sizeof(Entry) + inText.size() * (sizeof(ShapedGlyph) + sizeof(char16_t));
        if (fYoungBytes > kGenerationBytes) {
            fOld = std::exchange(fYoung, {});
            fYoungBytes = 0;
        }
        fYoung.emplace(Key { inFont, entry->text }, entry);
        return Lend(entry);
    }

private:
    static constexpr size_t kGenerationBytes = 1 << 20;

    struct Entry {
        std::u16string text;
        ShapedText glyphs;
    };
    /// A stored key looks at its entry's text.
    using Key = std::pair<DwFontRef, std::u16string_view>;
    struct KeyHash {
        size_t operator()(const Key& inKey) const
        {
            return std::hash<DwFontRef>()(inKey.first) ^ std::hash<std::u16string_view>()(inKey.second);
        }
    };

    static std::shared_ptr<const ShapedText> Lend(const std::shared_ptr<Entry>& inEntry)
    {
        return { inEntry, &inEntry->glyphs };
    }

    std::mutex fMutex;
    std::unordered_map<Key, std::shared_ptr<Entry>, KeyHash> fYoung;
    std::unordered_map<Key, std::shared_ptr<Entry>, KeyHash> fOld;
    size_t fYoungBytes = 0;
};

constexpr hb_tag_t kFractionFeatures[] = { HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'),
    HB_TAG('d', 'n', 'o', 'm'), HB_TAG_NONE };

/// Whether a lookup that shaping in a script and direction applies looks at a space, the fraction features' lookups
/// only when asked: only a font without one shapes the words of a run apart with the result of the whole run.
bool LooksAtSpaces(DwFontRef inFont, UInt32 inScript, bool inIsRightToLeft, bool inCountsFractions)
{
    hb_face_t* face = hb_font_get_face(inFont->shaper);
    hb_codepoint_t space = 0;
    if (!hb_font_get_nominal_glyph(inFont->shaper, u' ', &space))
        return true;
    // The older tables have no lookups to look through: a font with them is shaped whole.
    for (const hb_tag_t table : { HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'),
             HB_TAG('k', 'e', 'r', 'x') }) {
        const Owned<hb_blob_t*, hb_blob_destroy> blob(hb_face_reference_table(face, table));
        if (hb_blob_get_length(blob) > 0)
            return true;
    }
    // Shaped as ShapeWhole shapes it: plain text as Latin without contextual alternates.
    const bool isPlain = inScript == HB_SCRIPT_LATIN || inScript == HB_SCRIPT_COMMON;
    hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
    properties.direction = inIsRightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
    properties.script = isPlain ? HB_SCRIPT_LATIN : hb_script_t(inScript);
    properties.language = hb_language_get_default();
    const Owned<hb_shape_plan_t*, hb_shape_plan_destroy> plan(
        hb_shape_plan_create_cached(face, &properties, &kNoAlternates, isPlain ? 1 : 0, nullptr));
    for (const hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
        const Owned<hb_set_t*, hb_set_destroy> planned(hb_set_create());
        const Owned<hb_set_t*, hb_set_destroy> fractions(hb_set_create());
        hb_ot_shape_plan_collect_lookups(plan, table, planned);
        hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, kFractionFeatures, fractions);
        if (inCountsFractions)
            hb_set_union(planned, fractions);
        else
            hb_set_subtract(planned, fractions);
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(planned, &lookup);) {
            const Owned<hb_set_t*, hb_set_destroy> glyphs(hb_set_create());
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, glyphs, glyphs, glyphs, glyphs);
            if (hb_set_has(glyphs, space))
                return true;
        }
    }
    return false;
}

/// Each word with the spaces after it is shaped once and kept, so that text that repeats its words costs little.
void ShapeWords(std::u16string_view inText, const ShapeItem& inItem, ShapedText& ioGlyphs)
{
    static Immortal<ShapeCache> sWords;
    // The search for a space stops at the item's end: a paragraph of many short items must not be read to its end
    // for each of them.
    const std::u16string_view upToEnd = inText.substr(0, inItem.end);
    for (size_t start = inItem.start; start < inItem.end;) {
        size_t end = std::min(upToEnd.find(u' ', start), inItem.end);
        while (end < inItem.end && inText[end] == u' ')
            ++end;
        const std::u16string_view word = inText.substr(start, end - start);
        const auto glyphs = sWords->Get(inItem.font, word, [&] {
            ShapedText shaped;
            ShapeWhole(word, { 0, word.size(), inItem.font, inItem.script }, false, {}, shaped);
            return shaped;
        });
        for (ShapedGlyph glyph : *glyphs) {
            glyph.cluster += start;
            ioGlyphs.push_back(glyph);
        }
        start = end;
    }
}

}

bool ShapesApartAtSpaces(DwFontRef inFont, UInt32 inScript, bool inIsRightToLeft, bool inNearFractions)
{
    using Question = std::tuple<DwFontRef, UInt32, bool, bool>;
    struct QuestionHash {
        size_t operator()(const Question& inQuestion) const
        {
            const auto& [font, script, isRightToLeft, nearFractions] = inQuestion;
            return std::hash<DwFontRef>()(font) ^ (size_t(script) << 2 | size_t(isRightToLeft) << 1 | nearFractions);
        }
    };
    static std::mutex sMutex;
    static Immortal<std::unordered_map<Question, bool, QuestionHash>> sAnswers;
    const std::lock_guard lock(sMutex);
    const auto [answer, isNew] = sAnswers->try_emplace({ inFont, inScript, inIsRightToLeft, inNearFractions }, false);
    if (isNew)
        answer->second = !LooksAtSpaces(inFont, inScript, inIsRightToLeft, inNearFractions);
    return answer->second;
}

bool ShapesWordByWord(DwFontRef inFont, bool inNearFractions)
{
    return ShapesApartAtSpaces(inFont, HB_SCRIPT_LATIN, false, inNearFractions);
}

void ShapeInto(std::u16string_view inText, const ShapeItem& inItem, bool inIsRightToLeft,
    std::span<const ShapeFeature> inFeatures, ShapedText& ioGlyphs)
{
    const std::u16string_view item = inText.substr(inItem.start, inItem.end - inItem.start);
    if (!inIsRightToLeft && inFeatures.empty() && IsPlain(inItem) && item.find(kFractionSlash) == item.npos
        && ShapesWordByWord(inItem.font, false))
        ShapeWords(inText, inItem, ioGlyphs);
    else
        ShapeWhole(inText, inItem, inIsRightToLeft, inFeatures, ioGlyphs);
}

std::shared_ptr<const ShapedText> Shape(DwFontRef inFont, std::u16string_view inText)
{
    static Immortal<ShapeCache> sCache;
    return inFont != nullptr ? sCache->Get(inFont, inText, [&] { return ShapeAfresh(inFont, inText); })
                             : std::make_shared<ShapedText>();
}

char16_t Displayed(char16_t inCharacter)
{
    if (inCharacter == u'\t' || IsLineEnd(inCharacter))
        return u' ';
    if (inCharacter >= u' ' && inCharacter != kDelete)
        return inCharacter;
    const auto* symbol = std::ranges::find(kControlSymbols, inCharacter, &std::pair<char16_t, char16_t>::first);
    return symbol != std::end(kControlSymbols) ? symbol->second : kZeroWidthSpace;
}

bool IsLineEnd(char16_t inCharacter)
{
    return inCharacter == u'\n' || inCharacter == u'\r' || inCharacter == u'\u2028' || inCharacter == u'\u2029';
}

bool RunsOnlyLeftToRight(std::u16string_view inText)
{
    constexpr UInt32 kDirectional = U_MASK(U_RIGHT_TO_LEFT) | U_MASK(U_RIGHT_TO_LEFT_ARABIC) | U_MASK(U_ARABIC_NUMBER)
        | U_MASK(U_LEFT_TO_RIGHT_EMBEDDING) | U_MASK(U_LEFT_TO_RIGHT_OVERRIDE) | U_MASK(U_RIGHT_TO_LEFT_EMBEDDING)
        | U_MASK(U_RIGHT_TO_LEFT_OVERRIDE) | U_MASK(U_POP_DIRECTIONAL_FORMAT) | U_MASK(U_LEFT_TO_RIGHT_ISOLATE)
        | U_MASK(U_RIGHT_TO_LEFT_ISOLATE) | U_MASK(U_FIRST_STRONG_ISOLATE) | U_MASK(U_POP_DIRECTIONAL_ISOLATE);
    for (size_t index = 0; index < inText.size();) {
        if (inText[index] < kFirstRightToLeft) {
            ++index;
            continue;
        }
        UChar32 character = 0;
        U16_NEXT(inText.data(), index, inText.size(), character);
        if ((U_MASK(Unicode::u_charDirection(character)) & kDirectional) != 0)
            return false;
    }
    return true;
}

bool IsHangingSpace(char16_t inCharacter)
{
    return inCharacter == u' ' || inCharacter == u'\t' || inCharacter == u'\u3000' || IsLineEnd(inCharacter);
}

}
