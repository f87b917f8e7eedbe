// The two spellings of an element key: its number and its external name.
#include "Menus/Source/Element/MenuElementKeys.h"

#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <string_view>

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
    /// Whether every number has its name and every name its number: memory may run out on the way.
    bool Build()
    {
        return keyDict != nullptr && Add(kMenuElementKeyCallbackID, "orvel.pxelement.", kCoreKeyNames)
            && Add(kMenuElementKeyMenuID, "orvel.pxelement.menu.", kMenuKeyNames);
    }

    /// A number of the tables is left without its name only where memory was too short to make the name or add it.
    bool Add(UInt8 inNumber, std::string_view inPrefix, std::span<const char* const> inNames)
    {
        for (const char* name : inNames)
            PX_REQUIRE(AddName(inNumber++, inPrefix, name), "exception_CreateKeyNameDict_CouldntAddKey", false);
        return true;
    }

    bool AddName(UInt8 inNumber, std::string_view inPrefix, std::string_view inName)
    try {
        std::string name(inPrefix);
        name += inName;
        keyNames[inNumber] = MakeString(name);
        if (keyNames[inNumber] == nullptr)
            return false;
        KyDictionarySetValue(keyDict, keyNames[inNumber], AsElementKey(static_cast<MenuElementKey>(inNumber)));
        return KyDictionaryContainsKey(keyDict, keyNames[inNumber]);
    } catch (const std::bad_alloc&) {
        return false;
    }

    std::array<Ref<KyStringRef>, kMenuElementNumericKeyLimit> keyNames;
    Ref<KyMutableDictionaryRef> keyDict =
        Adopted(KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr));
};

/// The tables, made at first use and kept for good once whole; null when memory runs out, to be made at the next use.
const ExternalKeyNames* Names()
{
    static std::atomic<const ExternalKeyNames*> sNames;
    return KeptOnceFound(sNames, []() -> const ExternalKeyNames* {
        try {
            auto names = std::make_unique<ExternalKeyNames>();
            return names->Build() ? names.release() : nullptr;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    });
}

}

KyStringRef _MenuElementGetNormalizedKeyName(KyStringRef inKey)
{
    const auto bits = reinterpret_cast<uintptr_t>(inKey);
    if (bits < kMenuElementFirstStringKey)
        return bits < kMenuElementNumericKeyLimit ? inKey : nullptr;
    const ExternalKeyNames* names = Names();
    const void* number = names != nullptr ? KyDictionaryGetValue(names->keyDict, inKey) : nullptr;
    return number != nullptr ? static_cast<KyStringRef>(number) : inKey;
}

KyStringRef _MenuElementGetExternalKeyName(KyStringRef inKey)
{
    const auto bits = reinterpret_cast<uintptr_t>(inKey);
    if (bits >= kMenuElementFirstStringKey)
        return inKey;
    const ExternalKeyNames* names = bits < kMenuElementNumericKeyLimit ? Names() : nullptr;
    return names != nullptr ? names->keyNames[bits].Get() : nullptr;
}
