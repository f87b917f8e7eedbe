// Image runs over the media library's importers: natural size, public data in and out, the stored form with its
// older picture layout, copies while dragging, drawing, the importer of a type or a file name's extension, rich
// text's attachments made images, and the late binding of the library.

#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Media/MediaLibrary.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Foundation/FailingAllocations.h"
#include "SampleImage.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Platform/KyData.h>
#include <Platform/Memory.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPictures.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr OSType kPNGType = 'PNGf';

// The handle holds its own copy of the bytes. A run that imports it successfully takes it over, so
// the tests dispose of it themselves only after a refused import or when they use an importer
// directly.
Handle HandleOf(const void* inBytes, size_t inSize)
{
    Handle data = NewHandle(static_cast<Size>(inSize));
    std::memcpy(*data, inBytes, inSize);
    return data;
}

struct ImageHolder {
    ImageHolder()
        : run(new CMvGraphicImportRun)
    {
        // A new run is set up in two steps, its initialiser and then its defaults, before a test
        // touches it. It ends through Free in the destructor rather than through delete.
        run->IMvGraphicImportRun(nullptr);
        run->SetDefaults(0, nullptr);
    }
    ~ImageHolder() { run->Free(); }
    CMvGraphicImportRun* run;
};

/// An offscreen world made the current port for as long as it lives.
struct CurrentWorld {
    explicit CurrentWorld(const Rect& inBounds)
    {
        // A constructor cannot use ASSERT, which returns from the function, so a failed allocation
        // is recorded here and the constructor carries on.
        EXPECT_EQ(NewGWorld(&world, 32, &inBounds, nullptr, nullptr, 0), noErr);
        // The port and device are read before SetGWorld replaces them, because the destructor has
        // no other record of what to put back.
        GetGWorld(&savedPort, &savedDevice);
        SetGWorld(world, nullptr);
    }
    ~CurrentWorld()
    {
        // The earlier port comes back before the world goes, so that the current port is not left
        // pointing at a disposed world.
        SetGWorld(savedPort, savedDevice);
        DisposeGWorld(world);
    }
    GWorldPtr world = nullptr;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
};

// Reads back what a run would hand out. ExportPublicData gives the caller a handle of its own,
// which is copied into the vector and disposed of here, so the run keeps its data and can be
// exported again.
std::vector<UInt8> Exported(CMvGraphicImportRun* inRun)
{
    Handle data = nullptr;
    EXPECT_EQ(inRun->ExportPublicData(&data), noErr);
    // A run that hands out no handle compares as an empty vector instead of being dereferenced.
    if (data == nullptr)
        return {};
    std::vector<UInt8> bytes(*data, *data + GetHandleSize(data));
    DisposeHandle(data);
    return bytes;
}

TEST(ImageRun, TakesPublicDataOfItsTypeAndHandsTheSameBytesOut)
{
    ImageHolder image;
    ASSERT_EQ(image.run->ImportPublicDataAsType(HandleOf(kRedPNG, sizeof kRedPNG), kPNGType), noErr);
    EXPECT_EQ(image.run->GetPublicType(), kPNGType);
    // Height comes first in GetDimensions, so the sample image is 3 pixels wide and 2 high.
    SInt16 height = 0, width = 0;
    image.run->GetDimensions(&height, &width);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(Exported(image.run), std::vector<UInt8>(std::begin(kRedPNG), std::end(kRedPNG)));
    // The MIME type is a four-character code of its own, 'png' closed by a zero byte, and differs
    // from the public type 'PNGf'.
    EXPECT_EQ(image.run->GetMIMEType(), static_cast<UInt32>('png\0'));

    // A type no importer reads is refused.
    ImageHolder other;
    // The refused import does not take the handle, so it is still the test's to dispose of. The
    // handles of the successful imports are not touched again.
    Handle data = HandleOf(kRedPNG, sizeof kRedPNG);
    EXPECT_EQ(other.run->ImportPublicDataAsType(data, 'zzzz'), kMvNoImporterErr);
    DisposeHandle(data);
}

