// The per-context-input property, the keyboard-layout override and the window server's key-translation tables.
// The first two are mirrored on pasteboards of their own as XML property lists.

#include "InputSources/TextInputGlobals.h"

#include "InputServices/InputServicesPasteboard.h"
#include "InputServices/KeyboardMenuServices.h"
#include "InputSources/InputSourcePrefs.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Plexa/Private/ListenersPrivate.h>

#include <Platform/DwSConnection.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KyString.h>
#include <Platform/Scripts.h>

#include <unistd.h>

namespace {

#define kPerContextInputPasteboardName KYSTR("OrvelPerContextInputPasteboard")
#define kPerContextInputFlavor KYSTR("OrvelPerContextInputFlavor")
#define kOverridePasteboardName KYSTR("OrvelKeyboardLayoutOverridePasteboard")
#define kOverrideFlavor KYSTR("OrvelKeyboardLayoutOverrideFlavor")
#define kOverrideIDKey KYSTR("KeyboardLayoutOverrideIDKey")
#define kItlcGenFlagsKey KYSTR("OrvelItlcGenFlags")

constexpr const char* kValidGlobalPropertyKeys[] = { "TSMTextInputGlobalPropertyPerContextInput" };
/// The general flags' bit that stops the keyboard script following the documents; bit 3 of their high byte.
constexpr UInt32 kDisableKeyboardSyncFlag = 1u << 27;
constexpr UInt8 kDisableKeyboardSyncByteBit = 1u << 3;
constexpr OSType kUnicodeTableType = 'uchr';
constexpr OSType kByteTableType = 'KCHR';

/// A value mirrored on a pasteboard, read again only when another generation has begun.
struct Mirror {
    KyStringRef name;
    KyStringRef flavor;
    KyPasteboardRef pasteboard = nullptr;
    KyIndex generation = -1;

    KyPasteboardRef Pasteboard() { return GetNamedPasteboard(pasteboard, name); }

    void Publish(KyTypeRef inValue)
    {
        const KyPasteboardRef board = Pasteboard();
        const auto data = Adopted(KyPropertyListCreateXMLData(nullptr, inValue));
        if (board == nullptr || data == nullptr)
            return;
        KyIndex published = -1;
        if (PublishPasteboardData(board, kInputServicesPasteboardItem, flavor, data, &published) == noErr)
            generation = published;
    }

    /// What is published now counts as read, so that only a later generation replaces this process's value.
    void MarkSeen()
    {
        if (const KyPasteboardRef board = Pasteboard())
            generation = KyPasteboardGetGenerationCount(board);
    }

    /// Whether a generation has begun since the last look.
    bool HasNewGeneration()
    {
        const KyPasteboardRef board = Pasteboard();
        return board != nullptr && KyPasteboardGetGenerationCount(board) != generation;
    }

    /// The value of a generation begun since the last look; nothing when none was, or when it cannot be copied.
    std::optional<Ref<KyTypeRef>> ReadNew()
    {
        if (!HasNewGeneration())
            return std::nullopt;
        const KyPasteboardRef board = Pasteboard();
        KyPasteboardCopyDataReturn copied {};
        KyPasteboardCopyData(&copied, board, -1, kInputServicesPasteboardItem, flavor);
        const auto data = Adopted(copied.data);
        if (copied.error != noErr || data == nullptr)
            return std::nullopt;
        generation = copied.generation;
        return Adopted(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr));
    }
};

struct GlobalsState {
    Mirror perContext { kPerContextInputPasteboardName, kPerContextInputFlavor };
    Ref<KyBooleanRef> perContextValue;
    Mirror override { kOverridePasteboardName, kOverrideFlavor };
    KeyboardLayoutRef overrideLayout = nullptr;
};

GlobalsState& TheState()
{
    static auto* const state = new GlobalsState;
    return *state;
}

bool DisablesKeyboardSync()
{
    return (static_cast<UInt32>(GetScriptManagerVariable(smGenFlags)) & kDisableKeyboardSyncFlag) != 0;
}

/// A stored boolean, number or numeric string; the script manager's flag decides when none is stored.
Boolean InterpretStoredPerContextInput(KyTypeRef inStored)
{
    if (const auto boolean = KyCast<KyBooleanRef>(inStored))
        return KyBooleanGetValue(boolean);
    if (const auto number = NumberValue<SInt32>(inStored))
        return *number != 0;
    if (const auto text = KyCast<KyStringRef>(inStored))
        return KyStringGetIntValue(text) != 0;
    return !DisablesKeyboardSync();
}

