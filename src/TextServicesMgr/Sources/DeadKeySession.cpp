// A pending dead key is shown in the document as unconfirmed input, as an input method would show it, and is
// replaced by what it composes with the next key.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/Scripts.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// CReventRef carries this key. Return ends a pending dead key, so translating it makes the layout
// give up the dead key's own character, followed by a Return that ShowDeadKey cuts off.
constexpr UInt16 kReturnKeyCode = 36;
constexpr UInt8 kSpaceCode = 0x20;
constexpr UInt8 kReturnCode = 0x0D;
// Character code that RunClearDeadKeyInlineSession needs in order to create a key event. The text
// that matters is set on the event as Unicode right afterwards.
constexpr UInt8 kPlaceholderCharacter = 'a';

/// The process's one session, bound to one document at a time.
struct TSMDeadKeySessionRecord {
    UInt32 prevDeadKeyState = 0;
    // Set when a session opens and null once it closes. ClearDeadKeyInlineSession acts only for
    // this document.
    TSMDocumentID tsmDocumentID = nullptr;
    std::vector<UInt8> unicodeBuf;  ///< The inline text as shown, in Unicode.
    std::vector<UInt8> charCodeBuf; ///< The same, in legacy codes.
    // Made once and kept when a session closes, so later sessions reuse it with a fresh time.
    Ref<EventRef> CReventRef;
    Boolean sessionActive = false;
};

// Allocated by the first key that needs a session and kept from then on. Null therefore means that
// no session has been opened yet, and sessionActive tells whether one is open now.
TSMDeadKeySessionRecord* gDeadKeySession = nullptr;
// True while CompleteDeadKey sends confirmed text. The document's handler may call back into
// ClearDeadKeyInlineSession, which then returns at once instead of closing the session in the
// middle of the step.
bool sSafeguardAgainstRecursion = false;

// Lays out a TextRangeArray of variable length in a byte buffer: the header up to fRange, then one
// TextRange for each entry. The vector's size is thus the exact byte count that the event
// parameter needs.
std::vector<UInt8> RangeArray(std::initializer_list<TextRange> inRanges)
{
    std::vector<UInt8> bytes(offsetof(TextRangeArray, fRange) + inRanges.size() * sizeof(TextRange));
    auto* array = reinterpret_cast<TextRangeArray*>(bytes.data());
    array->fNumOfRanges = static_cast<SInt16>(inRanges.size());
    std::ranges::copy(inRanges, array->fRange);
    return bytes;
}

// Only forgets the state. Nothing is sent to the document, so text that must disappear from it has
// to be replaced before this call.
void CloseSession(TSMDeadKeySessionRecord& ioSession)
{
    ioSession.sessionActive = false;
    ioSession.prevDeadKeyState = 0;
    ioSession.tsmDocumentID = nullptr;
    ioSession.unicodeBuf.clear();
    ioSession.charCodeBuf.clear();
}

ScriptLanguageRecord CurrentScriptLanguage()
{
    return utGetCurrentScriptInfo(nullptr, nullptr);
}

/// The confirmed text after the application's filter, with its codes for a document that takes legacy text.
void FilterConfirmedText(
    TSMDocumentID inDocument, Boolean inUnicodeDoc, std::vector<UInt8>& ioUnicode, std::vector<UInt8>& ioCodes)
{
    std::vector<UniChar> filtered;
    bool answered = false;
    // On an error or without an answer both buffers stay as they were. An answer of no characters
    // does count: it empties both, and the update then only removes what was shown.
    if (SendFilterTextEvent(inDocument, static_cast<UInt32>(ioUnicode.size()),
            reinterpret_cast<const UniChar*>(ioUnicode.data()), filtered, answered)
            != noErr
        || !answered)
        return;
    const auto* bytes = reinterpret_cast<const UInt8*>(filtered.data());
    ioUnicode.assign(bytes, bytes + filtered.size() * sizeof(UniChar));
    // The old codes belong to the unfiltered text. A Unicode document does not use them, so they
    // are rebuilt only for a legacy one.
    ioCodes.clear();
    if (ioUnicode.empty() || inUnicodeDoc)
        return;
    // Room for one code per byte of Unicode, which is two per UniChar: 3 characters take 6 bytes
    // and get 6 codes of room. The final resize cuts this to the count converted, or to nothing if
    // the conversion fails.
    ioCodes.resize(ioUnicode.size());
    UInt32 count = 0;
    const ScriptLanguageRecord current = CurrentScriptLanguage();
    if (ConvertEventUniCharsToCharCodes(current.fScript, current.fLanguage, kUnicodeLooseMappingsMask,
            static_cast<UInt32>(ioUnicode.size()), filtered.data(), &count, ioCodes.data())
        != noErr)
        count = 0;
    ioCodes.resize(count);
}

