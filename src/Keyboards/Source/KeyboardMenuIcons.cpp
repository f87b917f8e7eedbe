// The keyboard menu's own icons in the system file: -16491, the keyboard that stands for an input without one of
// its own, and -16492, a framed character for an input method; each as a small icon and mask ('kcs#') and as an
// icon family ('kcns').

#include "Keyboards/Source/KeyboardMenuIcons.h"

#include "InputSources/InputSourceCache.h"
#include "Support/ByteStream.h"

#include <Platform/Icons.h>
#include <Platform/Resources.h>

#include <mutex>

namespace {

constexpr int kSide = 16;
constexpr size_t kFamilyHeaderSize = 8;
constexpr size_t kElementHeaderSize = 8;
constexpr size_t kOneBitSize = kSide * kSide / 8;
/// Indexes of the standard sixteen colours: black, and a light grey.
constexpr UInt8 kBlack = 0xF, kLight = 0xC;

/// The input method's mark: a frame with a cross stroke in it, the frame filled light.
bool OnFrame(int inRow, int inColumn)
{
    return inRow == 1 || inRow == kSide - 2 || inColumn == 1 || inColumn == kSide - 2;
}

bool InFrame(int inRow, int inColumn)
{
    return inRow >= 1 && inRow <= kSide - 2 && inColumn >= 1 && inColumn <= kSide - 2;
}

bool OnStroke(int inRow, int inColumn)
{
    return (inRow == kSide / 2 && inColumn > 3 && inColumn < kSide - 4)
        || (inColumn == kSide / 2 && inRow > 3 && inRow < kSide - 4);
}

void WriteOneBit(BigEndianWriter& ioWriter, bool inMask)
{
    for (int row = 0; row < kSide; ++row) {
        UInt16 bits = 0;
        for (int column = 0; column < kSide; ++column) {
            const bool on = inMask ? InFrame(row, column) : OnFrame(row, column) || OnStroke(row, column);
            bits |= on ? UInt16(0x8000 >> column) : 0;
        }
        ioWriter.Write<UInt16>(bits);
    }
}

std::vector<UInt8> InputMethodSmallIcon()
{
    BigEndianWriter writer;
    WriteOneBit(writer, false);
    WriteOneBit(writer, true);
    return writer.Take();
}

std::vector<UInt8> InputMethodFamily()
{
    const std::vector<UInt8> small = InputMethodSmallIcon();
    constexpr size_t kFourBitSize = kSide * kSide / 2;
    BigEndianWriter writer;
    writer.Write<OSType>(kIconFamilyType)
        .Write<UInt32>(kFamilyHeaderSize + 2 * kElementHeaderSize + small.size() + kFourBitSize);
    writer.Write<OSType>(kSmall1BitMask).Write<UInt32>(kElementHeaderSize + small.size());
    writer.WriteBytes(small.data(), small.size());
    writer.Write<OSType>(kSmall4BitData).Write<UInt32>(kElementHeaderSize + kFourBitSize);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; column += 2) {
            const auto pixel = [&](int inColumn) -> UInt8 {
                return OnFrame(row, inColumn) || OnStroke(row, inColumn) ? kBlack : InFrame(row, inColumn) ? kLight : 0;
            };
            writer.Write<UInt8>(UInt8(pixel(column) << 4 | pixel(column + 1)));
        }
    }
    return writer.Take();
}

void Add(ResType inType, ResID inID, ByteSpan inBytes)
{
    const RMResourceEntry entry { inType, inID, nullptr, inBytes.data(), static_cast<Size>(inBytes.size()) };
    RMAddSystemResource(&entry);
}

void AddIcons()
{
    // The keyboard is the built-in layout's own icon; its first element is the small icon and mask.
    const ByteSpan keyboard = GetDefaultIconFamily();
    Add('kcns', kKeyboardInputIconID, keyboard);
    Add('kcs#', kKeyboardInputIconID, keyboard.subspan(kFamilyHeaderSize + kElementHeaderSize, 2 * kOneBitSize));
    const std::vector<UInt8> family = InputMethodFamily();
    Add('kcns', kInputMethodIconID, family);
    const std::vector<UInt8> small = InputMethodSmallIcon();
    Add('kcs#', kInputMethodIconID, small);
}

}

void InstallKeyboardMenuIcons()
{
    static std::once_flag sOnce;
    std::call_once(sOnce, AddIcons);
}
