// The view that shows a menu's items unless the menu names another, and the records it measures and draws from.
//
// Three layers of numbers: the theme's distances, read once for the process (MenuMetrics); the metrics of the
// menu's font, read on each entry (ItemMetrics); and per item the cache of its data and, once the menu is laid
// out, its layout record with the measured strings (ItemCache, ItemLayout). All work on items runs inside an
// entry (StEntry), which installs the item cache and restores the port and its font state on the way out.
#pragma once

#include "Menus/Source/MenuData.h"
#include "Menus/Source/Views/PxMenuView.h"
#include "Support/Ref.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/SketchaPixels.h>

#include <memory>

class NewEvent;

/// A long menu can be abandoned while it is measured or drawn.
constexpr UInt32 kItemsBetweenCancelChecks = 10;
/// What a function key's glyph needs beyond the widest character.
constexpr SInt16 kFunctionKeyExtraWidth = 3;
/// The classic icon numbers of items count their resources from here.
constexpr SInt16 kFirstItemIconID = 256;

/// A measured text. The baseline is the measured one less the height: minus the distance from the bottom up to it.
/// Measuring events carry the record as it is.
struct TextLayout {
    DwSize size;
    float baseline;
};
static_assert(sizeof(TextLayout) == 3 * sizeof(float));

struct ItemMetrics {
    SInt16 itemHeight;
    SInt16 itemTextHeight;
    SInt16 itemAscent;
    SInt16 cmdCharWidth;
    SInt16 cmdFKeyWidth;
    SInt16 cmdKanaEisuWidth; ///< 0 until a kana or eisu key needs it.
};

/// The theme's distances. Read by the first view of the process and kept.
struct MenuMetrics {
    Boolean inited;
    SInt16 systemDirection; ///< 0 left to right, anything else right to left.
    SInt16 extraWidth;
    SInt16 extraWidthHier;
    SInt16 extraHeightPlain;
    SInt16 extraHeightIcon;
    SInt32 markWidth;
    SInt32 excludedMarkWidth;
    SInt32 markIndent;
    SInt32 textLeadingMargin;
    SInt32 textTrailingMargin;
    SInt32 iconTrailingMargin;
    SInt32 indentWidth;
    SInt16 separatorHeight;
    SInt16 cmdGlyphWidth;
    ItemMetrics itemMetrics; ///< Of the standard item font.
};

struct ItemLayout;

/// One item's data while it is measured or drawn. Item 0 marks an empty cache.
struct ItemCache {
    MenuItemIndex item;         ///< Counted across the linked menus.
    MenuData* resolvedData;     ///< The menu that holds the item.
    MenuItemIndex resolvedItem; ///< Its index there.
    MenuItemDataRec itemData;   ///< The cache owns a reference to kyText.
    UInt8 iconSize;             ///< The icon's kind; 0 for none.
    MenuIconSize iconSizeOverride;
    PxRect itemBounds; ///< In view coordinates, from the layout.
    ThemeFontID itemFont;
    PxViewRef view;         ///< The item's own view, which the menu holds.
    ItemLayout* itemLayout; ///< Null before the menu is laid out.
};

/// What one item was measured as. The copy of the cache owns its text and its icon.
struct ItemLayout {
    ItemCache itemCache;
    TextLayout cmdKeyModifiers;
    TextLayout cmdKey;
    TextLayout mark;
    TextLayout text;
    PxRect contentBounds; ///< As the theme gave it at the first plain drawing; empty until then.
    TextEncoding markEncoding;
    TextEncoding cmdEncoding;
    const UniChar* cmdUsz; ///< A keypad key's two characters, or null.
    ThemeFontID markFont;
    ThemeFontID cmdFont;
    UInt16 iconWidth;
    UInt16 iconHeight;
    UInt16 cmdKeyBaseWidth;
    UInt16 cmdKeyWidth;
    UInt8 cmdChar;
    Boolean addedIconHeight; ///< The item was made taller for its icon.
};

