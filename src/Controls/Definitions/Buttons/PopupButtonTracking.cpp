// Opening a pop-up button's menu, and what the button tells accessibility clients.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/Buttons/ButtonMenus.h"
#include "Controls/Definitions/Buttons/PxPopupButton.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Scripts.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/MenuTrackingPrivate.h>

namespace {

// The local starts as null, so a lookup that stores nothing reads as "no submenu". The status is
// dropped because callers only compare the result.
MenuRef SubmenuOf(MenuRef inMenu, MenuItemIndex inItem)
{
    MenuRef submenu = nullptr;
    GetMenuItemHierarchicalMenu(inMenu, inItem, &submenu);
    return submenu;
}

// Looks through the direct items only, counting from 1, and the first match wins. The fallback is
// 1 rather than 0, because 0 would tell TrackSelfCommon that nothing was chosen.
MenuItemIndex FindHItem(MenuRef inParent, MenuRef inChild)
{
    for (SInt32 item = 1; item <= CountMenuItems(inParent); ++item) {
        if (SubmenuOf(inParent, item) == inChild)
            return item;
    }
    return 1;
}

// Family 0 and the system script's own font both count as the system font and take the standard
// check mark. Another font takes the mark of its script, so the character exists in the font that
// draws the menu.
SInt16 CheckMarkForPortFont()
{
    const SInt16 family = GetPortTextFont(GetSkGlobalsThePort());
    const bool isSystemFont = family == 0 || family == GetScriptVariable(smSystemScript, smScriptSysFond);
    return isSystemFont ? SInt16 { kCheckCharCode } : CheckMarkOfScript(FontToScript(family));
}

}

bool PxPopupButton::IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart)
{
    // The bounds test is waived when inverted vertical coordinates are expected, but a group box
    // must still be hit on its button or label. A hit without a menu returns true with no part,
    // which keeps TrackSelf from tracking.
    const bool isHit = (DwRectContainsPoint(GetBounds(), inPoint) || ShouldExpectInvertedVerticalCoords())
        && (!IsGroupBox() || DwRectContainsPoint(LayoutIfNecessary().buttonAndLabel, inPoint));
    *outPart = isHit && fMenu != nullptr ? PressablePart() : ControlPartCode { kControlNoPart };
    return isHit;
}

OSStatus PxPopupButton::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    IsHitByPointSelf(GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation), outPart);
    if (*outPart != kControlNoPart)
        *outPart = TrackSelfCommon();
    return noErr;
}

OSStatus PxPopupButton::SimulateHitSelf(ControlPartCode inPart, UInt32, ControlPartCode* outPart)
{
    PX_CHECK(inPart == kControlPopupButtonPart);
    StoreIfWanted(outPart, TrackSelfCommon());
    return noErr;
}

// Both real and simulated clicks end here. Tracking and setting the value can destroy the button,
// so `self` is tested again before each later use of a member.
ControlPartCode PxPopupButton::TrackSelfCommon()
{
    const ViewWatch self(this);
    AcquirePopupMenuRef();
    HilitePane(this, kControlPopupButtonPart);
    const MenuItemIndex item = self ? TrackMenu() : 0;
    // The maximum grows before the value is set, so the item is within range: with a maximum of 5
    // and item 7 chosen, the maximum becomes 7, then the value.
    if (self && item > GetMaximum())
        SetMaximum(item);
    if (self && item != 0)
        SetValue(item);
    // Only the button's own highlight goes, so a popup made inactive or disabled meanwhile stays so.
    if (self)
        HilitePane(this, kControlNoPart);
    // Depends on the item alone, so a choice is still reported when the button has gone.
    return item != 0 ? ControlPartCode { kControlPopupButtonPart } : ControlPartCode { kControlNoPart };
}

