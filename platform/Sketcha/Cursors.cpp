// Cursors in black and white and in colour.
#include "Sketcha/Raster.h"
#include "Sketcha/SystemCursors.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/Resources.h>
#include <Platform/SketchaCursors.h>
#include <Platform/SketchaPixels.h>

#include <cstring>
#include <map>

using namespace Sketcha;

namespace {

constexpr ResType kCursorResourceType = 'CURS';
constexpr ResType kColorCursorResourceType = 'crsr';
constexpr int kLargestSide = 256;
constexpr PixelBox kCell { 0, 0, kCursorSide, kCursorSide };

int sHideCount = 0;

std::optional<Cursor> ResourceCursor(SInt16 inID)
{
    BigEndianReader reader(BytesOf(GetResource(kCursorResourceType, inID)));
    Cursor cursor;
    for (Bits16* bits : { &cursor.data, &cursor.mask })
        std::ranges::generate(*bits, [&] { return reader.Read<UInt16>(); });
    cursor.hotSpot = reader.Read<Point>();
    return reader.Ok() ? std::optional(cursor) : std::nullopt;
}

void ShowImage(const Image& inImage, Point inHotSpot)
{
    DwSSetCursorImage(GetDwSConnectionID(), inImage.pixels.data(), inImage.width, inImage.height,
        DwPointMake(inHotSpot.h, inHotSpot.v));
}

void ShowBits(const Bits16& inData, const Bits16& inMask, Point inHotSpot)
{
    Image image(kCursorSide, kCursorSide);
    for (int y = 0; y < kCursorSide; ++y) {
        for (int x = 0; x < kCursorSide; ++x) {
            if ((inData[y] | inMask[y]) & CursorBit(x))
                image.At(x, y) = inData[y] & CursorBit(x) ? kBlack : kWhite;
        }
    }
    ShowImage(image, inHotSpot);
}

}

void InitCursor()
try {
    DwSSetSystemDefinedCursor(GetDwSConnectionID(), kDwSCursorArrow);
    while (sHideCount > 0)
        ShowCursor();
}
PX_CATCH()

void SetCursor(const Cursor* inCursor)
try {
    if (inCursor == nullptr)
        return;
    if (Cursor arrow; std::memcmp(inCursor, GetSkGlobalsArrow(&arrow), sizeof arrow) == 0)
        DwSSetSystemDefinedCursor(GetDwSConnectionID(), kDwSCursorArrow);
    else
        ShowBits(inCursor->data, inCursor->mask, inCursor->hotSpot);
}
PX_CATCH()

void SetCCursor(CCrsrHandle inCursor)
try {
    if (inCursor == nullptr)
        return;
    const CCrsr& cursor = **inCursor;
    const Raster colors = cursor.crsrMap != nullptr ? Raster::Of(**cursor.crsrMap, cursor.crsrData) : Raster {};
    if (colors.bounds.IsEmpty())
        ShowBits(cursor.crsr1Data, cursor.crsrMask, cursor.crsrHotSpot);
    else
        ShowImage(colors.Copy(colors.bounds), cursor.crsrHotSpot);
}
PX_CATCH()

void HideCursor()
try {
    ++sHideCount;
    DwSHideCursor(GetDwSConnectionID());
}
PX_CATCH()

void ShowCursor()
try {
    if (sHideCount == 0)
        return;
    --sHideCount;
    DwSShowCursor(GetDwSConnectionID());
}
PX_CATCH()

void ObscureCursor()
try {
    DwSObscureCursor(GetDwSConnectionID());
}
PX_CATCH()

Cursor* GetSkGlobalsArrow(Cursor* outCursor)
try {
    static const Cursor sArrow = ArrowCursor();
    StoreIfWanted(outCursor, sArrow);
    return outCursor;
}
PX_CATCH(nullptr)

