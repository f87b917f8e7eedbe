// The core object library while memory runs out: collections, property lists, XML documents, preferences, bundles,
// folder listings, service lists, autorelease pools and kernel ports. What fails leaves its values and its files as
// they were, and what succeeds is whole.

#include "Foundation/FailingAllocations.h"
#include "Kybase/Fixtures.h"
#include "Support/Footprint.h"
#include "Support/KyValues.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Support/TestFolder.h"

#include <Platform/AutoreleasePool.h>
#include <Platform/KyKernelPort.h>
#include <Platform/KyServiceController.h>
#include <Platform/KyXML.h>
#include <Platform/Zelvar.h>

namespace {

/// The most allocations that a road is let make before it is expected to succeed.
constexpr std::size_t kMostAllowed = 2000;

// Containers nested in containers, with text, numbers, a Boolean and data as leaves, so that the
// failing allocation can fall at different depths of a half-built list. The copy test below looks
// up the "albums" key by name.
constexpr char kNestedList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<properties>
<dict>
	<key>albums</key>
	<array>
		<dict><key>name</key><string>Coast</string><key>count</key><integer>12</integer></dict>
		<dict><key>name</key><string>Hills</string><key>shown</key><true/></dict>
		<array><string>one</string><real>2.5</real><data>AAEC</data></array>
	</array>
	<key>title</key>
	<string>Photos</string>
</dict>
</properties>
)";

using Failures = FailingAllocations::Failures;

/// What a call did while allocations failed.
struct Shortage {
    // Whether at least one allocation was refused during the call. Without a refusal, a failure
    // has no excuse.
    bool wasShort;
    /// The bytes of the heap that the call kept; none are counted under a sanitizer.
    std::ptrdiff_t bytesKept;
};

/// Runs the call with allocations failing from each in turn on, or only that one, and checks what it did once they no
/// longer fail, until it makes no allocation fail.
void ForEachShortage(const char* inName, Failures inFailures, const std::function<void()>& inCall,
    const std::function<void(const Shortage&)>& inCheck)
{
    SweepFailingAllocations(
        inName, kMostAllowed + 1,
        [&](FailingRun& inRun) {
            // Stays in scope for the check as well, so a failed expectation in either callback
            // names the call and the allocation count.
            SCOPED_TRACE(testing::Message() << inName << (inFailures == Failures::kOne ? ", one failing" : "")
                                            << " after " << inRun.Allowed() << " allocations");
            // The heap is measured right around the call. A result that the call stores in a
            // captured variable counts as kept, so the figure tells of a leak only when the call
            // answered nothing.
            const std::ptrdiff_t kept = inRun.During([&] {
                const std::ptrdiff_t before = footprint_detail::BytesInUse();
                inCall();
                return footprint_detail::BytesInUse() - before;
            });
            // Runs after During has returned, so the check can allocate freely, as comparisons and
            // test messages do.
            inCheck({ inRun.Refused(), kept });
        },
        inFailures);
}

// The array takes its own hold on the value through the type callbacks, so the caller keeps the
// reference it had.
Ref<KyMutableArrayRef> ArrayOf(KyTypeRef inValue)
{
    auto array = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    KyArrayAppendValue(array, inValue);
    return array;
}

}