TEST(ImageRun, SharesTheImporterOfATypeButOwnsItsBytes)
{
    ImageHolder first, second;
    ASSERT_EQ(first.run->ImportPublicDataAsType(HandleOf(kRedPNG, sizeof kRedPNG), kPNGType), noErr);
    ASSERT_EQ(second.run->ImportPublicDataAsType(HandleOf(kRedPNG, sizeof kRedPNG), kPNGType), noErr);
    // Both runs use one importer for the type, while each keeps its own data handle. Freeing the
    // first run's data must therefore disturb neither the importer nor the second run's bytes.
    EXPECT_EQ(first.run->GetComponent(), second.run->GetComponent());
    // Replacing the first's data leaves the second's readable.
    first.run->FreeData();
    EXPECT_EQ(Exported(second.run).size(), sizeof kRedPNG);
}

TEST(ImageRun, WritesItsDataAfterItsTypeAndReadsItBack)
{
    ImageHolder image;
    ASSERT_EQ(image.run->ImportPublicDataAsType(HandleOf(kRedPNG, sizeof kRedPNG), kPNGType), noErr);
    CHandleStream stream;
    stream.IHandleStream();
    ASSERT_EQ(image.run->WriteToStream(&stream), noErr);
    // Writing leaves the position at the end of the stream, so each round trip rewinds before it
    // reads.
    stream.SetPosition(0);
    ImageHolder back;
    ASSERT_EQ(back.run->ReadFromStream(&stream), noErr);
    EXPECT_EQ(Exported(back.run).size(), sizeof kRedPNG);
    // Nothing may be left over: a reader that stopped short would leave whatever followed in a
    // longer stream misaligned.
    EXPECT_EQ(stream.GetRemainingBytes(), 0);

    // An empty run writes a size of 0 alone, reads back empty and measures nothing.
    ImageHolder empty;
    CHandleStream emptyStream;
    emptyStream.IHandleStream();
    ASSERT_EQ(empty.run->WriteToStream(&emptyStream), noErr);
    emptyStream.SetPosition(0);
    ImageHolder emptyBack;
    ASSERT_EQ(emptyBack.run->ReadFromStream(&emptyStream), noErr);
    // Starting from -1 shows that GetDimensions really writes zeros for an empty run and does not
    // just leave its arguments alone.
    SInt16 height = -1, width = -1;
    emptyBack.run->GetDimensions(&height, &width);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(width, 0);

    // A size that the stream cannot hold is refused before anything is made.
    CHandleStream bad;
    bad.IHandleStream();
    // The qualified call writes the base class's part alone, which lets the test add a size and a
    // type by hand. The size claims 0x7FFFFFF0 bytes, while a 4-byte type is all that follows it.
    ASSERT_EQ(empty.run->CGraphicsRun::WriteToStream(&bad), noErr);
    bad.WriteLong(0x7FFFFFF0);
    bad.WriteLong(static_cast<SInt32>(kPNGType));
    bad.SetPosition(0);
    ImageHolder refused;
    EXPECT_NE(refused.run->ReadFromStream(&bad), noErr);
    stream.Free();
    emptyStream.Free();
    bad.Free();
}