// Replaces the inline text on show with new text, either confirmed for good or still unconfirmed.
// Both forms of the text come by value because the filter may rewrite them; the kind of document
// decides which one is sent. With nothing to insert and nothing to remove, no event goes out, the
// result is noErr and outGoodEvent is false.
OSErr SendUpdateActiveInputAreaForDeadKey(TSMDeadKeySessionRecord& ioSession, Boolean inConfirm, Boolean inUnicodeDoc,
    std::vector<UInt8> inUnicode, std::vector<UInt8> inCodes, Boolean* outGoodEvent)
{
    const TSMDocumentID document = ioSession.tsmDocumentID;
    if (inConfirm && !inUnicode.empty())
        FilterConfirmedText(document, inUnicodeDoc, inUnicode, inCodes);
    const std::vector<UInt8>& text = inUnicodeDoc ? inUnicode : inCodes;
    const std::vector<UInt8>& shown = inUnicodeDoc ? ioSession.unicodeBuf : ioSession.charCodeBuf;
    const bool good = !text.empty() || !shown.empty();
    if (outGoodEvent != nullptr)
        *outGoodEvent = good;
    if (!good)
        return noErr;

    Ref<EventRef> event;
    PX_TRY(
        CreateTextInputEvent(kEventTextInputUpdateActiveInputArea, 0, event.Out()), "SendUpdateForDeadKey_CantCreate");
    const ScriptLanguageRecord current = CurrentScriptLanguage();
    const auto length = static_cast<SInt32>(text.size());
    static constexpr UInt8 kDummy = 0;
    PX_PROPAGATE(SetTextInputEventComponentInstance(event, nullptr));
    PX_PROPAGATE(SetTextInputEventTSMRefCon(event, GetTSMDocumentRefCon(document)));
    PX_PROPAGATE(SetTextInputEventScriptLanguageRec(event, &current));
    // An empty vector may have a null data pointer, so the address of a dummy byte goes with the
    // length of 0.
    PX_PROPAGATE(SetTextInputEventText(event, text.empty() ? &kDummy : text.data(), static_cast<UInt32>(text.size())));
    // Confirmed text is fixed over its whole length; a fix length of 0 keeps all of it
    // unconfirmed.
    const SInt32 fixLength = inConfirm ? length : 0;
    PX_PROPAGATE(SetTextInputEventFixLength(event, fixLength));
    // A pair of old and new range, in bytes. One UniChar replaced by another gives 0–2 and 0–2;
    // removing it gives 0–2 and 0–0.
    const std::vector<UInt8> update = RangeArray({ { 0, static_cast<SInt32>(shown.size()), 0 }, { 0, length, 0 } });
    PX_PROPAGATE(SetTextInputEventTextUpdateRange(event, update.data(), static_cast<UInt32>(update.size())));
    // This has to follow the range above, because "shown" refers to one of these buffers and its
    // size would already be 0. After an unconfirmed update ShowDeadKey fills them again.
    ioSession.unicodeBuf.clear();
    ioSession.charCodeBuf.clear();
    if (!inConfirm && fixLength == 0) {
        const std::vector<UInt8> hilite =
            RangeArray({ { 0, length, kTSMHiliteSelectedRawText }, { length, length, kTSMHiliteCaretPosition } });
        PX_PROPAGATE(SetTextInputEventTextHiliteRange(event, hilite.data(), static_cast<UInt32>(hilite.size())));
    }
    return static_cast<OSErr>(SendTSMEvent(document, event, false, true));
}

/// Translates the key again as if no dead key were pending.
OSStatus TranslateWithoutDeadKey(EventRef inEvent, Boolean inHasUnicode, Boolean inHasBytes, CodesMode inMode,
    TSMTempDeadKeyStorageRecord& outStorage)
{
    outStorage.existsUchr = inHasUnicode;
    outStorage.existsKCHR = inHasBytes;
    return TSMKeyTranslateEventWithoutDeadKey(inEvent, nullptr, &outStorage, 0, inMode);
}

// The whole must be longer than the tail; equal texts do not count, since nothing would precede
// the tail to be confirmed.
bool EndsWith(std::span<const UInt8> inWhole, std::span<const UInt8> inTail)
{
    return inWhole.size() > inTail.size()
        && std::equal(inTail.begin(), inTail.end(), inWhole.end() - static_cast<ptrdiff_t>(inTail.size()));
}

