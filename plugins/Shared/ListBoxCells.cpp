/*
 * Keeps texts as raw UTF-8 bytes in a list's cells and turns them back into strings each time a
 * cell is drawn. SetRows fills the cells; a list that uses Utf8TextDefinition calls Utf8TextProc,
 * which sets the indent at initialisation and hands draw and highlight messages to DrawCell. The
 * list itself carries what filling and drawing share: the cell bytes and the indent.
 */
#include "ListBoxCells.h"

#include <Plexa/TextControls.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeText.h>
#include <Plexa/ThemeTypes.h>

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaText.h>

namespace PanelCells {

namespace {

constexpr SInt16 kHighlightDepth = 32;
/// The distance of a cell's text from the edge that it starts at, and from the other.
constexpr SInt16 kTextIndent = 4;
constexpr SInt16 kTextEndInset = 1;

/// The cell's text in a box as tall as the text from the cell's top, inset from its sides as the script runs.
Rect TextBox(KyStringRef inText, const Rect& inCell, SInt16 inIndent, bool inRightToLeft)
{
    Point size {};
    GetThemeTextDimensions(inText, kThemeCurrentPortFont, kThemeStateActive, false, &size, nullptr);
    Rect box = inCell;
    box.bottom = static_cast<SInt16>(box.top + size.v);
    // The indent goes on the side where the script starts. For a cell from 0 to 100 with an indent
    // of 4, the box runs from 4 to 99 left to right, and from 1 to 96 right to left.
    box.left = static_cast<SInt16>(box.left + (inRightToLeft ? kTextEndInset : inIndent));
    box.right = static_cast<SInt16>(box.right - (inRightToLeft ? inIndent : kTextEndInset));
    return box;
}

/// A copy of a cell's text that can be shortened; null when its bytes are not UTF-8.
KyMutableStringRef CopyCellText(ListHandle inList, SInt16 inOffset, SInt16 inLength)
{
    const Handle cells = (**inList).cells;
    const SInt8 state = HGetState(cells);
    // The cells' block can move when memory is allocated, so it stays locked while the string is
    // made from a pointer into it. Putting back the saved state, not just unlocking, keeps a lock
    // that was already there.
    HLock(cells);
    KyStringRef bytes = KyStringCreateWithBytes(
        nullptr, reinterpret_cast<const UInt8*>(*cells) + inOffset, inLength, kKyStringEncodingUTF8, false);
    HSetState(cells, state);
    if (bytes == nullptr)
        return nullptr;
    KyMutableStringRef text = KyStringCreateMutableCopy(nullptr, 0, bytes);
    KyRelease(bytes);
    return text;
}

void DrawCell(ListHandle inList, const Rect& inRect, SInt16 inOffset, SInt16 inLength, bool inSelected)
{
    PenNormal();
    ThemeDrawingState state = nullptr;
    GetThemeDrawingState(&state);
    if (inSelected)
        SetThemeBackground(kThemeBrushPrimaryHighlightColor, kHighlightDepth, true);
    EraseRect(&inRect);
    // Ends the highlight background before the text is drawn. Passing false keeps the saved state,
    // because the last call restores it again and disposes of it.
    SetThemeDrawingState(state, false);
    // An empty cell, or one whose bytes are not UTF-8, is only erased.
    if (KyMutableStringRef text = inLength > 0 ? CopyCellText(inList, inOffset, inLength) : nullptr) {
        const SInt16 direction = GetSysDirection();
        const Rect box = TextBox(text, inRect, (**inList).indent.h, direction != 0);
        TruncateThemeText(text, kThemeCurrentPortFont, kThemeStateActive, box.right - box.left, truncEnd, nullptr);
        DrawThemeTextBox(text, kThemeCurrentPortFont, kThemeStateActive, false, &box, direction, nullptr);
        KyRelease(text);
    }
    SetThemeDrawingState(state, true);
}

void Utf8TextProc(SInt16 inMessage, Boolean inSelected, Rect* inRect, Cell, SInt16 inDataOffset, SInt16 inDataLength,
    ListHandle inList)
{
    switch (inMessage) {
    case lInitMsg: (**inList).indent.h = kTextIndent; break;
    case lDrawMsg:
    case lHiliteMsg: DrawCell(inList, *inRect, inDataOffset, inDataLength, inSelected); break;
    default: break;
    }
}

}

KyStringRef StringOfUtf8(const std::string& inBytes)
{
    return KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inBytes.data()),
        static_cast<KyIndex>(inBytes.size()), kKyStringEncodingUTF8, false);
}

void SetRows(ListHandle inList, const std::vector<std::string>& inTexts)
{
    // A count of 0 deletes all the rows.
    LDelRow(0, 0, inList);
    if (inTexts.empty())
        return;
    LAddRow(static_cast<SInt16>(inTexts.size()), 0, inList);
    for (size_t row = 0; row < inTexts.size(); ++row) {
        const std::string& text = inTexts[row];
        LSetCell(text.data(), static_cast<SInt16>(text.size()), Cell { static_cast<SInt16>(row), 0 }, inList);
    }
}

const ListDefSpec* Utf8TextDefinition()
{
    // Static, so the returned pointer stays valid after the call.
    static const ListDefSpec sDefinition { kListDefUserProcType, { Utf8TextProc } };
    return &sDefinition;
}

ListHandle ListOf(ControlRef inListBox)
{
    ListHandle list = nullptr;
    if (inListBox != nullptr)
        GetControlData(inListBox, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
    return list;
}

}
