// Cursors in black and white and in colour, and the system's own.
#include "Sketcha/Port.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/Resources.h>
#include <Platform/SketchaCursors.h>
#include <Platform/SketchaPixels.h>

#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

using namespace Sketcha;

namespace {

constexpr ResType kCursorResourceType = 'CURS';
constexpr ResType kColorCursorResourceType = 'crsr';
constexpr int kSide = 16;
constexpr int kLargestSide = 256;
constexpr PixelBox kCell { 0, 0, kSide, kSide };
constexpr Point kMiddle { 7, 7 };
constexpr int kFramesPerTurn = 8;
constexpr SInt16 kSecondWatchFrameID = -20721;
constexpr SInt16 kFirstSpinnerFrameID = -20708;

int sHideCount = 0;

UInt16 BitOf(int inX)
{
    return 1 << (kSide - 1 - inX);
}

void SetBits(Bits16& outBits, const Area& inArea)
{
    for (int y = 0; y < kSide; ++y) {
        outBits[y] = 0;
        for (int x = 0; x < kSide; ++x)
            outBits[y] |= inArea.Contains(x, y) ? BitOf(x) : 0;
    }
}

/// Black marks with a white edge, on a white body.
Cursor MakeCursor(const Area& inMarks, Point inHotSpot, const Area& inBody = {})
{
    Cursor cursor { {}, {}, inHotSpot };
    SetBits(cursor.data, inMarks);
    SetBits(cursor.mask, inMarks.Inset(-1, -1) | inBody);
    return cursor;
}

Cursor Arrow()
{
    const Area head = Area::Where({ 1, 1, 9, 10 }, [](int inX, int inY) { return inX <= inY; });
    return MakeCursor(head | Area::Stroke({ 9, 4 }, { 14, 6 }, { 1, 2 }) | PixelBox { 1, 10, 3, 11 }, { 1, 1 });
}

/// A ring with a hand at some eighth of a turn: the hand of a watch, or the two spokes of a spinner.
Cursor Dial(int inFrame, bool inIsWatch)
{
    constexpr PixelBox kFace { 1, 1, 14, 14 };
    constexpr double kHandLength = 5;
    const double angle = inFrame * (inIsWatch ? 2 : 1) * std::numbers::pi / kFramesPerTurn;
    const auto tip = [angle](double inLength) {
        return SkPointMake(
            kMiddle.h + std::lround(inLength * std::sin(angle)), kMiddle.v - std::lround(inLength * std::cos(angle)));
    };
    const Area face = Area::RoundRect(kFace, kSide, kSide);
    const Area hand = Area::Stroke(tip(inIsWatch ? 0 : -kHandLength), tip(kHandLength), { 1, 1 });
    return MakeCursor((face - face.Inset(1, 1)) | hand, kMiddle, face);
}

std::optional<Cursor> SystemCursor(SInt16 inID)
{
    const auto boxes = [](std::initializer_list<PixelBox> inBoxes) { return Area(std::span(inBoxes)); };
    if (inID == iBeamCursor)
        return MakeCursor(boxes({ { 7, 2, 8, 14 }, { 5, 1, 10, 2 }, { 5, 14, 10, 15 } }), kMiddle);
    if (inID == crossCursor)
        return MakeCursor(boxes({ { 7, 1, 8, 14 }, { 1, 7, 14, 8 } }), kMiddle);
    if (inID == plusCursor)
        return MakeCursor(boxes({ { 6, 2, 9, 13 }, { 2, 6, 13, 9 } }), kMiddle);
    if (inID == watchCursor)
        return Dial(0, true);
    if (const int frame = inID - kSecondWatchFrameID + 1; frame > 0 && frame < kFramesPerTurn)
        return Dial(frame, true);
    if (const int frame = inID - kFirstSpinnerFrameID; frame >= 0 && frame < kFramesPerTurn)
        return Dial(frame, false);
    return std::nullopt;
}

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
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if ((inData[y] | inMask[y]) & BitOf(x))
                image.At(x, y) = inData[y] & BitOf(x) ? kBlack : kWhite;
        }
    }
    ShowImage(image, inHotSpot);
}

}

