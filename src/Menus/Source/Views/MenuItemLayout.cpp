// Measuring and drawing the mark, icon, text and key equivalent of a menu item.

#include "Menus/Source/Views/MenuItemLayout.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Keyboards/Source/KeyMatching.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/MenuSysAttr.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/CommonUtilities/DrawingState.h"
#include "ToolboxUtils/CommonUtilities/SavedState.h"
#include "ToolboxUtils/CommonUtilities/StringUtilities.h"

#include <cfloat>

namespace {

// Measures a menu item once and draws it from those measurements. The helpers turn the item's data
// into strings and sizes, and each string is then paired with its font, size and baseline. The
// layout's constructor gathers these and settles the height, after which the width and the drawing
// work from the stored values. The caller passes the key column width to both, so it must be the
// same for both. The enabled state and the icon itself are looked up again through the menu when
// needed, while the icon's size stays as first measured.
constexpr UniChar kControlSign = 0x2303, kOptionSign = 0x2325, kShiftSign = 0x21E7, kCommandSign = 0x2318,
                  kPencilSign = 0xF802;
// Both ends are included: command characters in this range are not shown as keys.
constexpr UInt8 kFirstMarkerCharacter = 0x1A, kLastMarkerCharacter = 0x21;
constexpr float kDimmedAlpha = 0.5f;

/// The virtual keys that are shown by a glyph, each with that glyph.
constexpr std::pair<UInt8, UInt8> kKeyGlyphs[] = { { 0x24, 0x0B }, { 0x30, 0x02 }, { 0x33, 0x17 }, { 0x35, 0x1B },
    { 0x37, 0x11 }, { 0x38, 0x05 }, { 0x39, 0x63 }, { 0x3A, 0x07 }, { 0x3B, 0x06 }, { 0x47, 0x1C }, { 0x4C, 0x04 },
    { 0x60, 0x73 }, { 0x61, 0x74 }, { 0x62, 0x75 }, { 0x64, 0x76 }, { 0x65, 0x77 }, { 0x66, 0x8D }, { 0x67, 0x79 },
    { 0x68, 0x8E }, { 0x69, 0x87 }, { 0x6A, 0x8F }, { 0x6B, 0x88 }, { 0x6D, 0x78 }, { 0x6F, 0x7A }, { 0x71, 0x89 },
    { 0x72, 0x67 }, { 0x73, 0x66 }, { 0x74, 0x62 }, { 0x75, 0x0A }, { 0x76, 0x72 }, { 0x77, 0x69 }, { 0x78, 0x70 },
    { 0x79, 0x6B }, { 0x7A, 0x6F }, { 0x7B, 0x64 }, { 0x7C, 0x65 }, { 0x7D, 0x6A }, { 0x7E, 0x68 }, { 0x7F, 0x6E } };

// The status is not looked at; value starts at zero so that a metric that is not filled in adds
// nothing.
float Metric(ThemeMetric inMetric)
{
    SInt32 value = 0;
    GetThemeMetric(inMetric, &value);
    return value;
}

// The theme call gives height before width, and the size is made the other way round.
PxSize ExtraOf(ThemeMenuItemType inType)
{
    SInt16 height = 0, width = 0;
    GetThemeMenuItemExtra(inType, &height, &width);
    return DwSizeMake(width, height);
}

/// Runs a text call with a port font in a port; a theme font needs none.
void WithFont(const MenuFont& inFont, auto inCall)
{
    if (inFont.themeFont != kThemeCurrentPortFont)
        return inCall();
    // Locals are destroyed in reverse order, so the font state goes back before the port does.
    const SavedPort port(PxView::GetSkankyPortForFontWork());
    const StSaveFontState state;
    // The theme's menu font is the base, and a font or size of zero keeps what it set. The style
    // is set in any case, so zero means plain.
    UseThemeFont(kThemeMenuItemFont, GetApplicationScript());
    if (inFont.fontID != 0)
        TextFont(inFont.fontID);
    if (inFont.size != 0)
        TextSize(inFont.size);
    TextFace(inFont.style);
    inCall();
}

// Measuring and drawing both take their options from here, so that the measured size fits what is
// drawn: one line, cut in the middle if too long.
PxThemeTextInfo TextInfo(const MenuFont& inFont, ThemeDrawState inState)
{
    return { .state = inState,
        .fontID = inFont.themeFont,
        .options = kPxThemeTextBoxOptionAlwaysAntialias,
        .truncationPosition = kPxThemeTextTruncationMiddle,
        .truncationMaxLines = 1 };
}

// The text is a Pascal string: a length byte of 1, then the character. Character zero gives null,
// which for a key means that the item has none.
Ref<KyStringRef> CharacterString(UInt8 inCharacter, TextEncoding inEncoding)
{
    const UInt8 text[] = { 1, inCharacter };
    return Adopted(inCharacter != 0 ? TBStringCreateWithPascalString(text, inEncoding, false) : nullptr);
}

// Looks for the key in order of precedence: the item's own glyph, then its command character, then
// its virtual key if the attribute asks for it.
Ref<KyStringRef> KeyString(const MenuItemData& inItem)
{
    if (inItem.GetGlyph() != 0)
        return CharacterString(inItem.GetGlyph(), kTextEncodingKivKeyboardGlyphs);
    UInt8 character = inItem.GetItemCmd();
    // A marker counts as no character, so that the virtual key can still be used: 0x1B becomes 0,
    // while 0x41 is kept.
    if (character >= kFirstMarkerCharacter && character <= kLastMarkerCharacter)
        character = 0;
    if (character == 0 && (inItem.GetAttributes() & kMenuItemAttrUseVirtualKey)) {
        // Virtual key 0x24, for example, is found in the table and shown as glyph 0x0B. A key that
        // is not there goes on to be translated into a character.
        const auto glyph = std::ranges::find(kKeyGlyphs, inItem.GetVirtualKey(), &std::pair<UInt8, UInt8>::first);
        if (glyph != std::end(kKeyGlyphs))
            return CharacterString(glyph->second, kTextEncodingKivKeyboardGlyphs);
        character = TranslateKey(inItem.GetVirtualKey(), 0, GetApplicationTextEncoding());
        UppercaseText(&character, 1, GetApplicationScript());
    }
    return CharacterString(character, GetApplicationTextEncoding());
}

// The signs are added in the order control, option, shift, command. The command bit is inverted:
// modifiers of 0 give the command sign alone, and kMenuNoCommandModifier alone gives no signs and
// so null.
Ref<KyStringRef> GetCmdKeyString(UInt8 inModifiers, bool inUsePencil)
{
    std::vector<UniChar> signs;
    if (inModifiers & kMenuControlModifier)
        signs.push_back(inUsePencil ? kPencilSign : kControlSign);
    if (inModifiers & kMenuOptionModifier)
        signs.push_back(kOptionSign);
    if (inModifiers & kMenuShiftModifier)
        signs.push_back(kShiftSign);
    if (!(inModifiers & kMenuNoCommandModifier))
        signs.push_back(kCommandSign);
    return Adopted(signs.empty() ? nullptr : KyStringCreateWithCharacters(nullptr, signs.data(), signs.size()));
}

// A size set on the item wins over the size that follows from the icon's type.
PxSize GetIconSize(const MenuItemData& inItem)
{
    constexpr PxSize kMini { 16, 12 }, kSmall { 16, 16 }, kLarge { 32, 32 };
    // The zero width is what Width and DrawContent later test to leave the icon out.
    if (inItem.GetIcon() == nullptr)
        return {};
    switch (inItem.GetIconSize()) {
    case kMenuIconSizeMini: return kMini;
    case kMenuIconSizeSmall: return kSmall;
    case kMenuIconSizeLarge: return kLarge;
    }
    switch (inItem.GetIconType()) {
    case kMenuDwImageRefType:
        return DwSizeMake(DwImageGetWidth(inItem.GetDwImage()), DwImageGetHeight(inItem.GetDwImage()));
    case kMenuIconType:
    case kMenuColorIconType: return kLarge;
    default: return kSmall;
    }
}

}

