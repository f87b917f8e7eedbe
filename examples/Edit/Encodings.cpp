// The encodings of plain text: which one bytes are in, if they are text at all, whether an encoding holds a text's
// characters, and what the user calls each encoding.

#include "Editor.h"

#include <algorithm>

namespace {

/// Control characters that text holds: tab, the line ends, form feed and escape.
constexpr std::string_view kTextControls = "\t\n\v\f\r\x1B";
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
/// Text in any encoding holds fewer control characters than one in this many bytes.
constexpr size_t kBytesPerControl = 32;
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";

bool IsControl(char inByte)
{
    const auto byte = static_cast<unsigned char>(inByte);
    return (byte < kFirstPrintable && kTextControls.find(inByte) == std::string_view::npos) || byte == kDelete;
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

}

std::string EncodingName(KyStringEncoding inEncoding)
{
    switch (inEncoding) {
    case kKyStringEncodingWindowsLatin1: return "Western (Windows-1252)";
    case kKyStringEncodingUTF16BE: return "UTF-16 (big-endian)";
    case kKyStringEncodingUTF16LE: return "UTF-16 (little-endian)";
    default: return "UTF-8";
    }
}

bool IsUTF16Encoding(KyStringEncoding inEncoding)
{
    return inEncoding == kKyStringEncodingUTF16BE || inEncoding == kKyStringEncodingUTF16LE;
}

std::optional<KyStringEncoding> EncodingOfBytes(const std::string& inBytes)
{
    if (inBytes.starts_with(kBigEndianMark))
        return kKyStringEncodingUTF16BE;
    if (inBytes.starts_with(kLittleEndianMark))
        return kKyStringEncodingUTF16LE;
    if (IsUTF8(inBytes))
        return kKyStringEncodingUTF8;
    if (LooksBinary(inBytes))
        return std::nullopt;
    return kFallbackEncoding;
}

std::string SwappedUnits(std::string inBytes)
{
    for (size_t index = 0; index + 1 < inBytes.size(); index += 2)
        std::swap(inBytes[index], inBytes[index + 1]);
    return inBytes;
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
