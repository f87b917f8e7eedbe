// Finding the theme's numbered images, and placing them.

#include "Appearance/AppearanceCore/ThemeImages.h"

#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/AppearanceCore/ThemeDrawState.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/PxGeometry.h>

namespace {

/// A failure to map is reported under the caller's label.
OSStatus FindImage(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, UInt32 inIndexModifier,
    ListImage* outImage, const char* inMapLabel = "InvalidID")
{
    // The modifier counts on from the index that the map gives: a mapped index of 4 with a
    // modifier of 2 asks for image 6 of the list, and the sum is cut to 16 bits. The list is
    // fetched only once the mapping has succeeded, so a bad ID never reaches GetPixMapList.
    UInt16 index = 0;
    PX_TRY_AS(_ThemeImageMapToActual(inID, inSize, inState, &outImage->listID, &index), "err == 0 ", inMapLabel);
    outImage->index = static_cast<UInt16>(index + inIndexModifier);
    PX_TRY_AS(GetPixMapList(outImage->listID, &outImage->list), "err == 0 ", "CantGetPixMapList");
    return noErr;
}

// These two methods take the destination's whole length along their axis and ignore the image's
// own.
bool Spans(ThemeImageDrawMethod inMethod)
{
    return inMethod == kImageStretched || inMethod == kImageTiled;
}

DwRect Placed(const ThemeImageDrawInfo& inInfo, DwSize inSize)
{
    // The image starts out in its own size at the destination's origin, which is the bottom left
    // corner because y points up. Each axis is then settled by itself, so a piece can be tiled
    // across and held to one edge vertically.
    const DwRect& dest = inInfo.dest;
    DwRect place { dest.origin, inSize };
    // At any scale factor but 1, menu bar images take the destination's height whatever their
    // vertical method. The vertical step below then finds no height left over, so it moves them
    // nowhere.
    if ((inInfo.id == kThemeImageMenuBarCaps || inInfo.id == kThemeImageMenuBar) && PxGetScaleFactor() != 1)
        place.size.height = dest.size.height;

    // kImageAtStart needs no branch here, since the origin is already the left edge. Centring
    // rounds down to a whole unit: 15 wide in 20 leaves 5, and floor(2.5) moves the image 2 to the
    // right.
    if (Spans(inInfo.hMethod))
        place.size.width = dest.size.width;
    else if (inInfo.hMethod == kImageAtEnd)
        place.origin.x += dest.size.width - place.size.width;
    else if (inInfo.hMethod == kImageCentered)
        place.origin.x += std::floor((dest.size.width - place.size.width) / 2);

    // Here kImageAtEnd is the method without a branch, since the origin is the bottom, and the top
    // is reached by adding the height left over. Centring rounds up: 15 high in 20 moves the image
    // up by 3, leaving 3 below and 2 above.
    if (Spans(inInfo.vMethod))
        place.size.height = dest.size.height;
    else if (inInfo.vMethod == kImageAtStart)
        place.origin.y += dest.size.height - place.size.height;
    else if (inInfo.vMethod == kImageCentered)
        place.origin.y += std::ceil((dest.size.height - place.size.height) / 2);
    return place;
}

/// What shows of a placed image.
DwRect ClipOf(const ThemeImageDrawInfo& inInfo, DwSize inImageSize, const DwRect& inPlace)
{
    // A zero clip length falls back on the image's own length, not the placed one: an image 10
    // wide, stretched to 40 with a clip width of 0, shows only 10.
    DwRect clip { inPlace.origin,
        { inInfo.clipSize.width != 0 ? inInfo.clipSize.width : inImageSize.width,
            inInfo.clipSize.height != 0 ? inInfo.clipSize.height : inImageSize.height } };
    // The clip has to cling to the same edge as the image. At the right edge, a place 20 wide with
    // a clip 8 wide shows the last 8, and without the shift it would show the first 8.
    if (inInfo.hMethod == kImageAtEnd)
        clip.origin.x += inPlace.size.width - clip.size.width;
    // The top edge is the far one from the origin, so here it is the start that needs the shift.
    if (inInfo.vMethod == kImageAtStart)
        clip.origin.y += inPlace.size.height - clip.size.height;
    return clip;
}

// Negative sizes count as empty too. They come up when a control is smaller than its edges
// together.
bool HasArea(const DwRect& inRect)
{
    return inRect.size.width > 0 && inRect.size.height > 0;
}

// The image is looked up again as a list entry, because tiling works on the pixmap list and not on
// the image made from it.
OSStatus Tile(const ThemeImageDrawInfo& inInfo, const DwRect& inPlace, const DwRect& inShown, DwContextRef inContext)
{
    ListImage image;
    PX_PROPAGATE(FindImage(inInfo.id, inInfo.size, inInfo.state, 0, &image));
    // The phase moves the tile grid back, on the axes whose flag is set: a place at x 10 with a
    // phase of 3 starts its grid at 7. The grid hangs on the whole place and not on what is shown,
    // so a clip cuts the pattern without moving it.
    const DwPoint origin { inPlace.origin.x - (inInfo.flags & kImagePhaseShiftsX ? inInfo.phase.x : 0),
        inPlace.origin.y - (inInfo.flags & kImagePhaseShiftsY ? inInfo.phase.y : 0) };
    return TilePixMapListDw(inShown, image, nullptr, 0, origin, inContext);
}

OSStatus DrawPlacedImage(const ThemeImageDrawInfo& inInfo, DwContextRef inContext)
{
    Ref<DwImageRef> image;
    // A negative ID stands for a plain fill. No image is made, and the null image picks the fill's
    // path from here on.
    if (inInfo.id >= 0) {
        // The phase has two meanings. With kImagePhaseIsIndex, its x is a count of images to move
        // on by, and otherwise it is a distance that only tiling reads.
        const UInt32 modifier = inInfo.flags & kImagePhaseIsIndex ? ToSInt32(inInfo.phase.x) : 0;
        PX_TRY_AS(_ThemeImageCreateIndexModifier(inInfo.id, inInfo.size, inInfo.state, modifier, image.Out()),
            "err == 0 ", "CantLoadThemeImage");
    }
    // A fill has no size of its own, so it takes the destination's, and with that every method
    // places it over the whole destination.
    const DwSize size = image != nullptr ? SizeOfImage(image) : inInfo.dest.size;
    const DwRect place = Placed(inInfo, size);
    const DwRect clip = inInfo.flags & kImageIsClipped ? ClipOf(inInfo, size, place) : place;
    // Both are tested before they are intersected. A piece with no room is left out without an
    // error, so the other pieces of a small control are still drawn.
    if (!HasArea(place) || !HasArea(clip))
        return noErr;

    // A fill is cut down by itself, which is much cheaper than a clip.
    const DwRect shown = DwRectIntersection(place, clip);
    if (image == nullptr) {
        // Only the white fill sets a colour. Any other negative ID is filled with the colour that
        // the context already has.
        if (inInfo.id == kThemeImageWhiteFill)
            PxDwContextSetGrayFillColor(inContext, 1, 1);
        DwContextFillRect(inContext, shown);
        return noErr;
    }
    // One tiled axis is enough to come here. The other axis has already had its say in the place's
    // size and origin.
    if (inInfo.hMethod == kImageTiled || inInfo.vMethod == kImageTiled)
        return Tile(inInfo, place, shown, inContext);

    // The context is saved and clipped only if the clip really hides a part of the image. The
    // image is still drawn into its whole place, so that the clip cuts it and doesn't squeeze it.
    const DwContextRef clipped = DwRectEqualToRect(shown, place) ? nullptr : inContext;
    const SavedGState saved(clipped);
    DwContextClipToRect(clipped, shown);
    DwContextDrawImage(inContext, place, image);
    return noErr;
}

}

