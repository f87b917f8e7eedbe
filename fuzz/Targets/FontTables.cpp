// A font file from outside as its own tables are read: its map of characters, its advances and ink boxes, the lookups
// that shaping plain text plans, plain text set with them, and the answers that word-by-word shaping and line breaking
// ask of the face.

#include "FuzzTarget.h"

#include "Dwend/CharacterMap.h"
#include "Dwend/FontTables.h"
#include "Dwend/GlyphMetrics.h"
#include "Text/PlainShaping.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using Dwend::TableTag;

/// Texts that reach ligatures, kerning, spaces and the Latin letters past Basic Latin.
constexpr std::u16string_view kTexts[] = { u"office affluent fjord", u"AVAWAYTo Ty Vo, P. L'T",
    u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
    u"\u00C7a d\u00E9j\u00E0 \u0152uvre \u0141\u00F3d\u017A \u2018\u2013\u2019 \u2026 \u20AC" };
/// The glyphs whose lookups, advances and ink are read.
constexpr DwGlyph kMostGlyphsLookedAt = 128;

UInt16 GlyphCountOf(ByteSpan inFile)
{
    BigEndianReader reader(Dwend::FaceTable(inFile, 0, TableTag("maxp")));
    reader.Skip(sizeof(UInt32));
    const UInt16 count = reader.Read<UInt16>();
    return reader.Ok() ? count : 0;
}

/// The glyphs that a set text gives must stand for its characters, in their order.
void CheckGlyphs(const std::vector<Text::PlainGlyph>& inGlyphs, std::u16string_view inText, size_t inStart)
{
    UInt32 last = UInt32(inStart);
    for (const Text::PlainGlyph& glyph : inGlyphs) {
        if (glyph.cluster < last || glyph.cluster >= inText.size())
            std::abort();
        last = glyph.cluster;
    }
}

void Run(ByteSpan inInput)
{
    const UInt16 glyphCount = GlyphCountOf(inInput);
    const std::optional<Dwend::CharacterMap> map =
        Dwend::CharacterMap::Of(Dwend::FaceTable(inInput, 0, TableTag("cmap")), glyphCount);
    size_t characters = 0;
    if (map)
        map->EachCharacter([&](UTF32Char) { ++characters; });
    // A character that the map lacks stands for the glyph of its own number, so that the text reaches the lookups
    // whatever the map says.
    const Text::PlainFace face(
        Text::PlainFaceReading { [&](UInt32 inTag) { return Dwend::FaceTable(inInput, 0, inTag); },
            [&](UTF32Char inCharacter) {
                const DwGlyph mapped = map ? map->GlyphFor(inCharacter) : 0;
                return mapped != 0 ? mapped : inCharacter < glyphCount ? DwGlyph(inCharacter) : DwGlyph(0);
            } });
    for (const std::u16string_view text : kTexts) {
        for (const size_t start : { size_t(0), size_t(3) }) {
            if (const auto glyphs = face.Shape(text, start, text.size()))
                CheckGlyphs(*glyphs, text, start);
        }
    }
    for (const bool isSubstitution : { true, false }) {
        for (const bool countsFractions : { false, true }) {
            for (const UInt16 lookup :
                face.PlannedLookups(isSubstitution, countsFractions).value_or(std::vector<UInt16>())) {
                for (DwGlyph glyph = 0; glyph < std::min<DwGlyph>(glyphCount, kMostGlyphsLookedAt); ++glyph)
                    std::ignore = face.LookupReaches(isSubstitution, lookup, glyph);
            }
            std::ignore = face.LooksAtSpaces(countsFractions);
        }
    }
    std::array<DwGlyph, 'z' - 'a' + 1> letters {};
    for (size_t index = 0; index < letters.size(); ++index)
        letters[index] = DwGlyph('a' + index);
    std::ignore = face.SubstitutesNone(letters);
    const Dwend::GlyphMetrics metrics(inInput, 0);
    for (DwGlyph glyph = 0; glyph < std::min<DwGlyph>(glyphCount, kMostGlyphsLookedAt); ++glyph) {
        std::ignore = face.Advance(glyph);
        std::ignore = metrics.Advance(glyph);
        std::ignore = metrics.InkBox(glyph);
    }
}

