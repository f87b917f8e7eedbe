// Measuring the standard menu view's items once, and the strings and glyphs that their keys are shown with.

#include "Menus/Source/Views/PxStandardMenuView.h"

#include "Appearance/Settings/AppearanceRuntime.h"
#include "Events/EventParameters.h"
#include "Keyboards/Source/KeyMatching.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Data/StringUtilities.h"

#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/TextEncodings.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/ThemeTextPrivate.h>
#include <Plexa/ThemeText.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr UniChar kControlSign = 0x2303, kOptionSign = 0x2325, kShiftSign = 0x21E7, kCommandSign = 0x2318,
                  kPencilSign = 0xF802, kKeycapSign = 0x20E3;

/// The longest modifier string, with its terminator.
constexpr size_t kModifierStringLength = 16;
using ModifierString = std::array<UniChar, kModifierStringLength>;
constexpr UInt32 kModifierBits =
    kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier | kMenuNoCommandModifier;
constexpr size_t kModifierCombinations = kModifierBits + 1;

/// Control, option, shift and command, each where its bit asks for it; the pencil stands in for control.
constexpr ModifierString MakeModifierString(UInt32 inBits, bool inPencil)
{
    ModifierString text {};
    size_t length = 0;
    if (inBits & kMenuControlModifier)
        text[length++] = inPencil ? kPencilSign : kControlSign;
    if (inBits & kMenuOptionModifier)
        text[length++] = kOptionSign;
    if (inBits & kMenuShiftModifier)
        text[length++] = kShiftSign;
    if (!(inBits & kMenuNoCommandModifier))
        text[length++] = kCommandSign;
    return text;
}

constexpr auto MakeModifierStrings(bool inPencil)
{
    std::array<ModifierString, kModifierCombinations> strings {};
    for (UInt32 bits = 0; bits < kModifierCombinations; ++bits) {
        // The pencil is only ever shown in place of control.
        if (!inPencil || (bits & kMenuControlModifier))
            strings[bits] = MakeModifierString(bits, inPencil);
    }
    return strings;
}

constexpr auto kModifierStrings = MakeModifierStrings(false);
constexpr auto kPencilStrings = MakeModifierStrings(true);
static_assert(kModifierStrings[7] == ModifierString { kControlSign, kOptionSign, kShiftSign, kCommandSign });
static_assert(kPencilStrings[13] == ModifierString { kPencilSign, kShiftSign });

/// Corrections to the measured width of each modifier string in the standard item font.
constexpr SInt32 sWidthAdjustments[kModifierCombinations] = { 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 1, 0, 1, -1, 0, -1 };

constexpr PxThemeTilloTextInfo sModifierTextInfo { .version = 0,
    .state = kThemeStateActive,
    .fontID = kThemeMenuItemCmdKeyFont,
    .options = kPxThemeTextBoxOptionAlwaysAntialias,
    .truncationPosition = kPxThemeTextTruncationEnd,
    .truncationMaxLines = 1 };

/// The modifier strings as made, plain then with the pencil, and their measurements in the standard item font.
/// Both are kept for the process.
constexpr size_t kPencilSlots = kModifierCombinations;
KyStringRef sCache[2 * kModifierCombinations];
TextLayout sLayouts[2 * kModifierCombinations];

/// What a localisation shows for the modifier glyphs: unknown until first asked.
enum class Substitutes {
    kUnknown,
    kNone,
    kSome
};
Substitutes sNeedSub = Substitutes::kUnknown;

constexpr UInt16 kAlphabetLength = 'Z' - 'A' + 1;
KyStringRef sCapRomanCharStrings[kAlphabetLength];

PxThemeTextInfo TextRequest(ThemeFontID inFont, ThemeDrawState inState, PxThemeTextTruncation inTruncation)
{
    return { .state = inState,
        .fontID = inFont,
        .options = kPxThemeTextBoxOptionAlwaysAntialias,
        .truncationPosition = inTruncation,
        .truncationMaxLines = 1 };
}

// The characters that virtual keys are drawn as. A keyboard glyph is drawn from the keyboard-glyph encoding.
constexpr UInt16 kKeyboardGlyph = 0x8000;
constexpr UInt16 kKeyCharacterMask = 0xFF;

struct KeyCharacter {
    UInt16 key;
    UInt16 entry;
};

constexpr KeyCharacter Plain(UInt16 inKey, char inCharacter)
{
    return { inKey, static_cast<UInt16>(static_cast<UInt8>(inCharacter)) };
}

constexpr KeyCharacter Glyph(UInt16 inKey, SInt16 inGlyph)
{
    return { inKey, static_cast<UInt16>(kKeyboardGlyph | inGlyph) };
}

