// How far shaping can widen the glyphs of plain Basic Latin text beyond their own advances, read from the font's
// tables once, so that whether such text fits a width can often be told without shaping it.

#include "Text/Lookups.h"

#include "Dwend/Font.h"
#include "Dwend/ShapingLibrary.h"
#include "Support/ByteStream.h"
#include "Support/ScopeGuard.h"
#include "Text/PlainShaping.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <mutex>
#include <unordered_map>
#include <vector>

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

/// The bits of a value record's format: each names a field of two bytes, in the order of the bits.
enum : UInt16 {
    kXAdvance = 0x0004,
    kXAdvanceDevice = 0x0040,
    kValueFields = 0x00FF,
};

/// The most a glyph gains from one lookup: as the glyph that a value is applied to, and as the second of a pair.
struct Gain {
    SInt32 first = 0;
    SInt32 second = 0;
};
/// By glyph: those that gain nothing are left out.
using Gains = std::unordered_map<DwGlyph, Gain>;
/// In order.
using GlyphSet = std::vector<DwGlyph>;

bool Has(const GlyphSet& inGlyphs, DwGlyph inGlyph)
{
    return std::ranges::binary_search(inGlyphs, inGlyph);
}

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

/// The size of a value record of a format.
size_t RecordSize(UInt16 inFormat)
{
    return sizeof(UInt16) * size_t(std::popcount(unsigned(inFormat & kValueFields)));
}

/// Keeps the larger advances of a pair of value records read one after the other from a place, the first for one
/// glyph and the second for another.
bool KeepLarger(BigEndianReader& ioTable, size_t inPlace, UInt16 inFirstFormat, UInt16 inSecondFormat, DwGlyph inFirst,
    DwGlyph inSecond, Gains& ioGains)
{
    ioTable.Seek(inPlace);
    const std::optional<SInt32> first = ReadAdvance(ioTable, inFirstFormat);
    const std::optional<SInt32> second = ReadAdvance(ioTable, inSecondFormat);
    if (!first || !second)
        return false;
    if (*first > 0)
        ioGains[inFirst].first = std::max(ioGains[inFirst].first, *first);
    if (*second > 0)
        ioGains[inSecond].second = std::max(ioGains[inSecond].second, *second);
    return true;
}

/// Each of the glyphs that a coverage table holds, with its coverage index.
std::optional<std::vector<std::pair<DwGlyph, size_t>>> Covered(
    BigEndianReader& ioTable, size_t inPlace, const GlyphSet& inGlyphs)
{
    ioTable.Seek(inPlace);
    const UInt16 format = ioTable.Read<UInt16>();
    const UInt16 count = ioTable.Read<UInt16>();
    std::vector<std::pair<DwGlyph, size_t>> covered;
    if (format == 1 && ioTable.Holds(count, sizeof(UInt16))) {
        for (size_t index = 0; index < count; ++index) {
            if (const UInt16 glyph = ioTable.Read<UInt16>(); Has(inGlyphs, glyph))
                covered.emplace_back(glyph, index);
        }
    } else if (format == 2 && ioTable.Holds(count, 3 * sizeof(UInt16))) {
        for (UInt16 range = 0; range < count; ++range) {
            const UInt16 first = ioTable.Read<UInt16>();
            const UInt16 last = ioTable.Read<UInt16>();
            const UInt16 firstIndex = ioTable.Read<UInt16>();
            for (const DwGlyph glyph : inGlyphs) {
                if (glyph >= first && glyph <= last)
                    covered.emplace_back(glyph, firstIndex + (glyph - first));
            }
        }
    } else {
        return std::nullopt;
    }
    return ioTable.Ok() ? std::optional(std::move(covered)) : std::nullopt;
}