/// Returns the item of the button's own menu that was chosen, or 0. The button may be gone by then.
MenuItemIndex PxPopupButton::TrackMenu()
{
    PX_REQUIRE(fMenu != nullptr, "NoMenuRef", 0);
    const ViewWatch self(this);
    // This reference keeps the menu alive if the button is destroyed during tracking; the cleanup
    // below uses it instead of fMenu.
    const Ref<MenuRef> menu = fMenu;
    PxRect area = LayoutIfNecessary().button;
    if (HasInvertedBounds())
        area.origin.y += GetBounds().size.height;
    ConvertRectToView(area, nullptr);
    PlexkitWindowToDevicePxRect(GetWindowRef(), &area);
    const Rect button = ToSkRect(area);
    GDHandle device = nullptr;
    PlexkitGetGreatestAreaDevice(&button, &device);

    const PopupFont font(*this, ControlText::kMeasuring);
    const MenuItemIndex current = CurrentItem();
    // An item with a submenu gets no mark. The answer is kept so that the cleanup removes a mark
    // only if one was set here.
    const bool marksCurrent = fChecksCurrent && current != 0 && SubmenuOf(menu, current) == nullptr;
    if (marksCurrent)
        SetItemMark(menu, current, CheckMarkForPortFont());
    // A button 120 wide with an indicator of 20 asks for a menu at least 100 wide. The test keeps
    // the difference above zero.
    if (RectWidth(button) > fIndicatorWidth)
        _SetMenuMinimumWidth(menu, RectWidth(button) - fIndicatorWidth);
    const Point where =
        MakePoint(IsRightToLeft() ? button.right - GetMenuWidthSmartRecalc() - 1 : button.left + 1, button.top + 1);
    // The right edge repeats the left one, so this rectangle has the button's height and no width.
    const Rect exclusion { button.top, button.left, button.bottom, button.left };

    Ref<MenuRef> chosenMenu;
    MenuItemIndex chosenItem = 0;
    {
        const MenuShownByView shown(menu, *this);
        fMenuIsOpen = true;
        _HandlePopUpMenuSelection5(menu, nullptr, 0, where, device, nullptr, current, nullptr, &exclusion, nullptr,
            chosenMenu.Out(), &chosenItem);
        // GetAccessibleChildrenSelf lists the menu while this flag is set. It is a member, so it
        // may be cleared only if the button survived.
        if (self)
            fMenuIsOpen = false;
    }
    _SetMenuMinimumWidth(menu, 0);
    if (marksCurrent)
        CheckMenuItem(menu, current, false);
    if (chosenMenu == nullptr || chosenItem == 0)
        return 0;
    // A choice made in a submenu is reported as the item of the button's menu that carries that
    // submenu.
    return chosenMenu == menu ? chosenItem : FindHItem(menu, chosenMenu);
}

bool PxPopupButton::SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual)
{
    const bool hasItems = fMenu != nullptr && CountMenuItems(fMenu) > 0;
    return PxThemeButton::SetFocusPartSelf(inDesired, inFocusEverything && hasItems, outActual);
}

/// A space opens the menu as a click on the button does, with none of the keys that were held.
bool PxPopupButton::AcceptTextInputSelf(UniChar inChar, UInt32, EventRef)
{
    return inChar == ' ' && SimulateClick(kControlPopupButtonPart, 0, nullptr) == noErr;
}

OSStatus PxPopupButton::GetAccessibleChildrenSelf(UInt64, KyMutableArrayRef ioChildren)
{
    return fMenuIsOpen ? AppendAccessibleMenu(fMenu, ioChildren) : noErr;
}

OSStatus PxPopupButton::GetAllAccessibleAttributeNamesSelf(UInt64 inID, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxView::GetAllAccessibleAttributeNamesSelf(inID, ioNames);
    if (inID == 0)
        KyArrayAppendValue(ioNames, KYSTR("AXValue"));
    return status;
}

OSStatus PxPopupButton::GetNamedAccessibleAttributeSelf(
    UInt64 inID, KyStringRef inName, UInt32 inWhich, EventRef ioEvent)
{
    // Without a current item there is no text to give, so the base answers instead. Otherwise the
    // value is the item's text, not its number.
    if (inID != 0 || inWhich != kAXAttributeValue || CurrentItem() == 0)
        return PxView::GetNamedAccessibleAttributeSelf(inID, inName, inWhich, ioEvent);
    Ref<KyStringRef> name;
    PX_PROPAGATE(CopyMenuItemTextAsKyString(fMenu, CurrentItem(), name.Out()));
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, name);
}

OSStatus PxPopupButton::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inID, KyStringRef inName, UInt32 inWhich, Boolean* outSettable)
{
    if (inID != 0 || inWhich != kAXAttributeValue)
        return PxView::IsNamedAccessibleAttributeSettableSelf(inID, inName, inWhich, outSettable);
    *outSettable = false;
    return noErr;
}
