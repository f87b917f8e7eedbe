// The translation of a key into Unicode characters and legacy character codes, with the process's key buffers and
// its pending dead-key states.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Keyboards/Source/KeyMatching.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Platform/Scripts.h>
#include <Platform/UnicodeKeyTranslation.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/StandardEventsPrivate.h>

UniChar gUnicodeBuf[kKeyUnicodeCapacity] {};
UInt32 gUnicodeByteCount = 0;
UInt8 gCharCodeBuf[kKeyCharCodeCapacity] {};
UInt32 gCharCodeCount = 0;
Boolean gKivCharDataAvailable = false;
UInt32 gUCHRDeadKeyState = 0;
UInt32 gKCHRDeadKeyState = 0;

namespace {

constexpr ScriptCode kRomanScript = 0;
constexpr UInt16 kKeyUpInfoBit = 0x80;
constexpr UInt16 kKeyCodeBits = 0x7F;
constexpr UInt32 kModifierBits = 0xFF00;
constexpr UInt32 kModifierShift = 8;
constexpr UInt32 kSecondCodeShift = 16;
constexpr UInt32 kCodeByte = 0xFF;
constexpr UInt8 kPlaceholderCharacter = 'a';

/// The classic event code of a raw key's kind; 0 for another kind.
UInt16 GetUCKeyAction(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventRawKeyDown: return keyDown;
    case kEventRawKeyRepeat: return autoKey;
    case kEventRawKeyUp: return keyUp;
    default: return nullEvent;
    }
}

struct KeyOfEvent {
    UInt32 code;
    UInt32 modifiers;
};

std::optional<KeyOfEvent> ReadKey(EventRef inEvent)
{
    const auto code = GetParam<UInt32>(inEvent, kEventParamKeyCode);
    const auto modifiers = GetParam<UInt32>(inEvent, kEventParamKeyModifiers);
    if (!code || !modifiers)
        return std::nullopt;
    return KeyOfEvent { *code, *modifiers };
}

const void* LayoutProperty(KeyboardLayoutRef inLayout, KLPropertyTag inProperty)
{
    const void* value = nullptr;
    if (inLayout == nullptr || KLGetKeyboardLayoutProperty(inLayout, inProperty, &value) != noErr)
        return nullptr;
    return value;
}

struct UnicodeOutput {
    UInt32* byteCount;
    UniChar* buffer;
    UInt32* codeCount;
    UInt8* codes;
};

