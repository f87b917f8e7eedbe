// The standard menu view's metrics, its fonts, the item cache and the item icons.

#include "Menus/Source/Views/PxStandardMenuView.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Fonts.h>
#include <Platform/Icons.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/ThemeText.h>

namespace {

constexpr UniChar kCommandSign = 0x2318;
constexpr Style kPlainFace = 0;

/// The data that an item cache copies out of the menu.
constexpr MenuItemDataFlags kCachedData = kMenuItemDataMark | kMenuItemDataCmdKey | kMenuItemDataCmdKeyGlyph
    | kMenuItemDataCmdKeyModifiers | kMenuItemDataStyle | kMenuItemDataEnabled | kMenuItemDataIconEnabled
    | kMenuItemDataIconID | kMenuItemDataIconHandle | kMenuItemDataTextEncoding | kMenuItemDataFontID
    | kMenuItemDataAttributes | kMenuItemDataKyString | kMenuItemDataIndent | kMenuItemDataCmdVirtualKey;
constexpr MenuItemDataFlags kSubmenuData = kMenuItemDataSubmenuID | kMenuItemDataSubmenuHandle;

constexpr ScriptCode kNoScript = -1;
/// Below this size a script's small application font is taken in place of its system font.
constexpr SInt32 kSmallFontSize = 12;

/// The icon kind of each icon type from 1 to 9.
constexpr UInt8 kIconSizeTable[] = { 0, kIconKindIcon, kIconKindShrunken, kIconKindSmall, kIconKindColorIcon,
    kIconKindSuite, kIconKindSuite, kIconKindImage, kIconKindSuite, kIconKindSuite };

/// The sizes that an item's icon size setting asks for, as height and width.
constexpr PxSize kMiniIcon { 16, 12 }, kSmallIcon { 16, 16 }, kLargeIcon { 32, 32 };
constexpr float kDimmedAlpha = 0.5f;

/// How PlotIconFromHandle draws each kind of handle.
enum PlotMethod {
    kPlotIconSuite,
    kPlotIconHandle,
    kPlotSmallIconHandle,
    kPlotColorIcon,
    kPlotIconRef,
    kPlotImage,
    kPlotSystemIcon,
    kPlotIconResource,
};

bool IsClassicIconType(SInt32 inType)
{
    return inType >= kMenuIconType && inType <= kMenuIconResourceType;
}

KyTypeRef DictionaryValue(KyDictionaryRef inDictionary, KyStringRef inKey)
{
    return inDictionary != nullptr ? static_cast<KyTypeRef>(KyDictionaryGetValue(inDictionary, inKey)) : nullptr;
}

/// The pixel map's bounds of a colour icon.
PxSize SizeOfColorIcon(CIconHandle inIcon)
{
    const Rect& bounds = (**inIcon).iconPMap.bounds;
    return DwSizeMake(bounds.right - bounds.left, bounds.bottom - bounds.top);
}

}

SInt16 IconByteToResourceID(SInt8 inIconNumber)
{
    return static_cast<SInt16>(kFirstItemIconID + static_cast<UInt8>(inIconNumber));
}