TEST(ImageRun, BytesThatNoImporterReadAreStoredWithTheirNameAndCountsPastTheRecordAreRefused)
{
    // The count of 15 covers the 4 escaped bytes, the 10 characters of " not shown" and the
    // literal's closing zero. The data thus holds a zero byte that a copy made as a C string would
    // lose.
    const std::string bytes("\xFF\xD8\xFF\xE0 not shown", 15);
    ImageHolder unread;
    unread.run->KeepUnreadData(HandleOf(bytes.data(), bytes.size()));
    unread.run->SetAttachmentName("harbour.jpg");
    CHandleStream stream;
    stream.IHandleStream();
    ASSERT_EQ(unread.run->WriteToStream(&stream), noErr);
    stream.SetPosition(0);
    ImageHolder back;
    ASSERT_EQ(back.run->ReadFromStream(&stream), noErr);
    EXPECT_EQ(stream.GetRemainingBytes(), 0);
    EXPECT_TRUE(back.run->HoldsUnreadData());
    EXPECT_EQ(back.run->GetAttachmentName(), "harbour.jpg");
    EXPECT_EQ(Exported(back.run), std::vector<UInt8>(bytes.begin(), bytes.end()));
    stream.Free();

    // The record: its size, the type 0, the name's count, the name and the bytes. A name's count that passes the
    // record or the stream makes nothing.
    constexpr SInt32 kName = 4;
    // The size leaves itself out: 4 for the type, 4 for the name's count, 4 for "a.gz" and 3 for
    // "abc" make 15, which is also what the stream holds after it. Of the refused cases, a name's
    // count of 8 passes the 7 bytes left in the record; 0x7FFFFFE0 fits its huge record but not
    // the stream; a size of 6 has no room for both type and count; and 16 asks for one byte more
    // than the stream has.
    const struct {
        SInt32 size;
        SInt32 nameCount;
        OSStatus status;
    } cases[] = { { 4 + 4 + kName + 3, kName, noErr }, { 4 + 4 + kName + 3, -1, paramErr },
        { 4 + 4 + kName + 3, kName + 4, paramErr }, { 0x7FFFFFF0, 0x7FFFFFE0, paramErr }, { 4 + 2, 0, paramErr },
        { 4 + 4 + kName + 3 + 1, kName, paramErr } };
    for (const auto& c : cases) {
        CHandleStream record;
        record.IHandleStream();
        ImageHolder empty;
        ASSERT_EQ(empty.run->CGraphicsRun::WriteToStream(&record), noErr);
        record.WriteLong(c.size);
        record.WriteLong(0);
        record.WriteLong(c.nameCount);
        // Name and data are written as one run of 7 bytes with no terminator, so the name's count
        // alone tells where "a.gz" ends and "abc" begins.
        record.WriteBytes("a.gzabc", kName + 3);
        record.SetPosition(0);
        ImageHolder read;
        EXPECT_EQ(read.run->ReadFromStream(&record), c.status) << c.size << " " << c.nameCount;
        // A refused record must also leave the run without unread data, not merely return an
        // error.
        EXPECT_EQ(read.run->HoldsUnreadData(), c.status == noErr) << c.size << " " << c.nameCount;
        if (c.status == noErr) {
            EXPECT_EQ(read.run->GetAttachmentName(), "a.gz");
            EXPECT_EQ(Exported(read.run), (std::vector<UInt8> { 'a', 'b', 'c' }));
        }
        record.Free();
    }
}

/// A recorded picture of 10 by 20, behind the 512 bytes that a picture file reserves; the caller kills the picture.
Handle PictureFileData(PicHandle* outPicture)
{
    // A Rect is given as top, left, bottom, right, so this frame is 10 high and 20 wide.
    const Rect frame { 0, 0, 10, 20 };
    *outPicture = OpenPicture(&frame);
    // Between OpenPicture and ClosePicture the drawing is recorded into the picture instead of
    // being shown.
    PaintRect(&frame);
    ClosePicture();
    const Size pictureSize = GetHandleSize(reinterpret_cast<Handle>(*outPicture));
    // The block is cleared, so the reserved header is zeros and the picture starts right after it.
    Handle data = NewHandleClear(pictureSize + kPictFileHeaderSize);
    std::memcpy(*data + kPictFileHeaderSize, **outPicture, static_cast<size_t>(pictureSize));
    return data;
}

