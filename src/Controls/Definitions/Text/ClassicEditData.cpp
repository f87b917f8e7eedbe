// The classic edit text field's data tags, its password bullets, character offsets in two-byte scripts, the
// services it offers and what it tells accessibility clients.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Definitions/Text/ClassicDefinitionSupport.h"
#include "Controls/Definitions/Text/ClassicEditField.h"
#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/AXElement.h>
#include <Platform/AXValue.h>
#include <Platform/KyArray.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/International.h>
#include <Plexa/Scrap.h>
#include <Plexa/ServiceEvents.h>

#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <span>
#include <vector>

namespace {

// Gets and sets the data of a classic edit text field by tag, and answers its service and
// accessibility events. A password field has two text records: a hidden one with the real bytes
// and a visible one with a bullet for each character. New hidden text is followed by
// SyncBulletsToPassword, and selections pass between the two as character offsets, since a
// character and its bullet may differ in bytes. Changes to a record are made in its port with the
// field's style in place. Strings become legacy bytes on the way in and are decoded by the font's
// encoding on the way out.
constexpr OSType kKindTag = kControlKindTag;
constexpr OSType kTextFlavor = 'TEXT';
constexpr UInt16 kBulletToken = 78;
constexpr UInt8 kDefaultBullet = 0x80;
// Both the array in Bullet and the check in MapTokenToString rest on this length.
constexpr size_t kLongestBullet = 2;
constexpr UInt8 kLossByte = 1;
constexpr LangCode kAnyLanguage = -128;
constexpr RegionCode kAnyRegion = -128;

/// A bullet: one or two bytes, held without memory of its own.
class Bullet {
public:
    Bullet() = default;
    explicit Bullet(UInt8 inByte) { Append(inByte); }

