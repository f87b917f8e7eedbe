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

class TThemeFont {
public:
    TThemeFont(const TThemeFont&) = delete;
    virtual ~TThemeFont() = default;

    float GetSize() const { return fSize; }
    LxFontRef GetLxFontRef() const { return fLxFont; }
    OSStatus GetFontMetricsForThemeFont(FontInfo* outInfo) const;
    bool ShouldDisableAntiAliasing() const;
    bool CanRender(KyStringRef inString) const;

    /// The styles that the face lacks, and that drawing has to make up.
    bool IsUnderlined() const { return fSynthesized & kFaceUnderline; }
    bool IsBold() const { return fSynthesized & kFaceBold; }
    bool IsItalic() const { return fSynthesized & kFaceItalic; }

    Ref<KyAttributedStringRef> CreateAttributedString(KyStringRef inString);
    LxLineRef GetEllipsisLine();
    float GetEllipsisWidth();

    /// The appearance's shadow for a state, or null, and how far it reaches.
    virtual DwStyleRef GetStyle(VelmoraStyleState) const { return nullptr; }
    virtual Rect GetStyleShadowOutset(VelmoraStyleState) const { return {}; }

protected:
    explicit TThemeFont(float inSize)
        : fSize(inSize)
    {
    }

    /// False, and no change, when the family has no such face.
    bool AdoptTraits(LxFontSymbolicTraits inTraits);

    const float fSize;
    Ref<LxFontRef> fLxFont;
    Ref<DwFontRef> fDwFont;
    Style fSynthesized = kFacePlain;

private:
    KyDictionaryRef GetAttributeDictionary();

    Ref<KyMutableDictionaryRef> fAttributeDictionary;
    Ref<LxLineRef> fEllipsisLine;
};

using ThemeFontPtr = std::shared_ptr<TThemeFont>;

/// Equal requests share one font. Null when none can be made.
ThemeFontPtr ThemeFontCreate(const _PxThemeTextInfo& inInfo);

KyStringRef GetEllipsisString();
