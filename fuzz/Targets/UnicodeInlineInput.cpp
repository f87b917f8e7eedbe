// Inline input of the Unicode engine: updates of any text, confirmed length and range arrays (counts negative or
// up to the largest, offsets anywhere), their byte offsets halved, confirmations, and keyboard input of any byte
// count.

#include "FuzzTarget.h"

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include <Plexa/Private/TextInputEventsPrivate.h>

namespace {

// Drives a fresh engine through inline input taken from a four-part input: lengths, highlight
// ranges, update ranges and text. Run has StartEngines do its work once per process, reads the
// parts with BigEndianReader, RangeArray and UnitsOf, converts the byte offsets in place and then
// makes updates, a confirmation and key presses on the one engine. Units, Array and Controls write
// seed parts in the layouts that Run reads, so the two sides must change together.
void StartEngines()
{
    static const bool sStarted = [] {
        CUnicodeDozazirudu::UnicodeDozaziruduStart(0);
        static auto* const run = new CUnicodeTextRun;
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        CDozazirudu::RegisterRun(run);
        static CBasicRuler* const ruler = CBasicRuler::Make();
        CDozazirudu::RegisterRuler(ruler);
        return true;
    }();
    (void)sStarted;
}

/// A range array with the count the input claims and room for every range it claims, read from the input.
class RangeArray {
public:
    explicit RangeArray(BigEndianReader& ioReader)
    {
        // The claimed count is stored as it is, but room is at least one range: a claim of -5
        // stores -5 beside room for one, and a claim of 3 gets room for three.
        const auto claimed = ioReader.Read<SInt16>();
        const size_t room = std::max<SInt16>(claimed, 1);
        // Rounds up to whole SInt32 elements. New elements are zero, so ranges that the input is
        // too short to fill stay zero.
        fRanges.resize((offsetof(TextRangeArray, fRange) + room * sizeof(TextRange)) / sizeof(SInt32) + 1);
        auto* array = Get();
        array->fNumOfRanges = claimed;
        // Ten bytes make one range, two SInt32 and one SInt16, and a partial one is not read. The
        // braces fix the reading order: start, end, style.
        for (size_t index = 0; index < room && ioReader.Remaining() >= 10; ++index)
            array->fRange[index] = { ioReader.Read<SInt32>(), ioReader.Read<SInt32>(), ioReader.Read<SInt16>() };
    }
    TextRangeArray* Get() { return reinterpret_cast<TextRangeArray*>(fRanges.data()); }

private:
    std::vector<SInt32> fRanges;
};

// The extra unit takes an odd last byte and keeps the vector from being empty. Five bytes give
// three units, of which Run counts two.
std::vector<UniChar> UnitsOf(ByteSpan inBytes)
{
    std::vector<UniChar> units(inBytes.size() / sizeof(UniChar) + 1);
    CopyBytes(units.data(), inBytes.data(), inBytes.size());
    return units;
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 4);
    StartEngines();
    auto* frames = new CMonoFrame;
    frames->IMonoFrame();
    auto* engine = new CUnicodeDozazirudu;
    TDozaziruduHandlers handlers;
    handlers.framesHandler = frames;
    if (engine->IUnicodeDozazirudu(nullptr, nullptr, &handlers, nullptr, nullptr, kLargeTablesHint) == noErr) {
        engine->SetTextBoundsSize(TLongPoint(CMonoFrame::kUnlimitedHeight, 300), nullptr, 0);
        const std::vector<UniChar> text = UnitsOf(parts[3]);
        const auto units = static_cast<SInt32>(parts[3].size() / sizeof(UniChar));
        engine->UpdateActiveInputEvent(text.data(), std::min<SInt32>(units, 3), 0, nullptr, nullptr);

        BigEndianReader controls(parts[0]);
        SInt32 count = controls.Read<SInt32>();
        SInt32 fixLength = controls.Read<SInt32>();
        BigEndianReader hiliteBytes(parts[1]);
        BigEndianReader updateBytes(parts[2]);
        RangeArray hilites(hiliteBytes);
        RangeArray updates(updateBytes);
        // Must run before the next update, which takes offsets in units. In the first seed a count
        // of 20 bytes matches the ten characters of its text, and a fix length of 4 bytes becomes
        // 2.
        CTSMDozazirudu::ConvertByteOffsetsToUniCharOffsets(&count, &fixLength, updates.Get(), hilites.Get());
        engine->UpdateActiveInputEvent(text.data(), units, fixLength, updates.Get(), hilites.Get());
        engine->UpdateActiveInputEvent(text.data(), units / 2, -1, nullptr, hilites.Get());
        engine->FixActiveInputAreaEvent(text.data(), units);

        // Keyboard input of every byte count, odd ones and those past the key buffer among them.
        EventRecord key {};
        key.what = keyDown;
        key.message = units > 0 ? (text[0] & charCodeMask) : 'a';
        // The cap keeps the byte count within the text. The third seed has 55 units, so the counts
        // are 0, 1, 110 and 51; for the three units of xyz, 51 becomes 6.
        for (const ByteCount bytes : { ByteCount(0), ByteCount(1), ByteCount(parts[3].size()), ByteCount(51) })
            engine->ProcessUnicodeKeyboardInput(
                key, nullptr, text.data(), std::min<ByteCount>(bytes, units * 2), nullptr);
        engine->Free();
    }
    delete engine;
}

// Copies the units in the machine's own byte order, as UnitsOf does on the way back; the other
// parts are big-endian.
std::vector<UInt8> Units(std::u16string_view inText)
{
    std::vector<UInt8> bytes(inText.size() * 2);
    CopyBytes(bytes.data(), inText.data(), bytes.size());
    return bytes;
}

std::vector<UInt8> Array(std::initializer_list<TextRange> inRanges)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(static_cast<SInt16>(inRanges.size()));
    for (const TextRange& range : inRanges)
        writer.Write<SInt32>(range.fStart).Write<SInt32>(range.fEnd).Write<SInt16>(range.fHiliteStyle);
    return BytesOf(writer);
}

std::vector<UInt8> Controls(SInt32 inCount, SInt32 inFixLength)
{
    BigEndianWriter writer;
    writer.Write<SInt32>(inCount).Write<SInt32>(inFixLength);
    return BytesOf(writer);
}

std::vector<std::vector<UInt8>> Seeds()
{
    return {
        JoinParts({ Controls(20, 4), Array({ { 0, 8, kTSMHiliteConvertedText }, { 8, 8, kTSMHiliteCaretPosition } }),
            Array({ { 0, 8, 0 } }), Units(u"かなabcdefgh") }),
        JoinParts({ Controls(6, -1), Array({ { -4, 900, kTSMHiliteSelectedRawText } }), Array({}), Units(u"xyz") }),
        JoinParts({ Controls(0, 0), {}, {}, Units(u"long input that goes past the key buffer of fifty bytes") }),
    };
}

}

PLEXA_FUZZ_TARGET(UnicodeInlineInput, Run, Seeds);
