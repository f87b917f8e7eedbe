// The clipboard's 'TEXT' and 'styl' pasted into a styled edit record, and a caller's style scrap applied to it.

#include "FuzzTarget.h"

namespace {

constexpr ScrapFlavorType kTextFlavor = 'TEXT';
constexpr ScrapFlavorType kStyleFlavor = 'styl';
constexpr Rect kFrame { 0, 0, 60, 60 };

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 3);
    UseDrawingPort();
    TEHandle record = TEStyleNew(&kFrame, &kFrame);
    if (record == nullptr)
        return;
    ZeroScrap();
    PutScrap(static_cast<SInt32>(parts[0].size()), kTextFlavor, parts[0].data());
    PutScrap(static_cast<SInt32>(parts[1].size()), kStyleFlavor, parts[1].data());
    TEStylePaste(record);
    TESetSelect(1, 3, record);
    TEPaste(record);
    TESetSelect(0, 32767, record);
    TECopy(record);
    TEFromScrap();

    // A caller's scrap is its own memory: its count may not fit what the handle holds.
    Handle callers = nullptr;
    if (PtrToHand(parts[2].data(), &callers, static_cast<Size>(parts[2].size())) == noErr) {
        const auto scrap = reinterpret_cast<StScrpHandle>(callers);
        TEUseStyleScrap(0, 32767, scrap, true, record);
        TESetSelect(2, 2, record);
        TEStyleInsert(parts[0].data(), static_cast<SInt32>(parts[0].size()), scrap, record);
        DisposeHandle(callers);
    }
    TEDispose(record);
}

std::vector<UInt8> Styles(std::initializer_list<std::pair<SInt32, Style>> inElements)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(static_cast<SInt16>(inElements.size()));
    for (const auto& [start, face] : inElements)
        writer.Write<SInt32>(start)
            .Write<SInt16>(16)
            .Write<SInt16>(12)
            .Write<SInt16>(0)
            .Write<UInt8>(face)
            .Write<UInt8>(0)
            .Write<SInt16>(12)
            .Write<RGBColor>({ 0xFFFF, 0, 0 });
    return BytesOf(writer);
}

std::vector<UInt8> Native(SInt16 inCount)
{
    std::vector<UInt8> bytes(offsetof(StScrpRec, scrpStyleTab) + sizeof(ScrpSTElement));
    auto* scrap = reinterpret_cast<StScrpRec*>(bytes.data());
    scrap->scrpNStyles = inCount;
    scrap->scrpStyleTab[0] = { 0, 16, 12, 0, kFaceItalic, 0, 12, { 0, 0, 0xFFFF } };
    return bytes;
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::vector<UInt8> text = { 'a', 'b', 'c', 'd', 'e', '\r', 'f' };
    return {
        JoinParts({ text, Styles({ { 0, kFaceBold }, { 2, kFacePlain } }), Native(1) }),
        JoinParts({ text, Styles({ { 0, kFaceBold }, { 9, kFaceItalic } }), Native(40) }),
        JoinParts({ {}, Styles({}), {} }),
    };
}

}

PLEXA_FUZZ_TARGET(StyleScrap, Run, Seeds);
