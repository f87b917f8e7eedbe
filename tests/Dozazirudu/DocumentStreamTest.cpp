// Documents of the engine's own format: the selection record after the suite, and link records only when the
// written text has a link, one for each run written.

#include "Dozazirudu/IO/DocumentStream.h"
#include "IOSuiteFixture.h"

#include <Platform/KyURL.h>

#include "Support/Ref.h"
#include "Support/Report.h"

namespace {

// Documents are written with WriteDocumentStream and read back through an IO suite and
// ReadDocumentTrailer into target containers of their own, so the source never mixes with the
// result. A test builds the source with MakeText, may give a run a link, writes, looks at the raw
// bytes and then calls Read. The stream starts with a big-endian long, and the byte checks find
// the records behind the suite from it.
struct DocumentFixture : IOSuiteFixture {
    void SetUp() override
    {
        IOSuiteFixture::SetUp();
        fStream.IHandleStream();
        fTarget.IArray(sizeof(UniChar), 8);
        fTargetRuns.IObjectsRanges(nullptr, 1);
        fTargetRulers.IObjectsRanges(nullptr, 1);
    }
    void TearDown() override
    {
        fStream.Free();
        fTarget.Free();
        fTargetRuns.Free();
        fTargetRulers.Free();
        IOSuiteFixture::TearDown();
    }
    /// Gives a run a link the way a reader does.
    void Link(SInt32 inRunIndex)
    {
        auto* run = static_cast<CRunObject*>(fRuns.RangeIndexToObject(inRunIndex));
        BytesStream style;
        run->SavePreLinkStyleSettings();
        run->WritePreLinkStyle(&style);
        // ReadLink takes the length in bytes, the characters and then the style from before the
        // link, so that style has to be saved and written first. The 21 UTF-16 units make 42
        // bytes.
        BytesStream link(StreamBuilder().Long(2 * 21).Units(u"https://example.org/a").Bytes(StreamBytes(&style)).Get());
        ASSERT_EQ(run->ReadLink(&link), noErr);
    }
    OSStatus Read(TCharOffsetRange* outSelection)
    {
        fStream.SetPosition(0);
        CDozaziruduIOSuite suite;
        suite.IDozaziruduIOSuite(false, &fStream, false, 'TEXT', 0);
        UInt8 flags = 0;
        SInt32 count = 0;
        PX_PROPAGATE(suite.Input(0, 0, &fTargetRuns, &fTargetRulers, &fTarget, nullptr, &flags, &count, nullptr));
        // This has to follow Input: the trailer needs the count of characters just read, and its
        // link records go to the runs that Input put into fTargetRuns.
        const OSStatus status =
            ReadDocumentTrailer(&fStream, suite, &fTargetRuns, count, KyRange { 0, count }, outSelection);
        suite.Free();
        return status;
    }

    CHandleStream fStream;
    CArray fTarget;
    CObjectsRanges fTargetRuns;
    CObjectsRanges fTargetRulers;
};

}

TEST_F(DocumentFixture, WithoutLinksNothingFollowsTheSelection)
{
    MakeText(u"abcdef", { 2, 4 });
    ASSERT_EQ(WriteDocumentStream(&fStream, 0, 6, &fRuns, &fRulers, &fChars, { 1, 3, false, true }, 0, nullptr), noErr);
    const std::vector<UInt8> bytes = StreamBytes(&fStream);
    // The leading long leaves out its own four bytes, hence the 4. An exact match shows that not
    // even an empty link record follows the selection.
    EXPECT_EQ(static_cast<SInt32>(bytes.size()), BigEndianLong(bytes, 0) + 4 + kSelectionRecordSize);
    TCharOffsetRange selection;
    ASSERT_EQ(Read(&selection), noErr);
    EXPECT_EQ(Text(fTarget), u"abcdef");
    EXPECT_EQ(selection, TCharOffsetRange(1, 3, false, true));
}

TEST_F(DocumentFixture, ALinkOnOneRunWritesARecordForEveryRunAndReadsBackOnItsRun)
{
    MakeText(u"abcdefghi", { 3, 3, 3 });
    Link(1);
    ASSERT_EQ(WriteDocumentStream(&fStream, 0, 9, &fRuns, &fRulers, &fChars, { 0, 0 }, 0, nullptr), noErr);
    const std::vector<UInt8> bytes = StreamBytes(&fStream);
    const size_t links = static_cast<size_t>(BigEndianLong(bytes, 0)) + 4 + kSelectionRecordSize;
    // The first run has no link, so its record is a lone zero long and the second run's record
    // starts four bytes on.
    EXPECT_EQ(BigEndianLong(bytes, links), 0);
    EXPECT_EQ(BigEndianLong(bytes, links + 4), 2 * 21);

    TCharOffsetRange selection;
    ASSERT_EQ(Read(&selection), noErr);
    ASSERT_EQ(fTargetRuns.CountRanges(), 3);
    EXPECT_EQ(static_cast<CRunObject*>(fTargetRuns.RangeIndexToObject(0))->GetHyperLink(), nullptr);
    EXPECT_NE(static_cast<CRunObject*>(fTargetRuns.RangeIndexToObject(1))->GetHyperLink(), nullptr);
    EXPECT_EQ(static_cast<CRunObject*>(fTargetRuns.RangeIndexToObject(2))->GetHyperLink(), nullptr);
}

TEST_F(DocumentFixture, ASelectionPastTheTextBecomesAnInsertionPointAtItsEnd)
{
    MakeText(u"abc", { 3 });
    ASSERT_EQ(WriteDocumentStream(&fStream, 0, 3, &fRuns, &fRulers, &fChars, { 2, 40 }, 0, nullptr), noErr);
    TCharOffsetRange selection;
    ASSERT_EQ(Read(&selection), noErr);
    // The start, 2, would fit into the three characters, but the end, 40, does not: the range
    // collapses to 3 and is not cut to 2 to 3.
    EXPECT_EQ(selection, TCharOffsetRange(3, 3));
}