/// The glyphs of the seeds' faces: one for each character of Basic Latin, then a ligature and a mark.
constexpr UInt16 kLigatureGlyph = 0x80;
constexpr UInt16 kMarkGlyph = 0x81;
constexpr UInt16 kSeedGlyphs = 0x82;
constexpr UInt16 kLigatureClass = 2;
constexpr UInt16 kMarkClass = 3;
constexpr UInt16 kIgnoreMarks = 0x0008;
constexpr UInt16 kNoRequiredFeature = 0xFFFF;
constexpr UInt16 kAdvanceOnly = 0x0004;
constexpr SInt16 kKerning = -80;
constexpr UInt16 kAdvance = 600;

/// A coverage table of one glyph.
void WriteCoverage(BigEndianWriter& ioWriter, UInt16 inGlyph)
{
    ioWriter.Write<UInt16>(1).Write<UInt16>(1).Write<UInt16>(inGlyph);
}

/// A ligature of the two glyphs.
std::vector<UInt8> LigatureSubtable(UInt16 inFirst, UInt16 inSecond)
{
    constexpr UInt16 kCoverage = 8;
    constexpr UInt16 kSet = 14;
    constexpr UInt16 kLigature = 4;
    BigEndianWriter writer;
    writer.Write<UInt16>(1).Write<UInt16>(kCoverage).Write<UInt16>(1).Write<UInt16>(kSet);
    WriteCoverage(writer, inFirst);
    writer.Write<UInt16>(1).Write<UInt16>(kLigature);
    writer.Write<UInt16>(kLigatureGlyph).Write<UInt16>(2).Write<UInt16>(inSecond);
    return writer.Take();
}

/// The two glyphs kerned, as a pair of glyphs.
std::vector<UInt8> PairSubtable(UInt16 inFirst, UInt16 inSecond)
{
    constexpr UInt16 kCoverage = 12;
    constexpr UInt16 kSet = 18;
    BigEndianWriter writer;
    writer.Write<UInt16>(1).Write<UInt16>(kCoverage).Write<UInt16>(kAdvanceOnly).Write<UInt16>(0);
    writer.Write<UInt16>(1).Write<UInt16>(kSet);
    WriteCoverage(writer, inFirst);
    writer.Write<UInt16>(1).Write<UInt16>(inSecond).Write<SInt16>(kKerning);
    return writer.Take();
}

/// A layout table whose Latin script's default language has one feature of one lookup of one subtable.
std::vector<UInt8> LayoutTable(
    UInt32 inFeature, UInt16 inLookupType, UInt16 inLookupFlag, const std::vector<UInt8>& inSubtable)
{
    constexpr UInt16 kScripts = 10;
    constexpr UInt16 kFeatures = kScripts + 20;
    constexpr UInt16 kLookups = kFeatures + 14;
    BigEndianWriter writer;
    writer.Write<UInt32>(0x00010000).Write<UInt16>(kScripts).Write<UInt16>(kFeatures).Write<UInt16>(kLookups);
    writer.Write<UInt16>(1).Write<UInt32>(TableTag("latn")).Write<UInt16>(8);
    writer.Write<UInt16>(4).Write<UInt16>(0);
    writer.Write<UInt16>(0).Write<UInt16>(kNoRequiredFeature).Write<UInt16>(1).Write<UInt16>(0);
    writer.Write<UInt16>(1).Write<UInt32>(inFeature).Write<UInt16>(8);
    writer.Write<UInt16>(0).Write<UInt16>(1).Write<UInt16>(0);
    writer.Write<UInt16>(1).Write<UInt16>(4);
    writer.Write<UInt16>(inLookupType).Write<UInt16>(inLookupFlag).Write<UInt16>(1).Write<UInt16>(8);
    writer.WriteBytes(inSubtable.data(), inSubtable.size());
    return writer.Take();
}

