// A bundle's table of localised strings, as any bundle brings its ".strings" files and "InfoPlist.strings": read,
// and each entry looked up and copied as a program's menus and the bundle's information take it. A table written
// as text must read the same in UTF-8 and in UTF-16 of either byte order.
//
// The bundle keeps each table it has read for the life of the process, so the target hands the reader the bytes as
// the bundle does once it has read the file.

#include "FuzzTarget.h"

#include "Kybase/Bundles/Bundle.h"
#include "Kybase/Encodings.h"
#include "Kybase/PropertyLists/PropertyList.h"
#include "Kybase/Strings.h"

#include <Platform/KyPropertyList.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

std::vector<UInt8> UTF16Bytes(std::u16string_view inText, bool inIsBigEndian, bool inWithMark)
{
    std::vector<UInt8> bytes;
    const auto append = [&](char16_t inUnit) {
        const UInt8 high = inUnit >> CHAR_BIT;
        const UInt8 low = inUnit & 0xFF;
        bytes.push_back(inIsBigEndian ? high : low);
        bytes.push_back(inIsBigEndian ? low : high);
    };
    if (inWithMark)
        append(kByteOrderMark);
    for (const char16_t unit : inText)
        append(unit);
    return bytes;
}

/// Each entry as the bundle's callers take it: the text of a string value, copied and turned into bytes.
void UseEntries(KyDictionaryRef inTable)
{
    const KyIndex count = KyDictionaryGetCount(inTable);
    std::vector<const void*> keys(count);
    KyDictionaryGetKeysAndValues(inTable, keys.data(), nullptr);
    for (const void* key : keys) {
        const KyStringRef text = Kybase::AsString(KyDictionaryGetValue(inTable, key));
        if (text == nullptr)
            continue;
        const Ref<KyStringRef> copy = Adopted(KyStringCreateCopy(nullptr, text));
        Kybase::ToUTF8(copy.Get());
        Kybase::ToUTF8(Kybase::AsString(key));
    }
}

/// Whether text in UTF-8 reads the same in UTF-16 of either byte order. A property list is the XML reader's, and
/// bytes with a zero among them may be UTF-16 without a byte-order mark.
bool ReadsAlikeInUTF16(ByteSpan inInput, KyDictionaryRef inTable)
{
    const std::optional<std::u16string> text = Kybase::Decode(inInput, kKyStringEncodingUTF8, true);
    if (!text || std::ranges::find(inInput, 0) != inInput.end() || Kybase::ParseDictionary(inInput) != nullptr)
        return true;
    for (const bool isBigEndian : { true, false }) {
        const std::vector<UInt8> bytes = UTF16Bytes(*text, isBigEndian, true);
        if (Kybase::ParseDictionary(bytes) != nullptr)
            continue;
        const Ref<KyDictionaryRef> other = Kybase::ParseStringTable(bytes);
        if ((inTable == nullptr) != (other == nullptr) || (inTable != nullptr && !KyEqual(inTable, other)))
            return false;
    }
    return true;
}

void Run(ByteSpan inInput)
{
    const Ref<KyDictionaryRef> table = Kybase::ParseStringTable(inInput);
    if (table != nullptr)
        UseEntries(table);
    if (!ReadsAlikeInUTF16(inInput, table))
        std::abort();
}

std::vector<UInt8> TextBytes(std::string_view inText)
{
    return { inText.begin(), inText.end() };
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr std::string_view kTable = "/* The menus. */\n"
                                        "\"File\" = \"Fichier\";\n"
                                        "// Short, with an ellipsis.\n"
                                        "\"Quit\" = \"\\\"Arr\xC3\xAAt\\\"\\u2026\";\n"
                                        "\"Tab\\tand\\nline\" = \"\\x41\\101\\\\ \\U0001F600\";\n"
                                        "\"KyBundleName\"=\"Saisie\";";
    const std::u16string text = Kybase::FromUTF8(kTable);
    const KyMutableDictionaryRef list =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    KyDictionarySetValue(list, KYSTR("KyBundleName"), KYSTR("Saisie & <kana>"));
    const std::vector<UInt8> xml = TakeDataBytes(KyPropertyListCreateXMLData(nullptr, list));
    KyRelease(list);
    return { TextBytes(kTable), TextBytes("\xEF\xBB\xBF\"Quit\" = \"Beenden\";"), UTF16Bytes(text, true, true),
        UTF16Bytes(text, false, true), UTF16Bytes(text, true, false), UTF16Bytes(text, false, false), xml,
        TextBytes("\"Open\" = \"Ouvrir\"; /* no end") };
}

}

PLEXA_FUZZ_TARGET(BundleStrings, Run, Seeds);