TEST(ImageRun, KeepsAPicturesHeaderOutOfItsStoredForm)
{
    PicHandle picture = nullptr;
    // The data is a separate copy that goes to the run. The picture itself stays with the test,
    // which later writes its bytes into the older layout and kills it after that.
    Handle data = PictureFileData(&picture);
    const Size pictureSize = GetHandleSize(reinterpret_cast<Handle>(picture));

    ImageHolder image;
    ASSERT_EQ(image.run->ImportPublicDataAsType(data, kPictureDataType), noErr);
    SInt16 height = 0, width = 0;
    image.run->GetDimensions(&height, &width);
    EXPECT_EQ(height, 10);
    EXPECT_EQ(width, 20);
    // The header is already gone once the data has been imported: the export is as long as the
    // bare picture.
    EXPECT_EQ(Exported(image.run).size(), static_cast<size_t>(pictureSize));

    CHandleStream stream;
    stream.IHandleStream();
    ASSERT_EQ(image.run->WriteToStream(&stream), noErr);
    // Run data (two scales), size, type, then the picture without the header.
    EXPECT_EQ(stream.GetSize(), 4 + 4 + 4 + pictureSize);
    stream.SetPosition(0);
    ImageHolder back;
    ASSERT_EQ(back.run->ReadFromStream(&stream), noErr);
    back.run->GetDimensions(&height, &width);
    EXPECT_EQ(width, 20);

    // The older layout: run data, a size, the picture.
    CHandleStream older;
    older.IHandleStream();
    ASSERT_EQ(image.run->CGraphicsRun::WriteToStream(&older), noErr);
    older.WriteLong(static_cast<SInt32>(pictureSize));
    older.WriteBytes(*picture, static_cast<SInt32>(pictureSize));
    older.SetPosition(0);
    ImageHolder legacy;
    // This layout has no type field between the size and the picture, so it is read by a method of
    // its own; ReadFromStream would take the picture's first 4 bytes for a type.
    ASSERT_EQ(legacy.run->ReadPictDataFromStream(&older), noErr);
    legacy.run->GetDimensions(&height, &width);
    EXPECT_EQ(height, 10);
    KillPicture(picture);
    stream.Free();
    older.Free();
}

TEST(ImageRun, APicturesCopyWhileDraggingIsWholeOrEmptyWhenMemoryIsShort)
{
    PicHandle picture = nullptr;
    Handle data = PictureFileData(&picture);
    // The file data already holds a copy of the picture's bytes, so the recorded picture can go at
    // once.
    KillPicture(picture);

    const PxRect bounds { { 0, 0 }, { 400, 300 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&bounds, kRUVDoCompositingMask, &object), noErr);
    ImageHolder image;
    image.run->SetStyledTextObject(object->fDozazirudu);
    ASSERT_EQ(image.run->ImportPublicDataAsType(data, kPictureDataType), noErr);
    object->fDozazirudu->SetDragNDropMode(true);
    // Each allocation of the copy refused in turn: the picture's bytes must never be written past their block.
    SweepFailingAllocations(
        "a dragged picture's copy", 2000,
        [&](FailingRun& inRun) {
            // Reference alone runs inside During; measuring and freeing the copy happen outside
            // it.
            CAttrObject* copy = inRun.During([&] { return image.run->Reference(); });
            ASSERT_NE(copy, nullptr);
            SInt16 height = 0, width = 0;
            static_cast<CMvGraphicImportRun*>(copy)->GetDimensions(&height, &width);
            // Two outcomes are allowed, the whole picture at 10 by 20 or an empty run at 0 by 0. A
            // mix such as 10 by 0 would mean a copy left half made.
            EXPECT_TRUE((height == 10 && width == 20) || (height == 0 && width == 0))
                << "after " << inRun.Allowed() << ": " << height << " x " << width;
            copy->Free();
        },
        FailingAllocations::Failures::kOne);
    object->fDozazirudu->SetDragNDropMode(false);
    RUVDeleteObject(object);
}

