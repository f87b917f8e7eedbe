// The text engine's encoding translator: legacy bytes in any encoding with offsets into them, UTF-8 of any form,
// UTF-16 of any byte count towards legacy text, UTF-8 and runs, and the counting of a legacy run's conversion.

#include "FuzzTarget.h"

#include "Dozazirudu/Unicode/EncodingTranslator.h"

#include <cstring>
#include <memory>

namespace {

/// The encodings tried, by the input's first byte: those the translator accepts and some it does not.
constexpr TextEncoding kEncodings[] = { 0, 1, 2, 3, 4, 5, 6, 7, 9, 21, 25, 29, 35, 41, 126, 0x100, 0x08000100, 0xFFFF };

TextEncoding EncodingAt(UInt8 inSelector)
{
    return kEncodings[inSelector % std::size(kEncodings)];
}

/// Offsets in the input's own order: they may be past the text, out of order or odd.
std::vector<ByteOffset> OffsetsOf(ByteSpan inBytes)
{
    std::vector<ByteOffset> offsets;
    for (size_t index = 0; index + 1 < inBytes.size() && offsets.size() < 16; index += 2)
        offsets.push_back(static_cast<ByteOffset>(inBytes[index] << 8 | inBytes[index + 1]));
    return offsets;
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 3);
    const UInt8 selector = parts[0].empty() ? 0 : parts[0][0];
    const TextEncoding encoding = EncodingAt(selector);
    // A caller's UTF-16 is aligned for its characters.
    std::vector<UniChar> aligned(parts[2].size() / sizeof(UniChar) + 1);
    CopyBytes(aligned.data(), parts[2].data(), parts[2].size());
    const auto* bytes = reinterpret_cast<const char*>(aligned.data());
    const auto length = static_cast<UInt32>(parts[2].size());
    UInt32 produced = 0;

    {
        CEncodingTranslator translator;
        const std::vector<ByteOffset> in = OffsetsOf(parts[1]);
        std::vector<ByteOffset> out(in.size());
        translator.Translate(bytes, length, &produced, in.data(), out.data(), in.size(), 'utxt',
            static_cast<ScriptCode>(encoding & 0x7F), kNoTranslationFont, nullptr, encoding);
        translator.TranslateUTF8ToUnicode(bytes, static_cast<SInt32>(length), &produced);
        const UInt32 count = translator.GetTranslationSizeInBytes();
        if (translator.StreamTranslatedBytes(&count, selector) != nullptr)
            translator.TearDownStream();
        DisposeHandle(translator.ReleaseBuffer());
    }
    {
        // An odd byte count leaves its last byte out of the characters, as a caller's division would.
        CEncodingTranslator translator;
        ScriptCode script = 0;
        translator.Translate(bytes, length / 2, &produced, nullptr, nullptr, 0, kTranslateToText,
            static_cast<ScriptCode>(encoding & 0x7F), kNoTranslationFont, &script, kNoProvidedEncoding);
        translator.TranslateUnicodeToUTF8(bytes, static_cast<SInt32>(length / 2), &produced);
        auto scrap = std::make_unique<StScrpRec>();
        if (Handle runs = NewHandle(0)) {
            translator.TranslateFromUnicodeToTxTRuns(bytes, static_cast<SInt32>(length), runs, scrap.get());
            DisposeHandle(runs);
        }
    }
    COffsetsTranslator offsets;
    ByteOffset read = 0;
    ByteOffset unicode = 0;
    const ByteOffset room = parts[1].empty() ? length : parts[1][0];
    offsets.TranslateToUnicode(bytes, length, room, &read, &unicode, static_cast<ScriptCode>(encoding & 0x7F));
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::vector<UInt8> roman { 'C', 'a', 'f', 0x8E };
    const std::vector<UInt8> japanese { 0x82, 0xA0, 'a', 0x82, 0xA2 };
    const std::vector<UInt8> utf8 { 'a', 0xC3, 0xB1, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80 };
    const std::vector<UInt8> utf16 { 'a', 0, 0xB1, 0x03, 0x36, 0x04, 0x3D, 0xD8, 0x00, 0xDE };
    const std::vector<UInt8> offsets { 0, 0, 0, 2, 0, 3, 0xFF, 0xFF };
    return {
        JoinParts({ { 0 }, offsets, roman }),
        JoinParts({ { 1 }, offsets, japanese }),
        JoinParts({ { 16 }, {}, utf8 }),
        JoinParts({ { 15 }, { 3 }, utf16 }),
    };
}

}

PLEXA_FUZZ_TARGET(EncodingTranslator, Run, Seeds);
