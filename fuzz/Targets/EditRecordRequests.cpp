// An input method's requests to an edit record, made of outside bytes, sent through the record's document: an update
// of its inline input (fix length, text, update and hilite ranges, clause offsets and pin range) twice, then its
// character, range, position and offset queries.

#include "FuzzTarget.h"

#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Plexa/Private/TextInputEventsPrivate.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// Run plays an input method towards a TextEdit record. It attaches a fresh record to a lasting
// text services document, sends two inline updates and a series of queries as events to its own
// process, then confirms the input and detaches the record. Send builds each event and Put adds
// its parameters. The seven parts are, in order, style and fix length, text, update ranges, hilite
// ranges, clauses, pin range, and the offset or point that the queries use.
constexpr size_t kPartCount = 7;
constexpr Rect kFrame { 0, 0, 40, 80 };
constexpr char kStartText[] = "one two three";
const auto kInputMethod = reinterpret_cast<ComponentInstance>(uintptr_t { 0x5150 });

// Missing bytes stay zero and no input at all gives 0. The bytes are taken in the machine's own
// order, which is also how Bytes writes them for the seeds.
SInt32 ReadSInt32(ByteSpan inBytes)
{
    SInt32 value = 0;
    if (!inBytes.empty())
        CopyBytes(&value, inBytes.data(), std::min(inBytes.size(), sizeof(value)));
    return value;
}

struct Target {
    TSMDocumentID document = nullptr;
    TSMTERecHandle record = nullptr;
};

/// The document is made once and stays; each input gets a new record in it.
Target& DocumentTarget()
{
    static Target sTarget = [] {
        Target target;
        OSType type = kTSMDocumentTSMTEPropertyTag;
        // The last argument is the address where the document's record handle arrives. If it is
        // still null afterwards, Run gives up on each input.
        NewTSMDocument(1, &type, &target.document, reinterpret_cast<PxRefCon>(&target.record));
        return target;
    }();
    return sTarget;
}

// An empty part leaves its parameter out of the event altogether, so the handlers also meet
// requests that lack one.
void Put(OrvelEvent* ioEvent, OvKeyword inKeyword, DescType inType, ByteSpan inBytes)
{
    if (!inBytes.empty())
        OvPutParamPtr(ioEvent, inKeyword, inType, inBytes.data(), static_cast<Size>(inBytes.size()));
}

