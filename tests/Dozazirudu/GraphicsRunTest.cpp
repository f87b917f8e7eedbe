// Embedded objects: breaking and placing them on a line, their selection frame, the temporary files that keep
// their data, the streaming of that data and the buffered file stream.

#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Media/TempFile.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <Platform/Files.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Fixed is a 16.16 number, so one whole pixel is 1 in its upper half.
constexpr Fixed kPixel = 0x10000;
// Serves as both numerator and denominator of the zoom, which makes it 1 to 1 in both directions.
constexpr Point kUnit { 1, 1 };

/// An object of a given natural size, remembering where it was drawn.
class BoxRun : public CFileBasedGraphicsRun {
public:
    static BoxRun* Make(SInt16 inHeight, SInt16 inWidth)
    {
        auto* run = new BoxRun;
        run->IFileBasedGraphicsRun('bdat', nullptr);
        run->SetDefaults(0, nullptr);
        run->fHeight = inHeight;
        run->fWidth = inWidth;
        return run;
    }
    // Only the size passes to the new object; the write limit and the recorded changes start
    // afresh.
    CAttrObject* CreateNew() const override { return Make(fHeight, fWidth); }
    OSType GetClassId() const override { return 'boxr'; }
    void GetAttributes(CObjAttributes* ioAttributes) const override
    {
        CFileBasedGraphicsRun::GetAttributes(ioAttributes);
        // The code that Make hands to IFileBasedGraphicsRun is listed as an attribute too, and the
        // streaming tests ask for it with IsAttributeON.
        ioAttributes->Add('bdat');
    }
    void GetDimensions(SInt16* outHeight, SInt16* outWidth) override
    {
        *outHeight = fHeight;
        *outWidth = fWidth;
    }
    void DrawInRect(const Rect& inRect) override { fDrawn = inRect; }
    OSStatus WriteDataPortion(SInt32 inOffset, const void* inBuffer, SInt32 inCount) override
    {
        // Only zero refuses. Counting down from -1 moves away from zero, so an unset limit does
        // not run out.
        if (fWritesLeft == 0)
            return wrPermErr;
        --fWritesLeft;
        return CFileBasedGraphicsRun::WriteDataPortion(inOffset, inBuffer, inCount);
    }
    void ShapeChanged(Boolean inBounds, Boolean inClip, Boolean inHidden, Boolean) override
    {
        fChanges.push_back({ inBounds, inClip, inHidden });
    }

    SInt16 fHeight = 0;
    SInt16 fWidth = 0;
    /// How many more writes into its file succeed; -1 for all of them.
    SInt32 fWritesLeft = -1;
    Rect fDrawn {};
    struct Change {
        Boolean bounds, clip, hidden;
    };
    // One entry for each ShapeChanged call, so the length of the list tells how often a change was
    // reported.
    std::vector<Change> fChanges;
};

// Frees the run at the end of the scope, also when a failed ASSERT leaves the test early. The run
// goes through Free and is not deleted directly.
struct RunHolder {
    explicit RunHolder(BoxRun* inRun)
        : run(inRun)
    {
    }
    ~RunHolder() { run->Free(); }
    BoxRun* run;
};

TEST(GraphicsRun, BreaksBeforeOrForcesAnObjectByTheWidthLeft)
{
    // The box is 40 wide with its margin of 2 on each side: 44.
    RunHolder box(BoxRun::Make(20, 40));
    // At exactly 44 the object is still taken, but the line ends after it. At 30 it is left for
    // the next line with length 0, unless forced; then it is taken and the extra width is 30 - 44
    // = -14.
    struct Case {
        Fixed available;
        Boolean force;
        SInt16 result;
        SInt32 length;
        SInt16 extra;
    } const cases[] = {
        { 100 * kPixel, false, kBreakFitsAndContinues, 1, 0 },
        { 44 * kPixel, false, kBreakAtBoundary, 1, 0 },
        { 30 * kPixel, false, kBreakAtBoundary, 0, 0 },
        { 30 * kPixel, true, kBreakForced, 1, -14 },
    };
    // The forced case has to stay last: the run keeps its extra width from one BreakLine to the
    // next, and the dimensions read after the loop depend on that -14.
    for (const Case& item : cases) {
        Fixed width = item.available;
        // No case expects -1, so a length that BreakLine failed to set would show.
        SInt32 length = -1;
        // U+FFFC is Unicode's object replacement character, which stands in the text for an
        // embedded object.
        const UniChar object = 0xFFFC;
        EXPECT_EQ(box.run->BreakLine(&object, 1, 0, &width, item.force, &length), item.result);
        EXPECT_EQ(length, item.length);
        EXPECT_EQ(box.run->GetExtraWidth(), item.extra);
    }
    // A forced object is drawn narrower by what overflowed.
    SInt16 height = 0, width = 0;
    // The scaled size includes the margins: 44 - 14 = 30 wide and 20 + 2 + 2 = 24 high, so the
    // overflow narrows the width alone.
    box.run->GetScaledDimensions(&height, &width, kUnit, kUnit);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 24);
}

