// The ruler's artwork: seven one-bit bitmaps drawn as rows of text, and four justification pictures recorded
// from a few lines each.
#include "Dozazirudu/Ruler/RulerArtwork.h"

#include "Dozazirudu/Ruler/RulerUI.h"

#include "Support/ByteStream.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPictures.h>
#include <Platform/SketchaPixels.h>

#include <string_view>
#include <vector>

namespace {

using Rows = std::initializer_list<std::string_view>;

// In bitmap index order: the four tab kinds, then the left margin, the indent and the right margin.
const Rows kBitMapRows[kCountBitMaps] = {
    { "....#....", "....#....", "....#....", "....#....", "....#....", "....#####", "....#####" },
    { "....#....", "....#....", "....#....", "....#....", "....#....", "#########", "#########" },
    { "....#....", "....#....", "....#....", "....#....", "....#....", "#####....", "#####...." },
    { "....#....", "....#....", "....#.##.", "....#.##.", "....#....", "#########", "#########" },
    { "....#....", "...###...", "..#####..", ".#######.", "#########" },
    { "#########", ".#######.", "..#####..", "...###...", "....#...." },
    { "#########", ".#######.", "..#####..", "...###...", "....#....", "....#....", "....#....", "....#....",
        "...###...", "..#####..", ".#######.", "#########" },
};

constexpr SInt16 kPictWidth = 20;
constexpr SInt16 kPictHeight = 14;
// Left by this margin on both sides, a full line is 20 - 2 * 3 = 14 pixels long.
constexpr SInt16 kPictMargin = 3;
// Distance from one line's top to the next, so a one-pixel line is followed by one blank row.
constexpr SInt16 kPictLineGap = 2;
constexpr SInt16 kPictLines = 4;
/// Each line's length as a share of the full width, in eighths: the last line of a paragraph is short.
constexpr SInt16 kLineEighths[kPictLines] = { 8, 6, 7, 4 };
constexpr SInt16 kEighths = 8;

enum class Flush {
    kLeft,
    kCenter,
    kRight,
    kFull
};

// The position in this array is added to the first picture ID, so reordering the entries changes
// which picture each ID gives.
constexpr Flush kPictFlush[] = { Flush::kLeft, Flush::kCenter, Flush::kRight, Flush::kFull };

// Packs the text rows into big-endian bytes: width, height and row bytes as 16-bit values, then
// the rows. The width comes from the first row, so the list must not be empty and no row may be
// longer than the first.
std::vector<UInt8> BitMapResource(const Rows& inRows)
{
    const auto width = static_cast<SInt16>(inRows.begin()->size());
    // Rounds a row up to whole 16-bit words: 9 columns give 24 / 16 * 2 = 2 bytes.
    const auto rowBytes = static_cast<SInt16>((width + 15) / 16 * 2);
    BigEndianWriter writer;
    writer.Write<SInt16>(width).Write<SInt16>(static_cast<SInt16>(inRows.size())).Write<SInt16>(rowBytes);
    for (const std::string_view row : inRows) {
        std::vector<UInt8> bytes(static_cast<size_t>(rowBytes), 0);
        // The leftmost column is the high bit of its byte: column 4 sets 0x08 in byte 0, column 8
        // sets 0x80 in byte 1. Padding bits stay zero.
        for (size_t column = 0; column < row.size(); ++column)
            if (row[column] == '#')
                bytes[column / 8] |= static_cast<UInt8>(0x80 >> column % 8);
        writer.WriteBytes(bytes.data(), bytes.size());
    }
    return writer.Take();
}

// Paints into the current port, so it has to run while the picture is open to be recorded.
void PaintLines(Flush inFlush)
{
    constexpr SInt16 kFullWidth = kPictWidth - 2 * kPictMargin;
    for (SInt16 line = 0; line < kPictLines; ++line) {
        const bool last = line == kPictLines - 1;
        // Full justification stretches every line but the last. Otherwise the division truncates,
        // giving lengths of 14, 10, 12 and 7.
        const SInt16 length = inFlush == Flush::kFull && !last
            ? kFullWidth
            : static_cast<SInt16>(kFullWidth * kLineEighths[line] / kEighths);
        SInt16 left = kPictMargin;
        // For the 10-pixel second line, centering starts at 3 + 4 / 2 = 5 and right alignment at 3
        // + 14 - 10 = 7.
        if (inFlush == Flush::kCenter)
            left = static_cast<SInt16>(kPictMargin + (kFullWidth - length) / 2);
        else if (inFlush == Flush::kRight)
            left = static_cast<SInt16>(kPictMargin + kFullWidth - length);
        const SInt16 top = static_cast<SInt16>(kPictMargin + line * kPictLineGap);
        const Rect stroke { top, left, static_cast<SInt16>(top + 1), static_cast<SInt16>(left + length) };
        PaintRect(&stroke);
    }
}

// Records the lines through an offscreen world and returns a copy of the picture's bytes, or an
// empty vector when the world or the picture can't be made.
std::vector<UInt8> PictureResource(Flush inFlush)
{
    constexpr Rect kFrame { 0, 0, kPictHeight, kPictWidth };
    GWorldPtr world = nullptr;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    if (NewGWorld(&world, 32, &kFrame, nullptr, nullptr, 0) != noErr)
        return {};
    SetGWorld(world, nullptr);
    std::vector<UInt8> bytes;
    if (const PicHandle picture = OpenPicture(&kFrame)) {
        PaintLines(inFlush);
        ClosePicture();
        const auto* data = reinterpret_cast<const UInt8*>(*picture);
        // The bytes are copied out before KillPicture releases the handle they lie in.
        bytes.assign(data, data + GetHandleSize(reinterpret_cast<Handle>(picture)));
        KillPicture(picture);
    }
    // The caller's port comes back before the world is disposed of, so the current port never
    // refers to a freed world.
    SetGWorld(savedPort, savedDevice);
    DisposeGWorld(world);
    return bytes;
}

void Add(ResType inType, ResID inID, const std::vector<UInt8>& inBytes)
{
    const RMResourceEntry entry { inType, inID, nullptr, inBytes.data(), static_cast<Size>(inBytes.size()) };
    RMAddSystemResource(&entry);
}

}

void ProvideRulerArtwork()
{
    // The static's initializer runs once per process, so later calls add nothing.
    static const bool sProvided = [] {
        for (SInt16 index = 0; index < kCountBitMaps; ++index)
            Add(kBitMapRsrcType, static_cast<ResID>(kRulerFirstBitMapResID + index),
                BitMapResource(kBitMapRows[index]));
        for (SInt16 index = 0; index < static_cast<SInt16>(std::size(kPictFlush)); ++index)
            Add('PICT', static_cast<ResID>(kRulerFirstPictResID + index), PictureResource(kPictFlush[index]));
        return true;
    }();
    (void)sProvided;
}
