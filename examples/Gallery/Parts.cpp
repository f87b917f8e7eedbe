// The gallery's helpers.

#include "Parts.h"

namespace {

bool HideOnClose(EventRef, WindowRef inWindow)
{
    HideWindow(inWindow);
    return true;
}

bool DrawLabel(EventRef inEvent, PxViewRef inLabel)
{
    DwContextRef context = nullptr;
    GetEventParameter(inEvent, kEventParamDwContextRef, typeDwContextRef, nullptr, sizeof(context), nullptr, &context);
    PxRect bounds {};
    PxViewGetBounds(inLabel, &bounds);
    KyStringRef text = nullptr;
    if (context == nullptr || CopyControlTitleAsKyString(inLabel, &text) != noErr)
        return false;

    PxThemeTextInfo info { .state = kThemeStateActive, .fontID = ThemeFontID(GetControlReference(inLabel)) };
    const ThemeTextColor color = IsControlActive(inLabel) ? kThemeTextColorDialogActive : kThemeTextColorDialogInactive;
    PxThemeSetTextFill(color, nullptr, context, kPxThemeOrientationNormal);
    PxThemeDrawTextBox(text, &bounds, &info, context, kPxThemeOrientationNormal);
    KyRelease(text);
    return true;
}

bool CopyValue(EventRef inEvent, PxViewRef inFollower)
{
    PxViewRef leader = nullptr;
    GetEventParameter(inEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof(leader), nullptr, &leader);
    SetControl32BitValue(inFollower, GetControl32BitValue(leader));
    return false;
}

}

WindowRef MakeWindow(
    WindowClass inClass, WindowAttributes inAttributes, Rect inBounds, KyStringRef inTitle, bool inComposites)
{
    WindowAttributes attributes = inAttributes | kWindowStandardHandlerAttribute;
    if (inComposites)
        attributes |= kWindowCompositingAttribute;
    WindowRef window = nullptr;
    CreateNewWindow(inClass, attributes, &inBounds, &window);
    SetWindowTitleWithKyString(window, inTitle);
    if (!(inAttributes & kWindowMetalAttribute) && inClass != kDrawerWindowClass)
        SetThemeWindowBackground(window, kThemeBrushDialogBackgroundActive, false);
    Listen<WindowRef, HideOnClose>(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowClose }, window);
    return window;
}

PxViewRef ContentOf(WindowRef inWindow)
{
    PxViewRef content = nullptr;
    if (GetRootControl(inWindow, &content) != noErr)
        CreateRootControl(inWindow, &content);
    return content;
}

PxViewRef AddLabel(PxViewRef inParent, Rect inBounds, KyStringRef inText, ThemeFontID inFont)
{
    const PxViewRef label = Add(inParent, inBounds, CreateUserPaneControl, 0);
    SetControlTitleWithKyString(label, inText);
    SetControlReference(label, inFont);
    Listen<PxViewRef, DrawLabel>(GetControlEventTarget(label), { kEventClassControl, kEventControlDraw }, label);
    return label;
}

PxViewRef AddButton(PxViewRef inParent, Rect inBounds, KyStringRef inTitle, UInt32 inCommand)
{
    const PxViewRef button = Add(inParent, inBounds, CreatePushButtonControl, inTitle);
    SetControlCommandID(button, inCommand);
    return button;
}

PxViewRef AddGroup(PxViewRef inParent, Rect inBounds, KyStringRef inTitle)
{
    return Add(inParent, inBounds, CreateCheckGroupBoxControl, inTitle, 1, true, true);
}

PxViewRef Sized(PxViewRef inView, ControlSize inSize)
{
    SetControlData(inView, kControlNoPart, kControlSizeTag, sizeof(inSize), &inSize);
    return inView;
}

PxViewRef Named(PxViewRef inView, GalleryView inName)
{
    PxViewSetID(inView, { kGallerySignature, inName });
    return inView;
}

PxViewRef Bound(PxViewRef inView, int inEdges)
{
    const auto side = [=](Edge inEdge, PxBindingKind inKind) {
        return PxSideBinding { nullptr, inEdges & inEdge ? inKind : PxBindingKind(kPxLayoutBindNone) };
    };
    const PxLayoutInfo layout { .binding = { side(kTop, kPxLayoutBindMin), side(kLeft, kPxLayoutBindMin),
                                    side(kBottom, kPxLayoutBindMax), side(kRight, kPxLayoutBindMax) } };
    PxViewSetLayoutInfo(inView, &layout);
    return inView;
}

void Follow(PxViewRef inLeader, PxViewRef inFollower)
{
    Listen<PxViewRef, CopyValue>(
        GetControlEventTarget(inLeader), { kEventClassControl, kEventControlValueFieldChanged }, inFollower);
}

MenuRef MakeMenu(KyStringRef inTitle, std::initializer_list<Item> inItems)
{
    static MenuID sNextID = 200;
    MenuRef menu = nullptr;
    CreateNewMenu(sNextID++, 0, &menu);
    SetMenuTitleWithKyString(menu, inTitle);
    for (const Item& item : inItems) {
        const MenuItemAttributes attributes = item.title == nullptr ? MenuItemAttributes(kMenuItemAttrSeparator) : 0;
        MenuItemIndex index = 0;
        AppendMenuItemTextWithKyString(
            menu, item.title != nullptr ? item.title : KYSTR(""), attributes, item.command, &index);
        if (item.key != 0)
            SetMenuItemCommandKey(menu, index, false, item.key);
        if (item.submenu != nullptr) {
            SetMenuItemHierarchicalMenu(menu, index, item.submenu);
            ReleaseMenu(item.submenu);
        }
    }
    return menu;
}
