// Tables of localised strings: property lists, or lines of `"key" = "text";` with C's comments and escapes.

#include "Kybase/Bundles/Bundle.h"
#include "Kybase/Encodings.h"
#include "Kybase/PropertyLists/PropertyList.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Kybase {

namespace {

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
        const icu::UnicodeString text = icu::UnicodeString(fRest.data(), length).unescape();
        fRest.remove_prefix(length + 1);
        return MakeString(std::u16string(text.getBuffer(), text.length()));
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
            else if (u_isUWhiteSpace(fRest.front()))
                fRest.remove_prefix(1);
            else
                return;
        }
    }

    std::u16string_view fRest;
};

}

Ref<KyDictionaryRef> ParseStringTable(std::span<const UInt8> inBytes)
{
    if (auto table = ParseDictionary(inBytes))
        return table;
    // A byte-order mark of UTF-16 is not valid UTF-8.
    auto text = Decode(inBytes, kKyStringEncodingUTF8, true);
    if (!text)
        text = Decode(inBytes, kKyStringEncodingUnicode, true);

    const auto table = MakeDictionary();
    for (Scanner scanner(*text); !scanner.IsAtEnd();) {
        const auto key = scanner.TakeString();
        const auto value = key != nullptr && scanner.Take(u"=") ? scanner.TakeString() : nullptr;
        if (value == nullptr || !scanner.Take(u";"))
            return nullptr;
        KyDictionarySetValue(table, key, value);
    }
    return table;
}

}
