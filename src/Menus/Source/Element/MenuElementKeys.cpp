// The two spellings of an element key: its number and its external name.
#include "Menus/Source/Element/MenuElementKeys.h"

#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"

#include <array>

namespace {

constexpr const char* kCoreKeyNames[] = { "callback.id", "callback.refcon", "indirect", "id", "label", "icon", "image",
    "bounds", "attributes", "commandid", "shorthelptext", "longhelptext", "enabled", "fontid", "fontsize", "themefont",
    "textencoding", "refcon" };
constexpr const char* kMenuKeyNames[] = { "id", "width", "height", "str255", "cmdkey", "cmdchar", "cmdvkey", "glyph",
    "modifiers", "iconid", "markchar", "style", "submenuid", "submenuref", "submenureffromid", "minwidth",
    "titleextraspace", "icontype", "iconhandle", "iconname", "icondict", "calloutlocation", "calloutoffset",
    "properties", "indent", "iconsize", "windowlevel", "itemviewclass", "itemviewinitevent", "itemview" };
static_assert(std::size(kCoreKeyNames) == kMenuElementKeyRefcon);
static_assert(std::size(kMenuKeyNames) == kMenuElementKeyItemView - kMenuElementKeyMenuID + 1);

struct ExternalKeyNames {
    ExternalKeyNames()
    {
        Add(kMenuElementKeyCallbackID, "orvel.pxelement.", kCoreKeyNames);
        Add(kMenuElementKeyMenuID, "orvel.pxelement.menu.", kMenuKeyNames);
    }

    void Add(UInt8 inNumber, const std::string& inPrefix, std::span<const char* const> inNames)
    {
        for (const char* name : inNames) {
            keyNames[inNumber] = MakeString(inPrefix + name);
            KyDictionarySetValue(keyDict, keyNames[inNumber], AsElementKey(static_cast<MenuElementKey>(inNumber)));
            ++inNumber;
        }
    }

    std::array<Ref<KyStringRef>, kMenuElementNumericKeyLimit> keyNames;
    Ref<KyMutableDictionaryRef> keyDict =
        Adopted(KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr));
};

const ExternalKeyNames& Names()
{
    static Immortal<ExternalKeyNames> sNames;
    return *sNames;
}

}

KyStringRef _MenuElementGetNormalizedKeyName(KyStringRef inKey)
{
    const auto bits = reinterpret_cast<uintptr_t>(inKey);
    if (bits < kMenuElementFirstStringKey)
        return bits < kMenuElementNumericKeyLimit ? inKey : nullptr;
    const void* number = KyDictionaryGetValue(Names().keyDict, inKey);
    return number != nullptr ? static_cast<KyStringRef>(number) : inKey;
}

KyStringRef _MenuElementGetExternalKeyName(KyStringRef inKey)
{
    const auto bits = reinterpret_cast<uintptr_t>(inKey);
    if (bits >= kMenuElementFirstStringKey)
        return inKey;
    return bits < kMenuElementNumericKeyLimit ? Names().keyNames[bits].Get() : nullptr;
}
