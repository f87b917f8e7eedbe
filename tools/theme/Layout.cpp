// Encoding layouts.

#include "Layout.h"

namespace {

// Collects boundaries and parts, then encodes them as one resource. A new boundary is known by its
// place in the list, counted from 1, while the rectangle's own edges are negative, so an Edge can
// name either. Parts are set up through the reference that Add returns. AddTo writes the
// boundaries, the parts and then the fills, which the parts refer to by byte offset; the size
// constants must therefore match what it writes.
constexpr UInt16 kVersion = 2;
// Four fields of two bytes, and the count of parts, which is written after the boundaries.
constexpr size_t kHeaderSize = 10;
constexpr size_t kBoundarySize = 16;
// 30 bytes of fields and a four-byte offset for each of the 22 layout states.
constexpr size_t kPartSize = 118;

enum : UInt16 {
    kFixedOffset,
    kMetaOffset,
    kMidpoint
};
constexpr UInt16 kSnapToLimit = 1;

constexpr OSType kBrushFill = 'plut';
constexpr OSType kBaselineFill = 'base';
constexpr UInt32 kUsesComputedIndex = 1 << 1;
constexpr UInt16 kAnchorTopLeft = 1;

}

Part& Part::When(UInt32 inAttributes)
{
    fInclusion |= inAttributes;
    return *this;
}

Part& Part::Unless(UInt32 inAttributes)
{
    fExclusion |= inAttributes;
    return *this;
}

Part& Part::Named(OSType inSignature)
{
    fSignature = inSignature;
    return *this;
}

Part& Part::InSlot(UInt32 inSlot)
{
    fSlot = inSlot;
    return *this;
}

Part& Part::Showing(const ThemeImageLocation& inImage, const StateChoice& inStates)
{
    // Every state gets the active image first, then the chosen ones change only their index. This
    // replaces any fill set before.
    fFills.fill({ 0, ThemeFile::kPixMapList, inImage.listID, inImage.indexes[kStateActive] });
    for (const auto& [layoutState, drawState] : inStates)
        fFills[layoutState].index = inImage.indexes[drawState];
    return *this;
}

Part& Part::Masked()
{
    fMasked = true;
    return *this;
}

Part& Part::Animated(const ThemeImageLocation& inActive, const ThemeImageLocation& inDimmed)
{
    return FillBy({ kUsesComputedIndex, ThemeFile::kPixMapList, inActive.listID },
        { kUsesComputedIndex, ThemeFile::kPixMapList, inDimmed.listID });
}

Part& Part::Filled(SInt16 inBrush, SInt16 inDimmedBrush)
{
    return FillBy({ 0, kBrushFill, inBrush }, { 0, kBrushFill, inDimmedBrush });
}

Part& Part::WithBaseline(int inOffset)
{
    // A baseline has no resource to name; its offset travels in the index field.
    fFills.fill({ 0, kBaselineFill, 0, static_cast<SInt16>(inOffset) });
    return *this;
}

Part& Part::FillBy(Fill inActive, Fill inDimmed)
{
    fFills.fill(inActive);
    fFills[kLayoutInactive] = fFills[kLayoutDisabled] = inDimmed;
    return *this;
}

Edge Layout::Offset(Edge inFrom, int inBy)
{
    // An offset of zero makes no boundary, so a StoppingAt that follows it would change an earlier
    // one.
    return inBy == 0 ? inFrom : AddBoundary({ kFixedOffset, static_cast<SInt16>(inBy), inFrom });
}

Edge Layout::Middle(Edge inFrom, Edge inTo)
{
    return AddBoundary({ .offsetType = kMidpoint, .start = inFrom, .limit = inTo });
}

Edge Layout::Plus(Edge inFrom, int inMetaIndex)
{
    // Adding 1 lets the sign tell the direction even for index 0, which is 1 here and -1 in Minus.
    return AddBoundary({ kMetaOffset, static_cast<SInt16>(inMetaIndex + 1), inFrom });
}

Edge Layout::Minus(Edge inFrom, int inMetaIndex)
{
    return AddBoundary({ kMetaOffset, static_cast<SInt16>(-inMetaIndex - 1), inFrom });
}

Edge Layout::StoppingAt(Edge inLimit)
{
    // Needs a boundary to have been made already.
    fBoundaries.back().limitType = kSnapToLimit;
    fBoundaries.back().limit = inLimit;
    return static_cast<Edge>(fBoundaries.size());
}

