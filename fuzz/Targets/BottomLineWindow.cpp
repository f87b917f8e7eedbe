// The bottom-line input window made of outside bytes: its stored place ('nrct') and a script's starting font name
// ('STR ') in the text services' preferences, then two updates of its text from an input method (fix length, text,
// update and highlight ranges, pin range) and its offset and position answers.

#include "FuzzTarget.h"

#include "TextServicesMgr/Sources/BottomLine.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kPartCount = 7;
constexpr const char* kPrefsGroup = "Text Services Manager";
const auto kInputMethod = reinterpret_cast<ComponentInstance>(uintptr_t { 0x6160 });

TSMDocumentID Document()
{
    static const TSMDocumentID sDocument = [] {
        TSMDocumentID document = nullptr;
        OSType type = kTextServiceDocumentInterfaceType;
        NewTSMDocument(1, &type, &document, 0);
        UseInputWindow(document, true);
        ActivateTSMDocument(document);
        return document;
    }();
    return sDocument;
}

/// The next update makes the window and its record again, from the preferences as they now are.
void ForgetWindow()
{
    SWMContextXRec* context = ContextOf(gSWMContext);
    if (context == nullptr)
        return;
    if (context->te != nullptr)
        TEDispose(context->te);
    if (context->swmWindow != nullptr)
        DisposeWindow(context->swmWindow);
    DisposeHandle(context->hiliteArrayHandle);
    *context = SWMContextXRec {};
}

void Put(OrvelEvent* ioEvent, OvKeyword inKeyword, DescType inType, ByteSpan inBytes)
{
    if (!inBytes.empty())
        OvPutParamPtr(ioEvent, inKeyword, inType, inBytes.data(), static_cast<Size>(inBytes.size()));
}

void Send(OvEventID inID, std::initializer_list<std::tuple<OvKeyword, DescType, ByteSpan>> inParams)
{
    ScopedDesc none;
    ScopedDesc event;
    if (OvCreateOrvelEvent('tsvc', inID, &none, kAutoGenerateReturnID, kAnyTransactionID, &event) != noErr)
        return;
    OvPutParamPtr(&event, 'srvi', typeComponentInstance, &kInputMethod, sizeof(kInputMethod));
    for (const auto& [keyword, type, bytes] : inParams)
        Put(&event, keyword, type, bytes);
    ScopedDesc reply;
    doOrvelEvents(Document(), &event, &reply);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kPartCount);
    const TSMDocumentID document = Document();
    if (document == nullptr)
        return;
    ForgetWindow();
    TBSetToolboxPreference(
        kKyPreferencesAnyHost, kPrefsGroup, 'nrct', 500, static_cast<UInt32>(parts[0].size()), parts[0].data());
    TBSetToolboxPreference(
        kKyPreferencesAnyHost, kPrefsGroup, 'STR ', smRoman, static_cast<UInt32>(parts[1].size()), parts[1].data());
    const ScriptLanguageRecord roman { smRoman, 0 };
    const ByteSpan script(reinterpret_cast<const UInt8*>(&roman), sizeof(roman));
    const ByteSpan fix = parts[2].first(std::min<size_t>(parts[2].size(), sizeof(SInt32)));
    const ByteSpan text = parts[2].subspan(fix.size());
    for (int pass = 0; pass < 2; ++pass)
        Send('updt',
            { { 'sclg', typeIntlWritingCode, script }, { 'fixl', typeLongInteger, fix }, { 'kdat', typeChar, text },
                { 'udng', typeTextRangeArray, parts[3] }, { 'hrng', typeTextRangeArray, parts[4] },
                { 'pnrg', typeTextRange, parts[5] } });
    const ByteSpan position = parts[6].first(std::min<size_t>(parts[6].size(), sizeof(SInt32)));
    Send('st2p', { { 'ofst', typeLongInteger, position } });
    Send('p2st', { { 'cpos', 'Skpt', position } });
    if (SWMContextXRec* context = ContextOf(gSWMContext); context != nullptr && context->swmWindow != nullptr)
        DoUpdate(*context);
}

template<typename T>
std::vector<UInt8> Bytes(const T& inValue)
{
    const auto* bytes = reinterpret_cast<const UInt8*>(&inValue);
    return { bytes, bytes + sizeof(T) };
}

std::vector<std::vector<UInt8>> Seeds()
{
    BigEndianWriter place;
    place.Write<SInt16>(1).Write<SInt16>(100).Write<SInt16>(100).Write<SInt16>(130).Write<SInt16>(500);
    const std::vector<UInt8> font { 6, 'G', 'e', 'n', 'e', 'v', 'a' };
    std::vector<UInt8> update = Bytes(SInt32 { 2 });
    for (const char letter : std::string_view("kanji"))
        update.push_back(static_cast<UInt8>(letter));
    const std::vector<UInt8> hilite = TextRangeArrayBytes(
        { { 0, 2, kTSMHiliteConvertedText }, { 2, 5, kTSMHiliteRawText }, { 5, 5, kTSMHiliteCaretPosition } });
    const std::vector<UInt8> ranges = TextRangeArrayBytes({ { 0, 0, 0 }, { 0, 5, 0 } });
    return {
        JoinParts({ BytesOf(place), font, update, ranges, hilite, Bytes(TextRange { 0, 5, 0 }), Bytes(SInt32 { 3 }) }),
        JoinParts({ {}, {}, update, {}, hilite, {}, {} }),
        JoinParts({ { 0, 1 }, { 40, 'x' }, Bytes(SInt32 { -1 }), {}, {}, {}, {} }),
    };
}

}

PLEXA_FUZZ_TARGET(BottomLineWindow, Run, Seeds);