/// What precedes a tail of this length. Codes no longer than the key's own have nothing before their tail, as on a
/// layout whose two kinds of data disagree on the dead key: none is confirmed, where the count wrapped below zero.
size_t CountBeforeTail(size_t inWhole, size_t inTail)
{
    // Three codes with a tail of one leave 2; one code with a tail of two leaves 1 - 1 = 0.
    return inWhole - std::min(inWhole, inTail);
}

std::span<const UInt8> UnicodeBytes()
{
    return { reinterpret_cast<const UInt8*>(gUnicodeBuf), gUnicodeByteCount };
}

// Confirms what the dead key and the next key gave together, held in the global buffers. That text
// is compared with what the key gives alone. Acute then x may give "´x", 4 bytes, ending in the
// key's own 2: the accent is confirmed and "x" stays in the globals and the event as an ordinary
// key. Acute then e gives "é", which does not end in "e": all of it is confirmed and both counts
// become 0.
OSStatus CompleteDeadKey(TSMDeadKeySessionRecord& ioSession, Boolean inHasUnicode, Boolean inHasBytes,
    Boolean inUnicodeDoc, EventRef inEvent, Boolean* ioCodesReady, Boolean* outTrailing)
{
    // A legacy document is sent codes, so they must exist before the comparison. They are put on
    // the event too, and the flag tells the caller they are ready.
    if (!inUnicodeDoc && !*ioCodesReady) {
        const ScriptLanguageRecord current = CurrentScriptLanguage();
        PX_PROPAGATE(ConvertEventUniCharsToCharCodes(current.fScript, current.fLanguage, kUnicodeLooseMappingsMask,
            gUnicodeByteCount, gUnicodeBuf, &gCharCodeCount, gCharCodeBuf));
        *ioCodesReady = true;
        PX_PROPAGATE(SetKeyboardEventKivCharCodes(inEvent, gCharCodeBuf, gCharCodeCount));
    }
    const CodesMode mode = inUnicodeDoc ? (*ioCodesReady ? CodesMode::Tolerant : CodesMode::None) : CodesMode::Required;
    TSMTempDeadKeyStorageRecord alone;
    PX_PROPAGATE(TranslateWithoutDeadKey(inEvent, inHasUnicode, inHasBytes, mode, alone));
    const std::span<const UInt8> aloneUnicode(reinterpret_cast<const UInt8*>(alone.unicodeBuf), alone.unicodeByteCount);
    const std::span<const UInt8> codes(gCharCodeBuf, gCharCodeCount);
    const std::span<const UInt8> aloneCodes(alone.charCodeBuf, alone.charCodeCount);
    // The codes can veto the split only when they are longer than the key's own. With one code on
    // each side the Unicode decides, and CountBeforeTail then confirms 0 codes.
    const bool twoPass = EndsWith(UnicodeBytes(), aloneUnicode)
        && (!*ioCodesReady || codes.size() <= aloneCodes.size() || EndsWith(codes, aloneCodes));
    const size_t unicodeToConfirm = twoPass ? gUnicodeByteCount - aloneUnicode.size() : gUnicodeByteCount;
    const size_t codesToConfirm = !*ioCodesReady ? 0
        : twoPass                                ? CountBeforeTail(gCharCodeCount, aloneCodes.size())
                                                 : gCharCodeCount;
    sSafeguardAgainstRecursion = true;
    const OSErr sent = SendUpdateActiveInputAreaForDeadKey(ioSession, true, inUnicodeDoc,
        { UnicodeBytes().begin(), UnicodeBytes().begin() + static_cast<ptrdiff_t>(unicodeToConfirm) },
        { gCharCodeBuf, gCharCodeBuf + codesToConfirm }, nullptr);
    sSafeguardAgainstRecursion = false;
    if (!twoPass) {
        // Zero counts mark the key's text as used up; RunDeadKeyInlineSession reads the Unicode
        // count to see whether a new dead key may be shown.
        gUnicodeByteCount = gCharCodeCount = 0;
        return sent;
    }
    // The globals and the event must agree on what is left of the key, so both are overwritten
    // with its text alone.
    std::copy_n(alone.unicodeBuf, kKeyUnicodeCapacity, gUnicodeBuf);
    gUnicodeByteCount = alone.unicodeByteCount;
    SetKeyboardEventUnicodes(inEvent, gUnicodeBuf, gUnicodeByteCount);
    if (*ioCodesReady) {
        std::copy_n(alone.charCodeBuf, kKeyCharCodeCapacity, gCharCodeBuf);
        gCharCodeCount = alone.charCodeCount;
        SetKeyboardEventKivCharCodes(inEvent, gCharCodeBuf, gCharCodeCount);
    }
    Boolean hasUnicode = false;
    Boolean hasBytes = false;
    CheckExistsUCHRKCHR(utGetCurrentScript(), &hasUnicode, &hasBytes);
    *outTrailing = GetDeadKeyState(hasUnicode) != 0 && gUnicodeByteCount > 0;
    return sent;
}