/// F1 to F12 have glyphs in a row, and so have F13 to F15. Every function key is drawn as its glyph, F3 too: a key
/// equivalent on a key without an entry would show no key at all.
constexpr SInt16 FunctionKeyGlyph(int inNumber)
{
    constexpr int kFirstUpperFunctionKey = 13;
    return inNumber < kFirstUpperFunctionKey ? static_cast<SInt16>(kMenuF1Glyph + inNumber - 1)
                                             : static_cast<SInt16>(kMenuF13Glyph + inNumber - kFirstUpperFunctionKey);
}

constexpr KeyCharacter kKeyCharacters[] = { Plain(kVirtualKeyA, 'A'), Plain(kVirtualKeyS, 'S'),
    Plain(kVirtualKeyD, 'D'), Plain(kVirtualKeyF, 'F'), Plain(kVirtualKeyH, 'H'), Plain(kVirtualKeyG, 'G'),
    Plain(kVirtualKeyZ, 'Z'), Plain(kVirtualKeyX, 'X'), Plain(kVirtualKeyC, 'C'), Plain(kVirtualKeyV, 'V'),
    Plain(kVirtualKeyB, 'B'), Plain(kVirtualKeyQ, 'Q'), Plain(kVirtualKeyW, 'W'), Plain(kVirtualKeyE, 'E'),
    Plain(kVirtualKeyR, 'R'), Plain(kVirtualKeyY, 'Y'), Plain(kVirtualKeyT, 'T'), Plain(kVirtualKey1, '1'),
    Plain(kVirtualKey2, '2'), Plain(kVirtualKey3, '3'), Plain(kVirtualKey4, '4'), Plain(kVirtualKey6, '6'),
    Plain(kVirtualKey5, '5'), Plain(kVirtualKeyEqual, '='), Plain(kVirtualKey9, '9'), Plain(kVirtualKey7, '7'),
    Plain(kVirtualKeyMinus, '-'), Plain(kVirtualKey8, '8'), Plain(kVirtualKey0, '0'),
    Plain(kVirtualKeyRightBracket, ']'), Plain(kVirtualKeyO, 'O'), Plain(kVirtualKeyU, 'U'),
    Plain(kVirtualKeyLeftBracket, '['), Plain(kVirtualKeyI, 'I'), Plain(kVirtualKeyP, 'P'), Plain(kVirtualKeyL, 'L'),
    Plain(kVirtualKeyJ, 'J'), Plain(kVirtualKeyQuote, '\''), Plain(kVirtualKeyK, 'K'), Plain(kVirtualKeySemicolon, ';'),
    Plain(kVirtualKeyComma, ','), Plain(kVirtualKeySlash, '/'), Plain(kVirtualKeyN, 'N'), Plain(kVirtualKeyM, 'M'),
    Plain(kVirtualKeyPeriod, '.'), Plain(kVirtualKeyKeypadDecimal, '.'), Plain(kVirtualKeyKeypadMultiply, '*'),
    Plain(kVirtualKeyKeypadPlus, '+'), Plain(kVirtualKeyKeypadDivide, '/'), Plain(kVirtualKeyKeypadMinus, '-'),
    Plain(kVirtualKeyKeypadEquals, '='), Plain(kVirtualKeyKeypad0, '0'), Plain(kVirtualKeyKeypad1, '1'),
    Plain(kVirtualKeyKeypad2, '2'), Plain(kVirtualKeyKeypad3, '3'), Plain(kVirtualKeyKeypad4, '4'),
    Plain(kVirtualKeyKeypad5, '5'), Plain(kVirtualKeyKeypad6, '6'), Plain(kVirtualKeyKeypad7, '7'),
    Plain(kVirtualKeyKeypad8, '8'), Plain(kVirtualKeyKeypad9, '9'), Glyph(kVirtualKeyReturn, kMenuReturnGlyph),
    Glyph(kVirtualKeyTab, kMenuTabRightGlyph), Glyph(kVirtualKeyDelete, kMenuDeleteLeftGlyph),
    Glyph(kVirtualKeyEscape, kMenuEscapeGlyph), Glyph(kVirtualKeyCommand, kMenuCommandGlyph),
    Glyph(kVirtualKeyShift, kMenuShiftGlyph), Glyph(kVirtualKeyCapsLock, kMenuCapsLockGlyph),
    Glyph(kVirtualKeyOption, kMenuOptionGlyph), Glyph(kVirtualKeyControl, kMenuControlGlyph),
    Glyph(kVirtualKeyKeypadClear, kMenuClearGlyph), Glyph(kVirtualKeyKeypadEnter, kMenuEnterGlyph),
    Glyph(kVirtualKeyF5, FunctionKeyGlyph(5)), Glyph(kVirtualKeyF6, FunctionKeyGlyph(6)),
    Glyph(kVirtualKeyF7, FunctionKeyGlyph(7)), Glyph(kVirtualKeyF3, FunctionKeyGlyph(3)),
    Glyph(kVirtualKeyF8, FunctionKeyGlyph(8)), Glyph(kVirtualKeyF9, FunctionKeyGlyph(9)),
    Glyph(kVirtualKeyEisu, kMenuEisuGlyph), Glyph(kVirtualKeyF11, FunctionKeyGlyph(11)),
    Glyph(kVirtualKeyKana, kMenuKanaGlyph), Glyph(kVirtualKeyF13, FunctionKeyGlyph(13)),
    Glyph(kVirtualKeyF16, kMenuF16Glyph), Glyph(kVirtualKeyF14, FunctionKeyGlyph(14)),
    Glyph(kVirtualKeyF10, FunctionKeyGlyph(10)), Glyph(kVirtualKeyF12, FunctionKeyGlyph(12)),
    Glyph(kVirtualKeyF15, FunctionKeyGlyph(15)), Glyph(kVirtualKeyHelp, kMenuHelpGlyph),
    Glyph(kVirtualKeyHome, kMenuHomeGlyph), Glyph(kVirtualKeyPageUp, kMenuPageUpGlyph),
    Glyph(kVirtualKeyForwardDelete, kMenuDeleteRightGlyph), Glyph(kVirtualKeyF4, FunctionKeyGlyph(4)),
    Glyph(kVirtualKeyEnd, kMenuEndGlyph), Glyph(kVirtualKeyF2, FunctionKeyGlyph(2)),
    Glyph(kVirtualKeyPageDown, kMenuPageDownGlyph), Glyph(kVirtualKeyF1, FunctionKeyGlyph(1)),
    Glyph(kVirtualKeyLeftArrow, kMenuLeftArrowGlyph), Glyph(kVirtualKeyRightArrow, kMenuRightArrowGlyph),
    Glyph(kVirtualKeyDownArrow, kMenuDownArrowGlyph), Glyph(kVirtualKeyUpArrow, kMenuUpArrowGlyph),
    Glyph(kVirtualKeyPower, kMenuPowerGlyph) };