/// The fonts that the items were measured in, so that later entries draw in the same ones.
struct MenuLayout {
    ThemeFontID defaultItemFont;
    SInt32 defaultFontID;
    UInt16 defaultFontSize;
    ItemMetrics itemMetrics;
    float width; ///< 0 until the first drawing after the layout.
};

struct EntryState {
    GrafPtr fSavePort; ///< Null while the view has not switched ports.
    FontState fSaveFontState;
};

/// The icon kinds that say how a classic icon number is read.
enum : UInt8 {
    kIconKindTiny = 0x1A,
    kIconKindShrunken = 0x1D,
    kIconKindSmall = 0x1E,
    kIconKindIcon = 0x1F,
    kIconKindSuite = 0x20,
    kIconKindColorIcon = 0x21,
    kIconKindImage = 0x22,
};

class PxStandardMenuView : public PxMenuView {
public:
    /// Installs an item cache for a scope. The outermost entry also reads the menu's state, font and metrics.
    class StEntry {
    public:
        StEntry(PxStandardMenuView* inView, ItemCache* inCache);
        StEntry(const StEntry&) = delete;
        ~StEntry();

    private:
        EntryState fState {};
        EntryState* fStateSave;
        PxStandardMenuView* fView;
        ItemCache* fItemCacheSave;
    };

    explicit PxStandardMenuView(PxObjectRef inRef);
    ~PxStandardMenuView() override;

    static KyStringRef GetClassID();

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus HandleEvent(EventHandlerCallRef inCall, EventRef inEvent) override;
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kKind }; }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    OSStatus GetPartBoundsSelf(ControlPartCode inPart, PxRect* outBounds) override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOldBounds, const PxRect& inNewBounds) override;
    void InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool GetScrollingInfoSelf(
        PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin) override;

    /// The item under a height of the view, or 0.
    MenuItemIndex FindItem(float inY);