// Goes through the allowances by hand, with a new array for each, and ends a case at the first
// allowance where the array has grown. Success is judged by the array's count, since the calls
// answer nothing.
TEST(PropertyListMemoryTest, AnArrayThatCannotTakeAValueLeavesTheValuesCount)
{
    // Copies made at run time are objects of their own, whose retain counts can be compared before
    // and after a call.
    const auto value = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("added")));
    const auto first = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("first")));
    const struct {
        const char* name;
        std::function<void(KyMutableArrayRef)> add;
        // The net growth of an array that starts with one value. The replacement takes one value
        // out and puts two in, so its count goes from 1 to 2, the same growth as for an append or
        // an insertion.
        KyIndex grows;
    } cases[] = {
        { "KyArrayAppendValue", [&](KyMutableArrayRef inArray) { KyArrayAppendValue(inArray, value); }, 1 },
        { "KyArrayInsertValueAtIndex", [&](KyMutableArrayRef inArray) { KyArrayInsertValueAtIndex(inArray, 0, value); },
            1 },
        { "KyArrayReplaceValues",
            [&](KyMutableArrayRef inArray) {
                const void* values[] = { value.Get(), value.Get() };
                KyArrayReplaceValues(inArray, { 0, 1 }, values, std::size(values));
            },
            1 },
    };
    for (const auto& c : cases) {
        for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
            SCOPED_TRACE(testing::Message() << c.name << " after " << allowed << " allocations");
            // Made before allocations fail, so that only the call under test can be refused
            // memory.
            const auto array = ArrayOf(first);
            const KyIndex retains = KyGetRetainCount(value);
            bool refused = false;
            {
                // Lives only for this block: the refusals must be over before the expectations
                // run, while the answer of Refused has to be fetched before the object goes.
                const FailingAllocations failing(allowed);
                c.add(array);
                refused = failing.Refused();
            }
            // The value went in, so larger allowances would show nothing new.
            if (KyArrayGetCount(array) == 1 + c.grows)
                break;
            // An array that did not grow must be the result of a shortage; a call that quietly
            // does nothing fails here.
            EXPECT_TRUE(refused);
            // A hold taken on the value before the array failed to grow has to be given back.
            EXPECT_EQ(KyGetRetainCount(value), retains);
            // Asserted rather than expected, because the value at index 0 is read next.
            ASSERT_EQ(KyArrayGetCount(array), 1);
            EXPECT_EQ(KyArrayGetValueAtIndex(array, 0), first.Get());
        }
    }
}

TEST(PropertyListMemoryTest, AListReadCopiedOrWrittenWhileMemoryRunsOutIsWholeOrNone)
{
    const auto xml = Data(kNestedList);
    // Read with memory to spare, this is both the source of the copies and the measure for every
    // list made below.
    const auto whole = Adopted(KyPropertyListCreateFromXMLData(nullptr, xml, kKyPropertyListImmutable, nullptr));
    ASSERT_NE(whole, nullptr);
    const auto written = Adopted(KyPropertyListCreateXMLData(nullptr, whole));
    ASSERT_NE(written, nullptr);
    // A copy that fails keeps no hold on what it shares with the list.
    const KyTypeRef albums = KyDictionaryGetValue(static_cast<KyDictionaryRef>(whole.Get()), KYSTR("albums"));
    const KyIndex albumsRetains = KyGetRetainCount(albums);
    const struct {
        const char* name;
        std::function<KyTypeRef()> make;
        // Borrowed from the references above, which outlive the table.
        KyTypeRef expected;
    } cases[] = {
        { "KyPropertyListCreateFromXMLData",
            [&] { return KyPropertyListCreateFromXMLData(nullptr, xml, kKyPropertyListImmutable, nullptr); }, whole },
        { "KyPropertyListCreateFromXMLData, mutable",
            [&] {
                return KyPropertyListCreateFromXMLData(
                    nullptr, xml, kKyPropertyListMutableContainersAndLeaves, nullptr);
            },
            whole },
        { "KyDictionaryCreateMutableCopy",
            [&] { return KyDictionaryCreateMutableCopy(nullptr, 0, static_cast<KyDictionaryRef>(whole.Get())); },
            whole },
        { "KyPropertyListCreateDeepCopy",
            [&] { return KyPropertyListCreateDeepCopy(nullptr, whole, kKyPropertyListMutableContainersAndLeaves); },
            whole },
        { "KyPropertyListCreateXMLData", [&] { return KyPropertyListCreateXMLData(nullptr, whole); }, written },
    };
    for (const auto& c : cases) {
        for (const Failures failures : { Failures::kAll, Failures::kOne }) {
            Ref<KyTypeRef> made;
            // The result is kept outside the call so that the check can look at it once memory is
            // back.
            ForEachShortage(
                c.name, failures, [&] { made = Adopted(c.make()); },
                [&](const Shortage& inShortage) {
                    // A result is accepted even if an allocation was refused on the way, as long
                    // as it equals the full one.
                    if (made != nullptr) {
                        EXPECT_TRUE(KyEqual(made, c.expected));
                        // Let go here, outside the measured call. Otherwise the next run's
                        // assignment would free this result while the heap is being measured, and
                        // a copy still holding the albums would raise their retain count.
                        made = nullptr;
                        return;
                    }
                    EXPECT_TRUE(inShortage.wasShort);
                    // With no result, whatever the call allocated on the way must have been freed
                    // again.
                    EXPECT_EQ(inShortage.bytesKept, 0);
                    EXPECT_EQ(KyGetRetainCount(albums), albumsRetains);
                });
        }
    }
}