ItemMetrics::ItemMetrics(const MenuFont& inFont)
{
    FontInfo info {};
    WithFont(
        inFont, [&] { GetThemeFontInfo(inFont.themeFont, GetApplicationTextEncoding(), kThemeStateActive, &info); });
    itemAscent = info.ascent;
    itemTextHeight = info.ascent + info.descent;
    // With ascent 13, descent 4, leading 2 and a theme extra of 3, the text height is 17 and the
    // item height 22.
    itemHeight = itemTextHeight + info.leading + ExtraOf(kThemeMenuItemPlain).height;
    cmdCharWidth = info.widMax;
}

TextLayout::TextLayout(Ref<KyStringRef> inText, const MenuFont& inFont)
    : text(std::move(inText))
    , font(inFont)
{
    // Null or empty text keeps a size of zero, and Draw then does nothing.
    if (text == nullptr || KyStringGetLength(text) == 0)
        return;
    PxThemeTextInfo info = TextInfo(font, kThemeStateActive);
    // The width is unbounded here, so the text is measured in full and not truncated.
    WithFont(
        font, [&] { PX_VERIFY(PxThemeGetTextDimensions(text, FLT_MAX, &info, &size.width, &size.height, &baseline)); });
    // Rounded up, since a box a fraction too narrow could truncate the text: 41.2 becomes 42.
    size.width = std::ceil(size.width);
}