ThemeDrawState _BitfieldThemeDrawStateToRealDrawState(ThemeDrawState inState)
{
    // A state without the bit-field mark is already a plain one and passes through unchanged, so
    // callers may give either form.
    if (!IsBitFieldState(inState))
        return inState;
    // No bit but the mark itself, or the mark with the no-focus bit, means the ordinary active
    // state.
    if ((inState & ~(kThemeDrawStateBitField | kThemeDrawStateBitNoFocus)) == 0)
        return kThemeStateActive;

    // The first match wins, so the order of the rows is the ranking: a state with both the
    // pressed-up and the rollover bit becomes kThemeStatePressedUp. Moving a row changes which
    // image is drawn for mixed states.
    constexpr std::pair<ThemeDrawState, ThemeDrawState> kStatesByRank[] = {
        { kThemeDrawStateBitInactive, kThemeStateInactive },
        { kThemeDrawStateBitPressedUp, kThemeStatePressedUp },
        { kThemeDrawStateBitPressedDown, kThemeStatePressedDown },
        { kThemeDrawStateBitRollover, kThemeStateRollover },
        { kThemeDrawStateBitDisabled, kThemeStateUnavailable },
    };
    for (const auto& [bit, state] : kStatesByRank) {
        if (inState & bit)
            return state;
    }
    // Reached when bits are set but none of them is in the table.
    return kThemeStateUnavailableInactive;
}