void PxStandardMenuView::GetMenuMetrics(MenuMetrics* outMetrics)
{
    outMetrics->systemDirection = GetSysDirection();
    GetThemeMenuSeparatorHeight(&outMetrics->separatorHeight);
    SInt16 discarded = 0;
    GetThemeMenuItemExtra(kThemeMenuItemPlain, &outMetrics->extraHeightPlain, &outMetrics->extraWidth);
    GetThemeMenuItemExtra(kThemeMenuItemHierarchical, &discarded, &outMetrics->extraWidthHier);
    GetThemeMenuItemExtra(kThemeMenuItemHasIcon, &outMetrics->extraHeightIcon, &outMetrics->extraWidth);
    const std::pair<ThemeMetric, SInt32*> metrics[] = {
        { kThemeMetricMenuMarkColumnWidth, &outMetrics->markWidth },
        { kThemeMetricMenuExcludedMarkColumnWidth, &outMetrics->excludedMarkWidth },
        { kThemeMetricMenuMarkIndent, &outMetrics->markIndent },
        { kThemeMetricMenuTextLeadingEdgeMargin, &outMetrics->textLeadingMargin },
        { kThemeMetricMenuTextTrailingEdgeMargin, &outMetrics->textTrailingMargin },
        { kThemeMetricMenuIconTrailingEdgeMargin, &outMetrics->iconTrailingMargin },
        { kThemeMetricMenuIndentWidth, &outMetrics->indentWidth },
    };
    for (const auto& [metric, value] : metrics)
        GetThemeMetric(metric, value);
    GetItemMetrics(kThemeMenuItemFont, *outMetrics, &outMetrics->itemMetrics);
    outMetrics->cmdGlyphWidth = static_cast<SInt16>(MeasureUnicode(&kCommandSign, 1, kThemeMenuItemCmdKeyFont));
    outMetrics->inited = true;
}

void PxStandardMenuView::GetItemMetrics(ThemeFontID inFont, const MenuMetrics& inMetrics, ItemMetrics* outMetrics)
{
    const ThemeFontID font = inFont == kThemeCurrentPortMenuFont ? ThemeFontID { kThemeCurrentPortFont } : inFont;
    FontInfo info {};
    GetThemeFontInfo(font, GetApplicationTextEncoding(), kThemeStateActive, &info);
    const auto sum = [](auto... inValues) { return static_cast<SInt16>((inValues + ...)); };
    outMetrics->itemHeight = sum(info.ascent, info.descent, info.leading, inMetrics.extraHeightPlain);
    outMetrics->itemTextHeight = sum(info.ascent, info.descent);
    outMetrics->itemAscent = info.ascent;
    outMetrics->cmdCharWidth = info.widMax;
    outMetrics->cmdFKeyWidth = sum(info.widMax, kFunctionKeyExtraWidth);
    outMetrics->cmdKanaEisuWidth = 0;
}

SInt32 MeasureUnicode(const UniChar* inCharacters, UniCharCount inLength, ThemeFontID inFont)
{
    const auto text = Adopted(KyStringCreateWithCharacters(nullptr, inCharacters, static_cast<KyIndex>(inLength)));
    Point size {};
    SInt16 baseline = 0;
    if (text != nullptr)
        GetThemeTextDimensions(text, inFont, kThemeStateActive, false, &size, &baseline);
    return size.h;
}

void PxStandardMenuView::ResolveMenuFont()
{
    SInt16 fontID = 0;
    if (fMenuLayout != nullptr) {
        fontID = static_cast<SInt16>(fMenuLayout->defaultFontID);
        fDefaultFontSize = fMenuLayout->defaultFontSize;
    } else {
        fontID = fMenuData->GetFontID();
        fDefaultFontSize = fMenuData->GetFontSize();
    }

    if (fontID == 0 && fDefaultFontSize == 0) {
        if (fMenuLayout != nullptr) {
            fDefaultItemFont = fMenuLayout->defaultItemFont;
            EnsurePort();
            fDefaultFontID = fMenuLayout->defaultFontID;
            fDefaultFontSize = fMenuLayout->defaultFontSize;
            return;
        }
        MenuFontSpec standard {};
        _GetDefaultMenuFont(&standard);
        if (standard.fontType == kMenuFontTheme) {
            fDefaultItemFont = standard.u.themeFont;
            return;
        }
        fDefaultItemFont = UsePortFont();
        fDefaultFontID = standard.u.skFont.fontID;
        fDefaultFontSize = static_cast<UInt16>(standard.u.skFont.fontSize);
        return;
    }
    if (fMenuLayout != nullptr) {
        EnsurePort();
        fDefaultItemFont = fMenuLayout->defaultItemFont;
        fDefaultFontID = fMenuLayout->defaultFontID;
        return;
    }
    fDefaultItemFont = UsePortFont();
    fDefaultFontID = fontID;
}

