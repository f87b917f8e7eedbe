// Rendering subjects into pixel-map lists.

#include "Artwork.h"

#include <algorithm>

namespace {

/// Lists whose ids and order sibling libraries know.
constexpr struct {
    // The id and the size together are the key that Artwork::Add looks up; a pair with no row here
    // gets a fresh list number instead.
    ThemeImageID id;
    ThemeImageSize size;
    // The indexes run by draw state: list 200 keeps the active image at 0, the pressed one at 1
    // and the inactive one at 2. Nothing compares them with the subject's looks or phases, so rows
    // and callers must agree.
    ThemeImageLocation location;
} kFixedLocations[] = {
    { kThemeImageWindowCloseBox, kThemeImageSizeNormal, { 200, { 2, 0, 1, 6, 7, 8, 3, 2, 2 } } },
    { kThemeImageWindowCloseBox, kThemeImageSizeSmall, { 201, { 2, 0, 1, 3, 3, 3, 4, 3, 3 } } },
    { kThemeImageWindowCloseBox, kThemeImageSizeMini, { 2204, { 2, 0, 1, 3, 3, 3, 4, 3, 3 } } },
    { kThemeImageWindowTitleBarLeft, kThemeImageSizeNormal, { 2004, { 1, 0, 0, 0, 0, 0, 0, 0, 0 } } },
    { kThemeImageChasingArrows, kThemeImageSizeNormal, { 390, { 12, 0, 0, 0, 0, 12, 0, 12, 12 } } },
    { kThemeImageChasingArrows, kThemeImageSizeLarge, { 392, { 12, 0, 0, 0, 0, 12, 0, 12, 12 } } },
    { kThemeImageArrowButton, kThemeImageSizeLarge, { 4610, { 5, 3, 4, 5, 5, 5, 5, 5, 5 } } },
    { kThemeImagePushButton9TopLeft, kThemeImageSizeNormal, { 2448, { 2, 0, 1, 3, 4, 2, 2, 2, 2 } } },
};

/// Where states share an image, the last of these gives it its look.
constexpr size_t kStatesByRisingClaim[] = { 8, 6, 5, 4, 3, 2, kStateInactive, kStateUnavailable, kStateActive };

constexpr int kAlphaShift = 24;
constexpr UInt32 kLeastAlphaInMask = 128;
constexpr UInt32 kOpaque = 255;

// Packs one bit per pixel, leftmost in the highest bit, and starts each row on a new 16-bit word.
// A row 20 pixels wide takes two words, and the low 12 bits of the second stay zero.
void WriteMask(BigEndianWriter& ioList, const Bitmap& inImage)
{
    constexpr int kWordBits = 16;
    const auto [width, height] = inImage.size;
    for (int y = 0; y < height; ++y) {
        for (int first = 0; first < width; first += kWordBits) {
            UInt16 word = 0;
            for (int x = first; x < std::min(first + kWordBits, width); ++x) {
                if (inImage.pixels[y * width + x] >> kAlphaShift >= kLeastAlphaInMask)
                    word |= 1 << (kWordBits - 1 - (x - first));
            }
            ioList.Write<UInt16>(word);
        }
    }
}

bool IsOpaque(const Bitmap& inImage)
{
    return std::ranges::all_of(inImage.pixels, [](UInt32 inPixel) { return inPixel >> kAlphaShift == kOpaque; });
}

// Lays out a header, then the masks of all images, then the colours of all images. The list must
// not be empty, and its images must share one size, as the first alone gives the bounds and the
// space for pixels.
ThemeFile::Bytes EncodeList(const std::vector<Bitmap>& inImages)
{
    constexpr UInt16 kVersionRGBA = 3;
    constexpr UInt16 kHasRGBAFlag = 1 << 2;
    constexpr UInt16 kOpaqueFlag = 1 << 3;
    constexpr UInt16 kDepth = 32;
    const Extent size = inImages.front().size;

    BigEndianWriter list;
    list.Write<UInt16>(kVersionRGBA)
        .Write<UInt16>(kHasRGBAFlag | (std::ranges::all_of(inImages, IsOpaque) ? kOpaqueFlag : 0));
    list.Write<Rect>({ 0, 0, SInt16(size.height), SInt16(size.width) }).Write<UInt16>(kDepth).Write<UInt16>(kDepth);
    list.Write<Point>({}).Write<SInt16>(0).Write<UInt16>(inImages.size());
    for (const Bitmap& image : inImages)
        WriteMask(list, image);

    ThemeFile::Bytes bytes = list.Take();
    size_t position = bytes.size();
    bytes.resize(position + inImages.size() * inImages.front().pixels.size() * sizeof(UInt32));
    UInt8* next = bytes.data() + position;
    for (const Bitmap& image : inImages) {
        for (const UInt32 pixel : image.pixels) {
            // Alpha sits in the top byte of a pixel but goes out last: 0x80FF4020 becomes FF 40 20
            // 80.
            for (const int shift : { 16, 8, 0, kAlphaShift })
                *next++ = static_cast<UInt8>(pixel >> shift);
        }
    }
    return bytes;
}

}

