#include "ListBoxCells.h"

#include <Plexa/TextControls.h>

namespace PanelCells {

namespace {

/// The list manager keeps a cell's text in at most this many bytes.
constexpr KyIndex kLongestCell = 255;
constexpr UInt8 kUnshownCharacter = '?';

}

KyStringRef StringOfUtf8(const std::string& inBytes)
{
    return KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inBytes.data()),
        static_cast<KyIndex>(inBytes.size()), kKyStringEncodingUTF8, false);
}

std::string CellBytes(const std::string& inText)
{
    KyStringRef text = StringOfUtf8(inText);
    if (text == nullptr)
        return {};
    UInt8 bytes[kLongestCell] = {};
    KyIndex used = 0;
    KyStringGetBytes(text, KyRange { 0, KyStringGetLength(text) }, KyStringGetSystemEncoding(), kUnshownCharacter,
        false, bytes, kLongestCell, &used);
    KyRelease(text);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(used));
}

ListHandle ListOf(ControlRef inListBox)
{
    ListHandle list = nullptr;
    if (inListBox != nullptr)
        GetControlData(inListBox, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
    return list;
}

}
