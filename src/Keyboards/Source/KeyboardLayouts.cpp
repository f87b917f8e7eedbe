// The keyboard layouts of the input-source cache, as references that last for the process, with their properties.

#include "Keyboards/Source/KeyboardLayoutAccess.h"

#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourceISOScripts.h"
#include "InputSources/InputSourceListeners.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include "Support/CallGuard.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include <Platform/DwSEventRecord.h>
#include <Platform/Icons.h>
#include <Platform/KyBundle.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/InputSources.h>
#include <Plexa/KeyScripts.h>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr SInt16 kForceKeyScript = 128;

}

/// A layout: its index in the table of the block it was made from, which it keeps reading, and the values made for
/// it on first request.
struct OpaqueKeyboardLayoutRef {
    SInt32 index;
    const InputSourceDataCacheHeader* header;
    std::optional<Ref<KyStringRef>> name;
    std::optional<Ref<KyStringRef>> localizedName;
    std::optional<Ref<KyStringRef>> isoCode;
    std::optional<Ref<KyNumberRef>> usbCountry;
    Ref<KyArrayRef> repertoire;
    std::optional<bool> invisible;
    std::map<KLPropertyTag, IconRef> icons;

    const KeyboardLayoutDataInfo* Entry() const
    {
        const auto table = KeyboardLayoutTable(header);
        return index >= 0 && size_t(index) < table.size() ? &table[index] : nullptr;
    }
};