/// The class that a class definition gives a glyph: 0 when it names it not.
std::optional<UInt16> ClassOf(BigEndianReader& ioTable, size_t inPlace, DwGlyph inGlyph)
{
    ioTable.Seek(inPlace);
    const UInt16 format = ioTable.Read<UInt16>();
    UInt16 found = 0;
    if (format == 1) {
        const UInt16 first = ioTable.Read<UInt16>();
        const UInt16 count = ioTable.Read<UInt16>();
        if (inGlyph >= first && inGlyph - first < count) {
            ioTable.Seek(inPlace + 3 * sizeof(UInt16) + (inGlyph - first) * sizeof(UInt16));
            found = ioTable.Read<UInt16>();
        }
    } else if (format == 2) {
        const UInt16 ranges = ioTable.Read<UInt16>();
        for (UInt16 range = 0; range < ranges && ioTable.Ok(); ++range) {
            const UInt16 first = ioTable.Read<UInt16>();
            const UInt16 last = ioTable.Read<UInt16>();
            const UInt16 value = ioTable.Read<UInt16>();
            if (inGlyph >= first && inGlyph <= last)
                found = value;
        }
    } else {
        return std::nullopt;
    }
    return ioTable.Ok() ? std::optional(found) : std::nullopt;
}

/// Each of the glyphs with the class that a class definition gives it.
std::optional<std::vector<std::pair<DwGlyph, UInt16>>> Classes(
    BigEndianReader& ioTable, size_t inPlace, const GlyphSet& inGlyphs)
{
    std::vector<std::pair<DwGlyph, UInt16>> classes;
    for (const DwGlyph glyph : inGlyphs) {
        const std::optional<UInt16> found = ClassOf(ioTable, inPlace, glyph);
        if (!found)
            return std::nullopt;
        classes.emplace_back(glyph, *found);
    }
    return classes;
}

/// A single adjustment: each of the glyphs is taken to gain the most that any value gives.
bool SingleGains(BigEndianReader& ioTable, size_t inStart, const GlyphSet& inGlyphs, Gains& ioGains)
{
    const UInt16 format = ioTable.Read<UInt16>();
    ioTable.Skip(sizeof(UInt16));
    const UInt16 valueFormat = ioTable.Read<UInt16>();
    const UInt16 count = format == 1 ? 1 : ioTable.Read<UInt16>();
    const size_t records = inStart + (format == 1 ? 3 : 4) * sizeof(UInt16);
    if (format != 1 && format != 2)
        return false;
    Gains largest;
    for (size_t index = 0; index < count; ++index) {
        if (!KeepLarger(ioTable, records + index * RecordSize(valueFormat), valueFormat, 0, 0, 0, largest))
            return false;
    }
    for (const DwGlyph glyph : inGlyphs)
        ioGains[glyph].first = std::max(ioGains[glyph].first, largest[0].first);
    return true;
}

/// A pair adjustment, for pairs of the glyphs alone.
bool PairGains(BigEndianReader& ioTable, size_t inStart, const GlyphSet& inGlyphs, Gains& ioGains)
{
    const UInt16 format = ioTable.Read<UInt16>();
    const size_t coverage = inStart + ioTable.Read<UInt16>();
    const UInt16 firstFormat = ioTable.Read<UInt16>();
    const UInt16 secondFormat = ioTable.Read<UInt16>();
    const size_t pairSize = RecordSize(firstFormat) + RecordSize(secondFormat);
    if (format == 2) {
        const size_t firstClassDef = inStart + ioTable.Read<UInt16>();
        const size_t secondClassDef = inStart + ioTable.Read<UInt16>();
        const UInt16 firstCount = ioTable.Read<UInt16>();
        const UInt16 secondCount = ioTable.Read<UInt16>();
        const auto firstClasses = Classes(ioTable, firstClassDef, inGlyphs);
        const auto secondClasses = Classes(ioTable, secondClassDef, inGlyphs);
        if (!firstClasses || !secondClasses)
            return false;
        constexpr size_t kRecordsPlace = 8 * sizeof(UInt16);
        for (const auto& [firstGlyph, first] : *firstClasses) {
            for (const auto& [secondGlyph, second] : *secondClasses) {
                const size_t place = inStart + kRecordsPlace + (size_t(first) * secondCount + second) * pairSize;
                // A class past the counts is adjusted by nothing.
                if (first < firstCount && second < secondCount
                    && !KeepLarger(ioTable, place, firstFormat, secondFormat, firstGlyph, secondGlyph, ioGains))
                    return false;
            }
        }
        return true;
    }
    if (format != 1)
        return false;
    const UInt16 sets = ioTable.Read<UInt16>();
    const auto covered = Covered(ioTable, coverage, inGlyphs);
    if (!covered)
        return false;
    for (const auto& [firstGlyph, set] : *covered) {
        if (set >= sets)
            continue;
        ioTable.Seek(inStart + 5 * sizeof(UInt16) + set * sizeof(UInt16));
        const size_t place = inStart + ioTable.Read<UInt16>();
        ioTable.Seek(place);
        const UInt16 pairs = ioTable.Read<UInt16>();
        // Each pair names its second glyph before its two values.
        for (size_t pair = 0; pair < pairs && ioTable.Ok(); ++pair) {
            const size_t record = place + sizeof(UInt16) + pair * (sizeof(UInt16) + pairSize);
            ioTable.Seek(record);
            const UInt16 secondGlyph = ioTable.Read<UInt16>();
            if (Has(inGlyphs, secondGlyph)
                && !KeepLarger(
                    ioTable, record + sizeof(UInt16), firstFormat, secondFormat, firstGlyph, secondGlyph, ioGains))
                return false;
        }
    }
    return ioTable.Ok();
}