    // A byte beyond the longest bullet makes at() throw, so callers check the count first, as
    // MapTokenToString does.
    void Append(UInt8 inByte) { fBytes.at(fCount++) = inByte; }
    std::span<const UInt8> Bytes() const { return { fBytes.data(), fCount }; }

private:
    std::array<UInt8, kLongestBullet> fBytes {};
    size_t fCount = 0;
};

bool HasFocus(const EditTextGlobals& inGlobals)
{
    return inGlobals.Data().focus != kControlNoPart;
}

/// The characters the field shows: its own in the dialog variant, else the visible record's.
Handle TextHandleOf(const EditTextGlobals& inGlobals)
{
    return IsDialogVariant(inGlobals) ? inGlobals.Data().dialogText : TEGetText(inGlobals.Data().text);
}

GrafPtr PortOf(TEHandle inRecord)
{
    return (**inRecord).inPort;
}

/// Runs the work in the record's port with the field's style in place.
template<typename Work>
void InRecordPort(const EditTextGlobals& inGlobals, TEHandle inRecord, Work inWork)
{
    // The port is switched before FieldOrigin saves and shifts the drawing state, and because
    // locals end in reverse order, that state is restored before the port is switched back.
    // Swapping these two lines would shift the caller's port instead.
    const SavedPort port(PortOf(inRecord) != nullptr ? PortOf(inRecord) : GetSkGlobalsThePort());
    const FieldOrigin origin(inGlobals.control);
    WithTextStyle(inGlobals, inWork);
}

// Confirms text that an input method still holds open, so that a read or a change that follows
// meets settled text. A field without a document has nothing to confirm.
void FixInlineInput(const EditTextGlobals& inGlobals)
{
    if (inGlobals.Data().tsmDocument != nullptr)
        FixTSMDocument(inGlobals.Data().tsmDocument);
}

OSStatus CopyHandleBytes(Handle inText, ControlDataAccessRec& ioAccess)
{
    const Size length = inText != nullptr ? GetHandleSize(inText) : 0;
    // A buffer of a negative size has no room at all.
    if (ioAccess.dataPtr != nullptr && length > 0)
        std::memcpy(ioAccess.dataPtr, *inText, static_cast<size_t>(std::clamp<Size>(ioAccess.size, 0, length)));
    // The size becomes the full length of the text, not the number of bytes copied. A buffer of 4
    // for a text of 10 bytes receives the first 4, and the caller sees a size of 10 and noErr,
    // from which it can tell that the text was cut.
    ioAccess.size = length;
    return noErr;
}

/// The field's bytes decoded in the encoding of its font.
KyStringRef CopyDecoded(const EditTextGlobals& inGlobals, Handle inText, SInt32 inStart, SInt32 inEnd)
{
    const TextEncoding encoding =
        GetEncodingFromFont(inGlobals.control, &inGlobals.Data().style, inGlobals.useWindowFont);
    const Size length = inText != nullptr ? GetHandleSize(inText) : 0;
    // The offsets may be larger than the text, so the start is held within it first and the end
    // then between the start and the length. In a text of 5 bytes, 3 to 9 becomes 3 to 5, and 8 to
    // 9 becomes the empty range 5 to 5. A null handle has length 0, so nothing is read through the
    // null pointer.
    const SInt32 start = std::clamp<SInt32>(inStart, 0, static_cast<SInt32>(length));
    const SInt32 end = std::clamp<SInt32>(inEnd, start, static_cast<SInt32>(length));
    const auto* bytes = inText != nullptr ? reinterpret_cast<const UInt8*>(*inText) : nullptr;
    return KyStringCreateWithBytes(nullptr, bytes + start, end - start, encoding, false);
}

KyStringRef CopyKyString(const EditTextGlobals& inGlobals)
{
    // The largest end offset means the whole text, as CopyDecoded cuts it down to the length.
    return CopyDecoded(inGlobals, TextHandleOf(inGlobals), 0, SInt32 { INT32_MAX });
}

KyStringRef CopySelectedKyString(const EditTextGlobals& inGlobals)
{
    // The offsets come from the visible record even when the bytes come from the dialog's own
    // handle; CopyDecoded keeps them within those bytes.
    const TEHandle record = inGlobals.Data().text;
    return CopyDecoded(inGlobals, TextHandleOf(inGlobals), (**record).selStart, (**record).selEnd);
}

/// A string's bytes in its best legacy encoding; the caller disposes of them.
OSStatus BytesOfString(KyStringRef inString, Ptr* outBytes, Size* outLength)
{
    // The call insists on a place for a converted string, but only the encoding it returns is
    // used.
    Str255 unused {};
    const TextEncoding encoding = KyStringGetBestEncodingAndString(inString, unused);
    return GetTextPtrFromKyString(inString, encoding, outBytes, outLength);
}

/// Whether a record holds that many bytes of text: one whose text memory could not take new bytes keeps the old.
OSStatus TookText(TEHandle inRecord, Size inLength)
{
    const Handle text = TEGetText(inRecord);
    return text != nullptr && GetHandleSize(text) == inLength ? OSStatus { noErr } : OSStatus { memFullErr };
}

OSStatus SetPasswordBytes(const EditTextGlobals& inGlobals, const void* inBytes, Size inLength)
{
    const TEHandle hidden = inGlobals.Data().password;
    // Text that is too long is cut, and the cut length is what TookText compares with, so cutting
    // does not count as a failure.
    const Size length = std::clamp<Size>(inLength, 0, kTEMaxLength);
    OSStatus status = noErr;
    InRecordPort(inGlobals, hidden, [&] {
        TESetText(inBytes, static_cast<SInt32>(length), hidden);
        status = TookText(hidden, length);
    });
    // The bullets are rebuilt even when the record could not take the new bytes, so that they
    // match what it holds now.
    SyncBulletsToPassword(inGlobals);
    return status;
}

/// Converts a string and hands its bytes to the work, which does not keep them; answers the work's status.
template<typename Work>
OSStatus WithStringBytes(KyStringRef inString, Work inWork)
{
    Ptr bytes = nullptr;
    Size length = 0;
    // A failed conversion leaves before there is anything to dispose of. After a success the bytes
    // are freed whatever the work answers, so the work must copy what it wants to keep.
    PX_PROPAGATE(BytesOfString(inString, &bytes, &length));
    const OSStatus status = inWork(bytes, length);
    DisposePtr(bytes);
    return status;
}

void SetSelection(const EditTextGlobals& inGlobals, SInt32 inStart, SInt32 inEnd)
{
    const TEHandle record = inGlobals.Data().text;
    InRecordPort(inGlobals, record, [&] {
        // Confirming inline input can itself move the selection, so it comes before the new one is
        // set.
        FixInlineInput(inGlobals);
        TESetSelect(inStart, inEnd, record);
    });
    // Clients select among the bullets, and the hidden record has to follow, or the next paste
    // would replace the wrong characters of the password.
    if (IsPasswordField(inGlobals))
        SyncPasswordSelectionToBulletSelection(inGlobals);
}

// Scripts and offsets.

ScriptCode ScriptOf(TEHandle inRecord)
{
    return FontToScript((**inRecord).txFont);
}

bool IsSingleByteScript(ScriptCode inScript)
{
    return (GetScriptVariable(inScript, smScriptFlags) & kScriptFlagSingleByte) != 0;
}

bool EndsCharacter(const UInt8* inBytes, SInt16 inOffset, ScriptCode inScript)
{
    const SInt16 type = CharacterByteType(inBytes, inOffset, inScript);
    // Exactly one byte of each whole character passes this test: its only byte or its last.
    // Counting such bytes therefore counts characters, and a first byte whose partner is cut off
    // adds nothing.
    return type == smSingleByte || type == smLastByte;
}

SInt16 CountCharacters(const UInt8* inBytes, SInt32 inByteCount, ScriptCode inScript)
{
    if (inByteCount <= 0)
        return 0;
    // Where every character is one byte the count is the length, and the walk below can be
    // skipped.
    if (IsSingleByteScript(inScript))
        return static_cast<SInt16>(inByteCount);
    SInt16 count = 0;
    // A two-byte character followed by a one-byte one makes three bytes, of which the second and
    // the third end a character, so the count is 2.
    for (SInt32 offset = 0; offset < inByteCount; ++offset)
        count = static_cast<SInt16>(count + (EndsCharacter(inBytes, static_cast<SInt16>(offset), inScript) ? 1 : 0));
    return count;
}

// The reverse of CountCharacters: the bytes that the first so many characters take up. In a text
// of a two-byte and a one-byte character, 1 gives 2 and 2 gives 3. When the text has fewer
// characters than asked for, the answer is its whole length, and zero or a negative count gives 0.
SInt16 CountBytes(const UInt8* inBytes, SInt32 inByteCount, SInt32 inCharacters, ScriptCode inScript)
{
    if (inCharacters <= 0)
        return 0;
    if (IsSingleByteScript(inScript))
        return static_cast<SInt16>(std::min(inCharacters, inByteCount));
    SInt32 seen = 0;
    for (SInt32 offset = 0; offset < inByteCount; ++offset) {
        if (EndsCharacter(inBytes, static_cast<SInt16>(offset), inScript) && ++seen == inCharacters)
            return static_cast<SInt16>(offset + 1);
    }
    return static_cast<SInt16>(inByteCount);
}

/// Runs the work over a record's locked bytes.
template<typename Work>
auto WithLockedText(TEHandle inRecord, Work inWork)
{
    const Handle text = (**inRecord).hText;
    // The work calls into the script routines with a bare pointer, so the block must not move
    // meanwhile. The earlier state is restored rather than simply unlocked, because a caller may
    // have locked the handle itself. The work must not return a pointer into the text.
    const SInt8 state = HGetState(text);
    HLock(text);
    // A text that memory could not take leaves the length ahead of the bytes until the record is next entered.
    const auto length = static_cast<SInt32>(std::min<Size>((**inRecord).teLength, GetHandleSize(text)));
    const auto result = inWork(reinterpret_cast<const UInt8*>(*text), length);
    HSetState(text, state);
    return result;
}

void TEGetSelectedCharRange(TEHandle inRecord, SInt16* outStart, SInt16* outEnd)
{
    // The record keeps its selection in bytes. Each end is turned into a count of the characters
    // before it, after being held within the bytes that are really there.
    const ScriptCode script = ScriptOf(inRecord);
    const auto [start, end] = WithLockedText(inRecord, [&](const UInt8* inBytes, SInt32 inLength) {
        const auto count = [&](SInt32 inOffset) {
            return CountCharacters(inBytes, std::min(inOffset, inLength), script);
        };
        return std::pair { count((**inRecord).selStart), count((**inRecord).selEnd) };
    });
    *outStart = start;
    *outEnd = end;
}

void TESetSelectedCharRange(TEHandle inRecord, SInt16 inStart, SInt16 inEnd)
{
    // A reversed range is reported, but the work goes on with it.
    PX_CHECK(inStart <= inEnd);
    const ScriptCode script = ScriptOf(inRecord);
    const auto [start, end] = WithLockedText(inRecord, [&](const UInt8* inBytes, SInt32 inLength) {
        // Offsets past the last character are brought back to it, so 7 in a text of 5 characters
        // selects up to the end.
        const SInt16 characters = CountCharacters(inBytes, inLength, script);
        const auto bytes = [&](SInt16 inCharacter) {
            return CountBytes(inBytes, inLength, std::min(inCharacter, characters), script);
        };
        return std::pair { bytes(inStart), bytes(inEnd) };
    });
    TESetSelect(start, end, inRecord);
}

// Looks up a token's text in a script's table. Word 1 of the table holds the last token and the
// words from 2 on hold one offset per token, counted from the start of the table. At that offset
// stands a length byte, then the characters. For token 78 the offset is word 80, at bytes 160 and
// 161; if it reads 300, byte 300 is the length and the text starts at byte 301. Anything missing
// or out of range gives no value.
std::optional<Bullet> MapTokenToString(ScriptCode inScript, UInt16 inToken)
{
    constexpr size_t kLastTokenWord = 1, kFirstOffsetWord = 2;
    Handle table = nullptr;
    SInt32 offset = 0, length = 0;
    GetIntlResourceTable(inScript, smUnTokenTable, &table, &offset, &length);
    if (table == nullptr || offset < 0 || length <= 0)
        return std::nullopt;
    // The table may claim more than its handle holds, so the nearer of the two ends counts. All
    // reads go through byteAt, which answers nothing from there on.
    const size_t end = std::min<size_t>(static_cast<size_t>(GetHandleSize(table)), size_t(offset) + size_t(length));
    const auto byteAt = [&](size_t inIndex) -> std::optional<UInt8> {
        const size_t place = static_cast<size_t>(offset) + inIndex;
        return place < end ? std::optional<UInt8>((*table)[place]) : std::nullopt;
    };
    const auto wordAt = [&](size_t inIndex) -> std::optional<size_t> {
        const auto high = byteAt(2 * inIndex), low = byteAt(2 * inIndex + 1);
        // The high byte comes first in the table, so words are put together byte by byte and do
        // not depend on the processor's order.
        return high && low ? std::optional<size_t>(size_t(*high) << CHAR_BIT | *low) : std::nullopt;
    };
    const auto last = wordAt(kLastTokenWord);
    // A token after the last has no offset word; reading on would take text for an offset.
    if (!last || inToken > *last)
        return std::nullopt;
    const auto entry = wordAt(kFirstOffsetWord + inToken);
    const auto count = entry ? byteAt(*entry) : std::nullopt;
    // An empty text could not show that a character is there, and a longer one does not fit in a
    // Bullet. The caller then falls back on its default.
    if (!count || *count == 0 || *count > kLongestBullet)
        return std::nullopt;
    Bullet bullet;
    for (size_t index = 1; index <= *count; ++index) {
        const auto byte = byteAt(*entry + index);
        if (!byte)
            return std::nullopt;
        bullet.Append(*byte);
    }
    return bullet;
}

SInt16 CountPasswordCharacters(ScriptCode inScript, const EditTextGlobals& inGlobals)
{
    // The script is the caller's, which SyncBulletsToPassword takes from the visible record. An
    // empty text is answered at once, without locking its handle.
    const TEHandle hidden = inGlobals.Data().password;
    if ((**hidden).teLength == 0 || GetHandleSize((**hidden).hText) == 0)
        return 0;
    return WithLockedText(
        hidden, [&](const UInt8* inBytes, SInt32 inLength) { return CountCharacters(inBytes, inLength, inScript); });
}

void RedrawBullets(const EditTextGlobals& inGlobals)
{
    if (!IsControlVisible(inGlobals.control))
        return;
    if (IsCompositedField(inGlobals.control)) {
        // A composited field may be drawn only in its window's next pass, so it is just marked;
        // the drawing below is for a field that draws straight into the port.
        PxViewSetNeedsDisplay(inGlobals.control, true);
        return;
    }
    const TEHandle record = inGlobals.Data().text;
    const Rect view = (**record).viewRect;
    // With no text left there is nothing to update, but the old bullets are still on the screen
    // and have to be erased.
    if ((**record).teLength > 0)
        TEUpdate(&view, record);
    else
        EraseRect(&view);
}

// Get and set, tag by tag.

OSStatus GetPasswordString(const EditTextGlobals& inGlobals, ControlDataAccessRec& ioAccess)
{
    // A field without a password answers like a request without a buffer: the size is given, the
    // buffer is left as it was and the status is noErr.
    if (!IsPasswordField(inGlobals) || ioAccess.dataPtr == nullptr) {
        ioAccess.size = sizeof(KyStringRef);
        return noErr;
    }
    // The size is checked before the string is made, because AnswerValue would refuse a wrong one
    // and nobody would then release the string. On success the reference passes to the caller.
    if (ioAccess.size != Size { sizeof(KyStringRef) })
        return kDataSizeMismatchErr;
    const TEHandle hidden = inGlobals.Data().password;
    KyStringRef string = nullptr;
    InRecordPort(inGlobals, hidden, [&] { string = CopyDecoded(inGlobals, TEGetText(hidden), 0, INT32_MAX); });
    // A string that memory could not make is no answer.
    if (string == nullptr)
        return memFullErr;
    return AnswerValue(ioAccess, string);
}

OSStatus SetLocked(const EditTextGlobals& inGlobals, bool inLocked)
{
    // The focus is given up before the field is marked as locked, so that the handling of the loss
    // still sees an unlocked field.
    if (inLocked && HasFocus(inGlobals))
        ClearKeyboardFocus(GetControlOwner(inGlobals.control));
    if (inLocked)
        RemoveCursorTimer(inGlobals);
    inGlobals.Data().locked = inLocked;
    // By now the flag is cleared, so SyncCursorTimer finds a field that is already unlocked.
    if (!inLocked)
        SyncCursorTimer(inGlobals, true);
    return noErr;
}

OSStatus SetKeyScriptBehavior(const EditTextGlobals& inGlobals, ControlKeyScriptBehavior inBehavior)
{
    if (inBehavior == inGlobals.Data().keyScriptBehavior)
        return noErr;
    // The keyboard menu reflects this field only while it is focused and active; otherwise the new
    // behaviour is just stored.
    const bool applies = HasFocus(inGlobals) && IsControlActive(inGlobals.control);
    // The adjustment is withdrawn under the old behaviour and made again under the new, so the
    // value must change between the two calls.
    if (applies)
        AdjustKeyboardMenu(inGlobals, false, true);
    inGlobals.Data().keyScriptBehavior = inBehavior;
    if (applies)
        AdjustKeyboardMenu(inGlobals, true, true);
    return noErr;
}

OSStatus SetStyle(const EditTextGlobals& inGlobals, const ControlFontStyleRec& inStyle)
{
    inGlobals.Data().style = inStyle;
    // In this case the record is showing the text of another field, which must not take on this
    // one's style. The style stored above is all that is needed for now.
    if (SharedRecordShowsOtherText(inGlobals))
        return noErr;
    const TEHandle record = inGlobals.Data().text;
    const SavedPort port(PortOf(record) != nullptr ? PortOf(record) : GetSkGlobalsThePort());
    WithTextStyle(inGlobals, [&] {
        if (!IsDialogVariant(inGlobals)) {
            // A style that names no background colour counts as white, like one that names white
            // itself.
            const bool white =
                (inStyle.flags & kControlUseBackColorMask) == 0 || IsSameColor(inStyle.backColor, kWhiteRGB);
            TEFeatureFlag(teFeatureWhiteBackground, white ? kTEFeatureSet : kTEFeatureClear, record);
        }
        AdjustText(inGlobals);
    });
    return noErr;
}

OSStatus SetStringData(const EditTextGlobals& inGlobals, const ControlDataAccessRec& inAccess, bool inPassword)
{
    // The plain and the password tag each fit one kind of field. The wrong one gets the same
    // answer as a value of the wrong size, and no text changes.
    if (inPassword != IsPasswordField(inGlobals))
        return kDataSizeMismatchErr;
    const auto string = GivenValue<KyStringRef>(inAccess);
    if (!string)
        return kDataSizeMismatchErr;
    const OSStatus status = WithStringBytes(*string, [&](Ptr inBytes, Size inLength) {
        return inPassword ? SetPasswordBytes(inGlobals, inBytes, inLength)
                          : SetTheText(inGlobals, inGlobals.Data().text, inBytes, inLength);
    });
    return static_cast<OSErr>(status);
}

template<typename Value>
OSStatus StoreValue(const ControlDataAccessRec& inAccess, Value& outValue)
{
    // The target is written only when the value has the right size, so a refused set leaves the
    // old one in place.
    const auto value = GivenValue<Value>(inAccess);
    if (!value)
        return kDataSizeMismatchErr;
    outValue = *value;
    return noErr;
}

// Services.

OSStatus AddServiceTypes(const EditTextGlobals& inGlobals, EventRef inEvent)
{
    // The arrays belong to the event and are added to in place, so nothing has to be stored back
    // into it.
    KyMutableArrayRef copyTypes = nullptr, pasteTypes = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamServiceCopyTypes, typeKyMutableArrayRef, copyTypes),
        "exception_ServicesEventHandler_CantGetTypeArray");
    PX_TRY(ReadParam(inEvent, kEventParamServicePasteTypes, typeKyMutableArrayRef, pasteTypes),
        "exception_ServicesEventHandler_CantGetTypeArray");
    const auto type = Adopted(CreateTypeStringWithOSType(kTextFlavor));
    KyArrayAppendValue(pasteTypes, type);
    const TEHandle record = inGlobals.Data().text;
    const Handle text = TextHandleOf(inGlobals);
    // Pasting is offered regardless of the contents, but copying only when something is selected
    // and the field is no password field.
    if ((**record).selStart != (**record).selEnd && text != nullptr && GetHandleSize(text) > 0
        && !IsPasswordField(inGlobals))
        KyArrayAppendValue(copyTypes, type);
    return noErr;
}