// A value that is not plain text is stored encoded, and decoding it needs memory too.
TEST(PropertyListMemoryTest, PreferencesThatCannotBeReadWhileMemoryRunsOutAreNotWrittenOver)
{
    const KyStringRef kept = KYSTR("KeptWhileShort");
    const KyStringRef added = KYSTR("AddedWhileShort");
    // Each form of the stored value gets its own sweep, as plain and encoded values are read back
    // differently.
    for (const KyStringRef stored : { KYSTR("stored"), KYSTR("stored\x01encoded") }) {
        KyPreferencesSetAppValue(kept, stored, kKyPreferencesCurrentApplication);
        ASSERT_TRUE(KyPreferencesAppSynchronize(kKyPreferencesCurrentApplication));
        // The rest of the synchronisation has the memory that the reading lacked.
        ForEachShortage(
            "KyPreferencesAppSynchronize", Failures::kOne,
            [&] {
                // A new value gives the synchronisation something to write. If it took preferences
                // it could not read for empty ones, writing this value would lose the one stored
                // before.
                KyPreferencesSetAppValue(added, KYSTR("new"), kKyPreferencesCurrentApplication);
                KyPreferencesAppSynchronize(kKyPreferencesCurrentApplication);
            },
            [&](const Shortage&) {
                // Read back from the file.
                ASSERT_TRUE(KyPreferencesAppSynchronize(kKyPreferencesCurrentApplication));
                // Only the earlier value is checked; whether the added one was saved under the
                // shortage is left open.
                EXPECT_TRUE(
                    KyEqual(Adopted(KyPreferencesCopyAppValue(kept, kKyPreferencesCurrentApplication)), stored));
                // Puts the stored value back, so that one failed run does not make all the later
                // ones fail too.
                KyPreferencesSetAppValue(kept, stored, kKyPreferencesCurrentApplication);
                KyPreferencesAppSynchronize(kKyPreferencesCurrentApplication);
            });
    }
}

TEST(PropertyListMemoryTest, ABundlesLocalizationsAreListedWholeOrNotAtAll)
{
    const KyBundleRef bundle = KyBundleGetMainBundle();
    ASSERT_NE(bundle, nullptr);
    // The listing made with memory to spare is the measure for the ones made without.
    const auto whole = Adopted(KyBundleCopyBundleLocalizations(bundle));
    ASSERT_NE(whole, nullptr);
    for (const Failures failures : { Failures::kAll, Failures::kOne }) {
        Ref<KyArrayRef> listed;
        ForEachShortage(
            "KyBundleCopyBundleLocalizations", failures,
            [&] { listed = Adopted(KyBundleCopyBundleLocalizations(bundle)); },
            [&](const Shortage& inShortage) {
                // No list is excused only by a shortage. A list that lacks some localizations
                // fails the comparison, even when memory did run short.
                EXPECT_TRUE(listed == nullptr ? inShortage.wasShort : KyEqual(listed, whole));
                listed = nullptr;
            });
    }
}