Painter Flat(Color inColor)
{
    return [inColor](Canvas& ioCanvas, const Shade&) { ioCanvas.Fill(ioCanvas.Bounds(), inColor); };
}

NinePieces NinePieces::InRows(ThemeImageID inFirst, Insets inEdges)
{
    NinePieces pieces { {}, inEdges };
    for (ThemeImageID& id : pieces.ids)
        id = inFirst++;
    return pieces;
}

// The table holds, for each place row by row, its offset in the corners-first numbering. From 2448
// the top row becomes 2448, 2454, 2449 and the centre 2456.
NinePieces NinePieces::CornersFirst(ThemeImageID inFirst, Insets inEdges)
{
    NinePieces pieces { { 0, 6, 1, 4, 8, 5, 2, 7, 3 }, inEdges };
    for (ThemeImageID& id : pieces.ids)
        id += inFirst;
    return pieces;
}

void Artwork::Add(ThemeImageID inID, ThemeImageSize inSize, const Subject& inSubject, Extent inExtent)
{
    Add(inID, inSize, inSubject, inExtent, Whole(inExtent));
}

void Artwork::Add(ThemeImageID inID, ThemeImageSize inSize, const Subject& inSubject, Extent inExtent, Box inPiece)
{
    // Must come before the map is touched: kNoImage is -1 and would index outside it.
    if (inID == kNoImage)
        return;
    const auto fixed = std::ranges::find_if(
        kFixedLocations, [&](const auto& inRow) { return inRow.id == inID && inRow.size == inSize; });
    fMap[inID].sizes[inSize] = fixed != std::end(kFixedLocations) ? fixed->location : NewLocation(inSubject);
    Store(Find(inID, inSize), inSubject, inExtent, inPiece);
}

void Artwork::Add(const ThreePieces& inPieces, ThemeImageSize inSize, const Subject& inSubject, int inThickness)
{
    const Extent whole { inPieces.startLength + kTileLength + inPieces.endLength, inThickness };
    // With halfShown a cap's image is twice its length and reaches from the outer edge past the
    // cap, so that its outer half is the cap itself: a cap of 6 would be cut 12 wide.
    const int scale = inPieces.halfShown ? 2 : 1;
    const Box bounds = Whole(whole);
    Add(inPieces.start, inSize, inSubject, whole,
        bounds.Inset({ .right = whole.width - scale * inPieces.startLength }));
    Add(inPieces.middle, inSize, inSubject, whole,
        bounds.Inset({ .left = inPieces.startLength, .right = inPieces.endLength }));
    Add(inPieces.end, inSize, inSubject, whole, bounds.Inset({ .left = whole.width - scale * inPieces.endLength }));
}

void Artwork::Add(const NinePieces& inPieces, ThemeImageSize inSize, const Subject& inSubject)
{
    const Insets edges = inPieces.edges;
    const Extent whole { edges.left + kTileLength + edges.right, edges.top + kTileLength + edges.bottom };
    const int scale = inPieces.halfShown ? 2 : 1;
    // Only the columns are doubled for halfShown. Edges of 14 at the sides give outer columns 28
    // wide, the right one starting 28 before the end, while the rows keep their plain heights.
    const struct {
        int start, length;
    } columns[] = { { 0, scale * edges.left }, { edges.left, kTileLength },
        { whole.width - scale * edges.right, scale * edges.right } },
      rows[] = { { 0, edges.top }, { edges.top, kTileLength }, { edges.top + kTileLength, edges.bottom } };

    auto id = inPieces.ids.begin();
    for (const auto& row : rows) {
        for (const auto& column : columns)
            Add(*id++, inSize, inSubject, whole, Whole({ column.length, row.length }).Moved(column.start, row.start));
    }
}