OSStatus GetDataFromUCHRForEvent(EventRef inEvent, KeyboardLayoutRef inLayout, const UnicodeOutput& inOutput,
    UInt32* ioDeadKeyState, CodesMode inMode, Boolean* outCodesProduced, UInt32 inOptions, OptionBits inFlags)
{
    if (inMode != CodesMode::None)
        *inOutput.codeCount = 0;
    *inOutput.byteCount = 0;
    *outCodesProduced = false;
    const UCKeyboardLayout* data = nullptr;
    ScriptCode script = utGetCurrentScript();
    LangCode language = utGetCurrentScriptLang();
    KeyboardLayoutRef layout = inLayout;
    if (inLayout == nullptr) {
        const SInt32 layoutID = GetScriptVariable(script, smScriptKeys);
        if (CheckUpdateDocsUCHRCache(layoutID) == noErr)
            data = static_cast<const UCKeyboardLayout*>(CachedUCHR());
        KLGetKeyboardLayoutWithIdentifier(layoutID, &layout);
    } else {
        data = static_cast<const UCKeyboardLayout*>(LayoutProperty(inLayout, kKLuchrData));
        script = GroupOfKeyboardLayout(inLayout);
        language = static_cast<LangCode>(GetScriptVariable(script, smScriptLang));
    }
    // The data is read only within the size that its layout gives.
    const auto size = reinterpret_cast<uintptr_t>(LayoutProperty(layout, kKLuchrSize));
    if (data == nullptr)
        return resNotFound;
    const auto key = ReadKey(inEvent);
    PX_REQUIRE(key.has_value(), "GetDataFromUCHRForEvent_NoKey", OSStatus { eventParameterNotFoundErr });
    UniCharCount capacity = kKeyUnicodeCapacity;
    if (UCKeyboardLayoutStringMax(data, size, &capacity) != noErr || capacity > kKeyUnicodeCapacity)
        capacity = kKeyUnicodeCapacity;
    UniCharCount length = 0;
    PX_PROPAGATE(UCKeyTranslate(data, size, static_cast<UInt16>(key->code),
        static_cast<UInt16>(GetUCKeyAction(inEvent) - keyDown), key->modifiers >> kModifierShift, LMGetKbdType(),
        inOptions, ioDeadKeyState, capacity, &length, inOutput.buffer));
    *inOutput.byteCount = DeUnicodifyUCharCount(length);
    if (length == 0 || inMode == CodesMode::None)
        return noErr;
    *outCodesProduced = true;
    const OSStatus converted = ConvertEventUniCharsToCharCodes(script == smUnicodeScript ? kRomanScript : script,
        language, inFlags, *inOutput.byteCount, inOutput.buffer, inOutput.codeCount, inOutput.codes);
    if (converted == noErr)
        return noErr;
    *outCodesProduced = false;
    if (inMode == CodesMode::Required) {
        PX_REPORT("err == noErr", "GetDataFromUCHRForEvent_CantConvert", converted);
        *inOutput.byteCount = 0;
        return converted;
    }
    return noErr;
}

OSStatus GetDataFromKCHRForEvent(EventRef inEvent, KeyboardLayoutRef inLayout, UInt32* outCodeCount, UInt8* outCodes,
    UInt32* ioDeadKeyState, UInt32 inOptions)
{
    *outCodeCount = 0;
    const auto key = ReadKey(inEvent);
    PX_REQUIRE(key.has_value(), "GetDataFromKCHRForEvent_NoKey", OSStatus { eventParameterNotFoundErr });
    const UInt16 action = GetUCKeyAction(inEvent);
    const void* data = nullptr;
    if (inLayout == nullptr) {
        if (CheckUpdateDocsKCHRCache(GetScriptVariable(utGetCurrentScript(), smScriptKeys)) == noErr)
            data = CachedKCHR();
    } else {
        data = LayoutProperty(inLayout, kKLKCHRData);
    }
    if (data == nullptr)
        data = reinterpret_cast<const void*>(GetScriptManagerVariable(smKCHRCache));
    if (data == nullptr)
        return resNotFound;
    UInt16 info = static_cast<UInt16>((key->modifiers & kModifierBits) | (key->code & kKeyCodeBits));
    if (action == keyUp || (inOptions & kUCKeyTranslateNoDeadKeysMask) != 0)
        info |= kKeyUpInfoBit;
    const UInt32 result = KeyTranslate(data, info, ioDeadKeyState);
    const auto first = static_cast<UInt8>(result & kCodeByte);
    const auto second = static_cast<UInt8>((result >> kSecondCodeShift) & kCodeByte);
    // Two codes come from a dead key that does not combine: its own character comes first.
    for (const UInt8 code : { second, first }) {
        if (code != 0)
            outCodes[(*outCodeCount)++] = code;
    }
    return noErr;
}