TEST(PropertyListMemoryTest, APackagesSizeIsCountedWholeOrAnswersMemFullErr)
{
    const std::filesystem::path package = TestFolder() + "/Sized.app";
    WriteFile(package / "Info", "abc");
    std::filesystem::create_directories(package / "Contents/Deep");
    WriteFile(package / "Contents/Code", "abcde");
    WriteFile(package / "Contents/Deep/Art", "abcdefg");
    // The link leads to the folder that holds the package itself. Following it would count the
    // package's files again, so the expected size leaves it out.
    std::filesystem::create_directory_symlink(TestFolder(), package / "Contents/Elsewhere");
    // The lengths of the three files: "abc", "abcde" and "abcdefg", 15 bytes in all. They differ,
    // so a total that misses one file points to which.
    constexpr SInt64 kWholeSize = 3 + 5 + 7;
    NodeRef node = nullptr;
    ASSERT_EQ(NodeCreateWithPath(package.c_str(), &node), noErr);
    for (const Failures failures : { Failures::kAll, Failures::kOne }) {
        OSStatus status = noErr;
        SInt64 size = 0;
        ForEachShortage(
            "GetNodePropertyAsInt64", failures, [&] { status = GetNodePropertyAsInt64(node, prLogicalSize, &size); },
            [&](const Shortage& inShortage) {
                // The size is looked at only on success. A partial sum, such as 8 without the
                // deepest file, must not come with noErr.
                if (status == noErr)
                    EXPECT_EQ(size, kWholeSize);
                else
                    EXPECT_TRUE(status == memFullErr && inShortage.wasShort) << status;
            });
    }
    DisposeNode(node);
}

TEST(PropertyListMemoryTest, TheServicesOfEveryProviderAreListedWholeOrNotAtAll)
{
    // Builds the property list of one provider, with the given items placed one after another in
    // its array of services.
    const auto record = [](const std::string& inItems) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<properties>\n<dict><key>Process</key><string>p</string>"
               "<key>BzServices</key><array>"
            + inItems + "</array></dict>\n</properties>\n";
    };
    const auto item = [](const char* inTitle) {
        return std::string("<dict><key>BzMenuItem</key><string>") + inTitle + "</string></dict>";
    };
    // The first listing makes the session's private folders.
    ASSERT_EQ(KyArrayGetCount(Adopted(KyServiceControllerCopyServicesEntries())), 0);
    const std::filesystem::path services = std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "plexa/services";
    // Two services here and one in the next file. A listing that skipped a provider would hold one
    // or two entries instead of three, and would not equal the whole.
    WriteFile(services / "first", record(item("Look Up") + item("Speak")));
    WriteFile(services / "second", record(item("Shorten")));
    const auto whole = Adopted(KyServiceControllerCopyServicesEntries());
    ASSERT_EQ(KyArrayGetCount(whole), 3);
    for (const Failures failures : { Failures::kAll, Failures::kOne }) {
        Ref<KyArrayRef> listed;
        ForEachShortage(
            "KyServiceControllerCopyServicesEntries", failures,
            [&] { listed = Adopted(KyServiceControllerCopyServicesEntries()); },
            [&](const Shortage& inShortage) {
                // A shortage while reading one provider must not yield the services of the other
                // alone.
                EXPECT_TRUE(listed == nullptr ? inShortage.wasShort : KyEqual(listed, whole));
                listed = nullptr;
            });
    }
}

