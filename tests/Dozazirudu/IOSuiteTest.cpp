// The engine's own data format: the chunks a suite writes, public and local object ranges, document attributes,
// the reader's handling of unknown chunks and classes, and the refusal of lengths that the data cannot hold.

#include "IOSuiteFixture.h"

#include "Dozazirudu/Media/MovieRun.h"

#include <Plexa/TextDocumentKeys.h>

#include <Platform/KyNumber.h>
#include <Platform/TextEncodings.h>

#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// Adds an empty target to the source text of the base: a test writes from fChars, fRuns and
// fRulers, and reads back into fTarget, fTargetRuns and fTargetRulers, so that what came through
// the stream can be told from what went in.
struct SuiteFixture : IOSuiteFixture {
    void SetUp() override
    {
        IOSuiteFixture::SetUp();
        fTarget.IArray(sizeof(UniChar), 8);
        fTargetRuns.IObjectsRanges(nullptr, 1);
        fTargetRulers.IObjectsRanges(nullptr, 1);
    }
    void TearDown() override
    {
        // The target's objects go first, while the test's own registries are still in place; the
        // base then frees those and puts the process's back.
        fTargetRuns.Free();
        fTargetRulers.Free();
        fTarget.Free();
        IOSuiteFixture::TearDown();
    }
    /// Reads a suite over the bytes into the empty target; the status, with the flags and count in the fixture.
    OSStatus ReadBytes(const std::vector<UInt8>& inBytes)
    {
        // Declared before the suite, and the suite is freed by hand below, so the stream is still
        // there for as long as the suite reads from it.
        BytesStream stream(inBytes);
        CDozaziruduIOSuite suite;
        suite.IDozaziruduIOSuite(false, &stream, true, 0, 0);
        const OSStatus status = InputInto(suite);
        // The fixture takes its own reference before the suite is freed, so a test can look at the
        // attributes afterwards. When the suite has none, fAttributes keeps what an earlier read
        // left, so a test that reads more than once has to reset it.
        if (suite.GetIODocAttributes() != nullptr)
            fAttributes = Retained(suite.GetIODocAttributes());
        suite.Free();
        return status;
    }
    /// Reads a suite over the bytes, that holds the attributes given first, into the empty target with memory failing
    /// as the run says; `inCheck` is handed the suite and the status before the suite is freed.
    template<typename Check>
    void ReadDuring(FailingRun& ioRun, const std::vector<UInt8>& inBytes, KyDictionaryRef inHeld, Check&& inCheck)
    {
        // Opening the suite and giving it the attributes happen outside During, so the refused
        // allocations are those of Input alone. A failed ASSERT returns from this helper only, not
        // from the test that called it.
        BytesStream stream(inBytes);
        CDozaziruduIOSuite suite;
        ASSERT_EQ(suite.IDozaziruduIOSuite(false, &stream, true, 0, 0), noErr);
        // Frees the suite on each way out, the early return of the ASSERT below included. It runs
        // after inCheck, which may therefore still use the suite and its attributes.
        const ScopeExit freed([&] { suite.Free(); });
        if (inHeld != nullptr) {
            ASSERT_EQ(suite.SetIODocAttributes(inHeld), noErr);
        }
        const OSStatus status = ioRun.During([&] { return InputInto(suite); });
        inCheck(suite, status);
    }
    OSStatus InputInto(CDozaziruduIOSuite& ioSuite)
    {
        // The flags and the count go straight to the fixture's fields. They are not reset here, so
        // after a read that sets neither they still hold the values of the one before.
        return ioSuite.Input(0, 0, &fTargetRuns, &fTargetRulers, &fTarget, nullptr, &fFlags, &fCount, nullptr);
    }

    CArray fTarget;
    CObjectsRanges fTargetRuns;
    CObjectsRanges fTargetRulers;
    UInt8 fFlags = 0;
    SInt32 fCount = 0;
    RefFor<const OpaqueKyDictionary> fAttributes;
};

/// A suite of two attributes, "a" of "vv" and "b" of "ww", after the text "q" where it is asked for.
std::vector<UInt8> TwoAttributes(bool inAfterText)
{
    // The first four bytes only keep the place of the end mark, which Suite() fills in at the end.
    // An attribute takes 8 bytes of chunk header, 4 + 2 for the key and 4 + 4 for the value, 22 in
    // all, so the mark is 44 without the text and 54 with its 10-byte chunk.
    StreamBuilder builder;
    builder.Long(0);
    if (inAfterText)
        builder.Long('utxt').Long(2).Units(u"q");
    // Each pair gets an info chunk of its own, in this order. The sweep over refused values relies
    // on it: when the value of "b" is refused, "a" has already been read.
    for (const auto& [key, value] : { std::pair(u"a", u"vv"), std::pair(u"b", u"ww") })
        builder.Attribute(key, value);
    return builder.Suite();
}

}