void InitCursor()
{
    DwSSetSystemDefinedCursor(GetDwSConnectionID(), kDwSCursorArrow);
    while (sHideCount > 0)
        ShowCursor();
}

void SetCursor(const Cursor* inCursor)
{
    if (inCursor == nullptr)
        return;
    if (Cursor arrow; std::memcmp(inCursor, GetSkGlobalsArrow(&arrow), sizeof arrow) == 0)
        DwSSetSystemDefinedCursor(GetDwSConnectionID(), kDwSCursorArrow);
    else
        ShowBits(inCursor->data, inCursor->mask, inCursor->hotSpot);
}

void SetCCursor(CCrsrHandle inCursor)
{
    if (inCursor == nullptr)
        return;
    const CCrsr& cursor = **inCursor;
    const Raster colors = cursor.crsrMap != nullptr ? Raster::Of(**cursor.crsrMap, cursor.crsrData) : Raster {};
    if (colors.bounds.IsEmpty())
        ShowBits(cursor.crsr1Data, cursor.crsrMask, cursor.crsrHotSpot);
    else
        ShowImage(colors.Copy(colors.bounds), cursor.crsrHotSpot);
}

void HideCursor()
{
    ++sHideCount;
    DwSHideCursor(GetDwSConnectionID());
}

void ShowCursor()
{
    if (sHideCount == 0)
        return;
    --sHideCount;
    DwSShowCursor(GetDwSConnectionID());
}

void ObscureCursor()
{
    DwSObscureCursor(GetDwSConnectionID());
}

Cursor* GetSkGlobalsArrow(Cursor* outCursor)
{
    static const Cursor sArrow = Arrow();
    StoreIfWanted(outCursor, sArrow);
    return outCursor;
}

CursHandle GetCursor(SInt16 inID)
{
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

CCrsrHandle GetCCursor(SInt16 inID)
{
    const ByteSpan bytes = BytesOf(GetResource(kColorCursorResourceType, inID));
    CCrsrHandle cursor = nullptr;
    SkUnflattenCCursor(bytes.data(), bytes.size(), &cursor);
    return cursor;
}

OSStatus SkUnflattenCCursor(const void* inBytes, Size inSize, CCrsrHandle* outCursor)
{
    if (outCursor == nullptr)
        return paramErr;
    *outCursor = nullptr;
    BigEndianReader reader(inBytes, std::max(inSize, 0));
    const auto hotSpot = reader.Read<Point>();
    const Image image = Image::Read(reader);
    if (image.IsEmpty() || std::max(image.width, image.height) > kLargestSide)
        return kSkCorruptDataErr;
    *outCursor = NewRecord<CCrsr>();
    if (*outCursor == nullptr)
        return memFullErr;

    CCrsr& cursor = ***outCursor;
    cursor.crsrHotSpot = hotSpot;
    StoreImage(image, cursor.crsrMap, cursor.crsrData);
    const PixelBox cell = kCell.Intersection(image.Bounds());
    const Area mask = Area::Where(cell, [&](int inX, int inY) { return Alpha(image.At(inX, inY)) > kFull / 2; });
    SetBits(cursor.crsrMask, mask);
    SetBits(cursor.crsr1Data, mask & Area::Where(cell, [&](int inX, int inY) { return IsDark(image.At(inX, inY)); }));
    return noErr;
}

void DisposeCCursor(CCrsrHandle inCursor)
{
    if (inCursor == nullptr)
        return;
    DisposePixMap((**inCursor).crsrMap);
    DisposeHandle((**inCursor).crsrData);
    DisposeHandle(reinterpret_cast<Handle>(inCursor));
}
