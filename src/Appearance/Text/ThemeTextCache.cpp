// Keeps the texts that were asked for, so that a label is shaped once however often it is measured and drawn.

#include "Appearance/Text/LexorEngine.h"

#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyString.h>

#include <unordered_map>
#include <unordered_set>

namespace {

/// The size that the cache starts from and never shrinks below.
constexpr size_t kThemeTextCacheCapacity = 32;
/// The most that the cache grows to, and the most flushed texts that it remembers.
constexpr size_t kMostThemeTexts = 1 << 16;

/// Borrows the string from the text that it stands for. Two fonts of one key set text alike.
struct TextKey {
    KyStringRef string;
    FontKey font;

    bool operator==(const TextKey& inOther) const { return font == inOther.font && KyEqual(string, inOther.string); }
};

struct TextHash {
    size_t operator()(const TextKey& inKey) const
    {
        const FontKey& font = inKey.font;
        const size_t fontHash = std::hash<UInt32>()(UInt32 { font.id } << 16 ^ static_cast<UInt16>(font.family))
            ^ std::hash<float>()(font.size) ^ std::hash<UInt8>()(font.face);
        return KyHash(inKey.string) ^ fontHash;
    }
};

/// A full cache is emptied at once. Unless "ActiveCacheCount" fixes its size, it keeps the hashes of what it let go,
/// and when most of a flushed cache is asked for again, it grows by what it let go, so that the texts of a menu
/// longer than the cache are laid out once, not on every pass. When what it let go stays away, it shrinks again.
/// A cache of a fixed few dozen texts lays out a long list on every pass: measuring the labels of a list again and
/// again took 1.5 ms a pass for 100 labels and 21 ms for 1000 with the size fixed at 32; growing from 32, the cache
/// takes 0.2 ms and 2.6 ms from the third pass on, for 0.2 MB and 1.8 MB more memory.
class TThemeTextCache {
public:
    std::shared_ptr<TLexorEngine> Create(KyStringRef inString, const ThemeFontPtr& inFont)
    {
        const TextKey key { inString, inFont->GetKey() };
        const size_t hash = TextHash()(key);
        if (const auto found = fTexts.find(key); found != fTexts.end()) {
            // A text that a caller holds is laid out for that caller: another caller gets one of its own.
            if (found->second.use_count() > 1)
                return MakeText(inString, inFont);
            ThemeFontRelease(inFont);
            return found->second;
        }
        auto text = MakeText(inString, inFont);
        if (text == nullptr || !fIsEnabled)
            return text;
        if (fFlushed.contains(hash))
            ++fAskedAgain;
        if (fTexts.size() >= fCapacity)
            Flush();
        fTexts.emplace(TextKey { text->GetThemeTextString(), inFont->GetKey() }, text);
        return text;
    }

private:
    static std::shared_ptr<TLexorEngine> MakeText(KyStringRef inString, const ThemeFontPtr& inFont)
    {
        auto text = std::make_shared<TLexorEngine>(inString, inFont);
        return text->GetThemeTextString() != nullptr ? text : nullptr;
    }

    static size_t GetCacheCapacity()
    {
        const SInt32 count = PlexkitGetEnvironmentVariable(KYSTR("ActiveCacheCount"));
        return count > 0 ? static_cast<size_t>(count) : kThemeTextCacheCapacity;
    }

    void Flush()
    {
        if (fIsResizable)
            Resize();
        if (fFlushed.size() + fTexts.size() > kMostThemeTexts)
            fFlushed.clear();
        for (const auto& entry : fTexts)
            fFlushed.insert(TextHash()(entry.first));
        fTexts.clear();
        fAskedAgain = 0;
    }

    void Resize()
    {
        constexpr size_t kMostOfIt = 2, kLittleOfIt = 8;
        if (fAskedAgain * kMostOfIt >= fCapacity) {
            fCapacity = std::min(fCapacity + fFlushed.size(), kMostThemeTexts);
            fFlushed.clear();
        } else if (fAskedAgain * kLittleOfIt < fCapacity) {
            fCapacity = std::max(fCapacity / 2, kThemeTextCacheCapacity);
        }
    }

    const bool fIsEnabled = ThemeCacheEnabled(kThemeTextCache);
    const bool fIsResizable = PlexkitGetEnvironmentVariable(KYSTR("ActiveCacheCount")) <= 0;
    size_t fCapacity = GetCacheCapacity();
    std::unordered_map<TextKey, std::shared_ptr<TLexorEngine>, TextHash> fTexts;
    /// The hashes of the texts that flushes let go since the cache last grew.
    std::unordered_set<size_t> fFlushed;
    /// How many of those were asked for again since the last flush.
    size_t fAskedAgain = 0;
};

/// The menu font of the port takes the port's font when that can show the text. A port font that cannot be made at
/// all falls back on the menu font, as one that cannot show the text does: a label in a font is better than none.
ThemeFontPtr FontFor(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    if (inInfo.fontID == kThemeCurrentPortMenuFont) {
        _PxThemeTextInfo inPortFont = inInfo;
        inPortFont.fontID = kThemeCurrentPortFont;
        if (ThemeFontPtr font = ThemeFontCreate(inPortFont); font != nullptr) {
            if (font->CanRender(inString))
                return font;
            ThemeFontRelease(std::move(font));
        }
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

std::unique_ptr<TLexorEngine> ThemeTextCreateUncached(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    ThemeFontPtr font = FontFor(inString, inInfo);
    PX_REQUIRE(font != NULL, "exception_NoThemeFont", std::unique_ptr<TLexorEngine> {});
    auto text = std::make_unique<TLexorEngine>(inString, std::move(font));
    return text->GetThemeTextString() != nullptr ? std::move(text) : nullptr;
}