TEST(GraphicsRun, CentresAShortObjectAndKeepsATallOnesBottomOnTheLine)
{
    RunHolder box(BoxRun::Make(20, 40));
    // The rectangle goes in as the line and comes back as the object. The 40-pixel line leaves 20
    // spare, so the box sits 10 from the top; its left edge is 10 plus the margin of 2.
    Rect tall { 0, 10, 40, 200 };
    box.run->AdjustObjRect(&tall, kUnit, kUnit);
    EXPECT_EQ(tall.top, 10);
    EXPECT_EQ(tall.bottom, 30);
    EXPECT_EQ(tall.left, 12);
    EXPECT_EQ(tall.right, 52);

    // A line of 10 cannot hold the box. The bottom stays a margin above the line's bottom, 110 - 2
    // = 108, and the top rises to 88, above the line itself.
    Rect shallow { 100, 0, 110, 200 };
    box.run->AdjustObjRect(&shallow, kUnit, kUnit);
    EXPECT_EQ(shallow.bottom, 108);
    EXPECT_EQ(shallow.top, 88);

    // Drawing places the object on its line the same way.
    LineRunDisplayInfo info {};
    info.runWidth = 44 * kPixel;
    info.zoomNumer = kUnit;
    info.zoomDenom = kUnit;
    box.run->Draw(info, 5 * kPixel, Rect { 0, 0, 24, 300 }, 20);
    EXPECT_EQ(box.run->fDrawn.left, 7);
    EXPECT_EQ(box.run->fDrawn.right, 47);
    EXPECT_EQ(box.run->fDrawn.top, 2);
    EXPECT_EQ(box.run->fDrawn.bottom, 22);
    EXPECT_EQ(box.run->MeasureWidth(info), 44 * kPixel);
}

TEST(GraphicsRun, ReportsOnlyRealChangesOfItsPlace)
{
    RunHolder box(BoxRun::Make(20, 40));
    const Rect clip { 0, 0, 500, 500 };
    // The second call repeats the first exactly and must add no entry to fChanges.
    box.run->UpdateShape(10 * kPixel, 0, 30, clip, kUnit, kUnit);
    box.run->UpdateShape(10 * kPixel, 0, 30, clip, kUnit, kUnit);
    ASSERT_EQ(box.run->fChanges.size(), 1u);
    Rect bounds {};
    box.run->GetContentBounds(&bounds);
    // The content bounds leave out the margins: the bottom is 30 - 2 and the left edge 10 + 2.
    EXPECT_EQ(bounds.bottom, 28);
    EXPECT_EQ(bounds.left, 12);
    box.run->Hide();
    box.run->Hide();
    // Hiding twice counts once. This has to be an ASSERT, because the next line reads the second
    // entry.
    ASSERT_EQ(box.run->fChanges.size(), 2u);
    EXPECT_TRUE(box.run->fChanges[1].hidden);
}