constexpr auto kVirtualKeyTable = [] {
    std::array<UInt16, kVirtualKeyCount> table {};
    for (const KeyCharacter& key : kKeyCharacters)
        table[key.key] = key.entry;
    return table;
}();
static_assert(kVirtualKeyTable[kVirtualKeyF1] == (kKeyboardGlyph | kMenuF1Glyph));
static_assert(kVirtualKeyTable[kVirtualKeyF16] == (kKeyboardGlyph | 0x8F));

/// The keypad keys that are shown with a keycap, each as its character, the keycap and a terminator.
constexpr UInt16 kFirstKeypadKey = kVirtualKeyKeypadDecimal, kLastKeypadKey = kVirtualKeyKeypad9;
using Keycap = std::array<UniChar, 3>;
constexpr auto kKeypadTable = [] {
    std::array<Keycap, kLastKeypadKey - kFirstKeypadKey + 1> table {};
    for (UInt16 key = kFirstKeypadKey; key <= kLastKeypadKey; ++key) {
        if (const UInt16 entry = kVirtualKeyTable[key]; entry != 0 && !(entry & kKeyboardGlyph))
            table[key - kFirstKeypadKey] = { static_cast<UniChar>(entry), kKeycapSign, 0 };
    }
    return table;
}();

}

SInt32 ustrlen(const UniChar* inText)
{
    SInt32 length = 0;
    while (inText[length] != 0)
        ++length;
    return length;
}

std::vector<UniChar> SubstituteGlyphs(const UniChar* inText)
{
    std::vector<UniChar> text(inText, inText + ustrlen(inText));
    const AppearanceGlobals& globals = *GetAppearanceGlobals();
    if (sNeedSub == Substitutes::kUnknown)
        sNeedSub = globals.subShiftGlyph != 0 || globals.subOptionGlyph != 0 || globals.subControlGlyph != 0
            ? Substitutes::kSome
            : Substitutes::kNone;
    if (sNeedSub == Substitutes::kNone)
        return text;
    for (UniChar& glyph : text) {
        const UInt16 substitute = glyph == kShiftSign ? globals.subShiftGlyph
            : glyph == kOptionSign                    ? globals.subOptionGlyph
            : glyph == kControlSign                   ? globals.subControlGlyph
                                                      : 0;
        if (substitute != 0)
            glyph = substitute;
    }
    return text;
}

SInt32 ModifierWidthAdjustment(UInt32 inModifiers)
{
    return sWidthAdjustments[inModifiers & kModifierBits];
}