Area Layout::Inset(Insets inBy, Area inArea)
{
    return { Offset(inArea.top, inBy.top), Offset(inArea.left, inBy.left), Offset(inArea.bottom, -inBy.bottom),
        Offset(inArea.right, -inBy.right) };
}

Area Layout::Sized(Edge inTop, Edge inLeft, Extent inExtent)
{
    return { inTop, inLeft, Offset(inTop, inExtent.height), Offset(inLeft, inExtent.width) };
}

Part& Layout::Add(Area inArea, UInt32 inRegions)
{
    // A deque does not move its elements as it grows at the end, so references returned earlier
    // stay valid.
    Part& part = fParts.emplace_back();
    // Swapped here by position and in Encoded by name. Edge::Left lands in the top slot and is
    // written as Top, while a boundary 5 from Left lands there too and is written as 5 from Top.
    part.fArea = fTransposed ? Area { inArea.left, inArea.top, inArea.right, inArea.bottom } : inArea;
    part.fRegions = inRegions;
    return part;
}

Edge Layout::AddBoundary(Boundary inBoundary)
{
    fBoundaries.push_back(inBoundary);
    return static_cast<Edge>(fBoundaries.size());
}

SInt16 Layout::Encoded(Edge inEdge) const
{
    if (fTransposed) {
        switch (inEdge) {
        case Edge::Top: return SInt16(Edge::Left);
        case Edge::Left: return SInt16(Edge::Top);
        case Edge::Bottom: return SInt16(Edge::Right);
        case Edge::Right: return SInt16(Edge::Bottom);
        }
    }
    // Boundary numbers pass unchanged, since their own start and limit are encoded in the same
    // way.
    return SInt16(inEdge);
}

void Layout::AddTo(ThemeFile& ioFile, SInt16 inID) const
{
    BigEndianWriter layout;
    layout.Write<UInt16>(kVersion).Write<SInt16>(inID).Write<UInt16>(0).Write<UInt16>(fBoundaries.size());
    for (const Boundary& boundary : fBoundaries) {
        layout.Write<UInt16>(boundary.offsetType).Write<SInt16>(boundary.value).Write<SInt16>(Encoded(boundary.start));
        layout.Write<UInt16>(boundary.limitType)
            .Write<SInt16>(0)
            .Write<SInt16>(Encoded(boundary.limit))
            .Write<UInt32>(0);
    }

    // The fills follow the parts, each distinct one once.
    const size_t firstFill = kHeaderSize + fBoundaries.size() * kBoundarySize + fParts.size() * kPartSize;
    // Kept apart because the parts are still being written while their fills are found. With 2
    // boundaries and 3 parts the first fill lies at 10 + 32 + 354 = 396, and the next 20 bytes on.
    BigEndianWriter fills;
    // The empty fill is entered beforehand, so a state without one writes offset 0 and adds no
    // record.
    std::map<Part::Fill, size_t> offsets { { Part::Fill {}, 0 } };
    const auto offsetOf = [&](const Part::Fill& inFill) {
        // The offset is taken before the record is written; a fill seen before keeps its first
        // offset.
        const auto [entry, isNew] = offsets.emplace(inFill, firstFill + fills.Position());
        if (isNew) {
            fills.Write<UInt32>(inFill.flags).Write<OSType>(inFill.type).Write<SInt16>(inFill.id);
            fills.Write<UInt16>(kAnchorTopLeft).Write<SInt16>(inFill.index).Write<SInt16>(0).Write<UInt32>(0);
        }
        return entry->second;
    };

    layout.Write<UInt16>(fParts.size());
    for (const Part& part : fParts) {
        layout.Write<OSType>(part.fSignature).Write<UInt32>(part.fInclusion).Write<UInt32>(part.fExclusion);
        layout.Write<UInt32>(part.fRegions).Write<UInt16>(!part.fMasked);
        for (const Edge edge : { part.fArea.top, part.fArea.left, part.fArea.bottom, part.fArea.right })
            layout.Write<SInt16>(Encoded(edge));
        layout.Write<UInt32>(part.fSlot);
        for (const Part::Fill& fill : part.fFills)
            layout.Write<UInt32>(offsetOf(fill));
    }
    ioFile.Add(ThemeFile::kLayout, inID, layout.WriteBytes(fills.Bytes()).Take());
}
