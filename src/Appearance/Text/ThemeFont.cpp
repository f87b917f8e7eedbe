// The fonts that the appearance names, the font of the current port, and the cache of both.

#include "Appearance/Text/ThemeFont.h"

#include "LowMem/FontInput.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/DwFont.h>
#include <Platform/Fonts.h>
#include <Platform/KyAttributedString.h>
#include <Platform/KyCharacterSet.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/International.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/PxGeometry.h>

#include <cmath>
#include <map>
#include <new>
#include <string>

namespace {

constexpr ItemCount kOwnFallback = 1;

TextEncoding GetAppTextEncoding()
{
    static const TextEncoding sEncoding = GetApplicationTextEncoding();
    return sEncoding;
}

Ref<DwFontRef> DrawingFontOf(ThemeFontID inID)
{
    return Retained(VelmoraGetIndFontFallbackAsDwFontRef(inID, GetAppTextEncoding(), kOwnFallback));
}

float GetDefaultSize(ThemeFontID inID)
{
    return VelmoraGetFontSize(inID, GetAppTextEncoding());
}

float GetCurrentPortFontSize()
{
    const SInt16 size = GetPortTextSize(GetSkGlobalsThePort());
    return size > 0 ? size : LMGetSysFontSize();
}

UInt32 GetIdentifierFromFontFace(SInt16 inFamily, Style inFace)
{
    constexpr int kFaceShift = 16;
    return UInt32 { inFace } << kFaceShift | static_cast<UInt16>(inFamily);
}

UInt32 CreateCurrentPortIdentifier()
{
    const GrafPtr port = GetSkGlobalsThePort();
    return GetIdentifierFromFontFace(GetPortTextFont(port), GetPortTextFace(port));
}

class TThemeMetaFont final : public TThemeFont {
public:
    explicit TThemeMetaFont(const FontKey& inKey)
        : TThemeFont(inKey, GetDefaultSize(inKey.id))
        , fID(inKey.id)
    {
        const bool hasOwnFace = fID == kThemeMenuItemCmdKeyFont;
        const RunaFontID face =
            hasOwnFace ? VelmoraGetIndFontFallbackAsRunaFontID(fID, GetAppTextEncoding(), kOwnFallback) : 0;
        fDwFont = DrawingFontOf(fID);
        fLxFont = Adopted(LxFontCreateWithPlatformFont(face, fSize, nullptr, nullptr));
        PX_CHECK(AdoptTraits(VelmoraGetFontTraits(fID, GetAppTextEncoding())));
    }

    DwStyleRef GetStyle(VelmoraStyleState inState) const override
    {
        return VelmoraGetFontDwStyleRef(fID, GetAppTextEncoding(), inState);
    }