OSStatus CopyToService(const EditTextGlobals& inGlobals, EventRef inEvent)
{
    // AddServiceTypes already offers no copying for a password field; this refuses a request that
    // comes all the same.
    PX_REQUIRE(
        !IsPasswordField(inGlobals), "exception_ServicesEventHandler_OperationNotAllowed", OSStatus { paramErr });
    ScrapRef scrap = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamScrapRef, typeScrapRef, scrap),
        "exception_ServicesEventHandler_CantGetCopyScrap");
    // The call takes the address of the reference and may replace it, so the new flavour has to go
    // to the reference as it stands afterwards.
    ClearScrap(&scrap);
    const TEHandle record = inGlobals.Data().text;
    const Handle text = TextHandleOf(inGlobals);
    const Size length = text != nullptr ? GetHandleSize(text) : 0;
    // The selection belongs to the visible record, while the bytes may be the dialog's own, so
    // both ends are held within the handle.
    const Size start = std::clamp<Size>((**record).selStart, 0, length);
    const Size end = std::clamp<Size>((**record).selEnd, start, length);
    // Putting the flavour on the scrap can allocate memory and so move an unlocked block, which
    // would leave the pointer passed to it stale.
    const SInt8 state = HGetState(text);
    HLock(text);
    const OSStatus status = PutScrapFlavor(scrap, kTextFlavor, 0, end - start, *text + start);
    HSetState(text, state);
    return status;
}

