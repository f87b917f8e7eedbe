// Keeps the texts that were asked for, so that a label is shaped once however often it is measured and drawn.

#include "Appearance/Text/LexorEngine.h"

#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyString.h>

#include <unordered_map>

namespace {

/// Enough for every label of a crowded window.
constexpr size_t kThemeTextCacheCapacity = 1024;

/// Borrows both from the text that it stands for.
struct TextKey {
    KyStringRef string;
    const TThemeFont* font;

    bool operator==(const TextKey& inOther) const { return font == inOther.font && KyEqual(string, inOther.string); }
};

struct TextHash {
    size_t operator()(const TextKey& inKey) const
    {
        return KyHash(inKey.string) ^ std::hash<const void*>()(inKey.font);
    }
};

class TThemeTextCache {
public:
    std::shared_ptr<TLexorEngine> Create(KyStringRef inString, const ThemeFontPtr& inFont)
    {
        if (const auto found = fTexts.find({ inString, inFont.get() }); found != fTexts.end())
            return found->second;
        auto text = std::make_shared<TLexorEngine>(inString, inFont);
        if (fTexts.size() >= fCapacity)
            fTexts.clear();
        if (fIsEnabled)
            fTexts.emplace(TextKey { text->GetThemeTextString(), inFont.get() }, text);
        return text;
    }

private:
    static size_t GetCacheCapacity()
    {
        const SInt32 count = PlexkitGetEnvironmentVariable(KYSTR("ActiveCacheCount"));
        return count > 0 ? static_cast<size_t>(count) : kThemeTextCacheCapacity;
    }

    const bool fIsEnabled = ThemeCacheEnabled(kThemeTextCache);
    const size_t fCapacity = GetCacheCapacity();
    std::unordered_map<TextKey, std::shared_ptr<TLexorEngine>, TextHash> fTexts;
};

ThemeFontPtr FontFor(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    if (inInfo.fontID == kThemeCurrentPortMenuFont) {
        _PxThemeTextInfo inPortFont = inInfo;
        inPortFont.fontID = kThemeCurrentPortFont;
        if (ThemeFontPtr font = ThemeFontCreate(inPortFont); font != nullptr && font->CanRender(inString))
            return font;
    }
    return ThemeFontCreate(inInfo);
}

}

std::shared_ptr<TLexorEngine> ThemeTextCreate(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    static auto* const gThemeTextCache = new TThemeTextCache;
    const ThemeFontPtr font = FontFor(inString, inInfo);
    PX_REQUIRE(font != NULL, "exception_NoThemeFont", std::shared_ptr<TLexorEngine> {});
    return gThemeTextCache->Create(inString, font);
}
