// The key equivalents that the user gives to items through a preference.
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/KyBundle.h>
#include <Platform/KyPreferences.h>

namespace {

constexpr char kPathSeparator = '\x1B';

/// The string in form KC; none when there is no room for its copy.
std::optional<std::string> Normalized(KyStringRef inString)
{
    const auto copy = Adopted(KyStringCreateMutableCopy(nullptr, 0, inString));
    if (copy == nullptr)
        return std::nullopt;
    KyStringNormalize(copy, kKyStringNormalizationFormKC);
    return ToStdString(copy);
}

bool BundleDisallowsUserKeys()
{
    const KyBundleRef bundle = KyBundleGetMainBundle();
    const KyTypeRef value = bundle != nullptr
        ? KyBundleGetValueForInfoDictionaryKey(bundle, KYSTR("UIDisallowUserKeyboardShortcuts"))
        : nullptr;
    if (const KyStringRef string = KyCast<KyStringRef>(value))
        return KyStringGetIntValue(string) != 0;
    return value == kKyBooleanTrue || NumberValue<SInt32>(value).value_or(0) != 0;
}

struct UserCommandKeys {
    using Table = std::unordered_map<std::string, Ref<KyStringRef>>;

    UserCommandKeys()
    {
        if (ShouldDisallowUserCommandKeys() || BundleDisallowsUserKeys())
            return;
        Load(kKyPreferencesCurrentApplication);
        Load(kKyPreferencesAnyApplication);
    }

    void Load(KyStringRef inDomain)
    {
        const auto dictionary = AdoptedAs<KyDictionaryRef>(KyPreferencesCopyValue(
            KYSTR("BzUserKeyEquivalents"), inDomain, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
        if (dictionary == nullptr)
            return;
        Table& table = tables.emplace_back();
        for (const KyTypeRef key : KeysOfDictionary(dictionary)) {
            const auto specification = DictionaryValue<KyStringRef>(dictionary, key);
            if (KyCast<KyStringRef>(key) == nullptr || specification == nullptr)
                continue;
            const auto keyString = KyCast<KyStringRef>(key);
            const std::string name = Normalized(keyString).value_or(ToStdString(keyString));
            hasPaths |= name.starts_with(kPathSeparator);
            table[name] = Retained(specification);
        }
    }

    std::vector<Table> tables; ///< The application's comes first.
    bool hasPaths = false;
};

const UserCommandKeys& GetUserCommandKeys()
{
    static Immortal<UserCommandKeys> sKeys;
    return *sKeys;
}

/// None when the title cannot be had.
std::optional<std::string> ItemTitle(MenuData* inMenu, MenuItemIndex inItem)
{
    const KyStringRef string = NeedItemString(inMenu, inItem);
    return string != nullptr ? Normalized(string) : std::nullopt;
}

/// None when a title on the way cannot be had: a path with a title left out would name another item.
std::optional<std::string> GetMenuPathForItem(MenuData* inMenu, MenuItemIndex inItem)
{
    std::string path;
    for (MenuPath climbed; std::ranges::count(climbed, inMenu) == 0;) {
        climbed.push_back(inMenu);
        const std::optional<std::string> title = ItemTitle(inMenu, inItem);
        PX_REQUIRE_AS(title.has_value(), "itemText != NULL", "exception_GetMenuPathForItem_CopyItemTextFailed",
            std::optional<std::string> {});
        path.insert(0, kPathSeparator + *title);
        MenuData* parent = GetFirstParent(inMenu);
        if (parent == nullptr || !FindMenuParentItem(inMenu, parent, &inItem))
            break;
        inMenu = parent;
    }
    return path;
}

void ApplySpecification(MenuData* inMenu, MenuItemIndex inItem, KyStringRef inSpecification)
{
    UInt8 modifiers = kMenuNoCommandModifier;
    bool escaped = false;
    for (KyIndex index = 0; index < KyStringGetLength(inSpecification); ++index) {
        const UniChar character = KyStringGetCharacterAtIndex(inSpecification, index);
        switch (escaped ? 0 : character) {
        case '@': modifiers &= ~kMenuNoCommandModifier; break;
        case '$': modifiers |= kMenuShiftModifier; break;
        case '~': modifiers |= kMenuOptionModifier; break;
        case '^': modifiers |= kMenuControlModifier; break;
        case '\\': escaped = true; break;
        default:
            _SetMenuItemKeyGlyph(inMenu, inItem, kMenuNullGlyph);
            _SetMenuItemCommandKey(inMenu, inItem, false, character);
            _SetMenuItemModifiers(inMenu, inItem, modifiers);
            ChangeMenuItemSystemAttributes(inMenu, inItem, 0, kMenuItemAttrUseVirtualKey, kUpdateNoItemState);
            return;
        }
    }
}

/// A lookup that runs out of memory ends with the item as it was, and the call that needed it goes on.
void UpdateValidatedItemCommandKey(MenuData* inMenu, MenuItemIndex inItem)
try {
    if (inMenu->Item(inItem).GetAttributes() & (kMenuItemAttrSeparator | kMenuItemAttrUserKeyLookedUp))
        return;
    ChangeMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrUserKeyLookedUp, 0);
    const UserCommandKeys& keys = GetUserCommandKeys();
    const std::optional<std::string> title = ItemTitle(inMenu, inItem);
    if (!title || title->empty())
        return;
    const std::optional<std::string> path = keys.hasPaths ? GetMenuPathForItem(inMenu, inItem) : std::nullopt;
    for (const auto& table : keys.tables) {
        const auto byPath = path ? table.find(*path) : table.end();
        if (const auto found = byPath != table.end() ? byPath : table.find(*title); found != table.end())
            return ApplySpecification(inMenu, inItem, found->second);
    }
}
PX_CATCH()

bool NeedsUserKeys(const MenuData* inMenu)
{
    return !(inMenu->GetAttributes() & (kMenuAttrDoNotUseUserCommandKeys | kMenuAttrUserKeysApplied))
        && !GetUserCommandKeys().tables.empty();
}

}

void UpdateItemCommandKey(MenuData* inMenu, MenuItemIndex inItem)
{
    if (NeedsUserKeys(inMenu))
        UpdateValidatedItemCommandKey(inMenu, inItem);
}

void UpdateMenuCommandKeys(MenuData* inMenu, bool inLinkedMenus)
{
    for (MenuData* menu = inMenu; menu != nullptr; menu = inLinkedMenus ? menu->GetNextMenu() : nullptr) {
        if (!NeedsUserKeys(menu))
            continue;
        for (const MenuItemIndex item : ItemsOf(menu))
            UpdateValidatedItemCommandKey(menu, item);
        ChangeMenuSystemAttributes(menu, kMenuAttrUserKeysApplied, 0);
    }
}