KyStringRef GetCmdKeyString(UInt32 inModifiers, bool inPencil)
{
    const UInt32 bits = inModifiers & kModifierBits;
    const bool pencil = inPencil && (bits & kMenuControlModifier);
    KyStringRef& entry = sCache[bits + (pencil ? kPencilSlots : 0)];
    const ModifierString& table = pencil ? kPencilStrings[bits] : kModifierStrings[bits];
    if (entry == nullptr && table[0] != 0) {
        const std::vector<UniChar> text = SubstituteGlyphs(table.data());
        entry = KyStringCreateWithCharacters(nullptr, text.data(), static_cast<KyIndex>(text.size()));
    }
    return entry;
}

KyStringRef CopyCapRomanCharString(UniChar inCharacter)
{
    PX_REQUIRE_AS(
        inCharacter >= 'A' && inCharacter <= 'Z', "inChar >= 'A' && inChar <= 'Z'", nullptr, KyStringRef { nullptr });
    KyStringRef& entry = sCapRomanCharStrings[inCharacter - 'A'];
    if (entry == nullptr)
        entry = KyStringCreateWithCharacters(nullptr, &inCharacter, 1);
    return static_cast<KyStringRef>(KyRetain(entry));
}

KyStringRef CreateMenuString(ConstStr255Param inText, TextEncoding inEncoding)
{
    if (inEncoding == kMenuNoTextEncoding) {
        GrafPtr port = nullptr;
        GetPort(&port);
        const ScriptCode script = port != nullptr ? FontToScript(GetPortTextFont(port)) : ScriptCode { smRoman };
        if (UpgradeScriptInfoToTextEncoding(script, kTextLanguageDontCare, kTextRegionDontCare, nullptr, &inEncoding)
            != noErr)
            inEncoding = GetApplicationTextEncoding();
    }
    if (GetTextEncodingBase(inEncoding) == kTextEncodingKivRoman && inText[0] == 1 && inText[1] >= 'A'
        && inText[1] <= 'Z')
        return CopyCapRomanCharString(inText[1]);
    if (inEncoding == kTextEncodingUnicodeDefault) {
        const std::vector<UniChar> text(inText + 1, inText + 1 + inText[0]);
        return KyStringCreateWithCharacters(nullptr, text.data(), static_cast<KyIndex>(text.size()));
    }
    return TBStringCreateWithPascalString(inText, inEncoding, false);
}

OSStatus MeasureItemText(KyStringRef inText, ThemeFontID inFont, TextLayout* outLayout)
{
    PX_REQUIRE_AS(inText != nullptr, "inText != NULL", "exception_MeasureItemText_InvalidString",
        OSStatus { eventNotHandledErr });
    if (KyStringGetLength(inText) == 0)
        return eventNotHandledErr;
    PxThemeTextInfo info = TextRequest(inFont, kThemeStateActive, kPxThemeTextTruncationNone);
    float baseline = 0;
    const OSStatus status =
        PxThemeGetTextDimensions(inText, 0, &info, &outLayout->size.width, &outLayout->size.height, &baseline);
    outLayout->baseline = baseline - outLayout->size.height;
    return status;
}

void MeasureMenuString(ConstStr255Param inText, TextEncoding inEncoding, ThemeFontID inFont, TextLayout* outLayout)
{
    if (const auto text = Adopted(CreateMenuString(inText, inEncoding)); text != nullptr)
        MeasureItemText(text, inFont, outLayout);
}

UInt8 CharFromVirtualKey(UInt16 inVirtualKey, UInt32 inModifiers, Boolean* outUseKeyboardFont)
{
    if (inVirtualKey >= kVirtualKeyCount)
        return 0;
    const UInt16 entry = kVirtualKeyTable[inVirtualKey];
    *outUseKeyboardFont = (entry & kKeyboardGlyph) != 0;
    auto character = static_cast<UInt8>(entry & kKeyCharacterMask);
    if (*outUseKeyboardFont)
        return character;
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    if (keyScript == smRoman && GetScriptVariable(smRoman, smScriptKeys) == 0)
        return character;

    // Another layout may put another character on the key.
    const UInt32 modifiers = inModifiers & kMenuNoCommandModifier ? 0 : UInt32 { cmdKey };
    if (const UInt32 translated = TranslateKey(inVirtualKey, modifiers, GetApplicationTextEncoding()); translated != 0)
        character = static_cast<UInt8>(translated & kKeyCharacterMask);
    UppercaseText(&character, 1, keyScript == smUnicodeScript ? ScriptCode { smRoman } : keyScript);
    return character;
}

