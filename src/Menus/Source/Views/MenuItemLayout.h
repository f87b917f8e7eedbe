// One item of the standard menu view: what it shows, measured once, and its drawing.
#pragma once

#include "Menus/Source/MenuData.h"
#include "Menus/Source/Views/PxMenuView.h"

struct MenuFont {
    ThemeFontID themeFont = kThemeMenuItemFont;
    SInt16 fontID = 0; ///< With the size, for the current port's font.
    SInt16 size = 0;
    Style style = 0;
};

struct ItemMetrics {
    explicit ItemMetrics(const MenuFont& inFont);

    float itemHeight;
    float itemTextHeight;
    float itemAscent;
    float cmdCharWidth;
};

/// A line of text with its measurements.
struct TextLayout {
    TextLayout() = default;
    TextLayout(Ref<KyStringRef> inText, const MenuFont& inFont);

    void Draw(const PxRect& inBox, float inBaseline, ThemeDrawState inState, DwContextRef inContext) const;

    Ref<KyStringRef> text;
    MenuFont font;
    PxSize size {};
    float baseline = 0; ///< From the top.
};

class ItemLayout {
public:
    /// The item is counted in the menu that holds it.
    ItemLayout(MenuData* inMenu, MenuItemIndex inItem, MenuAttributes inMenuAttributes, const MenuFont& inFont,
        const ItemMetrics& inMetrics);

    bool HasCommandKey() const { return fKey.text != nullptr; }
    bool IsSeparator() const { return fIsSeparator; }
    bool IsEnabled() const;
    ThemeMenuItemType Type() const { return fType; }
    float Height() const { return fHeight; }

    /// The key column is as wide in all items, so that their modifiers line up.
    float KeyWidth() const { return fKey.size.width; }
    float Width(float inKeyColumn) const;
    void DrawContent(const PxRect& inContent, float inKeyColumn, const ItemMetrics& inMetrics, ThemeDrawState inState,
        DwContextRef inContext) const;

    float top = 0;
    Ref<PxViewRef> view; ///< The item's own view, which then takes the place of all the rest.

private:
    void DrawIcon(const PxRect& inBounds, ThemeDrawState inState, DwContextRef inContext) const;

    MenuRef fMenu;
    MenuItemIndex fItem;
    TextLayout fText, fMark, fKey, fModifiers;
    PxSize fIconSize {};
    float fIndent = 0;
    float fMarkColumn = 0;
    float fHeight = 0;
    ThemeMenuItemType fType = kThemeMenuItemNoBackground;
    bool fIsSeparator = false;
};
