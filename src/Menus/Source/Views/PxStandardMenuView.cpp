// The view that shows a menu's items unless the menu names another. Each item is a part.

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Menus/Source/MenuExtensions.h"
#include "Menus/Source/MenuSysAttr.h"
#include "Menus/Source/Views/MenuItemLayout.h"

namespace {

/// A long menu can be abandoned while it is measured.
constexpr size_t kItemsBetweenCancelChecks = 10;
constexpr UInt8 kThemeFontType = 1;

MenuFont ResolveMenuFont(MenuRef inMenu)
{
    SInt16 fontID = 0;
    UInt16 size = 0;
    PX_VERIFY(GetMenuFont(inMenu, &fontID, &size));
    if (fontID != 0 || size != 0)
        return { kThemeCurrentPortFont, fontID, static_cast<SInt16>(size) };
    MenuFontSpec standard {};
    _GetDefaultMenuFont(&standard);
    if (standard.fontType == kThemeFontType)
        return { standard.u.themeFont };
    return { kThemeCurrentPortFont, standard.u.skFont.fontID, standard.u.skFont.fontSize };
}

class PxStandardMenuView : public PxMenuView {
public:
    explicit PxStandardMenuView(PxObjectRef inRef)
        : PxMenuView(inRef)
    {
        ActivateInterface(kScrollable);
    }

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxStandardMenuView, PxMenuView>(kPxStandardMenuViewClassID);
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kKind }; }
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override { PositionItemViews(); }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxStandardMenuView\n");
        PxMenuView::PrintDebugInfo(ioLog);
    }

    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        if (!MeasureItems())
            return false;
        fSize.width = 0;
        for (const ItemLayout& item : fLayout)
            fSize.width = std::max(fSize.width,
                item.view != nullptr ? OptimalSizeOf(*FindPxView(item.view)).width : item.Width(fKeyColumn));
        StoreIfWanted(outSize, fSize);
        StoreIfWanted(outBaseline, 0);
        PositionItemViews();
        return true;
    }

    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        const PxRect bounds = MenuBounds();
        return inPoint.y >= bounds.origin.y && inPoint.y < DwRectGetMaxY(bounds) ? FindItem(inPoint.y) : 0;
    }

    OSStatus GetPartBoundsSelf(ControlPartCode inPart, PxRect* outBounds) override
    {
        if (inPart <= 0)
            return PxView::GetPartBoundsSelf(inPart, outBounds);
        if (static_cast<size_t>(inPart) > fLayout.size())
            return paramErr;
        *outBounds = ItemBounds(inPart);
        return noErr;
    }

    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        if (inPart <= 0)
            return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
        PxRect bounds {};
        PX_PROPAGATE(GetPartBoundsSelf(inPart, &bounds));
        return AnswerPartShape(bounds, ioRegion, outShape);
    }

    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override
    {
        MenuData* const fMenuData = GetMenuData(fMenu);
        PX_REQUIRE(fMenuData != NULL && !_IsMenuSizeInvalid(fMenuData), "exception_SimulateHitSelf_InvalidMenuSize",
            menuItemNotFoundErr);
        if (inPart > 0 && static_cast<size_t>(inPart) <= fLayout.size() && fLayout[inPart - 1].view != nullptr)
            return PxViewSimulateClick(fLayout[inPart - 1].view, kControlNoPart, inModifiers, outPart);
        return PxMenuView::SimulateHitSelf(inPart, inModifiers, outPart);
    }

    bool GetScrollingInfoSelf(
        PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin) override
    {
        *outImageSize = fSize;
        *outViewSize = GetBounds().size;
        *outLineSize = { 0, fItemMetrics.itemHeight };
        *outOrigin = GetBounds().origin;
        return true;
    }

    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override
    {
        PxRect limit = MenuBounds();
        if (inLimit != nullptr)
            PxShapeGetBounds(inLimit, &limit);
        const _PxThemeMenuDrawInfo menu = MenuDrawInfoOf(fMenu);
        for (size_t item = std::max<size_t>(FindItem(limit.origin.y), 1);
             item <= fLayout.size() && fLayout[item - 1].top < DwRectGetMaxY(limit); ++item) {
            if (inPart == kControlNoPart || item == static_cast<size_t>(inPart))
                DrawItem(item, menu, inContext);
        }
    }