void PxStandardMenuView::EnsureMenuFont()
{
    if (fDefaultItemFont != kThemeCurrentPortFont)
        return;
    EnsurePort();
    TextFont(static_cast<SInt16>(fDefaultFontID));
    TextSize(static_cast<SInt16>(fDefaultFontSize));
}

void PxStandardMenuView::ResolveItemEncoding(ThemeFontID* ioFont)
{
    *ioFont = fDefaultItemFont;
    EnsureMenuFont();
    if (fEntryState != nullptr && fEntryState->fSavePort != nullptr)
        TextFace(kPlainFace);

    const TextEncoding encoding = fItemCache->itemData.encoding;
    if (encoding == kMenuNoTextEncoding)
        return;
    ScriptCode script = kNoScript;
    Str255 fontName {};
    if (encoding != kMenuAnyScriptEncoding
        && RevertTextEncodingToScriptInfo(encoding, &script, nullptr, fontName) != noErr)
        return;

    SInt16 fontID = 0;
    if (fontName[0] == 0) {
        const auto systemSize = static_cast<SInt16>(GetScriptVariable(smSystemScript, smScriptSysFondSize));
        const bool isSmall =
            fDefaultFontSize != 0 ? fDefaultFontSize < kSmallFontSize : systemSize != 0 && systemSize < kSmallFontSize;
        fontID = static_cast<SInt16>(GetScriptVariable(script, isSmall ? smScriptAppFond : smScriptSysFond));
    } else {
        GetFNum(fontName, &fontID);
    }
    if (fontID >= 0) {
        *ioFont = UsePortFont();
        TextFont(fontID);
    }
}

bool PxStandardMenuView::HasCommandKey() const
{
    PX_CHECK_AS(fItemCache != nullptr, "fItemCache != NULL");
    const MenuItemDataRec& data = fItemCache->itemData;
    return (data.attr & kMenuItemAttrUseVirtualKey) || data.cmdKeyGlyph != 0 || data.cmdKey != 0;
}

bool PxStandardMenuView::HasMarkColumn() const
{
    PX_CHECK_AS(fItemCache != nullptr, "fItemCache != NULL");
    return fItemCache->iconSize != kIconKindTiny && !(fAttr & kMenuAttrExcludesMarkColumn);
}

bool PxStandardMenuView::HasSubmenu() const
{
    return fItemCache->itemData.submenuID != 0 || fItemCache->itemData.submenuHandle != nullptr;
}