OSStatus _ThemeImageMapToActual(
    ThemeImageID inID, ThemeImageSize inImageSize, ThemeDrawState inState, SInt16* outListID, UInt16* outIndex)
{
    // The state has to be made plain first, since it is the subscript into the location's indexes.
    // The three checks that follow keep each subscript inside its table.
    const ThemeDrawState state = _BitfieldThemeDrawStateToRealDrawState(inState);
    PX_REQUIRE(state <= kThemeStateUnavailableInactive, "InvalidState", paramErr);
    PX_REQUIRE(inID >= 0 && inID < kThemeImageCount, "InvalidID", paramErr);
    PX_REQUIRE(inImageSize < kThemeImageSizeCount, "InvalidSize", paramErr);
    const ThemeImageLocation& location = mapTable[inID].sizes[inImageSize];
    *outListID = location.listID;
    *outIndex = location.indexes[state];
    // A list ID of 0 marks an ID and size for which the theme has no image. Both outputs are
    // written by then, so only the status tells.
    return location.listID != 0 ? OSStatus(noErr) : paramErr;
}

OSStatus _ThemeImageCreate(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, DwImageRef* outImage)
{
    return _ThemeImageCreateIndexModifier(inID, inSize, inState, 0, outImage);
}

OSStatus _ThemeImageCreateIndexModifier(
    ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, UInt32 inIndexModifier, DwImageRef* outImage)
{
    ListImage image;
    // If the lookup fails, outImage is left as it was. If making the image fails, it is set to
    // null and the status is memFullErr.
    PX_PROPAGATE(FindImage(inID, inSize, inState, inIndexModifier, &image));
    *outImage = CreateDwImageForPixMap(image).Leak();
    return *outImage != nullptr ? OSStatus(noErr) : memFullErr;
}

OSStatus _ThemeImageGetSize(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, DwSize* outSize)
{
    ListImage image;
    // The bounds belong to the list and not to one image, and the map keeps one list for each ID
    // and size. The size is therefore the same in every state.
    PX_PROPAGATE(FindImage(inID, inSize, inState, 0, &image));
    *outSize = ToPxRect(image.list.Bounds()).size;
    return noErr;
}

OSStatus _ThemeImageGetCount(ThemeImageID inID, ThemeImageSize inSize, UInt16* outCount)
{
    ListImage image;
    // Any valid state would do, as the state picks an index within the list and not the list.
    PX_PROPAGATE(FindImage(inID, inSize, kThemeStateActive, 0, &image));
    *outCount = image.list.Count();
    return noErr;
}

// The image is placed in a part of its own size: in an empty one, whose size the mask is cut to, nothing would hit.
OSStatus _ThemeImageGetHitRegion(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, RgnHandle outRegion)
{
    ListImage image;
    PX_PROPAGATE(FindImage(inID, inSize, inState, 0, &image));
    const DwRect whole { {}, ToPxRect(image.list.Bounds()).size };
    return GetPixMapListHitRegion(image.listID, image.index, whole, kAnchorLayout, outRegion);
}

Ref<DwImageRef> ThemeImage(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState)
{
    Ref<DwImageRef> image;
    // The status is dropped on purpose: the reference starts out null and stays so when nothing is
    // made.
    _ThemeImageCreate(inID, inSize, inState, image.Out());
    return image;
}