// The frame of a selected object lies 2 outside it: black while its view is active, grey while it is not, and each
// drawing of the frame takes the one before it away.
TEST(GraphicsRun, FramesItsSelectionInBlackOrGreyAndTakesTheOldFrameAway)
{
    const PortTest::World world(100, 60);
    RunHolder box(BoxRun::Make(20, 40));
    // The line runs from 0 to 30, so the box of 20 is centred at 5, and its left edge is the
    // position 5 plus the margin of 2.
    RunPositionInfo position { 0, 30, 5 * kPixel, 44 * kPixel, kUnit, kUnit };
    // The object is at (7, 5) to (47, 25); its frame at (5, 3) to (49, 27).
    const Rect frame { 3, 5, 27, 49 };
    // A strip one pixel high along the frame's top, so a solid frame gives exactly 44 black pixels
    // there.
    const Rect topEdge { 3, 5, 4, 49 };
    const auto blackOnTop = [&] {
        const std::vector<UInt32> colors = PortTest::ColorsIn(topEdge);
        return std::ranges::count(colors, PortTest::kBlack);
    };
    box.run->SetSel(1, position, true);
    EXPECT_EQ(blackOnTop(), topEdge.right - topEdge.left);
    EXPECT_EQ(PortTest::ColorAt(frame.left, frame.bottom - 1), PortTest::kBlack);
    // One pixel in from the corner is already white, so the frame is a single pixel thick.
    EXPECT_EQ(PortTest::ColorAt(frame.left + 1, frame.top + 1), PortTest::kWhite) << "only the frame";
    EXPECT_EQ(PortTest::ColorAt(frame.left - 1, frame.top), PortTest::kWhite);

    box.run->SetSel(kObjectSelectedInactive, position, true);
    const auto grey = blackOnTop();
    // A pattern blackens some of the 44 pixels but not all; none would mean no frame, and all
    // would mean a solid one.
    EXPECT_GT(grey, 0);
    EXPECT_LT(grey, topEdge.right - topEdge.left) << "a grey pattern";

    box.run->SetSel(kObjectNotSelected, position, true);
    EXPECT_TRUE(EmptyRgn(PortTest::Marked())) << "no frame is left";
}

std::string NameOf(const FSSpec& inSpec)
{
    // The name is a Pascal string: its first byte holds the length and the characters follow, with
    // no terminating zero to rely on.
    return std::string(reinterpret_cast<const char*>(inSpec.name + 1), inSpec.name[0]);
}

TEST(TemporaryFile, IsMadeForItsOwnerAloneUnderAFreshNameAndGoesWithItsLastReference)
{
    auto* file = new CDozaziruduTempFile;
    file->IDozaziruduTempFile();
    SInt16 ref = 0;
    ASSERT_EQ(file->Create(&ref), noErr);
    EXPECT_NE(ref, 0);
    FSSpec spec {};
    file->GetSpec(&spec);
    const std::string name = NameOf(spec);
    EXPECT_EQ(name.rfind("Dozazirudu_Temp", 0), 0u);
    // The length 2 is given because the second character searched for is the zero byte, at which a
    // plain literal would end.
    EXPECT_EQ(name.find_first_of(std::string("/\0", 2)), std::string::npos);

    // stat needs a path, and a file specification reaches one only by way of an FSRef.
    FSRef ref2 {};
    ASSERT_EQ(FSpMakeFSRef(&spec, &ref2), noErr);
    UInt8 path[1024] {};
    ASSERT_EQ(FSRefMakePath(&ref2, path, sizeof path), noErr);
    struct stat info { };
    ASSERT_EQ(stat(reinterpret_cast<const char*>(path), &info), 0);
    // The mask drops the file type bits. What remains allows the owner to read and write and gives
    // nobody else anything; the folder adds only the owner's right to enter it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string folder = std::string(reinterpret_cast<const char*>(path))
                                   .substr(0, std::string(reinterpret_cast<const char*>(path)).rfind('/'));
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A second file takes another name.
    auto* other = new CDozaziruduTempFile;
    other->IDozaziruduTempFile();
    ASSERT_EQ(other->Create(nullptr), noErr);
    FSSpec otherSpec {};
    other->GetSpec(&otherSpec);
    EXPECT_NE(NameOf(otherSpec), name);
    other->Free();

    const char bytes[] = "embedded";
    // Writes the eight letters without the closing zero; reading from offset 2 then gives
    // "bedded".
    ASSERT_EQ(file->Write(0, bytes, 8), noErr);
    SInt32 size = 0;
    ASSERT_EQ(file->GetSize(&size), noErr);
    EXPECT_EQ(size, 8);
    char back[8] {};
    ASSERT_EQ(file->Read(2, back, 6), noErr);
    EXPECT_EQ(std::memcmp(back, "bedded", 6), 0);

    // The extra reference makes the first Free only give that one up, and the file is still on
    // disk. The second Free gives up the last one and deletes the file, so the pointer must not be
    // used after it.
    file->Reference();
    file->Free();
    EXPECT_EQ(stat(reinterpret_cast<const char*>(path), &info), 0);
    file->Free();
    EXPECT_NE(stat(reinterpret_cast<const char*>(path), &info), 0);
}

