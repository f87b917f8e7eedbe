// How far shaping can widen the glyphs of plain Basic Latin text beyond their own advances, read from the font's
// tables once, so that whether such text fits a width can often be told without shaping it.

#include "Text/Lookups.h"

#include "Dwend/Font.h"
#include "Support/ByteStream.h"
#include "Support/ScopeGuard.h"

#include <hb-ot.h>
#include <hb.h>

#include <mutex>
#include <unordered_map>

using namespace Text;

namespace {

/// The positioning lookups that can move a glyph's advance, and the one that holds them for a table of its own.
enum : UInt16 {
    kSingleAdjustment = 1,
    kPairAdjustment = 2,
    kMarkToBase = 4,
    kMarkToLigature = 5,
    kMarkToMark = 6,
    kExtension = 9,
};

/// The bits of a value record's format: each names a field of two bytes, in this order.
enum : UInt16 {
    kXPlacement = 0x0001,
    kYPlacement = 0x0002,
    kXAdvance = 0x0004,
    kXAdvanceDevice = 0x0040,
    kValueFields = 0x00FF,
};

/// The most any glyph gains from one lookup: as the glyph that a value is applied to, and as the second of a pair.
struct Gain {
    SInt32 first = 0;
    SInt32 second = 0;
};

/// The advance that a value record of a format adds, read at the reader's place, which it passes.
std::optional<SInt32> ReadAdvance(BigEndianReader& ioTable, UInt16 inFormat)
{
    // An advance that depends on the size or the instance is not in the record: such a font is not bounded.
    if ((inFormat & kXAdvanceDevice) != 0)
        return std::nullopt;
    SInt32 advance = 0;
    for (UInt16 field = 1; field <= kValueFields; field <<= 1) {
        if ((inFormat & field) == 0)
            continue;
        const SInt16 value = ioTable.Read<SInt16>();
        if (field == kXAdvance)
            advance = value;
    }
    return ioTable.Ok() ? std::optional(advance) : std::nullopt;
}

/// The largest advance among records of two formats read one after another from a place, as many as the count.
std::optional<Gain> LargestOfRecords(
    BigEndianReader& ioTable, size_t inCount, UInt16 inFirstFormat, UInt16 inSecondFormat, size_t inSkipped = 0)
{
    Gain gain;
    for (size_t index = 0; index < inCount; ++index) {
        ioTable.Skip(inSkipped);
        const std::optional<SInt32> first = ReadAdvance(ioTable, inFirstFormat);
        const std::optional<SInt32> second = ReadAdvance(ioTable, inSecondFormat);
        if (!first || !second)
            return std::nullopt;
        gain = { std::max(gain.first, *first), std::max(gain.second, *second) };
    }
    return gain;
}

std::optional<Gain> SingleGain(BigEndianReader& ioTable)
{
    const UInt16 format = ioTable.Read<UInt16>();
    ioTable.Skip(sizeof(UInt16));
    const UInt16 valueFormat = ioTable.Read<UInt16>();
    if (format == 1)
        return LargestOfRecords(ioTable, 1, valueFormat, 0);
    if (format != 2)
        return std::nullopt;
    const UInt16 count = ioTable.Read<UInt16>();
    return LargestOfRecords(ioTable, count, valueFormat, 0);
}

std::optional<Gain> PairGain(BigEndianReader& ioTable, size_t inStart)
{
    const UInt16 format = ioTable.Read<UInt16>();
    ioTable.Skip(sizeof(UInt16));
    const UInt16 firstFormat = ioTable.Read<UInt16>();
    const UInt16 secondFormat = ioTable.Read<UInt16>();
    if (format == 2) {
        ioTable.Skip(2 * sizeof(UInt16));
        const size_t firstClasses = ioTable.Read<UInt16>();
        const size_t secondClasses = ioTable.Read<UInt16>();
        return LargestOfRecords(ioTable, firstClasses * secondClasses, firstFormat, secondFormat);
    }
    if (format != 1)
        return std::nullopt;
    const UInt16 sets = ioTable.Read<UInt16>();
    Gain gain;
    for (UInt16 set = 0; set < sets && ioTable.Ok(); ++set) {
        ioTable.Seek(inStart + 5 * sizeof(UInt16) + set * sizeof(UInt16));
        ioTable.Seek(inStart + ioTable.Read<UInt16>());
        const UInt16 pairs = ioTable.Read<UInt16>();
        // Each pair names its second glyph before its two values.
        const std::optional<Gain> found = LargestOfRecords(ioTable, pairs, firstFormat, secondFormat, sizeof(UInt16));
        if (!found)
            return std::nullopt;
        gain = { std::max(gain.first, found->first), std::max(gain.second, found->second) };
    }
    return ioTable.Ok() ? std::optional(gain) : std::nullopt;
}

/// The most a lookup's subtable of a type adds to a glyph's advance; none for a type that may add more than its
/// records say (cursive attachment, or lookups in context).
std::optional<Gain> SubtableGain(BigEndianReader& ioTable, UInt16 inType, size_t inStart)
{
    ioTable.Seek(inStart);
    switch (inType) {
    case kSingleAdjustment: return SingleGain(ioTable);
    case kPairAdjustment: return PairGain(ioTable, inStart);
    case kMarkToBase:
    case kMarkToLigature:
    case kMarkToMark: return Gain {};
    default: return std::nullopt;
    }
}

/// The most a positioning lookup adds to one glyph's advance, in font units: one subtable applies to each glyph as
/// the glyph a value is for, and one more as the second of a pair.
std::optional<SInt32> LookupGain(BigEndianReader& ioTable, unsigned inLookup)
{
    constexpr size_t kLookupListPlace = 8;
    ioTable.Seek(kLookupListPlace);
    const size_t list = ioTable.Read<UInt16>();
    ioTable.Seek(list);
    if (inLookup >= ioTable.Read<UInt16>())
        return std::nullopt;
    ioTable.Seek(list + sizeof(UInt16) * (1 + inLookup));
    const size_t lookup = list + ioTable.Read<UInt16>();
    ioTable.Seek(lookup);
    const UInt16 type = ioTable.Read<UInt16>();
    ioTable.Skip(sizeof(UInt16));
    const UInt16 subtables = ioTable.Read<UInt16>();
    Gain gain;
    for (UInt16 subtable = 0; subtable < subtables && ioTable.Ok(); ++subtable) {
        ioTable.Seek(lookup + sizeof(UInt16) * (3 + subtable));
        size_t start = lookup + ioTable.Read<UInt16>();
        UInt16 subtableType = type;
        if (type == kExtension) {
            ioTable.Seek(start + sizeof(UInt16));
            subtableType = ioTable.Read<UInt16>();
            start += ioTable.Read<UInt32>();
        }
        const std::optional<Gain> found =
            subtableType != kExtension && ioTable.Ok() ? SubtableGain(ioTable, subtableType, start) : std::nullopt;
        if (!found || !ioTable.Ok())
            return std::nullopt;
        gain = { std::max(gain.first, found->first), std::max(gain.second, found->second) };
    }
    return ioTable.Ok() ? std::optional(gain.first + gain.second) : std::nullopt;
}

/// The glyphs of the printable Basic Latin characters that the font has.
Owned<hb_set_t*, hb_set_destroy> BasicLatinGlyphs(DwFontRef inFont)
{
    Owned<hb_set_t*, hb_set_destroy> glyphs(hb_set_create());
    for (UTF32Char character = u' '; character <= u'~'; ++character) {
        if (const DwGlyph glyph = inFont->GlyphFor(character); glyph != 0)
            hb_set_add(glyphs, glyph);
    }
    return glyphs;
}

/// Whether no substitution of the lookups can apply to text of those glyphs alone: none yields a glyph outside
/// them, and none yields one of them.
bool SubstitutesNone(hb_face_t* inFace, const hb_set_t* inLookups, const hb_set_t* inGlyphs)
{
    const Owned<hb_set_t*, hb_set_destroy> reached(hb_set_copy(inGlyphs));
    hb_ot_layout_lookups_substitute_closure(inFace, inLookups, reached);
    if (!hb_set_is_equal(reached, inGlyphs))
        return false;
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(inLookups, &lookup);) {
        const Owned<hb_set_t*, hb_set_destroy> made(hb_set_create());
        hb_ot_layout_lookup_collect_glyphs(inFace, HB_OT_TAG_GSUB, lookup, nullptr, nullptr, nullptr, made);
        hb_set_intersect(made, inGlyphs);
        if (!hb_set_is_empty(made))
            return false;
    }
    return true;
}

