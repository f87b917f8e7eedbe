// The icon of a menu item, as a pop-up button measures and draws it.
#pragma once

#include "Controls/Definitions/Buttons/ViewContent.h"

#include <Plexa/MenuItems.h>

class MenuItemIcon {
public:
    MenuItemIcon(MenuRef inMenu, MenuItemIndex inItem);

    explicit operator bool() const { return fKind != kMenuNoIcon; }
    PxSize GetSize() const { return fSize; }
    void Draw(const PxView& inView, const PxRect& inArea, IconTransformType inTransform, DwContextRef inContext) const;

private:
    void ReadClassicIcon(SInt16 inNumber, SInt16 inCommandChar);
    PxSize SizeByKind() const;
    LoadedContent Load() const;
    void DrawSmallIcon(const PxRect& inArea, IconTransformType inTransform, DwContextRef inContext) const;

    UInt8 fKind = kMenuNoIcon;
    SInt16 fID = 0;
    Handle fHandle = nullptr;
    bool fIsReduced = false;
    PxSize fSize {};
};