/// Shows the pending dead key's own character: what the Return key gives after it, without the Return.
OSStatus ShowDeadKey(TSMDeadKeySessionRecord& ioSession, Boolean inHasUnicode, Boolean inHasBytes, UInt32 inPending,
    Boolean inUnicodeDoc, bool& outClose)
{
    TSMTempDeadKeyStorageRecord standalone;
    standalone.existsUchr = inHasUnicode;
    standalone.existsKCHR = inHasBytes;
    OSStatus status = TSMKeyTranslateEvent(
        ioSession.CReventRef, nullptr, &standalone, 0, inUnicodeDoc ? CodesMode::None : CodesMode::Required);
    // The layout has only Unicode data and gave no legacy codes. The key is translated again for
    // Unicode alone, and a space stands for the dead key, with a Return behind it for the trimming
    // below to remove: 2 codes become 1.
    if (status != noErr && !inUnicodeDoc && inHasUnicode && !inHasBytes) {
        status = TSMKeyTranslateEvent(ioSession.CReventRef, nullptr, &standalone, 0, CodesMode::None);
        standalone.charCodeBuf[0] = kSpaceCode;
        standalone.charCodeBuf[1] = kReturnCode;
        standalone.charCodeCount = 2;
    }
    PX_PROPAGATE(status);
    // Counted in bytes: 4 become 2. The test keeps an empty result from wrapping below zero.
    if (standalone.unicodeByteCount > 1)
        standalone.unicodeByteCount -= sizeof(UniChar);
    if (!inUnicodeDoc && standalone.charCodeCount > 0)
        --standalone.charCodeCount;
    const auto* unicode = reinterpret_cast<const UInt8*>(standalone.unicodeBuf);
    std::vector<UInt8> shownUnicode(unicode, unicode + standalone.unicodeByteCount);
    std::vector<UInt8> shownCodes(standalone.charCodeBuf, standalone.charCodeBuf + standalone.charCodeCount);
    Boolean good = false;
    // The vectors are passed as copies, because they are still needed afterwards. They become the
    // session's shown text only once the send has succeeded, as the send itself clears the
    // session's buffers.
    PX_PROPAGATE(SendUpdateActiveInputAreaForDeadKey(ioSession, false, inUnicodeDoc, shownUnicode, shownCodes, &good));
    // There was nothing to show and nothing to replace, so the session ends without an error.
    if (!good) {
        outClose = true;
        return noErr;
    }
    ioSession.prevDeadKeyState = inPending;
    ioSession.unicodeBuf = std::move(shownUnicode);
    if (!inUnicodeDoc)
        ioSession.charCodeBuf = std::move(shownCodes);
    return noErr;
}

/// Runs one step of the session. A step that memory runs short for fails as any other does: the session closes,
/// rather than stay open over text that the step may have half replaced.
template<typename Step>
OSStatus ClosingOnShortage(Step inStep)
{
    const OSStatus status = CallGuarded("DeadKeyInlineSession", inStep, OSStatus { memFullErr });
    if (status != memFullErr)
        return status;
    // An exception during the send in CompleteDeadKey skips the line that resets this flag. Left
    // true, it would make ClearDeadKeyInlineSession do nothing.
    sSafeguardAgainstRecursion = false;
    // The step may have failed while allocating the record itself, in which case there is none to
    // close.
    if (gDeadKeySession != nullptr)
        CloseSession(*gDeadKeySession);
    return status;
}

