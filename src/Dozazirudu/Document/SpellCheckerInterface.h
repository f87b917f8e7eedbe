// The spelling plug-in as the text engine sees it: the function table that its factory hands out, the record
// through which it calls the engine back, and where it lies. Shared by the engine and the plug-in itself.
#pragma once

#include <Platform/DwContext.h>
#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Platform/KyUUID.h>
#include <Plexa/Types.h>

#include <string>

/// A checker object of the plug-in, bound to one window; released with KyRelease.
typedef KyTypeRef CSCSpellCheckerRef;

/// What the plug-in calls when its panel asks for a change, a check, an ignore or a forget. One per process.
struct CSCCallBacks {
    UInt32 version;
    void (*change)(KyStringRef inWord, void* inUserData);
    void (*check)(void* inUserData);
    void (*ignore)(KyStringRef inWord, void* inUserData);
    void (*forget)(KyStringRef inWord, void* inUserData);
    void* userData;
};

/// The plug-in's function table, in the order of its slots; each entry takes the table's own address first.
struct CSCSpellCheckerStruct {
    void* _reserved;
    SInt32 (*QueryInterface)(void* inThis, KyUUIDBytes inInterfaceID, void** outInterface);
    UInt32 (*AddRef)(void* inThis);
    UInt32 (*Release)(void* inThis);
    void (*CSCShowSpellingPanel)(void* inThis);
    Boolean (*CSCIsSpellingPanelVisible)(void* inThis);
    void (*CSCHideSpellingPanel)(void* inThis);
    SInt32 (*CSCUniqueSpellDocumentTag)(void* inThis);
    KyRange (*CSCCheckSpellingOfStringInDocument)(void* inThis, KyStringRef inString, SInt32 inStart,
        KyStringRef inLanguage, Boolean inWrap, SInt32 inTag, SInt32* outWordCount);
    KyRange (*CSCCheckSpellingOfString)(void* inThis, KyStringRef inString, SInt32 inStart);
    SInt32 (*CSCCountWordsInString)(void* inThis, KyStringRef inString, KyStringRef inLanguage);
    void (*CSCUpdateSpellingPanelWithMisspelledWord)(void* inThis, KyStringRef inWord);
    void (*CSCIgnoreWord)(void* inThis, KyStringRef inWord, SInt32 inTag);
    KyArrayRef (*CSCIgnoredWordsInSpellDocumentWithTag)(void* inThis, SInt32 inTag);
    void (*CSCSetIgnoredWords)(void* inThis, KyArrayRef inWords, SInt32 inTag);
    KyArrayRef (*CSCGuessesForWord)(void* inThis, KyStringRef inWord);
    KyArrayRef (*CSCCompletionsForPartialWordRange)(
        void* inThis, KyRange inRange, KyStringRef inString, KyStringRef inLanguage, SInt32 inTag);
    void (*CSCCloseSpellDocumentWithTag)(void* inThis, SInt32 inTag);
    KyStringRef (*CSCGetLanguage)(void* inThis);
    Boolean (*CSCSetLanguage)(void* inThis, KyStringRef inLanguage);
    void (*CSCSetWordFieldStringValue)(void* inThis, KyStringRef inWord);
    void (*CSCLearnWord)(void* inThis, KyStringRef inWord);
    CSCSpellCheckerRef (*CSCCreateSpellCheckerRef)(void* inThis, WindowRef inWindow, const CSCCallBacks* inCallBacks);
    OSStatus (*CSCActivateSpellChecker)(void* inThis, CSCSpellCheckerRef inChecker, SInt32 inTag);
    OSStatus (*CSCDeactivateSpellChecker)(void* inThis, CSCSpellCheckerRef inChecker, SInt32 inTag);
    void (*CSCMarkText)(void* inThis, DwContextRef inContext, DwRect inRect);
    WindowRef (*CSCGetWindowRef)(void* inThis, CSCSpellCheckerRef inChecker);
};

/// The plug-in's type, its interface, and the bundle in the PlugIns folder of the toolbox's bundle.
constexpr char kSpellCheckerPlugInType[] = "5E0A3C71-96B2-4F1D-8C3A-2B7D9E41F6A0";
constexpr char kSpellCheckerInterfaceID[] = "A41C7E2D-3B95-4A60-9F18-6D2E0B7C5F93";
constexpr char kSpellCheckerBundleName[] = "SpellChecker.bundle";

/// One of the identifiers above as a UUID object, which the caller releases.
inline KyUUIDRef CopySpellCheckerUUID(const char* inText)
{
    KyStringRef text = KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inText),
        static_cast<KyIndex>(std::char_traits<char>::length(inText)), kKyStringEncodingUTF8, false);
    KyUUIDRef identifier = KyUUIDCreateFromString(nullptr, text);
    KyRelease(text);
    return identifier;
}
