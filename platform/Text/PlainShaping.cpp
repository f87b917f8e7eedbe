// Plain text shaped by the font's own tables, the way HarfBuzz shapes it, for the runs whose every step is known here.

#include "Text/PlainShaping.h"
#include "Kybase/UnicodeLibrary.h"

#include "Dwend/Font.h"
#include "Kybase/Strings.h"
#include "Support/ScopeGuard.h"
#include "Text/Shaper.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <clocale>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace Unicode = Kybase::Unicode;

namespace Text {

namespace {

// Shapes plain Latin runs straight from the bytes of a font's tables, and tells which lookups
// shaping would use and which glyphs they touch. ShapePlain and its neighbours fetch a PlainFace,
// made once for each font with a Plan of the chosen lookups. For each run a PlainRun turns
// characters into slots, substitutes glyphs, reads advances and then positions. Whatever is not
// handled gives no value, so that the caller can shape in another way. Reads past a table's end
// yield 0 and set a flag, which must be checked before a result is used.
constexpr UInt32 Tag(const char (&inName)[5])
{
    return UInt32(UInt8(inName[0])) << 24 | UInt32(UInt8(inName[1])) << 16 | UInt32(UInt8(inName[2])) << 8
        | UInt32(UInt8(inName[3]));
}

/// Tables whose shaping is not done here: variations, the older layout tables, and tracking.
constexpr UInt32 kUnhandledTables[] = { Tag("fvar"), Tag("morx"), Tag("mort"), Tag("kerx"), Tag("trak") };

/// The features that HarfBuzz applies to Latin text set left to right by default, after the variations' feature,
/// which has a stage of its own, and before the positioning ones; contextual alternates are turned off.
constexpr UInt32 kVariationsFeature = Tag("rvrn");
// The order here has no effect, as the lookups of a stage are sorted by index before they are
// applied.
constexpr UInt32 kDefaultFeatures[] = { Tag("ltra"), Tag("ltrm"), Tag("rand"), Tag("trak"), Tag("Harf"), Tag("HARF"),
    Tag("Buzz"), Tag("BUZZ"), Tag("abvm"), Tag("blwm"), Tag("ccmp"), Tag("locl"), Tag("mark"), Tag("mkmk"), Tag("rlig"),
    Tag("clig"), Tag("curs"), Tag("dist"), Tag("kern"), Tag("liga"), Tag("rclt") };
/// The fraction features are planned but act only around a fraction slash, which a plain run does not hold.
constexpr UInt32 kFractionFeatures[] = { Tag("frac"), Tag("numr"), Tag("dnom") };
// Serves both as the tag of the feature and as the name of the older table.
constexpr UInt32 kKerning = Tag("kern");

// In order of preference: ChooseLookups keeps the first that the font has.
constexpr UInt32 kLatinScripts[] = { Tag("latn"), Tag("DFLT"), Tag("dflt"), Tag("latn") };
constexpr UInt32 kDefaultLanguage = Tag("dflt");
constexpr UInt32 kEnglish = Tag("ENG ");
// The index that a language system gives as its required feature when it has none.
constexpr UInt16 kNoFeature = 0xFFFF;

/// The kinds of lookup. Contextual ones are only matched: a run where one matches is left to HarfBuzz.
enum : UInt16 {
    kSingleSubstitution = 1,
    kLigatureSubstitution = 4,
    kContextSubstitution = 5,
    kChainedSubstitution = 6,
    kSubstitutionExtension = 7,
    // Positioning numbers its kinds afresh, so a number means something only together with its
    // table: 7 is an extension among substitutions and a context among positionings.
    kSinglePositioning = 1,
    kPairPositioning = 2,
    kContextPositioning = 7,
    kChainedPositioning = 8,
    kPositioningExtension = 9,
};

/// A glyph's class as the lookup flags ignore it: the same bits.
constexpr UInt16 kBaseGlyph = 0x02;
constexpr UInt16 kLigatureGlyph = 0x04;
constexpr UInt16 kMarkGlyph = 0x08;
constexpr UInt16 kComponentGlyph = 0x10;
// Components are left out: in the lookup flags the bit 0x10 does not stand for a class to ignore,
// so it must not be matched against a glyph's properties.
constexpr UInt16 kIgnoredClasses = kBaseGlyph | kLigatureGlyph | kMarkGlyph;
/// The glyph classes of the glyph definition table, by number.
constexpr UInt16 kClassProperties[] = { 0, kBaseGlyph, kLigatureGlyph, kMarkGlyph, kComponentGlyph };

/// The fields of a value record, in the order of their bits; the device tables after them are not applied, as
/// HarfBuzz applies them only at a size in pixels, which the shaper's font has not.
enum : UInt16 {
    kXPlacement = 0x0001,
    kYPlacement = 0x0002,
    kXAdvance = 0x0004,
    // The low eight bits each stand for one field of two bytes in a record. The fields that are
    // not applied must still be counted, or the records after them would be read from the wrong
    // place.
    kValueFields = 0x00FF,
};

/// A record of a tag and an offset, and one of a range of glyphs and a value: of three fields each.
constexpr size_t kTagRecordSize = 6;
constexpr size_t kRangeRecordSize = 6;
/// The library matches no sequence longer than this.
constexpr UInt16 kLongestContext = 64;
/// A glyph's advance and side bearing in the horizontal metrics.
constexpr size_t kLongMetricSize = 4;

/// Reads the big-endian fields of a table at offsets; a field past its end reads as 0 and spoils the reading.
class Fields {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit Fields(std::span<const UInt8> inBytes)
        : fBytes(inBytes)
    {
    }

    // False for a table that the font lacks, which callers treat as having nothing to apply rather
    // than as a failure.
    bool HasData() const { return !fBytes.empty(); }
    // Once set, the flag stays set. Callers may therefore make many reads in a row and check once
    // at the end, as long as their loops stop on it.
    bool Spoilt() const { return fSpoilt; }
    // Lets a reader that meets an unknown format fail in the same way as a read past the end.
    void Spoil() { fSpoilt = true; }