void TextLayout::Draw(const PxRect& inBox, float inBaseline, ThemeDrawState inState, DwContextRef inContext) const
{
    if (size.width == 0 || inBox.size.width <= 0)
        return;
    // The box is placed by its baseline, so that texts in different fonts stand on one line. With
    // a shared baseline of 30 and an own baseline of 12.5, the top is 17.
    const PxRect box = DwRectMake(inBox.origin.x, std::floor(inBaseline - baseline), inBox.size.width, size.height);
    PxThemeTextInfo info = TextInfo(font, inState);
    WithFont(font, [&] { PxThemeDrawTextBox(text, &box, &info, inContext, kPxThemeOrientationNormal); });
}

// The order of the steps counts: the submenu flag must be set before the mark is chosen, and the
// key made before HasCommandKey is asked.
ItemLayout::ItemLayout(MenuData* inMenu, MenuItemIndex inItem, MenuAttributes inMenuAttributes, const MenuFont& inFont,
    const ItemMetrics& inMetrics)
    : fMenu(inMenu->GetMenuRef())
    , fItem(inItem)
{
    const MenuItemData item = inMenu->Item(inItem);
    const bool hasMarkColumn = !(inMenuAttributes & kMenuAttrExcludesMarkColumn);
    fIsSeparator = item.GetAttributes() & kMenuItemAttrSeparator;
    fIndent = item.GetIndent() * Metric(kThemeMetricMenuIndentWidth);
    fMarkColumn = Metric(hasMarkColumn ? kThemeMetricMenuMarkColumnWidth : kThemeMetricMenuExcludedMarkColumnWidth);
    fIconSize = GetIconSize(item);
    if (MenuID id = 0; ItemHasSubMenu(inMenu, inItem, true, nullptr, &id))
        fType |= kThemeMenuItemHierarchical;

    MenuFont font = inFont;
    // A style or font of the item's own moves the text to the port font. The item's style replaces
    // the menu's, the size stays the menu's, and so does the font if the item names none.
    if (item.GetItemStyle() != 0 || item.GetFontID() != 0)
        font = { kThemeCurrentPortFont, item.GetFontID() != 0 ? item.GetFontID() : inFont.fontID, inFont.size,
            item.GetItemStyle() };
    Ref<KyStringRef> text;
    _CopyMenuItemTextAsKyString(inMenu, inItem, text.Out());
    fText = { text, font };

    const bool isStandard = inFont.themeFont == kThemeMenuItemFont;
    // An item with both a submenu and a command character shows no mark. Marks below the space
    // character are read as keyboard glyphs, the others in the application's encoding.
    if (const UInt8 mark = item.GetItemMark();
        hasMarkColumn && mark != 0 && !(fType & kThemeMenuItemHierarchical && item.GetItemCmd() != 0))
        fMark = { CharacterString(mark,
                      mark < ' ' ? TextEncoding { kTextEncodingKivKeyboardGlyphs } : GetApplicationTextEncoding()),
            isStandard ? MenuFont { kThemeMenuItemMarkFont } : inFont };
    fKey = { KeyString(item), isStandard ? MenuFont { kThemeMenuItemCmdKeyFont } : inFont };
    if (HasCommandKey())
        fModifiers = { GetCmdKeyString(item.GetModifiers(), inMenuAttributes & kMenuAttrUsePencilGlyph), fKey.font };

    // A hidden item keeps a height of zero.
    if (item.GetAttributes() & kMenuItemAttrHidden)
        return;
    // If the theme gives no separator height, the separator is measured like any other item.
    if (SInt16 height = 0; fIsSeparator && GetThemeMenuSeparatorHeight(&height) == noErr) {
        fHeight = height;
        return;
    }
    const float plainExtra = ExtraOf(kThemeMenuItemPlain).height, iconExtra = ExtraOf(kThemeMenuItemHasIcon).height;
    fHeight = std::max(inMetrics.itemHeight, std::ceil(fText.size.height + plainExtra));
    // The icon raises the height only if it doesn't fit, and the plain extra is then exchanged for
    // the icon's. With height 20, plain extra 2, icon extra 6 and a 16-point icon, 20 is less than
    // 22, so the height becomes max(16, 18) + 6 = 24.
    if (fHeight < fIconSize.height + iconExtra) {
        fHeight = std::max(fIconSize.height, fHeight - plainExtra) + iconExtra;
        fType |= kThemeMenuItemHasIcon;
    }
}

