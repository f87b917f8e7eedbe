// Classic text in the current port's font.

#include "System/Text/FontText.h"

#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>

#include "Kybase/Encodings.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/Ref.h"
#include "System/Text/ScriptSystems.h"

namespace Unicode = Kybase::Unicode;

namespace FontText {

namespace {

// Reads bytes in the script of the current port's font and works out how the characters lie on the
// line. Decoding cuts the bytes into characters and records where each starts in both bytes and
// UTF-16 units; the display step runs ICU's bidirectional algorithm over the units and uses those
// starts to turn its answer back into characters. Both lists of starts need their closing entry,
// which gives the last character its end.
std::u16string Roman(std::span<const UInt8> inBytes)
{
    std::u16string text;
    for (const UInt8 byte : inBytes)
        text += Kybase::RomanToUnicode(byte);
    return text;
}

std::u16string DecodeCharacter(std::span<const UInt8> inBytes, TextEncoding inEncoding)
{
    if (inEncoding == kTextEncodingKivRoman)
        return Roman(inBytes);
    const auto text = Kybase::Decode(inBytes, inEncoding);
    // An empty result also falls back, because the display step looks up the level of each
    // character's first unit.
    return text && !text->empty() ? *text : Roman(inBytes);
}

}

Characters Decode(std::span<const UInt8> inBytes)
{
    const TextEncoding encoding = EncodingOfScript(FontScript());
    Characters characters;
    for (size_t at = 0; at < inBytes.size();) {
        // A lead byte with nothing after it is taken as a character of one byte.
        const bool isPair =
            encoding != kTextEncodingKivRoman && at + 1 < inBytes.size() && Kybase::IsLeadByte(inBytes[at], encoding);
        const size_t size = isPair ? 2 : 1;
        characters.byteStarts.push_back(static_cast<SInt32>(at));
        characters.unitStarts.push_back(characters.text.size());
        characters.text += DecodeCharacter(inBytes.subspan(at, size), encoding);
        at += size;
    }
    // Two characters of one and two bytes, with one unit each, give byte starts 0, 1, 3 and unit
    // starts 0, 1, 2. Empty input gives a single 0 in each, so the count is 0.
    characters.byteStarts.push_back(static_cast<SInt32>(inBytes.size()));
    characters.unitStarts.push_back(characters.text.size());
    return characters;
}

bool IsRightToLeft()
{
    return GetScriptVariable(FontScript(), smScriptRight) != 0;
}

Display DisplayOf(const Characters& inCharacters)
{
    const size_t count = inCharacters.Count();
    Display display;
    display.isRightToLeft.assign(count, false);
    const std::u16string& text = inCharacters.text;
    UErrorCode status = U_ZERO_ERROR;
    const Owned<UBiDi*, Unicode::Disposer<Unicode::ubidi_close>> bidi(Unicode::ubidi_open());
    constexpr UBiDiLevel kRightToLeftParagraph = 1;
    Unicode::ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
        kRightToLeftParagraph, nullptr, &status);
    // Empty text takes the path without levels too, where a count of 0 gives an empty display.
    const UBiDiLevel* levels = U_SUCCESS(status) && !text.empty() ? Unicode::ubidi_getLevels(bidi, &status) : nullptr;
    const int32_t runs = levels != nullptr ? Unicode::ubidi_countRuns(bidi, &status) : 0;
    if (levels == nullptr || U_FAILURE(status)) {
        // Without levels the characters are shown as a right-to-left script's letters are: all reversed.
        for (size_t index = count; index > 0; --index)
            display.leftToRight.push_back(index - 1);
        display.isRightToLeft.assign(count, true);
        return display;
    }
    // The character of each unit.
    std::vector<size_t> owner(text.size());
    for (size_t index = 0; index < count; ++index) {
        std::fill(owner.begin() + static_cast<std::ptrdiff_t>(inCharacters.unitStarts[index]),
            owner.begin() + static_cast<std::ptrdiff_t>(inCharacters.unitStarts[index + 1]), index);
        // Odd levels run right to left. A character of several units goes by its first.
        display.isRightToLeft[index] = levels[inCharacters.unitStarts[index]] % 2 == 1;
    }
    std::vector<bool> placed(count, false);
    const auto place = [&](int32_t inUnit) {
        const size_t character = owner[static_cast<size_t>(inUnit)];
        // A character of several units is met once for each of them but must be listed once.
        if (!placed[character])
            display.leftToRight.push_back(character);
        placed[character] = true;
    };
    // ICU numbers the runs from left to right. Two Hebrew letters followed by "12" give the
    // digits' run first, walked forwards, then the letters' run, walked backwards: 2, 3, 1, 0.
    for (int32_t run = 0; run < runs; ++run) {
        int32_t start = 0, length = 0;
        if (Unicode::ubidi_getVisualRun(bidi, run, &start, &length) == UBIDI_RTL) {
            for (int32_t unit = start + length - 1; unit >= start; --unit)
                place(unit);
        } else {
            for (int32_t unit = start; unit < start + length; ++unit)
                place(unit);
        }
    }
    return display;
}

}