TEST_F(SuiteFixture, APublicWriteHasTheTextRunsAndRulersChunksAndTheirEndMark)
{
    // The offsets below follow from this text: the end mark at 0, the text chunk's type at 4 and
    // its size at 8, then 5 units of 2 bytes from 12 to 21, and the runs chunk at 22.
    MakeText(u"abcde", { 2, 3 });
    CDozaziruduIOSuite suite;
    ASSERT_EQ(suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0), noErr);
    ASSERT_EQ(suite.Output(0, 5, &fRuns, &fRulers, &fChars, kIOFlagsAll), noErr);
    const std::vector<UInt8> bytes = StreamBytes(suite.GetStream());

    EXPECT_EQ(BigEndianLong(bytes, 4), static_cast<SInt32>('utxt'));
    EXPECT_EQ(BigEndianLong(bytes, 8), 10);
    // The units go out high byte first whatever the machine's order, so 'a' is 0x00 and then 0x61.
    EXPECT_EQ(bytes[12], 0);
    EXPECT_EQ(bytes[13], 'a');
    const size_t runsAt = 12 + 10;
    EXPECT_EQ(BigEndianLong(bytes, runsAt), static_cast<SInt32>('runs'));
    const SInt32 runsSize = BigEndianLong(bytes, runsAt + 4);
    // A public range is its length, class id and data length, then the run's own data.
    EXPECT_EQ(BigEndianLong(bytes, runsAt + 8), 2);
    // PlainUnicodeRun writes its class id, not its public type 'utxt'; the reader picks the class
    // to make by this id.
    EXPECT_EQ(BigEndianLong(bytes, runsAt + 12), static_cast<SInt32>('UCTx'));
    const SInt32 runData = BigEndianLong(bytes, runsAt + 16);
    // One run's data length stands for both, because the two runs differ only in the value of
    // their size attribute, 10 and 11, and not in which attributes they have.
    EXPECT_EQ(runsSize, 2 * (kPublicObjectRangeHeaderSize + runData));
    const size_t rulersAt = runsAt + 8 + static_cast<size_t>(runsSize);
    EXPECT_EQ(BigEndianLong(bytes, rulersAt), static_cast<SInt32>('rlrs'));
    const SInt32 rulersSize = BigEndianLong(bytes, rulersAt + 4);
    // The basic ruler's data with its direction extension.
    EXPECT_EQ(rulersSize, kPublicObjectRangeHeaderSize + 28);
    // Three chunks, each with 8 bytes of type and size before its data. The end mark does not
    // count its own four bytes, hence the 4 added when it is compared with the stream's length.
    EXPECT_EQ(BigEndianLong(bytes, 0), 8 + 10 + 8 + runsSize + 8 + rulersSize);
    EXPECT_EQ(bytes.size(), 4u + static_cast<size_t>(BigEndianLong(bytes, 0)));
    suite.Free();
}

TEST_F(SuiteFixture, AnEmptyRangeLeavesOnlyAZeroEndMark)
{
    MakeText(u"abc", { 3 });
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0);
    // Nothing lies in the range, so no chunk is written, not even an empty one. IsEmpty answers
    // true although the stream still holds the four bytes of the mark: a suite is empty when no
    // chunks follow the mark, not when its stream has no bytes.
    EXPECT_EQ(suite.Output(1, 0, &fRuns, &fRulers, &fChars, kIOFlagsAll), noErr);
    EXPECT_TRUE(suite.IsEmpty());
    EXPECT_EQ(StreamBytes(suite.GetStream()), (std::vector<UInt8> { 0, 0, 0, 0 }));
    suite.Free();
}

TEST_F(SuiteFixture, ASuiteWithoutAStreamReportsItAndDoesNothing)
{
    CDozaziruduIOSuite suite;
    ASSERT_EQ(suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0), noErr);
    // Freeing the suite is what leaves it without a stream; the calls below are made on purpose on
    // an object already freed.
    suite.Free();
    // The log is opened only after the suite was made and freed, so the two reports expected below
    // come from Empty and Input.
    const ReportLog log;
    suite.Empty();
    // Neither value is one that a read of nothing would give, so a write to either of them would
    // show even if it wrote 0.
    UInt8 flags = 0xFF;
    SInt32 count = -1;
    EXPECT_NE(suite.Input(0, 0, &fTargetRuns, nullptr, &fTarget, nullptr, &flags, &count, nullptr), noErr);
    EXPECT_EQ(flags, 0xFF);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(fTarget.CountElements(), 0);
    ASSERT_EQ(log.Reports().size(), 2U);
    for (const ReportLog::Report& report : log.Reports())
        EXPECT_EQ(report.text, "Plexa: fStream");
}

TEST_F(SuiteFixture, APublicSuiteReadsBackItsTextRunsAndRuler)
{
    MakeText(u"hello world", { 5, 6 });
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0);
    ASSERT_EQ(suite.Output(0, 11, &fRuns, &fRulers, &fChars, kIOFlagsAll), noErr);
    // StreamBytes hands back a copy, so the writing suite can be freed once the read is done
    // without taking away anything the checks below look at.
    ASSERT_EQ(ReadBytes(StreamBytes(suite.GetStream())), noErr);
    suite.Free();

    // All flags come back because each of the three chunks was written and found; a chunk that is
    // missing leaves its flag out.
    EXPECT_EQ(fFlags, kIOFlagsAll);
    EXPECT_EQ(fCount, 11);
    EXPECT_EQ(Text(fTarget), u"hello world");
    ASSERT_EQ(fTargetRuns.CountRanges(), 2);
    EXPECT_EQ(fTargetRuns.GetRangeEnd(0), 5);
    // MakeText numbers the sizes from 10, so 11 marks the second run and shows that the runs came
    // back in order, each with its own data.
    EXPECT_EQ(AttributeOf<SInt16>(fTargetRuns.RangeIndexToObject(1), kAttrSize), 11);
    ASSERT_EQ(fTargetRulers.CountRanges(), 1);
    EXPECT_EQ(fTargetRulers.RangeIndexToObject(0)->GetClassId(), static_cast<OSType>('brlr'));
}