OSStatus PxStandardMenuView::FetchItemCache(MenuItemIndex inItem)
{
    PX_REQUIRE_AS(fItemCache != nullptr, "fItemCache != NULL", nullptr, OSStatus { paramErr });
    // An item outside the menu has no record to read.
    PX_REQUIRE_AS(
        inItem > 0 && inItem <= fItemCount, "inItem > 0 && inItem <= fItemCount", nullptr, OSStatus { paramErr });
    if (fItemCache->item == inItem)
        return noErr;
    if (fItemCache->item != 0)
        ReleaseItemCache();

    if (fLayout == nullptr) {
        ItemCache& cache = *fItemCache;
        cache = {};
        cache.item = inItem;
        cache.resolvedData = fMenuData;
        cache.resolvedItem = inItem;
        PX_CHECK_AS(ResolveLinkedMenuItem(&cache.resolvedData, &cache.resolvedItem), "ResolveMenuItem( ... ) == 0 ");
        cache.itemData.whichData = kCachedData;
        const bool hasSubmenus = cache.resolvedData == fMenuData
            ? bool(fHasSubmenus)
            : bool(_PxMenuHasSubmenus(cache.resolvedData->GetMenuRef(), nullptr));
        if (hasSubmenus)
            cache.itemData.whichData |= kSubmenuData;
        if (const OSStatus status = _CopyMenuItemData(cache.resolvedData, cache.resolvedItem, false, &cache.itemData);
            status != noErr) {
            PX_REPORT("err == 0 ", "exception_FetchItemCache_CouldntCopyItemData", status);
            cache.item = 0;
            return status;
        }
        if (cache.itemData.enabled && !fMenuEnabled)
            cache.itemData.enabled = false;

        if (cache.itemData.iconType == kMenuNoIcon) {
            if (const UInt16 command = cache.itemData.cmdKey;
                command == kMenuCmdTinyIcon || command == kMenuCmdShrunkenIcon || command == kMenuCmdSmallIcon)
                cache.iconSize = static_cast<UInt8>(command);
            else if (cache.itemData.iconID != 0)
                cache.iconSize = kIconKindIcon;
        } else {
            SInt32 type = 0;
            Handle handle = nullptr;
            GetIconTypeAndHandle(kThemeStateActive, &type, &handle);
            if (IsClassicIconType(type))
                cache.iconSize = kIconSizeTable[type];
        }
        if (IsMetaCommandCode(cache.itemData.cmdKey))
            cache.itemData.cmdKey = 0;
        if (cache.iconSize != 0)
            _GetMenuItemIconSize(cache.resolvedData->GetMenuRef(), cache.resolvedItem, &cache.iconSizeOverride);
        if (_PxMenuGetItemView(cache.resolvedData, cache.resolvedItem, fMenu, inItem,
                static_cast<ThemeMenuType>(fMenuType), &cache.view)
            != noErr)
            cache.view = nullptr;
    } else {
        PX_REQUIRE_AS(fLayoutItemCount == fItemCount, "fLayoutItemCount == fItemCount",
            "exception_FetchItemCache_WrongItemCount", OSStatus { menuItemNotFoundErr });
        ItemLayout& layout = fLayout[inItem - 1];
        *fItemCache = layout.itemCache;
        PX_CHECK_AS(fItemCache->item == inItem, "fItemCache->item == inItem");
        fItemCache->itemLayout = &layout;
        if (fItemCache->itemData.kyText != nullptr)
            KyRetain(fItemCache->itemData.kyText);
        if (fItemCache->item == 0)
            return menuItemNotFoundErr;
        fItemCache->itemData.enabled =
            fMenuEnabled && _IsMenuItemEnabled(fItemCache->resolvedData, fItemCache->resolvedItem);
        fItemCache->itemData.iconEnabled = _IsMenuItemIconEnabled(fItemCache->resolvedData, fItemCache->resolvedItem);
    }
    ResolveItemEncoding(&fItemCache->itemFont);
    return noErr;
}

void PxStandardMenuView::ReleaseItemCache()
{
    PX_REQUIRE_AS(fItemCache != nullptr, "fItemCache != NULL", nullptr);
    if (fItemCache->itemData.kyText != nullptr) {
        KyRelease(fItemCache->itemData.kyText);
        fItemCache->itemData.kyText = nullptr;
    }
    fItemCache->item = 0;
}

namespace {

/// Hands an item's icon to the call that counts its kind: an icon reference, or an image, a resource or a dictionary.
template<typename OnIconRef, typename OnObject>
void CountItemIcon(const MenuItemDataRec& inData, OnIconRef inOnIconRef, OnObject inOnObject)
{
    if (inData.iconHandle == nullptr)
        return;
    switch (inData.iconType) {
    case kMenuIconRefType: inOnIconRef(reinterpret_cast<IconRef>(inData.iconHandle)); break;
    case kMenuDwImageRefType:
    case kMenuIconResourceType:
    case kMenuIconDictionaryType: inOnObject(reinterpret_cast<KyTypeRef>(inData.iconHandle)); break;
    default: break;
    }
}

}