TEST(TemporaryFile, NamesSkipNumbersThatHoldTheSkippedBits)
{
    // The number is shared by all temporary files of the process, so the test puts the old value
    // back when it is done.
    const UInt16 saved = CDozaziruduTempFile::fLastFileNumber;
    // After 0x39 comes 0x3A, which is passed over for 0x3B. The same holds in the upper byte:
    // 0x39FF leads to 0x3A00, and the name jumps on to 3B00.
    CDozaziruduTempFile::fLastFileNumber = 0x39;
    FSSpec spec {};
    ASSERT_EQ(CDozaziruduTempFile::CalcSpec(kOnSystemDisk, &spec), noErr);
    EXPECT_EQ(NameOf(spec), "Dozazirudu_Temp003B");
    CDozaziruduTempFile::fLastFileNumber = 0x39FF;
    ASSERT_EQ(CDozaziruduTempFile::CalcSpec(kOnSystemDisk, &spec), noErr);
    EXPECT_EQ(NameOf(spec), "Dozazirudu_Temp3B00");
    CDozaziruduTempFile::fLastFileNumber = saved;
}

/// The folder that holds the temporary files.
std::string TemporaryFolder()
{
    // Makes a file only to learn where such files go, and frees it so that it does not enter the
    // counts taken later.
    auto* file = new CDozaziruduTempFile;
    file->IDozaziruduTempFile();
    EXPECT_EQ(file->Create(nullptr), noErr);
    FSSpec spec {};
    file->GetSpec(&spec);
    FSRef ref {};
    UInt8 path[1024] {};
    EXPECT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
    EXPECT_EQ(FSRefMakePath(&ref, path, sizeof path), noErr);
    file->Free();
    const std::string whole(reinterpret_cast<const char*>(path));
    return whole.substr(0, whole.rfind('/'));
}

size_t CountTemporaryFiles(const std::string& inFolder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
        count += entry.path().filename().string().starts_with("Dozazirudu_Temp");
    return count;
}

// A temporary file goes with its last reference however short memory is then, and one that memory ran short for while
// it was being made is not left behind either.
TEST(TemporaryFile, NoneStaysBehindWhenMemoryRunsShort)
{
    const std::string folder = TemporaryFolder();
    // The tests compare against this count and not against zero, so temporary files that were
    // already there do not matter.
    const size_t before = CountTemporaryFiles(folder);
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("a temporary file made and freed", 2000, [&](FailingRun& inRun) {
        auto* file = new CDozaziruduTempFile;
        file->IDozaziruduTempFile();
        // The object is made and set up outside the limited part, so refusals strike only
        // creating, writing and freeing. Free runs whether or not Create succeeded, since the
        // object exists either way.
        inRun.During([&] {
            if (file->Create(nullptr) == noErr)
                file->Write(0, "data", 4);
            file->Free();
        });
        EXPECT_EQ(CountTemporaryFiles(folder), before) << "after " << inRun.Allowed();
    });
    // One made while memory lasts goes when memory has run out.
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a temporary file freed", 2000,
            [&](FailingRun& inRun) {
                auto* file = new CDozaziruduTempFile;
                file->IDozaziruduTempFile();
                // Creating and writing must succeed here, so they stay outside the limited part;
                // only the release runs short of memory.
                ASSERT_EQ(file->Create(nullptr), noErr);
                ASSERT_EQ(file->Write(0, "data", 4), noErr);
                inRun.During([&] { file->Free(); });
                EXPECT_EQ(CountTemporaryFiles(folder), before) << "after " << inRun.Allowed();
            },
            failures);
    }
}