OSStatus PasteFromService(const EditTextGlobals& inGlobals, EventRef inEvent)
{
    ScrapRef scrap = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamScrapRef, typeScrapRef, scrap),
        "exception_ServicesEventHandler_CantGetPasteScrap");
    Size size = 0;
    PX_TRY(GetScrapFlavorSize(scrap, kTextFlavor, &size), "exception_ServicesEventHandler_CantGetScrapDataSize");
    const bool password = IsPasswordField(inGlobals);
    const TEHandle record = password ? inGlobals.Data().password : inGlobals.Data().text;
    // The whole present text counts against the limit, including a selection that the paste would
    // replace. The check comes before the buffer is allocated, so a huge scrap costs no memory.
    PX_REQUIRE(size >= 0 && (**record).teLength + size < kTEMaxLength,
        "exception_ServicesEventHandler_CantInsertTextTooBig", OSStatus { memFullErr });
    std::vector<char> buffer;
    try {
        buffer.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        PX_REPORT("buffer != NULL", "exception_ServicesEventHandler_CantMallocBuffer", memFullErr);
        return memFullErr;
    }
    Size read = size;
    PX_TRY(GetScrapFlavorData(scrap, kTextFlavor, &read, buffer.data()),
        "exception_ServicesEventHandler_CantGetScrapData");
    // The second call reports a size of its own; it is held within the buffer so that the
    // insertion cannot read past its end.
    read = std::clamp<Size>(read, 0, size);
    // The port is the visible record's even when the text goes into the hidden one.
    const SavedPort port(
        PortOf(inGlobals.Data().text) != nullptr ? PortOf(inGlobals.Data().text) : GetSkGlobalsThePort());
    const FieldOrigin origin(inGlobals.control);
    WithTextStyle(inGlobals, [&] {
        // Inserting does not replace a selection, so the selection is deleted first. In a password
        // field the hidden record's selection follows that of the bullets, so the right characters
        // go.
        TEDelete(record);
        // TEInsert leaves the caret after what it inserted.
        TEInsert(buffer.data(), static_cast<SInt32>(read), record);
    });
    // Only the hidden record has changed so far; this brings the number of bullets and the caret
    // into line.
    if (password)
        SyncBulletsToPassword(inGlobals);
    return noErr;
}