const UniChar* CheckForKeypadKey(UInt16 inVirtualKey)
{
    if (inVirtualKey < kFirstKeypadKey || inVirtualKey > kLastKeypadKey)
        return nullptr;
    const Keycap& keycap = kKeypadTable[inVirtualKey - kFirstKeypadKey];
    return keycap[0] != 0 ? keycap.data() : nullptr;
}

UInt8 PxStandardMenuView::CheckForVirtualKey(TextEncoding* outEncoding, const UniChar** outKeycap) const
{
    const MenuItemDataRec& data = fItemCache->itemData;
    if (!(data.attr & kMenuItemAttrUseVirtualKey))
        return 0;
    if (const UniChar* keycap = CheckForKeypadKey(data.cmdVirtualKey)) {
        *outKeycap = keycap;
        return 0;
    }
    Boolean useKeyboardFont = false;
    const UInt8 character = CharFromVirtualKey(data.cmdVirtualKey, data.cmdKeyModifiers, &useKeyboardFont);
    *outEncoding = useKeyboardFont ? TextEncoding { kTextEncodingKivKeyboardGlyphs } : GetApplicationTextEncoding();
    return character;
}

OSStatus PxStandardMenuView::SendItemEvent(NewEvent& ioEvent)
{
    ioEvent.With(kEventParamDirectObject, fMenu).With(kEventParamMenuItemIndex, fItemCache->item);
    return ioEvent.Send(fMenuData->GetEventTarget(), kEventTargetDontPropagate);
}

bool PxStandardMenuView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    fMaxCmdKeyWidth = 0;
    fMenuLayout.reset();
    ItemCache cache {};
    const StEntry entry(this, &cache);
    FreeLayout(fLayout, fLayoutItemCount);
    fLayoutItemCount = 0;

    auto layout = std::make_unique<ItemLayout[]>(fItemCount);
    const UInt32 count = fItemCount;
    fItemViewCount = 0;
    fLastBoundsForItemViewPositioning = DwRectNull;
    // Only the items that the view measures itself keep room for a key; the others are as wide as they say.
    float y = 0, width = 0, ownWidth = 0, firstCmdKeyWidth = 0;
    bool anyCommandKey = false;

    for (UInt32 item = 1; item <= count; ++item) {
        ItemLayout& record = layout[item - 1];
        if (FetchItemCache(static_cast<MenuItemIndex>(item)) == noErr) {
            record.itemCache = cache;
            cache.itemLayout = &record;
            if (cache.itemData.kyText != nullptr)
                KyRetain(cache.itemData.kyText);
            RetainItemIcon(cache.itemData);

            float itemWidth = 0, height = 0;
            bool isOwnWidth = cache.view != nullptr;
            if (cache.view == nullptr) {
                float iconWidth = 0, iconHeight = 0;
                height = GetItemHeight(&iconWidth, &iconHeight, &record.addedIconHeight);
                record.iconWidth = static_cast<UInt16>(iconWidth);
                record.iconHeight = static_cast<UInt16>(iconHeight);
                record.cmdKeyWidth = static_cast<UInt16>(GetCommandKeyWidth(&record.cmdKeyBaseWidth));
                if (firstCmdKeyWidth == 0)
                    firstCmdKeyWidth = fMaxCmdKeyWidth;
                itemWidth = GetItemWidth(record.iconWidth, &record.text, &isOwnWidth);
                height = AdjustForTextHeight(
                    height, record.text.size.height, record.text.baseline, record.iconHeight, &record.addedIconHeight);
            } else {
                LayoutItemView(&itemWidth, &height);
            }
            record.itemCache.itemBounds = cache.itemBounds = DwRectMake(0, y, itemWidth, height);
            if (cache.view == nullptr)
                LayoutItem(cache.itemBounds);
            y += height;
            (isOwnWidth ? ownWidth : width) = std::max(isOwnWidth ? ownWidth : width, itemWidth);
            anyCommandKey = anyCommandKey || HasCommandKey();
            ReleaseItemCache();
        }
        if (item % kItemsBetweenCancelChecks == 1 && _CheckForMenuCancelEvent2(fMenu, GetControlRef())) {
            FreeLayout(layout, item);
            return false;
        }
    }

    fLayout = std::move(layout);
    fLayoutItemCount = count;
    fMenuLayout = std::make_unique<MenuLayout>(
        MenuLayout { fDefaultItemFont, fDefaultFontID, fDefaultFontSize, fItemMetrics, 0 });
    if (fItemViewCount != 0)
        ChangeMenuSystemAttributes(fMenuData, kMenuAttrDoNotCacheImage, 0);
    width = AlignCommandKeys(firstCmdKeyWidth, width);
    if (!anyCommandKey && fMetrics.cmdGlyphWidth <= width)
        width -= fMetrics.cmdGlyphWidth;
    width = std::max(width, ownWidth);

    fSize = { width, y };
    StoreIfWanted(outSize, fSize);
    StoreIfWanted(outBaseline, 0);
    PositionItemViews();
    return true;
}

