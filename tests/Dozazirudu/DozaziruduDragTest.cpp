// The engine's drag support: the flavours a drag of the selection offers and supplies, items received into
// another text, dropped text files, and drops that are refused.

#include "Foundation/FailingAllocations.h"
#include "SampleRuns.h"
#include "Support/CallGuard.h"
#include "Support/Footprint.h"
#include "Support/Numeric.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "UnicodeEngineFixture.h"

#include "Dozazirudu/Drag/DozaziruduDrag.h"
#include "Dozazirudu/Drag/DropCommand.h"
#include "Dozazirudu/IO/FileSuites.h"
#include "ToolboxUtils/Data/FileHelpers.h"

#include <Platform/Files.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class TestDrag : public CDozaziruduDrag {
public:
    using CDozaziruduDrag::AddDragFlavors;
    using CDozaziruduDrag::ShowDragFeedBack;
};

struct DragTest : UnicodeEngineFixture {
    void SetUp() override
    {
        UnicodeEngineFixture::SetUp();
        fDrag.IDozaziruduDrag(fEngine);
        ASSERT_EQ(NewDrag(&fDragRef), noErr);
    }
    void TearDown() override
    {
        DisposeDrag(fDragRef);
        fDrag.Free();
        UnicodeEngineFixture::TearDown();
    }
    std::vector<FlavorType> Flavors() const
    {
        UInt16 count = 0;
        CountDragItemFlavors(fDragRef, 1, &count);
        std::vector<FlavorType> types;
        for (UInt16 index = 1; index <= count; ++index) {
            FlavorType type = 0;
            GetFlavorType(fDragRef, 1, index, &type);
            types.push_back(type);
        }
        return types;
    }
    /// A new drag whose one item is a file of the bytes, of a catalogue type, and with a 'styl' resource of the
    /// styles when there are any; the caller disposes of it.
    static DragRef FileDrag(const std::string& inPath, OSType inType, const std::string& inBytes,
        const std::vector<ScrpSTElement>& inStyles = {})
    {
        std::FILE* file = std::fopen(inPath.c_str(), "wb");
        std::fwrite(inBytes.data(), 1, inBytes.size(), file);
        std::fclose(file);
        FSRef ref {};
        FSSpec spec {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr), noErr);
        EXPECT_EQ(FSGetCatalogInfo(&ref, 0, nullptr, nullptr, &spec, nullptr), noErr);
        if (!inStyles.empty()) {
            FSpCreateResFile(&spec, 'test', inType, 0);
            const ResFileRefNum fork = FSpOpenResFile(&spec, fsRdWrPerm);
            const std::vector<UInt8> stored = StoreStyleScrap(inStyles);
            Handle handle = nullptr;
            PtrToHand(stored.data(), &handle, static_cast<Size>(stored.size()));
            AddResource(handle, 'styl', kTersaStyleID, nullptr);
            CloseResFile(fork);
        }
        DragRef drag = nullptr;
        EXPECT_EQ(NewDrag(&drag), noErr);
        FileFlavor flavor { inType, 0, 0, spec };
        EXPECT_EQ(AddDragItemFlavor(drag, 1, kDragFlavorTypeFile, &flavor, sizeof flavor, 0), noErr);
        return drag;
    }
    std::vector<UInt8> FlavorData(FlavorType inType) const
    {
        Size size = 0;
        if (GetFlavorDataSize(fDragRef, 1, inType, &size) != noErr)
            return {};
        std::vector<UInt8> bytes(static_cast<size_t>(size));
        EXPECT_EQ(GetFlavorData(fDragRef, 1, inType, bytes.data(), &size, 0), noErr);
        return bytes;
    }

    TestDrag fDrag;
    DragRef fDragRef = nullptr;
};

