// Dividing text into runs of one direction, script and font, shaping each, and remembering the result.

#include "Text/Shaper.h"
#include "Kybase/UnicodeLibrary.h"

#include "Dwend/ShapingLibrary.h"
#include "Kybase/Strings.h"
#include "Support/ScopeGuard.h"
#include "Text/FontCatalog.h"
#include "Text/Lookups.h"
#include "Text/PlainShaping.h"

#include <hb-ot.h>
#include <hb.h>

#include <atomic>
#include <new>
#include <optional>
#include <tuple>

namespace Unicode = Kybase::Unicode;

namespace Text {

namespace {

constexpr char16_t kFirstRightToLeft = 0x0590;
constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr char16_t kDelete = 0x7F;
/// Holds the place of an embedded object, which its owner draws in the room that the character's style imposes.
constexpr char16_t kObjectReplacement = 0xFFFC;
/// Legacy text has these symbols among its control characters.
constexpr std::pair<char16_t, char16_t> kControlSymbols[] = { { 0x11, u'⌘' }, { 0x12, u'✓' }, { 0x13, u'◆' } };

DwFontRef GlobalFallback(UTF32Char inCharacter, DwFontRef inFont, Presentation inPresentation, const void*)
{
    return FallbackFor(inCharacter, inFont, inPresentation);
}

/// The script that a character joins a run by, as the shaper tags it: inherited and unknown ones join any.
UInt32 LookUpScript(UTF32Char inCharacter)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode code = Unicode::uscript_getScript(UChar32(inCharacter), &status);
    const char* const name = U_SUCCESS(status) ? Unicode::uscript_getShortName(code) : nullptr;
    if (name == nullptr || std::strlen(name) != sizeof(UInt32))
        return HB_SCRIPT_COMMON;
    const UInt32 script = HB_TAG(name[0], name[1], name[2], name[3]);
    return script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN ? UInt32(HB_SCRIPT_COMMON) : script;
}

/// Marks and joiners stay in the font of what they follow, so that they are shaped with it.
DwFontRef ChooseFont(UTF32Char inCharacter, Presentation inPresentation, DwFontRef inFont, DwFontRef inPrevious,
    FallbackChooser inChooser, const void* inContext)
{
    constexpr UTF32Char kFirstSpecial = 0xA0;
    if (inCharacter >= kFirstSpecial) {
        const bool isMark = (Unicode::CategoryMask(inCharacter) & U_GC_M_MASK) != 0;
        if ((isMark && inPrevious->GlyphFor(inCharacter) != 0)
            || Unicode::u_hasBinaryProperty(inCharacter, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            return inPrevious;
    }
    // An emoji is shown in colour where a face has it so, even when the font has a plain glyph for it.
    if (inPresentation == Presentation::kEmoji && inChooser != nullptr && !inFont->HasColourGlyphs()) {
        const DwFontRef colour = inChooser(inCharacter, inFont, inPresentation, inContext);
        if (colour != nullptr && colour->HasColourGlyphs())
            return colour;
    }
    if (inFont->GlyphFor(inCharacter) != 0 || inChooser == nullptr)
        return inFont;
    const DwFontRef fallback = inChooser(inCharacter, inFont, inPresentation, inContext);
    return fallback != nullptr ? fallback : inFont;
}

}

UInt32 ScriptOf(UTF32Char inCharacter)
{
    // In Basic Latin, which nearly all text is made of, only the letters are Latin.
    constexpr UTF32Char kBasicLatinEnd = 0x80;
    if (inCharacter < kBasicLatinEnd) {
        const bool isLetter = (inCharacter >= 'A' && inCharacter <= 'Z') || (inCharacter >= 'a' && inCharacter <= 'z');
        return isLetter ? UInt32(HB_SCRIPT_LATIN) : UInt32(HB_SCRIPT_COMMON);
    }
    return LookUpScript(inCharacter);
}

std::vector<ShapeItem> Itemize(std::u16string_view inText, size_t inStart, size_t inEnd, DwFontRef inFont,
    FallbackChooser inChooser, const void* inContext)
{
    std::vector<ShapeItem> runs;
    for (size_t index = inStart; index < inEnd;) {
        const size_t start = index;
        const UTF32Char character = Kybase::NextCharacter(inText.substr(0, inEnd), index);
        // Only the variation selectors that follow a character change its presentation, and they are single units.
        const Presentation presentation = PresentationOf(character, index < inEnd ? inText[index] : 0);
        const DwFontRef font =
            ChooseFont(character, presentation, inFont, runs.empty() ? inFont : runs.back().font, inChooser, inContext);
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

std::atomic<UInt64> sUnitsShaped = 0;

// Contextual alternates would turn "->" in a label into an arrow.
constexpr hb_feature_t kNoAlternates { HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END };

bool IsPlain(UInt32 inScript)
{
    return inScript == HB_SCRIPT_LATIN || inScript == HB_SCRIPT_COMMON;
}

void AppendPlain(
    const std::vector<PlainGlyph>& inPlain, DwFontRef inFont, ShapedText& ioGlyphs, std::vector<bool>* ioUncuttable)
{
    const float em = inFont->unitsPerEm;
    for (const PlainGlyph& glyph : inPlain) {
        ioGlyphs.push_back({ inFont, glyph.glyph, glyph.cluster, float(glyph.advance) / em,
            { float(glyph.xOffset) / em, float(glyph.yOffset) / em } });
        if (ioUncuttable != nullptr)
            ioUncuttable->push_back(glyph.uncuttable);
    }
}

/// Appends the glyphs of an item shaped in one piece; with a list for them, also whether each glyph's cluster is one
/// where the text may not be cut and its sides shaped apart (HarfBuzz's unsafe-to-break).
void ShapeWhole(std::u16string_view inText, const ShapeItem& inItem, bool inIsRightToLeft,
    std::span<const ShapeFeature> inFeatures, ShapedText& ioGlyphs, std::vector<bool>* ioUncuttable = nullptr)
{
    if (const std::optional<std::vector<PlainGlyph>> plain = ShapePlain(inText, inItem, inIsRightToLeft, inFeatures)) {
        sUnitsShaped += inItem.end - inItem.start;
        AppendPlain(*plain, inItem.font, ioGlyphs, ioUncuttable);
        return;
    }
    const bool isPlain = IsPlain(inItem.script);
    std::vector<hb_feature_t> features;
    if (isPlain)
        features.push_back(kNoAlternates);
    for (const ShapeFeature& feature : inFeatures)
        features.push_back({ feature.tag, feature.value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END });

    const Shaping::Owned<hb_buffer_t*, Shaping::hb_buffer_destroy> buffer(Shaping::hb_buffer_create());
    Shaping::hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(inText.data()), inText.size(), inItem.start,
        inItem.end - inItem.start);
    Shaping::hb_buffer_set_direction(buffer, inIsRightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    Shaping::hb_buffer_set_script(buffer, isPlain ? HB_SCRIPT_LATIN : hb_script_t(inItem.script));
    Shaping::hb_shape(inItem.font->Shaper(), buffer, features.data(), features.size());
    // The library answers a buffer that it had no memory for, or that could not grow, with fewer glyphs or none:
    // text measured by them would fit where it does not.
    if (!Shaping::hb_buffer_allocation_successful(buffer))
        throw std::bad_alloc();
    sUnitsShaped += inItem.end - inItem.start;

    unsigned count = 0;
    const hb_glyph_info_t* infos = Shaping::hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = Shaping::hb_buffer_get_glyph_positions(buffer, nullptr);
    const float em = inItem.font->unitsPerEm;
    for (unsigned index = 0; index < count; ++index) {
        const hb_glyph_position_t& position = positions[index];
        ioGlyphs.push_back({ inItem.font, DwGlyph(infos[index].codepoint), infos[index].cluster,
            position.x_advance / em, { position.x_offset / em, position.y_offset / em } });
        if (ioUncuttable != nullptr)
            ioUncuttable->push_back(
                (hb_glyph_info_get_glyph_flags(&infos[index]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0);
    }
}

/// A word this long is not shaped whole again after an edit: the glyphs of its last shaping are kept up to a cluster
/// before the edit, and only the rest is shaped, so that typing into a long word costs what typing a short one does.
constexpr size_t kLongWordUnits = 64;
/// The most units of new words shaped in one piece: a few lines' worth.
constexpr size_t kStretchUnits = 256;
/// How far before an edit the rest of a word is shaped from. A cut is taken only where both the last shaping and that
/// of the rest could be cut; a lookup of the font could then change the glyphs at it only by reading from before
/// where the rest starts to the edit, which no font's lookups of plain text reach.
constexpr UInt32 kReshapedUnits = 32;

/// Where a cluster starts that its glyphs could be cut at.
bool IsCut(const ShapedText& inGlyphs, const std::vector<bool>& inUncuttable, size_t inIndex)
{
    return !inUncuttable[inIndex] && (inIndex == 0 || inGlyphs[inIndex - 1].cluster != inGlyphs[inIndex].cluster);
}

/// The last glyph that starts a cluster at or before an offset where its glyphs could be cut, or none.
std::optional<size_t> LastCutAtOrBefore(
    const ShapedText& inGlyphs, const std::vector<bool>& inUncuttable, UInt32 inOffset)
{
    for (auto index =
             size_t(std::ranges::upper_bound(inGlyphs, inOffset, {}, &ShapedGlyph::cluster) - inGlyphs.begin());
         index > 0;) {
        if (IsCut(inGlyphs, inUncuttable, --index))
            return index;
    }
    return std::nullopt;
}

/// The long word shaped last, with the glyphs at which its text could be cut.
class LastLongWord {
public:
    ShapedText Shape(std::u16string_view inWord, DwFontRef inFont, UInt32 inScript)
    {
        const std::lock_guard lock(fMutex);
        ShapedText glyphs;
        std::vector<bool> uncuttable;
        if (!Reshape(inWord, inFont, inScript, glyphs, uncuttable))
            ShapeWhole(inWord, { 0, inWord.size(), inFont, inScript }, false, {}, glyphs, &uncuttable);
        fFont = inFont;
        fScript = inScript;
        fText = inWord;
        fGlyphs = glyphs;
        fUncuttable = std::move(uncuttable);
        return glyphs;
    }

private:
    /// Shapes the word from a cut of the last shaping well before the edit, and joins the last shaping up to a later
    /// cut, at or before the edit, that both shapings have to the new one from there.
    bool Reshape(std::u16string_view inWord, DwFontRef inFont, UInt32 inScript, ShapedText& outGlyphs,
        std::vector<bool>& outUncuttable) const
    {
        const auto same = UInt32(std::ranges::mismatch(fText, inWord).in1 - fText.begin());
        if (inFont != fFont || inScript != fScript || same <= kReshapedUnits)
            return false;
        const std::optional<size_t> from = LastCutAtOrBefore(fGlyphs, fUncuttable, same - kReshapedUnits);
        if (!from || *from == 0)
            return false;
        const UInt32 start = fGlyphs[*from].cluster;
        ShapedText rest;
        std::vector<bool> restUncuttable;
        ShapeWhole(inWord, { start, inWord.size(), inFont, inScript }, false, {}, rest, &restUncuttable);
        for (UInt32 before = same;;) {
            const std::optional<size_t> restCut = LastCutAtOrBefore(rest, restUncuttable, before);
            if (!restCut || rest[*restCut].cluster <= start)
                return false;
            const UInt32 cut = rest[*restCut].cluster;
            const auto kept =
                size_t(std::ranges::lower_bound(fGlyphs, cut, {}, &ShapedGlyph::cluster) - fGlyphs.begin());
            if (kept < fGlyphs.size() && fGlyphs[kept].cluster == cut && IsCut(fGlyphs, fUncuttable, kept)) {
                outGlyphs.assign(fGlyphs.begin(), fGlyphs.begin() + ptrdiff_t(kept));
                outGlyphs.insert(outGlyphs.end(), rest.begin() + ptrdiff_t(*restCut), rest.end());
                outUncuttable.assign(fUncuttable.begin(), fUncuttable.begin() + ptrdiff_t(kept));
                outUncuttable.insert(
                    outUncuttable.end(), restUncuttable.begin() + ptrdiff_t(*restCut), restUncuttable.end());
                return true;
            }
            before = cut - 1;
        }
    }

    std::mutex fMutex;
    DwFontRef fFont = nullptr;
    UInt32 fScript = 0;
    std::u16string fText;
    ShapedText fGlyphs;
    std::vector<bool> fUncuttable;
};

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
        if (std::shared_ptr<const ShapedText> found = Find(inFont, inText))
            return found;
        // Shaped before the entry is begun, so that a shaping that fails leaves no entry half made.
        return Keep(inFont, inText, inMake());
    }

    /// The glyphs kept of a text, or none.
    std::shared_ptr<const ShapedText> Find(DwFontRef inFont, std::u16string_view inText)
    {
        const std::lock_guard lock(fMutex);
        if (const auto found = fYoung.find({ inFont, inText }); found != fYoung.end())
            return Lend(found->second);
        const auto old = fOld.find({ inFont, inText });
        if (old == fOld.end())
            return nullptr;
        const std::shared_ptr<Entry> entry = old->second;
        Promote(inFont, entry);
        return Lend(entry);
    }

    /// Keeps the glyphs of a text in the young generation.
    std::shared_ptr<const ShapedText> Keep(DwFontRef inFont, std::u16string_view inText, ShapedText inGlyphs)
    {
        auto entry = std::make_shared<Entry>(Entry { std::u16string(inText), std::move(inGlyphs) });
        const std::lock_guard lock(fMutex);
        Promote(inFont, entry);
        return Lend(entry);
    }

private:
    /// A generation holds the vocabulary of a long document of many subjects, some twenty thousand words, each with
    /// the space or the line end after it: with room for fewer, every pass over the document would shape most of its
    /// words again.
    static constexpr size_t kGenerationBytes = 8 << 20;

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

    /// Puts an entry in the young generation, which becomes the old one when full.
    void Promote(DwFontRef inFont, const std::shared_ptr<Entry>& inEntry)
    {
        fYoungBytes += sizeof(Entry) + inEntry->text.size() * (sizeof(ShapedGlyph) + sizeof(char16_t));
        if (fYoungBytes > kGenerationBytes) {
            fOld = std::exchange(fYoung, {});
            fYoungBytes = 0;
        }
        fYoung.emplace(Key { inFont, inEntry->text }, inEntry);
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
    if (IsPlain(inScript) && !inIsRightToLeft) {
        if (const std::optional<bool> looks = PlainLooksAtSpaces(inFont, inCountsFractions))
            return *looks;
    }
    hb_face_t* face = Shaping::hb_font_get_face(inFont->Shaper());
    hb_codepoint_t space = 0;
    if (!Shaping::hb_font_get_nominal_glyph(inFont->Shaper(), u' ', &space))
        return true;
    // The older tables have no lookups to look through: a font with them is shaped whole.
    for (const hb_tag_t table : { HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'),
             HB_TAG('k', 'e', 'r', 'x') }) {
        const Shaping::Owned<hb_blob_t*, Shaping::hb_blob_destroy> blob(Shaping::hb_face_reference_table(face, table));
        if (Shaping::hb_blob_get_length(blob) > 0)
            return true;
    }
    for (const hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
        const auto planned = PlannedLookups(inFont, table, inScript, inIsRightToLeft, inCountsFractions);
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; Shaping::hb_set_next(planned, &lookup);) {
            const Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> glyphs(Shaping::hb_set_create());
            Shaping::hb_ot_layout_lookup_collect_glyphs(face, table, lookup, glyphs, glyphs, glyphs, glyphs);
            if (Shaping::hb_set_has(glyphs, space))
                return true;
        }
    }
    return false;
}

/// Where the word of an item that begins at an offset ends, with the spaces after it. The search for a space stops at
/// the item's end: a paragraph of many short items must not be read to its end for each of them.
size_t WordEnd(std::u16string_view inText, const ShapeItem& inItem, size_t inStart)
{
    size_t end = std::min(inText.substr(0, inItem.end).find(u' ', inStart), inItem.end);
    while (end < inItem.end && inText[end] == u' ')
        ++end;
    return end;
}

/// Appends an item's glyphs from a word that is not kept, shaped in one piece with the words after it that are not
/// kept either, up to a stretch's most units, and keeps each word's glyphs: the font's words are shaped alone, so that
/// each gets the glyphs of its own shaping, and text of words that come once costs one shaping a stretch, not one a
/// word. Gives where the words shaped end.
size_t ShapeNewWords(
    ShapeCache& ioWords, std::u16string_view inText, const ShapeItem& inItem, size_t inStart, ShapedText& ioGlyphs)
{
    size_t end = WordEnd(inText, inItem, inStart);
    while (end < inItem.end && end - inStart < kStretchUnits) {
        const size_t next = WordEnd(inText, inItem, end);
        const std::u16string_view word = inText.substr(end, next - end);
        if (word.size() >= kLongWordUnits || ioWords.Find(inItem.font, word) != nullptr)
            break;
        end = next;
    }
    ShapedText shaped;
    ShapeWhole(
        inText.substr(inStart, end - inStart), { 0, end - inStart, inItem.font, inItem.script }, false, {}, shaped);
    // Left to right, the glyphs of each word follow those of the word before it.
    auto glyph = shaped.begin();
    for (size_t start = inStart; start < end;) {
        const size_t wordEnd = WordEnd(inText, inItem, start);
        const auto wordGlyphs = std::ranges::subrange(glyph,
            std::find_if(
                glyph, shaped.end(), [&](const ShapedGlyph& inGlyph) { return inGlyph.cluster >= wordEnd - inStart; }));
        ShapedText kept(wordGlyphs.begin(), wordGlyphs.end());
        for (ShapedGlyph& each : kept)
            each.cluster -= UInt32(start - inStart);
        ioWords.Keep(inItem.font, inText.substr(start, wordEnd - start), std::move(kept));
        glyph = wordGlyphs.end();
        start = wordEnd;
    }
    for (ShapedGlyph each : shaped) {
        each.cluster += UInt32(inStart);
        ioGlyphs.push_back(each);
    }
    return end;
}

/// Each word with the spaces after it is shaped once and kept, so that text that repeats its words costs little.
void ShapeWords(std::u16string_view inText, const ShapeItem& inItem, ShapedText& ioGlyphs)
{
    static Immortal<ShapeCache> sWords;
    static Immortal<LastLongWord> sLongWord;
    for (size_t start = inItem.start; start < inItem.end;) {
        const size_t end = WordEnd(inText, inItem, start);
        const std::u16string_view word = inText.substr(start, end - start);
        const auto append = [&](const ShapedText& inGlyphs) {
            for (ShapedGlyph glyph : inGlyphs) {
                glyph.cluster += start;
                ioGlyphs.push_back(glyph);
            }
        };
        // A long word is most often one being typed, another word at each key: it is shaped again from its last
        // shaping and not kept, since each of its lengths would fill the store with a word that comes once.
        if (word.size() >= kLongWordUnits) {
            append(sLongWord->Shape(word, inItem.font, inItem.script));
        } else if (const std::shared_ptr<const ShapedText> kept = sWords->Find(inItem.font, word)) {
            append(*kept);
        } else {
            start = ShapeNewWords(*sWords, inText, inItem, start, ioGlyphs);
            continue;
        }
        start = end;
    }
}

}

Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> PlannedLookups(
    DwFontRef inFont, UInt32 inTable, UInt32 inScript, bool inIsRightToLeft, bool inCountsFractions)
{
    hb_face_t* face = Shaping::hb_font_get_face(inFont->Shaper());
    // Shaped as ShapeWhole shapes it: plain text as Latin without contextual alternates.
    const bool isPlain = inScript == HB_SCRIPT_LATIN || inScript == HB_SCRIPT_COMMON;
    hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
    properties.direction = inIsRightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
    properties.script = isPlain ? HB_SCRIPT_LATIN : hb_script_t(inScript);
    properties.language = Shaping::hb_language_get_default();
    const Shaping::Owned<hb_shape_plan_t*, Shaping::hb_shape_plan_destroy> plan(
        Shaping::hb_shape_plan_create_cached(face, &properties, &kNoAlternates, isPlain ? 1 : 0, nullptr));
    Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> planned(Shaping::hb_set_create());
    const Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> fractions(Shaping::hb_set_create());
    Shaping::hb_ot_shape_plan_collect_lookups(plan, inTable, planned);
    Shaping::hb_ot_layout_collect_lookups(face, inTable, nullptr, nullptr, kFractionFeatures, fractions);
    if (inCountsFractions)
        Shaping::hb_set_union(planned, fractions);
    else
        Shaping::hb_set_subtract(planned, fractions);
    return planned;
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
    if (!inIsRightToLeft && inFeatures.empty() && IsPlain(inItem.script) && item.find(kFractionSlash) == item.npos
        && ShapesWordByWord(inItem.font, false))
        ShapeWords(inText, inItem, ioGlyphs);
    else
        ShapeWhole(inText, inItem, inIsRightToLeft, inFeatures, ioGlyphs);
}

UInt64 UnitsShapedSoFar()
{
    return sUnitsShaped;
}

std::shared_ptr<const ShapedText> Shape(DwFontRef inFont, std::u16string_view inText)
{
    static Immortal<ShapeCache> sCache;
    return inFont != nullptr ? sCache->Get(inFont, inText, [&] { return ShapeAfresh(inFont, inText); })
                             : std::make_shared<ShapedText>();
}

char16_t Displayed(char16_t inCharacter)
{
    if (inCharacter == u'\t' || IsLineEnd(inCharacter) || inCharacter == kObjectReplacement)
        return u' ';
    if (inCharacter >= u' ' && inCharacter != kDelete)
        return inCharacter;
    const auto* symbol = std::ranges::find(kControlSymbols, inCharacter, &std::pair<char16_t, char16_t>::first);
    return symbol != std::end(kControlSymbols) ? symbol->second : kZeroWidthSpace;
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