void RetainItemIcon(const MenuItemDataRec& inData)
{
    CountItemIcon(
        inData, [](IconRef inIcon) { AcquireIconRef(inIcon); }, [](KyTypeRef inObject) { KyRetain(inObject); });
}

void ReleaseItemIcon(const MenuItemDataRec& inData)
{
    CountItemIcon(
        inData, [](IconRef inIcon) { ReleaseIconRef(inIcon); }, [](KyTypeRef inObject) { KyRelease(inObject); });
}

void PxStandardMenuView::FreeLayout(std::unique_ptr<ItemLayout[]>& ioLayout, UInt32 inCount)
{
    if (ioLayout == nullptr)
        return;
    for (UInt32 index = 0; index < inCount; ++index) {
        MenuItemDataRec& data = ioLayout[index].itemCache.itemData;
        if (data.kyText != nullptr)
            KyRelease(data.kyText);
        ReleaseItemIcon(data);
    }
    ioLayout.reset();
}

void PxStandardMenuView::GetIconTypeAndHandle(ThemeDrawState inState, SInt32* outType, Handle* outHandle) const
{
    *outType = static_cast<SInt32>(fItemCache->itemData.iconType);
    *outHandle = fItemCache->itemData.iconHandle;
    if (*outType == kMenuIconDictionaryType) {
        const auto dictionary = reinterpret_cast<KyDictionaryRef>(*outHandle);
        *outHandle = nullptr;
        const auto type = static_cast<KyNumberRef>(DictionaryValue(dictionary, KYSTR("orvel.plexa.menu.menuicontype")));
        if (type != nullptr && KyGetTypeID(type) == KyNumberGetTypeID())
            KyNumberGetValue(type, kKyNumberSInt32Type, outType);
        if (IsClassicIconType(*outType)) {
            KyTypeRef icon = inState == kThemeStatePressed
                ? DictionaryValue(dictionary, KYSTR("orvel.plexa.menu.menuiconselected"))
                : nullptr;
            if (icon == nullptr)
                icon = DictionaryValue(dictionary, KYSTR("orvel.plexa.menu.menuicon"));
            *outHandle = reinterpret_cast<Handle>(const_cast<void*>(icon));
        }
    }
    if (*outHandle == nullptr)
        *outType = kMenuNoIcon;
}

void PxStandardMenuView::GetIconSize(float* outHeight, float* outWidth) const
{
    const UInt8 kind = fItemCache->iconSize;
    if (kind == kMenuNoIcon)
        return;
    switch (fItemCache->iconSizeOverride) {
    case kMenuIconSizeMini: *outHeight = kMiniIcon.height, *outWidth = kMiniIcon.width; return;
    case kMenuIconSizeSmall: *outHeight = kSmallIcon.height, *outWidth = kSmallIcon.width; return;
    case kMenuIconSizeLarge: *outHeight = kLargeIcon.height, *outWidth = kLargeIcon.width; return;
    default: break;
    }

    PxSize size = kLargeIcon;
    SInt32 type = 0;
    Handle handle = nullptr;
    GetIconTypeAndHandle(kThemeStateActive, &type, &handle);
    const auto iconNumber = static_cast<UInt16>(fItemCache->itemData.iconID);
    if (kind == kIconKindColorIcon && handle != nullptr) {
        size = SizeOfColorIcon(reinterpret_cast<CIconHandle>(handle));
    } else if (kind == kIconKindImage && handle != nullptr) {
        const auto image = reinterpret_cast<DwImageRef>(handle);
        size = DwSizeMake(DwImageGetWidth(image), DwImageGetHeight(image));
    } else if (kind != kIconKindTiny && kind != kIconKindSuite && iconNumber != 0) {
        const Owned<CIconHandle, DisposeCIcon> icon(GetCIcon(IconByteToResourceID(static_cast<SInt8>(iconNumber))));
        if (icon != nullptr)
            size = SizeOfColorIcon(icon);
    }
    if (kind == kIconKindShrunken || kind == kIconKindSmall || kind == kIconKindSuite)
        size = { size.width / 2, size.height / 2 };
    else if (kind == kIconKindTiny)
        size = kMiniIcon;
    *outHeight = size.height;
    *outWidth = size.width;
}

