// The menus of a design file, and their items.
#pragma once

#include "FwTalvinRuntime/FwObject.h"

#include <Plexa/HelpTags.h>
#include <Plexa/MenuTypes.h>

class FwTalvinMenuItem;

class FwTalvinMenu : public FwObject {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override;
    FwObjectType getObjectType() const override { return FwTalvinMenuType; }
    void DropReferences() override { fItems = nullptr; }

    /// A new menu with new submenus; null on failure, and where the file has the menu hang below itself.
    Ref<MenuRef> instantiate();
    /// The same, answering why no menu was made. Memory that runs out fails it all; any other setting that cannot be
    /// made is left out.
    OSStatus instantiate(Ref<MenuRef>& outMenu);

    /// The number of objects in the item list; 0 without a list.
    UInt32 getItemCount() const;
    /// The item object at a 0-based index; borrowed, and null without a list, past its end or for another object.
    FwTalvinMenuItem* getItemAtIndex(UInt32 inIndex) const;
    /// Whether the menu is named as the application menu.
    bool isOrvelMenu() const { return IsNamed(KYSTR("_BzOrvelMenu")); }
    /// Whether the menu is named as the window menu.
    bool isWindowMenu() const { return IsNamed(KYSTR("_BzWindowsMenu")); }

private:
    bool IsNamed(KyStringRef inName) const { return fMenuName != nullptr && KyEqual(fMenuName, inName); }

    Ref<KyStringRef> fTitle;
    Ref<KyStringRef> fMenuName;
    Ref<FwArray> fItems;
    MenuID fMenuID = 0;
    MenuAttributes fAttributes = 0;
    bool fIsInstantiating = false;
};

class FwTalvinMenuItem : public FwObject {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override;
    void DropReferences() override { fSubmenu = nullptr; }

    /// Appends the item with its submenu and its settings; answers memFullErr when memory runs out, which fails the
    /// menu, and leaves out any other setting that cannot be made.
    OSStatus append(MenuRef ioMenu) const;
    bool disabled() const { return (fAttributes & kMenuItemAttrDisabled) != 0; }
    Ref<MenuRef> instantiateSubmenu() const { return fSubmenu != nullptr ? fSubmenu->instantiate() : nullptr; }

private:
    OSStatus AttachSubmenu(MenuRef ioMenu, MenuItemIndex inItem) const;
    OSStatus SetKey(MenuRef ioMenu, MenuItemIndex inItem) const;
    UInt8 GetModifiers() const;
    OSStatus SetHelpTag(MenuRef ioMenu, MenuItemIndex inItem) const;

    Ref<KyStringRef> fTitle;
    Ref<KyStringRef> fKeyEquivalent;
    UInt32 fKeyEquivalentModifier = 0;
    Ref<FwTalvinMenu> fSubmenu;
    bool fChecked = false;
    MenuItemAttributes fAttributes = 0;
    MenuCommand fCommandID = 0;
    Ref<KyStringRef> fHelpTagText;
    Ref<KyStringRef> fHelpTagExtendedText;
    HMTagDisplaySide fHelpTagDisplaySide = 0;
    UInt32 fIndent = 0;
};