// Accessibility.

KyStringRef NameOf(EventRef inEvent, EventParamName inName)
{
    return GetParamOrZero<KyStringRef>(inEvent, inName);
}

OSStatus GetAllNames(const EditTextGlobals& inGlobals, EventHandlerCallRef inCall, EventRef inEvent)
{
    // The next handler goes first, so that its names are in the array before the field's own are
    // added.
    const OSStatus status = CallNextEventHandler(inCall, inEvent);
    const auto names = GetParamOrZero<KyMutableArrayRef>(inEvent, kEventParamAccessibleAttributeNames);
    PX_REQUIRE(names != nullptr, "CantGetNames", OSStatus { eventParameterNotFoundErr });
    KyArrayAppendValue(names, KYSTR("AXValue"));
    KyArrayAppendValue(names, KYSTR("AXTitle"));
    if (!IsPasswordField(inGlobals)) {
        KyArrayAppendValue(names, KYSTR("AXSelectedText"));
        KyArrayAppendValue(names, KYSTR("AXSelectedTextRange"));
    }
    // Names were added here, so the event counts as handled even if no other handler took it.
    // Other failures are passed on.
    return status == eventNotHandledErr ? OSStatus { noErr } : status;
}

OSStatus AnswerString(EventRef ioEvent, KyStringRef inString)
{
    // Takes over the caller's reference and releases it on every path, so a caller passes a string
    // it has just copied and must not use it again. Null leaves the event unhandled.
    const auto string = Adopted(inString);
    if (string == nullptr)
        return eventNotHandledErr;
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, string.Get());
}

OSStatus GetNamedAttribute(const EditTextGlobals& inGlobals, EventHandlerCallRef inCall, EventRef ioEvent)
{
    const TEHandle record = inGlobals.Data().text;
    switch (GetAccessibilityAttributeID(NameOf(ioEvent, kEventParamAccessibleAttributeName))) {
    case kAXAttributeRole: return SetParam(ioEvent, kEventParamAccessibleAttributeValue, KYSTR("AXTextField"));
    case kAXAttributeRoleDescription: return AnswerString(ioEvent, _AXCopyRoleDescription(KYSTR("AXTextField")));
    case kAXAttributeTitle: {
        // If the title cannot be copied this stays null, which AnswerString turns into an
        // unhandled event.
        KyStringRef title = nullptr;
        CopyControlTitleAsKyString(inGlobals.control, &title);
        return AnswerString(ioEvent, title);
    }
    // Outside the dialog variant the characters come from the visible record, so a password field
    // answers with its bullets.
    case kAXAttributeValue: return AnswerString(ioEvent, CopyKyString(inGlobals));
    case kAXAttributeSelectedText: return AnswerString(ioEvent, CopySelectedKyString(inGlobals));
    case kAXAttributeSelectedTextRange: {
        // The record has a start and an end, the range a place and a length: a selection from 3 to
        // 8 is answered as 3 and 5.
        const KyRange range { (**record).selStart, (**record).selEnd - (**record).selStart };
        const auto value = Adopted(AXValueCreate(kAXValueKyRangeType, &range));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, static_cast<KyTypeRef>(value.Get()));
    }
    default: return CallNextEventHandler(inCall, ioEvent);
    }
}

