// The encodings of plain text: whether bytes are UTF-8, text in another encoding or no text at all, whether an
// encoding holds a text's characters, and what the user calls each encoding.

#include "Editor.h"

#include <algorithm>

namespace {

/// Control characters that text holds: tab, the line ends, form feed and escape.
constexpr std::string_view kTextControls = "\t\n\v\f\r\x1B";
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
/// Text in any encoding holds fewer control characters than one in this many bytes.
constexpr size_t kBytesPerControl = 32;

bool IsControl(char inByte)
{
    const auto byte = static_cast<unsigned char>(inByte);
    return (byte < kFirstPrintable && kTextControls.find(inByte) == std::string_view::npos) || byte == kDelete;
}

}

std::string EncodingName(KyStringEncoding inEncoding)
{
    return inEncoding == kKyStringEncodingWindowsLatin1 ? "Western (Windows-1252)" : "UTF-8";
}

bool IsUTF8(const std::string& inBytes)
{
    KyStringRef text = KyStringCreateWithBytes(
        nullptr, reinterpret_cast<const UInt8*>(inBytes.data()), KyIndex(inBytes.size()), kKyStringEncodingUTF8, false);
    if (text == nullptr)
        return false;
    KyRelease(text);
    return true;
}

bool LooksBinary(const std::string& inBytes)
{
    if (inBytes.find('\0') != std::string::npos)
        return true;
    return size_t(std::ranges::count_if(inBytes, IsControl)) * kBytesPerControl > inBytes.size();
}

bool CanEncode(const std::u16string& inText, KyStringEncoding inEncoding)
{
    KyStringRef text =
        KyStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(inText.data()), KyIndex(inText.size()));
    const KyIndex length = KyStringGetLength(text);
    const KyIndex converted = KyStringGetBytes(text, { 0, length }, inEncoding, 0, false, nullptr, 0, nullptr);
    KyRelease(text);
    return converted == length;
}