/// Unicode from legacy codes, for a layout that has only byte data. A conversion error is the translation's, unless
/// the script's input method takes Unicode.
OSStatus UnicodeFromCodes(const UInt8* inCodes, UInt32 inCount, ScriptCode inScript, LangCode inLanguage,
    UInt32* outByteCount, UniChar* outUnicode)
{
    Boolean overrideError = false;
    if (utScriptNeedsInputMethod(inScript, kKeyboardInputMethodClass) && gActiveDocID != nullptr) {
        const DefaultIMInstanceElem* element = FindDefIMInstanceElem(gActiveDocID, inScript, kKeyboardInputMethodClass);
        const ComponentInstanceXElem* tableElem =
            element != nullptr ? FindComponentInstanceElem(element->openedDefIMCInstance) : nullptr;
        if (tableElem == nullptr) {
            PX_REPORT("tableElem != nullptr", "TSMKeyTranslateEvent_NoInputMethod", noErr);
            return noErr;
        }
        overrideError = tableElem->compInstanceTSType != TextServiceTextType::Legacy;
    }
    return GetUnicodeFromCharCodes(inCodes, inCount, inScript, inLanguage, 0, outByteCount, outUnicode, overrideError);
}

}

ScriptCode GroupOfKeyboardLayout(KeyboardLayoutRef inLayout)
{
    const void* group = nullptr;
    if (inLayout == nullptr || KLGetKeyboardLayoutProperty(inLayout, kKLGroupIdentifier, &group) != noErr)
        return kNoScript;
    return static_cast<ScriptCode>(reinterpret_cast<intptr_t>(group));
}

OSStatus ConvertEventUniCharsToCharCodes(ScriptCode inScript, LangCode inLanguage, OptionBits inFlags,
    UInt32 inUnicodeByteCount, const UniChar* inUnicode, UInt32* outCodeCount, UInt8* outCodes)
{
    UInt32 count = 0;
    StoreIfWanted(outCodeCount, 0);
    if (inScript == smUnicodeScript)
        return kTECUnmappableElementErr;
    if (inUnicodeByteCount == 0)
        return noErr;
    const OSStatus status = GetCharCodesFromUnicode(
        inScript, inLanguage, inFlags, inUnicodeByteCount, inUnicode, inUnicodeByteCount, &count, outCodes);
    StoreIfWanted(outCodeCount, count);
    return status;
}

OSStatus TSMKeyTranslateEvent(EventRef inEvent, KeyboardLayoutRef inLayout, TSMTempDeadKeyStorageRecord* ioStorage,
    UInt32 inTranslateOptions, CodesMode inMode)
{
    if (ioStorage != nullptr) {
        ioStorage->deadKeyState = ioStorage->uchrDeadKeyState = ioStorage->kchrDeadKeyState = 0;
        ioStorage->unicodeByteCount = ioStorage->charCodeCount = 0;
    } else {
        gUnicodeByteCount = gCharCodeCount = 0;
    }
    ScriptCode script = utGetCurrentScript();
    LangCode language = utGetCurrentScriptLang();
    if (inLayout != nullptr) {
        script = GroupOfKeyboardLayout(inLayout);
        language = static_cast<LangCode>(GetScriptVariable(script, smScriptLang));
    }
    Boolean hasUnicode = false;
    Boolean hasBytes = false;
    if (ioStorage != nullptr) {
        hasUnicode = ioStorage->existsUchr;
        hasBytes = ioStorage->existsKCHR;
    } else {
        CheckExistsUCHRKCHR(script, &hasUnicode, &hasBytes);
        PX_REQUIRE(hasUnicode || hasBytes, "TSMKeyTranslateEvent_NoLayoutData", OSStatus { resNotFound });
    }
    UniChar* unicode = ioStorage != nullptr ? ioStorage->unicodeBuf : gUnicodeBuf;
    UInt32* byteCount = ioStorage != nullptr ? &ioStorage->unicodeByteCount : &gUnicodeByteCount;
    UInt8* codes = ioStorage != nullptr ? ioStorage->charCodeBuf : gCharCodeBuf;
    UInt32* codeCount = ioStorage != nullptr ? &ioStorage->charCodeCount : &gCharCodeCount;
    const bool romanFallback = script == smUnicodeScript && hasUnicode && !hasBytes;

    Boolean codesProduced = false;
    if (hasUnicode) {
        UInt32 state = gUCHRDeadKeyState;
        PX_PROPAGATE(GetDataFromUCHRForEvent(inEvent, inLayout, { byteCount, unicode, codeCount, codes }, &state,
            hasBytes ? CodesMode::None : inMode, &codesProduced, inTranslateOptions, 0));
        if (ioStorage != nullptr) {
            ioStorage->deadKeyState = ioStorage->uchrDeadKeyState = state;
            ioStorage->kivCharDataAvail = codesProduced;
        } else {
            gUCHRDeadKeyState = state;
            gKivCharDataAvailable = codesProduced;
        }
        if (!hasBytes && !romanFallback)
            return noErr;
        if (*byteCount > 0 && (inMode == CodesMode::None || codesProduced))
            return noErr;
    }

    UInt32 state = hasBytes ? gKCHRDeadKeyState : 0;
    KeyboardLayoutRef fallbackLayout = nullptr;
    if (romanFallback)
        KLGetKeyboardLayoutWithIdentifier(GetScriptVariable(kRomanScript, smScriptKeys), &fallbackLayout);
    PX_PROPAGATE(GetDataFromKCHRForEvent(
        inEvent, romanFallback ? fallbackLayout : inLayout, codeCount, codes, &state, inTranslateOptions));
    if (ioStorage != nullptr) {
        if (hasBytes) {
            ioStorage->kchrDeadKeyState = state;
            if (*byteCount == 0)
                ioStorage->deadKeyState = state;
        }
        ioStorage->kivCharDataAvail = true;
    } else {
        if (hasBytes)
            gKCHRDeadKeyState = state;
        gKivCharDataAvailable = true;
    }
    if (*byteCount > 0)
        return noErr;
    return UnicodeFromCodes(codes, *codeCount, script, language, byteCount, unicode);
}