namespace {

std::vector<std::unique_ptr<OpaqueKeyboardLayoutRef>>* gKeyboardLayoutList = nullptr;
std::unordered_map<SInt32, KeyboardLayoutRef> gKLIdentifierCache;
std::map<std::string, KeyboardLayoutRef> gKLNameCache;
const void* gKeyboardLayoutDataCacheItlk = nullptr;

/// The block that the list was made from, kept from the first count on, as the layouts keep reading it.
const InputSourceDataCacheHeader* gKeyboardLayoutCachedDataHeader = nullptr;
/// The lists of the blocks before, whose references the program may still hold.
auto* const gFormerKeyboardLayoutLists = new std::vector<std::vector<std::unique_ptr<OpaqueKeyboardLayoutRef>>*>;

SInt32 GetKeyboardLayoutCountInCache()
{
    if (gKeyboardLayoutCachedDataHeader == nullptr)
        gKeyboardLayoutCachedDataHeader = GetInputSourceCacheHeader();
    PX_REQUIRE_AS(gKeyboardLayoutCachedDataHeader != nullptr, "gKeyboardLayoutCachedDataHeader != NULL", nullptr, 0);
    return gKeyboardLayoutCachedDataHeader->kbLayoutTableCount;
}

std::vector<std::unique_ptr<OpaqueKeyboardLayoutRef>>* GetKeyboardLayoutList()
{
    if (gKeyboardLayoutList != nullptr)
        return gKeyboardLayoutList;
    const SInt32 count = GetKeyboardLayoutCountInCache();
    // A cache that could not be opened is memory running short, not a machine without layouts: a list made then
    // would be kept empty for the life of the process, so none is made and the next call asks again.
    using LayoutList = std::vector<std::unique_ptr<OpaqueKeyboardLayoutRef>>;
    PX_REQUIRE_AS(gKeyboardLayoutCachedDataHeader != nullptr, "gKeyboardLayoutList != NULL", nullptr,
        static_cast<LayoutList*>(nullptr));
    auto list = std::make_unique<LayoutList>();
    for (SInt32 i = 0; i < count; ++i)
        list->push_back(
            std::make_unique<OpaqueKeyboardLayoutRef>(OpaqueKeyboardLayoutRef { i, gKeyboardLayoutCachedDataHeader }));
    gKeyboardLayoutList = list.release();
    return gKeyboardLayoutList;
}

/// The next look-up makes the list anew from the block that the cache holds then.
void ForgetKeyboardLayoutList()
{
    if (gKeyboardLayoutList != nullptr)
        gFormerKeyboardLayoutLists->push_back(std::exchange(gKeyboardLayoutList, nullptr));
    gKeyboardLayoutCachedDataHeader = nullptr;
    gKLIdentifierCache.clear();
    gKLNameCache.clear();
}

/// Whether the tag names a property; one past the last is reported.
bool HasPropertyTagString(KLPropertyTag inTag)
{
    return PX_CHECK_AS(
        inTag < kKLPropertyTagCount, "iPropertyTag < GetKLPropertyStringCount()", "GetPropertyTagString_OutOfRange");
}

const void* PieceOf(const KeyboardLayoutRef inLayout, UInt32 inOffset, UInt32 inSize)
{
    const ByteSpan piece = ResourceBlockPiece(inLayout->header, inOffset, inSize);
    return piece.empty() ? nullptr : piece.data();
}

/// A value that the cache entry holds, as a pointer-sized value.
std::optional<const void*> ValueFromCache(KeyboardLayoutRef inLayout, KLPropertyTag inTag)
{
    const KeyboardLayoutDataInfo* entry = inLayout->Entry();
    if (entry == nullptr)
        return std::nullopt;
    const auto number = [](auto inValue) { return reinterpret_cast<const void*>(intptr_t(inValue)); };
    switch (inTag) {
    case kKLKCHRData:
    case kKLuchrData:
        PX_CHECK_AS(
            entry->kchrSize || entry->uchrSize, "keyboardLayoutDataInfo->kchrSize || keyboardLayoutDataInfo->uchrSize");
        return inTag == kKLKCHRData ? PieceOf(inLayout, entry->kchrOffset, entry->kchrSize)
                                    : PieceOf(inLayout, entry->uchrOffset, entry->uchrSize);
    case kKLitlkData: return PieceOf(inLayout, entry->itlkOffset, entry->itlkSize);
    case kKLPathData: return PieceOf(inLayout, entry->bundlePathOffset, entry->bundlePathSize);
    case kKLIconFamilyData:
        PX_CHECK_AS(entry->iconSize != 0, "keyboardLayoutDataInfo->iconSize != 0");
        return PieceOf(inLayout, entry->iconOffset, entry->iconSize);
    case kKLNameData:
        PX_CHECK_AS(entry->nameSize != 0, "keyboardLayoutDataInfo->nameSize != 0");
        return PieceOf(inLayout, entry->nameOffset, entry->nameSize);
    case kKLIdentifier: return number(entry->identifier);
    case kKLGroupIdentifier: return number(entry->groupIdentifier);
    case kKLKind: return number(entry->kind);
    case kKLKCHRSize: return number(entry->kchrSize);
    case kKLuchrSize: return number(entry->uchrSize);
    default: return std::nullopt;
    }
}

/// The name from the cache entry, made on first request and kept with the layout; null when it cannot be made.
KyStringRef AddKeyboardLayoutName(KeyboardLayoutRef inLayout)
{
    if (!inLayout->name) {
        const auto* data = static_cast<const char*>(ValueFromCache(inLayout, kKLNameData).value_or(nullptr));
        if (data == nullptr)
            return nullptr;
        auto name = MakeString(data);
        if (name == nullptr)
            return nullptr;
        inLayout->name = std::move(name);
    }
    return *inLayout->name;
}

/// The bundle the layout came from, which the caller releases; null for a layout of a plain file. A layout without
/// a bundle path is no failure: the built-in layout and every layout of a resource or XML file has none, and reporting
/// each of them would report every program's start. A path that gives no bundle is reported at each step.
Ref<KyBundleRef> GetKeyboardLayoutBundle(KeyboardLayoutRef inLayout)
{
    const auto* pathData = static_cast<const char*>(ValueFromCache(inLayout, kKLPathData).value_or(nullptr));
    if (pathData == nullptr)
        return nullptr;
    const auto path = MakeString(pathData);
    PX_REQUIRE_AS(path != nullptr, "path != NULL", nullptr, Ref<KyBundleRef>());
    const auto url = Adopted(KyURLCreateWithString(nullptr, path, nullptr));
    PX_REQUIRE_AS(url != nullptr, "url != NULL", nullptr, Ref<KyBundleRef>());
    auto bundle = Adopted(KyBundleCreate(nullptr, url));
    PX_CHECK(bundle != NULL);
    return bundle;
}

Ref<KyDictionaryRef> GetKeyboardLayoutInfo(KeyboardLayoutRef inLayout)
{
    const auto bundle = GetKeyboardLayoutBundle(inLayout);
    const KyStringRef name = AddKeyboardLayoutName(inLayout);
    if (bundle == nullptr || name == nullptr)
        return nullptr;
    const auto key = FormatString(KYSTR("KLInfo_%@"), name);
    return Retained(KyCast<KyDictionaryRef>(KyBundleGetValueForInfoDictionaryKey(bundle, key)));
}

OSStatus LayoutIcon(KeyboardLayoutRef inLayout, KLPropertyTag inTag, const void** outValue)
{
    if (const auto kept = inLayout->icons.find(inTag); kept != inLayout->icons.end()) {
        *outValue = kept->second;
        return noErr;
    }
    const KeyboardLayoutDataInfo* entry = inLayout->Entry();
    const auto* family =
        static_cast<const IconFamilyResource*>(ValueFromCache(inLayout, kKLIconFamilyData).value_or(nullptr));
    if (entry == nullptr || family == nullptr)
        return resNotFound;
    // The icon is made from the family's own length, which the stored size bounds: a length that claims more than the
    // cache holds would read past it.
    BigEndianReader header(family, entry->iconSize);
    header.Read<OSType>();
    const UInt32 length = header.Read<UInt32>();
    if (!header.Ok() || length > entry->iconSize)
        return resNotFound;
    IconRef icon = nullptr;
    PX_TRY(GetIconRefFromIconFamilyPtr(family, length, &icon), "GetCachedData_Fatal");
    inLayout->icons[inTag] = icon;
    *outValue = icon;
    return noErr;
}

/// The values that a layout keeps are made whole or not at all: one made while memory ran short may lack what the
/// bundle says (its translation, its information), and kept it would stand so for the life of the process. Such a
/// request answers memFullErr and keeps nothing, and the next one makes the value again.
OSStatus GetCachedData(KeyboardLayoutRef inLayout, KLPropertyTag inTag, const void** outValue)
{
    const MemoryShortageWatch shortage;
    switch (inTag) {
    case kKLIcon:
    case kKLAlternateIcon:
    case kKLButtonIcon: return LayoutIcon(inLayout, inTag, outValue);
    case kKLName: *outValue = AddKeyboardLayoutName(inLayout); return *outValue != nullptr ? noErr : +resNotFound;
    case kKLLocalizedName: {
        if (!inLayout->localizedName) {
            const KyStringRef name = AddKeyboardLayoutName(inLayout);
            const auto bundle = GetKeyboardLayoutBundle(inLayout);
            const KyStringRef localized = bundle != nullptr && name != nullptr
                ? KyCast<KyStringRef>(KyBundleGetValueForInfoDictionaryKey(bundle, name))
                : nullptr;
            if (shortage.Happened())
                return memFullErr;
            inLayout->localizedName = Retained(localized != nullptr ? localized : name);
        }
        *outValue = inLayout->localizedName->Get();
        return noErr;
    }
    case kKLISOCode:
    case kKLUSBCountry: {
        if (!inLayout->isoCode) {
            const auto info = GetKeyboardLayoutInfo(inLayout);
            if (shortage.Happened())
                return memFullErr;
            inLayout->isoCode = Retained(DictionaryValue<KyStringRef>(info, KYSTR("ISOCode")));
            inLayout->usbCountry = Retained(DictionaryValue<KyNumberRef>(info, KYSTR("USBCountry")));
        }
        *outValue =
            inTag == kKLISOCode ? static_cast<const void*>(inLayout->isoCode->Get()) : inLayout->usbCountry->Get();
        return noErr;
    }
    case kKLCharacterRepertoire: {
        if (inLayout->repertoire == nullptr) {
            const auto info = GetKeyboardLayoutInfo(inLayout);
            auto repertoire = Retained(DictionaryValue<KyArrayRef>(info, KYSTR("ISOScripts")));
            // A layout without layout information (the built-in one, and every layout of a resource or XML file,
            // none of which has a bundle) takes its script's defaults too: with no repertoire no such layout could
            // type ASCII, and the Roman script would have no ASCII-capable input source to fall back on.
            if (repertoire == nullptr) {
                const void* isoCode = nullptr;
                GetCachedData(inLayout, kKLISOCode, &isoCode);
                const void* group = ValueFromCache(inLayout, kKLGroupIdentifier).value_or(nullptr);
                repertoire = Adopted(isscCreateDefaultISOScriptsForScriptLangCodes(
                    static_cast<ScriptCode>(reinterpret_cast<intptr_t>(group)), static_cast<KyStringRef>(isoCode)));
            }
            if (shortage.Happened())
                return memFullErr;
            inLayout->repertoire = repertoire;
        }
        *outValue = inLayout->repertoire.Get();
        return noErr;
    }
    case kKLIsInvisible: {
        if (!inLayout->invisible) {
            const auto info = GetKeyboardLayoutInfo(inLayout);
            if (shortage.Happened())
                return memFullErr;
            const auto invisible = DictionaryValue<KyBooleanRef>(info, KYSTR("TSMInvisibleKey"));
            inLayout->invisible = invisible != nullptr && KyBooleanGetValue(invisible);
        }
        *outValue = BooleanObject(*inLayout->invisible);
        return noErr;
    }
    default: break;
    }
    const auto value = ValueFromCache(inLayout, inTag);
    PX_REQUIRE_AS(value.has_value(), "exists", "GetCachedData_Fatal", +resNotFound);
    *outValue = *value;
    return noErr;
}

/// Walks the list for the first layout whose property gives the key; a property that cannot be read ends the walk
/// with its status.
template<typename Key>
OSStatus FindLayout(std::conditional_t<std::is_same_v<Key, SInt32>, std::unordered_map<SInt32, KeyboardLayoutRef>,
                        std::map<std::string, KeyboardLayoutRef>>& ioCache,
    const Key& inKey, KLPropertyTag inTag, const char* inUnreadLabel, auto inKeyOf, KeyboardLayoutRef* outLayout)
{
    if (const auto hit = ioCache.find(inKey); hit != ioCache.end()) {
        *outLayout = hit->second;
        return noErr;
    }
    *outLayout = nullptr;
    const auto* list = GetKeyboardLayoutList();
    if (list == nullptr)
        return memFullErr;
    for (const auto& layout : *list) {
        const void* value = nullptr;
        PX_TRY(KLGetKeyboardLayoutProperty(layout.get(), inTag, &value), inUnreadLabel);
        if (inKeyOf(value) == inKey) {
            *outLayout = layout.get();
            ioCache.emplace(inKey, layout.get());
            break;
        }
    }
    return noErr;
}

}