void Send(OvEventID inID, PxRefCon inRefCon, std::initializer_list<std::tuple<OvKeyword, DescType, ByteSpan>> inParams)
{
    ScopedDesc address;
    // Addressed to the current process, so the handlers that answer are this program's own.
    const ProcessSerialNumber current { 0, kCurrentProcess };
    OvCreateDesc(typeProcessSerialNumber, &current, sizeof(current), &address);
    ScopedDesc event;
    if (OvCreateOrvelEvent('tmTE', inID, &address, kAutoGenerateReturnID, kAnyTransactionID, &event) != noErr)
        return;
    OvPutParamPtr(&event, 'refc', typeLongInteger, &inRefCon, sizeof(inRefCon));
    OvPutParamPtr(&event, 'srvi', typeComponentInstance, &kInputMethod, sizeof(kInputMethod));
    for (const auto& [keyword, type, bytes] : inParams)
        Put(&event, keyword, type, bytes);
    ScopedDesc reply;
    OvSendMessage(&event, &reply, kOvWaitReply, kOvDefaultTimeout);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kPartCount);
    // Must come before the record is made, since TextEdit ties a new record to the current port.
    UseDrawingPort();
    Target& target = DocumentTarget();
    if (target.record == nullptr)
        return;
    const bool styled = !parts[0].empty() && (parts[0][0] & 1) != 0;
    TEHandle record = styled ? TEStyleNew(&kFrame, &kFrame) : TENew(&kFrame, &kFrame);
    if (record == nullptr)
        return;
    TESetText(kStartText, sizeof(kStartText) - 1, record);
    // Selects "two" in the starting text, so the inline input begins over a selection with text on
    // both sides.
    TESetSelect(4, 7, record);
    (**target.record).textH = record;
    (**target.record).updateFlag = kTSMTEAutoScroll;
    TEActivate(record);
    const auto refCon = reinterpret_cast<PxRefCon>(target.record);
    const ScriptLanguageRecord roman { smRoman, 0 };
    const ByteSpan script(reinterpret_cast<const UInt8*>(&roman), sizeof(roman));
    // The first byte is the style flag and the fix length follows it. The minimum keeps the start
    // within an empty part.
    const ByteSpan fix = parts[0].subspan(std::min<size_t>(parts[0].size(), 1));
    // The second pass meets the inline text that the first one left behind, so it updates existing
    // input where the first had begun it.
    for (int pass = 0; pass < 2; ++pass)
        Send('updt', refCon,
            { { 'sclg', typeIntlWritingCode, script },
                { 'fixl', typeLongInteger, fix.first(std::min<size_t>(fix.size(), 4)) }, { 'kdat', typeChar, parts[1] },
                { 'udng', typeTextRangeArray, parts[2] }, { 'hrng', typeTextRangeArray, parts[3] },
                { 'clau', typeOffsetArray, parts[4] }, { 'pnrg', typeTextRange, parts[5] } });
    const SInt32 offset = ReadSInt32(parts[6]);
    // A view of the local offset, which therefore has to stay alive through the sends that use it.
    const ByteSpan offsetBytes(reinterpret_cast<const UInt8*>(&offset), sizeof(offset));
    Send('gcap', refCon, { { 'ofst', typeLongInteger, offsetBytes } });
    Send('gwap', refCon, { { 'ofst', typeLongInteger, offsetBytes } });
    Send('gspa', refCon, { { 'grrg', typeTextRange, parts[5] } });
    Send('st2p', refCon, { { 'ofst', typeLongInteger, offsetBytes } });
    // The same bytes that gave the offset serve here as a point; if there are fewer than a Point
    // needs, the parameter is short or left out.
    Send('p2st', refCon, { { 'cpos', 'Skpt', parts[6].first(std::min<size_t>(parts[6].size(), sizeof(Point))) } });
    Send('gsla', refCon, {});
    Send('gtxt', refCon, {});
    // The inline input is ended and the handle cleared before the record goes, because the
    // document stays for the next input and would otherwise keep a disposed handle.
    TEConfirmInlineInput(record);
    (**target.record).textH = nullptr;
    TEDispose(record);
}

// Copies the value's memory as it lies, so it suits only plain types without pointers.
template<typename T>
std::vector<UInt8> Bytes(const T& inValue)
{
    const auto* bytes = reinterpret_cast<const UInt8*>(&inValue);
    return { bytes, bytes + sizeof(T) };
}

std::vector<std::vector<UInt8>> Seeds()
{
    // Makes five bytes, the flag and then the fix length, matching how Run takes the first part
    // apart.
    const auto header = [](bool inStyled, SInt32 inFix) {
        std::vector<UInt8> bytes { static_cast<UInt8>(inStyled) };
        const std::vector<UInt8> fix = Bytes(inFix);
        bytes.insert(bytes.end(), fix.begin(), fix.end());
        return bytes;
    };
    const std::vector<UInt8> text { 'a', 'b', 'c', 'd' };
    const std::vector<UInt8> hilite = TextRangeArrayBytes({ { 0, 2, kTSMHiliteSelectedConvertedText },
        { 2, 4, kTSMHiliteConvertedText }, { 4, 4, kTSMHiliteCaretPosition } });
    const std::vector<UInt8> update = TextRangeArrayBytes({ { 0, 0, 0 }, { 0, 4, 0 } });
    // Room for the count and two offsets; the vector starts zeroed, so both offsets are 0.
    std::vector<UInt8> clauses(offsetof(OffsetArray, fOffset) + 2 * sizeof(SInt32));
    reinterpret_cast<OffsetArray*>(clauses.data())->fNumOfOffsets = 2;
    const TextRange pin { 0, 4, 0 };
    // The first seed is complete. The second is styled, fixes two of its four bytes and asks about
    // offset 40, past the end of the short text. The third has a fix length of -1 and nothing but
    // text, so its ranges are left out and its offset reads as 0.
    return {
        JoinParts({ header(false, 0), text, update, hilite, clauses, Bytes(pin), Bytes(SInt32 { 2 }) }),
        JoinParts({ header(true, 2), text, {}, hilite, {}, {}, Bytes(SInt32 { 40 }) }),
        JoinParts({ header(false, -1), text, {}, {}, {}, {}, {} }),
    };
}

}

PLEXA_FUZZ_TARGET(EditRecordRequests, Run, Seeds);