ThemeImageLocation Artwork::AddList(const Subject& inSubject, Extent inExtent, Box inPiece)
{
    const ThemeImageLocation location = NewLocation(inSubject);
    Store(location, inSubject, inExtent, inPiece);
    return location;
}

void Artwork::AddList(
    SInt16 inListID, const Painter& inPaint, const std::vector<Look>& inLooks, Extent inExtent, int inPhases)
{
    // Phases run within a look: with three phases, the second look fills images 3 to 5. Looks are
    // taken as given, repeats included, and there must be at least one.
    std::vector<Frame> frames;
    for (const Look look : inLooks) {
        for (int phase = 0; phase < inPhases; ++phase)
            frames.push_back({ look, phase });
    }
    Store(inListID, frames, { inPaint }, inExtent, Whole(inExtent));
}

// Numbers the distinct looks in order of first appearance, each taking a run of as many images as
// there are phases. With one phase, kButtonLooks gives 0, 1, 2, 2, 2, 0, 3, 4, 4. The last run
// must start at 255 or lower to fit a byte.
ThemeImageLocation Artwork::NewLocation(const Subject& inSubject)
{
    ThemeImageLocation location { fNextListID++, {} };
    std::vector<Look> distinct;
    for (size_t state = 0; state < kThemeImageStateCount; ++state) {
        const Look look = inSubject.looks[state];
        if (std::ranges::find(distinct, look) == distinct.end())
            distinct.push_back(look);
        location.indexes[state] =
            static_cast<UInt8>((std::ranges::find(distinct, look) - distinct.begin()) * inSubject.phases);
    }
    return location;
}

void Artwork::Store(const ThemeImageLocation& inLocation, const Subject& inSubject, Extent inExtent, Box inPiece)
{
    // Long enough for the run at the highest index. Images that no state points to, such as 0 to 2
    // of list 4610, keep the default frame, which is the normal look.
    std::vector<Frame> frames(std::ranges::max(inLocation.indexes) + inSubject.phases);
    for (const size_t state : kStatesByRisingClaim) {
        for (int phase = 0; phase < inSubject.phases; ++phase)
            frames[inLocation.indexes[state] + phase] = { inSubject.looks[state], phase };
    }
    Store(inLocation.listID, frames, inSubject, inExtent, inPiece);
}

void Artwork::Store(
    SInt16 inListID, const std::vector<Frame>& inFrames, const Subject& inSubject, Extent inExtent, Box inPiece)
{
    const auto render = [&](const Accent& inAccent) {
        std::vector<Bitmap> images;
        for (const Frame& frame : inFrames) {
            Canvas canvas(inExtent);
            inSubject.paint(canvas, { inAccent, frame.look, frame.phase });
            // The piece is cut before the turn, so inPiece is in the coordinates of the horizontal
            // control.
            images.push_back(inSubject.transposed ? canvas.Crop(inPiece).Transposed() : canvas.Crop(inPiece));
        }
        return images;
    };

    const std::vector<Bitmap> blue = render(kBlue);
    fFile.AddListed(ThemeFile::kPixMapList, inListID, EncodeList(blue));
    // A graphite list is stored only if at least one image differs from its blue counterpart.
    if (const std::vector<Bitmap> graphite = render(kGraphite); graphite != blue)
        fFile.AddGraphite(ThemeFile::kPixMapList, inListID, EncodeList(graphite));
}

std::string Artwork::MapSource() const
{
    std::string source = "// Written by plexa-theme.\n\n#include \"Appearance/AppearanceCore/ThemeImageMap.h\"\n\n"
                         "const MapEntry mapTable[kThemeImageCount] = {\n";
    // The place in the table is the image id. Ids and sizes that were never added are written as
    // list 0 with zero indexes, so MapSource has to run after all the Add calls.
    for (const MapEntry& entry : fMap) {
        source += "    { {";
        for (const ThemeImageLocation& location : entry.sizes) {
            source += " { " + std::to_string(location.listID) + ", {";
            for (const UInt8 index : location.indexes)
                source += std::to_string(index) + ',';
            source += "} },";
        }
        source += " } },\n";
    }
    return source + "};\n";
}