float PxStandardMenuView::AlignCommandKeys(float inFirstCmdKeyWidth, float inWidth)
{
    if (fMaxCmdKeyWidth <= inFirstCmdKeyWidth)
        return inWidth;
    // Each base width is the running maximum, so the records after the widest key already have it.
    for (UInt32 index = 0; index < fLayoutItemCount; ++index) {
        ItemLayout& record = fLayout[index];
        if (record.cmdKeyBaseWidth == fMaxCmdKeyWidth)
            break;
        PX_CHECK_AS(record.cmdKeyBaseWidth <= fMaxCmdKeyWidth, "layout->cmdKeyBaseWidth <= fMaxCmdKeyWidth");
        if (record.cmdKeyBaseWidth == 0)
            continue;
        const float growth = fMaxCmdKeyWidth - record.cmdKeyBaseWidth;
        record.cmdKeyWidth = static_cast<UInt16>(record.cmdKeyWidth + growth);
        record.itemCache.itemBounds.size.width += growth;
        inWidth = std::max(inWidth, record.itemCache.itemBounds.size.width);
    }
    return inWidth;
}

float PxStandardMenuView::GetItemHeight(float* outIconWidth, float* outIconHeight, Boolean* outAddedIconHeight)
{
    const bool isVisible = !(fItemCache->itemData.attr & kMenuItemAttrHidden);
    float height = 0;
    *outIconWidth = *outIconHeight = 0;
    *outAddedIconHeight = false;
    if (IsCustomDraw() && fEvent == nullptr) {
        EnsurePort();
        NewEvent event(kEventClassMenu, kEventMenuMeasureItemHeight);
        if (SendItemEvent(event) == noErr) {
            GetFloatParam(event, kEventParamMenuItemHeight, &height);
            GetFloatParam(event, kEventParamIconWidth, outIconWidth);
            GetFloatParam(event, kEventParamIconHeight, outIconHeight);
            ReadParam(event, kEventParamMenuAddedIconHeight, typeBoolean, *outAddedIconHeight);
            return height;
        }
    }
    if (fItemCache->iconSize != 0)
        GetIconSize(outIconHeight, outIconWidth);
    if (!isVisible)
        return 0;
    if (IsSeparator())
        return fMetrics.separatorHeight;

    // A custom-drawn item is asked for its text's height also from inside the view's own answer to the height.
    float textHeight = fItemMetrics.itemHeight;
    if (IsCustomDraw()) {
        textHeight = 0;
        EnsurePort();
        NewEvent event(kEventClassMenu, kEventMenuMeasureItemTextHeight);
        if (SendItemEvent(event) == noErr)
            GetFloatParam(event, kEventParamMenuTextHeight, &textHeight);
    }
    return AdjustForIconHeight(textHeight, *outIconHeight, outAddedIconHeight);
}

float PxStandardMenuView::AdjustForIconHeight(float inHeight, float inIconHeight, Boolean* outAddedIconHeight) const
{
    const float least = inIconHeight + fMetrics.extraHeightIcon;
    if (inHeight >= least)
        return inHeight;
    *outAddedIconHeight = true;
    return std::max(least, inHeight + fMetrics.extraHeightIcon - fMetrics.extraHeightPlain);
}

float PxStandardMenuView::AdjustForTextHeight(
    float inHeight, float inTextHeight, float inBaseline, float inIconHeight, Boolean* outAddedIconHeight) const
{
    if (IsCustomDraw() || IsSeparator() || inHeight == 0)
        return inHeight;
    const float text = std::max(fItemMetrics.itemAscent - inBaseline, inTextHeight);
    const float height = std::ceil(text + fMetrics.extraHeightPlain);
    return height > inHeight ? AdjustForIconHeight(height, inIconHeight, outAddedIconHeight) : inHeight;
}