/// The glyph classes: the ligature's and the mark's.
std::vector<UInt8> DefinitionTable()
{
    constexpr UInt16 kClasses = 12;
    BigEndianWriter writer;
    writer.Write<UInt32>(0x00010000).Write<UInt16>(kClasses).Write<UInt16>(0).Write<UInt16>(0).Write<UInt16>(0);
    writer.Write<UInt16>(1).Write<UInt16>(kLigatureGlyph).Write<UInt16>(2);
    writer.Write<UInt16>(kLigatureClass).Write<UInt16>(kMarkClass);
    return writer.Take();
}

std::vector<UInt8> MetricsTables(UInt32 inTag)
{
    constexpr size_t kHeaderSize = 36;
    constexpr size_t kLongMetricsPlace = 34;
    BigEndianWriter writer;
    if (inTag == TableTag("hhea")) {
        writer.WriteZeros(kHeaderSize);
        writer.Patch<UInt16>(kLongMetricsPlace, kSeedGlyphs);
    } else if (inTag == TableTag("maxp")) {
        writer.Write<UInt32>(0x00005000).Write<UInt16>(kSeedGlyphs);
    } else {
        for (UInt16 glyph = 0; glyph < kSeedGlyphs; ++glyph)
            writer.Write<UInt16>(kAdvance).Write<SInt16>(0);
    }
    return writer.Take();
}

/// A font file of the tables, in the order of their tags, each on a boundary of four bytes.
std::vector<UInt8> FontFile(std::vector<std::pair<UInt32, std::vector<UInt8>>> inTables)
{
    constexpr size_t kDirectoryHeader = 12;
    constexpr size_t kRecordSize = 16;
    constexpr size_t kAlignment = 4;
    std::ranges::sort(inTables, {}, &std::pair<UInt32, std::vector<UInt8>>::first);
    BigEndianWriter writer;
    writer.Write<UInt32>(0x00010000).Write<UInt16>(UInt16(inTables.size())).WriteZeros(3 * sizeof(UInt16));
    size_t offset = kDirectoryHeader + kRecordSize * inTables.size();
    for (const auto& [tag, bytes] : inTables) {
        writer.Write<UInt32>(tag).Write<UInt32>(0).Write<UInt32>(UInt32(offset)).Write<UInt32>(UInt32(bytes.size()));
        offset += (bytes.size() + kAlignment - 1) / kAlignment * kAlignment;
    }
    for (const auto& table : inTables) {
        writer.WriteBytes(table.second.data(), table.second.size());
        writer.WriteZeros((kAlignment - table.second.size() % kAlignment) % kAlignment);
    }
    return writer.Take();
}

std::vector<UInt8> SeedFace(UInt16 inKerningFlag)
{
    constexpr UInt16 kLigatureLookup = 4;
    constexpr UInt16 kPairLookup = 2;
    return FontFile(
        { { TableTag("hhea"), MetricsTables(TableTag("hhea")) }, { TableTag("maxp"), MetricsTables(TableTag("maxp")) },
            { TableTag("hmtx"), MetricsTables(TableTag("hmtx")) }, { TableTag("GDEF"), DefinitionTable() },
            { TableTag("GSUB"), LayoutTable(TableTag("liga"), kLigatureLookup, 0, LigatureSubtable('f', 'i')) },
            { TableTag("GPOS"), LayoutTable(TableTag("kern"), kPairLookup, inKerningFlag, PairSubtable('A', 'V')) } });
}

std::vector<std::vector<UInt8>> Seeds()
{
    return { SeedFace(0), SeedFace(kIgnoreMarks) };
}

}

PLEXA_FUZZ_TARGET(FontTables, Run, Seeds);