/// Adds what a lookup's subtable of a type gives the glyphs; false for a type that may add more than its records
/// say (cursive attachment, or lookups in context).
bool SubtableGains(BigEndianReader& ioTable, UInt16 inType, size_t inStart, const GlyphSet& inGlyphs, Gains& ioGains)
{
    ioTable.Seek(inStart);
    switch (inType) {
    case kSingleAdjustment: return SingleGains(ioTable, inStart, inGlyphs, ioGains);
    case kPairAdjustment: return PairGains(ioTable, inStart, inGlyphs, ioGains);
    case kMarkToBase:
    case kMarkToLigature:
    case kMarkToMark: return true;
    default: return false;
    }
}

/// The most a positioning lookup adds to the advance of each of the glyphs in text of them alone, in font units: one
/// subtable applies to each glyph as the glyph a value is for, and one more as the second of a pair.
std::optional<Gains> LookupGains(BigEndianReader& ioTable, unsigned inLookup, const GlyphSet& inGlyphs)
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
    Gains gains;
    for (UInt16 subtable = 0; subtable < subtables && ioTable.Ok(); ++subtable) {
        ioTable.Seek(lookup + sizeof(UInt16) * (3 + subtable));
        size_t start = lookup + ioTable.Read<UInt16>();
        UInt16 subtableType = type;
        if (type == kExtension) {
            ioTable.Seek(start + sizeof(UInt16));
            subtableType = ioTable.Read<UInt16>();
            start += ioTable.Read<UInt32>();
        }
        if (subtableType == kExtension || !ioTable.Ok() || !SubtableGains(ioTable, subtableType, start, inGlyphs, gains)
            || !ioTable.Ok())
            return std::nullopt;
    }
    return ioTable.Ok() ? std::optional(std::move(gains)) : std::nullopt;
}

/// The glyphs of the printable Basic Latin characters that the font has.
GlyphSet BasicLatinGlyphs(DwFontRef inFont)
{
    GlyphSet glyphs;
    for (UTF32Char character = u' '; character <= u'~'; ++character) {
        if (const DwGlyph glyph = inFont->GlyphFor(character); glyph != 0)
            glyphs.push_back(glyph);
    }
    std::ranges::sort(glyphs);
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    return glyphs;
}

// What is asked of the font's lookups is read from its own tables where they can tell it, and else from HarfBuzz.

Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> SetOf(const GlyphSet& inGlyphs)
{
    Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> set(Shaping::hb_set_create());
    for (const DwGlyph glyph : inGlyphs)
        Shaping::hb_set_add(set, glyph);
    return set;
}

/// The lookups of a table that plain text is shaped with.
std::vector<UInt16> PlainLookups(DwFontRef inFont, hb_tag_t inTable)
{
    if (std::optional<std::vector<UInt16>> own = PlainPlannedLookups(inFont, inTable == HB_OT_TAG_GSUB, false))
        return std::move(*own);
    std::vector<UInt16> lookups;
    const auto planned = PlannedLookups(inFont, inTable, HB_SCRIPT_LATIN, false, false);
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; Shaping::hb_set_next(planned, &lookup);)
        lookups.push_back(UInt16(lookup));
    return lookups;
}

