// Choosing between a text object and a menu mark, and the appearance's style for a draw state.

#include "Appearance/Text/TextEngine.h"

#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/AppearanceCore/ThemeDrawState.h"
#include "Appearance/Text/ThemeTextCache.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"

namespace {

VelmoraStyleState GetThemeAppearanceStyle(ThemeDrawState inState)
{
    const TThemeDrawState state(inState);
    if (state.Variety() == kThemeImageVarietyPressed)
        return kVelmoraStylePressed;
    return state.BlackContent() ? kVelmoraStyleActive : kVelmoraStyleInactive;
}

SInt16 ListOfMark(UniChar inCharacter)
{
    enum : SInt16 {
        kCheckList = 260,
        kDiamondList,
        kBulletList,
        kDashList
    };
    constexpr UniChar kClassicCheck = 0x12;
    constexpr UniChar kClassicDiamond = 0x13;
    switch (inCharacter) {
    case kClassicCheck:
    case u'✓': return kCheckList;
    case kClassicDiamond:
    case u'◆': return kDiamondList;
    case u'•': return kBulletList;
    case u'-': return kDashList;
    }
    return 0;
}

std::optional<ListImage> FindSpecialMenuMark(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    enum {
        kNormalMark,
        kPressedMark,
        kGrayMark
    };
    if ((inInfo.fontID != kThemeMenuItemMarkFont && inInfo.fontID != kThemeMenuItemCmdKeyFont)
        || KyStringGetLength(inString) != 1)
        return std::nullopt;
    const VelmoraStyleState style = GetThemeAppearanceStyle(inInfo.state);
    ListImage mark { {}, ListOfMark(KyStringGetCharacterAtIndex(inString, 0)),
        style == kVelmoraStyleActive        ? kNormalMark
            : style == kVelmoraStylePressed ? kPressedMark
                                            : kGrayMark };
    GetPixMapList(mark.listID, &mark.list);
    return mark.list ? std::optional(mark) : std::nullopt;
}

}

namespace DataEngine {

OSStatus GetTextDimensions(KyStringRef inString, float inWidth, _PxThemeTextInfo& ioInfo, TextDimensions* outSize,
    std::vector<DwRect>* outLines)
{
    *outSize = {};
    if (IsNullOrEmpty(inString))
        return noErr;
    if (const auto mark = FindSpecialMenuMark(inString, ioInfo)) {
        const DwSize size = ToPxRect(mark->list.Bounds()).size;
        *outSize = { size.width, size.height, size.height };
        return noErr;
    }
    const auto text = ThemeTextCreate(inString, ioInfo);
    PX_REQUIRE(text != NULL, "GetThemeTextDimensions_CantCreateText", memFullErr);
    *outSize = text->GetThemeTextDimensions(inWidth, ioInfo);
    if (!text->IsLaidOut()) {
        *outSize = {};
        return memFullErr;
    }
    if (outLines != nullptr)
        *outLines = text->GetCalculatedLineBounds(ioInfo.horizontalFlushness);
    return noErr;
}

OSStatus DrawTextBox(KyStringRef inString, const DwRect& inBox, _PxThemeTextInfo& ioInfo, DwContextRef inContext)
{
    if (IsNullOrEmpty(inString))
        return noErr;
    if (const auto mark = FindSpecialMenuMark(inString, ioInfo)) {
        constexpr float kMarkDrop = 2;
        const DwPoint origin { inBox.origin.x, PxRectGetMaxY(&inBox) - float(mark->list.Height()) - kMarkDrop };
        PX_VERIFY(PlotPixMapListDw({ origin, {} }, *mark, nullptr, inContext));
        return noErr;
    }
    const auto text = ThemeTextCreate(inString, ioInfo);
    PX_REQUIRE(text != NULL, "exception_DrawThemeTextBox_CantCreateText", memFullErr);
    return text->DrawThemeTextBox(ioInfo, inBox, GetThemeAppearanceStyle(ioInfo.state), inContext);
}

OSStatus DrawText(KyStringRef inString, const _PxThemeTextInfo& inInfo, float inRotation, DwContextRef inContext)
try {
    if (IsNullOrEmpty(inString))
        return noErr;
    const auto text = ThemeTextCreate(inString, inInfo);
    PX_REQUIRE(text != NULL, "exception_DrawThemeText_CantCreateText", memFullErr);
    text->DrawThemeText(inContext, GetThemeAppearanceStyle(inInfo.state), inRotation);
    return noErr;
}
PX_CATCH(memFullErr)

Ref<KyStringRef> TruncateText(KyStringRef inString, const _PxThemeTextInfo& inInfo, SInt16 inWidth)
{
    if (IsNullOrEmpty(inString) || inInfo.truncationPosition == kPxThemeTextTruncationNone)
        return nullptr;
    // The cache keeps the texts that are measured and drawn; a cut is made on a text of its own.
    const auto text = ThemeTextCreateUncached(inString, inInfo);
    PX_REQUIRE(text != NULL, "CantInitText", Ref<KyStringRef> {});
    return text->TruncateThemeText(inWidth, inInfo.truncationPosition);
}

OSStatus GetFontInfo(const _PxThemeTextInfo& inInfo, FontInfo* outInfo, Rect* outShadowOutset, Boolean* outIsStyled)
try {
    const ThemeFontPtr font = ThemeFontCreate(inInfo);
    PX_REQUIRE(font != NULL, "exception_NoThemeFont", memFullErr);
    const ScopeExit giveBack([&] { ThemeFontRelease(font); });
    const VelmoraStyleState style = GetThemeAppearanceStyle(inInfo.state);
    StoreIfWanted(outShadowOutset, font->GetStyleShadowOutset(style));
    StoreIfWanted(outIsStyled, font->GetStyle(style) != nullptr);
    return outInfo != nullptr ? font->GetFontMetricsForThemeFont(outInfo) : noErr;
}
PX_CATCH(memFullErr)

}