TEST_F(SuiteFixture, ALocalSuiteHoldsEachObjectByAReferenceUntilItIsEmptied)
{
    MakeText(u"abcd", { 4 });
    CAttrObject* run = fRuns.RangeIndexToObject(0);
    // Counted from here, Output adds one reference for the suite and Input one for the target,
    // making before + 2; Empty gives back the suite's, and the target's is left until TearDown.
    const SInt32 before = run->GetCountReferences();
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(true, nullptr, true, 0, 0);
    ASSERT_EQ(suite.Output(0, 4, &fRuns, nullptr, &fChars, kIOFlagText | kIOFlagRuns), noErr);
    EXPECT_EQ(run->GetCountReferences(), before + 1);
    const std::vector<UInt8> bytes = StreamBytes(suite.GetStream());
    // The size field of the runs chunk: 4 bytes of end mark, 8 of text chunk header, 8 for four
    // units and 4 for the type 'runs' come before it. One run takes one local record, whatever
    // attributes the run has.
    EXPECT_EQ(BigEndianLong(bytes, 4 + 8 + 8 + 4), kLocalObjectRangeSize);

    UInt8 flags = 0;
    SInt32 count = 0;
    ASSERT_EQ(suite.Input(0, 0, &fTargetRuns, nullptr, &fTarget, nullptr, &flags, &count, nullptr), noErr);
    // The very same object and not a copy: a local suite carries the object itself, which is why
    // it must hold a reference for as long as its bytes name it.
    EXPECT_EQ(fTargetRuns.RangeIndexToObject(0), run);
    EXPECT_EQ(run->GetCountReferences(), before + 2);
    suite.Empty();
    EXPECT_EQ(run->GetCountReferences(), before + 1);
    suite.Free();
}

TEST_F(SuiteFixture, DocumentAttributesAreWrittenInKeyOrderWithTheirWholeSizeAndReadBack)
{
    MakeText(u"x", { 1 });
    const auto attributes = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    // 200 units make a value of 400 bytes, which needs more than one byte of its length field, so
    // a size cut short would show.
    const std::u16string longTitle(200, u'T');
    const auto title = Adopted(KyStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(longTitle.data()), static_cast<KyIndex>(longTitle.size())));
    // The author is set first, yet the title is expected first in the stream: the order of writing
    // comes from the keys and not from the order in which they were set.
    KyDictionarySetValue(attributes.Get(), kRUVDocumentAttributeAuthorKey, KYSTR("Ann"));
    KyDictionarySetValue(attributes.Get(), kRUVDocumentAttributeTitleKey, title.Get());
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0);
    suite.SetIODocAttributes(attributes.Get());
    ASSERT_EQ(suite.Output(0, 1, &fRuns, nullptr, &fChars, kIOFlagText | kIOFlagRuns), noErr);
    const std::vector<UInt8> bytes = StreamBytes(suite.GetStream());
    suite.Free();

    // Skips the end mark, the text chunk's header and its single unit to reach the runs chunk at
    // 14; the next line steps over that chunk by its own size, to where the first info chunk
    // begins.
    size_t info = 4 + 8 + 2;
    info += 8 + static_cast<size_t>(BigEndianLong(bytes, info + 4));
    ASSERT_EQ(BigEndianLong(bytes, info), static_cast<SInt32>('info'));
    const SInt32 keyBytes = BigEndianLong(bytes, info + 8);
    EXPECT_EQ(keyBytes, 2 * 28);
    // The chunk's size takes in the two length fields as well as the key and the value: 8 + 56 +
    // 400 = 464. The 400 also tells that this is the title's chunk.
    EXPECT_EQ(BigEndianLong(bytes, info + 4), 8 + keyBytes + 400);

    ASSERT_EQ(ReadBytes(bytes), noErr);
    ASSERT_NE(fAttributes.Get(), nullptr);
    EXPECT_EQ(KyDictionaryGetCount(fAttributes.Get()), 2);
    const auto read = static_cast<KyStringRef>(KyDictionaryGetValue(fAttributes.Get(), kRUVDocumentAttributeTitleKey));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(KyStringGetLength(read), 200);
}