float PxStandardMenuView::GetItemWidth(float inIconWidth, TextLayout* ioTextLayout, bool* outFromHandler)
{
    PX_CHECK_AS(fItemCache != nullptr, "fItemCache != NULL");
    float width = inIconWidth, textWidth = 0;
    const bool hasMark = HasMarkColumn();
    if (IsCustomDraw() && fEvent == nullptr) {
        NewEvent event(kEventClassMenu, kEventMenuMeasureItemWidth);
        SetFloatParam(event, kEventParamIconWidth, inIconWidth);
        fAnsweredItemWidth = false;
        if (SendItemEvent(event) == noErr) {
            GetFloatParam(event, kEventParamMenuItemWidth, &width);
            ReadParam(event, kEventParamMenuTextLayout, typeMenuTextLayout, *ioTextLayout);
            StoreIfWanted(outFromHandler, !fAnsweredItemWidth);
            return width;
        }
    }
    const float markColumn = static_cast<float>(hasMark ? fMetrics.markWidth : fMetrics.excludedMarkWidth);
    width += markColumn;
    if (fItemCache->itemLayout != nullptr)
        width += fItemCache->itemLayout->cmdKeyWidth;

    const MenuItemDataRec& data = fItemCache->itemData;
    if (data.style != 0) {
        fItemCache->itemFont = UsePortMenuFont();
        TextFace(data.style);
    }
    if (data.fontID != 0) {
        fItemCache->itemFont = UsePortMenuFont();
        TextFont(static_cast<SInt16>(data.fontID));
    }
    if (IsCustomDraw()) {
        EnsurePort();
        NewEvent event(kEventClassMenu, kEventMenuMeasureItemTextWidth);
        if (SendItemEvent(event) == noErr) {
            GetFloatParam(event, kEventParamMenuTextWidth, &textWidth);
            ReadParam(event, kEventParamMenuTextLayout, typeMenuTextLayout, *ioTextLayout);
        }
    } else if (data.kyText != nullptr) {
        textWidth = MeasureItemTextWidth(ioTextLayout);
    }

    if (textWidth > 0)
        width += fMetrics.textTrailingMargin + textWidth;
    if (inIconWidth > 0)
        width += textWidth > 0 ? static_cast<float>(fMetrics.iconTrailingMargin) : markColumn;
    width += HasSubmenu() ? fMetrics.extraWidthHier : fMetrics.extraWidth;
    return width + static_cast<float>(data.indent * static_cast<UInt32>(fMetrics.indentWidth));
}

float PxStandardMenuView::MeasureItemTextWidth(TextLayout* outLayout) const
{
    const KyStringRef text = fItemCache->itemData.kyText;
    PX_REQUIRE_AS(text != nullptr, "fItemCache->itemData.kyText != NULL", nullptr, 0.0f);
    PxThemeTextInfo info = TextRequest(fItemCache->itemFont, kThemeStateActive, kPxThemeTextTruncationEnd);
    float baseline = 0;
    PX_VERIFY(
        PxThemeGetTextDimensions(text, FLT_MAX, &info, &outLayout->size.width, &outLayout->size.height, &baseline));
    outLayout->baseline = baseline - outLayout->size.height;
    return outLayout->size.width;
}

float PxStandardMenuView::GetCommandKeyWidth(UInt16* outBaseWidth)
{
    if (!HasCommandKey()) {
        *outBaseWidth = 0;
        return fMetrics.cmdGlyphWidth;
    }
    const auto glyph = static_cast<SInt16>(fItemCache->itemData.cmdKeyGlyph);
    const bool isLongFunctionKey = (glyph >= FunctionKeyGlyph(10) && glyph <= FunctionKeyGlyph(12))
        || (glyph >= FunctionKeyGlyph(13) && glyph <= FunctionKeyGlyph(15)) || glyph == kMenuF16Glyph;
    float base = fItemMetrics.cmdCharWidth;
    if (isLongFunctionKey) {
        base = fItemMetrics.cmdFKeyWidth;
    } else if (glyph == kMenuEisuGlyph || glyph == kMenuKanaGlyph) {
        EnsureKanaEisuMetrics(&fItemMetrics);
        base = fItemMetrics.cmdKanaEisuWidth;
    }
    if (base > fMaxCmdKeyWidth)
        fMaxCmdKeyWidth = base;
    else
        base = fMaxCmdKeyWidth;
    *outBaseWidth = static_cast<UInt16>(base);

    TextLayout scratch {};
    TextLayout* const layout = fItemCache->itemLayout != nullptr ? &fItemCache->itemLayout->cmdKeyModifiers : &scratch;
    return base
        + MeasureCmdKeyModifiers(fItemCache->itemData.cmdKeyModifiers, fItemCache->itemFont, UsePencil(), layout);
}

