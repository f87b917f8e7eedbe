// What an input method hands the Unicode engine with its text: glyph information records over the new characters,
// and keyboard input of any byte count, typed into a small text.

#include "FuzzTarget.h"

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Unicode/GlyphInfo.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Replaces part of a small text with characters that carry glyph records, then types raw keyboard
// bytes into what is left, in one engine that is made on first use and kept. Run sets the text
// anew for each input, because the engine still holds the last one's result. After each edit that
// goes through, the run and layout tables are compared with the engine's count, and a mismatch
// aborts so that the fuzzer sees it.
constexpr std::u16string_view kText = u"abc def\rghi";
// The bytes that one record takes in the input: 4 + 4 + 4 + 2 + 2, as TypeGlyphText reads them and
// Seeds writes them. It is not the size of TSMGlyphInfo in memory.
constexpr size_t kRecordSize = 16;

CUnicodeDozazirudu& Engine()
{
    static CUnicodeDozazirudu* const engine = [] {
        CUnicodeDozazirudu::UnicodeDozaziruduStart(0);
        auto* run = new CUnicodeTextRun;
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        CDozazirudu::RegisterRun(run);
        CDozazirudu::RegisterRuler(CBasicRuler::Make());
        auto* made = new CUnicodeDozazirudu;
        TDozaziruduHandlers handlers;
        made->IUnicodeDozazirudu(nullptr, nullptr, &handlers, nullptr, nullptr, kLargeTablesHint);
        made->SetTextBoundsSize(TLongPoint(CMonoFrame::kUnlimitedHeight, 200), nullptr, 0);
        return made;
    }();
    return *engine;
}

void SetText(std::u16string_view inText)
{
    CUnicodeDozazirudu& engine = Engine();
    const TReplaceParams params(
        TTextDescriptor(reinterpret_cast<const UniChar*>(inText.data()), static_cast<SInt32>(inText.size())));
    engine.ReplaceRange(0, engine.CountCharsBytes(), params, false, false);
}

/// The runs and the paragraphs must cover the text exactly, whatever came in.
void CheckTables()
{
    CUnicodeDozazirudu& engine = Engine();
    const SInt32 count = engine.CountCharsBytes();
    if (engine.GetRunsRanges()->GetLastRangeEnd() != count || engine.GetLayoutRanges()->GetLastRangeEnd() != count)
        std::abort();
}

std::vector<UniChar> UnitsOf(ByteSpan inBytes)
{
    std::vector<UniChar> units;
    // Units are big-endian, and an odd last byte is dropped: 0, 'x', 0 gives the single unit 'x'.
    // Testing index + 1 rather than size() - 1 keeps an empty input from wrapping around.
    for (size_t index = 0; index + 1 < inBytes.size(); index += 2)
        units.push_back(static_cast<UniChar>(inBytes[index] << 8 | inBytes[index + 1]));
    return units;
}

void TypeGlyphText(ByteSpan inUnits, ByteSpan inRecords)
{
    CUnicodeDozazirudu& engine = Engine();
    const std::vector<UniChar> units = UnitsOf(inUnits);
    TKeyDownParams key {};
    key.rangeToReplace = TCharOffsetRange(2, 4);
    // kMaxKeyDownChars is treated as a count of bytes, so it is divided by the unit size before it
    // caps the characters copied into the key's fixed buffer.
    const size_t fit = std::min(units.size(), static_cast<size_t>(kMaxKeyDownChars) / sizeof(UniChar));
    CopyBytes(key.newChars, units.data(), fit * sizeof(UniChar));
    key.countNewChars = static_cast<SInt16>(fit);
    const size_t records = inRecords.size() / kRecordSize;
    const size_t bytes = sizeof(TSMGlyphInfoArray) + records * sizeof(TSMGlyphInfo);
    // An array of max_align_t gives the records suitable alignment, and the extra element makes up
    // for the division rounding down.
    auto storage = std::make_unique<std::max_align_t[]>(bytes / sizeof(std::max_align_t) + 1);
    auto* glyphs = reinterpret_cast<TSMGlyphInfoArray*>(storage.get());
    glyphs->numGlyphInfo = records;
    BigEndianReader reader(inRecords);
    for (size_t index = 0; index < records; ++index) {
        TSMGlyphInfo& glyph = glyphs->glyphInfo[index];
        // The ranges are taken as they come, so they may be negative or lie beyond the new
        // characters. Only whole records were counted, so the reader does not run out.
        glyph.range.location = reader.Read<SInt32>();
        glyph.range.length = reader.Read<SInt32>();
        glyph.fontRef = reader.Read<UInt32>();
        glyph.collection = reader.Read<UInt16>();
        glyph.glyphID = reader.Read<UInt16>();
    }
    key.glyphInfoArrayPtr = glyphs;
    TReplaceParams params(TTextDescriptor(key.newChars, key.countNewChars), engine.UpdatePendingRun(), true);
    if (!engine.RunObjectsForGlyphInfo(key, &params))
        return;
    CObjectsRanges* runs = params.fNewRuns;
    engine.UnicodeReplaceRange(key.rangeToReplace.Start(), key.rangeToReplace.End(), params, false, false);
    // The list of runs is freed without its run objects, which the text may be using after the
    // replacement.
    runs->SetFreeObjects(false);
    runs->Free();
    delete runs;
    CheckTables();
}

void TypeKeys(ByteSpan inKeys)
{
    if (inKeys.empty())
        return;
    EventRecord event {};
    event.what = keyDown;
    event.message = inKeys[0];
    const ByteSpan rest = inKeys.subspan(1);
    // The added unit leaves room for an odd last byte, as 3 bytes need 2 units, and keeps the
    // pointer valid when no bytes follow the first.
    std::vector<UniChar> units(rest.size() / 2 + 1);
    CopyBytes(units.data(), rest.data(), rest.size());
    Engine().ProcessUnicodeKeyboardInput(event, nullptr, units.data(), rest.size(), nullptr);
    CheckTables();
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 3);
    SetText(kText);
    TypeGlyphText(parts[0], parts[1]);
    TypeKeys(parts[2]);
}

std::vector<std::vector<UInt8>> Seeds()
{
    BigEndianWriter units;
    for (const char16_t unit : std::u16string_view(u"xyz"))
        units.Write<UInt16>(unit);
    BigEndianWriter records;
    // One record over the second new character, "y": location 1, length 1, font 0, collection 0,
    // glyph 7.
    records.Write<SInt32>(1);
    records.Write<SInt32>(1);
    records.Write<UInt32>(0);
    records.Write<UInt16>(0);
    records.Write<UInt16>(7);
    const std::vector<UInt8> keys { 'q', 0, 'q' };
    return { JoinParts({ BytesOf(units), BytesOf(records), keys }), JoinParts({ {}, {}, {} }) };
}

}

PLEXA_FUZZ_TARGET(GlyphInfo, Run, Seeds);