/// Whether no substitution of plain text can apply to text of those glyphs alone: none yields a glyph outside them,
/// and none yields one of them.
bool SubstitutesNone(DwFontRef inFont, const GlyphSet& inGlyphs)
{
    if (const std::optional<bool> none = PlainSubstitutesNone(inFont, inGlyphs))
        return *none;
    hb_face_t* face = Shaping::hb_font_get_face(inFont->Shaper());
    const auto lookups = PlannedLookups(inFont, HB_OT_TAG_GSUB, HB_SCRIPT_LATIN, false, false);
    const Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> glyphs = SetOf(inGlyphs);
    const Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> reached(Shaping::hb_set_copy(glyphs));
    Shaping::hb_ot_layout_lookups_substitute_closure(face, lookups, reached);
    if (!Shaping::hb_set_is_equal(reached, glyphs))
        return false;
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; Shaping::hb_set_next(lookups, &lookup);) {
        const Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> made(Shaping::hb_set_create());
        Shaping::hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GSUB, lookup, nullptr, nullptr, nullptr, made);
        Shaping::hb_set_intersect(made, glyphs);
        if (!Shaping::hb_set_is_empty(made))
            return false;
    }
    return true;
}

/// Whether a positioning lookup reads or moves any of the glyphs.
bool Touches(DwFontRef inFont, UInt16 inLookup, const GlyphSet& inGlyphs)
{
    bool isKnown = true;
    for (const DwGlyph glyph : inGlyphs) {
        const std::optional<bool> reaches = PlainLookupReaches(inFont, false, inLookup, glyph);
        if (reaches.value_or(false))
            return true;
        isKnown = isKnown && reaches.has_value();
    }
    if (isKnown)
        return false;
    const Shaping::Owned<hb_set_t*, Shaping::hb_set_destroy> touched(Shaping::hb_set_create());
    Shaping::hb_ot_layout_lookup_collect_glyphs(
        Shaping::hb_font_get_face(inFont->Shaper()), HB_OT_TAG_GPOS, inLookup, touched, touched, touched, touched);
    Shaping::hb_set_intersect(touched, SetOf(inGlyphs));
    return !Shaping::hb_set_is_empty(touched);
}

/// As the shaper gives an advance: in whole units.
SInt32 AdvanceUnits(DwFontRef inFont, DwGlyph inGlyph)
{
    if (const std::optional<SInt32> own = PlainAdvance(inFont, inGlyph))
        return *own;
    return Shaping::hb_font_get_glyph_h_advance(inFont->Shaper(), inGlyph);
}

std::optional<BasicLatinWidths> FindWidening(DwFontRef inFont)
{
    // Tracking is set by a table of its own, which no lookup tells of.
    if (!inFont->Table(HB_TAG('t', 'r', 'a', 'k')).empty())
        return std::nullopt;
    const GlyphSet glyphs = BasicLatinGlyphs(inFont);
    if (!SubstitutesNone(inFont, glyphs))
        return std::nullopt;

    BigEndianReader table(inFont->Table(HB_OT_TAG_GPOS));
    std::unordered_map<DwGlyph, SInt32> widening;
    for (const UInt16 lookup : PlainLookups(inFont, HB_OT_TAG_GPOS)) {
        if (!Touches(inFont, lookup, glyphs))
            continue;
        const std::optional<Gains> gains = LookupGains(table, lookup, glyphs);
        if (!gains)
            return std::nullopt;
        for (const auto& [glyph, gain] : *gains)
            widening[glyph] += gain.first + gain.second;
    }
    BasicLatinWidths widths {};
    for (char16_t character = u' '; character <= u'~'; ++character) {
        if (const DwGlyph glyph = inFont->GlyphFor(character); glyph != 0) {
            const auto found = widening.find(glyph);
            const SInt32 units = AdvanceUnits(inFont, glyph) + (found != widening.end() ? found->second : 0);
            widths[character] = float(units) / float(inFont->unitsPerEm);
        }
    }
    return widths;
}

}

const std::optional<BasicLatinWidths>& Text::WidestBasicLatinWidths(DwFontRef inFont)
{
    static std::mutex sMutex;
    static Immortal<std::unordered_map<DwFontRef, std::optional<BasicLatinWidths>>> sAnswers;
    const std::lock_guard lock(sMutex);
    const auto [answer, isNew] = sAnswers->try_emplace(inFont);
    if (isNew)
        answer->second = FindWidening(inFont);
    return answer->second;
}