/// The published answer, else the stored one, which is then published; a new generation whose data cannot be
/// copied counts as no answer.
KyBooleanRef CurrentPerContextInput()
{
    auto& s = TheState();
    if (s.perContextValue != nullptr && !s.perContext.HasNewGeneration())
        return s.perContextValue;
    if (const auto published = s.perContext.ReadNew()) {
        PX_CHECK_AS(*published != nullptr, "list != NULL", "TSMGetTextInputGlobalProperty_BadData");
        if (const auto boolean = KyCast<KyBooleanRef>(*published)) {
            s.perContextValue = Retained(boolean);
            return boolean;
        }
    }
    const Boolean value =
        InterpretStoredPerContextInput(isPrefsGetGlobalTextInputProperty(kTSMTextInputGlobalPropertyPerContextInput));
    s.perContextValue = Retained(BooleanObject(value));
    s.perContext.Publish(s.perContextValue);
    return s.perContextValue;
}

/// The script manager's flag follows per-context input: on when the flag is clear.
void AlignKeyboardSyncFlag(Boolean inPerContextInput)
{
    if (!DisablesKeyboardSync() == inPerContextInput)
        return;
    const auto systemScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    const auto genFlags = NumberValue<SInt8>(Adopted(IntlGetValue(systemScript, kItlcGenFlagsKey)));
    PX_REQUIRE_AS(genFlags.has_value(), "kyGenFlags != NULL", "TSMSetTextInputGlobalProperty_NoGenFlags");
    auto byte = static_cast<UInt8>(*genFlags);
    byte = inPerContextInput ? static_cast<UInt8>(byte & ~kDisableKeyboardSyncByteBit)
                             : static_cast<UInt8>(byte | kDisableKeyboardSyncByteBit);
    IntlSetValue(systemScript, kItlcGenFlagsKey, MakeNumber<SInt8>(static_cast<SInt8>(byte)));
    BroadcastToolboxMessage(kToolboxMessageKeyboardMenuPreferencesChanged, reinterpret_cast<void*>(intptr_t(getpid())));
    RebuildKeybdMenu();
}

template<typename T>
bool ReadLayoutProperty(KeyboardLayoutRef inLayout, KLPropertyTag inTag, T& outValue)
{
    const void* value = nullptr;
    if (!PX_CHECK_AS(KLGetKeyboardLayoutProperty(inLayout, inTag, &value) == noErr, "status == 0 ",
            "IsSendWindowServerKeyboardLayoutUpdate_Err"))
        return false;
    if constexpr (std::is_pointer_v<T>)
        outValue = static_cast<T>(value);
    else
        outValue = static_cast<T>(reinterpret_cast<uintptr_t>(value));
    return true;
}

}

Boolean IsValidGlobalTextInputProperty(KyStringRef inPropertyTag)
{
    return inPropertyTag != nullptr && std::ranges::any_of(kValidGlobalPropertyKeys, [&](const char* inKey) {
        return KyEqual(MakeString(inKey, kKyStringEncodingRoman), inPropertyTag);
    });
}

KyTypeRef TSMGetTextInputGlobalProperty(KyStringRef inPropertyTag)
try {
    PX_REQUIRE_AS(IsValidGlobalTextInputProperty(inPropertyTag), "IsValidGlobalTextInputProperty( inPropertyTag )",
        nullptr, (KyTypeRef) nullptr);
    return CurrentPerContextInput();
}
PX_CATCH(nullptr)

KyTypeRef TSMCopyTextInputGlobalProperty(KyStringRef inPropertyTag)
try {
    return Retained(TSMGetTextInputGlobalProperty(inPropertyTag)).Leak();
}
PX_CATCH(nullptr)