DwSize SizeOfThemeImage(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState)
{
    // Starts at zero because _ThemeImageGetSize writes nothing when it fails.
    DwSize size {};
    _ThemeImageGetSize(inID, inSize, inState, &size);
    return size;
}

DwSize SizeOfImage(DwImageRef inImage)
{
    return { static_cast<float>(DwImageGetWidth(inImage)), static_cast<float>(DwImageGetHeight(inImage)) };
}

OSStatus _ThemeImageTile(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, UInt32 inIndexModifier,
    const DwRect& inRect, DwContextRef inContext)
{
    ListImage image;
    PX_PROPAGATE(FindImage(inID, inSize, inState, inIndexModifier, &image, "CantMapImageToActual"));
    // The grid starts at the rectangle's own origin, so two rectangles tiled side by side each
    // begin with a whole tile.
    return TilePixMapListDw(inRect, image, nullptr, 0, inRect.origin, inContext);
}

OSStatus _ThemeImageDraw(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, UInt32 inIndexModifier,
    ThemeImageDrawMethod inHMethod, ThemeImageDrawMethod inVMethod, const DwRect& inRect, const DwSize* inClipSize,
    bool inFocused, DwContextRef inContext)
{
    // The index travels as a float in the phase, and DrawPlacedImage turns it back into an
    // integer. It reads only x.
    const auto modifier = static_cast<float>(inIndexModifier);
    ThemeImageDrawInfo info { inID, inSize, inState, inRect, inHMethod, inVMethod, { modifier, modifier }, {},
        kImagePhaseIsIndex };
    // A null clip size leaves the flag off and shows the whole place. A size of zeros isn't the
    // same: it sets the flag and cuts to the image's own size.
    if (inClipSize != nullptr) {
        info.clipSize = *inClipSize;
        info.flags |= kImageIsClipped;
    }
    return _ThemeImageDrawMultiple(&info, 1, inFocused, inContext);
}

OSStatus DrawThemeImage(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState,
    ThemeImageDrawMethod inHMethod, ThemeImageDrawMethod inVMethod, const DwRect& inRect, DwContextRef inContext)
{
    return _ThemeImageDraw(inID, inSize, inState, 0, inHMethod, inVMethod, inRect, nullptr, false, inContext);
}

OSStatus _ThemeImageDrawMultiple(
    const ThemeImageDrawInfo* inImages, UInt32 inCount, bool inFocused, DwContextRef inContext)
{
    // The ring is made before the first image and lives until the return, early or not, so it
    // spans all of the drawing.
    const FocusRing ring(inContext, inFocused, kDwFocusRingOrderingAbove, inCount);
    for (const ThemeImageDrawInfo& image : std::span(inImages, inCount)) {
        const bool setsColor = image.id == kThemeImageWhiteFill && (image.flags & kImageIsClipped);
        const SavedGState saved(setsColor ? inContext : nullptr);
        // The first failure ends the loop. Images drawn before it stay drawn.
        PX_PROPAGATE(DrawPlacedImage(image, inContext));
    }
    return noErr;
}

