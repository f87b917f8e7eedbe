// Regions made of outside values: the window server's from rectangles of any floats (not numbers, infinities and
// negative sizes among them), the drawing library's from a bit map of any bounds and row length, and both combined,
// moved and tested by coordinates from the input, out to the ends of 16 bits.

#include "FuzzTarget.h"

#include "Support/Ref.h"

#include <Platform/DwSRegions.h>
#include <Platform/SketchaRegions.h>

#include <cstring>

namespace {

/// The most rectangles that a list takes here, and the most bytes of a bit map's bits.
constexpr size_t kLargestRectCount = 4096;
constexpr size_t kLargestBitMapBytes = 1 << 22;

/// The row length's top bits mark a pixel map, which a bit map is not.
constexpr SInt16 kRowBytesMask = 0x3FFF;

using Region = Owned<RgnHandle, DisposeRgn>;

struct WindowRegion {
    DwSRegionObj object = nullptr;
    WindowRegion() = default;
    WindowRegion(const WindowRegion&) = delete;
    ~WindowRegion() { DwSReleaseRegion(object); }
};

std::vector<DwRect> RectsOf(ByteSpan inBytes)
{
    std::vector<DwRect> rects(std::min(inBytes.size() / sizeof(DwRect), kLargestRectCount));
    CopyBytes(rects.data(), inBytes.data(), rects.size() * sizeof(DwRect));
    return rects;
}

void UseWindowRegions(ByteSpan inRects, ByteSpan inValues)
{
    const std::vector<DwRect> rects = RectsOf(inRects);
    WindowRegion listed;
    WindowRegion single;
    if (DwSNewRegionWithRectList(rects.data(), static_cast<SInt32>(rects.size()), &listed.object) != 0)
        return;
    DwRect rect { { 0, 0 }, { 8, 8 } };
    float dx = 0;
    float dy = 0;
    if (inValues.size() >= sizeof rect + 2 * sizeof(float)) {
        std::memcpy(&rect, inValues.data(), sizeof rect);
        std::memcpy(&dx, inValues.data() + sizeof rect, sizeof dx);
        std::memcpy(&dy, inValues.data() + sizeof rect + sizeof dx, sizeof dy);
    }
    DwSNewRegionWithRect(&rect, &single.object);
    WindowRegion moved;
    WindowRegion joined;
    WindowRegion common;
    WindowRegion rest;
    WindowRegion copied;
    DwSOffsetRegion(listed.object, dx, dy, &moved.object);
    DwSUnionRegion(moved.object, single.object, &joined.object);
    DwSIntersectRegion(listed.object, single.object, &common.object);
    DwSDiffRegion(joined.object, listed.object, &rest.object);
    DwSCopyRegion(rest.object, &copied.object);
    DwRect bounds;
    DwSGetRegionBounds(joined.object, &bounds);
    DwSRegionIsEmpty(common.object);
    DwSRegionIsRectangular(joined.object);
    DwSRegionsEqual(copied.object, rest.object);
    DwSPointInRegion(joined.object, &rect.origin);
    DwSRectInRegion(joined.object, &rect);
    DwSRegionIntersectsRect(listed.object, &rect);
    if (const DwSRegionEnumeratorObj enumerator = DwSRegionEnumerator(joined.object)) {
        while (DwSNextRect(enumerator) != nullptr) { }
        DwSReleaseRegionEnumerator(enumerator);
    }
}

/// A bit map whose bounds and row length come from the input; its bits are the rest, made long enough.
Region RegionOfBitMap(ByteSpan inBytes, std::vector<UInt8>& outBits)
{
    BigEndianReader reader(inBytes);
    BitMap bits {};
    bits.rowBytes = static_cast<SInt16>(reader.Read<SInt16>() & kRowBytesMask);
    bits.bounds = reader.Read<Rect>();
    const ByteSpan given = reader.ReadBytes(reader.Remaining());
    const SInt32 height = std::max(0, bits.bounds.bottom - bits.bounds.top);
    const SInt32 width = std::max(0, bits.bounds.right - bits.bounds.left);
    // A caller's bits cover its bounds, even when their rows are longer than its row length says.
    const size_t needed = static_cast<size_t>(bits.rowBytes) * static_cast<size_t>(height) + (width + 7) / 8;
    Region region(NewRgn());
    if (needed > kLargestBitMapBytes)
        return region;
    outBits.assign(std::max(needed, given.size()), 0);
    CopyBytes(outBits.data(), given.data(), given.size());
    bits.baseAddr = reinterpret_cast<Ptr>(outBits.data());
    BitMapToRegion(region, &bits);
    return region;
}

void UseRegions(ByteSpan inBitMap, ByteSpan inValues)
{
    std::vector<UInt8> storage;
    const Region fromBits = RegionOfBitMap(inBitMap, storage);
    BigEndianReader reader(inValues);
    const Rect rect = reader.Read<Rect>();
    const auto dh = reader.Read<SInt16>();
    const auto dv = reader.Read<SInt16>();
    const Rect to = reader.Read<Rect>();
    Region other(NewRgn());
    RectRgn(other, &rect);
    Region result(NewRgn());
    CopyRgn(fromBits, result);
    OffsetRgn(result, dh, dv);
    InsetRgn(other, dv, dh);
    MapRgn(result, &rect, &to);
    UnionRgn(result, other, result);
    SectRgn(fromBits, result, other);
    DiffRgn(result, other, result);
    XorRgn(fromBits, result, other);
    EmptyRgn(result);
    EqualRgn(result, other);
    PtInRgn({ dv, dh }, result);
    RectInRgn(&to, other);
    IsRegionRectangular(other);
    Rect bounds;
    GetRegionBounds(result, &bounds);
    SkRegionToRects(
        result, 0, [](UInt16, RgnHandle, const Rect*, void*) -> OSStatus { return noErr; }, nullptr);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 3);
    UseWindowRegions(parts[0], parts[1]);
    UseRegions(parts[2], parts[1]);
}