CursHandle GetCursor(SInt16 inID)
try {
    static Immortal<std::map<SInt16, CursHandle>> sCursors;
    const auto fromResource = ResourceCursor(inID);
    const auto cursor = fromResource ? fromResource : SystemCursor(inID);
    if (!cursor)
        return nullptr;
    CursHandle& handle = (*sCursors)[inID];
    if (handle == nullptr)
        handle = NewRecord<Cursor>();
    if (handle != nullptr)
        **handle = *cursor;
    return handle;
}
PX_CATCH(nullptr)

CCrsrHandle GetCCursor(SInt16 inID)
try {
    const ByteSpan bytes = BytesOf(GetResource(kColorCursorResourceType, inID));
    CCrsrHandle cursor = nullptr;
    if (SkUnflattenCCursor(bytes.data(), bytes.size(), &cursor) == noErr)
        return cursor;
    const auto hand = CountingHandCursor(inID);
    cursor = hand ? NewRecord<CCrsr>() : nullptr;
    if (cursor != nullptr) {
        std::ranges::copy(hand->data, (**cursor).crsr1Data);
        std::ranges::copy(hand->mask, (**cursor).crsrMask);
        (**cursor).crsrHotSpot = hand->hotSpot;
    }
    return cursor;
}
PX_CATCH(nullptr)

OSStatus SkUnflattenCCursor(const void* inBytes, Size inSize, CCrsrHandle* outCursor)
try {
    if (outCursor == nullptr)
        return paramErr;
    *outCursor = nullptr;
    BigEndianReader reader(inBytes, std::max(inSize, 0));
    const auto hotSpot = reader.Read<Point>();
    const Image image = Image::Read(reader);
    const bool isHotSpotOnImage =
        hotSpot.h >= 0 && hotSpot.h < image.width && hotSpot.v >= 0 && hotSpot.v < image.height;
    if (image.IsEmpty() || std::max(image.width, image.height) > kLargestSide || !isHotSpotOnImage)
        return kSkCorruptDataErr;
    const CCrsrHandle made = NewRecord<CCrsr>();
    if (made == nullptr)
        return memFullErr;
    ScopeExit disposeUnfinished([made] { DisposeCCursor(made); });

    CCrsr& cursor = **made;
    cursor.crsrHotSpot = hotSpot;
    StoreImage(image, cursor.crsrMap, cursor.crsrData);
    const PixelBox cell = kCell.Intersection(image.Bounds());
    const Area mask = Area::Where(cell, [&](int inX, int inY) { return Alpha(image.At(inX, inY)) > kFull / 2; });
    SetCursorBits(cursor.crsrMask, mask);
    SetCursorBits(
        cursor.crsr1Data, mask & Area::Where(cell, [&](int inX, int inY) { return IsDark(image.At(inX, inY)); }));
    disposeUnfinished.Dismiss();
    *outCursor = made;
    return noErr;
}
PX_CATCH(memFullErr)

void DisposeCCursor(CCrsrHandle inCursor)
try {
    if (inCursor == nullptr)
        return;
    DisposePixMap((**inCursor).crsrMap);
    DisposeHandle((**inCursor).crsrData);
    DisposeHandle(reinterpret_cast<Handle>(inCursor));
}
PX_CATCH()

OSStatus TessidSet(TessidCursor inCursor)
try {
    constexpr std::pair<TessidCursor, DwSCursorID> kServerCursors[] = { { kTessidAlias, kDwSCursorAlias },
        { kTessidCopy, kDwSCursorCopy }, { kTessidContextualMenu, kDwSCursorContextualMenu } };
    for (const auto& [number, serverCursor] : kServerCursors) {
        if (number == inCursor)
            return DwSSetSystemDefinedCursor(GetDwSConnectionID(), serverCursor);
    }
    const auto cursor = ServiceCursor(inCursor);
    if (!cursor)
        return resNotFound;
    SetCursor(&*cursor);
    return noErr;
}
PX_CATCH(memFullErr)