OSStatus TSMKeyTranslateEventWithoutDeadKey(EventRef inEvent, KeyboardLayoutRef inLayout,
    TSMTempDeadKeyStorageRecord* ioStorage, UInt32 inTranslateOptions, CodesMode inMode)
{
    const UInt32 savedUnicode = std::exchange(gUCHRDeadKeyState, 0);
    const UInt32 savedLegacy = std::exchange(gKCHRDeadKeyState, 0);
    const OSStatus status = TSMKeyTranslateEvent(inEvent, inLayout, ioStorage, inTranslateOptions, inMode);
    gUCHRDeadKeyState = savedUnicode;
    gKCHRDeadKeyState = savedLegacy;
    return status;
}

void NoteLayoutData(KeyboardLayoutRef inLayout, TSMTempDeadKeyStorageRecord& ioStorage)
{
    ioStorage.existsUchr = LayoutProperty(inLayout, kKLuchrData) != nullptr;
    ioStorage.existsKCHR = LayoutProperty(inLayout, kKLKCHRData) != nullptr;
}

KeyboardLayoutRef NoteTypingLayoutData(TSMTempDeadKeyStorageRecord& ioStorage)
{
    const KeyboardLayoutRef override = TSMGetKeyboardLayoutOverride();
    if (override != nullptr)
        NoteLayoutData(override, ioStorage);
    else
        CheckExistsUCHRKCHR(utGetCurrentScript(), &ioStorage.existsUchr, &ioStorage.existsKCHR);
    return override;
}

UInt32 GetDeadKeyState(Boolean inHasUnicodeData)
{
    return inHasUnicodeData ? gUCHRDeadKeyState : gKCHRDeadKeyState;
}

UInt32 SaveDeadKeyState(UInt32 inState)
{
    Boolean hasUnicode = false;
    Boolean hasBytes = false;
    CheckExistsUCHRKCHR(utGetCurrentScript(), &hasUnicode, &hasBytes);
    UInt32 previous = 0;
    if (hasUnicode)
        previous = std::exchange(gUCHRDeadKeyState, inState);
    else if (hasBytes)
        previous = std::exchange(gKCHRDeadKeyState, inState);
    if (inState == 0) {
        gUCHRDeadKeyState = gKCHRDeadKeyState = 0;
        gUnicodeByteCount = gCharCodeCount = 0;
    }
    return previous;
}

