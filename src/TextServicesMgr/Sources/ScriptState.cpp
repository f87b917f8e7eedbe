// The current text-service script and language, the cached key-translation data of the current layouts, and
// whether documents use the bottom-line input window.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "TextServicesMgr/Sources/EditRecordDocuments.h"

#include "Keyboards/Source/KeyMatching.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>

Boolean gAppUseInputWindowP = false;

namespace {

constexpr SInt32 kTextServicesMgrPrefs = 0;
constexpr const char* kTextServicesMgrPrefsName = "Text Services Manager";

// Each cache starts with its own empty id and returns to it in ReleaseCache. They are for ids that
// no real layout is asked for by, so that the first request counts as a change.
constexpr SInt32 kNoUnicodeLayoutID = -1000;
constexpr SInt32 kNoByteLayoutID = -1;

// kNoScript marks the record as not read yet. utGetCurrentScriptInfo fills it on first use, and
// storing kNoScript through utSetCurrentScriptInfo makes the next read fill it again.
ScriptLanguageRecord gCurrentSLRec { kNoScript, -1 };

// One layout's data with the dead-key state that belongs to it. The state lives in a global
// outside the cache and is reached by pointer, because a state number has meaning only for the
// layout that gave it.
struct LayoutCache {
    SInt32 id;
    const void* data = nullptr;
    UInt32* deadKeyState;
    KLPropertyTag property;
    SInt32 emptyID;
};

LayoutCache gUnicodeCache { kNoUnicodeLayoutID, nullptr, &gUCHRDeadKeyState, kKLuchrData, kNoUnicodeLayoutID };
LayoutCache gByteCache { kNoByteLayoutID, nullptr, &gKCHRDeadKeyState, kKLKCHRData, kNoByteLayoutID };

Boolean gDocUseInputWindowP = false;

OSStatus CheckUpdateCache(LayoutCache& ioCache, SInt32 inLayoutID)
{
    // A new layout drops the old data and the pending dead key together. Going from layout 5 to 7
    // with an accent pending sets the state to 0; asking for 5 again while it is cached keeps the
    // accent and returns at once.
    if (inLayoutID != ioCache.id) {
        ioCache.data = nullptr;
        *ioCache.deadKeyState = 0;
    }
    // The id is stored before the lookup, so it stays even if the lookup fails. With the data
    // still null, the next call for the same id looks again but no longer resets the dead-key
    // state.
    ioCache.id = inLayoutID;
    if (ioCache.data != nullptr)
        return noErr;
    KeyboardLayoutRef layout = nullptr;
    OSStatus status = KLGetKeyboardLayoutWithIdentifier(inLayoutID, &layout);
    if (status == noErr && layout == nullptr)
        status = resNotFound;
    if (status == noErr)
        status = KLGetKeyboardLayoutProperty(layout, ioCache.property, &ioCache.data);
    if (status == noErr && ioCache.data == nullptr)
        status = resNotFound;
    // A layout need not have data of both kinds, so resNotFound is an ordinary answer and goes
    // back unreported. Other failures are reported and returned.
    if (status != noErr && status != resNotFound)
        PX_REPORT("err == noErr", "CheckUpdateDocsCache_CantReadLayout", status);
    return status;
}

void ReleaseCache(LayoutCache& ioCache)
{
    ioCache.data = nullptr;
    ioCache.id = ioCache.emptyID;
    *ioCache.deadKeyState = 0;
}

}

ScriptLanguageRecord utGetCurrentScriptInfo(ScriptCode* outScript, LangCode* outLanguage)
{
    // Script and language are read together from the system once and then served from the record,
    // so later changes show here only through utSetCurrentScriptInfo. Either output may be null.
    if (gCurrentSLRec.fScript == kNoScript) {
        gCurrentSLRec.fScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
        gCurrentSLRec.fLanguage = static_cast<LangCode>(GetScriptVariable(gCurrentSLRec.fScript, smScriptLang));
    }
    if (outScript != nullptr)
        *outScript = gCurrentSLRec.fScript;
    if (outLanguage != nullptr)
        *outLanguage = gCurrentSLRec.fLanguage;
    return gCurrentSLRec;
}

ScriptCode utGetCurrentScript()
{
    return utGetCurrentScriptInfo(nullptr, nullptr).fScript;
}

LangCode utGetCurrentScriptLang()
{
    return utGetCurrentScriptInfo(nullptr, nullptr).fLanguage;
}

void utSetCurrentScriptInfo(ScriptCode inScript, LangCode inLanguage)
{
    gCurrentSLRec = { inScript, inLanguage };
}

ScriptCode CurrentValidKeyScript()
{
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    // Falls back to the system script when the keyboard's script is not enabled.
    return GetScriptVariable(keyScript, smScriptEnabled) != 0
        ? keyScript
        : static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
}

UInt32 CheckExistsUCHRKCHR(ScriptCode inScript, Boolean* outHasUnicode, Boolean* outHasBytes)
{
    const UInt32 kinds = GetScriptKeysKindInfo(inScript);
    *outHasUnicode = (kinds & kScriptKeysUchr) != 0;
    *outHasBytes = (kinds & kScriptKeysKCHR) != 0;
    return kinds;
}

OSStatus CheckUpdateDocsUCHRCache(SInt32 inLayoutID)
{
    return CheckUpdateCache(gUnicodeCache, inLayoutID);
}

