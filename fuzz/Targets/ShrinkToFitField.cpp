// The shrink-to-fit field made with any text and style, given any bytes as its text, and pasting any Unicode or
// plain text that another process may have left on the scrap; then typed into, drawn, measured and disposed of.

#include "FuzzTarget.h"

#include <Plexa/Controls.h>
#include <Plexa/Scrap.h>
#include <Plexa/TextControls.h>

#include <cstring>

namespace {

constexpr Rect kBounds { 10, 10, 40, 200 };
constexpr ControlPartCode kFieldPart = 5;
constexpr ControlDefProcMessage kPasteMessage = 44;
constexpr size_t kPartCount = 5;

/// The input: the creation text, the style, the text set as bytes, the scrap's Unicode text and its plain text.
void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kPartCount);
    Str255 text {};
    text[0] = static_cast<UInt8>(std::min<size_t>(parts[0].size(), 255));
    CopyBytes(text + 1, parts[0].data(), text[0]);
    ControlFontStyleRec style {};
    CopyBytes(&style, parts[1].data(), std::min(parts[1].size(), sizeof(style)));
    ControlRef field = nullptr;
    if (CreateShrinkToFitEditControl(FuzzWindow(), &kBounds, text, parts[1].empty() ? nullptr : &style, &field) != noErr
        || field == nullptr)
        return;
    SetControlData(field, kControlNoPart, kControlEditTextTextTag, static_cast<Size>(parts[2].size()),
        parts[2].empty() ? nullptr : parts[2].data());
    SetKeyboardFocus(FuzzWindow(), field, kFieldPart);
    ClearCurrentScrap();
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    if (!parts[3].empty())
        PutScrapFlavor(scrap, 'utxt', 0, static_cast<Size>(parts[3].size()), parts[3].data());
    if (!parts[4].empty())
        PutScrapFlavor(scrap, 'TEXT', 0, static_cast<Size>(parts[4].size()), parts[4].data());
    SendControlMessage(field, kPasteMessage, nullptr);
    HandleControlKey(field, 0, 'x', 0);
    HandleControlKey(field, 0, kReturnCharCode, 0);
    Draw1Control(field);
    Rect best {};
    SInt16 baseline = 0;
    GetBestControlRect(field, &best, &baseline);
    DisposeControl(field);
    ClearCurrentScrap();
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::vector<UInt8> style(sizeof(ControlFontStyleRec), 0);
    const std::vector<UInt8> unicode { 'h', 0, 'i', 0, 0 };
    return {
        JoinParts({ { 'a', 'b' }, style, { 'c', 'd', 'e' }, unicode, { 't', 'x', 't' } }),
        JoinParts({ {}, {}, std::vector<UInt8>(300, 'w'), {}, { '\r', 'x' } }),
        JoinParts({ { 'z' }, { 0, 0x40, 0, 12 }, {}, { 1 }, {} }),
    };
}

}

PLEXA_FUZZ_TARGET(ShrinkToFitField, Run, Seeds);