OSStatus PxStandardMenuView::PlotIconFromHandle(
    DwContextRef inContext, const DwRect& inBounds, IconAlignmentType inAlignment, Handle inIcon, int inMethod) const
{
    const bool isDimmed = !fItemCache->itemData.enabled || !fItemCache->itemData.iconEnabled;
    const IconTransformType transform = isDimmed ? kTransformDisabled : kTransformNone;
    const SavedGState saved(inContext);
    // The classic icons are plotted with y upward.
    if (inMethod >= kPlotIconSuite && inMethod <= kPlotColorIcon) {
        DwContextTranslateCTM(inContext, 0, DwRectGetMaxY(inBounds) + DwRectGetMinY(inBounds));
        DwContextScaleCTM(inContext, 1, -1);
    }
    const auto plotReference = [&](IconRef inReference) {
        return _PxViewPlotIconRef(inContext, &inBounds, inAlignment, transform, nullptr, 0, inReference);
    };

    Owned<IconRef, ReleaseIconRef> made;
    switch (inMethod) {
    case kPlotIconSuite: return _PlotIconSuiteInContext(inContext, &inBounds, inAlignment, transform, inIcon);
    case kPlotIconHandle: return _PlotIconHandleInContext(inContext, &inBounds, inAlignment, transform, inIcon);
    case kPlotSmallIconHandle: return _PlotSICNHandleInContext(inContext, &inBounds, inAlignment, transform, inIcon);
    case kPlotColorIcon:
        return _PlotCIconHandleInContext(
            inContext, &inBounds, kAlignNone, transform, reinterpret_cast<CIconHandle>(inIcon));
    case kPlotIconRef: return plotReference(reinterpret_cast<IconRef>(inIcon));
    case kPlotImage:
        DwContextSetAlpha(inContext, isDimmed ? kDimmedAlpha : 1);
        return PxViewDrawDwImage(inContext, &inBounds, reinterpret_cast<DwImageRef>(inIcon));
    case kPlotSystemIcon:
        // The handle's own value is the icon's four-character type.
        PX_PROPAGATE(GetIconRef(
            kOnSystemDisk, kSystemIconsCreator, static_cast<OSType>(reinterpret_cast<uintptr_t>(inIcon)), made.Out()));
        return plotReference(made);
    case kPlotIconResource:
        PX_PROPAGATE(CopyIconRefFromResource(reinterpret_cast<KyStringRef>(inIcon), made.Out()));
        return plotReference(made);
    default: PX_CHECK_MESSAGE(false, "false", "bogus icon plotting method in PlotIconFromHandle"); return paramErr;
    }
}

void PxStandardMenuView::EnsureKanaEisuMetrics(ItemMetrics* ioMetrics)
{
    if (ioMetrics->cmdKanaEisuWidth != 0)
        return;
    const UInt8 kana[] = { 1, kMenuKanaGlyph };
    TextLayout layout {};
    MeasureMenuString(kana, kTextEncodingKivKeyboardGlyphs, kThemeMenuItemCmdKeyFont, &layout);
    ioMetrics->cmdKanaEisuWidth = static_cast<SInt16>(static_cast<SInt32>(layout.size.width) + kFunctionKeyExtraWidth);
}

void PxStandardMenuView::LayoutItemView(float* outWidth, float* outHeight)
{
    PxView* const view = fItemCache->view != nullptr ? FindPxView(fItemCache->view) : nullptr;
    if (view == nullptr)
        return;
    ++fItemViewCount;
    PxSize size {};
    float baseline = 0;
    if (view->GetOptimalSize(&size, &baseline) == noErr) {
        *outWidth = size.width;
        *outHeight = size.height;
    }
}