// The images of a type share one importer, which keeps the port that the last of them drew in through its text.
TEST(ImageRun, DrawsItsPixelsIntoTheCurrentPortWhereverAnotherImageOfItsTypeDrew)
{
    ImageHolder image;
    ASSERT_EQ(image.run->ImportPublicDataAsType(HandleOf(kRedPNG, sizeof kRedPNG), kPNGType), noErr);
    const Rect bounds { 0, 0, 8, 12 };
    RGBColor inside {}, outside {};
    {
        const CurrentWorld elsewhere(bounds);
        // This leaves the shared importer set to a world that is disposed of when the block ends.
        // The run must therefore aim the importer at the current port before it draws, or its
        // pixels would not reach the second world.
        ASSERT_EQ(Media::GraphicsImportSetGWorld(
                      CMvGraphicImportRun::GetComponentForType(kPNGType), elsewhere.world, nullptr),
            noErr);
    }
    {
        const CurrentWorld world(bounds);
        EraseRect(&bounds);
        // The target is 6 high and 9 wide, so each pixel of the 2 by 3 image covers 3 by 3.
        image.run->DrawInRect(Rect { 1, 1, 7, 10 });
        // GetCPixel takes the horizontal position first. Column 5 and row 4 fall in the image's
        // middle column, (5 - 1) / 3 = 1, and its second row, (4 - 1) / 3 = 1.
        GetCPixel(5, 4, &inside);
        // Column 11 and row 7 lie past the target's right edge of 10 and bottom edge of 7, so the
        // erased white must still be there.
        GetCPixel(11, 7, &outside);
    }
    EXPECT_EQ(inside.red, 0xFFFF);
    EXPECT_EQ(inside.green, 0);
    EXPECT_EQ(outside.green, 0xFFFF);
}

// A pixel that is partly transparent shows what lies under it in the share that it leaves, in a window's port as in
// an offscreen world.
TEST(ImageRun, APartlyTransparentPixelIsMixedWithWhatLiesUnderIt)
{
    ImageHolder image;
    ASSERT_EQ(image.run->ImportPublicDataAsType(HandleOf(kHalfRedPNG, sizeof kHalfRedPNG), kPNGType), noErr);
    const Rect bounds { 0, 0, 8, 12 };
    // Draws into whichever port is current, so the same steps serve the offscreen world and the
    // window.
    const auto drawn = [&] {
        EraseRect(&bounds);
        image.run->DrawInRect(Rect { 1, 1, 7, 10 });
        RGBColor pixel {};
        GetCPixel(5, 4, &pixel);
        return pixel;
    };
    // 0x8080 is the 8-bit value 0x80 widened to 16 bits, about half of white's 0xFFFF. One 8-bit
    // step is 0x0101 wide, so the leeway allows two steps of rounding either way.
    constexpr UInt16 kHalf = 0x8080, kLeeway = 0x0202;
    RGBColor inWorld {}, inWindow {};
    {
        const CurrentWorld world(bounds);
        inWorld = drawn();
    }
    WindowRef window = nullptr;
    const Rect frame { 100, 100, 200, 200 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &frame, &window), noErr);
    SetPortWindowPort(window);
    inWindow = drawn();
    DisposeWindow(window);
    for (const RGBColor& pixel : { inWorld, inWindow }) {
        // Red stays full because the image's red and the white beneath it both have it at full;
        // the mixing shows in green and blue.
        EXPECT_EQ(pixel.red, 0xFFFF);
        EXPECT_NEAR(pixel.green, kHalf, kLeeway);
        EXPECT_NEAR(pixel.blue, kHalf, kLeeway);
    }
}