/// A range from a client, kept within the text.
std::pair<SInt32, SInt32> ClampedRange(const KyRange& inRange, SInt32 inLength)
{
    // The length is compared with the room after the start and not added to it first, so a huge
    // length cannot overflow. In a text of 12, a range at 8 of length 10 gives 8 to 12, and one at
    // -5 of length 3 gives 0 to 3.
    const auto start = std::clamp<KyIndex>(inRange.location, 0, inLength);
    const KyIndex room = inLength - start;
    const auto length = std::clamp<KyIndex>(inRange.length, 0, room);
    return { static_cast<SInt32>(start), static_cast<SInt32>(start + length) };
}

OSStatus SetNamedAttribute(const EditTextGlobals& inGlobals, EventHandlerCallRef inCall, EventRef inEvent)
{
    const TEHandle record = inGlobals.Data().text;
    const UInt32 attribute = GetAccessibilityAttributeID(NameOf(inEvent, kEventParamAccessibleAttributeName));
    if (attribute == kAXAttributeSelectedTextRange) {
        const auto value = GetParamOrZero<KyTypeRef>(inEvent, kEventParamAccessibleAttributeValue);
        KyRange range {};
        // A missing value and a value of another type, for which the conversion answers false, are
        // both refused before the range is used.
        PX_REQUIRE(value != nullptr && AXValueGetValue(static_cast<AXValueRef>(value), kAXValueKyRangeType, &range),
            "CantSet", OSStatus { paramErr });
        const auto [start, end] = ClampedRange(range, (**record).teLength);
        SetSelection(inGlobals, start, end);
        return noErr;
    }
    const bool password = IsPasswordField(inGlobals);
    // A password can be replaced as a whole, but its selected text cannot be set here; that
    // request goes on to the next handler, as do unknown attributes.
    if (attribute != kAXAttributeValue && (attribute != kAXAttributeSelectedText || password))
        return CallNextEventHandler(inCall, inEvent);
    // The bridge hands a client's value over as a property list, of whatever kind the client sent.
    KyTypeRef value = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, value), "CantSet");
    // The cast gives null for anything but a string, so a number or an array is refused instead of
    // being read as text.
    const auto string = KyCast<KyStringRef>(value);
    PX_REQUIRE(string != nullptr, "CantSet", OSStatus { kAXErrorIllegalArgument });
    return WithStringBytes(string, [&](Ptr inBytes, Size inLength) {
        if (attribute == kAXAttributeSelectedText) {
            // Only as many bytes go in as the record still has room for. With room for 10, a text
            // of 14 bytes loses its last 4, and the status is noErr all the same.
            const SInt32 room = kTEMaxLength - (**record).teLength;
            InRecordPort(inGlobals, record, [&] {
                TEStyleInsert(inBytes, std::min<SInt32>(static_cast<SInt32>(inLength), room), nullptr, record);
            });
            return OSStatus { noErr };
        }
        return password ? SetPasswordBytes(inGlobals, inBytes, inLength)
                        : SetTheText(inGlobals, record, inBytes, inLength);
    });
}

OSStatus IsAttributeSettable(EventRef ioEvent)
{
    switch (GetAccessibilityAttributeID(NameOf(ioEvent, kEventParamAccessibleAttributeName))) {
    case kAXAttributeRole:
    case kAXAttributeRoleDescription:
    case kAXAttributeTitle:
    case kAXAttributeParent:
    case kAXAttributePosition:
    case kAXAttributeSize: return SetParam(ioEvent, kEventParamAccessibleAttributeSettable, Boolean { false });
    case kAXAttributeValue:
    case kAXAttributeSelectedText:
    case kAXAttributeSelectedTextRange:
        return SetParam(ioEvent, kEventParamAccessibleAttributeSettable, Boolean { true });
    // An attribute in neither group is left for another handler to answer.
    default: return eventNotHandledErr;
    }
}

}

OSStatus HandleGetData(const EditTextGlobals& inGlobals, ControlDataAccessRec& ioAccess)
{
    const EditTextPrivateDataRec& data = inGlobals.Data();
    switch (ioAccess.tag) {
    // This tag differs from the plain text tag only in confirming inline input before the same
    // copy is made.
    case kControlEditTextFixedTextTag: FixInlineInput(inGlobals); [[fallthrough]];
    case kControlEditTextTextTag: return CopyHandleBytes(TextHandleOf(inGlobals), ioAccess);
    // The answer is the field's own handle and not a copy, so the caller must not dispose of it.
    case kControlEditTextTextHandleTag: return AnswerValue(ioAccess, TextHandleOf(inGlobals));
    case kControlEditTextPasswordTag:
        if (!IsPasswordField(inGlobals))
            return kDataNotSupportedErr;
        return CopyHandleBytes(TEGetText(data.password), ioAccess);
    case kControlEditTextTEHandleTag: return AnswerValue(ioAccess, data.text);
    case kControlEditTextKeyFilterTag: return AnswerValue(ioAccess, data.filter);
    case kControlEditTextValidationProcTag: return AnswerValue(ioAccess, data.validationProc);
    case kControlEditTextInlinePreUpdateProcTag: return AnswerValue(ioAccess, data.clientPreUpdateProc);
    case kControlEditTextInlinePostUpdateProcTag: return AnswerValue(ioAccess, data.clientPostUpdateProc);
    case kControlEditTextSelectionTag: {
        // Without the focus the answer is an empty selection at 0, whatever the record holds.
        ControlEditTextSelectionRec selection {};
        if (HasFocus(inGlobals))
            selection = { (**data.text).selStart, (**data.text).selEnd };
        return AnswerValue(ioAccess, selection);
    }
    case kControlEditTextLockedTag: return AnswerValue(ioAccess, Boolean { data.locked });
    case kControlEditTextKyStringTag: {
        if (ioAccess.dataPtr == nullptr || ioAccess.size != Size { sizeof(KyStringRef) })
            return AnswerValue(ioAccess, KyStringRef {});
        const KyStringRef string = CopyKyString(inGlobals);
        return string != nullptr ? AnswerValue(ioAccess, string) : OSStatus { memFullErr };
    }
    case kControlEditTextPasswordKyStringTag: return GetPasswordString(inGlobals, ioAccess);
    case kControlEditTextKeyScriptBehaviorTag: return AnswerValue(ioAccess, data.keyScriptBehavior);
    case kControlEditTextStyleTag: return AnswerValue(ioAccess, data.style);
    case kKindTag:
        // This tag leaves the access's size as the caller gave it, even when no buffer is passed.
        return AnswerValue(
            ioAccess, ControlKind { kControlKindSignatureOrvel, kControlKindEditText }, { .reportsSize = false });
    default: return kDataNotSupportedErr;
    }
}