std::vector<UInt8> FloatBytes(std::initializer_list<float> inValues)
{
    std::vector<UInt8> bytes(inValues.size() * sizeof(float));
    CopyBytes(bytes.data(), std::data(inValues), bytes.size());
    return bytes;
}

std::vector<UInt8> BitMapBytes(SInt16 inRowBytes, Rect inBounds, std::vector<UInt8> inBits)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(inRowBytes).Write<Rect>(inBounds);
    writer.WriteBytes(inBits.data(), inBits.size());
    return writer.Take();
}

std::vector<UInt8> ValueBytes(Rect inRect, SInt16 inDH, SInt16 inDV, Rect inTo, std::initializer_list<float> inFloats)
{
    BigEndianWriter writer;
    writer.Write<Rect>(inRect).Write<SInt16>(inDH).Write<SInt16>(inDV).Write<Rect>(inTo);
    std::vector<UInt8> bytes = writer.Take();
    // The floats are read from the start of the same part, over the rectangles' bytes.
    const std::vector<UInt8> floats = FloatBytes(inFloats);
    bytes.resize(std::max(bytes.size(), floats.size()));
    std::ranges::copy(floats, bytes.begin());
    return bytes;
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr float kNaN = __builtin_nanf("");
    constexpr float kInfinity = __builtin_inff();
    return {
        JoinParts({ FloatBytes({ 0, 0, 10, 10, 5, 5, 10, 10 }), ValueBytes({ 0, 0, 4, 4 }, 2, 3, { 0, 0, 8, 8 }, {}),
            BitMapBytes(2, { 0, 0, 3, 16 }, { 0xF0, 0x0F, 0x81, 0x18, 0xFF, 0x00 }) }),
        JoinParts({ FloatBytes({ kNaN, 0, 10, 10, 0, kInfinity, 10, -10, -kInfinity, 0, kInfinity, 1 }),
            ValueBytes(
                { -32768, -32768, 32767, 32767 }, 32767, -32768, { 0, 0, 0, 0 }, { 0, 0, 1, 1, kNaN, kInfinity }),
            BitMapBytes(1, { 32760, 32760, 32767, 32767 }, { 0xAA, 0x55, 0xAA }) }),
        JoinParts({ FloatBytes({ 1e30F, 1e30F, 1e30F, 1e30F, 0.5F, 0.5F, 0.25F, 0.25F }),
            ValueBytes({ 10, 10, 0, 0 }, -1, -1, { 0, 0, 32767, 1 }, { 0.5F, 0.5F, 1, 1, 0.25F, -0.25F }),
            BitMapBytes(0, { 0, 0, 100, 100 }, {}) }),
    };
}

}

PLEXA_FUZZ_TARGET(Regions, Run, Seeds);