// An importer that is given its handle again reads what the handle holds now, as one that a new image's bytes came
// to in the place of another's.
TEST(MediaLibrary, AnImporterGivenItsHandleAgainDrawsWhatTheHandleNowHolds)
{
    GraphicsImportComponent importer = nullptr;
    ASSERT_EQ(Media::OpenGraphicsImporterForType(kPNGType, &importer), noErr);
    Handle data = HandleOf(kRedPNG, sizeof kRedPNG);
    const Rect bounds { 0, 0, 8, 12 };
    const auto drawn = [&] {
        // Both calls pass the same handle value. An importer that skipped the work because the
        // handle had not changed would go on drawing the first image.
        EXPECT_EQ(Media::GraphicsImportSetDataHandle(importer, data), noErr);
        const Rect target { 1, 1, 7, 10 };
        EXPECT_EQ(Media::GraphicsImportSetBoundsRect(importer, &target), noErr);
        const CurrentWorld world(bounds);
        EraseRect(&bounds);
        EXPECT_EQ(Media::GraphicsImportDraw(importer), noErr);
        RGBColor pixel {};
        GetCPixel(5, 4, &pixel);
        return pixel.green;
    };
    EXPECT_EQ(drawn(), 0);
    // Resizing may move the block, so the handle is dereferenced again for the copy. The handle
    // itself keeps its value.
    SetHandleSize(data, sizeof kHalfRedPNG);
    std::memcpy(*data, kHalfRedPNG, sizeof kHalfRedPNG);
    // The opaque red gave a green of 0. Half red over white gives about 0x8080, well above this
    // limit, so the two images cannot be confused.
    EXPECT_GT(drawn(), 0x7000);
    // The importer was given this handle, so it is closed before the handle is disposed of.
    Media::CloseGraphicsImporter(importer);
    DisposeHandle(data);
}

TEST(ImageRun, BytesThatNoImporterReadAreAFramedMarkWithTheirNameInTheCurrentPort)
{
    const Rect bounds { 0, 0, 40, 200 };
    const CurrentWorld world(bounds);
    // Draws a mark at its natural size, 5 pixels in from the corner, and sorts every inked pixel
    // into the one-pixel border, the inside or the outside. It returns the inside count and hands
    // the mark's rectangle back for comparing widths.
    const auto drawn = [&](const char* inName, Rect* outMark) {
        ImageHolder unread;
        unread.run->KeepUnreadData(HandleOf("abc", 3));
        unread.run->SetAttachmentName(inName);
        SInt16 height = 0, width = 0;
        unread.run->GetDimensions(&height, &width);
        *outMark = { 5, 5, static_cast<SInt16>(5 + height), static_cast<SInt16>(5 + width) };
        EraseRect(&bounds);
        unread.run->DrawInRect(*outMark);
        int frame = 0, inside = 0, outside = 0;
        for (SInt16 y = 0; y < bounds.bottom; ++y) {
            for (SInt16 x = 0; x < bounds.right; ++x) {
                RGBColor pixel {};
                GetCPixel(x, y, &pixel);
                const bool inked = pixel.red != 0xFFFF || pixel.green != 0xFFFF || pixel.blue != 0xFFFF;
                // A Point holds the vertical coordinate first, the reverse of GetCPixel's order.
                const Point at { y, x };
                Rect inner = *outMark;
                InsetRect(&inner, 1, 1);
                frame += inked && PtInRect(at, outMark) && !PtInRect(at, &inner);
                inside += inked && PtInRect(at, &inner);
                outside += inked && !PtInRect(at, outMark);
            }
        }
        EXPECT_EQ(outside, 0) << inName;
        // A complete border of w by h has 2w + 2h - 4 pixels, as each corner belongs to two sides:
        // 20 by 10 would give 40 + 20 - 4 = 56. A gap anywhere in the frame lowers the count.
        EXPECT_EQ(frame, 2 * (outMark->right - outMark->left) + 2 * (outMark->bottom - outMark->top) - 4) << inName;
        return inside;
    };
    Rect unnamed {}, named {};
    EXPECT_EQ(drawn("", &unnamed), 0);
    EXPECT_GT(drawn("picture.jpg", &named), 0) << "the name is not drawn";
    // The mark's width follows its name, so a named mark is wider than an unnamed one.
    EXPECT_GT(named.right - named.left, unnamed.right - unnamed.left);
}

