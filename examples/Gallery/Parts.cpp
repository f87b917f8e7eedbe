// The gallery's helpers.

#include "Parts.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>

#include <cstring>

namespace {

// Makes the windows, views, menus and resource bytes that the gallery is put together from. Sized,
// Named and Bound hand back the view they are given, so that calls can be nested around the one
// that makes it. Events arrive through Listen, whose context pointer is the window, follower or
// group to act on, where there is one; a listener that answers false lets the event travel on.
// HideOnClose answers true, so that the standard handler does not go on to dispose of the window.
bool HideOnClose(EventRef, WindowRef inWindow)
{
    HideWindow(inWindow);
    return true;
}

/// A click in a window's content brings the window forward and goes on to the control under it.
bool TakeContentClick(EventRef inEvent, void*)
{
    // Stays 0 if the event lacks the parameter; that is not inContent, so the event goes on to the
    // next handler.
    WindowPartCode part = 0;
    GetEventParameter(inEvent, kEventParamWindowDefPart, typeWindowDefPartCode, nullptr, sizeof(part), nullptr, &part);
    if (part != inContent)
        return false;
    const ClickActivationResult answer = kActivateAndHandleClick;
    return SetEventParameter(inEvent, kEventParamClickActivation, typeClickActivationResult, sizeof(answer), &answer)
        == noErr;
}

bool CopyValue(EventRef inEvent, PxViewRef inFollower)
{
    SetControl32BitValue(inFollower, ValueOfSender(inEvent));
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
    HideWhenClosed(window);
    Listen<void*, TakeContentClick>(
        GetWindowEventTarget(window), { kEventClassWindow, kEventWindowGetClickActivation }, nullptr);
    return window;
}

void HideWhenClosed(WindowRef inWindow)
{
    Listen<WindowRef, HideOnClose>(GetWindowEventTarget(inWindow), { kEventClassWindow, kEventWindowClose }, inWindow);
}

PxViewRef ContentOf(WindowRef inWindow)
{
    PxViewRef content = nullptr;
    // A window without a root control gets one at the first call; later calls find it.
    if (GetRootControl(inWindow, &content) != noErr)
        CreateRootControl(inWindow, &content);
    return content;
}

PxViewRef AddLabel(PxViewRef inParent, Rect inBounds, KyStringRef inText, ThemeFontID inFont)
{
    ControlFontStyleRec style {};
    // The flag makes font a theme font ID rather than a font number, and leaves the zeroed fields
    // out of account.
    style.flags = kControlUseThemeFontIDMask;
    style.font = static_cast<SInt16>(inFont);
    return Add(inParent, inBounds, CreateStaticTextControl, inText, static_cast<const ControlFontStyleRec*>(&style));
}

PxViewRef AddButton(PxViewRef inParent, Rect inBounds, KyStringRef inTitle, UInt32 inCommand)
{
    const PxViewRef button = Add(inParent, inBounds, CreatePushButtonControl, inTitle);
    SetControlCommandID(button, inCommand);
    return button;
}

namespace {

/// Marks a view that its group switched off, so that switching the group on again spares the views that were off
/// before.
constexpr OSType kSwitchedOffByGroup = 'offg';

/// A group whose check box is off holds only views that are switched off too.
bool EnableContents(EventRef, PxViewRef inGroup)
{
    const bool isOn = GetControl32BitValue(inGroup) != 0;
    UInt16 count = 0;
    // Counted when the event comes, so views added after AddGroup returned are included. Only the
    // group's direct children are visited.
    CountSubControls(inGroup, &count);
    for (UInt16 index = 1; index <= count; ++index) {
        ControlRef view = nullptr;
        if (GetIndexedSubControl(inGroup, index, &view) != noErr)
            continue;
        // Only the presence of the property counts; its value is not read.
        const Boolean mark = true;
        // With A on and B off beforehand, switching the group off disables and marks A and passes
        // over B. Switching it on takes A's mark away, which succeeds, and enables A; B has no
        // mark, so the removal fails and B stays off.
        if (!isOn && IsControlEnabled(view)) {
            DisableControl(view);
            SetControlProperty(view, kGallerySignature, kSwitchedOffByGroup, sizeof(mark), &mark);
        } else if (isOn && RemoveControlProperty(view, kGallerySignature, kSwitchedOffByGroup) == noErr) {
            EnableControl(view);
        }
    }
    return false;
}

}

PxViewRef AddGroup(PxViewRef inParent, Rect inBounds, KyStringRef inTitle)
{
    const PxViewRef group = Add(inParent, inBounds, CreateCheckGroupBoxControl, inTitle, 1, true, true);
    if (group != nullptr)
        Listen<PxViewRef, EnableContents>(
            GetControlEventTarget(group), { kEventClassControl, kEventControlValueFieldChanged }, group);
    return group;
}

PxViewRef Sized(PxViewRef inView, ControlSize inSize)
{
    SetControlData(inView, kControlNoPart, kControlSizeTag, sizeof(inSize), &inSize);
    // A control's size does not choose its font: a smaller control is given the font of its size.
    if (inSize == kControlSizeSmall || inSize == kControlSizeMini) {
        ControlFontStyleRec style { .flags = kControlUseFontMask,
            .font = inSize == kControlSizeSmall ? SInt16(kControlFontSmallSystemFont)
                                                : SInt16(kControlFontMiniSystemFont) };
        SetControlFontStyle(inView, &style);
    }
    return inView;
}

PxViewRef Named(PxViewRef inView, GalleryView inName)
{
    PxViewSetID(inView, { kGallerySignature, inName });
    return inView;
}

PxViewRef Bound(PxViewRef inView, int inEdges)
{
    // An edge that is not asked for is bound to nothing. kLeft | kRight is 10: 10 & 1 and 10 & 4
    // are 0, so top and bottom stay free, while 10 & 2 and 10 & 8 are not, so both sides are held.
    const auto side = [=](Edge inEdge, PxBindingKind inKind) {
        return PxSideBinding { nullptr, inEdges & inEdge ? inKind : PxBindingKind(kPxLayoutBindNone) };
    };
    const PxLayoutInfo layout { .binding = { side(kTop, kPxLayoutBindMin), side(kLeft, kPxLayoutBindMin),
                                    side(kBottom, kPxLayoutBindMax), side(kRight, kPxLayoutBindMax) } };
    // Sets the whole layout, so a second Bound on a view replaces the first instead of adding
    // edges to it.
    PxViewSetLayoutInfo(inView, &layout);
    return inView;
}

SInt32 ValueOfSender(EventRef inEvent)
{
    PxViewRef sender = nullptr;
    GetEventParameter(inEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof(sender), nullptr, &sender);
    return sender != nullptr ? GetControl32BitValue(sender) : 0;
}

void Follow(PxViewRef inLeader, PxViewRef inFollower)
{
    // Copies changes only: the follower keeps its first value until the leader's changes.
    Listen<PxViewRef, CopyValue>(
        GetControlEventTarget(inLeader), { kEventClassControl, kEventControlValueFieldChanged }, inFollower);
}

Handle Bytes::ToHandle() const
{
    const Handle handle = NewHandle(static_cast<Size>(fBytes.size()));
    if (handle != nullptr)
        std::memcpy(*handle, fBytes.data(), fBytes.size());
    return handle;
}

void Bytes::AddAs(ResType inType, SInt16 inID) const
{
    const RMResourceEntry entry { inType, inID, nullptr, fBytes.data(), static_cast<Size>(fBytes.size()) };
    RMAddSystemResource(&entry);
}

Bytes ItemList(std::span<const TemplateItem> inItems)
{
    Bytes list;
    // The list opens with the number of items less one: 1 for two items, -1 for none.
    list.Word(static_cast<SInt32>(inItems.size()) - 1);
    // An item is four zero bytes, the rectangle, the kind, a length byte with the text, and a zero
    // if the size is odd. The text "Yes" gives 4 + 8 + 1 + 1 + 3 = 17, padded to 18. The length
    // has one byte, so a text may have at most 255.
    for (const TemplateItem& item : inItems)
        list.Long(0).Rectangle(item.bounds).Byte(static_cast<UInt8>(item.kind)).Counted(item.text).Even();
    return list;
}

MenuRef MakeMenu(KyStringRef inTitle, std::initializer_list<Item> inItems)
{
    static MenuID sNextID = 200;
    MenuRef menu = nullptr;
    CreateNewMenu(sNextID++, 0, &menu);
    SetMenuTitleWithKyString(menu, inTitle);
    for (const Item& item : inItems)
        AppendItem(menu, item);
    return menu;
}

void AppendItem(MenuRef inMenu, const Item& inItem)
{
    const MenuItemAttributes attributes = inItem.title == nullptr ? MenuItemAttributes(kMenuItemAttrSeparator) : 0;
    MenuItemIndex index = 0;
    AppendMenuItemTextWithKyString(
        inMenu, inItem.title != nullptr ? inItem.title : KYSTR(""), attributes, inItem.command, &index);
    if (inItem.key != 0)
        SetMenuItemCommandKey(inMenu, index, false, inItem.key);
    if (inItem.modifiers != kMenuNoModifiers)
        SetMenuItemModifiers(inMenu, index, inItem.modifiers);
    if (inItem.submenu != nullptr) {
        SetMenuItemHierarchicalMenu(inMenu, index, inItem.submenu);
        // The item holds its own reference to the submenu, so the caller's is given up here and
        // the caller must not release it again.
        ReleaseMenu(inItem.submenu);
    }
}

std::string Utf8Of(KyStringRef inString)
{
    // Room for the longest encoding plus the ending zero; what is left over is cut off below, at
    // the first zero byte.
    const KyIndex size = KyStringGetMaximumSizeForEncoding(KyStringGetLength(inString), kKyStringEncodingUTF8) + 1;
    std::string utf8(static_cast<size_t>(size), '\0');
    KyStringGetCString(inString, utf8.data(), size, kKyStringEncodingUTF8);
    utf8.resize(std::strlen(utf8.c_str()));
    return utf8;
}