bool ItemLayout::IsEnabled() const
{
    return IsMenuItemEnabled(fMenu, fItem);
}

float ItemLayout::Width(float inKeyColumn) const
{
    // The key column counts only for an item with a key, and at the shared width, not the item's
    // own.
    float width = fIndent + fMarkColumn + fIconSize.width + (HasCommandKey() ? inKeyColumn + fModifiers.size.width : 0);
    if (fText.size.width > 0)
        width += fText.size.width + Metric(kThemeMetricMenuTextTrailingEdgeMargin);
    // An icon without text is followed by a second mark column's width in place of the icon
    // margin.
    if (fIconSize.width > 0)
        width += fText.size.width > 0 ? Metric(kThemeMetricMenuIconTrailingEdgeMargin) : fMarkColumn;
    return width
        + ExtraOf(fType & kThemeMenuItemHierarchical ? kThemeMenuItemHierarchical : kThemeMenuItemHasIcon).width;
}

void ItemLayout::DrawContent(const PxRect& inContent, float inKeyColumn, const ItemMetrics& inMetrics,
    ThemeDrawState inState, DwContextRef inContext) const
{
    // The text block is centred, with the offset cut to a whole number. For content at 40 with
    // height 22, text height 17 and ascent 13, the offset is 2 and the baseline 55.
    const float baseline =
        inContent.origin.y + std::trunc((inContent.size.height - inMetrics.itemTextHeight) / 2) + inMetrics.itemAscent;
    // The two edges move inward as parts are drawn, and the text gets the room left between them.
    float left = inContent.origin.x + fIndent;
    float right = DwRectGetMaxX(inContent);
    const auto draw = [&](const TextLayout& inText, float inLeft, float inWidth) {
        inText.Draw(
            DwRectMake(inLeft, inContent.origin.y, inWidth, inContent.size.height), baseline, inState, inContext);
    };

    draw(fMark, left + Metric(kThemeMetricMenuMarkIndent), right - left);
    left += fMarkColumn;
    if (fIconSize.width > 0) {
        const float iconTop = inContent.origin.y + std::ceil((inContent.size.height - fIconSize.height) / 2);
        DrawIcon({ { left, iconTop }, fIconSize }, inState, inContext);
        left += fIconSize.width + Metric(kThemeMetricMenuIconTrailingEdgeMargin);
    }
    if (HasCommandKey()) {
        draw(fKey, right - inKeyColumn, inKeyColumn);
        // With right at 200, a key column of 14 and modifiers 30 wide, the key starts at 186 and
        // the modifiers at 156. Their box also reaches over the key column, so they aren't
        // truncated.
        right -= inKeyColumn + fModifiers.size.width;
        draw(fModifiers, right, fModifiers.size.width + inKeyColumn);
    }
    draw(fText, left + Metric(kThemeMetricMenuTextLeadingEdgeMargin),
        right - left - Metric(kThemeMetricMenuTextTrailingEdgeMargin));
}