TEST(MediaLibrary, AMissingFunctionOrLibraryIsNeverCalled)
{
    EXPECT_EQ(LookupOrNullSymbol("NoSuchMediaCall", MediaLibraryPath().c_str()), nullptr);
    EXPECT_EQ(LookupOrNullSymbol("GraphicsImportDraw", "/nonexistent/library.so"), nullptr);
    // The same name is found in the real library, which shows that the null results above come
    // from the missing function and the missing file.
    EXPECT_NE(LookupOrNullSymbol("GraphicsImportDraw", MediaLibraryPath().c_str()), nullptr);
    UInt32* types = nullptr;
    UInt32 count = 0;
    ImageHolder image;
    ASSERT_EQ(image.run->GetPublicTypes(&types, &count), noErr);
    // An assertion and not an expectation, because with a count of 0 the unsigned count - 1 below
    // would wrap around to a huge index.
    ASSERT_GE(count, 2u);
    EXPECT_EQ(types[count - 1], static_cast<UInt32>('JPG '));
    EXPECT_EQ(image.run->GetPublicTypes(nullptr, &count), paramErr);
}

TEST(ImageRun, AnImporterIsFoundForItsTypeOrItsExtensionInAnyCaseWithoutAReport)
{
    // The log is in place before the first lookup, so a report made by any of the lookups below
    // would be seen at the end.
    ReportLog reports;
    EXPECT_TRUE(CMvGraphicImportRun::CanImportType(kPNGType));
    EXPECT_FALSE(CMvGraphicImportRun::CanImportType('tbit'));
    // An extension without an importer, and an empty one, give the type 0.
    const struct {
        const char* extension;
        OSType type;
    } cases[] = { { "png", kPNGType }, { "PNG", kPNGType }, { "pict", 'PICT' }, { "txt", 0 }, { "", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(CMvGraphicImportRun::TypeForExtension(c.extension), c.type) << c.extension;
    // The message after << is evaluated only when the expectation fails, that is when there is at
    // least one report, so front() is not called on an empty list.
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().label;
}

TEST(ImageRun, AnAttachmentsDataBecomesAnImageWhereAnImporterReadsItsExtensionAndIsKeptUnshownElsewhere)
{
    const PxRect frame { { 0, 0 }, { 400, 300 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &object), noErr);
    // Images are embedded once the engine has started.
    RegisterEmbeddedRunPrototypes(kUsageImages);
    // The same PNG bytes serve all four names, so the extension alone decides the outcome:
    // "notes.txt" gets the type 0 although an importer could read its data.
    const auto picture = Adopted(KyDataCreate(nullptr, kRedPNG, sizeof kRedPNG));
    CDozaziruduIOSuite suite;
    // Data that no importer reads by its name is kept all the same, unshown, with its bytes.
    const struct {
        KyStringRef name;
        OSType publicType;
    } cases[] = { { KYSTR("image1.png"), kPNGType }, { KYSTR("image2.PNG"), kPNGType }, { KYSTR("notes.txt"), 0 },
        { KYSTR("bare"), 0 } };
    for (const auto& c : cases) {
        const auto description = Adopted(KyDictionaryCreateMutable(
            nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
        KyDictionarySetValue(description.Get(), c.name, picture.Get());
        CRunObject* run = suite.CreateMultimediaRun(description.Get(), c.name, object);
        ASSERT_NE(run, nullptr);
        // Shown or not, the data ends up in a run of the same class, which is what allows the cast
        // below; the public type tells the two apart.
        EXPECT_EQ(run->GetClassId(), kGraphicImportRunClassID);
        EXPECT_EQ(run->GetPublicType(), c.publicType);
        EXPECT_EQ(Exported(static_cast<CMvGraphicImportRun*>(run)),
            std::vector<UInt8>(std::begin(kRedPNG), std::end(kRedPNG)));
        // The created run belongs to the caller, and each one is freed before the text object is
        // deleted.
        run->Free();
    }
    RUVDeleteObject(object);
}

}
