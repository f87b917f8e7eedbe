// A theme font at one size: all that the text engine needs to measure and draw with it.
#pragma once

#include "Support/Ref.h"

#include <Platform/Lexor.h>
#include <Platform/Velmora.h>
#include <Plexa/Private/ThemeTextPrivate.h>

#include <memory>

enum ThemeCacheType : UInt8 {
    kThemeTextCache,
    kThemeFontCache
};
bool ThemeCacheEnabled(ThemeCacheType inType);

/// What a request asks of a font: an appearance's font at a size, or the current port's font, face and size.
struct FontKey {
    ThemeFontID id;
    float size;
    SInt16 family = 0;
    Style face = kFacePlain;
    bool hasTabularFigures = false;

    auto operator<=>(const FontKey&) const = default;
};

class TThemeFont {
public:
    TThemeFont(const TThemeFont&) = delete;
    virtual ~TThemeFont() = default;

    const FontKey& GetKey() const { return fKey; }
    ThemeFontID GetThemeFontID() const { return fKey.id; }
    /// Whether the font serves the request as it is, in the current port.
    bool IsCompatible(const _PxThemeTextInfo& inInfo) const;
    /// Made at its font's own size.
    bool IsStandard() const { return !fIsCustomSize; }

    float GetSize() const { return fSize; }
    LxFontRef GetLxFontRef() const { return fLxFont; }
    OSStatus GetFontMetricsForThemeFont(FontInfo* outInfo) const;
    bool ShouldDisableAntiAliasing() const;
    bool CanRender(KyStringRef inString) const;

    /// The styles that the face lacks, and that drawing has to make up.
    bool IsUnderlined() const { return fSynthesized & kFaceUnderline; }
    bool IsBold() const { return fSynthesized & kFaceBold; }
    bool IsItalic() const { return fSynthesized & kFaceItalic; }

    /// Null when the font's attributes or the string cannot be made.
    Ref<KyAttributedStringRef> CreateAttributedString(KyStringRef inString);
    /// The ellipsis set in the font, which the font keeps; null when it cannot be made, and made again at the next
    /// call.
    LxLineRef GetEllipsisLine();
    /// Rounded up; 0 without the ellipsis.
    float GetEllipsisWidth();

    /// The appearance's shadow for a state, or null, and how far it reaches.
    virtual DwStyleRef GetStyle(VelmoraStyleState) const { return nullptr; }
    virtual Rect GetStyleShadowOutset(VelmoraStyleState) const { return {}; }

protected:
    TThemeFont(const FontKey& inKey, float inDefaultSize)
        : fKey(inKey)
        , fSize(inKey.size)
        , fIsCustomSize(inKey.size != inDefaultSize)
    {
    }

    /// False, and no change, when the family has no such face.
    bool AdoptTraits(LxFontSymbolicTraits inTraits);

    const FontKey fKey;
    const float fSize;
    const bool fIsCustomSize;
    Ref<LxFontRef> fLxFont;
    Ref<DwFontRef> fDwFont;
    Style fSynthesized = kFacePlain;

private:
    KyDictionaryRef GetAttributeDictionary();
    OSStatus AddAttributes(KyMutableDictionaryRef ioAttributes) const;

    Ref<KyMutableDictionaryRef> fAttributeDictionary;
    Ref<LxLineRef> fEllipsisLine;
};

using ThemeFontPtr = std::shared_ptr<TThemeFont>;

/// A font for the request, one that the caches kept if it serves, else a new one; null when none can be made. The
/// caller hands it back with ThemeFontRelease.
ThemeFontPtr ThemeFontCreate(const _PxThemeTextInfo& inInfo);

/// Gives a font back. An appearance's font at its own size, or the font of the port that is now current, may be kept
/// for later requests, unless memory is too short to keep it. Never throws, so that a destructor may call it.
void ThemeFontRelease(ThemeFontPtr inFont) noexcept;

KyStringRef GetEllipsisString();