TEST_F(SuiteFixture, AnInfoChunkIsReadFromItsDataWhateverItsRecordedSize)
{
    // The size says 8, the pair is longer: the runs chunk after it must still be found.
    const std::vector<UInt8> bytes = StreamBuilder()
                                         .Long(0)
                                         .Long('utxt')
                                         .Long(2)
                                         .Units(u"q")
                                         .Long('info')
                                         .Long(8)
                                         .Long(2)
                                         .Units(u"k")
                                         .Long(4)
                                         .Units(u"vv")
                                         .Long('zzzz')
                                         .Long(3)
                                         .Bytes({ 1, 2, 3 })
                                         .Long('runs')
                                         .Long(12)
                                         .Long(1)
                                         .Long('nope')
                                         .Long(0)
                                         .Suite();
    // The pair really takes 4 + 2 + 4 + 4 = 14 bytes. A reader that went by the recorded 8 would
    // go on 6 bytes too early, in the middle of the value's length, and would meet neither the
    // unknown chunk nor the runs. The unknown chunk's 3 bytes are stepped over exactly, with no
    // padding to an even length.
    ASSERT_EQ(ReadBytes(bytes), noErr);
    EXPECT_EQ(Text(fTarget), u"q");
    // Neither the attributes nor the unknown chunk adds a flag; only the text and the runs are
    // reported as read.
    EXPECT_EQ(fFlags, kIOFlagText | kIOFlagRuns);
    ASSERT_EQ(fTargetRuns.CountRanges(), 1);
    // An unregistered class becomes a default run of the same length.
    EXPECT_EQ(fTargetRuns.RangeIndexToObject(0)->GetClassId(), static_cast<OSType>('UCTx'));
    EXPECT_EQ(KyDictionaryGetCount(fAttributes.Get()), 1);
}

TEST_F(SuiteFixture, AnAttributeThatMemoryRunsShortForEndsTheReadKeepingThePairsBeforeIt)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "an attribute's value is refused by the C allocator, which fails only without a sanitiser";
    const std::vector<UInt8> bytes = TwoAttributes(true);
    // Each allocation of the read fails in turn, those of the two values among them.
    std::set<KyIndex> keptWhenAValueWasRefused;
    SweepFailingAllocations(
        "a read of two attributes", 400,
        [&](FailingRun& inRun) {
            // Tells a refused value from other refusals: the turns of the sweep that fail
            // elsewhere are left out of the set gathered below.
            inRun.Watch("Plexa: urlStringValue[docAttCount] != NULL");
            ReadDuring(inRun, bytes, nullptr, [&](CDozaziruduIOSuite& inSuite, OSStatus inStatus) {
                // A failure is accepted only in a turn where an allocation was in fact refused;
                // any other error means that the data itself was turned down.
                EXPECT_TRUE(inStatus == noErr || inRun.Refused())
                    << inStatus << " with " << inRun.Allowed() << " allowed";
                if (inStatus == memFullErr && inRun.WatchedWasReported()) {
                    const KyDictionaryRef kept = inSuite.GetIODocAttributes();
                    // A suite that has no dictionary yet counts as holding no pairs, which is what
                    // is left when the very first value is refused.
                    keptWhenAValueWasRefused.insert(kept != nullptr ? KyDictionaryGetCount(kept) : 0);
                }
            });
        },
        FailingAllocations::Failures::kOne);
    // 0 comes from refusing the value of "a" and 1 from refusing that of "b". Having both in the
    // set proves that the sweep reached each value, and having no 2 that a refused pair is never
    // counted as read.
    EXPECT_EQ(keptWhenAValueWasRefused, (std::set<KyIndex> { 0, 1 }));
}

namespace {

/// The attributes as UTF-8 pairs, for comparing.
std::map<std::string, std::string> PairsOf(KyDictionaryRef inAttributes)
{
    // A sorted map makes the comparison independent of the dictionary's own order. The casts below
    // expect each key and value to be a string, which holds for the attributes these tests build.
    std::map<std::string, std::string> pairs;
    for (const KyTypeRef key : KeysOfDictionary(inAttributes))
        pairs.emplace(ToStdString(static_cast<KyStringRef>(key)),
            ToStdString(static_cast<KyStringRef>(KyDictionaryGetValue(inAttributes, key))));
    return pairs;
}

Ref<KyMutableDictionaryRef> AttributesOf(std::initializer_list<std::pair<KyStringRef, KyStringRef>> inPairs)
{
    auto attributes = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    for (const auto& [key, value] : inPairs)
        KyDictionarySetValue(attributes.Get(), key, value);
    return attributes;
}

}

