// The families and faces, read from the layout library's names of each face.

#include "FontCatalog.h"

#include <Platform/KyString.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// Builds the font list afresh on each call. It asks the layout library for its font IDs, reads the
// family and style name of each through NameOf, and gathers the faces in a map keyed by the
// lowercased family name. Fonts whose family name is unreadable, empty or marked as hidden are
// left out. The map's order becomes the order of the families, and each family's faces are sorted
// before the list is returned.
constexpr ByteCount kLongestName = 512;
constexpr char kHiddenMarks[] = ".%";

/// A name of the face in UTF-8, from its Unicode form.
std::optional<std::string> NameOf(RunaFontID inFont, FontNameCode inCode)
{
    char bytes[kLongestName];
    ByteCount length = 0;
    if (RunaFindFontName(inFont, inCode, kFontUnicodePlatform, kFontNoScriptCode, kFontNoLanguageCode, sizeof(bytes),
            bytes, &length, nullptr)
        != noErr)
        return std::nullopt;
    KyStringRef name = KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes),
        KyIndex(std::min<ByteCount>(length, sizeof(bytes))), kKyStringEncodingUTF16BE, false);
    if (name == nullptr)
        return std::nullopt;
    std::string text(size_t(KyStringGetMaximumSizeForEncoding(KyStringGetLength(name), kKyStringEncodingUTF8)) + 1, 0);
    const bool converted = KyStringGetCString(name, text.data(), KyIndex(text.size()), kKyStringEncodingUTF8);
    KyRelease(name);
    if (!converted)
        return std::nullopt;
    // The buffer was sized for the longest possible conversion, so the string is cut at its
    // terminator.
    text.resize(text.find('\0'));
    return text;
}

std::string Folded(const std::string& inName)
{
    std::string folded = inName;
    std::ranges::transform(folded, folded.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return folded;
}

// Styles compare as numbers, so a face of style 0 comes before one of style 1; faces with equal
// bits are ordered by name.
bool FaceBefore(const FontFace& inFirst, const FontFace& inSecond)
{
    if (inFirst.style != inSecond.style)
        return inFirst.style < inSecond.style;
    return inFirst.name < inSecond.name;
}

}

std::vector<FontFamily> ListFontFamilies()
{
    ItemCount count = 0;
    RunaFontCount(&count);
    std::vector<RunaFontID> fonts(count);
    RunaGetFontIDs(fonts.data(), fonts.size(), &count);
    // The second call may report fewer fonts than the first, and the unfilled tail is then
    // dropped.
    fonts.resize(std::min<size_t>(count, fonts.size()));
    // Keyed by the folded name, so that the families come out in the order a reader expects.
    std::map<std::string, FontFamily> families;
    for (const RunaFontID font : fonts) {
        const auto family = NameOf(font, kFontFamilyName);
        if (!family || family->empty() || std::string_view(kHiddenMarks).find(family->front()) != std::string::npos)
            continue;
        FontFace face { NameOf(font, kFontStyleName).value_or(""), font, 0 };
        FMGetFontFamilyInstanceFromFont(font, nullptr, &face.style);
        // Names that differ only in case, as "Gothic" and "GOTHIC", share one entry, which carries
        // the name read last.
        FontFamily& entry = families[Folded(*family)];
        entry.name = *family;
        entry.faces.push_back(face);
    }
    std::vector<FontFamily> listed;
    for (auto& [key, family] : families) {
        std::ranges::sort(family.faces, FaceBefore);
        listed.push_back(std::move(family));
    }
    return listed;
}