OSStatus HandleSetData(const EditTextGlobals& inGlobals, const ControlDataAccessRec& inAccess)
{
    EditTextPrivateDataRec& data = inGlobals.Data();
    switch (inAccess.tag) {
    case kControlEditTextTextTag:
    case kControlEditTextFixedTextTag:
        if (IsPasswordField(inGlobals))
            return kDataNotSupportedErr;
        // Without a buffer the length counts as 0 whatever size was given, so such a set empties
        // the field.
        return SetTheText(inGlobals, data.text, inAccess.dataPtr, inAccess.dataPtr != nullptr ? inAccess.size : 0);
    case kControlEditTextPasswordTag:
        if (!IsPasswordField(inGlobals))
            return kDataNotSupportedErr;
        return SetPasswordBytes(inGlobals, inAccess.dataPtr, inAccess.dataPtr != nullptr ? inAccess.size : 0);
    case kControlEditTextKeyFilterTag: return StoreValue(inAccess, data.filter);
    case kControlEditTextValidationProcTag: return StoreValue(inAccess, inGlobals.Data().validationProc);
    case kControlEditTextInlinePreUpdateProcTag: return StoreValue(inAccess, inGlobals.Data().clientPreUpdateProc);
    case kControlEditTextInlinePostUpdateProcTag: return StoreValue(inAccess, inGlobals.Data().clientPostUpdateProc);
    case kControlEditTextSelectionTag: {
        const auto selection = GivenValue<ControlEditTextSelectionRec>(inAccess);
        if (!selection)
            return kDataSizeMismatchErr;
        // Without the focus the selection is dropped and the answer is still noErr, but a value of
        // the wrong size has been refused before that.
        if (HasFocus(inGlobals))
            SetSelection(inGlobals, selection->selStart, selection->selEnd);
        return noErr;
    }
    case kControlEditTextLockedTag: {
        const auto locked = GivenValue<Boolean>(inAccess);
        return locked ? SetLocked(inGlobals, *locked != 0) : kDataSizeMismatchErr;
    }
    case kControlEditTextKyStringTag: return SetStringData(inGlobals, inAccess, false);
    case kControlEditTextPasswordKyStringTag: return SetStringData(inGlobals, inAccess, true);
    case kControlEditTextKeyScriptBehaviorTag: {
        const auto behavior = GivenValue<ControlKeyScriptBehavior>(inAccess);
        return behavior ? SetKeyScriptBehavior(inGlobals, *behavior) : kDataSizeMismatchErr;
    }
    case kControlEditTextStyleTag: {
        const auto style = GivenValue<ControlFontStyleRec>(inAccess);
        return style ? SetStyle(inGlobals, *style) : kDataSizeMismatchErr;
    }
    default: return kDataNotSupportedErr;
    }
}

OSStatus SetTheText(const EditTextGlobals& inGlobals, TEHandle inRecord, const void* inBytes, Size inLength)
{
    const Size length = std::clamp<Size>(inLength, 0, kTEMaxLength);
    OSStatus status = noErr;
    InRecordPort(inGlobals, inRecord, [&] {
        if (IsDialogVariant(inGlobals)) {
            // In the dialog variant the text lives in the dialog's own handle, so that is replaced
            // first. The shared record gets the new length and no bytes, and only while it is
            // showing this field's text.
            status = PtrToXHand(inBytes, inGlobals.Data().dialogText, length);
            if (status == noErr && !SharedRecordShowsOtherText(inGlobals)) {
                TESetText(nullptr, static_cast<SInt32>(length), inRecord);
                AdjustText(inGlobals);
            }
            return;
        }
        // Input still held open belongs to the old text and must be settled before that text is
        // replaced.
        FixInlineInput(inGlobals);
        TESetText(inBytes, static_cast<SInt32>(length), inRecord);
        // TESetText returns no status, so the length of the record's text shows whether memory was
        // found. It is compared with the length after cutting, so a text cut to the limit counts
        // as stored.
        status = TookText(inRecord, length);
    });
    return status;
}

OSStatus GetTextPtrFromKyString(KyStringRef inString, TextEncoding inEncoding, Ptr* outBytes, Size* outLength)
{
    const KyRange whole { 0, KyStringGetLength(inString) };
    KyIndex needed = 0;
    // The first pass has no buffer and only counts the bytes; the second, with the same arguments,
    // fills a block of that size.
    KyStringGetBytes(inString, whole, inEncoding, kLossByte, false, nullptr, 0, &needed);
    // An empty string still gets a block of one byte, so success always yields a pointer to
    // dispose of, with a length of 0. On failure the outputs are left untouched.
    const Ptr bytes = NewPtr(std::max<KyIndex>(needed, 1));
    PX_REQUIRE(bytes != nullptr, "CantAllocateTextBuffer", OSStatus { memFullErr });
    KyIndex used = 0;
    KyStringGetBytes(inString, whole, inEncoding, kLossByte, false, reinterpret_cast<UInt8*>(bytes), needed, &used);
    *outBytes = bytes;
    *outLength = used;
    return noErr;
}