// Memory that runs short while the attributes are gathered into the suite's dictionary, or copied into it, is a
// failure answered: a read or a write that answers success has every pair.
TEST_F(SuiteFixture, AnAttributeReadThatAnswersSuccessHoldsEveryPairWhateverMemoryRefused)
{
    // Without the text chunk the stream holds nothing but the two attributes.
    const std::vector<UInt8> bytes = TwoAttributes(false);
    const std::map<std::string, std::string> read { { "a", "vv" }, { "b", "ww" } };
    const std::map<std::string, std::string> before { { "t", "old" } };
    // The suite starts with a pair that is not in the stream. A read that succeeds must replace
    // it, not add to it, so finding "t" next to "a" and "b" would fail the comparison.
    const auto held = AttributesOf({ { KYSTR("t"), KYSTR("old") } });
    SweepFailingAllocations(
        "a read of two attributes", 400,
        [&](FailingRun& inRun) {
            ReadDuring(inRun, bytes, held.Get(), [&](CDozaziruduIOSuite& inSuite, OSStatus inStatus) {
                if (inStatus == noErr) {
                    EXPECT_EQ(PairsOf(inSuite.GetIODocAttributes()), read) << "with " << inRun.Allowed() << " allowed";
                    return;
                }
                EXPECT_EQ(inStatus, memFullErr) << "with " << inRun.Allowed() << " allowed";
                const auto kept = PairsOf(inSuite.GetIODocAttributes());
                // A failed read may leave the old attributes or only a part of the new ones, but
                // not as many pairs as the whole set, which would make the failure look like a
                // complete read.
                EXPECT_TRUE(kept == before || kept.size() < read.size()) << "with " << inRun.Allowed() << " allowed";
            });
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(SuiteFixture, AnAttributeWriteThatAnswersSuccessWritesEveryPairWhateverMemoryRefused)
{
    MakeText(u"x", { 1 });
    const auto attributes = AttributesOf(
        { { kRUVDocumentAttributeAuthorKey, KYSTR("Ann") }, { kRUVDocumentAttributeTitleKey, KYSTR("T") } });
    const std::map<std::string, std::string> written = PairsOf(attributes.Get());
    SweepFailingAllocations(
        "a write of two attributes", 400,
        [&](FailingRun& inRun) {
            CDozaziruduIOSuite suite;
            ASSERT_EQ(suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0), noErr);
            // A refused write returns early from the lambda, and each turn of the sweep makes a
            // new suite, so the freeing is tied to the scope.
            const ScopeExit freed([&] { suite.Free(); });
            const OSStatus status = inRun.During([&] {
                // Handing over the attributes can run short of memory as well as writing them, so
                // both are inside During. A refusal here ends the write at once, as going on would
                // write the text without its attributes and answer success.
                const OSStatus held = suite.SetIODocAttributes(attributes.Get());
                return held != noErr ? held : suite.Output(0, 1, &fRuns, nullptr, &fChars, kIOFlagText | kIOFlagRuns);
            });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << "with " << inRun.Allowed() << " allowed";
                return;
            }
            // ReadBytes leaves the field alone when it finds no attributes; without the reset, the
            // pairs of an earlier turn could pass for those of this one. The read back runs
            // outside During, with memory working again.
            fAttributes.Reset();
            ASSERT_EQ(ReadBytes(StreamBytes(suite.GetStream())), noErr);
            EXPECT_EQ(PairsOf(fAttributes.Get()), written) << "with " << inRun.Allowed() << " allowed";
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(SuiteFixture, AnUnregisteredClassIsSkippedByItsLengthAndTheNextRangeIsRead)
{
    MakeText(u"ab", { 1 });
    // Takes a real run's data from the engine itself, so that the second record is one the
    // registered class can read.
    BytesStream run;
    fRuns.RangeIndexToObject(0)->WriteToStream(&run);
    const std::vector<UInt8> runData = StreamBytes(&run);
    const std::vector<UInt8> bytes = StreamBuilder()
                                         .Long(0)
                                         .Long('utxt')
                                         .Long(6)
                                         .Units(u"abc")
                                         .Long('runs')
                                         .Long(2 * 12 + 5 + static_cast<SInt32>(runData.size()))
                                         .Long(2)
                                         .Long('odd!')
                                         .Long(5)
                                         .Bytes({ 9, 9, 9, 9, 9 })
                                         .Long(1)
                                         .Long('UCTx')
                                         .Long(static_cast<SInt32>(runData.size()))
                                         .Bytes(runData)
                                         .Suite();
    // The chunk holds two 12-byte headers, 5 bytes of unknown data and the real run's data. The
    // second header is found only if exactly 5 bytes are skipped after the first.
    ASSERT_EQ(ReadBytes(bytes), noErr);
    ASSERT_EQ(fTargetRuns.CountRanges(), 2);
    // The unknown class keeps its place: its 2 characters stay covered, so the known run still
    // lands on the third one. Dropping the range would move that run to the front.
    EXPECT_EQ(fTargetRuns.GetRangeEnd(0), 2);
    EXPECT_EQ(fTargetRuns.GetRangeEnd(1), 3);
    EXPECT_EQ(AttributeOf<SInt16>(fTargetRuns.RangeIndexToObject(1), kAttrSize), 10);
}

TEST_F(SuiteFixture, AnInputMethodRunReadsAsAUnicodeRun)
{
    MakeText(u"a", { 1 });
    BytesStream classic;
    // The qualified call goes past the virtual one and writes only what the base text run writes,
    // the form of data that goes with 'TStx' here.
    static_cast<CUnicodeTextRun*>(fRuns.RangeIndexToObject(0))->CSkTextRun::WriteToStream(&classic);
    const std::vector<UInt8> data = StreamBytes(&classic);
    const std::vector<UInt8> bytes = StreamBuilder()
                                         .Long(0)
                                         .Long('utxt')
                                         .Long(2)
                                         .Units(u"a")
                                         .Long('runs')
                                         .Long(12 + static_cast<SInt32>(data.size()))
                                         .Long(1)
                                         .Long('TStx')
                                         .Long(static_cast<SInt32>(data.size()))
                                         .Bytes(data)
                                         .Suite();
    ASSERT_EQ(ReadBytes(bytes), noErr);
    ASSERT_EQ(fTargetRuns.CountRanges(), 1);
    // The class id only says how to read the data; the object made is a Unicode run, and the size
    // of 10 came over with it.
    EXPECT_TRUE(static_cast<CRunObject*>(fTargetRuns.RangeIndexToObject(0))->IsUnicodeTextRun());
    EXPECT_EQ(AttributeOf<SInt16>(fTargetRuns.RangeIndexToObject(0), kAttrSize), 10);
}

TEST_F(SuiteFixture, LengthsThatTheDataCannotHoldAreRefusedAndChangeNothing)
{
    // A good beginning for the cases whose fault comes later: the text has already been met when
    // the bad chunk turns up.
    const auto text = [] { return StreamBuilder().Long(0).Long('utxt').Long(2).Units(u"a"); };
    // The first case uses Get() and not Suite(), which would overwrite the mark of 100 with the
    // true 10. The others have a right mark and one wrong length inside. A runs chunk of 12 has
    // room for one record header and no data, so 40 bytes of data cannot fit, and a chunk of 10
    // cannot hold even the header.
    const struct {
        const char* what;
        std::vector<UInt8> bytes;
    } cases[] = {
        { "end mark past the stream", StreamBuilder().Long(100).Long('utxt').Long(2).Units(u"a").Get() },
        { "negative chunk size", StreamBuilder().Long(0).Long('zzzz').Long(-20).Suite() },
        { "text past the end", StreamBuilder().Long(0).Long('utxt').Long(4000).Units(u"a").Suite() },
        { "object past its chunk", text().Long('runs').Long(12).Long(1).Long('odd!').Long(40).Suite() },
        { "negative range", text().Long('runs').Long(12).Long(-1).Long('odd!').Long(0).Suite() },
        { "record past its chunk", text().Long('runs').Long(10).Long(1).Long('odd!').Long(0).Suite() },
        { "info key past the end", text().Long('info').Long(8).Long(999).Suite() },
        { "negative info value", text().Long('info').Long(8).Long(0).Long(-2).Suite() },
    };
    for (const auto& test : cases) {
        EXPECT_NE(ReadBytes(test.bytes), noErr) << test.what;
        // Each case reads into the same target, so it has to be empty after each one: text found
        // before the bad chunk must not stay behind.
        EXPECT_EQ(fTarget.CountElements(), 0) << test.what;
        EXPECT_EQ(fTargetRuns.CountRanges(), 0) << test.what;
    }
}

TEST_F(SuiteFixture, RunsThatDoNotCoverTheTextReadAreRefusedWithTheText)
{
    const std::vector<UInt8> bytes = StreamBuilder()
                                         .Long(0)
                                         .Long('utxt')
                                         .Long(4)
                                         .Units(u"ab")
                                         .Long('runs')
                                         .Long(12)
                                         .Long(7)
                                         .Long('odd!')
                                         .Long(0)
                                         .Suite();
    // The text has 2 characters and the only run claims 7. Each length fits its chunk, so the
    // mismatch shows only when the runs are compared with the text, and the text must be refused
    // along with them.
    EXPECT_EQ(ReadBytes(bytes), paramErr);
    EXPECT_EQ(Text(fTarget), u"");
    EXPECT_EQ(fTargetRuns.CountRanges(), 0);
}

TEST_F(SuiteFixture, TheClassicEncodingWritesTextBytesAndReadsBackWithoutChangingTheDocument)
{
    MakeText(u"caf\u00e9 ok", { 4, 3 });
    const SInt16 font = 2000;
    // A font of its own on the first run gives the write something it could disturb in the
    // document; it is checked again after the write.
    SetAttribute(fRuns.RangeIndexToObject(0), kAttrFont, font);
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(false, nullptr, true, 0, kPermanentEncodingClassic);
    ASSERT_EQ(suite.Output(0, 7, &fRuns, &fRulers, &fChars, kIOFlagsAll), noErr);
    const std::vector<UInt8> bytes = StreamBytes(suite.GetStream());
    suite.Free();

    EXPECT_EQ(BigEndianLong(bytes, 4), static_cast<SInt32>('TEXT'));
    // One byte for each of the 7 characters, the accented one included; as 'utxt' the same text
    // would take 14.
    EXPECT_EQ(BigEndianLong(bytes, 8), 7);
    EXPECT_EQ(bytes[12], 'c');
    EXPECT_EQ(AttributeOf<SInt16>(fRuns.RangeIndexToObject(0), kAttrFont), font);
    EXPECT_EQ(fRuns.GetRangeEnd(1), 7);

    // The reading suite is opened with 0 for its encoding, so it must learn from the chunks alone
    // that this text is stored as bytes.
    ASSERT_EQ(ReadBytes(bytes), noErr);
    EXPECT_EQ(Text(fTarget), u"caf\u00e9 ok");
    ASSERT_EQ(fTargetRuns.CountRanges(), 2);
    EXPECT_EQ(fTargetRuns.GetRangeEnd(0), 4);
    EXPECT_EQ(fTargetRulers.GetRangeEnd(0), 7);
}

TEST_F(SuiteFixture, AWriteThatMemoryFailsAnswersMemFullLeavingAnEmptySuiteAndEveryReference)
{
    constexpr std::size_t kMostAllocations = 3000;
    // 13 characters with a run each, so that a write handles many objects and a refusal can come
    // after some of them have already been taken up.
    MakeText(u"caf\u00e9 na\u00efve ok", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 });
    const SInt32 length = fChars.CountElements();
    // The counts before any write, one for each run; each turn of both sweeps must come back to
    // exactly these.
    std::vector<SInt32> held;
    for (SInt32 index = 0; index < fRuns.CountRanges(); ++index)
        held.push_back(fRuns.RangeIndexToObject(index)->GetCountReferences());
    const auto references = [&] {
        std::vector<SInt32> counts;
        for (SInt32 index = 0; index < fRuns.CountRanges(); ++index)
            counts.push_back(fRuns.RangeIndexToObject(index)->GetCountReferences());
        return counts;
    };
    const struct {
        const char* what;
        char local;
        UInt32 encoding;
    } writes[] = { { "a local write", 1, kPermanentEncodingDefault },
        { "a write in the classic encoding", 0, kPermanentEncodingClassic } };
    for (const auto& write : writes) {
        SweepFailingAllocations(write.what, kMostAllocations, [&](FailingRun& inRun) {
            CDozaziruduIOSuite suite;
            ASSERT_EQ(suite.IDozaziruduIOSuite(write.local, nullptr, true, 0, write.encoding), noErr);
            OSStatus status = noErr;
            // A failed allocation has to come out as a status: an exception that left Output would
            // break this check, even though status would still say noErr.
            EXPECT_NO_THROW(status = inRun.During([&] {
                return suite.Output(0, length, &fRuns, &fRulers, &fChars, kIOFlagsAll);
            })) << write.what
                << " after " << inRun.Allowed();
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << write.what << " after " << inRun.Allowed();
                // A write cut short must not leave some of its chunks behind, where a reader could
                // take them for a complete suite.
                EXPECT_TRUE(suite.IsEmpty()) << write.what << " after " << inRun.Allowed();
            }
            // Freed before the counts are compared, because a local suite that was written in full
            // rightly holds a reference to each run until then.
            suite.Free();
            EXPECT_EQ(references(), held) << write.what << " after " << inRun.Allowed();
            EXPECT_EQ(fRuns.GetLastRangeEnd(), length);
        });
    }
}

TEST_F(SuiteFixture, TheDataOptionsNameTheirDocumentTypeAndEncoding)
{
    const auto options = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    const SInt32 utf8 = kTextEncodingUTF8;
    const auto encoding = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &utf8));
    KyDictionarySetValue(options.Get(), kRUVDataOptionDocumentTypeKey, kRUVRTFDDocumentType);
    KyDictionarySetValue(options.Get(), kRUVDataOptionCharacterEncodingKey, encoding.Get());
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0);
    // Asked once before the options are set, to show that the answers below come from the options
    // and not from a default.
    EXPECT_FALSE(suite.IOSuiteDataOptionsHasFileType(kRUVRTFDDocumentType));
    EXPECT_EQ(suite.GetIOSuiteTextEncoding(), static_cast<SInt32>(kTextEncodingUnknown));
    suite.SetDataOptions(options.Get());
    EXPECT_TRUE(suite.IOSuiteDataOptionsHasFileType(kRUVRTFDDocumentType));
    // The RTF and RTFD types are different values, and having one must not answer for the other.
    EXPECT_FALSE(suite.IOSuiteDataOptionsHasFileType(kRUVRTFDocumentType));
    EXPECT_EQ(suite.GetIOSuiteTextEncoding(), static_cast<SInt32>(kTextEncodingUTF8));
    suite.Free();
}