TEST_F(DragTest, ASelectionOfTextOffersItsFlavoursAndSuppliesThemWhenAsked)
{
    ASSERT_EQ(SetText(u"drag me"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(0, 4), false, false, false);
    ASSERT_EQ(fDrag.AddDragFlavors(fDragRef), noErr);
    const std::vector<FlavorType> expected { 'lcal', 'rozo', 'utxt', 'TEXT', 'styl', 'ustl' };
    EXPECT_EQ(Flavors(), expected);
    // The local reference is for this process alone.
    FlavorFlags flags = 0;
    ASSERT_EQ(GetFlavorFlags(fDragRef, 1, 'lcal', &flags), noErr);
    EXPECT_NE(flags & flavorSenderOnly, 0u);

    const std::vector<UInt8> text = FlavorData('utxt');
    ASSERT_EQ(text.size(), 8u);
    EXPECT_EQ(std::memcmp(text.data(), u"drag", 8), 0);
    EXPECT_EQ(FlavorData('TEXT'), (std::vector<UInt8> { 'd', 'r', 'a', 'g' }));
    EXPECT_GT(FlavorData('rozo').size(), 8u);
}

// The containers leave out what memory is too short for: a flavour made meanwhile is refused, not handed out cut.
TEST_F(DragTest, AFlavourThatMemoryRunsShortForIsSuppliedWholeOrNotAtAll)
{
    ASSERT_EQ(SetText(u"bold text"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(0, 9), false, false, false);
    const auto offerAnew = [&] {
        DisposeDrag(fDragRef);
        ASSERT_EQ(NewDrag(&fDragRef), noErr);
        ASSERT_EQ(fDrag.AddDragFlavors(fDragRef), noErr);
    };
    for (const FlavorType flavor : { 'TEXT', 'styl', 'utxt', 'ustl' }) {
        const std::string name = FourCharText(flavor).chars;
        offerAnew();
        const std::vector<UInt8> whole = FlavorData(flavor);
        ASSERT_FALSE(whole.empty()) << name;
        SweepFailingAllocations(
            name.c_str(), 2000,
            [&](FailingRun& inRun) {
                offerAnew();
                Size size = 0;
                inRun.During([&] { return GetFlavorDataSize(fDragRef, 1, flavor, &size); });
                const std::vector<UInt8> supplied = FlavorData(flavor);
                if (!supplied.empty()) {
                    EXPECT_EQ(supplied, whole) << name << " after " << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
    }
}

// The reference to a suite of the selection is handed out only once the suite is kept for its receiver: a reference
// that memory runs short for is refused and its suite given back.
TEST_F(DragTest, ALocalReferenceThatMemoryRunsShortForIsRefusedAndItsSuiteGivenBack)
{
    ASSERT_EQ(SetText(u"local text"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(0, 10), false, false, false);
    const auto offerAnew = [&] {
        DisposeDrag(fDragRef);
        ASSERT_EQ(NewDrag(&fDragRef), noErr);
        ASSERT_EQ(fDrag.AddDragFlavors(fDragRef), noErr);
    };
    SweepFailingAllocations(
        "a local reference", 5000,
        [&](FailingRun& inRun) {
            offerAnew();
            // Blocks, not bytes: the new offer's blocks may be given other free room than the old one's had.
            const std::ptrdiff_t before = footprint_detail::BlocksInUse();
            Size size = 0;
            if (inRun.During([&] { return GetFlavorDataSize(fDragRef, 1, 'lcal', &size); }) == noErr)
                return;
            // A new offer lets go of every suite that a reference named.
            offerAnew();
            if (CanMeasureFootprint()) {
                EXPECT_EQ(footprint_detail::BlocksInUse(), before) << "after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(DragTest, AnEmbeddedObjectOffersItsOwnTypeBesideTheEngineFormats)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    TReplaceParams params(PictureRun::Make());
    ASSERT_EQ(fEngine->ReplaceRange(1, 1, params, false, false), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(1, 2), false, false, false);
    ASSERT_EQ(fDrag.AddDragFlavors(fDragRef), noErr);
    EXPECT_EQ(Flavors(), (std::vector<FlavorType> { 'lcal', 'rozo', 'PICT' }));
}

TEST_F(DragTest, AnotherTextReceivesTheOwnFormatAndAReferenceItDidNotHandOutIsNotFollowed)
{
    ASSERT_EQ(SetText(u"moved words"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(0, 5), false, false, false);
    ASSERT_EQ(fDrag.AddDragFlavors(fDragRef), noErr);
    // Supply the reference once, then forge it: a value that names no suite of this process.
    const std::vector<UInt8> reference = FlavorData('lcal');
    ASSERT_EQ(reference.size(), sizeof(void*));
    // No drag session ends here to free the suite that the reference names: take it back by hand.
    CDozaziruduIOSuite* handed = nullptr;
    std::memcpy(&handed, reference.data(), sizeof handed);
    ASSERT_TRUE(CDozaziruduDrag::TakeLocalSuite(handed));
    handed->Free();
    delete handed;
    CDozaziruduIOSuite* forged = reinterpret_cast<CDozaziruduIOSuite*>(0x1234);
    EXPECT_FALSE(CDozaziruduDrag::TakeLocalSuite(forged));
    // The own format is made while the dragged text is still there.
    EXPECT_FALSE(FlavorData('rozo').empty());

    ASSERT_EQ(SetText(u"[]"), noErr);
    EXPECT_EQ(fDrag.ReceiveDragItem(fDragRef, 1, TCharOffset(1, false), nullptr), noErr);
    EXPECT_EQ(Text(), u"[moved]");
}

// A drop into another text that memory runs short for puts in all of the item or none of it, and says which.
TEST_F(DragTest, ADropThatMemoryRunsShortForPutsInTheWholeItemOrNoneAndSaysWhich)
{
    ASSERT_EQ(SetText(u"moved words"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(0, 5), false, false, false);
    ASSERT_EQ(fDrag.AddDragFlavors(fDragRef), noErr);
    // The own format is made while the dragged text is still there, and the reference is taken back, as another
    // text of another process would find the drag.
    ASSERT_FALSE(FlavorData('rozo').empty());
    const std::vector<UInt8> reference = FlavorData('lcal');
    ASSERT_EQ(reference.size(), sizeof(void*));
    CDozaziruduIOSuite* handed = nullptr;
    std::memcpy(&handed, reference.data(), sizeof handed);
    ASSERT_TRUE(CDozaziruduDrag::TakeLocalSuite(handed));
    handed->Free();
    delete handed;
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "a drop into another text", 5000,
        [&](FailingRun& inRun) {
            ASSERT_EQ(SetText(u"[]"), noErr);
            // The drag's receive handler answers an exception as a shortage.
            const OSStatus status = inRun.During([&] {
                return CallGuarded(
                    "ReceiveDragItem",
                    [&] { return fDrag.ReceiveDragItem(fDragRef, 1, TCharOffset(1, false), nullptr); },
                    OSStatus { memFullErr });
            });
            if (status == noErr) {
                EXPECT_EQ(Text(), u"[moved]") << "after " << inRun.Allowed();
            } else {
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                EXPECT_EQ(Text(), u"[]") << status << " after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

// A drop, or a flavour supplied to a receiver, that runs out of memory part way leaves the text out of its
// drag-and-drop mode, in which every picture that is referenced would be copied whole.
TEST_F(DragTest, ADropOrAFlavourThatMemoryRunsShortForEndsTheDragAndDropMode)
{
    ASSERT_EQ(SetText(u"[]"), noErr);
    ASSERT_EQ(AddDragItemFlavor(fDragRef, 1, 'utxt', u"dropped", 14, 0), noErr);
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "a drop", 5000,
        [&](FailingRun& inRun) {
            ASSERT_EQ(SetText(u"[]"), noErr);
            fDrag.ShowDragFeedBack(TCharOffset(1, false), fDragRef, true);
            inRun.During([&] {
                return CallGuarded(
                    "DragReceive", [&] { return fDrag.DragReceive(fDragRef, true); }, OSStatus { memFullErr });
            });
            EXPECT_FALSE(fEngine->IsDragNDropMode()) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);

    DragRef offered = nullptr;
    ASSERT_EQ(NewDrag(&offered), noErr);
    ASSERT_EQ(SetText(u"offered text"), noErr);
    fEngine->SetSelectionRange(TCharOffsetRange(0, 7), false, false, false);
    ASSERT_EQ(fDrag.AddDragFlavors(offered), noErr);
    SweepFailingAllocations(
        "a flavour", 5000,
        [&](FailingRun& inRun) {
            inRun.During([&] {
                return CallGuarded(
                    "SendData", [&] { return fDrag.SendData('styl', offered, 1); }, OSErr { memFullErr });
            });
            EXPECT_FALSE(fEngine->IsDragNDropMode()) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    DisposeDrag(offered);
}

TEST_F(DragTest, ADroppedUnicodeFileIsReadInItsOrderWithoutItsMark)
{
    FSSpec spec {};
    const std::string name = "dropped-" + std::to_string(getpid()) + ".txt";
    const std::string path = "/tmp/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const unsigned char bytes[] = { 0xFF, 0xFE, 'h', 0, 'i', 0 };
    std::fwrite(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    FSRef ref {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSGetCatalogInfo(&ref, 0, nullptr, nullptr, &spec, nullptr), noErr);
    FileFlavor flavor { 'utxt', 0, 0, spec };
    ASSERT_EQ(AddDragItemFlavor(fDragRef, 1, kDragFlavorTypeFile, &flavor, sizeof flavor, 0), noErr);

    ASSERT_EQ(SetText(u""), noErr);
    EXPECT_EQ(fDrag.ReceiveDragItem(fDragRef, 1, TCharOffset(0, false), nullptr), noErr);
    EXPECT_EQ(Text(), u"hi");
    std::remove(path.c_str());

    // A file flavour of another size is refused.
    DragRef other = nullptr;
    ASSERT_EQ(NewDrag(&other), noErr);
    ASSERT_EQ(AddDragItemFlavor(other, 1, kDragFlavorTypeFile, &flavor, sizeof flavor - 1, 0), noErr);
    EXPECT_NE(fDrag.ReceiveDragItem(other, 1, TCharOffset(0, false), nullptr), noErr);
    DisposeDrag(other);
}

TEST_F(DragTest, ADroppedTextFileIsReadAsItsNameSaysWithTheStylesOfItsFork)
{
    const std::string folder = "/tmp/dropped-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const auto drop = [&](const std::string& inName, const std::string& inBytes,
                          const std::vector<ScrpSTElement>& inStyles) {
        DragRef drag = FileDrag(folder + "/" + inName, 'TEXT', inBytes, inStyles);
        EXPECT_EQ(SetText(u""), noErr);
        const OSStatus status = fDrag.ReceiveDragItem(drag, 1, TCharOffset(0, false), nullptr);
        DisposeDrag(drag);
        return status;
    };
    ScrpSTElement small = DefaultStyleEntry(), large = DefaultStyleEntry();
    small.scrpSize = 10;
    large.scrpStartChar = 3;
    large.scrpSize = 20;
    ASSERT_EQ(drop("styled.txt", "abcdef", { small, large }), noErr);
    EXPECT_EQ(Text(), u"abcdef");
    EXPECT_EQ(fEngine->GetRunsRanges()->CountRanges(), 2);
    EXPECT_EQ(fEngine->GetRunsRanges()->GetRangeEnd(0), 3);

    // The name's extension says what a plain-text file holds; one that names no text gives nothing to drop.
    EXPECT_EQ(drop("wide.utxt", std::string("\xFE\xFF\0h\0i", 6), {}), noErr);
    EXPECT_EQ(Text(), u"hi");
    for (const char* name : { "rich.rtf", "notes.zzz" }) {
        EXPECT_EQ(drop(name, "{\\rtf1 x}", {}), dragNotAcceptedErr) << name;
        EXPECT_EQ(Text(), u"") << name;
    }
    std::filesystem::remove_all(folder);
}

// A dropped file is closed on every road, also where memory runs short while it is read or its styles are taken.
TEST_F(DragTest, ADroppedFileThatMemoryRunsShortForIsClosedAndTheShortageAnswered)
{
    const std::string folder = TestFolder();
    ScrpSTElement large = DefaultStyleEntry();
    large.scrpSize = 20;
    const struct {
        const char* name;
        OSType type;
        std::string bytes;
        std::vector<ScrpSTElement> styles;
    } cases[] = {
        { "little.txt", 'utxt', std::string("\xFF\xFEh\0i\0", 6), {} },
        { "named.utxt", 'TEXT', std::string("\xFE\xFF\0h\0i", 6), {} },
        { "styled.txt", 'TEXT', "hi", { large } },
    };
    FailingAllocations::LoadTheUnwinder();
    for (const auto& c : cases) {
        DragRef drag = FileDrag(folder + "/" + c.name, c.type, c.bytes, c.styles);
        const ItemCount open = FSCountOpenFiles();
        SweepFailingAllocations(
            c.name, 5000,
            [&](FailingRun& inRun) {
                ASSERT_EQ(SetText(u""), noErr);
                // The drag's receive handler answers an exception as a shortage.
                const OSStatus status = inRun.During([&] {
                    return CallGuarded(
                        "ReceiveDragItem",
                        [&] { return fDrag.ReceiveDragItem(drag, 1, TCharOffset(0, false), nullptr); },
                        OSStatus { memFullErr });
                });
                EXPECT_EQ(FSCountOpenFiles(), open) << c.name << " after " << inRun.Allowed();
                if (status == noErr) {
                    EXPECT_EQ(Text(), u"hi") << c.name << " after " << inRun.Allowed();
                } else {
                    EXPECT_EQ(status, memFullErr) << c.name << " after " << inRun.Allowed();
                    EXPECT_EQ(Text(), u"") << c.name << " after " << inRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
        DisposeDrag(drag);
    }
}

TEST_F(DragTest, ADropWithoutACaretIsRefused)
{
    ASSERT_EQ(SetText(u"text"), noErr);
    ASSERT_EQ(AddDragItemFlavor(fDragRef, 1, 'utxt', u"x", 2, 0), noErr);
    EXPECT_EQ(fDrag.DragTracking(kDragTrackingEnterWindow, fDragRef, false, false), noErr);
    EXPECT_EQ(fDrag.DragReceive(fDragRef, false), dragNotAcceptedErr);
    // An item with nothing the text can take is not accepted.
    DragRef other = nullptr;
    ASSERT_EQ(NewDrag(&other), noErr);
    ASSERT_EQ(AddDragItemFlavor(other, 1, 'zzzz', "?", 1, 0), noErr);
    EXPECT_EQ(fDrag.CanAcceptDragItem(other, 1), dragNotAcceptedErr);
    DisposeDrag(other);
}

}

// A user's Select All over a picture draws the highlight and the picture over it; a line control of the picture's line
// that nobody set is no failure to report.
TEST_F(DragTest, ASelectionOverAPictureIsDrawnWithoutAReport)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    TReplaceParams params(PictureRun::Make());
    ASSERT_EQ(fEngine->ReplaceRange(1, 1, params, false, false), noErr);
    fEngine->Focus(true, true);
    const ReportLog reports;
    fEngine->SetSelectionRange(TCharOffsetRange(0, fEngine->CountCharsBytes()), true, false, false);
    reports.ExpectOnly({});
}