OSStatus _ThemeImageDraw3Piece(const Draw3PieceInfo& inInfo, ThemeImageSize inSize, ThemeDrawState inState,
    const DwRect& inBounds, bool inHorizontal, bool inFocused, DwContextRef inContext)
{
    const FloatRect& edges = inInfo.edgeSizes;
    // modValue serves the ends as an image index or the fill as a shift, depending on the flags.
    // The part that isn't asked for gets 0.
    const float modifier = inInfo.flags & kImagePhaseIsIndex ? inInfo.modValue : 0;
    // The left or top end is the model that the other two are copied from. Across the control's
    // direction, all three keep its clip length, and an edge size of 0 there means the image's
    // own.
    const ThemeImageDrawInfo first { inInfo.min, inSize, inState, inBounds, kImageAtStart, kImageAtStart,
        { modifier, modifier }, { edges.left, edges.top }, kImagePhaseIsIndex | kImageIsClipped };
    ThemeImageDrawInfo last = first;
    last.id = inInfo.max;

    ThemeImageDrawInfo fill = first;
    fill.id = inInfo.fill;
    fill.flags = kImageIsClipped;
    const float shift = inInfo.flags & (kImagePhaseShiftsX | kImagePhaseShiftsY) ? inInfo.modValue : 0;
    fill.phase = { shift, shift };

    if (inHorizontal) {
        last.hMethod = kImageAtEnd;
        last.clipSize.width = edges.right;
        fill.hMethod = kImageTiled;
        fill.flags |= kImagePhaseShiftsX;
        fill.dest.origin.x += edges.left;
        // The fill gets what the ends leave: with edges of 10 and 15 in a width of 100, it starts
        // 10 in and is 75 wide. The clip must be set to the same width, or it would keep the left
        // edge's.
        fill.clipSize.width = fill.dest.size.width -= edges.left + edges.right;
    } else {
        last.vMethod = kImageAtEnd;
        last.clipSize.height = edges.bottom;
        fill.vMethod = kImageTiled;
        fill.flags |= kImagePhaseShiftsY;
        // The fill starts above the bottom edge, as y points up: with edges of 8 at the top and 12
        // at the bottom in a height of 50, it starts 12 up and is 30 high.
        fill.dest.origin.y += edges.bottom;
        fill.clipSize.height = fill.dest.size.height -= edges.bottom + edges.top;
    }
    const ThemeImageDrawInfo pieces[] = { last, first, fill };
    return _ThemeImageDrawMultiple(pieces, std::size(pieces), inFocused, inContext);
}

OSStatus _ThemeImageDraw9Piece(const Draw9PieceInfo& inInfo, ThemeImageSize inSize, ThemeDrawState inState,
    const DwRect& inBounds, bool inFillCenter, bool inFocused, DwContextRef inContext)
{
    // The names are bound to the fields by position, so their order has to match FloatRect's.
    const auto& [top, left, bottom, right] = inInfo.edgeSizes;
    // In bounds of 100 by 60 with edges of 5, 10, 7 and 12 in that order, the center starts at 10,
    // 7 and is 78 by 48.
    const DwRect center { { inBounds.origin.x + left, inBounds.origin.y + bottom },
        { inBounds.size.width - left - right, inBounds.size.height - top - bottom } };
    // The top and bottom pieces tile over the center's width but keep the full height, so that
    // they can be held to the bounds' own edges. The rows do the same for the left and right
    // pieces.
    const DwRect columns { { center.origin.x, inBounds.origin.y }, { center.size.width, inBounds.size.height } };
    const DwRect rows { { inBounds.origin.x, center.origin.y }, { inBounds.size.width, center.size.height } };

    const auto piece = [&](ThemeImageID inID, const DwRect& inDest, ThemeImageDrawMethod inH, ThemeImageDrawMethod inV,
                           DwSize inClip) {
        return ThemeImageDrawInfo { inID, inSize, inState, inDest, inH, inV, {}, inClip, kImageIsClipped };
    };
    // The corners get the whole bounds and find their places by method alone. The center has to
    // stay last, because it is left out by shortening the count.
    const ThemeImageDrawInfo pieces[] = {
        piece(inInfo.bl, inBounds, kImageAtStart, kImageAtEnd, { left, bottom }),
        piece(inInfo.br, inBounds, kImageAtEnd, kImageAtEnd, { right, bottom }),
        piece(inInfo.tl, inBounds, kImageAtStart, kImageAtStart, { left, top }),
        piece(inInfo.tr, inBounds, kImageAtEnd, kImageAtStart, { right, top }),
        piece(inInfo.b, columns, kImageTiled, kImageAtEnd, { center.size.width, bottom }),
        piece(inInfo.t, columns, kImageTiled, kImageAtStart, { center.size.width, top }),
        piece(inInfo.l, rows, kImageAtStart, kImageTiled, { left, center.size.height }),
        piece(inInfo.r, rows, kImageAtEnd, kImageTiled, { right, center.size.height }),
        piece(inInfo.fill, center, kImageTiled, kImageTiled, center.size),
    };
    return _ThemeImageDrawMultiple(pieces, std::size(pieces) - (inFillCenter ? 0 : 1), inFocused, inContext);
}