private:
    static constexpr OSType kKind = 'smnu';

    // Entering (PxStandardMenuView.cpp)
    void Entry(ItemCache* inCache, EntryState* outState);
    void Exit(EntryState* inState);
    void EnsurePort();
    GrafPtr GetMenuPort() const;
    ThemeFontID UsePortFont();
    ThemeFontID UsePortMenuFont();
    void GetPartBoundsInternal(PxRect* outBounds);

    // Answers to the measuring and drawing events (PxStandardMenuView.cpp)
    OSStatus HandleMenuEvent(EventRef inEvent);
    OSStatus AnswerDrawItem(EventRef inEvent);
    OSStatus AnswerDrawItemContent(EventRef inEvent);
    OSStatus AnswerDrawItemText(EventRef inEvent);
    PxRect ToGlobal(PxRect inRect) const;
    PxRect FromGlobal(PxRect inRect) const;
    void EnterDrawingFrame(DwContextRef inContext) const;
    void LeaveDrawingFrame(DwContextRef inContext) const;

    // Metrics, fonts and the item cache (StandardMenuItems.cpp)
    static void GetMenuMetrics(MenuMetrics* outMetrics);
    static void GetItemMetrics(ThemeFontID inFont, const MenuMetrics& inMetrics, ItemMetrics* outMetrics);
    void ResolveMenuFont();
    void EnsureMenuFont();
    void ResolveItemEncoding(ThemeFontID* ioFont);
    OSStatus FetchItemCache(MenuItemIndex inItem);
    void ReleaseItemCache();
    static void FreeLayout(std::unique_ptr<ItemLayout[]>& ioLayout, UInt32 inCount);
    bool IsCustomDraw() const { return fItemCache->itemData.attr & kMenuItemAttrCustomDraw; }
    bool IsSeparator() const { return fItemCache->itemData.attr & kMenuItemAttrSeparator; }
    bool HasCommandKey() const;
    bool HasMarkColumn() const;
    bool HasSubmenu() const;
    bool UsePencil() const { return fAttr & kMenuAttrUsePencilGlyph; }

    // Icons (StandardMenuItems.cpp)
    void GetIconTypeAndHandle(ThemeDrawState inState, SInt32* outType, Handle* outHandle) const;
    void GetIconSize(float* outHeight, float* outWidth) const;
    OSStatus PlotIconFromHandle(DwContextRef inContext, const DwRect& inBounds, IconAlignmentType inAlignment,
        Handle inIcon, int inMethod) const;
    void EnsureKanaEisuMetrics(ItemMetrics* ioMetrics);
    void LayoutItemView(float* outWidth, float* outHeight);

    // Measuring (StandardMenuLayout.cpp)
    float GetItemHeight(float* outIconWidth, float* outIconHeight, Boolean* outAddedIconHeight);
    float AdjustForIconHeight(float inHeight, float inIconHeight, Boolean* outAddedIconHeight) const;
    float AdjustForTextHeight(
        float inHeight, float inTextHeight, float inBaseline, float inIconHeight, Boolean* outAddedIconHeight) const;
    /// The flag, which may be null, tells a width that the application's handler gave.
    float GetItemWidth(float inIconWidth, TextLayout* ioTextLayout, bool* outFromHandler = nullptr);
    float MeasureItemTextWidth(TextLayout* outLayout) const;
    float GetCommandKeyWidth(UInt16* outBaseWidth);
    float MeasureCmdKeyModifiers(UInt32 inModifiers, ThemeFontID inItemFont, bool inPencil, TextLayout* outLayout);
    void GetCmdKeyModifiersTextInfo(ThemeFontID inItemFont, PxThemeTilloTextInfo* outInfo) const;
    void LayoutItem(const PxRect& inBounds);
    void PositionItemViews();
    float TweakPos(float inWidth, float* ioLeft, float* ioRight) const;
    float AlignCommandKeys(float inFirstCmdKeyWidth, float inWidth);
    /// Adds the menu and the cached item, and sends the event to the menu alone.
    OSStatus SendItemEvent(NewEvent& ioEvent);
    UInt8 CheckForVirtualKey(TextEncoding* outEncoding, const UniChar** outKeycap) const;

    // Drawing (StandardMenuDrawing.cpp)
    void DrawItem(bool inSelected, DwContextRef inContext);
    void DrawCustomItem(const PxRect& inItemRect, const _PxThemeMenuItemDrawInfo& inRequest, ThemeDrawState inTextState,
        ThemeTextColor inTextColor, DwContextRef inContext);
    void CopyOffscreenRows(const PxRect& inItemRect, DwContextRef inContext);
    void DrawThemeItem(const PxRect& inMenuRect, const PxRect& inItemRect, const _PxThemeMenuItemDrawInfo& inRequest,
        DwContextRef inContext, PxThemeOrientation inOrientation, PxRect* outContentRect);
    void DrawItemContent(PxRect inContent, float inIconWidth, float inIconHeight, ThemeDrawState inState,
        ThemeTextColor inColor, DwContextRef inContext);
    void DrawItemIcon(const PxRect& inBounds, ThemeDrawState inState, DwContextRef inContext) const;
    void DrawClassicIcon(const PxRect& inBounds, DwContextRef inContext) const;
    PxRect DrawCommandKey(const ItemLayout& inLayout, const PxRect& inContent, float inBaseline, float* ioLeft,
        float* ioRight, ThemeDrawState inState, DwContextRef inContext);
    void DrawCmdKeyModifiers(UInt32 inModifiers, bool inPencil, const PxRect& inBox, float inBaseline,
        ThemeFontID inItemFont, ThemeDrawState inState, DwContextRef inContext, const TextLayout* inLayout,
        float* outWidth);
    OSStatus DrawItemTextEvent(const PxRect& inContent, const PxRect& inTextBox, float inBaseline, ThemeFontID inFont,
        ThemeDrawState inState, DwContextRef inContext, PxRect* outTextBox, float* outBaseline);
    void ReportBounds(EventParamName inName, const PxRect& inBounds) const;

    static MenuMetrics fMetrics;
    static bool fUseMDEFContext;

    MenuData* fMenuData = nullptr;
    PxSize fSize {};
    std::unique_ptr<ItemLayout[]> fLayout;
    UInt32 fLayoutItemCount = 0;
    UInt32 fItemViewCount = 0;
    PxRect fLastBoundsForItemViewPositioning = DwRectNull;
    std::unique_ptr<MenuLayout> fMenuLayout;
    float fMaxCmdKeyWidth = 0;
    EventRef fEvent = nullptr;
    PxRect fMenuBounds {};
    float fFlipHeight = 0;
    PxPoint fGlobalOffset {};
    UInt32 fItemCount = 0;
    UInt32 fAttr = 0;
    Boolean fMenuEnabled = false;
    Boolean fHasSubmenus = false;
    UInt16 fMenuType = kThemeMenuTypePullDown;
    UInt32 fCalloutLocation = 0;
    UInt32 fCalloutOffset = 0;
    ThemeFontID fDefaultItemFont = kThemeMenuItemFont;
    SInt32 fDefaultFontID = 0;
    UInt16 fDefaultFontSize = 0;
    EntryState* fEntryState = nullptr;
    ItemCache* fItemCache = nullptr;
    ItemMetrics fItemMetrics {};
    Owned<GWorldPtr, DisposeGWorld> fOffscreen;
    Rect fOffscreenBounds {};
    bool fAnsweredItemWidth = false; ///< The view itself answered the last width it asked for.
};