TEST_F(SuiteFixture, AStoredMovieIsKeptAndWrittenBackInTheFormItCameIn)
{
    // Each record: the run's two scales, the size of the movie's data, the data.
    const auto record = [](OSType inClassID, const std::vector<UInt8>& inMovie) {
        // The lambda returns the vector by value, so the bytes outlive the temporary builder that
        // Get() refers into. The data length is 8 for the two scales and the size field, plus the
        // movie: 13 for the first record, 12 for the second and 16 for the third.
        return StreamBuilder()
            .Long(1)
            .Long(static_cast<SInt32>(inClassID))
            .Long(static_cast<SInt32>(8 + inMovie.size()))
            .Short(1)
            .Short(1)
            .Long(static_cast<SInt32>(inMovie.size()))
            .Bytes(inMovie)
            .Get();
    };
    const std::vector<UInt8> unflattened = record('mooS', { 'm', 'o', 'v', 'i', 'e' });
    const std::vector<UInt8> flattened = record('moov', { 'f', 'l', 'a', 't' });
    const std::vector<UInt8> sound = record('AIFF', { 'F', 'O', 'R', 'M', 0, 0, 0, 0 });
    StreamBuilder runs;
    // With their 12-byte headers the records take 25, 24 and 28 bytes, so the chunk's size is 77.
    // Each one covers one of the three object characters of the text.
    runs.Long('runs').Long(static_cast<SInt32>(unflattened.size() + flattened.size() + sound.size()));
    runs.Bytes(unflattened).Bytes(flattened).Bytes(sound);
    const std::vector<UInt8> bytes =
        StreamBuilder().Long(0).Long('utxt').Long(6).Units(u"\uFFFC\uFFFC\uFFFC").Bytes(runs.Get()).Suite();
    ASSERT_EQ(ReadBytes(bytes), noErr);
    ASSERT_EQ(fTargetRuns.CountRanges(), 3);
    // The test itself registers only the plain run, yet none of the three ids may fall back to it:
    // that would lose the movie's data on the next write.
    for (SInt32 index = 0; index < 3; ++index)
        EXPECT_NE(dynamic_cast<CMovieRun*>(fTargetRuns.RangeIndexToObject(index)), nullptr) << index;

    CDozaziruduIOSuite suite;
    ASSERT_EQ(suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0), noErr);
    ASSERT_EQ(suite.Output(0, 3, &fTargetRuns, nullptr, &fTarget, kIOFlagText | kIOFlagRuns), noErr);
    const std::vector<UInt8> written = StreamBytes(suite.GetStream());
    suite.Free();
    // The search is for the whole chunk, type and size included, so each record must keep its
    // class id and its bytes; a movie written out under another of the three ids would not be
    // found.
    const auto found = std::search(written.begin(), written.end(), runs.Get().begin(), runs.Get().end());
    EXPECT_NE(found, written.end()) << "the runs chunk goes out as it came in";
}