TEST(FileBasedGraphicsRun, StreamsItsDataThroughItsFileInChunksAndBack)
{
    RunHolder source(BoxRun::Make(10, 10));
    ASSERT_EQ(source.run->CreateFile(nullptr), noErr);
    std::vector<char> data(70000);
    // The bytes vary with their place, so data put back at a wrong offset would normally differ.
    for (size_t index = 0; index < data.size(); ++index)
        data[index] = static_cast<char>(index * 7);
    ASSERT_EQ(source.run->WriteDataPortion(0, data.data(), static_cast<SInt32>(data.size())), noErr);

    CHandleStream stream;
    stream.IHandleStream();
    ASSERT_EQ(source.run->WriteToStream(&stream), noErr);
    // Writing leaves the position at the end, and reading has to start from the beginning.
    stream.SetPosition(0);

    RunHolder copy(BoxRun::Make(10, 10));
    ASSERT_EQ(copy.run->ReadFromStream(&stream), noErr);
    EXPECT_TRUE(copy.run->HasFile());
    EXPECT_TRUE(copy.run->IsAttributeON('bdat'));
    SInt32 size = 0;
    ASSERT_EQ(copy.run->GetDataSize(&size), noErr);
    ASSERT_EQ(size, 70000);
    std::vector<char> back(data.size());
    ASSERT_EQ(copy.run->ReadDataPortion(0, back.data(), size), noErr);
    EXPECT_EQ(back, data);

    // A size the stream cannot hold is refused before anything is made.
    CHandleStream bad;
    bad.IHandleStream();
    // The qualified call skips the override and writes only the base class's part. The long that
    // follows then stands where the data's size is expected, and claims far more bytes than the
    // stream holds.
    ASSERT_EQ(source.run->CGraphicsRun::WriteToStream(&bad), noErr);
    ASSERT_EQ(bad.WriteLong(0x7FFFFFF0), noErr);
    bad.SetPosition(0);
    RunHolder refused(BoxRun::Make(10, 10));
    EXPECT_NE(refused.run->ReadFromStream(&bad), noErr);
    EXPECT_FALSE(refused.run->HasFile());
    stream.Free();
    bad.Free();
}

TEST(FileBasedGraphicsRun, DataThatCannotAllBeWrittenInLeavesNoFileBehind)
{
    RunHolder source(BoxRun::Make(10, 10));
    ASSERT_EQ(source.run->CreateFile(nullptr), noErr);
    // One byte more than two buffers, so the copy takes three writes, the last of a single byte.
    const std::vector<char> data(kRWBufferSize * 2 + 1, 'd');
    ASSERT_EQ(source.run->WriteDataPortion(0, data.data(), static_cast<SInt32>(data.size())), noErr);
    CHandleStream stream;
    stream.IHandleStream();
    ASSERT_EQ(source.run->WriteToStream(&stream), noErr);

    // The second chunk of three fails: the half-written file goes, and the data is not marked as read.
    stream.SetPosition(0);
    RunHolder copy(BoxRun::Make(10, 10));
    // Lets the first chunk through and refuses the second. The limit belongs to the copy alone;
    // the source was written without one.
    copy.run->fWritesLeft = 1;
    EXPECT_EQ(copy.run->ReadFromStream(&stream), wrPermErr);
    EXPECT_FALSE(copy.run->HasFile());
    EXPECT_FALSE(copy.run->IsAttributeON('bdat'));
    stream.Free();
}

TEST(FileStream, ServesSmallReadsFromItsBufferAndLargeOnesStraight)
{
    auto* file = new CDozaziruduTempFile;
    file->IDozaziruduTempFile();
    SInt16 ref = 0;
    ASSERT_EQ(file->Create(&ref), noErr);
    std::vector<char> data(20000);
    // 251 is prime, so the pattern does not repeat in step with a buffer whose size is a power of
    // two, and a block read from the wrong place would differ.
    for (size_t index = 0; index < data.size(); ++index)
        data[index] = static_cast<char>(index % 251);
    ASSERT_EQ(file->Write(0, data.data(), static_cast<SInt32>(data.size())), noErr);
    // Writing has moved the file's mark, so it goes back to the start before the stream takes over
    // the reference number.
    SetFPos(ref, fsFromStart, 0);

    CFileStream stream;
    stream.IFileStream(ref, 0, false, kStreamToFileEnd);
    EXPECT_EQ(stream.GetSize(), 20000);
    std::vector<char> back(kFileStreamBufferSize + 1);
    // The two counts lie on either side of the limit: one fills the buffer exactly, the other is a
    // byte too large for it.
    for (const SInt32 count : { kFileStreamBufferSize, kFileStreamBufferSize + 1 }) {
        stream.SetPosition(0);
        ASSERT_EQ(stream.ReadBytes(back.data(), count, true), noErr);
        EXPECT_EQ(std::memcmp(back.data(), data.data(), static_cast<size_t>(count)), 0);
        EXPECT_EQ(stream.GetPosition(), count);
    }
    // The tail, shorter than the buffer, fills it in part.
    stream.SetPosition(19990);
    // With false the bytes are read but the position stays at 19990. Ten bytes are left from
    // there, so asking for 11 gives eofErr.
    ASSERT_EQ(stream.ReadBytes(back.data(), 10, false), noErr);
    EXPECT_EQ(std::memcmp(back.data(), data.data() + 19990, 10), 0);
    EXPECT_EQ(stream.GetPosition(), 19990);
    EXPECT_EQ(stream.ReadBytes(back.data(), 11, true), eofErr);
    stream.Free();

    // A stream that starts inside the file reads from there and ends where the file does.
    constexpr SInt32 kStart = 19000;
    CFileStream inside;
    // Positions count from the stream's start: its size is 20000 - 19000, and position 900 is byte
    // 19900 of the file. From 950 only 50 bytes are left, too few for the 100 asked for.
    inside.IFileStream(ref, kStart, false, kStreamToFileEnd);
    EXPECT_EQ(inside.GetSize(), 1000);
    inside.SetPosition(900);
    ASSERT_EQ(inside.ReadBytes(back.data(), 100, false), noErr);
    EXPECT_EQ(std::memcmp(back.data(), data.data() + kStart + 900, 100), 0);
    inside.SetPosition(950);
    EXPECT_EQ(inside.ReadBytes(back.data(), 100, false), eofErr);
    inside.Free();
    // The file goes last, since both streams read through its reference number.
    file->Free();
}