void TSMSetTextInputGlobalProperty(KyStringRef inPropertyTag, KyTypeRef inPropertyValue)
try {
    PX_REQUIRE_AS(
        IsValidGlobalTextInputProperty(inPropertyTag), "IsValidGlobalTextInputProperty( inPropertyTag )", nullptr);
    const auto value = KyCast<KyBooleanRef>(inPropertyValue);
    PX_REQUIRE_AS(value != nullptr, "KyGetTypeID( inPropertyValue ) == KyBooleanGetTypeID()", nullptr);
    auto& s = TheState();
    if (!KyEqual(CurrentPerContextInput(), value)) {
        // A value the preferences could not take is not shown to other processes as the new state.
        if (!isPrefsSetGlobalTextInputProperty(inPropertyTag, value))
            return;
        s.perContextValue = Retained(value);
        s.perContext.Publish(value);
    }
    AlignKeyboardSyncFlag(KyBooleanGetValue(value));
}
PX_CATCH()

OSStatus TSMSetKeyboardLayoutOverride_Internal(KeyboardLayoutRef inKeyLayout)
{
    auto& s = TheState();
    s.overrideLayout = inKeyLayout;
    // An override published before this one, which this process never read, must not take its place at the next
    // get: a process in the back keeps its own until the front process publishes anew.
    s.override.MarkSeen();
    IsSendWindowServerKeyboardLayoutUpdate(true);
    auto dict = MakeMutableDictionary();
    if (inKeyLayout != nullptr) {
        const void* identifier = nullptr;
        PX_PROPAGATE(KLGetKeyboardLayoutProperty(inKeyLayout, kKLIdentifier, &identifier));
        KyDictionarySetValue(
            dict, kOverrideIDKey, MakeNumber<SInt32>(static_cast<SInt32>(reinterpret_cast<intptr_t>(identifier))));
    }
    if (IsTSMFrontProcess())
        s.override.Publish(dict);
    return noErr;
}

KeyboardLayoutRef TSMGetKeyboardLayoutOverride_Internal()
{
    auto& s = TheState();
    if (auto published = s.override.ReadNew()) {
        s.overrideLayout = nullptr;
        const auto dict = KyCast<KyDictionaryRef>(*published);
        PX_CHECK_AS(dict != nullptr, "dict != NULL", "TSMGetKeyboardLayoutOverride_Internal_BadData");
        if (const auto identifier = NumberValue<SInt32>(DictionaryValue<KyNumberRef>(dict, kOverrideIDKey))) {
            KeyboardLayoutRef layout = nullptr;
            if (KLGetKeyboardLayoutWithIdentifier(*identifier, &layout) == noErr)
                s.overrideLayout = layout;
        }
    }
    return s.overrideLayout;
}

void IsSendWindowServerKeyboardLayoutUpdate(Boolean inConnectionOnly)
{
    KeyboardLayoutRef layout = nullptr;
    SInt32 kind = 0;
    if (!PX_CHECK_AS(
            KLGetCurrentKeyboardLayout(&layout) == noErr, "status == 0 ", "IsSendWindowServerKeyboardLayoutUpdate_Err")
        || !ReadLayoutProperty(layout, kKLKind, kind))
        return;
    const void* unicodeData = nullptr;
    UInt32 unicodeSize = 0;
    const void* byteData = nullptr;
    UInt32 byteSize = 0;
    if (kind == kKLKCHRuchrKind || kind == kKLuchrKind) {
        if (!ReadLayoutProperty(layout, kKLuchrData, unicodeData)
            || !ReadLayoutProperty(layout, kKLuchrSize, unicodeSize))
            return;
    }
    if (kind == kKLKCHRuchrKind || kind == kKLKCHRKind) {
        if (!ReadLayoutProperty(layout, kKLKCHRData, byteData) || !ReadLayoutProperty(layout, kKLKCHRSize, byteSize))
            return;
    }
    const UInt32 scope = inConnectionOnly ? +kDwSKeyTranslationTableConnection : +kDwSKeyTranslationTableGlobal;
    const DwSConnectionID connection = DwSMainConnectionID();
    PX_REQUIRE_AS(DwSSetKeyTranslationTableFromPtr(connection, kUnicodeTableType, unicodeData, unicodeSize, scope)
            == kDwSErrorSuccess,
        "err == 0 ", "IsSendWindowServerKeyboardLayoutUpdate_Err");
    PX_CHECK_AS(
        DwSSetKeyTranslationTableFromPtr(connection, kByteTableType, byteData, byteSize, scope) == kDwSErrorSuccess,
        "err == 0 ", "IsSendWindowServerKeyboardLayoutUpdate_Err");
}
