// Finding, measuring and drawing the icon of a menu item.

#include "Controls/Definitions/Buttons/MenuItemIcon.h"

#include "Appearance/AppearanceCore/ThemeContext.h"

#include <Platform/Files.h>
#include <Platform/Icons.h>
#include <Platform/Resources.h>
#include <Plexa/Private/MenusPrivate.h>

namespace {

constexpr SInt16 kIconNumberBase = 256;
constexpr SInt16 kIconSuiteNumberBase = -4000;
constexpr ResType kColorIconResource = 'cicn';
constexpr ResType kSmallIconResource = 'SICN';
constexpr PxSize kMiniIcon { 16, 12 }, kSmallIcon { 16, 16 }, kLargeIcon { 32, 32 };

LoadedContent ContentOfHandle(ControlContentType inType, Handle inHandle)
{
    return LoadedContent({ inType, { .ICONHandle = inHandle } });
}

LoadedContent ContentOfResource(ControlContentType inType, SInt16 inID)
{
    return LoadedContent({ inType, { .resID = inID } });
}

}

MenuItemIcon::MenuItemIcon(MenuRef inMenu, MenuItemIndex inItem)
{
    SInt16 number = 0, commandChar = 0;
    GetItemIcon(inMenu, inItem, &number);
    GetItemCmd(inMenu, inItem, &commandChar);
    if (commandChar == kMenuCmdScript)
        return;
    if (number != 0)
        ReadClassicIcon(number, commandChar);
    else if (PX_VERIFY(GetMenuItemIconHandle(inMenu, inItem, &fKind, &fHandle), "GetMenuItemIconHandleFailed") != noErr)
        fKind = kMenuNoIcon;
    if (fKind == kMenuNoIcon)
        return;

    MenuIconSize size = kMenuIconSizeDefault;
    _GetMenuItemIconSize(inMenu, inItem, &size);
    switch (size) {
    case kMenuIconSizeMini: fSize = kMiniIcon; break;
    case kMenuIconSizeSmall: fSize = kSmallIcon; break;
    case kMenuIconSizeLarge: fSize = kLargeIcon; break;
    default: fSize = SizeByKind();
    }
}

void MenuItemIcon::ReadClassicIcon(SInt16 inNumber, SInt16 inCommandChar)
{
    fID = inNumber + (inCommandChar == kMenuCmdTinyIcon ? kIconSuiteNumberBase : kIconNumberBase);
    fIsReduced = inCommandChar == kMenuCmdTinyIcon || inCommandChar == kMenuCmdShrunkenIcon;
    if (inCommandChar == kMenuCmdTinyIcon)
        fKind = kMenuIconSuiteType;
    else if (inCommandChar == kMenuCmdSmallIcon)
        fKind = kMenuSmallIconType;
    else if (GetResource(kColorIconResource, fID) != nullptr)
        fKind = kMenuColorIconType;
    else
        fKind = fIsReduced ? kMenuShrinkIconType : kMenuIconType;
}

PxSize MenuItemIcon::SizeByKind() const
{
    switch (fKind) {
    case kMenuShrinkIconType:
    case kMenuSmallIconType: return kSmallIcon;
    case kMenuColorIconType: {
        const LoadedContent icon = Load();
        const PxSize size = icon ? icon.NaturalSize() : kLargeIcon;
        return fIsReduced ? PxSize { size.width / 2, size.height / 2 } : size;
    }
    case kMenuDwImageRefType: return Load().NaturalSize();
    case kMenuIconSuiteType:
    case kMenuIconRefType:
    case kMenuSystemIconSelectorType:
    case kMenuIconResourceType: return fIsReduced ? kMiniIcon : kSmallIcon;
    default: return kLargeIcon;
    }
}

LoadedContent MenuItemIcon::Load() const
{
    const auto handleOrResource = [&](ControlContentType inHandleType, ControlContentType inResourceType) {
        return fHandle != nullptr ? ContentOfHandle(inHandleType, fHandle) : ContentOfResource(inResourceType, fID);
    };
    Ref<IconRef> icon;
    switch (fKind) {
    case kMenuIconType:
    case kMenuShrinkIconType: return handleOrResource(kControlContentICON, kControlContentICONRes);
    case kMenuColorIconType: return handleOrResource(kControlContentCIconHandle, kControlContentCIconRes);
    case kMenuIconSuiteType: return handleOrResource(kControlContentIconSuiteHandle, kControlContentIconSuiteRes);
    case kMenuIconRefType: return ContentOfHandle(kControlContentIconRef, fHandle);
    case kMenuDwImageRefType: return ContentOfHandle(kControlContentDwImageRef, fHandle);
    case kMenuSystemIconSelectorType:
        GetIconRef(kOnSystemDisk, kSystemIconsCreator, static_cast<OSType>(Printable(fHandle)), icon.Out());
        break;
    case kMenuIconResourceType: CopyIconRefFromResource(reinterpret_cast<KyStringRef>(fHandle), icon.Out()); break;
    }
    return LoadedContent({ kControlContentIconRef, { .iconRef = icon } });
}

void MenuItemIcon::Draw(
    const PxView& inView, const PxRect& inArea, IconTransformType inTransform, DwContextRef inContext) const
{
    // A small icon list has a form of its own, which no content record names.
    if (fKind == kMenuSmallIconType)
        return DrawSmallIcon(inArea, inTransform, inContext);
    // A suite named only by its id is plotted by id into the port, and a compositing window draws through its
    // context alone: the button leaves such an icon out there and says so, though the open menu still shows it.
    if (fKind == kMenuIconSuiteType && fHandle == nullptr && inView.IsCompositingEnabled())
        return PX_DEBUG_MESSAGE("Cannot draw iconID in compositing mode");
    if (LoadedContent icon = Load(); PX_CHECK(static_cast<bool>(icon)))
        icon.Draw(inView, inArea, kAlignAbsoluteCenter, inTransform, inContext);
}

void MenuItemIcon::DrawSmallIcon(const PxRect& inArea, IconTransformType inTransform, DwContextRef inContext) const
{
    const Handle list = fHandle != nullptr ? fHandle : GetResource(kSmallIconResource, fID);
    if (!PX_CHECK(list != nullptr))
        return;
    LoadResource(list);
    const Flipped flipped = Flipped::Upward(inContext, kPxThemeOrientationNormal, inArea);
    PX_VERIFY(_PlotSICNHandleInContext(inContext, &inArea, kAlignAbsoluteCenter, inTransform, list));
}