TEST(PropertyListMemoryTest, AnXMLDocumentReadWhileMemoryRunsOutReachesTheCallbacksWholeOrStopsWithAFailure)
{
    struct Events {
        std::vector<std::string> seen;
        bool endedAfterAFailure = false;
    };
    // The callbacks allocate, as a caller's own do, so that a shortage may also throw from inside them.
    const KyXMLCallBacks callbacks {
        [](KyStringRef inName, KyDictionaryRef, void* inInfo) {
            // An element's start is noted as "<" and its name, and a null text as ">", so that a
            // single list holds the order of all events.
            static_cast<Events*>(inInfo)->seen.push_back("<" + ToStdString(inName));
        },
        [](KyStringRef inText, void* inInfo) {
            static_cast<Events*>(inInfo)->seen.push_back(inText != nullptr ? ToStdString(inText) : ">");
        },
    };
    // Holds an attribute, a character reference within text, an empty element and a last element
    // with text, so a parse can be cut short at different kinds of content.
    const std::string document = R"(<a class="c"><b>text &#27; more</b><c/><d>last</d></a>)";
    const auto data = MakeData(document.data(), document.size());
    Events whole;
    ASSERT_TRUE(KyXMLParseData(data, &callbacks, &whole));
    for (const Failures failures : { Failures::kAll, Failures::kOne }) {
        Events events;
        bool isWhole = false;
        int error = 0;
        ForEachShortage(
            "KyXMLParseData", failures,
            [&] {
                // Events left by an earlier, interrupted run would otherwise be taken for this
                // one's.
                events = {};
                // Cleared first, so that an ENOMEM found afterwards was set during this run.
                errno = 0;
                isWhole = KyXMLParseData(data, &callbacks, &events);
                // Copied at once, before later library calls can change errno.
                error = errno;
            },
            [&](const Shortage& inShortage) {
                if (isWhole) {
                    EXPECT_EQ(events.seen, whole.seen);
                } else {
                    EXPECT_TRUE(inShortage.wasShort);
                    EXPECT_EQ(error, ENOMEM) << "a shortage is told from bad data";
                    // What reached the callbacks is the document's beginning, and nothing came after the failure.
                    ASSERT_LE(events.seen.size(), whole.seen.size());
                    // This form of std::equal reads as many elements of the second range as the
                    // first one has, which is why the size is asserted before it.
                    EXPECT_TRUE(std::equal(events.seen.begin(), events.seen.end(), whole.seen.begin()));
                }
            });
    }
}

TEST(PropertyListMemoryTest, AThreadsFirstAutoreleasePoolThatCannotBeMadeAnswersNoneAndIsMadeNextTime)
{
    // A new thread has pushed no pool yet, so the first push below has to set up what the thread
    // needs for its pools.
    std::thread([] {
        // Starts as something other than null, so that the null expected below can only be the
        // function's answer.
        void* pool = reinterpret_cast<void*>(1);
        {
            const FailingAllocations failing;
            pool = BzPushAutoreleasePool();
        }
        EXPECT_EQ(pool, nullptr);
        // The failed push must not leave the thread marked as set up: with memory back, the same
        // call has to succeed.
        pool = BzPushAutoreleasePool();
        EXPECT_NE(pool, nullptr);
        const auto kept = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("kept")));
        // The extra retain is the one handed to the pool. The count is 2 until the pool is popped,
        // which releases that hold and leaves the 1 owned here.
        BzAutorelease(KyRetain(kept.Get()));
        EXPECT_EQ(KyGetRetainCount(kept), 2);
        BzPopAutoreleasePool(pool);
        EXPECT_EQ(KyGetRetainCount(kept), 1);
    }).join();
}

TEST(PropertyListMemoryTest, AKernelPortThatCannotBeMadeAnswersNone)
{
    // The port is only made and taken down, so its callback has nothing to do.
    const KyKernelPortCallBack ignore = [](KyKernelPortRef, void*, KyIndex, void*) {};
    for (const Failures failures : { Failures::kAll, Failures::kOne }) {
        Ref<KyKernelPortRef> port;
        ForEachShortage(
            "KyKernelPortCreate", failures,
            [&] { port = Adopted(KyKernelPortCreate(nullptr, ignore, nullptr, nullptr)); },
            [&](const Shortage& inShortage) {
                // A port may be missing only if memory ran short; one made in spite of a refusal
                // is accepted.
                EXPECT_TRUE(port != nullptr || inShortage.wasShort);
                if (port != nullptr)
                    KyKernelPortInvalidate(port);
                // Dropped after it has been invalidated, and before the next run makes another.
                port = nullptr;
            });
    }
}