    Rect GetStyleShadowOutset(VelmoraStyleState inState) const override
    {
        Rect outset {};
        VelmoraGetFontShadowOutsets(fID, GetAppTextEncoding(), inState, &outset);
        return outset;
    }

private:
    const ThemeFontID fID;
};

/// Always standard: its size is the one that the request asked for.
class TThemeCurrentPortFont final : public TThemeFont {
public:
    explicit TThemeCurrentPortFont(const FontKey& inKey)
        : TThemeFont(inKey, inKey.size)
    {
        FMFontStyle intrinsic = kFacePlain;
        if (CreateDwFontRefWithFontFace(inKey.family, inKey.face, &intrinsic) != noErr || fDwFont == nullptr)
            fDwFont = DrawingFontOf(kThemeSystemFont);
        fLxFont = Adopted(LxFontCreateWithGraphicsFont(fDwFont, fSize, nullptr, nullptr));

        constexpr std::pair<Style, LxFontSymbolicTraits> kTraits[] = {
            { kFaceBold, kLxFontBoldTrait },
            { kFaceItalic, kLxFontItalicTrait },
            { kFaceCondense, kLxFontCondensedTrait },
            { kFaceExtend, kLxFontExpandedTrait },
        };
        fSynthesized = static_cast<Style>(inKey.face & ~intrinsic);
        LxFontSymbolicTraits traits = 0;
        for (const auto& [face, trait] : kTraits)
            SetBits(traits, trait, fSynthesized & face);
        if (AdoptTraits(traits))
            fSynthesized &= kFaceUnderline;
    }

private:
    OSStatus CreateDwFontRefWithFontFace(SInt16 inFamily, Style inFace, FMFontStyle* outIntrinsic)
    {
        FMFont font = kInvalidFont;
        PX_TRY(FMGetFontFromFontFamilyInstance(inFamily, inFace, &font, outIntrinsic), "CantCreateFMFont");
        Ref<KyStringRef> name;
        PX_TRY(RunoFontGetPostScriptName(font, 0, name.Out()), "CantGetPostScriptName");
        // Each face is made once for the process; a name that made none is remembered too.
        static auto* const sFontCache = new std::map<std::string, Ref<DwFontRef>>;
        const std::string postScriptName = ToStdString(name);
        const auto [entry, isNew] = sFontCache->try_emplace(postScriptName);
        if (isNew)
            entry->second = Adopted(DwFontCreateWithName(postScriptName.c_str()));
        fDwFont = entry->second;
        return noErr;
    }
};

FontKey KeyOf(const _PxThemeTextInfo& inInfo)
{
    FontKey key { inInfo.fontID, 0 };
    if (inInfo.fontID == kThemeCurrentPortFont) {
        const GrafPtr port = GetSkGlobalsThePort();
        key.family = GetPortTextFont(port);
        key.face = GetPortTextFace(port);
        key.size = GetCurrentPortFontSize();
    } else {
        key.size = GetDefaultSize(inInfo.fontID);
    }
    const bool mayHaveCustomSize =
        inInfo.version == kPxThemeTextInfoTilloVersionZero || inInfo.version == kPxThemeTextInfoPrivateVersion;
    if (mayHaveCustomSize && inInfo.customSize != 0
        && PX_CHECK(inInfo.customSize > 0 && std::isfinite(inInfo.customSize)))
        key.size = inInfo.customSize;
    if (inInfo.options & kPxThemeTextBoxOptionScaled)
        key.size *= PxGetScaleFactor();
    key.hasTabularFigures = (inInfo.options & kPxThemeTextBoxOptionTabularFigures) != 0;
    return key;
}

SInt32 GetMinAntiAliasThresholdPref()
{
    constexpr SInt32 kUsualThreshold = 4;
    Boolean isValid = false;
    const KyIndex value = KyPreferencesGetAppIntegerValue(
        KYSTR("OrvelAntiAliasingThreshold"), kKyPreferencesCurrentApplication, &isValid);
    return isValid ? static_cast<SInt32>(value) : kUsualThreshold;
}

SInt32 GetMinAntiAliasThreshold()
{
    static std::optional<SInt32> sMinAntiAliasThreshold;
    if (!sMinAntiAliasThreshold) {
        sMinAntiAliasThreshold = GetMinAntiAliasThresholdPref();
        const auto readAgain = [](ToolboxMessage, void*, void*) {
            KyPreferencesAppSynchronize(kKyPreferencesCurrentApplication);
            sMinAntiAliasThreshold = GetMinAntiAliasThresholdPref();
        };
        RegisterToolboxListener(readAgain, kToolboxMessageAntiAliasingChanged, nullptr);
    }
    return *sMinAntiAliasThreshold;
}

SInt16 RoundUp(float inValue)
{
    return ToCoordinate(std::ceil(inValue));
}

/// The appearance's fonts by id, and the port's fonts by font and face: one font for each key, kept for the process.
template<typename Key>
using FontCache = std::map<Key, ThemeFontPtr>;
constexpr size_t kPortFontCacheCapacity = 2;

/// The fonts whose digits are spaced evenly are kept apart from those of the same ids.
FontCache<ThemeFontID>& GetThemeFontCache(bool inHasTabularFigures)
{
    static auto* const gThemeFontCache = new FontCache<ThemeFontID>;
    static auto* const gTabularFontCache = new FontCache<ThemeFontID>;
    return inHasTabularFigures ? *gTabularFontCache : *gThemeFontCache;
}

FontCache<UInt32>& GetCurrentPortFontCache()
{
    static auto* const gCurrentPortFontCache = new FontCache<UInt32>;
    return *gCurrentPortFontCache;
}

bool AreFontCachesEnabled()
{
    static const bool sIsEnabled = ThemeCacheEnabled(kThemeFontCache);
    return sIsEnabled;
}

template<typename Key>
ThemeFontPtr FindCompatible(const FontCache<Key>& inCache, const Key& inKey, const _PxThemeTextInfo& inInfo)
{
    const auto found = inCache.find(inKey);
    return found != inCache.end() && found->second->IsCompatible(inInfo) ? found->second : nullptr;
}

ThemeFontPtr ThemeFontCreateFromStandardMetaFontID(const _PxThemeTextInfo& inInfo)
{
    const FontKey key = KeyOf(inInfo);
    FontCache<ThemeFontID>& cache = GetThemeFontCache(key.hasTabularFigures);
    if (ThemeFontPtr font = FindCompatible(cache, inInfo.fontID, inInfo))
        return font;
    const auto font = std::make_shared<TThemeMetaFont>(key);
    PX_REQUIRE(font->GetLxFontRef() != NULL, "CantCreateFont", ThemeFontPtr {});
    // Kept whatever the cache switch says; the switch stops only what the releases would keep.
    cache.try_emplace(inInfo.fontID, font);
    return font;
}

ThemeFontPtr ThemeFontCreateFromCurrentPortFont(const _PxThemeTextInfo& inInfo)
{
    if (ThemeFontPtr font = FindCompatible(GetCurrentPortFontCache(), CreateCurrentPortIdentifier(), inInfo))
        return font;
    const auto font = std::make_shared<TThemeCurrentPortFont>(KeyOf(inInfo));
    PX_REQUIRE(font->GetLxFontRef() != NULL, "CantCreateFont", ThemeFontPtr {});
    return font;
}

void ThemeFontReleaseMetaFont(ThemeFontPtr inFont)
{
    if (inFont->IsStandard() && AreFontCachesEnabled())
        GetThemeFontCache(inFont->GetKey().hasTabularFigures).try_emplace(inFont->GetThemeFontID(), std::move(inFont));
}

/// Kept under the font of the port that is current now; a third font and face empties the cache first.
void ThemeFontReleasePortFont(ThemeFontPtr inFont)
{
    const UInt32 identifier = CreateCurrentPortIdentifier();
    FontCache<UInt32>& cache = GetCurrentPortFontCache();
    // The cache holds one font for each font and face, and that is one whose digits keep their own widths.
    if (!AreFontCachesEnabled() || inFont->GetKey().hasTabularFigures || cache.contains(identifier))
        return;
    if (cache.size() >= kPortFontCacheCapacity)
        cache.clear();
    cache.emplace(identifier, std::move(inFont));
}

}