// Strings, measured and drawn in theme fonts. A null or empty text answers eventNotHandledErr.
SInt32 ustrlen(const UniChar* inText);
SInt32 MeasureUnicode(const UniChar* inCharacters, UniCharCount inLength, ThemeFontID inFont);
OSStatus MeasureItemText(KyStringRef inText, ThemeFontID inFont, TextLayout* outLayout);
void MeasureMenuString(ConstStr255Param inText, TextEncoding inEncoding, ThemeFontID inFont, TextLayout* outLayout);
/// A one-letter capital of the Roman encoding comes from a cache. The caller releases the string.
KyStringRef CreateMenuString(ConstStr255Param inText, TextEncoding inEncoding);
KyStringRef CopyCapRomanCharString(UniChar inCharacter);
/// The layout, the text box and the baseline may be null; without a layout the text is measured.
OSStatus DrawItemText(KyStringRef inText, float inBaseline, ThemeFontID inFont, ThemeDrawState inState,
    const PxRect& inBox, bool inTruncate, DwContextRef inContext, const TextLayout* inLayout, PxRect* outTextBox,
    float* outBaseline);
void DrawMenuString(ConstStr255Param inText, TextEncoding inEncoding, ThemeFontID inFont, ThemeDrawState inState,
    const PxRect& inBox, float inBaseline, DwContextRef inContext, const TextLayout* inLayout, float* outWidth);

/// The modifier glyphs of a key equivalent, kept for the process and not retained for the caller; null for none.
KyStringRef GetCmdKeyString(UInt32 inModifiers, bool inPencil);
/// The correction to a modifier string's measured width.
SInt32 ModifierWidthAdjustment(UInt32 inModifiers);

/// An item record owns its icon through these.
void RetainItemIcon(const MenuItemDataRec& inData);
void ReleaseItemIcon(const MenuItemDataRec& inData);
/// The 'cicn' of a classic icon number.
SInt16 IconByteToResourceID(SInt8 inIconNumber);

/// Floats travel in events as 16-bit integers: below 0 rounded down, else up.
OSStatus SetFloatParam(EventRef inEvent, EventParamName inName, float inValue);
OSStatus GetFloatParam(EventRef inEvent, EventParamName inName, float* outValue);

/// The character that an item's virtual key is drawn as, and whether it comes from the keyboard glyphs.
UInt8 CharFromVirtualKey(UInt16 inVirtualKey, UInt32 inModifiers, Boolean* outUseKeyboardFont);

/// A keypad key's digit or sign with a keycap, or null.
const UniChar* CheckForKeypadKey(UInt16 inVirtualKey);
