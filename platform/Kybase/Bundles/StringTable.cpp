// Tables of localised strings: property lists, or lines of `"key" = "text";` with C's comments and escapes.

#include "Kybase/Bundles/Bundle.h"
#include "Kybase/Encodings.h"
#include "Kybase/PropertyLists/PropertyList.h"
#include "Kybase/UnicodeLibrary.h"

namespace Kybase {

namespace {

/// The text with its backslash escapes (C's, and `\uXXXX`, `\UXXXXXXXX`, `\x{...}`) replaced by what they stand for;
/// nothing when one of them is malformed.
std::optional<std::u16string> Unescaped(std::u16string_view inText)
{
    const auto unitAt = [](int32_t inOffset, void* inContext) -> UChar {
        return (*static_cast<std::u16string_view*>(inContext))[static_cast<size_t>(inOffset)];
    };
    std::u16string text;
    for (size_t index = 0; index < inText.size();) {
        if (inText[index] != u'\\') {
            text += inText[index++];
            continue;
        }
        auto offset = static_cast<int32_t>(index + 1);
        const UChar32 character = Unicode::u_unescapeAt(unitAt, &offset, Unicode::LengthOf(inText), &inText);
        if (character < 0)
            return std::nullopt;
        UChar units[U16_MAX_LENGTH];
        int32_t length = 0;
        U16_APPEND_UNSAFE(units, length, character);
        text.append(units, static_cast<size_t>(length));
        index = static_cast<size_t>(offset);
    }
    return text;
}

class Scanner {
public:
    explicit Scanner(std::u16string_view inText)
        : fRest(inText)
    {
    }

    bool IsAtEnd()
    {
        SkipBlanks();
        return fRest.empty();
    }

    bool Take(std::u16string_view inMark)
    {
        SkipBlanks();
        const bool isNext = fRest.starts_with(inMark);
        fRest.remove_prefix(isNext ? inMark.size() : 0);
        return isNext;
    }

    Ref<KyStringRef> TakeString()
    {
        if (!Take(u"\""))
            return nullptr;
        size_t length = 0;
        while (length < fRest.size() && fRest[length] != u'"')
            length += fRest[length] == u'\\' ? 2 : 1;
        if (length >= fRest.size())
            return nullptr;
        const auto text = Unescaped(fRest.substr(0, length));
        if (!text)
            return nullptr;
        fRest.remove_prefix(length + 1);
        return MakeString(*text);
    }

private:
    void SkipPast(std::u16string_view inMark)
    {
        const size_t found = fRest.find(inMark);
        fRest.remove_prefix(found != fRest.npos ? found + inMark.size() : fRest.size());
    }

    void SkipBlanks()
    {
        while (!fRest.empty()) {
            if (fRest.starts_with(u"/*"))
                SkipPast(u"*/");
            else if (fRest.starts_with(u"//"))
                SkipPast(u"\n");
            else if (Unicode::u_isUWhiteSpace(fRest.front()))
                fRest.remove_prefix(1);
            else
                return;
        }
    }

    std::u16string_view fRest;
};

Ref<KyDictionaryRef> ParseText(std::u16string_view inText)
{
    const auto table = MakeDictionary();
    for (Scanner scanner(inText); !scanner.IsAtEnd();) {
        const auto key = scanner.TakeString();
        const auto value = key != nullptr && scanner.Take(u"=") ? scanner.TakeString() : nullptr;
        if (value == nullptr || !scanner.Take(u";"))
            return nullptr;
        SetOrThrow(table, key, value);
    }
    return table;
}

}

Ref<KyDictionaryRef> ParseStringTable(std::span<const UInt8> inBytes)
{
    if (auto table = ParseDictionary(inBytes))
        return table;
    // A byte-order mark of UTF-16 is not valid UTF-8, but text of UTF-16 without one may be: its characters below 256
    // have a zero byte, which text in UTF-8 never holds.
    if (const auto text = Decode(inBytes, kKyStringEncodingUTF8, true)) {
        auto table = ParseText(*text);
        if (table != nullptr || std::ranges::find(inBytes, 0) == inBytes.end())
            return table;
    }
    return ParseText(*Decode(inBytes, kKyStringEncodingUnicode, true));
}

}