bool ThemeCacheEnabled(ThemeCacheType inType)
{
    if (!PX_CHECK(inType == kThemeTextCache || inType == kThemeFontCache))
        return false;
    const KyStringRef variable = inType == kThemeTextCache ? KYSTR("NoThemeTextCache") : KYSTR("NoThemeFontCache");
    return static_cast<UInt8>(TBGetNumberPref(KYSTR("PlexkitDisableTextCache"), 0)) == 0
        && PlexkitGetEnvironmentVariable(variable) == 0;
}

KyStringRef GetEllipsisString()
{
    static std::atomic<KyStringRef> sEllipsisString;
    return KeptOnceFound(
        sEllipsisString, [] { return MakeString("…").Leak(); }, KyRelease);
}

ThemeFontPtr ThemeFontCreate(const _PxThemeTextInfo& inInfo)
{
    return inInfo.fontID == kThemeCurrentPortFont ? ThemeFontCreateFromCurrentPortFont(inInfo)
                                                  : ThemeFontCreateFromStandardMetaFontID(inInfo);
}

void ThemeFontRelease(ThemeFontPtr inFont) noexcept
{
    PX_REQUIRE(inFont != NULL, "inFont != NULL");
    // Destructors release their fonts: a font that memory is too short to keep for the next text is let go of.
    try {
        if (inFont->GetThemeFontID() == kThemeCurrentPortFont)
            ThemeFontReleasePortFont(std::move(inFont));
        else
            ThemeFontReleaseMetaFont(std::move(inFont));
    } catch (const std::bad_alloc&) {
    }
}