std::optional<float> FindWidening(DwFontRef inFont)
{
    hb_face_t* face = hb_font_get_face(inFont->shaper);
    // Tracking is set by a table of its own, which no lookup tells of.
    if (const Owned<hb_blob_t*, hb_blob_destroy> tracking(hb_face_reference_table(face, HB_TAG('t', 'r', 'a', 'k')));
        hb_blob_get_length(tracking) > 0)
        return std::nullopt;
    const Owned<hb_set_t*, hb_set_destroy> glyphs = BasicLatinGlyphs(inFont);
    if (!SubstitutesNone(face, PlannedLookups(inFont, HB_OT_TAG_GSUB, HB_SCRIPT_LATIN, false, false), glyphs))
        return std::nullopt;

    const Owned<hb_blob_t*, hb_blob_destroy> blob(hb_face_reference_table(face, HB_OT_TAG_GPOS));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    BigEndianReader table(data, length);
    SInt32 widening = 0;
    const auto lookups = PlannedLookups(inFont, HB_OT_TAG_GPOS, HB_SCRIPT_LATIN, false, false);
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
        const Owned<hb_set_t*, hb_set_destroy> touched(hb_set_create());
        hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GPOS, lookup, touched, touched, touched, touched);
        hb_set_intersect(touched, glyphs);
        if (hb_set_is_empty(touched))
            continue;
        const std::optional<SInt32> gain = LookupGain(table, lookup);
        if (!gain)
            return std::nullopt;
        widening += *gain;
    }
    return float(widening) / inFont->unitsPerEm;
}

}

std::optional<float> Text::BasicLatinWidening(DwFontRef inFont)
{
    static std::mutex sMutex;
    static Immortal<std::unordered_map<DwFontRef, std::optional<float>>> sAnswers;
    const std::lock_guard lock(sMutex);
    const auto [answer, isNew] = sAnswers->try_emplace(inFont);
    if (isNew)
        answer->second = FindWidening(inFont);
    return answer->second;
}