TEST_F(SuiteFixture, TextHandedOutAsUTF8KeepsItsFirstCharactersWhateverTheirBytes)
{
    // In the machine's order these two characters begin with the bytes of a UTF-8 mark.
    MakeText(u"\uBBEF\u00BFab", { 4 });
    const auto options = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    const SInt32 utf8 = kTextEncodingUTF8;
    const auto encoding = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &utf8));
    KyDictionarySetValue(options.Get(), kRUVDataOptionCharacterEncodingKey, encoding.Get());
    CDozaziruduIOSuite suite;
    suite.IDozaziruduIOSuite(false, nullptr, true, 0, 0);
    ASSERT_EQ(suite.Output(0, 4, &fRuns, &fRulers, &fChars, kIOFlagsAll), noErr);
    // The options are set after the write, so they have no part in the chunks and bear only on the
    // text handed out below.
    suite.SetDataOptions(options.Get());
    Handle text = nullptr;
    // The argument asks for the classic encoding, but the options name UTF-8, and the bytes
    // expected below show that the options win.
    ASSERT_EQ(suite.TranslateCharacters(&text, kPermanentEncodingClassic), noErr);
    ASSERT_NE(text, nullptr);
    // On a little-endian machine the first two units lie in memory as EF BB BF 00. Taking the
    // first three for a mark and dropping them would damage the text, while in true UTF-8 the same
    // characters are EB AF AF and C2 BF. The literal is split because 'a' and 'b' would otherwise
    // be read as more digits of the last escape.
    EXPECT_EQ(std::string(*text, static_cast<size_t>(GetHandleSize(text))),
        "\xEB\xAF\xAF\xC2\xBF"
        "ab");
    // The handle belongs to the caller, which disposes of it separately from the suite.
    DisposeHandle(text);
    suite.Free();
}