bool TThemeFont::IsCompatible(const _PxThemeTextInfo& inInfo) const
{
    return KeyOf(inInfo) == fKey;
}

bool TThemeFont::AdoptTraits(LxFontSymbolicTraits inTraits)
{
    if (inTraits == 0)
        return true;
    const auto variant =
        Adopted(LxFontCreateVariantWithMatchingSymbolicTraits(fLxFont, fSize, nullptr, inTraits, inTraits));
    if (variant != nullptr)
        fLxFont = variant;
    return variant != nullptr;
}

OSStatus TThemeFont::GetFontMetricsForThemeFont(FontInfo* outInfo) const
{
    const DwFontHMetrics* metrics = DwFontGetHMetrics(fDwFont);
    PX_REQUIRE(metrics != NULL, "GeTThemeFontMetric_NoDwSGetFontMetrics", memFullErr);
    const float scale = fSize / float(DwFontGetUnitsPerEm(fDwFont));
    const float ascent = float(metrics->ascent) * scale;
    const float descent = float(-metrics->descent) * scale;
    *outInfo = { RoundUp(ascent), RoundUp(descent), RoundUp(float(metrics->maxAdvanceWidth) * scale) };
    const SInt16 height = RoundUp(ascent + descent + float(metrics->lineGap) * scale);
    outInfo->leading = ToCoordinate(std::max(0, height - outInfo->ascent - outInfo->descent));
    return noErr;
}

bool TThemeFont::ShouldDisableAntiAliasing() const
{
    return fSize <= float(GetMinAntiAliasThreshold());
}

bool TThemeFont::CanRender(KyStringRef inString) const
{
    const auto covered = Adopted(LxFontCopyCharacterSet(fLxFont));
    const auto wanted = Adopted(KyCharacterSetCreateWithCharactersInString(nullptr, inString));
    return covered != nullptr && wanted != nullptr && KyCharacterSetIsSupersetOfSet(covered, wanted);
}

OSStatus TThemeFont::AddAttributes(KyMutableDictionaryRef ioAttributes) const
{
    const auto one = MakeNumber<SInt32>(1);
    const auto add = [&](KyStringRef inName, KyTypeRef inValue) {
        return inValue != nullptr ? StoreValue(ioAttributes, inName, inValue) : OSStatus { memFullErr };
    };
    PX_PROPAGATE(add(kLxFontAttributeName, fLxFont));
    PX_PROPAGATE(add(kLxForegroundColorFromContextAttributeName, one));
    if (IsUnderlined())
        PX_PROPAGATE(add(kLxUnderlineStyleAttributeName, one));
    if (fKey.hasTabularFigures)
        PX_PROPAGATE(add(kLxTabularFiguresAttributeName, one));
    if (fSynthesized & (kFaceCondense | kFaceExtend)) {
        constexpr float kSizesPerKern = 12;
        const float kern = fSize / kSizesPerKern;
        PX_PROPAGATE(add(kLxKernAttributeName, MakeNumber(fSynthesized & kFaceCondense ? -kern : kern)));
    }
    return noErr;
}