OSStatus RunDeadKeyInlineSession(Boolean inHasUnicode, Boolean inHasBytes, UInt32 inPendingState, Boolean inUnicodeDoc,
    TSMDocumentID inDocument, EventRef inEvent, Boolean* ioCodesReady, Boolean* outTrailing)
{
    *outTrailing = false;
    if (gDeadKeySession == nullptr)
        gDeadKeySession = new (std::nothrow) TSMDeadKeySessionRecord;
    if (gDeadKeySession == nullptr)
        return memFullErr;
    TSMDeadKeySessionRecord& session = *gDeadKeySession;
    if (!session.sessionActive) {
        session.prevDeadKeyState = 0;
        session.tsmDocumentID = inDocument;
        // sessionActive is set only after the event exists, so a failure here leaves the session
        // closed.
        if (session.CReventRef == nullptr
            && CreateKeyboardEvent(kEventRawKeyDown, 0, 0, kReturnKeyCode, 0, session.CReventRef.Out()) != noErr)
            return memFullErr;
        session.sessionActive = true;
    }
    SetEventTime(session.CReventRef, GetCurrentEventTime());
    SetKeyboardEventKeyCode(session.CReventRef, kReturnKeyCode);

    OSStatus status = noErr;
    // Text in the global buffer means that a key has produced something to confirm; with none, the
    // key was only a dead key.
    if (gUnicodeByteCount > 0)
        status = CompleteDeadKey(session, inHasUnicode, inHasBytes, inUnicodeDoc, inEvent, ioCodesReady, outTrailing);
    // After a failure the pending state no longer counts, and the session closes.
    const UInt32 pending = status == noErr ? inPendingState : 0;
    bool close = status != noErr || pending == 0;
    // The count is read again because CompleteDeadKey may just have set it to 0. One key can thus
    // confirm text and leave a new dead key, which is shown here. If the key's own text remains,
    // nothing is shown but the session stays open.
    if (!close && gUnicodeByteCount == 0)
        status = ShowDeadKey(session, inHasUnicode, inHasBytes, pending, inUnicodeDoc, close);
    if (close || status != noErr)
        CloseSession(session);
    return status;
}

// Relies on ClearDeadKeyInlineSession having checked that the record exists and is active for this
// document.
OSStatus RunClearDeadKeyInlineSession(TSMDocumentID inDocument)
{
    TSMDeadKeySessionRecord& session = *gDeadKeySession;
    // Drops the pending state so that the next key does not compose with a dead key no longer on
    // show.
    SaveDeadKeyState(0);
    // Confirming empty text removes the inline text: the old range is replaced by one of length 0.
    // The filter is not asked, as there is nothing to filter.
    OSStatus status =
        SendUpdateActiveInputAreaForDeadKey(session, true, utIsTSMDocUnicodeAware(inDocument), {}, {}, nullptr);
    PX_CHECK(status == noErr, "ClearDeadKeyInlineSession_CantRemoveText");
    // Text still in the global buffer is sent as ordinary input, but only once the inline text is
    // gone.
    if (status == noErr && gUnicodeByteCount > 0) {
        Ref<EventRef> key;
        status = CreateKeyboardEvent(kEventRawKeyDown, 0, kPlaceholderCharacter, 0, 0, key.Out());
        if (status == noErr) {
            SetKeyboardEventUnicodes(key, gUnicodeBuf, gUnicodeByteCount);
            status = SendUnicodeTextOvToUnicodeDoc(
                inDocument, utGetCurrentScript(), gUnicodeByteCount, gUnicodeBuf, gCharCodeCount, gCharCodeBuf, key);
        }
        PX_CHECK(status == noErr, "ClearDeadKeyInlineSession_CantSendText");
    }
    // Closes even when a send failed, so no session outlives the cleared dead key state.
    CloseSession(session);
    return status;
}

}

// Takes one translated key through the session, opening it if needed. Text in the global buffers
// is confirmed in place of the inline text, then a dead key still pending is shown; the session
// closes when none is pending or a step fails. On return the global buffers hold what is left for
// the caller to handle as an ordinary key.
OSStatus ProcessDeadKeyInlineSession(Boolean inHasUnicode, Boolean inHasBytes, UInt32 inPendingState,
    Boolean inUnicodeDoc, TSMDocumentID inDocument, EventRef inEvent, Boolean* ioCodesReady, Boolean* outTrailing)
{
    return ClosingOnShortage([&] {
        return RunDeadKeyInlineSession(
            inHasUnicode, inHasBytes, inPendingState, inUnicodeDoc, inDocument, inEvent, ioCodesReady, outTrailing);
    });
}

// Ends the session by removing its inline text. It does nothing and returns noErr for a null
// document, for one the session is not bound to, without an open session, or when called during
// the send in CompleteDeadKey.
OSStatus ClearDeadKeyInlineSession(TSMDocumentID inDocument)
{
    if (inDocument == nullptr || gDeadKeySession == nullptr || !gDeadKeySession->sessionActive
        || gDeadKeySession->tsmDocumentID != inDocument || sSafeguardAgainstRecursion)
        return noErr;
    return ClosingOnShortage([&] { return RunClearDeadKeyInlineSession(inDocument); });
}

// Tells whether a session is open for any document, not for which one.
Boolean IsDeadKeySessionActive()
{
    return gDeadKeySession != nullptr && gDeadKeySession->sessionActive;
}
