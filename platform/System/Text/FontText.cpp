// Classic text in the current port's font.

#include "System/Text/FontText.h"

#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>

#include "Kybase/Encodings.h"
#include "System/Text/ScriptSystems.h"

namespace FontText {

namespace {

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
    return text && !text->empty() ? *text : Roman(inBytes);
}

}

Characters Decode(std::span<const UInt8> inBytes)
{
    const TextEncoding encoding = EncodingOfScript(FontScript());
    Characters characters;
    for (size_t at = 0; at < inBytes.size();) {
        const bool isPair =
            encoding != kTextEncodingKivRoman && at + 1 < inBytes.size() && Kybase::IsLeadByte(inBytes[at], encoding);
        const size_t size = isPair ? 2 : 1;
        characters.byteStarts.push_back(static_cast<SInt32>(at));
        characters.unitStarts.push_back(characters.text.size());
        characters.text += DecodeCharacter(inBytes.subspan(at, size), encoding);
        at += size;
    }
    characters.byteStarts.push_back(static_cast<SInt32>(inBytes.size()));
    characters.unitStarts.push_back(characters.text.size());
    return characters;
}

}