void GetMultiDeadKeyState(UInt32* ioUnicodeState, UInt32* ioLegacyState)
{
    if (*ioUnicodeState == gUCHRDeadKeyState && *ioLegacyState == gKCHRDeadKeyState)
        return;
    Boolean hasUnicode = false;
    Boolean hasBytes = false;
    CheckExistsUCHRKCHR(utGetCurrentScript(), &hasUnicode, &hasBytes);
    if (hasUnicode)
        *ioUnicodeState = gUCHRDeadKeyState;
    if (hasBytes)
        *ioLegacyState = gKCHRDeadKeyState;
}

void SaveMultiDeadKeyState(UInt32 inUnicodeState, UInt32 inLegacyState)
{
    if (inUnicodeState == gUCHRDeadKeyState && inLegacyState == gKCHRDeadKeyState)
        return;
    Boolean hasUnicode = false;
    Boolean hasBytes = false;
    CheckExistsUCHRKCHR(utGetCurrentScript(), &hasUnicode, &hasBytes);
    if (hasUnicode)
        gUCHRDeadKeyState = inUnicodeState;
    if (hasBytes)
        gKCHRDeadKeyState = inLegacyState;
}

OSStatus TSMKeyTranslate(KeyboardLayoutRef inKeyboardLayout, UInt16 inVirtualKeyCode, UInt16 inKeyAction,
    UInt32 inModifierKeyState, UInt32 inTranslateOptions, TSMKeyTranslateDeadStateRec* ioDeadState,
    KyStringRef* outString)
try {
    PX_REQUIRE(outString != nullptr, "TSMKeyTranslate_NoOutString", OSStatus { paramErr });
    *outString = nullptr;
    TSMTempDeadKeyStorageRecord storage;
    const KeyboardLayoutRef layout = inKeyboardLayout != nullptr ? inKeyboardLayout : TSMGetKeyboardLayoutOverride();
    if (layout != nullptr) {
        NoteLayoutData(layout, storage);
    } else {
        KeyboardLayoutRef current = nullptr;
        PX_PROPAGATE(
            KLGetKeyboardLayoutWithIdentifier(GetScriptVariable(utGetCurrentScript(), smScriptKeys), &current));
        NoteLayoutData(current, storage);
    }
    const UInt32 kind = inKeyAction == kUCKeyActionUp ? kEventRawKeyUp
        : inKeyAction == kUCKeyActionAutoKey          ? kEventRawKeyRepeat
                                                      : kEventRawKeyDown;
    Ref<EventRef> event;
    PX_PROPAGATE(
        CreateKeyboardEvent(kind, 0, kPlaceholderCharacter, inVirtualKeyCode, inModifierKeyState, event.Out()));
    const UInt32 savedUnicode = gUCHRDeadKeyState;
    const UInt32 savedLegacy = gKCHRDeadKeyState;
    gUCHRDeadKeyState = ioDeadState != nullptr ? ioDeadState->uchrDeadKeyState : 0;
    gKCHRDeadKeyState = ioDeadState != nullptr ? ioDeadState->kchrDeadKeyState : 0;
    OSStatus status = TSMKeyTranslateEvent(event, layout, &storage, inTranslateOptions, CodesMode::None);
    if (status == noErr) {
        *outString =
            KyStringCreateWithCharacters(nullptr, storage.unicodeBuf, UnicodifyByteCount(storage.unicodeByteCount));
        // Without its string the translation did not happen, and the caller's dead-key state stays as it was.
        if (*outString == nullptr)
            status = memFullErr;
        else if (ioDeadState != nullptr)
            *ioDeadState = { storage.uchrDeadKeyState, storage.kchrDeadKeyState };
    }
    gUCHRDeadKeyState = savedUnicode;
    gKCHRDeadKeyState = savedLegacy;
    return status;
}
PX_CATCH(memFullErr)