float PxStandardMenuView::MeasureCmdKeyModifiers(
    UInt32 inModifiers, ThemeFontID inItemFont, bool inPencil, TextLayout* outLayout)
{
    const UInt32 bits = inModifiers & kModifierBits;
    const bool pencil = inPencil && (bits & kMenuControlModifier);
    TextLayout& slot = sLayouts[bits + (pencil ? kPencilSlots : 0)];
    const bool isStandardFont = inItemFont == kThemeMenuItemFont;
    if (isStandardFont && slot.size.width != 0) {
        *outLayout = slot;
        return slot.size.width;
    }
    const KyStringRef text = GetCmdKeyString(bits, inPencil);
    if (text == nullptr) {
        *outLayout = slot;
        return slot.size.width;
    }
    PxThemeTilloTextInfo info {};
    GetCmdKeyModifiersTextInfo(inItemFont, &info);
    float width = 0, height = 0, baseline = 0;
    PxThemeGetTextDimensions(text, FLT_MAX, reinterpret_cast<PxThemeTextInfo*>(&info), &width, &height, &baseline);
    if (!isStandardFont) {
        *outLayout = { { width, height }, baseline - height };
        return width;
    }
    slot = { { width + sWidthAdjustments[bits], height }, baseline - height };
    *outLayout = slot;
    return slot.size.width;
}

void PxStandardMenuView::GetCmdKeyModifiersTextInfo(ThemeFontID inItemFont, PxThemeTilloTextInfo* outInfo) const
{
    *outInfo = sModifierTextInfo;
    if (inItemFont != kThemeCurrentPortFont && inItemFont != kThemeCurrentPortMenuFont)
        return;
    // The glyphs follow the size of the port's font, while keeping their own face.
    outInfo->version = kPxThemeTextInfoTilloVersionZero;
    outInfo->customSize = GetPortTextSize(GetMenuPort());
}

void PxStandardMenuView::LayoutItem(const PxRect&)
{
    ItemLayout& record = *fItemCache->itemLayout;
    const MenuItemDataRec& data = fItemCache->itemData;
    if (const auto mark = static_cast<UInt8>(data.mark); HasMarkColumn() && mark != 0) {
        record.markFont = fDefaultItemFont == kThemeCurrentPortFont ? ThemeFontID { kThemeCurrentPortFont }
                                                                    : ThemeFontID { kThemeMenuItemMarkFont };
        record.markEncoding = mark == kBulletCharCode ? TextEncoding { kTextEncodingKivRoman }
            : mark < ' '                              ? TextEncoding { kTextEncodingKivKeyboardGlyphs }
                                                      : GetApplicationTextEncoding();
        const UInt8 text[] = { 1, mark };
        MeasureMenuString(text, record.markEncoding, record.markFont, &record.mark);
    }
    if (!HasCommandKey())
        return;

    record.cmdFont =
        fDefaultItemFont == kThemeMenuItemFont ? ThemeFontID { kThemeMenuItemCmdKeyFont } : fDefaultItemFont;
    TextEncoding encoding = kTextEncodingKivKeyboardGlyphs;
    auto character = static_cast<UInt8>(data.cmdKeyGlyph);
    if (character == 0) {
        character = static_cast<UInt8>(data.cmdKey);
        encoding = GetApplicationTextEncoding();
    }
    const UniChar* keycap = nullptr;
    if (character == 0)
        character = CheckForVirtualKey(&encoding, &keycap);
    record.cmdChar = character;
    record.cmdUsz = keycap;
    if (keycap != nullptr) {
        const auto text = Adopted(KyStringCreateWithCharacters(nullptr, keycap, ustrlen(keycap)));
        if (text != nullptr)
            MeasureItemText(text, record.cmdFont, &record.cmdKey);
        return;
    }
    record.cmdEncoding = encoding;
    const UInt8 text[] = { 1, character };
    MeasureMenuString(text, encoding, record.cmdFont, &record.cmdKey);
}

float PxStandardMenuView::TweakPos(float inWidth, float* ioLeft, float* ioRight) const
{
    if (fMetrics.systemDirection == 0) {
        const float start = *ioLeft;
        *ioLeft += inWidth;
        return start;
    }
    *ioRight -= inWidth;
    return *ioRight;
}

void PxStandardMenuView::PositionItemViews()
{
    if (fItemViewCount == 0 || DwRectEqualToRect(fMenuBounds, fLastBoundsForItemViewPositioning))
        return;
    fLastBoundsForItemViewPositioning = fMenuBounds;
    if (_IsMenuSizeInvalid(fMenuData))
        fLastBoundsForItemViewPositioning.size = fSize;
    UInt32 placed = 0;
    for (UInt32 item = 1; item <= fItemCount && placed < fItemViewCount; ++item) {
        if (FetchItemCache(static_cast<MenuItemIndex>(item)) != noErr)
            continue;
        if (PxView* const view = fItemCache->view != nullptr ? FindPxView(fItemCache->view) : nullptr) {
            ++placed;
            PxRect bounds {};
            GetPartBoundsInternal(&bounds);
            if (view->GetParent() != this)
                AddSubView(view);
            view->SetVisible(true);
            view->SetFrame(bounds);
        }
        ReleaseItemCache();
    }
}
