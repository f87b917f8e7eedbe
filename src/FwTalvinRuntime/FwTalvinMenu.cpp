// The menus of a design file, and their items.

#include "FwTalvinRuntime/FwTalvinMenu.h"

#include "FwTalvinRuntime/FwHelpTag.h"
#include "Menus/Source/MenuExtensions.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyCharacterSet.h>
#include <Plexa/International.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/UserFocus.h>

namespace {

struct Flag {
    const char* key;
    OptionBits bit;
};

constexpr Flag kMenuFlags[] = {
    { "excludesMarkColumn", kMenuAttrExcludesMarkColumn },
    { "autoDisable", kMenuAttrAutoDisable },
    { "usePencilGlyph", kMenuAttrUsePencilGlyph },
    { "hidden", kMenuAttrHidden },
    { "condenseSeparators", kMenuAttrCondenseSeparators },
};

constexpr Flag kItemFlags[] = {
    { "disabled", kMenuItemAttrDisabled },
    { "iconDisabled", kMenuItemAttrIconDisabled },
    { "submenuParentChoosable", kMenuItemAttrSubmenuParentChoosable },
    { "dynamic", kMenuItemAttrDynamic },
    { "notPreviousAlternate", kMenuItemAttrNotPreviousAlternate },
    { "hidden", kMenuItemAttrHidden },
    { "separator", kMenuItemAttrSeparator },
    { "sectionHeader", kMenuItemAttrSectionHeader },
    { "ignoreMeta", kMenuItemAttrIgnoreMeta },
    { "autoRepeat", kMenuItemAttrAutoRepeat },
    { "customDraw", kMenuItemAttrCustomDraw },
    { "includeInCmdKeyMatching", kMenuItemAttrIncludeInCmdKeyMatching },
    { "autoDisable", kMenuItemAttrAutoDisable },
    { "updateSingleItem", kMenuItemAttrUpdateSingleItem },
};

/// The modifier keys as a design file has them.
enum : UInt32 {
    kShiftMask = 1u << 17,
    kControlMask = 1u << 18,
    kOptionMask = 1u << 19,
    kCommandMask = 1u << 20,
};

/// A menu call's status as the build takes it: memory that runs out fails the whole menu, while any other failure
/// leaves only that setting unapplied.
OSStatus Applied(OSStatus inStatus)
{
    return inStatus == memFullErr ? memFullErr : noErr;
}

OptionBits DecodeFlags(FwXDecoderRef inDecoder, std::span<const Flag> inFlags)
{
    OptionBits bits = 0;
    for (const Flag& flag : inFlags) {
        if (FwXDecoderDecodeBoolean(inDecoder, MakeString(flag.key), false))
            bits |= flag.bit;
    }
    return bits;
}

}

void FwTalvinMenu::initWithDecoder(FwXDecoderRef inDecoder)
{
    fTitle = DecodeString(inDecoder, KYSTR("title"), KYSTR(""));
    fMenuID = FwXDecoderDecodeShort(inDecoder, KYSTR("menuID"), 0);
    fItems = DecodeObject<FwArray>(inDecoder, KYSTR("items"));
    fMenuName = DecodeString(inDecoder, KYSTR("name"));
    fAttributes = DecodeFlags(inDecoder, kMenuFlags);
}

UInt32 FwTalvinMenu::getItemCount() const
{
    return fItems != nullptr ? static_cast<UInt32>(fItems->objects.size()) : 0;
}

FwTalvinMenuItem* FwTalvinMenu::getItemAtIndex(UInt32 inIndex) const
{
    return inIndex < getItemCount() ? dynamic_cast<FwTalvinMenuItem*>(fItems->objects[inIndex].Get()) : nullptr;
}

Ref<MenuRef> FwTalvinMenu::instantiate()
{
    Ref<MenuRef> menu;
    instantiate(menu);
    return menu;
}

OSStatus FwTalvinMenu::instantiate(Ref<MenuRef>& outMenu)
{
    outMenu = nullptr;
    if (fIsInstantiating)
        return noErr;
    Ref<MenuRef> menu;
    PX_PROPAGATE(CreateNewMenu(fMenuID, fAttributes, menu.Out()));
    const ScopedValue busy(fIsInstantiating, true);
    PX_PROPAGATE(Applied(SetMenuTitleWithKyString(menu, isOrvelMenu() ? MakeString("\uF8FF") : fTitle)));
    for (UInt32 index = 0; index < getItemCount(); ++index) {
        if (const FwTalvinMenuItem* item = getItemAtIndex(index))
            PX_PROPAGATE(item->append(menu));
    }
    if (isWindowMenu()) {
        PX_PROPAGATE(Applied(AppendMenuItemTextWithKyString(
            menu, nullptr, kMenuItemAttrHidden | kMenuItemAttrSeparator, kPxCommandWindowListSeparator, nullptr)));
        PX_PROPAGATE(Applied(AppendMenuItemTextWithKyString(
            menu, nullptr, kMenuItemAttrHidden, kPxCommandWindowListTerminator, nullptr)));
    }
    outMenu = std::move(menu);
    return noErr;
}