OSStatus CheckUpdateDocsKCHRCache(SInt32 inLayoutID)
{
    return CheckUpdateCache(gByteCache, inLayoutID);
}

const void* CachedUCHR()
{
    return gUnicodeCache.data;
}

const void* CachedKCHR()
{
    return gByteCache.data;
}

void ReleaseDocsUCHRCache()
{
    ReleaseCache(gUnicodeCache);
}

void ReleaseDocsKCHRCache()
{
    ReleaseCache(gByteCache);
}

// The application's flag covers every document, whatever the document's own property says. A null
// document is allowed and leaves the flag alone to decide.
Boolean utDocNeedsInputWindow(TSMDocumentID inDocument)
{
    return gAppUseInputWindowP
        || (inDocument != nullptr && GetTSMDocumentTypeProperty(inDocument, kTSMDocumentUseInputWindowPropertyTag));
}

OSErr utUpdateDocUseIWFlag(TSMDocumentID inDocument, Boolean inUse)
{
    // An application that is not registered is turned away before the flag or the document
    // changes.
    if (!utTSMAwareApplicationP())
        return tsmNeverRegisteredErr;
    gDocUseInputWindowP = inUse;
    return static_cast<OSErr>(inUse ? SetTSMDocumentTypeProperty(inDocument, kTSMDocumentUseInputWindowPropertyTag)
                                    : ClearTSMDocumentTypeProperty(inDocument, kTSMDocumentUseInputWindowPropertyTag));
}

OSErr utGetAppsUseInputWindowFlag(Boolean* outUsesInputWindow)
{
    *outUsesInputWindow = false;
    if (!utTSMAwareApplicationP())
        return tsmNeverRegisteredErr;
    *outUsesInputWindow = gAppUseInputWindowP;
    return noErr;
}

Boolean IsInputWindowInForce()
{
    Boolean usesInputWindow = false;
    return utGetAppsUseInputWindowFlag(&usesInputWindow) == noErr && usesInputWindow;
}

// The copy is made before the old handle is disposed of, so a failed copy leaves the target as it
// was, and the target may even be the source itself. The source stays the caller's; HandToHand
// overwrites the variable it is given, hence the local one.
OSErr utReplaceHandleWithClone(Handle* ioTarget, Handle inSource)
{
    PX_REQUIRE_AS(inSource != nullptr, "inSource != NULL", "utReplaceHandleWithClone", OSErr { paramErr });
    Handle copy = inSource;
    if (const OSErr err = HandToHand(&copy); err != noErr)
        return err;
    if (*ioTarget != nullptr)
        DisposeHandle(*ioTarget);
    *ioTarget = copy;
    return noErr;
}

OSErr utIsAppTSMAwareAndNotUsingIW()
{
    if (!utTSMAwareApplicationP())
        return tsmNeverRegisteredErr;
    // The application's flag is tested by itself because it counts even when no document is
    // active.
    if (gAppUseInputWindowP || (gActiveDocID != nullptr && utDocNeedsInputWindow(gActiveDocID)))
        return tsmUseInputWindowErr;
    return noErr;
}

// An odd last byte is dropped: with 2-byte characters, 5 bytes give 2 characters, which
// DeUnicodifyUCharCount turns back into 4 bytes.
UInt32 UnicodifyByteCount(UInt32 inByteCount)
{
    return inByteCount / sizeof(UniChar);
}

UInt32 DeUnicodifyUCharCount(UInt32 inCount)
{
    return inCount * sizeof(UniChar);
}

// The name returned is a constant string that the caller must not free. Kinds other than
// kTextServicesMgrPrefs give paramErr and leave the output unset.
OSErr GetTextServicesMgrPrefString(SInt32 inKind, const char** outName)
{
    if (inKind != kTextServicesMgrPrefs)
        return paramErr;
    *outName = kTextServicesMgrPrefsName;
    return noErr;
}

OSStatus GetTextServicesMgrPref(SInt32 inKind, OSType inTag, SInt32 inID, UInt32* ioSize, void* outData)
{
    const char* name = nullptr;
    PX_PROPAGATE(GetTextServicesMgrPrefString(inKind, &name));
    return TBGetToolboxPreference(kKyPreferencesAnyHost, name, inTag, inID, ioSize, outData);
}

OSStatus GetTextServicesMgrPrefHandle(SInt32 inKind, OSType inTag, SInt32 inID, Handle ioData)
{
    UInt32 size = 0;
    // The first read has no buffer and just yields the size; the handle is then resized and the
    // second read fills it.
    PX_PROPAGATE(GetTextServicesMgrPref(inKind, inTag, inID, &size, nullptr));
    SetHandleSize(ioData, static_cast<Size>(size));
    // MemError reports on the latest memory call, so it must be read straight after SetHandleSize.
    PX_PROPAGATE(MemError());
    // The handle is dereferenced only now because resizing can move its block. An empty preference
    // passes null, as there is no byte to write to.
    return GetTextServicesMgrPref(inKind, inTag, inID, &size, size > 0 ? *ioData : nullptr);
}

OSStatus GetTextServiceLanguage(ScriptLanguageRecord* outSLRecord)
try {
    *outSLRecord = utGetCurrentScriptInfo(nullptr, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)