TextEncoding GetEncodingFromFont(ControlRef inControl, const ControlFontStyleRec* inStyle, bool inUseWindowFont)
{
    const WindowRef owner = GetControlOwner(inControl);
    // Without a window there is no port in which to work out the font.
    if (owner == nullptr)
        return GetApplicationTextEncoding();
    // The font is worked out by setting it in the current port, so the control's window has to be
    // current before that port is fetched.
    const SavedPort port(GetWindowPort(owner));
    GrafPtr current = nullptr;
    GetPort(&current);
    FontState saved {};
    ThemeFontID font = kThemeSystemFont;
    if (PX_VERIFY(CalculateControlFont(inControl, current, inStyle, inUseWindowFont, &font, nullptr, &saved),
            "CantCalculateControlFont")
        != noErr)
        return GetApplicationTextEncoding();
    // The family must be read before the port's font is restored below, or it would be the port's
    // earlier one.
    const SInt16 family = GetPortTextFont(current);
    Str255 name {};
    GetFontName(family, name);
    TextEncoding encoding = 0;
    // The font's name goes along with its script because some fonts have an encoding of their own
    // that the script alone does not tell.
    const OSStatus status =
        UpgradeScriptInfoToTextEncoding(FontToScript(family), kAnyLanguage, kAnyRegion, name, &encoding);
    RestorePortFontState(current, &saved);
    return status == noErr ? encoding : GetApplicationTextEncoding();
}

void SyncBulletsToPassword(const EditTextGlobals& inGlobals)
{
    const TEHandle visible = inGlobals.Data().text;
    const ScriptCode script = ScriptOf(visible);
    // A script whose table has no usable bullet gets the one-byte default.
    const Bullet found = MapTokenToString(script, kBulletToken).value_or(Bullet(kDefaultBullet));
    const std::span<const UInt8> bullet = found.Bytes();
    const SInt16 count = CountPasswordCharacters(script, inGlobals);
    std::vector<UInt8> bullets;
    try {
        // All the memory is taken here, inside the try, so the insertions below stay within it and
        // cannot throw. Five characters with a two-byte bullet reserve 10 bytes. If there is no
        // memory, the old bullets stay.
        bullets.reserve(static_cast<size_t>(count) * bullet.size());
    } catch (const std::bad_alloc&) {
        PX_REPORT("bullets != NULL", "SyncBulletsToPassword_CantMalloc", memFullErr);
        return;
    }
    for (SInt16 index = 0; index < count; ++index)
        bullets.insert(bullets.end(), bullet.begin(), bullet.end());
    TESetText(bullets.data(), static_cast<SInt32>(bullets.size()), inGlobals.Data().text);
    // Setting the text has lost the visible selection, so it is taken again from the hidden
    // record, which still has it. Drawing comes last, when both text and selection are right.
    SyncBulletSelectionToPasswordSelection(inGlobals);
    RedrawBullets(inGlobals);
}

void SyncBulletSelectionToPasswordSelection(const EditTextGlobals& inGlobals)
{
    PX_REQUIRE_AS(IsPasswordField(inGlobals), "HasPassword_( globals )", nullptr);
    SInt16 start = 0, end = 0;
    // The offsets travel as characters. With two-byte characters hidden and one-byte bullets
    // shown, the hidden bytes 2 to 4 are characters 1 to 2, and the bullets are selected from byte
    // 1 to 2.
    TEGetSelectedCharRange(inGlobals.Data().password, &start, &end);
    TESetSelectedCharRange(inGlobals.Data().text, start, end);
}

void SyncPasswordSelectionToBulletSelection(const EditTextGlobals& inGlobals)
{
    PX_REQUIRE_AS(IsPasswordField(inGlobals), "HasPassword_( globals )", nullptr);
    SInt16 start = 0, end = 0;
    // The same path the other way, for a selection that was made among the bullets.
    TEGetSelectedCharRange(inGlobals.Data().text, &start, &end);
    TESetSelectedCharRange(inGlobals.Data().password, start, end);
}

OSStatus ServicesEventHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    EditTextGlobals globals;
    // The handler is given only the control, so the field's globals are set up anew for each
    // event. The data handle must be checked before the text, which is reached through it.
    SetupGlobals(static_cast<ControlRef>(inControl), 0, 0, globals);
    PX_REQUIRE(globals.data != nullptr, "exception_ServicesEventHandler_NoDataHandle", OSStatus { eventNotHandledErr });
    PX_REQUIRE(
        globals.Data().text != nullptr, "exception_ServicesEventHandler_NoText", OSStatus { eventNotHandledErr });
    switch (GetEventKind(inEvent)) {
    case kEventServiceGetTypes: return AddServiceTypes(globals, inEvent);
    case kEventServiceCopy: return CopyToService(globals, inEvent);
    case kEventServicePaste: return PasteFromService(globals, inEvent);
    default: PX_REPORT("Unknown Service event received", nullptr, eventNotHandledErr); return eventNotHandledErr;
    }
}

OSStatus AccessibilityHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inControl)
{
    const auto found = CallbackGlobals(inControl);
    const auto element = GetParamOrZero<KyTypeRef>(inEvent, kEventParamAccessibleObject);
    if (!found || element == nullptr)
        return eventNotHandledErr;
    const EditTextGlobals& globals = *found;
    UInt64 identifier = 0;
    AXUIElementGetIdentifier(static_cast<AXUIElementRef>(element), &identifier);
    // A nonzero identifier belongs to an element inside the control and not to the control itself,
    // and this handler answers only for the field as a whole.
    if (identifier != 0)
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kEventAccessibleGetAllAttributeNames: return GetAllNames(globals, inCall, inEvent);
    case kEventAccessibleGetNamedAttribute: return GetNamedAttribute(globals, inCall, inEvent);
    case kEventAccessibleSetNamedAttribute: return SetNamedAttribute(globals, inCall, inEvent);
    case kEventAccessibleIsNamedAttributeSettable: return IsAttributeSettable(inEvent);
    default: return eventNotHandledErr;
    }
}