void FwTalvinMenuItem::initWithDecoder(FwXDecoderRef inDecoder)
{
    fTitle = DecodeString(inDecoder, KYSTR("title"), KYSTR(""));
    fKeyEquivalent = DecodeString(inDecoder, KYSTR("keyEquivalent"));
    fKeyEquivalentModifier = FwXDecoderDecodeUnsignedInt(inDecoder, KYSTR("keyEquivalentModifier"), kCommandMask);
    fChecked = FwXDecoderDecodeBoolean(inDecoder, KYSTR("checked"), false);
    fAttributes = DecodeFlags(inDecoder, kItemFlags);
    fCommandID = FwXDecoderDecodeOSType(inDecoder, KYSTR("command"), 0);
    fSubmenu = DecodeObject<FwTalvinMenu>(inDecoder, KYSTR("submenu"));
    fHelpTagText = DecodeString(inDecoder, KYSTR("helpTagText"));
    fHelpTagExtendedText = DecodeString(inDecoder, KYSTR("extendedHelpTagText"));
    fHelpTagDisplaySide = FwXDecoderDecodeShort(inDecoder, KYSTR("helpTagDisplaySide"), 0);
    fIndent = FwXDecoderDecodeUnsignedInt(inDecoder, KYSTR("indent"), 0);
}

OSStatus FwTalvinMenuItem::append(MenuRef ioMenu) const
{
    MenuItemIndex item = 0;
    // An item that is not there has no settings to take.
    if (const OSStatus status = AppendMenuItemTextWithKyString(ioMenu, fTitle, fAttributes, fCommandID, &item))
        return Applied(status);
    PX_PROPAGATE(AttachSubmenu(ioMenu, item));
    if (fChecked)
        CheckMenuItem(ioMenu, item, true);
    if (!IsNullOrEmpty(fKeyEquivalent))
        PX_PROPAGATE(SetKey(ioMenu, item));
    else if (fAttributes & kMenuItemAttrDynamic)
        PX_PROPAGATE(Applied(SetMenuItemModifiers(ioMenu, item, GetModifiers())));
    if (fIndent != 0)
        PX_PROPAGATE(Applied(SetMenuItemIndent(ioMenu, item, fIndent)));
    if (fHelpTagText != nullptr || fHelpTagExtendedText != nullptr)
        PX_PROPAGATE(Applied(SetHelpTag(ioMenu, item)));
    return noErr;
}

OSStatus FwTalvinMenuItem::AttachSubmenu(MenuRef ioMenu, MenuItemIndex inItem) const
{
    Ref<MenuRef> submenu;
    if (fSubmenu != nullptr)
        PX_PROPAGATE(Applied(fSubmenu->instantiate(submenu)));
    return submenu != nullptr ? Applied(SetMenuItemHierarchicalMenu(ioMenu, inItem, submenu)) : OSStatus { noErr };
}

/// The key and the modifiers, with shift where the key is an upper-case letter.
OSStatus FwTalvinMenuItem::SetKey(MenuRef ioMenu, MenuItemIndex inItem) const
{
    const bool isUpperCase = KyCharacterSetIsCharacterMember(
        KyCharacterSetGetPredefined(kKyCharacterSetUppercaseLetter), KyStringGetCharacterAtIndex(fKeyEquivalent, 0));
    const auto text = Adopted(KyStringCreateMutableCopy(nullptr, 0, fKeyEquivalent));
    if (text == nullptr)
        return memFullErr;
    KyStringUppercase(text, Adopted(KyLocaleCopyCurrent()));
    std::optional<UniChar> key;
    PX_PROPAGATE(CommandKeyOf(KyStringGetCharacterAtIndex(text, 0), key));
    if (!key)
        return (fAttributes & kMenuItemAttrDynamic) ? Applied(SetMenuItemModifiers(ioMenu, inItem, GetModifiers()))
                                                    : OSStatus { noErr };
    PX_PROPAGATE(Applied(SetMenuItemCommandKey(ioMenu, inItem, false, *key)));
    return Applied(
        SetMenuItemModifiers(ioMenu, inItem, (isUpperCase ? kMenuShiftModifier : kMenuNoModifiers) | GetModifiers()));
}

UInt8 FwTalvinMenuItem::GetModifiers() const
{
    UInt8 modifiers = kMenuNoModifiers;
    SetBits(modifiers, kMenuShiftModifier, fKeyEquivalentModifier & kShiftMask);
    SetBits(modifiers, kMenuOptionModifier, fKeyEquivalentModifier & kOptionMask);
    SetBits(modifiers, kMenuControlModifier, fKeyEquivalentModifier & kControlMask);
    SetBits(modifiers, kMenuNoCommandModifier, !(fKeyEquivalentModifier & kCommandMask));
    return modifiers;
}

OSStatus FwTalvinMenuItem::SetHelpTag(MenuRef ioMenu, MenuItemIndex inItem) const
{
    const HMHelpContentRec help = MakeHelpContent(fHelpTagText, fHelpTagExtendedText, fHelpTagDisplaySide);
    return HMSetMenuItemHelpContent(ioMenu, inItem, &help);
}