TEST(FileStream, ABlockThatMemoryIsTooShortToNoteIsRefusedAndNotLost)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    auto* file = new CDozaziruduTempFile;
    file->IDozaziruduTempFile();
    SInt16 ref = 0;
    ASSERT_EQ(file->Create(&ref), noErr);
    const std::vector<char> data(3000, 'z');
    ASSERT_EQ(file->Write(0, data.data(), static_cast<SInt32>(data.size())), noErr);
    // Several blocks, so that the stream's note of the blocks it lent grows on the way.
    constexpr int kBlocks = 6;
    constexpr SInt32 kBlockSize = 2000;
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "loading blocks", 200,
        [&](FailingRun& inRun) {
            CFileStream stream;
            stream.IFileStream(ref, 0, false, kStreamToFileEnd);
            // Taken once the stream is set up, so the difference covers only what the limited part
            // allocates and does not give back.
            const std::ptrdiff_t before = footprint_detail::BytesInUse();
            inRun.During([&] {
                try {
                    for (int block = 0; block < kBlocks; ++block) {
                        // Each block is loaded from the start again, as the 3000 bytes of the file
                        // would not supply six blocks of 2000 in a row.
                        stream.SetPosition(0);
                        char* bytes = nullptr;
                        if (stream.Load(kBlockSize, &bytes) != noErr) {
                            // A refused load must not hand out a pointer, or the caller might use
                            // a block it was never lent.
                            EXPECT_EQ(bytes, nullptr);
                            break;
                        }
                        // Reading the last byte shows that the block was filled to its end.
                        EXPECT_EQ(bytes[kBlockSize - 1], 'z');
                    }
                } catch (const std::bad_alloc&) {
                    // The reading call around it answers memFullErr; what it leaves is counted below.
                }
            });
            // The blocks belong to the stream and are given back here, not by the code that loaded
            // them, so the count below has to come after it.
            stream.Free();
            // A block lost on the way would leave all of its bytes behind.
            EXPECT_LT(footprint_detail::BytesInUse() - before, kBlockSize) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    file->Free();
}

}

namespace {

TEST(AttributeBuffer, HoldsAFileSpecificationWholeBesideTheSpanOfText)
{
    FSSpec spec {};
    // A fill other than zero makes any byte of the specification that the span overwrites show up
    // in the comparison.
    std::memset(&spec, 0x5A, sizeof spec);
    AttrObjModifier modifier('RESC', &spec, sizeof spec, 0);
    // The span is kept in the same buffer as the value, so the largest value stored here must end
    // before it. Writing -1 changes every byte it touches, as none of the 0x5A bytes equals 0xFF.
    SetAttrBufferSpan(modifier.fAttrValue.data(), -1, -1);
    EXPECT_EQ(std::memcmp(modifier.fAttrValue.data(), &spec, sizeof spec), 0);
    EXPECT_EQ(AttrBufferSpanStart(modifier.fAttrValue.data()), -1);
    EXPECT_EQ(AttrBufferSpanEnd(modifier.fAttrValue.data()), -1);
}

}
