// Colour tables, cursors and pixel patterns from outside: a 'clut', a 'crsr' and a 'CURS' resource read by their
// loaders, and the flattened table, cursor and pattern unflattened; each is then used.

#include "FuzzTarget.h"

#include <Platform/SketchaCursors.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>

namespace {

constexpr ResID kResourceID = 128;
constexpr size_t kParts = 4;
constexpr SInt16 kCursorSide = 16;

void UseColorTable(ByteSpan inBytes)
{
    if (const CTabHandle table = GetCTable(kResourceID))
        DisposeCTable(table);
    CTabHandle table = nullptr;
    if (SkUnflattenCTable(inBytes.data(), Size(inBytes.size()), &table) == noErr)
        DisposeCTable(table);
}

void UseColorCursor(CCrsrHandle inCursor)
{
    if (inCursor == nullptr)
        return;
    SetCCursor(inCursor);
    InitCursor();
    DisposeCCursor(inCursor);
}

void UseCursors(ByteSpan inFlattened)
{
    UseColorCursor(GetCCursor(kResourceID));
    CCrsrHandle cursor = nullptr;
    if (SkUnflattenCCursor(inFlattened.data(), Size(inFlattened.size()), &cursor) == noErr)
        UseColorCursor(cursor);
    if (const CursHandle plain = GetCursor(kResourceID)) {
        SetCursor(*plain);
        InitCursor();
    }
}

void UsePattern(ByteSpan inBytes)
{
    PixPatHandle pattern = nullptr;
    if (SkUnflattenPixPat(inBytes.data(), Size(inBytes.size()), &pattern) != noErr)
        return;
    UseDrawingPort();
    PenPixPat(pattern);
    PaintRect(&kDrawingBounds);
    PenNormal();
    DisposePixPat(pattern);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kParts);
    const ResourceFileScope file({ EntryOf('clut', kResourceID, parts[0]), EntryOf('crsr', kResourceID, parts[1]),
        EntryOf('CURS', kResourceID, parts[2]) });
    UseColorTable(parts[0]);
    UseCursors(parts[1]);
    UsePattern(parts[3]);
}

/// A table of two colours, as a 'clut' holds it: seed, flags, the size less one, then each entry's value and colour.
std::vector<UInt8> TwoColorTable()
{
    BigEndianWriter table;
    table.Write<SInt32>(0).Write<UInt16>(0).Write<SInt16>(1);
    table.Write<SInt16>(0).Write<UInt16>(0xFFFF).Write<UInt16>(0xFFFF).Write<UInt16>(0xFFFF);
    table.Write<SInt16>(1).WriteZeros(3 * sizeof(UInt16));
    return BytesOf(table);
}

/// A cursor with its hot spot, as flattened: the hot spot, width and height, then a pixel each.
std::vector<UInt8> FlattenedCursor(Point inHotSpot, SInt16 inSide)
{
    BigEndianWriter cursor;
    cursor.Write<SInt16>(inHotSpot.v).Write<SInt16>(inHotSpot.h).Write<SInt16>(inSide).Write<SInt16>(inSide);
    for (int pixel = 0; pixel < inSide * inSide; ++pixel)
        cursor.Write<UInt32>(pixel % 2 == 0 ? 0xFF000000 : 0);
    return BytesOf(cursor);
}

std::vector<UInt8> PlainCursor()
{
    Cursor cursor {};
    GetSkGlobalsArrow(&cursor);
    BigEndianWriter writer;
    for (const UInt16 row : cursor.data)
        writer.Write<UInt16>(row);
    for (const UInt16 row : cursor.mask)
        writer.Write<UInt16>(row);
    writer.Write<SInt16>(cursor.hotSpot.v).Write<SInt16>(cursor.hotSpot.h);
    return BytesOf(writer);
}

std::vector<UInt8> FlattenedPattern()
{
    constexpr SInt16 kSide = 8;
    BigEndianWriter pattern;
    pattern.Write<SInt16>(kSide).Write<SInt16>(kSide).Write<UInt32>(0xAA55AA55).Write<UInt32>(0xAA55AA55);
    for (int pixel = 0; pixel < kSide * kSide; ++pixel)
        pattern.Write<UInt32>(0xFF0080FF);
    return BytesOf(pattern);
}

std::vector<std::vector<UInt8>> Seeds()
{
    // A table whose size word is far below -1, and a cursor whose hot spot lies far off its image.
    const std::vector<UInt8> negativeSize { 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x91, 0x98 };
    const std::vector<UInt8> farHotSpot = FlattenedCursor({ -32768, 32767 }, kCursorSide);
    const std::vector<UInt8> cursor = FlattenedCursor({ 1, 2 }, kCursorSide);
    return {
        JoinParts({ TwoColorTable(), cursor, PlainCursor(), FlattenedPattern() }),
        JoinParts({ negativeSize, farHotSpot, {}, {} }),
    };
}

}

PLEXA_FUZZ_TARGET(ColorTablesAndCursors, Run, Seeds);