bool IsWholeKeyLayoutData(ByteSpan inData)
{
    constexpr size_t kHeaderSize = sizeof(UInt16) + kKCHRModifierCount + sizeof(UInt16);
    BigEndianReader reader(inData);
    reader.Read<UInt16>();
    const ByteSpan modifiers = reader.ReadBytes(kKCHRModifierCount);
    const auto tables = reader.Read<UInt16>();
    reader.ReadBytes(size_t(tables) * kKCHRKeyCount);
    for (auto deadKeys = reader.Read<UInt16>(); deadKeys > 0 && reader.Ok(); --deadKeys) {
        reader.Read<UInt8>();
        reader.Read<UInt8>();
        reader.ReadBytes(size_t(reader.Read<UInt16>()) * 2);
        reader.Read<UInt16>();
    }
    return reader.Ok() && inData.size() >= kHeaderSize
        && std::ranges::all_of(modifiers, [&](UInt8 inTable) { return inTable < tables; });
}

OSStatus KLGetKeyboardLayoutCount(SInt32* outCount)
try {
    PX_REQUIRE_AS(outCount != nullptr, "outCount != NULL", "KLGetKeyboardLayoutCount_NULL", +paramErr);
    const auto* list = GetKeyboardLayoutList();
    if (list == nullptr)
        return memFullErr;
    *outCount = static_cast<SInt32>(list->size());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus KLGetKeyboardLayoutAtIndex(SInt32 inIndex, KeyboardLayoutRef* outLayout)
try {
    PX_REQUIRE_AS(outLayout != nullptr, "outLayout != NULL", "KLGetIndexedKeyboardLayout_NULL", +paramErr);
    const auto* list = GetKeyboardLayoutList();
    if (list == nullptr)
        return memFullErr;
    *outLayout = inIndex >= 0 && size_t(inIndex) < list->size() ? (*list)[inIndex].get() : nullptr;
    PX_REQUIRE_AS(*outLayout != nullptr, "*oKeyboardLayout != NULL", "KLGetIndexedKeyboardLayout_NULL", +paramErr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus KLGetKeyboardLayoutWithIdentifier(SInt32 inIdentifier, KeyboardLayoutRef* outLayout)
try {
    PX_REQUIRE_AS(outLayout != nullptr, "outLayout != NULL", "KLGetKeyboardLayoutWithIdentifier_NULL", +paramErr);
    return FindLayout<SInt32>(
        gKLIdentifierCache, inIdentifier, kKLIdentifier, "KLGetKeyboardLayoutWithIdentifier_NoID",
        [](const void* inValue) { return SInt32(reinterpret_cast<intptr_t>(inValue)); }, outLayout);
}
PX_CATCH(memFullErr)

OSStatus KLGetKeyboardLayoutWithName(KyStringRef inName, KeyboardLayoutRef* outLayout)
try {
    PX_REQUIRE_AS(outLayout != nullptr && inName != nullptr, "outLayout != NULL && inName != NULL",
        "KLGetKeyboardLayoutWithName_NULL", +paramErr);
    return FindLayout<std::string>(
        gKLNameCache, ToStdString(inName), kKLName, "KLGetKeyboardLayoutWithName_NoName",
        [](const void* inValue) { return ToStdString(static_cast<KyStringRef>(inValue)); }, outLayout);
}
PX_CATCH(memFullErr)

OSStatus KLGetKeyboardLayoutProperty(KeyboardLayoutRef inLayout, KLPropertyTag inPropertyTag, const void** outValue)
try {
    PX_REQUIRE_AS(inLayout != nullptr && outValue != nullptr, "inLayout != NULL && outValue != NULL",
        "KLGetKeyboardLayoutProperty_NULL", +paramErr);
    PX_REQUIRE_AS(
        HasPropertyTagString(inPropertyTag), "kyTagString != NULL", "KLGetKeyboardLayoutProperty_NULL", +paramErr);
    if (inPropertyTag == kKLArrayIndex) {
        *outValue = reinterpret_cast<const void*>(intptr_t(inLayout->index));
        return noErr;
    }
    return GetCachedData(inLayout, inPropertyTag, outValue);
}
PX_CATCH(memFullErr)

OSStatus KLGetCurrentKeyboardLayout(KeyboardLayoutRef* outLayout)
try {
    PX_REQUIRE_AS(outLayout != nullptr, "outLayout != NULL", "KLGetCurrentKeyboardLayout_NULL", +paramErr);
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    const auto identifier = static_cast<SInt16>(GetScriptVariable(keyScript, smScriptKeys));
    return KLGetKeyboardLayoutWithIdentifier(identifier, outLayout);
}
PX_CATCH(memFullErr)

OSStatus KLSetCurrentKeyboardLayout(KeyboardLayoutRef inLayout)
try {
    PX_REQUIRE_AS(inLayout != nullptr, "inLayout != NULL", "KLSetCurrentKeyboardLayout_NULL", +paramErr);
    const void* identifier = nullptr;
    PX_TRY(KLGetKeyboardLayoutProperty(inLayout, kKLIdentifier, &identifier), "KLSetCurrentKeyboardLayout_NoID");
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    SetScriptVariable(keyScript, smScriptKeys, static_cast<SInt32>(reinterpret_cast<intptr_t>(identifier)));
    KeyScript(static_cast<SInt16>(keyScript | kForceKeyScript));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus KLGetCurrentKCHRitlk(const void** outKCHR, const void** outItlk)
try {
    StoreIfWanted(outKCHR, reinterpret_cast<const void*>(GetScriptManagerVariable(smKCHRCache)));
    StoreIfWanted(outItlk, gKeyboardLayoutDataCacheItlk);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus KLSetCurrentKCHRitlk(const void* inKCHR, const void* inItlk)
try {
    TSMSetDeadKeyState(0);
    SetScriptManagerVariable(smKCHRCache, reinterpret_cast<intptr_t>(inKCHR));
    gKeyboardLayoutDataCacheItlk = inItlk;
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

/// The parameter by which a key keeps the host's layout that typed when it came.
constexpr EventParamName kEventParamHostKeyboardLayout = 'hkbl';
/// The host's layout as it was read last; the references of the layouts read before stay usable.
KeyboardLayoutRef sHostLayout = nullptr;

}

void NoteHostKeyboardLayoutOfKey(EventRef ioEvent)
{
    if (sHostLayout != nullptr)
        SetEventParameter(ioEvent, kEventParamHostKeyboardLayout, typeVoidPtr, sizeof sHostLayout, &sHostLayout);
}

KeyboardLayoutRef FormerHostKeyboardLayoutOfKey(EventRef inEvent)
{
    KeyboardLayoutRef layout = nullptr;
    if (GetEventParameter(inEvent, kEventParamHostKeyboardLayout, typeVoidPtr, nullptr, sizeof layout, nullptr, &layout)
            != noErr
        || layout == sHostLayout || GetScriptVariable(utGetCurrentScript(), smScriptKeys) != kDwSHostKeyboardLayoutID)
        return nullptr;
    return layout;
}

void UseHostKeyboardLayout()
{
    RebuildKeyboardLayoutCache();
    // The block that the rebuilding left is opened anew, even where this process had it open already.
    islcInputSourceCacheInvalidate();
    ForgetKeyboardLayoutList();
    // The layout keeps its identifier, so the key translators' copies of its data go.
    ReleaseDocsUCHRCache();
    ReleaseDocsKCHRCache();
    KeyboardLayoutRef layout = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(kDwSHostKeyboardLayoutID, &layout) != noErr || layout == nullptr)
        return;
    sHostLayout = layout;
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutRef(layout));
    PX_REQUIRE_AS(source != nullptr, "source != NULL", "UseHostKeyboardLayout_NoSource");
    TSMEnableInputSource(source);
    TSMSelectInputSource(source);
    // The host's layout keeps its identifier through every change of the server's keymap, so selecting it again may
    // change no selection; listeners still learn that what the selected source types has changed.
    islBroadcastInputSourceSelected(nullptr);
}