    UInt16 U16(size_t inPlace)
    {
        // The place is compared with the size first, so that the subtraction cannot wrap below
        // zero.
        if (inPlace > fBytes.size() || fBytes.size() - inPlace < sizeof(UInt16)) {
            fSpoilt = true;
            return 0;
        }
        return UInt16(fBytes[inPlace] << 8 | fBytes[inPlace + 1]);
    }
    // The same sixteen bits taken as signed: 0xFFCE reads as -50.
    SInt16 S16(size_t inPlace) { return SInt16(U16(inPlace)); }
    UInt32 U32(size_t inPlace) { return UInt32(U16(inPlace)) << 16 | U16(inPlace + sizeof(UInt16)); }

private:
    std::span<const UInt8> fBytes;
    bool fSpoilt = false;
};

/// The index that a coverage table, at an offset read at a place from a base, gives a glyph; none when it does not
/// cover it or the offset is null.
std::optional<UInt16> CoverageIndex(Fields& ioTable, size_t inBase, size_t inOffsetPlace, DwGlyph inGlyph)
{
    const UInt16 offset = ioTable.U16(inOffsetPlace);
    // Offset 0 stands for no table. Without this check the base itself would be read as a
    // coverage.
    if (offset == 0)
        return std::nullopt;
    const size_t coverage = inBase + offset;
    const UInt16 format = ioTable.U16(coverage);
    size_t low = 0;
    // The count of glyphs in format 1 and of ranges in format 2; both stand at the same place.
    size_t high = ioTable.U16(coverage + 2);
    while (low < high && !ioTable.Spoilt()) {
        const size_t middle = (low + high) / 2;
        // Format 1 is a sorted list of glyphs, and the position in that list is the index.
        if (format == 1) {
            const UInt16 glyph = ioTable.U16(coverage + 4 + 2 * middle);
            if (glyph == inGlyph)
                return UInt16(middle);
            (glyph < inGlyph ? low = middle + 1 : high = middle);
        } else if (format == 2) {
            // A range holds its first glyph, its last and the index of the first. For the range 10
            // to 14 with index 3, glyph 12 gives 3 + 2 = 5.
            const size_t range = coverage + 4 + kRangeRecordSize * middle;
            const UInt16 first = ioTable.U16(range);
            if (inGlyph < first)
                high = middle;
            else if (inGlyph > ioTable.U16(range + 2))
                low = middle + 1;
            else
                return UInt16(ioTable.U16(range + 4) + (inGlyph - first));
        } else {
            // The flag also ends the loop, which would otherwise not move, as neither bound
            // changes here.
            ioTable.Spoil();
        }
    }
    return std::nullopt;
}

/// The class that a class definition, at an offset read at a place from a base, gives a glyph: 0 when it names it
/// not or the offset is null.
UInt16 ClassOf(Fields& ioTable, size_t inBase, size_t inOffsetPlace, DwGlyph inGlyph)
{
    const UInt16 offset = ioTable.U16(inOffsetPlace);
    if (offset == 0)
        return 0;
    const size_t definition = inBase + offset;
    const UInt16 format = ioTable.U16(definition);
    if (format == 1) {
        const UInt16 first = ioTable.U16(definition + 2);
        const UInt16 count = ioTable.U16(definition + 4);
        // Format 1 lists one class for each glyph from the first on. With a first glyph of 20 and
        // a count of 5, glyph 22 reads the third entry and glyph 25 gets class 0. The lower bound
        // is tested before the subtraction is used.
        return inGlyph >= first && inGlyph - first < count ? ioTable.U16(definition + 6 + 2 * (inGlyph - first)) : 0;
    }
    if (format != 2) {
        ioTable.Spoil();
        return 0;
    }
    size_t low = 0;
    size_t high = ioTable.U16(definition + 2);
    while (low < high && !ioTable.Spoilt()) {
        const size_t middle = (low + high) / 2;
        // Format 2 holds sorted ranges of a first glyph, a last glyph and the class they share.
        // Unlike in a coverage, the third field is the answer itself, with nothing added for the
        // glyph's place in the range.
        const size_t range = definition + 4 + kRangeRecordSize * middle;
        if (inGlyph < ioTable.U16(range))
            high = middle;
        else if (inGlyph > ioTable.U16(range + 2))
            low = middle + 1;
        else
            return ioTable.U16(range + 4);
    }
    return 0;
}

/// The place of the record with a tag among a sorted list of records of a tag and an offset, as HarfBuzz searches
/// them; none when there is none.
std::optional<size_t> FindTagged(Fields& ioTable, size_t inCountPlace, UInt32 inTag)
{
    // Needs the records sorted by tag and standing right after their count. The result is the
    // place of the record, not of what it points to: the caller reads the offset at 4 bytes into
    // it and adds the right base.
    size_t low = 0;
    size_t high = ioTable.U16(inCountPlace);
    while (low < high && !ioTable.Spoilt()) {
        const size_t middle = (low + high) / 2;
        const size_t record = inCountPlace + 2 + kTagRecordSize * middle;
        const UInt32 tag = ioTable.U32(record);
        if (tag == inTag)
            return record;
        (tag < inTag ? low = middle + 1 : high = middle);
    }
    return std::nullopt;
}

/// The primary language of the locale, as HarfBuzz takes its default language from it.
enum class LocaleLanguage {
    kNone,
    kEnglish,
    kOther,
};

LocaleLanguage DefaultLanguage()
{
    // Worked out at the first call and kept, so a later change of the locale has no effect on the
    // lookups chosen.
    static const LocaleLanguage sLanguage = [] {
        // A null second argument only asks for the locale and does not set it.
        const char* locale = std::setlocale(LC_CTYPE, nullptr);
        std::string primary;
        // Stops at the first character that is neither letter nor digit: "en_US.UTF-8" gives "en",
        // and "C.UTF-8" gives "c", which counts as no language.
        for (const char* each = locale != nullptr ? locale : ""; std::isalnum(UInt8(*each)) != 0; ++each)
            primary += char(std::tolower(UInt8(*each)));
        if (primary.empty() || primary == "c" || primary == "posix")
            return LocaleLanguage::kNone;
        return primary == "en" ? LocaleLanguage::kEnglish : LocaleLanguage::kOther;
    }();
    return sLanguage;
}

/// The language system that HarfBuzz chooses in a script table for the locale; none when that cannot be told here.
std::optional<size_t> ChooseLanguage(Fields& ioTable, size_t inScript)
{
    const LocaleLanguage language = DefaultLanguage();
    // Which tag another language would get is not worked out here. That matters only when the
    // script has language systems of its own to choose from; with none, every language ends at the
    // default one.
    if (language == LocaleLanguage::kOther && ioTable.U16(inScript + 2) != 0)
        return std::nullopt;
    std::optional<size_t> record;
    if (language == LocaleLanguage::kEnglish)
        record = FindTagged(ioTable, inScript + 2, kEnglish);
    // Also reached for English when the script has no record for it.
    if (!record)
        record = FindTagged(ioTable, inScript + 2, kDefaultLanguage);
    // The offset counts from the script table, not from the record.
    if (record)
        return inScript + ioTable.U16(*record + 4);
    // The script's own default language system. A result of 0 means that there is none, which is a
    // valid answer and differs from no value: the callers then find no features but do not give
    // up.
    const UInt16 offset = ioTable.U16(inScript);
    return offset != 0 ? inScript + offset : 0;
}

/// The lookups of a layout table that shaping plain text plans, by stage.
struct Chosen {
    /// Those applied, each stage's in the order of their indices.
    std::vector<std::vector<UInt16>> applied;
    /// Those planned, the fraction features' too.
    std::vector<UInt16> planned;
    /// Those of the fraction features of every script and language.
    std::vector<UInt16> fractions;
    // Set when the language system has the feature, even if that feature brings no lookups.
    // MakePlan reads it to tell whether the older kerning table would come into play.
    bool hasKerning = false;
};

/// Adds the lookups of a feature, by its index, that are below a count.
void AddFeatureLookups(
    Fields& ioTable, size_t inFeatures, size_t inLookupCount, UInt16 inFeature, std::vector<UInt16>& ioLookups)
{
    // The record holds the tag in 4 bytes and then the offset, which counts from the start of the
    // feature list. The index is not checked against the number of features; a place past the end
    // of the table spoils the reading.
    const size_t feature = inFeatures + ioTable.U16(inFeatures + 2 + kTagRecordSize * inFeature + 4);
    for (UInt16 index = 0, count = ioTable.U16(feature + 2); index < count && !ioTable.Spoilt(); ++index) {
        // An index that the table has no lookup for is dropped here, so that ReadLookups does not
        // follow an offset that is not there.
        if (const UInt16 lookup = ioTable.U16(feature + 4 + 2 * index); lookup < inLookupCount)
            ioLookups.push_back(lookup);
    }
}

void SortUnique(std::vector<UInt16>& ioLookups)
{
    // Lookups are applied by rising index and once in a stage, however many features name them.
    // PlannedLookups also needs sorted lists for its set operations.
    std::ranges::sort(ioLookups);
    ioLookups.erase(std::unique(ioLookups.begin(), ioLookups.end()), ioLookups.end());
}

/// Every lookup of the fraction features, in every language system of every script.
std::vector<UInt16> FractionLookups(Fields& ioTable, size_t inScripts, size_t inFeatures)
{
    // Collected without regard to the lookups that the table has.
    constexpr size_t kEveryLookup = kNoFeature + 1;
    std::vector<UInt16> lookups;
    // The required feature counts only where it is listed too, as HarfBuzz collects them.
    const auto addFrom = [&](size_t inLanguage) {
        // The list of feature indices starts 6 bytes in, after the required feature and the count.
        for (UInt16 index = 0, count = ioTable.U16(inLanguage + 4); index < count && !ioTable.Spoilt(); ++index) {
            const UInt16 feature = ioTable.U16(inLanguage + 6 + 2 * index);
            if (std::ranges::count(kFractionFeatures, ioTable.U32(inFeatures + 2 + kTagRecordSize * feature)) > 0)
                AddFeatureLookups(ioTable, inFeatures, kEveryLookup, feature, lookups);
        }
    };
    for (UInt16 script = 0, count = ioTable.U16(inScripts); script < count && !ioTable.Spoilt(); ++script) {
        const size_t table = inScripts + ioTable.U16(inScripts + 2 + kTagRecordSize * script + 4);
        // The default language system hangs on the script table itself and may be missing; the
        // others are listed as records after it.
        if (const UInt16 offset = ioTable.U16(table); offset != 0)
            addFrom(table + offset);
        for (UInt16 language = 0, languages = ioTable.U16(table + 2); language < languages && !ioTable.Spoilt();
             ++language)
            addFrom(table + ioTable.U16(table + 4 + kTagRecordSize * language + 4));
    }
    SortUnique(lookups);
    return lookups;
}

/// The lookups that HarfBuzz plans for plain text from a layout table; none when its choice cannot be told here.
std::optional<Chosen> ChooseLookups(Fields& ioTable, bool inIsSubstitution)
{
    Chosen chosen;
    // Substitution has an early stage for the variations' feature and a late one for the rest.
    // Positioning has a single stage, so there the first and the last are the same.
    chosen.applied.resize(inIsSubstitution ? 2 : 1);
    // A font without the table has nothing to apply, which is a full answer: the stages exist but
    // are empty, so that MakePlan can still take the first of them.
    if (!ioTable.HasData())
        return chosen;
    constexpr size_t kVariationsPlace = 10;
    // Only major version 1 is read. From minor version 1 on, the header may point to feature
    // variations, which could swap the lookups of a feature, so a table that has them is given up.
    if (ioTable.U16(0) != 1 || (ioTable.U16(2) >= 1 && ioTable.U32(kVariationsPlace) != 0))
        return std::nullopt;
    const size_t scripts = ioTable.U16(4);
    const size_t features = ioTable.U16(6);
    // The lookup list starts with its count, so the inner read gives the list's place and the
    // outer one the count.
    const size_t lookupCount = ioTable.U16(ioTable.U16(8));
    std::optional<size_t> script;
    for (const UInt32 tag : kLatinScripts) {
        // The searches go on after a match, but the first script found is kept.
        if (const auto record = FindTagged(ioTable, scripts, tag); record && !script)
            script = scripts + ioTable.U16(*record + 4);
    }
    chosen.fractions = FractionLookups(ioTable, scripts, features);
    // Without a script nothing is applied. The fraction lookups gathered above are still returned,
    // as they come from the scripts of the whole table.
    if (!script)
        return ioTable.Spoilt() ? std::nullopt : std::optional(chosen);
    const std::optional<size_t> language = ChooseLanguage(ioTable, *script);
    if (!language)
        return std::nullopt;

    // The first feature of the language system with each tag, and its stage.
    const auto find = [&](UInt32 inTag) -> std::optional<UInt16> {
        // Place 0 would be the header of the table, not a language system.
        if (*language == 0)
            return std::nullopt;
        // Features are listed by index, so each tag has to be looked up in the feature list. A
        // second feature with the same tag is passed over.
        for (UInt16 index = 0, count = ioTable.U16(*language + 4); index < count && !ioTable.Spoilt(); ++index) {
            const UInt16 feature = ioTable.U16(*language + 6 + 2 * index);
            if (ioTable.U32(features + 2 + kTagRecordSize * feature) == inTag)
                return feature;
        }
        return std::nullopt;
    };
    const size_t lastStage = chosen.applied.size() - 1;
    // Kept apart from the applied lookups: the fraction features count as planned, but a run
    // shaped here must not apply them.
    std::vector<UInt16> fractional;
    const auto add = [&](UInt32 inTag, size_t inStage) {
        if (const std::optional<UInt16> feature = find(inTag)) {
            AddFeatureLookups(ioTable, features, lookupCount, *feature, chosen.applied[inStage]);
            chosen.hasKerning = chosen.hasKerning || inTag == kKerning;
        }
    };
    add(kVariationsFeature, 0);
    for (const UInt32 tag : kDefaultFeatures)
        add(tag, lastStage);
    for (const UInt32 tag : kFractionFeatures) {
        if (const std::optional<UInt16> feature = find(tag))
            AddFeatureLookups(ioTable, features, lookupCount, *feature, fractional);
    }
    // A language system may require one feature, whatever its tag. It joins the stage where its
    // tag belongs: a required "liga" goes with the late ones, while a tag in neither list goes to
    // the first stage.
    if (const UInt16 required = *language != 0 ? ioTable.U16(*language + 2) : kNoFeature; required != kNoFeature) {
        const UInt32 tag = ioTable.U32(features + 2 + kTagRecordSize * required);
        const bool isLate = std::ranges::count(kDefaultFeatures, tag) > 0 || std::ranges::count(kFractionFeatures, tag);
        AddFeatureLookups(ioTable, features, lookupCount, required, chosen.applied[isLate ? lastStage : 0]);
    }
    // Each stage is sorted by itself and the stages are not merged, so a lookup named in both is
    // applied in both. The planned list, in contrast, holds each lookup once.
    for (std::vector<UInt16>& stage : chosen.applied) {
        SortUnique(stage);
        chosen.planned.insert(chosen.planned.end(), stage.begin(), stage.end());
    }
    chosen.planned.insert(chosen.planned.end(), fractional.begin(), fractional.end());
    SortUnique(chosen.planned);
    // Here the many reads above are checked together; a choice made from spoilt reads could hold
    // wrong lookups.
    return ioTable.Spoilt() ? std::nullopt : std::optional(chosen);
}

// The kind is the real one, with any extension already followed, and the place counts from the
// start of the whole table.
struct Subtable {
    UInt16 kind;
    size_t place;
};

// The subtables stand in the order of the font, which matters: at a glyph, the first that applies
// ends the search.
struct Lookup {
    UInt16 flags;
    std::vector<Subtable> subtables;
};

/// The lookups of a table by index, their extensions' subtables read in place.
std::vector<Lookup> ReadLookups(Fields& ioTable, const std::vector<UInt16>& inIndices, UInt16 inExtension)
{
    // The header of both layout tables holds the offset of the lookup list at byte 8.
    const size_t list = ioTable.U16(8);
    std::vector<Lookup> lookups;
    for (const UInt16 index : inIndices) {
        const size_t lookup = list + ioTable.U16(list + 2 + 2 * index);
        const UInt16 kind = ioTable.U16(lookup);
        Lookup read { ioTable.U16(lookup + 2), {} };
        for (UInt16 subtable = 0, count = ioTable.U16(lookup + 4); subtable < count && !ioTable.Spoilt(); ++subtable) {
            const size_t place = lookup + ioTable.U16(lookup + 6 + 2 * subtable);
            // An extension is only a wrapper: it holds the real kind and an offset of 32 bits,
            // which counts from the wrapper and not from the lookup. It lets subtables stand
            // further away than 16 bits can reach.
            if (kind != inExtension)
                read.subtables.push_back({ kind, place });
            else if (ioTable.U16(place) == 1)
                read.subtables.push_back({ ioTable.U16(place + 2), place + ioTable.U32(place + 4) });
            else
                ioTable.Spoil();
        }
        lookups.push_back(std::move(read));
    }
    return lookups;
}

/// What shaping plain text in a font applies, read from its tables once.
struct Plan {
    // Set only at the end of MakePlan. A plan may know its lookups and still not be usable for
    // shaping, for instance when the font has an unhandled table, so questions about lookups check
    // isChosen and shaping checks this.
    bool usable = false;
    // The four spans point into bytes that the reading supplies and are not copies, so those bytes
    // must last as long as the plan.
    std::span<const UInt8> substitutions;
    std::span<const UInt8> positionings;
    std::span<const UInt8> definitions;
    std::span<const UInt8> horizontalMetrics;
    // How many glyphs have a full record with an advance. It is not 0 in a usable plan, which
    // AdvanceIn relies on.
    UInt16 longMetrics = 0;
    /// The glyphs that the metrics hold, with an advance of their own or the last one.
    size_t measuredGlyphs = 0;
    /// Whether the glyph definition table classes the glyphs.
    bool hasGlyphClasses = false;
    // The stages one after the other, so that applying the list from front to back keeps their
    // order.
    std::vector<Lookup> substitutionLookups;
    std::vector<Lookup> positioningLookups;
    /// Whether the lookups that shaping plans are known.
    bool isChosen = false;
    Chosen chosenSubstitutions;
    Chosen chosenPositionings;
};

// Each early return hands back a plan that is not usable but keeps what was learnt up to that
// point. The order therefore counts: the lookups are chosen before the checks that only concern
// shaping.
Plan MakePlan(const PlainFaceReading& inFace)
{
    Plan plan;
    plan.substitutions = inFace.table(Tag("GSUB"));
    plan.positionings = inFace.table(Tag("GPOS"));
    plan.definitions = inFace.table(Tag("GDEF"));
    plan.horizontalMetrics = inFace.table(Tag("hmtx"));
    Fields substitutions(plan.substitutions);
    Fields positionings(plan.positionings);
    Fields definitions(plan.definitions);
    std::optional<Chosen> substituted = ChooseLookups(substitutions, true);
    std::optional<Chosen> positioned = ChooseLookups(positionings, false);
    // Both tables must be understood. If only one is, neither choice is kept, and isChosen stays
    // false.
    if (!substituted || !positioned)
        return plan;
    plan.chosenSubstitutions = std::move(*substituted);
    plan.chosenPositionings = std::move(*positioned);
    plan.isChosen = true;

    if (std::ranges::any_of(kUnhandledTables, [&](UInt32 inTag) { return !inFace.table(inTag).empty(); }))
        return plan;
    Fields header(inFace.table(Tag("hhea")));
    Fields profile(inFace.table(Tag("maxp")));
    constexpr size_t kLongMetricsPlace = 34;
    constexpr size_t kBearingSize = 2;
    plan.longMetrics = header.U16(kLongMetricsPlace);
    const UInt16 glyphCount = profile.U16(4);
    // A count of 0 would leave no last record to fall back on, and a table shorter than its
    // records could not be read to the end.
    if (header.Spoilt() || profile.Spoilt() || plan.longMetrics == 0
        || plan.horizontalMetrics.size() < kLongMetricSize * plan.longMetrics)
        return plan;
    // After the full records come bare side bearings of 2 bytes, one for each further glyph. With
    // 3 full records in a table of 20 bytes, 8 bytes are left for 4 more glyphs, so 7 are
    // measured, unless the face has fewer.
    plan.measuredGlyphs = std::min<size_t>(glyphCount,
        plan.longMetrics + (plan.horizontalMetrics.size() - kLongMetricSize * plan.longMetrics) / kBearingSize);
    // Without kerning among the positioning lookups, HarfBuzz kerns by the older table.
    if (!inFace.table(kKerning).empty() && !(positionings.HasData() && plan.chosenPositionings.hasKerning))
        return plan;
    for (const std::vector<UInt16>& stage : plan.chosenSubstitutions.applied) {
        std::ranges::move(
            ReadLookups(substitutions, stage, kSubstitutionExtension), std::back_inserter(plan.substitutionLookups));
    }
    plan.positioningLookups = ReadLookups(positionings, plan.chosenPositionings.applied.front(), kPositioningExtension);
    if (definitions.HasData()) {
        // An unknown version might hold the classes elsewhere, and wrong classes would make
        // lookups skip the wrong glyphs.
        if (definitions.U16(0) != 1)
            return plan;
        plan.hasGlyphClasses = definitions.U16(4) != 0;
    }
    // Covers the reads of ReadLookups too. Everything must have been read in full before the plan
    // may be used.
    plan.usable = !substitutions.Spoilt() && !positionings.Spoilt() && !definitions.Spoilt();
    return plan;
}

/// A glyph's advance in the horizontal metrics: its own, or past the last of them, the last one's.
SInt32 AdvanceIn(Fields& ioMetrics, const Plan& inPlan, DwGlyph inGlyph)
{
    // With 3 full records, glyph 1 reads the second, and glyph 9 falls back on the third, at byte
    // 8. In fonts of fixed width a single record can serve the whole face.
    return ioMetrics.U16(kLongMetricSize * std::min<size_t>(inGlyph, inPlan.longMetrics - 1));
}

/// Whether a character is one that shaping plain text sets as the font's glyph for it and nothing else: a Latin
/// letter, punctuation or a common symbol, not a mark, an invisible, a special space or a fraction slash.
bool IsPlainCharacter(UTF32Char inCharacter)
{
    // The gaps matter as much as the ranges: 0x2044, the fraction slash, falls between two of
    // them, and so does 0x2215. The ranges are wide and still take in characters that the test at
    // the end has to sort out.
    constexpr std::pair<UTF32Char, UTF32Char> kPlainRanges[] = { { 0x20, 0x7E }, { 0xA0, 0x2FF }, { 0x1D00, 0x1DBF },
        { 0x1E00, 0x1EFF }, { 0x2010, 0x2027 }, { 0x2030, 0x2043 }, { 0x2045, 0x205E }, { 0x20A0, 0x20C0 },
        { 0x2100, 0x214F }, { 0x2190, 0x2214 }, { 0x2216, 0x22FF } };
    constexpr UTF32Char kFirstSpecial = 0xA0;
    if (std::ranges::none_of(kPlainRanges,
            [&](const auto& inRange) { return inCharacter >= inRange.first && inCharacter <= inRange.second; }))
        return false;
    // Below 0xA0 the ranges leave only printable Basic Latin, which needs no look at the Unicode
    // data. Above, the soft hyphen at 0xAD lies within a range but is refused as ignorable.
    return inCharacter < kFirstSpecial
        || ((Unicode::CategoryMask(UChar32(inCharacter)) & (U_GC_M_MASK | U_GC_CN_MASK)) == 0
            && !Unicode::u_hasBinaryProperty(UChar32(inCharacter), UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
}

// One glyph on its way through the lookups. The numbers are in font units, and the properties hold
// the class bits that the lookup flags are matched against.
struct Slot {
    DwGlyph glyph;
    // The index in the whole text of the character that the glyph comes from. A ligature keeps
    // that of its first component.
    UInt32 cluster;
    UInt16 properties;
    SInt32 advance = 0;
    SInt32 xOffset = 0;
    SInt32 yOffset = 0;
    // Set when positioning has tied the glyph to one of an earlier cluster, so that a cut before
    // it would change the result.
    bool uncuttable = false;
};

/// A run being shaped: its glyphs, lookup by lookup. It is declined as soon as a lookup would act in a way not done
/// here.
class PlainRun {
public:
    /// With room for the glyphs of as many units of text.
    PlainRun(const Plan& inPlan, size_t inUnits)
        : fPlan(inPlan)
        , fSubstitutions(inPlan.substitutions)
        , fPositionings(inPlan.positionings)
        , fDefinitions(inPlan.definitions)
        , fMetrics(inPlan.horizontalMetrics)
    {
        // No step adds slots after the characters are in: a single substitution keeps their
        // number, and a ligature lowers it.
        fSlots.reserve(inUnits);
    }

    /// False when the glyph is a mark, or one the face does not hold.
    bool Add(DwGlyph inGlyph, UInt32 inCluster)
    {
        // Glyph 0 means that the font lacks the character. A glyph past the measured ones has no
        // advance to read.
        if (inGlyph == 0 || inGlyph >= fPlan.measuredGlyphs)
            return false;
        // Without a class table each glyph counts as a base glyph, until a ligature substitution
        // gives it another class.
        fSlots.push_back({ inGlyph, inCluster, fPlan.hasGlyphClasses ? ClassProperties(inGlyph) : kBaseGlyph });
        return (fSlots.back().properties & kMarkGlyph) == 0;
    }

    bool Shape()
    {
        // Substitution has to be finished before the advances are read, since a ligature brings
        // its own advance, and the advances have to be there before positioning, which adds to
        // them.
        for (const Lookup& lookup : fPlan.substitutionLookups)
            Apply(lookup, &PlainRun::Substitute);
        for (Slot& slot : fSlots)
            slot.advance = AdvanceOf(slot.glyph);
        for (const Lookup& lookup : fPlan.positioningLookups)
            Apply(lookup, &PlainRun::Position);
        // The slots mean something only when this is true. Spoilt reads are not checked after each
        // lookup, so a run may have been changed by values of 0 before the failure shows here.
        return !fDeclined && !fSubstitutions.Spoilt() && !fPositionings.Spoilt() && !fDefinitions.Spoilt()
            && !fMetrics.Spoilt();
    }

    std::vector<PlainGlyph> Glyphs() const
    {
        std::vector<PlainGlyph> glyphs;
        glyphs.reserve(fSlots.size());
        for (const Slot& slot : fSlots)
            glyphs.push_back({ slot.glyph, slot.cluster, slot.advance, slot.xOffset, slot.yOffset, slot.uncuttable });
        return glyphs;
    }

private:
    /// Where a lookup applies next, after applying at a glyph; none when it does not apply there.
    using Applier = std::optional<size_t> (PlainRun::*)(const Subtable&, const Lookup&, size_t);

    // Class numbers beyond the known ones give no properties, so no lookup flag skips such a
    // glyph.
    UInt16 ClassProperties(DwGlyph inGlyph)
    {
        const UInt16 glyphClass = ClassOf(fDefinitions, 0, 4, inGlyph);
        return glyphClass < std::size(kClassProperties) ? kClassProperties[glyphClass] : 0;
    }

    SInt32 AdvanceOf(DwGlyph inGlyph) { return AdvanceIn(fMetrics, fPlan, inGlyph); }

    bool IsSkipped(const Lookup& inLookup, size_t inIndex) const
    {
        // The mask keeps the other flag bits out. A lookup that ignores ligatures has the flag
        // 0x04, which meets the property 0x04 of a ligature glyph and passes over it.
        return (fSlots[inIndex].properties & inLookup.flags & kIgnoredClasses) != 0;
    }
    std::optional<size_t> NextUnskipped(const Lookup& inLookup, size_t inIndex) const
    {
        // Looks only after the given slot, which is itself not tested.
        for (size_t index = inIndex + 1; index < fSlots.size(); ++index) {
            if (!IsSkipped(inLookup, index))
                return index;
        }
        return std::nullopt;
    }
    std::optional<size_t> PreviousUnskipped(const Lookup& inLookup, size_t inIndex) const
    {
        // The index is lowered after the comparison, so the loop starts at the slot before, still
        // reaches slot 0, and does not run at all when it starts from 0.
        for (size_t index = inIndex; index-- > 0;) {
            if (!IsSkipped(inLookup, index))
                return index;
        }
        return std::nullopt;
    }

    void Apply(const Lookup& inLookup, Applier inApplier)
    {
        // The number of slots is read anew at each step, since a ligature removes some of them.
        for (size_t index = 0; index < fSlots.size() && !fDeclined;) {
            std::optional<size_t> next;
            if (!IsSkipped(inLookup, index)) {
                for (const Subtable& subtable : inLookup.subtables) {
                    // The first subtable that applies ends the search at this glyph. No value can
                    // also mean a refusal, so the flag is asked as well.
                    if ((next = (this->*inApplier)(subtable, inLookup, index)) || fDeclined)
                        break;
                }
            }
            // A subtable says itself where to go on, as a pair may have used up the second glyph
            // too. Without a match the next glyph is tried.
            index = next.value_or(index + 1);
        }
    }

    // Gives the same empty result as a lookup that does not apply, so that a caller can return it
    // directly. Only the flag tells the two apart.
    std::optional<size_t> Decline()
    {
        fDeclined = true;
        return std::nullopt;
    }

    /// A lookup of a kind not applied here declines the run wherever it covers a glyph.
    std::optional<size_t> DeclineWhereCovered(Fields& ioTable, const Subtable& inSubtable, size_t inIndex)
    {
        // For the kinds that are sent here the coverage offset stands at byte 2. A font may well
        // have such lookups; only a run that holds one of their glyphs is given up.
        return CoverageIndex(ioTable, inSubtable.place, inSubtable.place + 2, fSlots[inIndex].glyph) ? Decline()
                                                                                                     : std::nullopt;
    }

    std::optional<size_t> Substitute(const Subtable& inSubtable, const Lookup& inLookup, size_t inIndex)
    {
        Fields& table = fSubstitutions;
        switch (inSubtable.kind) {
        case kSingleSubstitution: return SubstituteOne(inSubtable.place, inIndex);
        case kLigatureSubstitution: return Ligate(inSubtable.place, inLookup, inIndex);
        case kContextSubstitution:
        case kChainedSubstitution:
            // A context that does not match changes nothing, so the run can go on. One that
            // matches would apply other lookups, and that is not done here.
            return MatchesContext(table, inSubtable, inLookup, inIndex) ? Decline() : std::nullopt;
        default: return DeclineWhereCovered(table, inSubtable, inIndex);
        }
    }

    /// Sets a glyph in place of another, with the class of the new one.
    bool Replace(size_t inIndex, DwGlyph inGlyph, UInt16 inGuessedClass)
    {
        Slot& slot = fSlots[inIndex];
        slot.glyph = inGlyph;
        // A class table decides alone. Without one the guess is used, and a guess of 0 keeps the
        // class that the old glyph had.
        if (fPlan.hasGlyphClasses)
            slot.properties = ClassProperties(inGlyph);
        else if (inGuessedClass != 0)
            slot.properties = inGuessedClass;
        return (slot.properties & kMarkGlyph) == 0;
    }

    std::optional<size_t> SubstituteOne(size_t inPlace, size_t inIndex)
    {
        Fields& table = fSubstitutions;
        const std::optional<UInt16> covered = CoverageIndex(table, inPlace, inPlace + 2, fSlots[inIndex].glyph);
        if (!covered)
            return std::nullopt;
        DwGlyph glyph = 0;
        // Format 1 adds one signed number to each covered glyph and wraps at 16 bits: glyph 40
        // with -3 gives 37. Format 2 lists a new glyph for each coverage index.
        if (const UInt16 format = table.U16(inPlace); format == 1)
            glyph = DwGlyph(UInt16(fSlots[inIndex].glyph + table.S16(inPlace + 4)));
        else if (format == 2 && *covered < table.U16(inPlace + 4))
            glyph = table.U16(inPlace + 6 + 2 * *covered);
        else
            return format == 2 ? std::nullopt : Decline();
        // The next glyph follows at once, so the new glyph is not tried again by the same lookup.
        // A substitute that is a mark gives up the run.
        return Replace(inIndex, glyph, 0) ? std::optional(inIndex + 1) : Decline();
    }

    std::optional<size_t> Ligate(size_t inPlace, const Lookup& inLookup, size_t inIndex)
    {
        Fields& table = fSubstitutions;
        if (table.U16(inPlace) != 1)
            return Decline();
        const std::optional<UInt16> covered = CoverageIndex(table, inPlace, inPlace + 2, fSlots[inIndex].glyph);
        if (!covered || *covered >= table.U16(inPlace + 4))
            return std::nullopt;
        const size_t set = inPlace + table.U16(inPlace + 6 + 2 * *covered);
        // The first ligature whose components all match is taken, so the order in the font decides
        // between a longer one and a shorter one with the same beginning.
        for (UInt16 each = 0, count = table.U16(set); each < count && !table.Spoilt(); ++each) {
            const size_t ligature = set + table.U16(set + 2 + 2 * each);
            const UInt16 components = table.U16(ligature + 2);
            // Such an entry is passed over, and the ones after it still get their turn.
            if (components == 0 || components > kLongestContext)
                continue;
            size_t last = inIndex;
            // The covered glyph is the first component, which the font does not repeat. The second
            // one stands 4 bytes into the ligature, which is 2 + 2 * 1.
            UInt16 matched = 1;
            for (; matched < components; ++matched) {
                const std::optional<size_t> next = NextUnskipped(inLookup, last);
                if (!next || fSlots[*next].glyph != table.U16(ligature + 2 + 2 * matched))
                    break;
                last = *next;
            }
            if (matched != components)
                continue;
            // Glyphs skipped between the components would be moved after the ligature.
            if (last - inIndex + 1 != components)
                return Decline();
            // Without a class table, a set of several glyphs is taken for a ligature, while a
            // substitution of a single component keeps the old class.
            if (!Replace(inIndex, table.U16(ligature), components > 1 ? kLigatureGlyph : 0))
                return Decline();
            // The ligature takes the slot of its first component and keeps that cluster. With
            // three components from slot 4 on, slots 5 and 6 go.
            fSlots.erase(fSlots.begin() + ptrdiff_t(inIndex + 1), fSlots.begin() + ptrdiff_t(last + 1));
            return inIndex + 1;
        }
        return std::nullopt;
    }

    std::optional<size_t> Position(const Subtable& inSubtable, const Lookup& inLookup, size_t inIndex)
    {
        Fields& table = fPositionings;
        switch (inSubtable.kind) {
        case kSinglePositioning: return PositionOne(inSubtable.place, inIndex);
        case kPairPositioning: return PositionPair(inSubtable.place, inLookup, inIndex);
        case kContextPositioning:
        case kChainedPositioning:
            return MatchesContext(table, inSubtable, inLookup, inIndex) ? Decline() : std::nullopt;
        // Attachments of marks and of cursive glyphs end here, so they cost the run only if it
        // holds a glyph that they cover.
        default: return DeclineWhereCovered(table, inSubtable, inIndex);
        }
    }

    static size_t RecordSize(UInt16 inFormat)
    {
        // Each bit set stands for 2 bytes: the format 0x0005 has a placement and an advance and
        // takes 4. Bits above the low eight do not count.
        return sizeof(UInt16) * size_t(std::popcount(unsigned(inFormat & kValueFields)));
    }

    /// Adds a value record to a glyph; whether any of its values is not zero.
    bool AddValue(size_t inPlace, UInt16 inFormat, Slot& ioSlot)
    {
        Fields& table = fPositionings;
        bool isApplied = false;
        size_t place = inPlace;
        // Runs through the bits from low to high, the order in which the fields are stored.
        for (UInt16 field = 1; field <= kValueFields; field <<= 1) {
            if ((inFormat & field) == 0)
                continue;
            // Read even when the field is not used, because the place must move past it to the
            // next one.
            const SInt16 value = table.S16(place);
            place += sizeof(UInt16);
            SInt32* target = field == kXPlacement ? &ioSlot.xOffset
                : field == kYPlacement            ? &ioSlot.yOffset
                : field == kXAdvance              ? &ioSlot.advance
                                                  : nullptr;
            if (target != nullptr) {
                *target += value;
                // Records full of zeros are common in tables by class. They must not mark glyphs
                // as uncuttable, so a value counts only when it is not 0.
                isApplied = isApplied || value != 0;
            }
        }
        return isApplied;
    }

    std::optional<size_t> PositionOne(size_t inPlace, size_t inIndex)
    {
        Fields& table = fPositionings;
        const std::optional<UInt16> covered = CoverageIndex(table, inPlace, inPlace + 2, fSlots[inIndex].glyph);
        if (!covered)
            return std::nullopt;
        const UInt16 format = table.U16(inPlace + 4);
        // Format 1 has one record for all covered glyphs, at byte 6. Format 2 has a count there
        // and one record for each coverage index from byte 8: with records of 2 bytes, index 3
        // reads at 8 + 6 = 14.
        if (const UInt16 subformat = table.U16(inPlace); subformat == 1)
            AddValue(inPlace + 6, format, fSlots[inIndex]);
        else if (subformat == 2 && *covered < table.U16(inPlace + 6))
            AddValue(inPlace + 8 + RecordSize(format) * *covered, format, fSlots[inIndex]);
        else
            return subformat == 2 ? std::nullopt : Decline();
        // Given even when the values are all 0: the subtable has applied, and later subtables of
        // the lookup must not be tried here.
        return inIndex + 1;
    }

    /// Where the values of a pair stand, when the subtable holds the pair.
    std::optional<size_t> PairValues(size_t inPlace, UInt16 inCovered, DwGlyph inFirst, DwGlyph inSecond)
    {
        Fields& table = fPositionings;
        // The values of both glyphs stand together, those of the first before those of the second,
        // and either may have none.
        const size_t recordSize = RecordSize(table.U16(inPlace + 4)) + RecordSize(table.U16(inPlace + 6));
        if (const UInt16 format = table.U16(inPlace); format == 1) {
            if (inCovered >= table.U16(inPlace + 8))
                return std::nullopt;
            // Format 1 has one set for each first glyph, with records sorted by the second glyph.
            // Each record starts with that glyph, so the values begin 2 bytes into it.
            const size_t set = inPlace + table.U16(inPlace + 10 + 2 * inCovered);
            size_t low = 0;
            size_t high = table.U16(set);
            while (low < high && !table.Spoilt()) {
                const size_t middle = (low + high) / 2;
                const size_t record = set + 2 + (sizeof(UInt16) + recordSize) * middle;
                const UInt16 glyph = table.U16(record);
                if (glyph == inSecond)
                    return record + sizeof(UInt16);
                (glyph < inSecond ? low = middle + 1 : high = middle);
            }
            // The subtable does not hold the pair, so the next one of the lookup gets its turn. In
            // format 2 a pair within the class counts is held even if its values are 0.
            return std::nullopt;
        } else if (format == 2) {
            // Class 0 is a class like any other here and has its own row and column.
            const UInt16 first = ClassOf(table, inPlace, inPlace + 8, inFirst);
            const UInt16 second = ClassOf(table, inPlace, inPlace + 10, inSecond);
            const UInt16 seconds = table.U16(inPlace + 14);
            if (first >= table.U16(inPlace + 12) || second >= seconds)
                return std::nullopt;
            constexpr size_t kClassRecords = 16;
            // One row for each first class, with a record for each second class. For first class
            // 2, second class 3, 5 second classes and records of 2 bytes, the place is 16 + (2 * 5
            // + 3) * 2 = 42 bytes in.
            return inPlace + kClassRecords + (size_t(first) * seconds + second) * recordSize;
        }
        // Leaves the loop over the subtables through the flag.
        Decline();
        return std::nullopt;
    }

    std::optional<size_t> PositionPair(size_t inPlace, const Lookup& inLookup, size_t inIndex)
    {
        Fields& table = fPositionings;
        const std::optional<UInt16> covered = CoverageIndex(table, inPlace, inPlace + 2, fSlots[inIndex].glyph);
        // The second glyph is the next one that the lookup does not skip, so it need not be the
        // next slot.
        const std::optional<size_t> second = NextUnskipped(inLookup, inIndex);
        if (!covered || !second)
            return std::nullopt;
        const std::optional<size_t> values =
            PairValues(inPlace, *covered, fSlots[inIndex].glyph, fSlots[*second].glyph);
        if (!values)
            return std::nullopt;
        const UInt16 firstFormat = table.U16(inPlace + 4);
        const UInt16 secondFormat = table.U16(inPlace + 6);
        // Kept in a variable of its own, and the second record is added first in the condition
        // below, so that a value in one record does not keep the other from being added.
        const bool isFirstApplied = AddValue(*values, firstFormat, fSlots[inIndex]);
        if (AddValue(*values + RecordSize(firstFormat), secondFormat, fSlots[*second]) || isFirstApplied) {
            // As HarfBuzz marks them: every glyph of the pair but those of its first cluster.
            for (size_t index = inIndex; index <= *second; ++index)
                fSlots[index].uncuttable = fSlots[index].uncuttable || fSlots[index].cluster != fSlots[inIndex].cluster;
        }
        // When the second glyph has no values of its own, it can be the first of the next pair: in
        // "AVA" the pair "AV" is followed by "VA". When it has some, it is used up and the search
        // goes on after it.
        return RecordSize(secondFormat) != 0 ? *second + 1 : *second;
    }

    /// Whether a sequence matches the glyphs from one, going forward or back over those the lookup skips; gives the
    /// last glyph matched, or the one it starts from when the sequence is empty.
    template<typename Match>
    std::optional<size_t> MatchSequence(
        const Lookup& inLookup, size_t inFrom, UInt16 inCount, bool inForward, Match inMatch)
    {
        // With a count of 0 the starting glyph is returned, so an empty part of a rule matches,
        // even at either end of the run.
        size_t at = inFrom;
        for (UInt16 index = 0; index < inCount; ++index) {
            const std::optional<size_t> next =
                inForward ? NextUnskipped(inLookup, at) : PreviousUnskipped(inLookup, at);
            if (!next || !inMatch(index, fSlots[*next].glyph))
                return std::nullopt;
            at = *next;
        }
        return at;
    }

    /// Whether any rule of a contextual lookup's subtable matches at a glyph; its nested lookups are not applied.
    bool MatchesContext(Fields& ioTable, const Subtable& inSubtable, const Lookup& inLookup, size_t inIndex)
    {
        const size_t place = inSubtable.place;
        const bool isChained = inSubtable.kind == kChainedSubstitution || inSubtable.kind == kChainedPositioning;
        const DwGlyph glyph = fSlots[inIndex].glyph;
        const UInt16 format = ioTable.U16(place);
        // This format is handled first because it has no single coverage at byte 2: it has a
        // coverage for each glyph of the sequence.
        if (format == 3)
            return isChained ? MatchesChainedCoverages(ioTable, place, inLookup, inIndex)
                             : MatchesCoverages(ioTable, place, inLookup, inIndex);
        if (format != 1 && format != 2) {
            Decline();
            return false;
        }
        // The glyph has to be covered even when the rules go by class. The class only chooses the
        // set of rules.
        if (!CoverageIndex(ioTable, place, place + 2, glyph))
            return false;
        // By glyphs or by classes: each a class definition's place for backtrack, input and lookahead.
        const size_t setsPlace = format == 1 ? place + 4 : place + (isChained ? 10 : 6);
        std::array<size_t, 3> definitions {};
        UInt16 set = 0;
        if (format == 1) {
            set = *CoverageIndex(ioTable, place, place + 2, glyph);
        } else if (isChained) {
            // A chained subtable has separate class definitions for the glyphs before, in and
            // after the input. The set is chosen by the class of the input.
            definitions = { place + 4, place + 6, place + 8 };
            set = ClassOf(ioTable, place, place + 6, glyph);
        } else {
            // Without chaining there is one definition. It is entered three times so that the code
            // below can use the same index.
            definitions = { place + 4, place + 4, place + 4 };
            set = ClassOf(ioTable, place, place + 4, glyph);
        }
        // A null offset is a set without rules, which fonts use for classes that start no
        // sequence.
        if (set >= ioTable.U16(setsPlace) || ioTable.U16(setsPlace + 2 + 2 * set) == 0)
            return false;
        const size_t rules = place + ioTable.U16(setsPlace + 2 + 2 * set);
        for (UInt16 rule = 0, count = ioTable.U16(rules); rule < count && !ioTable.Spoilt(); ++rule) {
            const size_t at = rules + ioTable.U16(rules + 2 + 2 * rule);
            // Makes the test for one part of a rule. The inner function outlives this call, so it
            // copies the two places and refers only to what lives in the method.
            const auto matcher = [&](size_t inSequence, size_t inDefinition) {
                return [&, inSequence, inDefinition](UInt16 inItem, DwGlyph inGlyph) {
                    const UInt16 wanted = ioTable.U16(inSequence + 2 * inItem);
                    return format == 1 ? inGlyph == wanted : ClassOf(ioTable, place, inDefinition, inGlyph) == wanted;
                };
            };
            if (!isChained) {
                // The count includes the glyph where the match starts, which the set has already
                // settled. The values therefore start with the second glyph, after the count and
                // the number of lookup records.
                const UInt16 inputs = ioTable.U16(at);
                if (inputs > 0 && MatchSequence(inLookup, inIndex, inputs - 1, true, matcher(at + 4, definitions[1])))
                    return true;
                continue;
            }
            const UInt16 backtracks = ioTable.U16(at);
            const size_t inputPlace = at + 2 + 2 * size_t(backtracks);
            const UInt16 inputs = ioTable.U16(inputPlace);
            // The count and the values without the first take 2 * inputs bytes together. With 0
            // inputs the count itself still takes its 2 bytes.
            const size_t aheadPlace = inputPlace + 2 * size_t(std::max<UInt16>(inputs, 1));
            const UInt16 aheads = ioTable.U16(aheadPlace);
            // The backtrack is stored from the nearest glyph outwards, so it is matched while
            // walking back from the start.
            if (inputs == 0 || !MatchSequence(inLookup, inIndex, backtracks, false, matcher(at + 2, definitions[0])))
                continue;
            const std::optional<size_t> last =
                MatchSequence(inLookup, inIndex, inputs - 1, true, matcher(inputPlace + 2, definitions[1]));
            // What comes after is looked for behind the last glyph of the input, not behind the
            // first, since skipped glyphs may lie in between.
            if (last && MatchSequence(inLookup, *last, aheads, true, matcher(aheadPlace + 2, definitions[2])))
                return true;
        }
        return false;
    }

    /// A sequence of coverages, each offset from the subtable, matched from a glyph.
    std::optional<size_t> MatchCoverages(Fields& ioTable, size_t inPlace, size_t inOffsets, UInt16 inCount,
        const Lookup& inLookup, size_t inFrom, bool inForward)
    {
        // The callback gets the index of the item and not its place, so the offsets must follow
        // one another without gaps.
        return MatchSequence(inLookup, inFrom, inCount, inForward, [&](UInt16 inItem, DwGlyph inGlyph) {
            return CoverageIndex(ioTable, inPlace, inOffsets + 2 * inItem, inGlyph).has_value();
        });
    }

    bool MatchesCoverages(Fields& ioTable, size_t inPlace, const Lookup& inLookup, size_t inIndex)
    {
        const UInt16 inputs = ioTable.U16(inPlace + 2);
        constexpr size_t kCoverages = 6;
        // The first coverage is tested at the glyph itself, as MatchSequence starts with the next
        // one. Therefore one item fewer is left to match, and the offsets start 2 bytes later.
        return inputs > 0 && CoverageIndex(ioTable, inPlace, inPlace + kCoverages, fSlots[inIndex].glyph)
            && MatchCoverages(ioTable, inPlace, inPlace + kCoverages + 2, inputs - 1, inLookup, inIndex, true);
    }

    bool MatchesChainedCoverages(Fields& ioTable, size_t inPlace, const Lookup& inLookup, size_t inIndex)
    {
        const UInt16 backtracks = ioTable.U16(inPlace + 2);
        // Each part is a count followed by that many offsets, so a part can be found only by way
        // of the counts before it. With 2 backtracks the input starts at 4 + 4 = 8 bytes in.
        const size_t inputPlace = inPlace + 4 + 2 * size_t(backtracks);
        const UInt16 inputs = ioTable.U16(inputPlace);
        // All the inputs have an offset here, the first one too, unlike in the rules by glyph or
        // by class.
        const size_t aheadPlace = inputPlace + 2 + 2 * size_t(inputs);
        const UInt16 aheads = ioTable.U16(aheadPlace);
        if (inputs == 0 || !CoverageIndex(ioTable, inPlace, inputPlace + 2, fSlots[inIndex].glyph)
            || !MatchCoverages(ioTable, inPlace, inPlace + 4, backtracks, inLookup, inIndex, false))
            return false;
        const std::optional<size_t> last =
            MatchCoverages(ioTable, inPlace, inputPlace + 4, inputs - 1, inLookup, inIndex, true);
        return last && MatchCoverages(ioTable, inPlace, aheadPlace + 2, aheads, inLookup, *last, true);
    }

    // A reference, so the plan must outlive the run.
    const Plan& fPlan;
    Fields fSubstitutions;
    Fields fPositionings;
    Fields fDefinitions;
    Fields fMetrics;
    std::vector<Slot> fSlots;
    // Never cleared, so a run that has been given up stays so.
    bool fDeclined = false;
};

/// The glyphs that a class definition lists in a class, as the library collects a class: those it leaves out are not
/// in class 0.
bool IsListedInClass(Fields& ioTable, size_t inBase, size_t inOffsetPlace, UInt16 inClass, DwGlyph inGlyph)
{
    const UInt16 offset = ioTable.U16(inOffsetPlace);
    if (offset == 0)
        return false;
    const size_t definition = inBase + offset;
    const UInt16 format = ioTable.U16(definition);
    if (format == 1) {
        const UInt16 first = ioTable.U16(definition + 2);
        // A glyph that is listed with class 0 does count as in class 0, in contrast to one that
        // the definition leaves out. ClassOf gives 0 for both, which is why it does not serve
        // here.
        return inGlyph >= first && inGlyph - first < ioTable.U16(definition + 4)
            && ioTable.U16(definition + 6 + 2 * (inGlyph - first)) == inClass;
    }
    // Goes through the ranges in order, and the first that holds the glyph decides.
    for (UInt16 range = 0, count = ioTable.U16(definition + 2); range < count && !ioTable.Spoilt(); ++range) {
        const size_t record = definition + 4 + kRangeRecordSize * range;
        if (inGlyph >= ioTable.U16(record) && inGlyph <= ioTable.U16(record + 2))
            return ioTable.U16(record + 4) == inClass;
    }
    return false;
}

/// The glyphs that the library collects as a class definition's coverage: those of a class other than 0, and, of a
/// definition by a list, also the glyph after each stretch of them.
bool IsInClassCoverage(Fields& ioTable, size_t inBase, size_t inOffsetPlace, DwGlyph inGlyph)
{
    const UInt16 offset = ioTable.U16(inOffsetPlace);
    if (offset == 0)
        return false;
    const size_t definition = inBase + offset;
    if (ioTable.U16(definition) != 1) {
        const UInt16 found = ClassOf(ioTable, inBase, inOffsetPlace, inGlyph);
        return found != 0;
    }
    const UInt16 first = ioTable.U16(definition + 2);
    const UInt16 count = ioTable.U16(definition + 4);
    // An index equal to the count is let through, for the glyph right after the list.
    if (inGlyph < first || inGlyph - first > count)
        return false;
    const size_t index = inGlyph - first;
    const auto classAt = [&](size_t inIndex) { return ioTable.U16(definition + 6 + 2 * inIndex); };
    // With a first glyph of 20 and the classes 1, 0, 0, glyph 20 counts for its own class and
    // glyph 21 for the one before it, while glyph 22 does not count.
    return (index < count && classAt(index) != 0) || (index > 0 && classAt(index - 1) != 0);
}

/// Whether a lookup of a table reads or writes a glyph, as the library collects a lookup's glyphs: what its
/// subtables cover, the glyphs of their rules before, in and after the input, what they set, and what the lookups
/// that their rules apply set, once each.
class LookupReach {
public:
    LookupReach(std::span<const UInt8> inTable, bool inIsSubstitution, DwGlyph inGlyph)
        : fTable(inTable)
        , fIsSubstitution(inIsSubstitution)
        , fGlyph(inGlyph)
    {
    }

    /// With only what the lookup sets, it and the lookups that its rules apply.
    std::optional<bool> Reaches(UInt16 inLookup, bool inOnlySet)
    {
        // The lookups already followed are remembered and not cleared, so an object should answer
        // one question only; its users here make a new one each time.
        const bool reaches = Lookup(inLookup, inOnlySet);
        return fTable.Spoilt() ? std::nullopt : std::optional(reaches);
    }

private:
    /// Only what it sets, when it is reached from another's rule.
    bool Lookup(UInt16 inLookup, bool inOnlySet)
    {
        const size_t list = fTable.U16(8);
        // A rule may name a lookup that the table does not have. It reaches nothing.
        if (inLookup >= fTable.U16(list))
            return false;
        const size_t lookup = list + fTable.U16(list + 2 + 2 * inLookup);
        const UInt16 kind = fTable.U16(lookup);
        const UInt16 extension = fIsSubstitution ? kSubstitutionExtension : kPositioningExtension;
        for (UInt16 subtable = 0, count = fTable.U16(lookup + 4); subtable < count && !fTable.Spoilt(); ++subtable) {
            size_t place = lookup + fTable.U16(lookup + 6 + 2 * subtable);
            UInt16 subkind = kind;
            // The extension is unwrapped in the same way as in ReadLookups, but without reading
            // the wrapper's format.
            if (kind == extension) {
                subkind = fTable.U16(place + 2);
                place += fTable.U32(place + 4);
            }
            // Positioning writes no glyphs, so when only those that are set count, its subtables
            // are not looked at.
            if (fIsSubstitution ? Substitution(subkind, place, inOnlySet) : (!inOnlySet && Positioning(subkind, place)))
                return true;
        }
        return false;
    }

    bool Covers(size_t inBase, size_t inOffsetPlace)
    {
        return CoverageIndex(fTable, inBase, inOffsetPlace, fGlyph).has_value();
    }

    /// Whether a list of glyphs at a place holds the glyph.
    bool Holds(size_t inPlace, size_t inCount)
    {
        for (size_t index = 0; index < inCount && !fTable.Spoilt(); ++index) {
            // Goes through the list one by one, so the list need not be sorted.
            if (fTable.U16(inPlace + 2 * index) == fGlyph)
                return true;
        }
        return false;
    }

    /// How many glyphs a coverage table covers.
    size_t CoveredCount(size_t inBase, size_t inOffsetPlace)
    {
        // Lists that run alongside a coverage may be longer than it is, and entries beyond it
        // belong to no glyph. Callers take the smaller of the two counts.
        const size_t coverage = inBase + fTable.U16(inOffsetPlace);
        const UInt16 count = fTable.U16(coverage + 2);
        if (fTable.U16(coverage) == 1)
            return count;
        size_t covered = 0;
        for (UInt16 range = 0; range < count && !fTable.Spoilt(); ++range) {
            const size_t record = coverage + 4 + kRangeRecordSize * range;
            const UInt16 first = fTable.U16(record);
            const UInt16 last = fTable.U16(record + 2);
            // The ranges 10 to 14 and 20 to 20 cover 5 + 1 = 6 glyphs. A range that ends before it
            // starts adds none.
            covered += last >= first ? size_t(last - first) + 1 : 0;
        }
        return covered;
    }

    /// Whether any of the offsets to lists of glyphs, each with its count first, holds the glyph, for as many as the
    /// coverage covers.
    bool ListsHold(size_t inPlace, size_t inCountPlace)
    {
        const size_t count = std::min<size_t>(fTable.U16(inCountPlace), CoveredCount(inPlace, inPlace + 2));
        for (size_t index = 0; index < count && !fTable.Spoilt(); ++index) {
            const size_t list = inPlace + fTable.U16(inCountPlace + 2 + 2 * index);
            if (Holds(list + 2, fTable.U16(list)))
                return true;
        }
        return false;
    }

    bool Substitution(UInt16 inKind, size_t inPlace, bool inOnlySet)
    {
        // Contextual subtables of the third format have no coverage there.
        const bool covers = !inOnlySet && inKind != kContextSubstitution && inKind != kChainedSubstitution
            && Covers(inPlace, inPlace + 2);
        switch (inKind) {
        case kSingleSubstitution:
            if (fTable.U16(inPlace) == 1) {
                // Turns the substitution round: the glyph is written when the one that would
                // become it is covered. With a difference of 5, glyph 30 is written if glyph 25 is
                // covered. The subtraction wraps at 16 bits just as the addition does.
                const auto source = DwGlyph(UInt16(fGlyph - fTable.S16(inPlace + 4)));
                return covers || CoverageIndex(fTable, inPlace, inPlace + 2, source).has_value();
            }
            return covers
                || Holds(inPlace + 6, std::min<size_t>(fTable.U16(inPlace + 4), CoveredCount(inPlace, inPlace + 2)));
        // Both kinds hold an offset to a list of glyphs for each covered glyph, and any glyph in
        // such a list may be set.
        case 2:
        case 3: return covers || ListsHold(inPlace, inPlace + 4);
        case kLigatureSubstitution: return covers || Ligatures(inPlace, inOnlySet);
        case kContextSubstitution:
        case kChainedSubstitution: return Context(inKind == kChainedSubstitution, inPlace, inOnlySet);
        // This kind has its coverages before and after the glyph in the subtable itself and ends
        // with the list of substitutes. The places of the later parts follow from the counts of
        // the earlier ones.
        case 8: {
            const UInt16 backtracks = fTable.U16(inPlace + 4);
            const size_t aheadPlace = inPlace + 6 + 2 * size_t(backtracks);
            const UInt16 aheads = fTable.U16(aheadPlace);
            const size_t setPlace = aheadPlace + 2 + 2 * size_t(aheads);
            return (!inOnlySet
                       && (covers || CoversAny(inPlace, inPlace + 6, backtracks)
                           || CoversAny(inPlace, aheadPlace + 2, aheads)))
                || Holds(setPlace + 2, fTable.U16(setPlace));
        }
        default: return false;
        }
    }

    bool Ligatures(size_t inPlace, bool inOnlySet)
    {
        // Sets beyond the coverage belong to no first glyph and are left out.
        const size_t sets = std::min<size_t>(fTable.U16(inPlace + 4), CoveredCount(inPlace, inPlace + 2));
        for (size_t each = 0; each < sets && !fTable.Spoilt(); ++each) {
            const size_t set = inPlace + fTable.U16(inPlace + 6 + 2 * each);
            for (UInt16 index = 0, count = fTable.U16(set); index < count && !fTable.Spoilt(); ++index) {
                const size_t ligature = set + fTable.U16(set + 2 + 2 * index);
                const UInt16 components = fTable.U16(ligature + 2);
                // The ligature itself is written, and the other components are read. The first
                // component is not listed, as the coverage already stands for it.
                if (fTable.U16(ligature) == fGlyph
                    || (!inOnlySet && Holds(ligature + 4, components > 0 ? components - 1 : 0)))
                    return true;
            }
        }
        return false;
    }

    bool CoversAny(size_t inBase, size_t inOffsets, size_t inCount)
    {
        for (size_t index = 0; index < inCount && !fTable.Spoilt(); ++index) {
            if (Covers(inBase, inOffsets + 2 * index))
                return true;
        }
        return false;
    }

    bool Positioning(UInt16 inKind, size_t inPlace)
    {
        switch (inKind) {
        case kSinglePositioning:
        case 3: return Covers(inPlace, inPlace + 2);
        case kPairPositioning:
            // A pair reads two glyphs. The coverage names only the first, so the second has to be
            // sought in the class definition or in the pair sets.
            if (Covers(inPlace, inPlace + 2))
                return true;
            if (fTable.U16(inPlace) == 2)
                return IsInClassCoverage(fTable, inPlace, inPlace + 10, fGlyph);
            return PairSecondGlyphs(inPlace);
        // These kinds have two coverages, at bytes 2 and 4, and a glyph may play either part. In
        // kind 3 there is only the first.
        case 4:
        case 5:
        case 6: return Covers(inPlace, inPlace + 2) || Covers(inPlace, inPlace + 4);
        case kContextPositioning:
        case kChainedPositioning: return Context(inKind == kChainedPositioning, inPlace, false);
        default: return false;
        }
    }

    bool PairSecondGlyphs(size_t inPlace)
    {
        // The 1 stands for the second glyph, which comes before the values. With one field for the
        // first glyph and none for the second, a record takes 2 * (1 + 1) = 4 bytes.
        const size_t recordSize = sizeof(UInt16)
            * (1 + size_t(std::popcount(unsigned(fTable.U16(inPlace + 4) & kValueFields)))
                + size_t(std::popcount(unsigned(fTable.U16(inPlace + 6) & kValueFields))));
        // All the sets are searched, whatever their first glyph, since the question is whether the
        // glyph can be second in any pair.
        for (UInt16 each = 0, sets = fTable.U16(inPlace + 8); each < sets && !fTable.Spoilt(); ++each) {
            const size_t set = inPlace + fTable.U16(inPlace + 10 + 2 * each);
            for (UInt16 index = 0, count = fTable.U16(set); index < count && !fTable.Spoilt(); ++index) {
                if (fTable.U16(set + 2 + recordSize * index) == fGlyph)
                    return true;
            }
        }
        return false;
    }

    /// The lookups that a rule applies, by their records of a place in the input and a lookup.
    bool Applied(size_t inRecords, size_t inCount)
    {
        // The lookups that positioning rules apply only move glyphs, and so add nothing to what is
        // set.
        if (!fIsSubstitution)
            return false;
        for (size_t index = 0; index < inCount && !fTable.Spoilt(); ++index) {
            const UInt16 lookup = fTable.U16(inRecords + 4 * index + 2);
            // Each lookup is followed once. This keeps rules that apply each other from going
            // round without end, and it loses nothing, as the answer for a lookup stays the same.
            // The nested lookup is asked only for what it sets.
            if (fRecursed.insert(lookup).second && Lookup(lookup, true))
                return true;
        }
        return false;
    }

    bool Context(bool inIsChained, size_t inPlace, bool inOnlySet)
    {
        const UInt16 format = fTable.U16(inPlace);
        if (format == 3)
            return inIsChained ? ChainedCoverages(inPlace, inOnlySet) : Coverages(inPlace, inOnlySet);
        if (format != 1 && format != 2)
            return false;
        // When only what is set counts, reading the glyph is not enough, and the rules must still
        // be searched for the lookups that they apply.
        if (!inOnlySet && Covers(inPlace, inPlace + 2))
            return true;
        const size_t setsPlace = format == 1 ? inPlace + 4 : inPlace + (inIsChained ? 10 : 6);
        // A value of a rule: a glyph, or a class of the definition for its part of the rule.
        const auto holds = [&](size_t inValues, size_t inCount, size_t inDefinition) {
            for (size_t index = 0; index < inCount && !fTable.Spoilt(); ++index) {
                const UInt16 value = fTable.U16(inValues + 2 * index);
                // The class test leaves out glyphs that the definition does not name. A rule that
                // asks for class 0 thus does not reach every other glyph of the font.
                if (format == 1 ? value == fGlyph : IsListedInClass(fTable, inPlace, inDefinition, value, fGlyph))
                    return true;
            }
            return false;
        };
        for (UInt16 set = 0, sets = fTable.U16(setsPlace); set < sets && !fTable.Spoilt(); ++set) {
            if (fTable.U16(setsPlace + 2 + 2 * set) == 0)
                continue;
            const size_t rules = inPlace + fTable.U16(setsPlace + 2 + 2 * set);
            for (UInt16 rule = 0, count = fTable.U16(rules); rule < count && !fTable.Spoilt(); ++rule) {
                const size_t at = rules + fTable.U16(rules + 2 + 2 * rule);
                if (!inIsChained) {
                    const UInt16 inputs = fTable.U16(at);
                    // The records follow the values, and there is one value fewer than there are
                    // inputs. With 3 inputs they start at 4 + 2 * 2 = 8 bytes in.
                    const size_t records = at + 4 + 2 * size_t(inputs > 0 ? inputs - 1 : 0);
                    // The glyphs of a rule are looked at first, which is cheaper than following
                    // its lookups.
                    if ((!inOnlySet && holds(at + 4, inputs > 0 ? inputs - 1 : 0, inPlace + 4))
                        || Applied(records, fTable.U16(at + 2)))
                        return true;
                    continue;
                }
                const UInt16 backtracks = fTable.U16(at);
                const size_t inputPlace = at + 2 + 2 * size_t(backtracks);
                const UInt16 inputs = fTable.U16(inputPlace);
                // The 2 is for the count of the input, which is followed by the values without the
                // first.
                const size_t aheadPlace = inputPlace + 2 + 2 * size_t(inputs > 0 ? inputs - 1 : 0);
                const UInt16 aheads = fTable.U16(aheadPlace);
                const size_t recordsPlace = aheadPlace + 2 + 2 * size_t(aheads);
                // Each of the three parts has its own class definition, at bytes 4, 6 and 8. In
                // the format by glyph those places are passed on but not read as definitions.
                if ((!inOnlySet
                        && (holds(at + 2, backtracks, inPlace + 4)
                            || holds(inputPlace + 2, inputs > 0 ? inputs - 1 : 0, inPlace + 6)
                            || holds(aheadPlace + 2, aheads, inPlace + 8)))
                    || Applied(recordsPlace + 2, fTable.U16(recordsPlace)))
                    return true;
            }
        }
        return false;
    }

    bool Coverages(size_t inPlace, bool inOnlySet)
    {
        const UInt16 inputs = fTable.U16(inPlace + 2);
        constexpr size_t kCoverages = 6;
        // The count of records stands before the coverages, at byte 4, while the records
        // themselves come after them.
        return (!inOnlySet && CoversAny(inPlace, inPlace + kCoverages, inputs))
            || Applied(inPlace + kCoverages + 2 * size_t(inputs), fTable.U16(inPlace + 4));
    }

    bool ChainedCoverages(size_t inPlace, bool inOnlySet)
    {
        const UInt16 backtracks = fTable.U16(inPlace + 2);
        const size_t inputPlace = inPlace + 4 + 2 * size_t(backtracks);
        const UInt16 inputs = fTable.U16(inputPlace);
        const size_t aheadPlace = inputPlace + 2 + 2 * size_t(inputs);
        const UInt16 aheads = fTable.U16(aheadPlace);
        // In the chained form the count of records comes last, after the coverages of what follows
        // the input.
        const size_t recordsPlace = aheadPlace + 2 + 2 * size_t(aheads);
        return (!inOnlySet
                   && (CoversAny(inPlace, inPlace + 4, backtracks) || CoversAny(inPlace, inputPlace + 2, inputs)
                       || CoversAny(inPlace, aheadPlace + 2, aheads)))
            || Applied(recordsPlace + 2, fTable.U16(recordsPlace));
    }

    Fields fTable;
    // Decides how kinds are numbered, so it must fit the table that was given.
    const bool fIsSubstitution;
    const DwGlyph fGlyph;
    // Holds the lookups reached from rules, not the one that was asked about.
    std::set<UInt16> fRecursed;
};

/// Whether a substitution lookup, applied to text of a set of glyphs alone, would set a glyph, as the library follows
/// substitutions from a set: for those of the set at the lookup's place, the rules that the set matches, and the
/// lookups that those rules apply. Rules that hang on the class of glyphs that a definition leaves out are not
/// followed here.
class SubstitutionClosure {
public:
    SubstitutionClosure(std::span<const UInt8> inTable, std::vector<DwGlyph> inGlyphs, size_t inGlyphCount)
        : fTable(inTable)
        , fGlyphs(std::move(inGlyphs))
        , fGlyphCount(inGlyphCount)
    {
        // Has searches by halves, so the glyphs must be sorted before the first question.
        std::ranges::sort(fGlyphs);
    }

    std::optional<bool> Sets(UInt16 inLookup)
    {
        const bool sets = Lookup(inLookup, fGlyphs, 0);
        // Not knowing outweighs a found answer: a match that rests on a spoilt read or on
        // something not followed gives no value.
        return fTable.Spoilt() || fUnknown ? std::nullopt : std::optional(sets);
    }

private:
    using Glyphs = std::vector<DwGlyph>;
    /// Lookups applied by rules of lookups applied by rules, and so on, beyond this many are not followed.
    static constexpr int kDeepest = 8;

    bool Has(DwGlyph inGlyph) const { return std::ranges::binary_search(fGlyphs, inGlyph); }
    // A substitute that the face does not hold does not count as set.
    bool IsGlyph(size_t inGlyph) const { return inGlyph < fGlyphCount; }

    /// Those of a set that a coverage covers, or whose class is one.
    Glyphs Covered(const Glyphs& inGlyphs, size_t inBase, size_t inOffsetPlace)
    {
        Glyphs covered;
        for (const DwGlyph glyph : inGlyphs) {
            if (CoverageIndex(fTable, inBase, inOffsetPlace, glyph))
                covered.push_back(glyph);
        }
        return covered;
    }
    Glyphs OfClass(const Glyphs& inGlyphs, size_t inBase, size_t inOffsetPlace, UInt16 inClass)
    {
        // Class 0 also takes in glyphs that the definition leaves out, and what hangs on them is
        // not followed. The glyphs are still returned, but Sets will then give no value.
        if (inClass == 0)
            fUnknown = true;
        Glyphs found;
        for (const DwGlyph glyph : inGlyphs) {
            if (ClassOf(fTable, inBase, inOffsetPlace, glyph) == inClass)
                found.push_back(glyph);
        }
        return found;
    }

    bool Lookup(UInt16 inLookup, const Glyphs& inActive, int inDepth)
    {
        const size_t list = fTable.U16(8);
        // Rules may apply their own lookup again. The depth ends such a chain, and the answer
        // counts as unknown rather than as no.
        if (inDepth > kDeepest) {
            fUnknown = true;
            return false;
        }
        // The active glyphs are those that can stand where the lookup is applied, while contexts
        // around that place draw on the whole set. With none active there is nothing to apply it
        // to.
        if (inLookup >= fTable.U16(list) || inActive.empty())
            return false;
        const size_t lookup = list + fTable.U16(list + 2 + 2 * inLookup);
        const UInt16 kind = fTable.U16(lookup);
        for (UInt16 subtable = 0, count = fTable.U16(lookup + 4); subtable < count && !fTable.Spoilt(); ++subtable) {
            size_t place = lookup + fTable.U16(lookup + 6 + 2 * subtable);
            UInt16 subkind = kind;
            if (kind == kSubstitutionExtension) {
                subkind = fTable.U16(place + 2);
                place += fTable.U32(place + 4);
            }
            // The first glyph that can be set settles the question, so the rest of the subtables
            // are not read.
            if (Subtable(subkind, place, inActive, inDepth))
                return true;
        }
        return false;
    }

    /// Whether a list of glyphs, its count first, holds a glyph of the face.
    bool ListSets(size_t inList)
    {
        for (UInt16 index = 0, count = fTable.U16(inList); index < count && !fTable.Spoilt(); ++index) {
            if (IsGlyph(fTable.U16(inList + 2 + 2 * index)))
                return true;
        }
        return false;
    }

    bool Subtable(UInt16 inKind, size_t inPlace, const Glyphs& inActive, int inDepth)
    {
        const UInt16 format = fTable.U16(inPlace);
        // Contexts come first, because their third format has no coverage at byte 2 for the loop
        // below to read.
        if (inKind == kContextSubstitution || inKind == kChainedSubstitution)
            return Context(inKind == kChainedSubstitution, inPlace, inActive, inDepth);
        for (const DwGlyph glyph : inActive) {
            const std::optional<UInt16> covered = CoverageIndex(fTable, inPlace, inPlace + 2, glyph);
            if (!covered)
                continue;
            switch (inKind) {
            case kSingleSubstitution:
                // Worked forwards here, from a glyph of the set to what it becomes. LookupReach
                // goes the other way, from the result to its source.
                if (format == 1 ? IsGlyph(UInt16(glyph + fTable.S16(inPlace + 4)))
                                : *covered < fTable.U16(inPlace + 4) && IsGlyph(fTable.U16(inPlace + 6 + 2 * *covered)))
                    return true;
                break;
            case 2:
            case 3:
                if (*covered < fTable.U16(inPlace + 4) && ListSets(inPlace + fTable.U16(inPlace + 6 + 2 * *covered)))
                    return true;
                break;
            case kLigatureSubstitution:
                if (*covered < fTable.U16(inPlace + 4) && Ligates(inPlace + fTable.U16(inPlace + 6 + 2 * *covered)))
                    return true;
                break;
            default:
                // Reverse chaining, which is not followed here, and kinds that set nothing.
                fUnknown = fUnknown || inKind == 8;
                break;
            }
        }
        return false;
    }

    bool Ligates(size_t inSet)
    {
        for (UInt16 each = 0, count = fTable.U16(inSet); each < count && !fTable.Spoilt(); ++each) {
            const size_t ligature = inSet + fTable.U16(inSet + 2 + 2 * each);
            const UInt16 components = fTable.U16(ligature + 2);
            // The components may come from the set in any order and more than once, since the text
            // may be any sequence of those glyphs. For the set f, i the ligature of f, f, i can
            // therefore be formed.
            bool allHeld = true;
            for (UInt16 component = 1; component < components && allHeld; ++component)
                allHeld = Has(fTable.U16(ligature + 2 + 2 * component));
            if (allHeld && IsGlyph(fTable.U16(ligature)))
                return true;
        }
        return false;
    }

    /// Whether each value of a rule's part has a glyph of the set: a glyph, or a class of a definition.
    bool PartMatches(size_t inValues, size_t inCount, bool inByClass, size_t inBase, size_t inDefinition)
    {
        // Each position is tested by itself, as a text of the set may hold any sequence of its
        // glyphs. A part without values matches.
        for (size_t index = 0; index < inCount && !fTable.Spoilt(); ++index) {
            const UInt16 value = fTable.U16(inValues + 2 * index);
            if (inByClass ? OfClass(fGlyphs, inBase, inDefinition, value).empty() : !Has(value))
                return false;
        }
        return true;
    }

    /// Follows the lookups that a matched rule applies, each to the glyphs of the set at its place in the input.
    bool Follow(
        size_t inRecords, size_t inCount, const std::function<Glyphs(size_t)>& inAt, size_t inInputs, int inDepth)
    {
        for (size_t index = 0; index < inCount && !fTable.Spoilt(); ++index) {
            const UInt16 place = fTable.U16(inRecords + 4 * index);
            // A record that points outside the input is ignored. The nested lookup gets the glyphs
            // that can stand at its own place, not the whole set.
            if (place < inInputs && Lookup(fTable.U16(inRecords + 4 * index + 2), inAt(place), inDepth + 1))
                return true;
        }
        return false;
    }

    bool Context(bool inIsChained, size_t inPlace, const Glyphs& inActive, int inDepth)
    {
        const UInt16 format = fTable.U16(inPlace);
        if (format == 3)
            return Coverages(inIsChained, inPlace, inActive, inDepth);
        if (format != 1 && format != 2)
            return false;
        const bool byClass = format == 2;
        // If the set has no covered glyph at all, no rule can start, and the classes need not be
        // looked at.
        if (byClass && Covered(fGlyphs, inPlace, inPlace + 2).empty())
            return false;
        const size_t setsPlace = !byClass ? inPlace + 4 : inPlace + (inIsChained ? 10 : 6);
        const size_t inputDefinition = inPlace + (inIsChained ? 6 : 4);
        // Only glyphs that are active at this place can start a rule, even if others of the set
        // are covered.
        const Glyphs active = Covered(inActive, inPlace, inPlace + 2);
        for (const DwGlyph glyph : active) {
            // The index is there without a check, as the list was filtered by the same coverage.
            const UInt16 set = byClass ? ClassOf(fTable, inPlace, inputDefinition, glyph)
                                       : *CoverageIndex(fTable, inPlace, inPlace + 2, glyph);
            if (set >= fTable.U16(setsPlace) || fTable.U16(setsPlace + 2 + 2 * set) == 0)
                continue;
            // By class, a rule starts with any active glyph of that class, so all of them go on to
            // the lookups it applies. By glyph, the set belongs to this one alone.
            const Glyphs first = byClass ? OfClass(active, inPlace, inputDefinition, set) : Glyphs { glyph };
            const size_t rules = inPlace + fTable.U16(setsPlace + 2 + 2 * set);
            for (UInt16 rule = 0, count = fTable.U16(rules); rule < count && !fTable.Spoilt(); ++rule) {
                if (Rule(inIsChained, byClass, inPlace, rules + fTable.U16(rules + 2 + 2 * rule), first, inDepth))
                    return true;
            }
        }
        return false;
    }

    bool Rule(bool inIsChained, bool inByClass, size_t inPlace, size_t inRule, const Glyphs& inFirst, int inDepth)
    {
        size_t at = inRule;
        const size_t definitions = inPlace + 4;
        if (inIsChained) {
            const UInt16 backtracks = fTable.U16(at);
            if (!PartMatches(at + 2, backtracks, inByClass, inPlace, definitions))
                return false;
            // From here on the place points at the count of the input in both forms.
            at += 2 + 2 * size_t(backtracks);
        }
        const size_t inputDefinition = inIsChained ? definitions + 2 : definitions;
        const UInt16 inputs = fTable.U16(at);
        // Without chaining the number of records stands between the count and the values, hence 4
        // bytes and not 2.
        const size_t inputPlace = at + (inIsChained ? 2 : 4);
        const size_t rest = inputs > 0 ? inputs - 1 : 0;
        if (!PartMatches(inputPlace, rest, inByClass, inPlace, inputDefinition))
            return false;
        size_t records = inputPlace + 2 * rest;
        // Right for a rule without chaining; a chained one has its number of records after the
        // lookahead and replaces this value below.
        UInt16 recordCount = fTable.U16(at + 2);
        if (inIsChained) {
            const UInt16 aheads = fTable.U16(records);
            if (!PartMatches(records + 2, aheads, inByClass, inPlace, definitions + 4))
                return false;
            recordCount = fTable.U16(records + 2 + 2 * size_t(aheads));
            // Skips the count of the lookahead, its values and the number of records: with 3
            // values that is 4 + 6 = 10 bytes.
            records += 4 + 2 * size_t(aheads);
        }
        // Gives the glyphs that can stand at a place of the input. The first place is special, as
        // it has no value in the rule and is limited to the active glyphs.
        const auto at_ = [&](size_t inPlaceInInput) -> Glyphs {
            if (inPlaceInInput == 0)
                return inFirst;
            const UInt16 value = fTable.U16(inputPlace + 2 * (inPlaceInInput - 1));
            // A single glyph is offered only if the set holds it; otherwise the empty list makes
            // the lookup there do nothing.
            return inByClass ? OfClass(fGlyphs, inPlace, inputDefinition, value)
                             : (Has(value) ? Glyphs { value } : Glyphs {});
        };
        return Follow(records, recordCount, at_, inputs, inDepth);
    }

    bool Coverages(bool inIsChained, size_t inPlace, const Glyphs& inActive, int inDepth)
    {
        const auto allMatch = [&](size_t inOffsets, size_t inCount) {
            for (size_t index = 0; index < inCount && !fTable.Spoilt(); ++index) {
                // One glyph of the set is enough for a position, but no position may be left
                // without one.
                if (Covered(fGlyphs, inPlace, inOffsets + 2 * index).empty())
                    return false;
            }
            return true;
        };
        size_t inputPlace = inPlace + 2;
        if (inIsChained) {
            const UInt16 backtracks = fTable.U16(inPlace + 2);
            if (!allMatch(inPlace + 4, backtracks))
                return false;
            inputPlace = inPlace + 4 + 2 * size_t(backtracks);
        }
        const UInt16 inputs = fTable.U16(inputPlace);
        // Without chaining the number of records lies in between, so the coverages start at byte 6
        // of the subtable.
        const size_t coverages = inputPlace + (inIsChained ? 2 : 4);
        // An input without glyphs gives the rule no place to apply at. The first coverage is
        // tested against the whole set here and against the active glyphs further down.
        if (inputs == 0 || !allMatch(coverages, inputs))
            return false;
        size_t records = coverages + 2 * size_t(inputs);
        UInt16 recordCount = fTable.U16(inPlace + 4);
        if (inIsChained) {
            const UInt16 aheads = fTable.U16(records);
            if (!allMatch(records + 2, aheads))
                return false;
            recordCount = fTable.U16(records + 2 + 2 * size_t(aheads));
            records += 4 + 2 * size_t(aheads);
        }
        // May be empty although the coverages all match, when the covered glyphs of the set are
        // not active here. Lookups at the first place then find nothing to work on.
        const Glyphs first = Covered(inActive, inPlace, coverages);
        const auto at = [&](size_t inPlaceInInput) {
            // Later places are not limited by the active glyphs, as these only describe where the
            // lookup starts.
            return inPlaceInInput == 0 ? first : Covered(fGlyphs, inPlace, coverages + 2 * inPlaceInInput);
        };
        return Follow(records, recordCount, at, inputs, inDepth);
    }

    Fields fTable;
    Glyphs fGlyphs;
    const size_t fGlyphCount;
    bool fUnknown = false;
};

}

// Gives the plan a type with a name outside this unit, since Plan itself lies in the unnamed
// namespace.
struct PlainPlan {
    Plan plan;
};

// The plan is made from the member, as the parameter has already been moved away. The reading is
// kept as well, because shaping still asks it for glyphs and tables.
PlainFace::PlainFace(PlainFaceReading inReading)
    : fReading(std::move(inReading))
    , fPlan(std::make_unique<const PlainPlan>(MakePlan(fReading)))
{
}

// Defined here, where PlainPlan is complete, as the owning pointer needs the whole type to delete
// it.
PlainFace::~PlainFace() = default;

std::optional<std::vector<PlainGlyph>> PlainFace::Shape(std::u16string_view inText, size_t inStart, size_t inEnd) const
{
    const Plan& plan = fPlan->plan;
    if (!plan.usable)
        return std::nullopt;
    PlainRun run(plan, inEnd - inStart);
    // Cut at the end of the run but not at its start, so that no character is read across the end
    // while the indices stay those of the whole text: a run from 5 on has clusters from 5 on.
    const std::u16string_view text = inText.substr(0, inEnd);
    for (size_t index = inStart; index < inEnd;) {
        const auto cluster = UInt32(index);
        // Moves the index on past the character, which is why the loop has no step of its own and
        // the cluster is noted before.
        const UTF32Char character = Kybase::NextCharacter(text, index);
        // One character that is not plain gives up the whole run, as shaping cannot be joined from
        // two parts.
        if (!IsPlainCharacter(character) || !run.Add(fReading.glyphFor(character), cluster))
            return std::nullopt;
    }
    if (!run.Shape())
        return std::nullopt;
    return run.Glyphs();
}

std::optional<std::vector<UInt16>> PlainFace::PlannedLookups(bool inIsSubstitution, bool inCountsFractions) const
{
    const Plan& plan = fPlan->plan;
    // Asks whether the choice is known and not whether the plan is usable, so fonts that are not
    // shaped here can still be asked about their lookups.
    if (!plan.isChosen)
        return std::nullopt;
    const Chosen& chosen = inIsSubstitution ? plan.chosenSubstitutions : plan.chosenPositionings;
    std::vector<UInt16> lookups;
    // Both lists are sorted and free of repeats, as the set operations need. With 1, 4, 7 planned
    // and 4, 9 for fractions, the union is 1, 4, 7, 9 and the difference 1, 7: a lookup that
    // fractions share with another feature is left out too.
    if (inCountsFractions)
        std::ranges::set_union(chosen.planned, chosen.fractions, std::back_inserter(lookups));
    else
        std::ranges::set_difference(chosen.planned, chosen.fractions, std::back_inserter(lookups));
    return lookups;
}

std::optional<bool> PlainFace::LookupReaches(bool inIsSubstitution, UInt16 inLookup, DwGlyph inGlyph) const
{
    const Plan& plan = fPlan->plan;
    // Reading and writing both count here, as the second argument is false.
    return LookupReach(inIsSubstitution ? plan.substitutions : plan.positionings, inIsSubstitution, inGlyph)
        .Reaches(inLookup, false);
}

std::optional<bool> PlainFace::LooksAtSpaces(bool inCountsFractions) const
{
    const DwGlyph space = fReading.glyphFor(u' ');
    // Without a glyph for the space the lookups cannot be asked about it, so the answer is the one
    // that promises nothing.
    if (space == 0)
        return true;
    // The older tables have no lookups to look through: a font with them is shaped whole.
    for (const UInt32 table : { kKerning, Tag("morx"), Tag("mort"), Tag("kerx") }) {
        if (!fReading.table(table).empty())
            return true;
    }
    for (const bool isSubstitution : { true, false }) {
        const std::optional<std::vector<UInt16>> lookups = PlannedLookups(isSubstitution, inCountsFractions);
        if (!lookups)
            return std::nullopt;
        for (const UInt16 lookup : *lookups) {
            const std::optional<bool> reaches = LookupReaches(isSubstitution, lookup, space);
            // Both a yes and an unknown end the search, since no later lookup could turn either
            // into a no.
            if (!reaches || *reaches)
                return reaches;
        }
    }
    // Reached only when each planned lookup of both tables is known not to touch the space.
    return false;
}

std::optional<bool> PlainFace::SubstitutesNone(std::span<const DwGlyph> inGlyphs) const
{
    const Plan& plan = fPlan->plan;
    const std::optional<std::vector<UInt16>> lookups = PlannedLookups(true, false);
    // The face's glyph count tells real substitutes from numbers that name no glyph.
    Fields profile(fReading.table(Tag("maxp")));
    const UInt16 glyphCount = profile.U16(4);
    if (!lookups || profile.Spoilt())
        return std::nullopt;
    for (const UInt16 lookup : *lookups) {
        // There are two questions for each lookup. This one asks whether it could write one of the
        // given glyphs, from whatever text; the closure below asks whether text of the given
        // glyphs alone could make it write any glyph.
        for (const DwGlyph glyph : inGlyphs) {
            const std::optional<bool> sets = LookupReach(plan.substitutions, true, glyph).Reaches(lookup, true);
            // The sense turns round here: a lookup that sets something means that the answer is
            // no, and an unknown stays unknown.
            if (!sets || *sets)
                return sets.has_value() ? std::optional(false) : std::nullopt;
        }
        const std::optional<bool> sets =
            SubstitutionClosure(plan.substitutions, { inGlyphs.begin(), inGlyphs.end() }, glyphCount).Sets(lookup);
        if (!sets || *sets)
            return sets.has_value() ? std::optional(false) : std::nullopt;
    }
    return true;
}

std::optional<SInt32> PlainFace::Advance(DwGlyph inGlyph) const
{
    const Plan& plan = fPlan->plan;
    // Glyphs without a measured advance get no value, rather than the advance of the last record.
    if (!plan.usable || inGlyph >= plan.measuredGlyphs)
        return std::nullopt;
    Fields metrics(plan.horizontalMetrics);
    const SInt32 advance = AdvanceIn(metrics, plan, inGlyph);
    return metrics.Spoilt() ? std::nullopt : std::optional(advance);
}

namespace {

/// The font's reading, made at its first use and kept as long as the font, which is never freed.
const PlainFace& PlainFaceOf(DwFontRef inFont)
{
    static std::mutex sMutex;
    static Immortal<std::unordered_map<DwFontRef, std::unique_ptr<const PlainFace>>> sFaces;
    // Held while a new face is read too, so two threads do not make the same one twice. Shaping
    // itself runs without the lock, on a face that is constant.
    const std::lock_guard lock(sMutex);
    // A reference to the entry, which is empty at the first use of a font and filled in place. The
    // map owns faces through pointers, so the face that is returned stays where it is when the map
    // grows.
    std::unique_ptr<const PlainFace>& face = (*sFaces)[inFont];
    if (face == nullptr) {
        face = std::make_unique<const PlainFace>(
            PlainFaceReading { [inFont](UInt32 inTag) { return inFont->Table(inTag); },
                [inFont](UTF32Char inCharacter) { return inFont->GlyphFor(inCharacter); } });
    }
    return *face;
}

}

std::optional<std::vector<PlainGlyph>> ShapePlain(
    std::u16string_view inText, const ShapeItem& inItem, bool inIsRightToLeft, std::span<const ShapeFeature> inFeatures)
{
    // Script names are spelt with a capital here, unlike the tags in the font's own tables, so the
    // two kinds of constant cannot stand in for each other.
    constexpr UInt32 kLatin = Tag("Latn");
    constexpr UInt32 kCommon = Tag("Zyyy");
    // Features asked for by the caller would change which lookups apply, and the plan knows only
    // the default ones. The common script is let in for runs of digits, spaces and punctuation.
    if (inIsRightToLeft || !inFeatures.empty() || (inItem.script != kLatin && inItem.script != kCommon))
        return std::nullopt;
    // May still give no value, when the font or a character of the run is not handled.
    return PlainFaceOf(inItem.font).Shape(inText, inItem.start, inItem.end);
}

std::optional<std::vector<UInt16>> PlainPlannedLookups(DwFontRef inFont, bool inIsSubstitution, bool inCountsFractions)
{
    return PlainFaceOf(inFont).PlannedLookups(inIsSubstitution, inCountsFractions);
}

std::optional<bool> PlainLookupReaches(DwFontRef inFont, bool inIsSubstitution, UInt16 inLookup, DwGlyph inGlyph)
{
    return PlainFaceOf(inFont).LookupReaches(inIsSubstitution, inLookup, inGlyph);
}

std::optional<bool> PlainLooksAtSpaces(DwFontRef inFont, bool inCountsFractions)
{
    return PlainFaceOf(inFont).LooksAtSpaces(inCountsFractions);
}

std::optional<bool> PlainSubstitutesNone(DwFontRef inFont, std::span<const DwGlyph> inGlyphs)
{
    return PlainFaceOf(inFont).SubstitutesNone(inGlyphs);
}

std::optional<SInt32> PlainAdvance(DwFontRef inFont, DwGlyph inGlyph)
{
    return PlainFaceOf(inFont).Advance(inGlyph);
}

}