private:
    static constexpr OSType kKind = 'smnu';

    PxRect MenuBounds() const
    {
        return DwRectIsEmpty(GetBounds()) ? PxRect { GetBounds().origin, fSize } : GetBounds();
    }

    PxRect ItemBounds(size_t inItem) const
    {
        const float top = fLayout[inItem - 1].top;
        const float bottom = inItem < fLayout.size() ? fLayout[inItem].top : fSize.height;
        return DwRectMake(MenuBounds().origin.x, top, MenuBounds().size.width, bottom - top);
    }

    /// Of items with the same top, all but the last are hidden.
    ControlPartCode FindItem(float inY) const
    {
        return inY < fSize.height ? std::ranges::upper_bound(fLayout, inY, {}, &ItemLayout::top) - fLayout.begin() : 0;
    }

    bool MeasureItems()
    {
        const auto first = Retained(GetMenuData(fMenu));
        if (first == nullptr)
            return false;
        const MenuFont font = ResolveMenuFont(fMenu);
        const ItemMetrics metrics(font);
        const ThemeMenuType type = MenuDrawInfoOf(fMenu).menuType;
        std::vector<ItemLayout> layout;
        float height = 0, keyColumn = metrics.cmdCharWidth;
        for (MenuData* menu = first; menu != nullptr; menu = menu->GetNextMenu()) {
            for (ItemCount index = 1; index <= menu->GetItemCount(); ++index) {
                ItemLayout& item = layout.emplace_back(menu, index, first->GetAttributes(), font, metrics);
                item.top = height;
                if (PxViewRef view = nullptr;
                    _PxMenuGetItemView(menu, index, fMenu, layout.size(), type, &view) == noErr && view != nullptr) {
                    item.view = Retained(view);
                    ChangeMenuSystemAttributes(first, kMenuAttrDoNotCacheImage, 0);
                }
                height += item.view != nullptr ? OptimalSizeOf(*FindPxView(item.view)).height : item.Height();
                keyColumn = std::max(keyColumn, item.KeyWidth());
                if (layout.size() % kItemsBetweenCancelChecks == 1 && _CheckForMenuCancelEvent2(fMenu, GetControlRef()))
                    return false;
            }
        }
        fLayout = std::move(layout);
        fItemMetrics = metrics;
        fKeyColumn = keyColumn;
        fSize.height = height;
        return true;
    }

    void PositionItemViews()
    {
        for (size_t item = 1; item <= fLayout.size(); ++item) {
            PxView* const view = fLayout[item - 1].view != nullptr ? FindPxView(fLayout[item - 1].view) : nullptr;
            if (view == nullptr)
                continue;
            if (view->GetParent() != this)
                AddSubView(view);
            view->SetVisible(true);
            view->SetFrame(ItemBounds(item));
        }
    }

    void DrawItem(size_t inItem, const _PxThemeMenuDrawInfo& inMenu, DwContextRef inContext)
    {
        const ItemLayout& item = fLayout[inItem - 1];
        if (item.Height() == 0 || item.view != nullptr)
            return;
        const PxRect menuBounds = MenuBounds(), bounds = ItemBounds(inItem);
        _PxThemeMenuItemDrawInfo info { inMenu.version, item.Type(), kThemeMenuActive, inMenu.calloutLocation,
            inMenu.calloutOffset };
        info.itemType |= ItemBackgroundOf(inMenu.menuType) | (inItem == 1 ? +kThemeMenuItemAtTop : 0)
            | (inItem == fLayout.size() ? +kThemeMenuItemAtBottom : 0);
        const auto* const request = reinterpret_cast<const PxThemeMenuItemDrawInfo*>(&info);
        if (item.IsSeparator()) {
            PxThemeDrawMenuSeparator(&menuBounds, &bounds, request, inContext, kPxThemeOrientationNormal);
            return;
        }

        const bool isSelected = inItem == static_cast<size_t>(GetFocusPart());
        const bool isEnabled = IsMenuItemEnabled(fMenu, 0) && item.IsEnabled();
        info.state = isSelected ? kThemeMenuSelected : isEnabled ? kThemeMenuActive : kThemeMenuDisabled;
        PxRect content = bounds;
        PxThemeDrawMenuItem(&menuBounds, &bounds, request, inContext, kPxThemeOrientationNormal, &content);
        content.origin.y = bounds.origin.y + std::trunc((bounds.size.height - content.size.height) / 2);
        PxThemeSetTextFill(!isEnabled ? kThemeTextColorMenuItemDisabled
                : isSelected          ? kThemeTextColorMenuItemSelected
                                      : kThemeTextColorMenuItemActive,
            nullptr, inContext, kPxThemeOrientationNormal);
        item.DrawContent(content, fKeyColumn, fItemMetrics,
            !isEnabled       ? kThemeStateUnavailable
                : isSelected ? kThemeStatePressed
                             : kThemeStateActive,
            inContext);
    }

    std::vector<ItemLayout> fLayout;
    ItemMetrics fItemMetrics { MenuFont {} };
    PxSize fSize {};
    float fKeyColumn = 0;
};

}

PX_BUILT_IN_CLASS(_PxStandardMenuViewRegisterClass, PxStandardMenuView)