TEST_F(SuiteFixture, ASuiteOpenedOnAStreamTakesItsEndMarkAndASearchStopsThere)
{
    MakeText(u"abc", { 3 });
    CDozaziruduIOSuite written;
    ASSERT_EQ(written.IDozaziruduIOSuite(false, nullptr, true, 0, 0), noErr);
    // The flags leave the rulers out although they are passed in, so the only 'rlrs' in the bytes
    // is the stray one added below.
    ASSERT_EQ(written.Output(0, 3, &fRuns, &fRulers, &fChars, kIOFlagText | kIOFlagRuns), noErr);
    std::vector<UInt8> bytes = StreamBytes(written.GetStream());
    const SInt32 mark = BigEndianLong(bytes, 0);
    written.Free();
    // What lies past the end mark is not the suite's, though it looks like a chunk.
    const UInt8 stray[] = { 'r', 'l', 'r', 's', 0, 0, 0, 0 };
    bytes.insert(bytes.end(), std::begin(stray), std::end(stray));

    BytesStream stream(bytes);
    CDozaziruduIOSuite opened;
    ASSERT_EQ(opened.IDozaziruduIOSuite(false, &stream, true, 0, 0), noErr);
    // The size comes from the mark, not from the stream, which is 12 bytes longer: the 4 of the
    // mark itself and the 8 stray ones.
    EXPECT_EQ(opened.GetSize(), mark);
    TDataHeader header {};
    EXPECT_EQ(opened.SearchIOSuiteType(kIORunsType, &header, true), noErr);
    // The stray header is well formed, with a size of 0, so nothing but the end mark keeps the
    // search from answering with it.
    EXPECT_EQ(opened.SearchIOSuiteType(kIORulersType, &header, true), kIOSuiteNoChunkErr);
    opened.Free();

    // Too short to hold an end mark: the stream's size stands for it.
    for (size_t size = 0; size <= 3; ++size) {
        BytesStream shortStream(std::vector<UInt8>(size, 0xFF));
        CDozaziruduIOSuite suite;
        suite.IDozaziruduIOSuite(false, &shortStream, true, 0, 0);
        EXPECT_EQ(suite.GetSize(), static_cast<SInt32>(size));
        suite.Free();
    }
}
