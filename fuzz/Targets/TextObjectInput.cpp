// What an input method sends a text object, made of outside bytes: inline updates with their text, fix length,
// update and hilite ranges and replace range; text for a key; offsets and points to convert; and the document's
// length, selection, characters, fonts and glyph selectors asked for at any range or index.

#include "FuzzTarget.h"

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/TalvinEventHandler.h"

#include <Plexa/Windows.h>

#include <cstring>
#include <string_view>

namespace {

// In order: the steps, the text, the update ranges, the hilite ranges, the replace range, the
// packed numbers, and the range a document access asks for.
constexpr size_t kPartCount = 7;
constexpr std::u16string_view kText = u"Some text to\rtype into, and more.";

struct Holder {
    WindowRef window = nullptr;
    RUVObject object = nullptr;
};

/// One object whose handler sits on a window's target, made once and kept.
const Holder& TheObject()
{
    // The holder is never freed, so the window and the object last for the whole process and later
    // inputs reuse them.
    static const Holder* const sHolder = [] {
        auto* holder = new Holder;
        const Rect bounds { 40, 40, 240, 440 };
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &holder->window);
        const PxRect frame { { 0, 0 }, { 400, 200 } };
        RUVCreateObject(&frame, kRUVDoCompositingMask, &holder->object);
        // Send addresses its events to the window's target, so the object's handler has to sit
        // there to receive them.
        RUVSetEventTarget(holder->object, reinterpret_cast<PxObjectRef>(holder->window));
        RUVFocus(holder->object, true);
        return holder;
    }();
    return *sHolder;
}

// Reads a value at any offset by copying, so alignment does not matter. Bytes past the end stay
// zero: with 6 bytes of input, a 32-bit read at 4 takes two bytes and leaves the other two zero.
template<typename T>
T Read(ByteSpan inBytes, size_t inAt = 0)
{
    T value {};
    if (inBytes.size() > inAt)
        CopyBytes(&value, inBytes.data() + inAt, std::min(inBytes.size() - inAt, sizeof(value)));
    return value;
}

// An empty part leaves the parameter out altogether, so the handler also meets events that lack
// it. Otherwise the size is the part's own, which need not be a multiple of the type's size.
void Put(EventRef inEvent, EventParamName inName, EventParamType inType, ByteSpan inBytes)
{
    if (!inBytes.empty())
        SetEventParameter(inEvent, inName, inType, static_cast<UInt32>(inBytes.size()), inBytes.data());
}

void Send(UInt32 inClass, UInt32 inKind, const std::vector<ByteSpan>& inParts, UniChar* ioBuffer)
{
    EventRef event = nullptr;
    if (CreateEvent(nullptr, inClass, inKind, 0, kEventAttributeNone, &event) != noErr)
        return;
    // The numbers are packed without gaps: fix length at 0, text offset at 4, point at 8, index at
    // 12 and the asked attributes at 20, 24 bytes in all. Unlike the parameters that go through
    // Put, these are set even when their bytes are absent, and are then zero.
    const ByteSpan numbers = inParts[5];
    const SInt32 fixLength = Read<SInt32>(numbers, 0);
    SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(fixLength), &fixLength);
    Put(event, kEventParamTextInputSendText, typeUnicodeText, inParts[1]);
    Put(event, kEventParamTextInputSendUpdateRng, typeTextRangeArray, inParts[2]);
    Put(event, kEventParamTextInputSendHiliteRng, typeTextRangeArray, inParts[3]);
    Put(event, 'tsrp', typeKyRange, inParts[4]);
    const SInt32 offset = Read<SInt32>(numbers, 4);
    SetEventParameter(event, kEventParamTextInputSendTextOffset, typeLongInteger, sizeof(offset), &offset);
    const Point where = Read<Point>(numbers, 8);
    SetEventParameter(event, kEventParamTextInputSendCurrentPoint, typeSkPoint, sizeof(where), &where);
    Put(event, 'tdsr', typeKyRange, inParts[6]);
    // The parameter's value is the pointer itself, hence the address of the variable and the size
    // of a pointer. The handler writes through it into the caller's buffer.
    SetEventParameter(event, 'tdsp', typePtr, sizeof(ioBuffer), &ioBuffer);
    const KyIndex index = Read<KyIndex>(numbers, 12);
    SetEventParameter(event, 'tdsi', typeKyIndex, sizeof(index), &index);
    const UInt32 asked = Read<UInt32>(numbers, 20);
    SetEventParameter(event, 'tdca', typeUInt32, sizeof(asked), &asked);
    SendEventToEventTarget(event, GetWindowEventTarget(TheObject().window));
    ReleaseEvent(event);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kPartCount);
    const RUVObject object = TheObject().object;
    // The object is kept between inputs, so its whole text is replaced first and each input starts
    // from the same characters.
    RUVSetData(object, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 0, kRUVEndOffset);
    // The characters asked for never pass the text, so a buffer as long as the text holds them.
    std::vector<UniChar> buffer(RUVDataSize(object) / sizeof(UniChar) + 1);
    // The top bit of a step chooses the event class and the rest, modulo 8, the kind: 0x86 is
    // document access of kind 6, and 0x0B is text input of kind 3. Each step sends the same parts
    // again, to a text that earlier steps may have changed.
    for (const UInt8 step : parts[0]) {
        const bool documentAccess = (step & 0x80) != 0;
        const UInt32 kind = (step & 0x7F) % 8;
        Send(documentAccess ? kEventClassTSMDocumentAccess : kEventClassTextInput, kind, parts, buffer.data());
        // The event may have made the text longer, so the buffer is fitted again before the next
        // step. Resizing can move it, which is why its address is taken anew for each event. The
        // extra element keeps it from being empty when the text is.
        buffer.resize(RUVDataSize(object) / sizeof(UniChar) + 1);
    }
    // Undo records would otherwise carry this input's edits over into the next one.
    RUVClearUndo(object);
}

std::vector<UInt8> Bytes(const void* inData, size_t inSize)
{
    const auto* bytes = static_cast<const UInt8*>(inData);
    return std::vector<UInt8>(bytes, bytes + inSize);
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::u16string_view composing = u"kana";
    // Range ends count bytes, not characters: the four UTF-16 characters of the composed text take
    // 8.
    TextRangeArray hilite { 1, { { 0, 8, kTSMHiliteRawText } } };
    const KyRange replace { 2, 3 };
    const KyRange asked { 1, 50 };
    // Only the fix length is filled in below, so the offset, point, index and asked attributes of
    // this seed are all zero.
    std::vector<UInt8> numbers(24);
    const SInt32 fix = 4;
    std::memcpy(numbers.data(), &fix, sizeof(fix));
    const std::vector<UInt8> steps { 1, 1, 2, 3, 4, 6, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87 };
    return { JoinParts({ steps, Bytes(composing.data(), composing.size() * 2), {}, Bytes(&hilite, sizeof(hilite)),
        Bytes(&replace, sizeof(replace)), numbers, Bytes(&asked, sizeof(asked)) }) };
}

}

PLEXA_FUZZ_TARGET(TextObjectInput, Run, Seeds);