void ItemLayout::DrawIcon(const PxRect& inBounds, ThemeDrawState inState, DwContextRef inContext) const
{
    MenuData* const menu = GetMenuData(fMenu);
    // The menu is looked up afresh, so the item or its icon may be gone since the layout was made.
    if (menu == nullptr || fItem > menu->GetItemCount() || menu->Item(fItem).GetIcon() == nullptr)
        return;
    const MenuItemData item = menu->Item(fItem);
    const bool isDimmed = inState == kThemeStateUnavailable || !_IsMenuItemIconEnabled(menu, fItem);
    const IconTransformType transform = isDimmed ? kTransformDisabled : kTransformNone;
    const auto plot = [&](IconRef inIcon) {
        _PxViewPlotIconRef(inContext, &inBounds, kAlignAbsoluteCenter, transform, nullptr, 0, inIcon);
    };

    // Puts back the alpha and the flipped coordinates on every way out.
    const SavedGState state(inContext);
    Owned<IconRef, ReleaseIconRef> made;
    switch (item.GetIconType()) {
    case kMenuIconRefType: return plot(item.GetIconRef());
    case kMenuDwImageRefType:
        // An image takes no icon transform, so it is dimmed through the alpha.
        DwContextSetAlpha(inContext, isDimmed ? kDimmedAlpha : 1);
        PxViewDrawDwImage(inContext, &inBounds, item.GetDwImage());
        return;
    case kMenuSystemIconSelectorType:
        // For this type the icon value is not a handle but the selector itself.
        if (GetIconRef(kOnSystemDisk, kSystemIconsCreator,
                static_cast<OSType>(reinterpret_cast<uintptr_t>(item.GetIcon())), made.Out())
            == noErr)
            plot(made);
        return;
    case kMenuIconResourceType:
        if (CopyIconRefFromResource(item.GetIconResourceName(), made.Out()) == noErr)
            plot(made);
        return;
    }

    // The classic icons are plotted with y upward.
    DwContextTranslateCTM(inContext, 0, DwRectGetMaxY(inBounds) + inBounds.origin.y);
    // With the translation this mirrors y about the middle of the bounds: for bounds from 10 to
    // 42, 10 goes to 42 and 42 to 10, so the icon stays in its place.
    DwContextScaleCTM(inContext, 1, -1);
    if (item.GetIconType() == kMenuIconSuiteType)
        _PlotIconSuiteInContext(inContext, &inBounds, kAlignAbsoluteCenter, transform, item.GetIcon());
    else if (item.GetIconType() == kMenuColorIconType)
        _PlotCIconHandleInContext(
            inContext, &inBounds, kAlignNone, transform, reinterpret_cast<CIconHandle>(item.GetIcon()));
    else if (item.GetIconType() == kMenuIconType || item.GetIconType() == kMenuShrinkIconType)
        _PlotIconHandleInContext(inContext, &inBounds, kAlignAbsoluteCenter, transform, item.GetIcon());
}