// Kept only once whole: attributes that memory cut short would draw every later text of the font without them.
KyDictionaryRef TThemeFont::GetAttributeDictionary()
{
    if (fAttributeDictionary == nullptr) {
        const auto attributes = MakeMutableDictionary();
        if (attributes != nullptr && AddAttributes(attributes) == noErr)
            fAttributeDictionary = attributes;
    }
    return fAttributeDictionary;
}

Ref<KyAttributedStringRef> TThemeFont::CreateAttributedString(KyStringRef inString)
{
    const KyDictionaryRef attributes = GetAttributeDictionary();
    PX_REQUIRE(attributes != NULL, "TLexorConstruct_CantCreateAttrDict", Ref<KyAttributedStringRef> {});
    return Adopted(KyAttributedStringCreate(nullptr, inString, attributes));
}

// Kept only once whole: every later cut text of the font ends in this line, and one made of a string that memory was
// too short for would be empty, a cut without its mark.
LxLineRef TThemeFont::GetEllipsisLine()
{
    if (fEllipsisLine != nullptr)
        return fEllipsisLine;
    const KyStringRef ellipsis = GetEllipsisString();
    PX_REQUIRE(ellipsis != NULL, "CantCreateEllipsisString", LxLineRef {});
    const auto attributed = CreateAttributedString(ellipsis);
    PX_REQUIRE(attributed != NULL, "CantCreateAttributedEllipsis", LxLineRef {});
    fEllipsisLine = Adopted(LxLineCreateWithAttributedString(attributed));
    return fEllipsisLine;
}

float TThemeFont::GetEllipsisWidth()
{
    const LxLineRef ellipsis = GetEllipsisLine();
    PX_REQUIRE(ellipsis != NULL, "GetEllipsisWidth_CantGetText", 0.0f);
    return static_cast<float>(std::ceil(LxLineGetTypographicBounds(ellipsis, {}, nullptr, nullptr, nullptr)));
}

OSStatus _CreateThemeRunaFontFallbacks(ThemeFontID inFontID, RunaFontFallbacks* outFallbacks)
try {
    constexpr RunaFontFallbackMethod kSequentialFallbacksPreferred = 2;
    PX_REQUIRE(outFallbacks != NULL, "NoOutFallbacks", paramErr);
    const bool isPortFont = inFontID == kThemeCurrentPortFont;
    const ThemeFontID id = isPortFont ? ThemeFontID(kThemeSystemFont) : inFontID;
    const ItemCount first = isPortFont ? kOwnFallback : kOwnFallback + 1;
    const ItemCount count = VelmoraCountFontFallbacks(id, GetAppTextEncoding());
    if (count == first)
        return noErr;

    // Memory too short for the list is a failure, not a font that has no fallbacks: both would leave the output alone.
    std::vector<RunaFontID> fonts;
    try {
        fonts.reserve(count);
    } catch (const std::bad_alloc&) {
        PX_REPORT("fonts != NULL", "NewPtr_BuildFontFallBacks_Failed", memFullErr);
        return memFullErr;
    }
    for (ItemCount index = first; index <= count; ++index) {
        const RunaFontID font = VelmoraGetIndFontFallbackAsRunaFontID(id, GetAppTextEncoding(), index);
        if (font != 0 && std::ranges::find(fonts, font) == fonts.end())
            fonts.push_back(font);
    }
    Owned<RunaFontFallbacks, RunaDisposeFontFallbacks> fallbacks;
    PX_TRY(RunaCreateFontFallbacks(fallbacks.Out()), "CantCreateRunaFontFallbacks");
    if (!fonts.empty()) {
        const auto method =
            isPortFont ? kSequentialFallbacksPreferred : VelmoraGetFontFallbackMethod(id, GetAppTextEncoding());
        PX_TRY(RunaSetObjFontFallbacks(fallbacks, static_cast<ItemCount>(fonts.size()), fonts.data(), method),
            "CantSetFallbacks");
    }
    *outFallbacks = fallbacks.Leak();
    return noErr;
}
PX_CATCH(memFullErr)
