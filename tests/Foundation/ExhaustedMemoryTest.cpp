// Calls of the C interface while memory is exhausted: each answers its failure, throws nothing, and leaves its state
// as it was.

#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/Text/ThemeFont.h"
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/List/ListView.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/EncodingTranslator.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventTargetRec.h"
#include "Events/Routing/RoutingInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Plugins/ContextualMenuPlugins.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/SquareWindow.h"
#include "Support/TestFolder.h"
#include "Support/WindowList.h"
#include "ToolboxUtils/Animation/WindowAnimation.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Process/ManagedSession.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/AtomViewPrivate.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ContainerViewPrivate.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/KeywordEditorPrivate.h>
#include <Plexa/Private/MenuBarPrivate.h>
#include <Plexa/Private/PxTypePrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>

#include <Platform/Collections.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSRegions.h>
#include <Platform/Files.h>
#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNotificationCenter.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyRunLoop.h>
#include <Platform/KyString.h>
#include <Platform/KyUUID.h>
#include <Platform/KyUserNotification.h>
#include <Platform/Memory.h>
#include <Platform/TextEncodings.h>

namespace {

/// The most allocations that a road is let make before it is expected to succeed.
constexpr std::size_t kMostAllowed = 400;

/// A call that changes some state, and a reading of that state.
struct Road {
    const char* name;
    std::function<bool()> call;
    std::function<std::string()> state;
};

std::string Text(KyStringRef inString)
{
    if (inString == nullptr)
        return "(none)";
    char buffer[256] = {};
    KyStringGetCString(inString, buffer, sizeof buffer, kKyStringEncodingUTF8);
    return buffer;
}

/// The text of a string that a call copies out.
template<typename Object>
std::string Copied(OSStatus (*inCopy)(Object, KyStringRef*), Object inObject)
{
    KyStringRef copy = nullptr;
    inCopy(inObject, &copy);
    const auto owned = Adopted(copy);
    return Text(owned);
}

/// What a call did while every allocation, or only the first, failed.
struct Starved {
    bool threw = false;
    bool refused = false;
    char report[128] = {};
};

/// Runs the call with allocations failing after those allowed, catching what it throws; the report is copied while they
/// still fail.
template<typename Function>
Starved CallStarved(Function&& inCall, FailingAllocations::Failures inFailures = FailingAllocations::Failures::kAll,
    std::size_t inAllowed = 0)
{
    Starved result;
    const FailingAllocations failing(inAllowed, inFailures);
    try {
        inCall();
    } catch (...) {
        result.threw = true;
    }
    result.refused = failing.Refused();
    std::strncpy(result.report, failing.LastText(), sizeof result.report - 1);
    return result;
}

/// A new layout style of that font; null when it cannot be made.
RunaStyle StyleOfFont(RunaFontID inFont)
{
    RunaStyle style = nullptr;
    if (RunaCreateStyle(&style) != noErr)
        return nullptr;
    const RunaAttributeTag fontTag[] = { kRunaFontTag };
    const ByteCount fontSize[] = { sizeof(inFont) };
    const ConstRunaAttributeValuePtr fontValue[] = { &inFont };
    EXPECT_EQ(RunaSetAttributes(style, 1, fontTag, fontSize, fontValue), noErr);
    return style;
}

/// With allocations failing after 0, 1, 2 ... more, the road fails and leaves its state until it succeeds.
void ExpectFailsCleanlyUntilItSucceeds(const Road& inRoad)
{
    SweepFailingAllocations(inRoad.name, kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::string before = inRoad.state();
        const bool succeeded = inRun.During(inRoad.call);
        if (!inRun.Refused()) {
            EXPECT_TRUE(succeeded) << inRoad.name << " fails with all the memory it asked for";
            return true;
        }
        if (succeeded) {
            EXPECT_NE(inRoad.state(), before) << inRoad.name << " succeeds without a change";
            return true;
        }
        EXPECT_EQ(inRoad.state(), before) << inRoad.name << " fails after " << inRun.Allowed() << " allocations";
        return false;
    });
}

/// Fills the pool of event records with records that have room for more parameters than any road sets. A pooled record
/// keeps the room of its parameters, and which one an event takes depends on the order in which the events before it
/// were released: a run that fails half way releases them in another order, and the next could grow a record that the
/// runs before it did not take.
void FillEventPoolWithRoomyRecords()
{
    constexpr size_t kPooled = 10;
    constexpr UInt32 kParameters = 32;
    std::array<EventRef, kPooled> events {};
    for (EventRef& event : events) {
        ASSERT_EQ(CreateEvent(nullptr, 'test', 1, 0, kEventAttributeNone, &event), noErr);
        for (UInt32 index = 0; index < kParameters; ++index)
            ASSERT_EQ(SetEventParameter(event, 'p000' + index, typeUInt32, sizeof index, &index), noErr);
    }
    for (EventRef event : events)
        ReleaseEvent(event);
}

/// The same, and a failure leaves no byte of the heap behind. The road runs once before, so that what the first use of
/// anything keeps for good is not counted; `inUndo` takes back what each run made.
void ExpectFailsLeavingNoBytesUntilItSucceeds(const Road& inRoad, const std::function<void()>& inUndo)
{
    ExpectFailsCleanlyUntilItSucceeds(inRoad);
    inUndo();
    if (!CanMeasureFootprint())
        return;
    SweepFailingAllocations(inRoad.name, kMostAllowed + 1, [&](FailingRun& inRun) {
        FillEventPoolWithRoomyRecords();
        std::ptrdiff_t before = 0, after = 0;
        const bool succeeded = inRun.During([&] {
            before = footprint_detail::BytesInUse();
            const bool called = inRoad.call();
            after = footprint_detail::BytesInUse();
            return called;
        });
        if (!inRun.Refused() || succeeded) {
            inUndo();
            return true;
        }
        EXPECT_EQ(after - before, 0) << inRoad.name << " leaves bytes after " << inRun.Allowed() << " allocations";
        return false;
    });
}

class ExhaustedMemoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        const Rect bounds = { 40, 40, 240, 340 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &fWindow), noErr);
    }
    void TearDown() override { DisposeWindow(fWindow); }

    WindowRef fWindow = nullptr;
};

}

TEST_F(ExhaustedMemoryTest, EachSubsystemAnswersAFailureAndKeepsItsState)
{
    Ref<EventRef> event;
    ASSERT_EQ(
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, event.Out()), noErr);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    ControlRef button = nullptr;
    const Rect buttonBounds = { 10, 10, 30, 90 };
    ASSERT_EQ(CreatePushButtonControl(fWindow, &buttonBounds, KYSTR("OK"), &button), noErr);
    ControlRef browser = nullptr;
    const Rect browserBounds = { 40, 10, 190, 290 };
    ASSERT_EQ(CreateDataBrowserControl(fWindow, &browserBounds, kDataBrowserListView, &browser), noErr);
    const PxRect frame = { { 0, 0 }, { 300, 60 } };
    RUVObject text = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &text), noErr);
    const Collection collection = NewCollection();
    ASSERT_NE(collection, nullptr);
    const auto array = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    const Rect teBounds = { 0, 0, 100, 200 };
    const TEHandle edit = TENew(&teBounds, &teBounds);
    ASSERT_NE(edit, nullptr);
    const ListBounds listBounds = { 0, 0, 0, 1 };
    const Rect listView = { 0, 0, 100, 100 };
    const ListHandle list = LNew(&listView, &listBounds, Point { 16, 100 }, 0, fWindow, false, false, false, false);
    ASSERT_NE(list, nullptr);

    UInt32 value = 7;
    const DataBrowserItemID items[] = { 1, 2, 3 };
    // Made before memory runs out, as an application's own strings are.
    const KyStringRef letters = KYSTR("Letters"), open = KYSTR("Open"), cancel = KYSTR("Cancel"), one = KYSTR("one");
    const Road roads[] = {
        { "SetEventParameter",
            [&] { return SetEventParameter(event, 'valu', typeUInt32, sizeof value, &value) == noErr; },
            [&] {
                UInt32 size = 0;
                return std::to_string(GetEventParameter(event, 'valu', typeUInt32, nullptr, 0, &size, nullptr));
            } },
        { "SetWindowTitleWithKyString", [&] { return SetWindowTitleWithKyString(fWindow, letters) == noErr; },
            [&] { return Copied(CopyWindowTitleAsKyString, fWindow); } },
        { "AppendMenuItemTextWithKyString",
            [&] { return AppendMenuItemTextWithKyString(menu, open, 0, 0, nullptr) == noErr; },
            [&] { return std::to_string(CountMenuItems(menu)); } },
        { "SetControlTitleWithKyString", [&] { return SetControlTitleWithKyString(button, cancel) == noErr; },
            [&] { return Copied(CopyControlTitleAsKyString, button); } },
        { "AddDataBrowserItems",
            [&] { return AddDataBrowserItems(browser, kDataBrowserNoItem, 3, items, kDataBrowserNoProperty) == noErr; },
            [&] {
                UInt32 count = 0;
                GetDataBrowserItemCount(browser, kDataBrowserNoItem, kBrowserItemAnyState, true, &count);
                return std::to_string(count);
            } },
        { "AddCollectionItem", [&] { return AddCollectionItem(collection, 'item', 1, sizeof value, &value) == noErr; },
            [&] { return std::to_string(CountCollectionItems(collection)); } },
        { "KyArrayAppendValue",
            [&] {
                KyArrayAppendValue(array, one);
                return KyArrayGetCount(array) == 1;
            },
            [&] { return std::to_string(KyArrayGetCount(array)); } },
        { "TEInsert",
            [&] {
                TEInsert("words", 5, edit);
                return (**edit).teLength == 5;
            },
            [&] { return std::to_string((**edit).teLength); } },
        { "LAddRow", [&] { return LAddRow(2, 0, list) == 0; },
            [&] { return std::to_string((**list).dataBounds.bottom); } },
    };
    for (const Road& road : roads)
        ExpectFailsCleanlyUntilItSucceeds(road);

    LDispose(list);
    TEDispose(edit);
    DisposeCollection(collection);
    DisposeMenu(menu);
}

TEST_F(ExhaustedMemoryTest, ADocumentsObjectThatCannotBeReplacedStaysStoredWithItsReference)
{
    TSMDocumentID document = nullptr;
    OSType unicode[] = { kTSMDocumentUnicodePropertyTag };
    ASSERT_EQ(NewTSMDocument(1, unicode, &document, 0), noErr);
    for (const OSType tag :
        { kTSMDocumentEnabledInputSourcesPropertyTag, kTSMDocumentInputSourceOverridePropertyTag }) {
        // The document is not active, so the objects stand for input sources without being looked at.
        const auto stored = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
        const auto replacing = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
        KyTypeRef value = stored.Get();
        ASSERT_EQ(TSMSetDocumentProperty(document, tag, sizeof value, &value), noErr);
        const Road road { "TSMSetDocumentProperty",
            [&] {
                KyTypeRef next = replacing.Get();
                return TSMSetDocumentProperty(document, tag, sizeof next, &next) == noErr;
            },
            [&] {
                KyTypeRef held = nullptr;
                TSMGetDocumentProperty(document, tag, sizeof held, nullptr, &held);
                const auto copy = Adopted(held);
                return std::string(held == stored.Get() ? "old" : "new") + " stored, counts "
                    + std::to_string(KyGetRetainCount(stored)) + " " + std::to_string(KyGetRetainCount(replacing));
            } };
        ExpectFailsCleanlyUntilItSucceeds(road);
        EXPECT_EQ(KyGetRetainCount(stored), 1);
        EXPECT_EQ(KyGetRetainCount(replacing), 2);
        ASSERT_EQ(TSMRemoveDocumentProperty(document, tag), noErr);
        EXPECT_EQ(KyGetRetainCount(replacing), 1);
    }
    DeleteTSMDocument(document);
}

TEST_F(ExhaustedMemoryTest, DataThatCannotBePutInLeavesTheTextAsItWas)
{
    const std::u16string before = u"ab\rcd";
    const char classic[] = "caf\x8E";
    const std::u16string unicode = u"wxyz";
    const struct {
        RUVDataType type;
        const void* data;
        ByteCount size;
    } kinds[] = {
        { 'TEXT', classic, sizeof classic - 1 },
        { 'utxt', unicode.data(), ByteCount(unicode.size() * sizeof(char16_t)) },
    };
    // Text goes in as an undoable command, and classic text into an object that draws nowhere goes in directly.
    for (const RUVFrameOptions options : { RUVFrameOptions { kRUVDoCompositingMask }, RUVFrameOptions { 0 } }) {
        const PxRect frame = { { 0, 0 }, { 400, 300 } };
        RUVObject object = nullptr;
        ASSERT_EQ(RUVCreateObject(&frame, options, &object), noErr);
        const auto text = [&] {
            Handle data = nullptr;
            if (RUVGetData(object, 0, kRUVEndOffset, &data) != noErr)
                return std::u16string(u"(unreadable)");
            const std::u16string units(
                reinterpret_cast<const char16_t*>(*data), static_cast<size_t>(GetHandleSize(data)) / sizeof(char16_t));
            DisposeHandle(data);
            return units;
        };
        // What the library makes at its first use of each kind of data is made before memory runs out.
        for (const auto& kind : kinds)
            ASSERT_EQ(RUVSetData(object, kind.type, kind.data, kind.size, 0, kRUVEndOffset), noErr);
        // Each allocation fails in its turn, alone or with all after it, until the call has all it asks for.
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
            for (const auto& kind : kinds) {
                bool refused = true;
                for (std::size_t allowed = 0; refused && allowed <= kMostAllowed; ++allowed) {
                    ASSERT_EQ(
                        RUVSetData(object, 'utxt', before.data(), before.size() * sizeof(char16_t), 0, kRUVEndOffset),
                        noErr);
                    // Both paragraphs are laid out, as they are once shown.
                    Fixed width = 0, height = 0;
                    RUVGetLineMetrics(object, 0, &width, &height);
                    RUVGetLineMetrics(object, 1, &width, &height);
                    OSStatus status = noErr;
                    {
                        const FailingAllocations failing(allowed, failures);
                        status = RUVSetData(object, kind.type, kind.data, kind.size, 0, kRUVEndOffset);
                        refused = failing.Refused();
                    }
                    if (status != noErr) {
                        EXPECT_EQ(text(), before) << (kind.type == 'TEXT' ? "TEXT" : "utxt") << " answers " << status
                                                  << " after " << allowed << " allocations, options " << options;
                    } else {
                        EXPECT_NE(text(), before);
                    }
                    if (!refused) {
                        EXPECT_EQ(status, noErr);
                    }
                }
                EXPECT_FALSE(refused) << "needs more than " << kMostAllowed << " allocations";
            }
        }
        RUVDeleteObject(object);
    }
}
TEST_F(ExhaustedMemoryTest, AThreadsFirstConversionOfRomanTextNeedsNoMemoryOfItsOwn)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a thread's clean-up is registered by the C allocator, which fails only without a sanitiser";
    TextToUnicodeInfo converter = nullptr;
    ASSERT_EQ(CreateTextToUnicodeInfoByEncoding(kTextEncodingKivRoman, &converter), noErr);
    const char classic[] = "caf\x8E";
    UniChar unicode[8] = {};
    ByteCount read = 0, written = 0;
    OSStatus status = paramErr;
    // A thread of its own, whose conversions have made nothing yet.
    std::thread([&] {
        const FailingAllocations failing;
        status = ConvertFromTextToUnicode(converter, sizeof classic - 1, classic, 0, 0, nullptr, nullptr, nullptr,
            sizeof unicode, &read, &written, unicode);
    }).join();
    EXPECT_EQ(status, noErr);
    EXPECT_EQ(written, 4 * sizeof(UniChar));
    EXPECT_EQ(unicode[3], 0xE9);
    DisposeTextToUnicodeInfo(&converter);
}

TEST_F(ExhaustedMemoryTest, EachEncodingsFirstConverterOnAThreadIsMadeOrAnswersOutOfMemory)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a thread's clean-up and a converter are made by the C allocator, which fails only without a "
                        "sanitiser";
    // A process of its own, in which no converter of these encodings is made yet. The library of converters is
    // loaded, as by any conversion made before memory ran short.
    if (RanInFreshProcess())
        return;
    TextToUnicodeInfo loading = nullptr;
    ASSERT_EQ(CreateTextToUnicodeInfoByEncoding(kTextEncodingWindowsLatin1, &loading), noErr);
    DisposeTextToUnicodeInfo(&loading);
    const struct {
        const char* name;
        TextEncoding encoding;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        { "Japanese", kTextEncodingKivJapanese, "\x82\xA0", u"\u3042" },
        { "traditional Chinese", kTextEncodingKivChineseTrad, "\xA4\x40", u"\u4E00" },
        { "Korean", kTextEncodingKivKorean, "\xB0\xA1", u"\uAC00" },
        { "Arabic", kTextEncodingKivArabic, "\xC7", u"\u0627" },
        { "Hebrew", kTextEncodingKivHebrew, "\xE0", u"\u05D0" },
        { "Greek", kTextEncodingKivGreek, "\xE1", u"\u03B1" },
        { "Cyrillic", kTextEncodingKivCyrillic, "\xD0", u"\u0430" },
        { "Thai", kTextEncodingKivThai, "\xA1", u"\u0E01" },
        { "simplified Chinese", kTextEncodingKivChineseSimp, "\xB0\xA1", u"\u554A" },
        { "Central European", kTextEncodingKivCentralEurRoman, "\xB1", u"\u0105" },
    };
    for (const auto& c : cases) {
        // Each thread is new: the converter is made while allocations fail from each in turn on, and the creation
        // answers out of memory until it is made.
        TextToUnicodeInfo toUnicode = nullptr;
        bool refused = true;
        for (std::size_t allowed = 0; refused && allowed <= kMostAllowed; ++allowed) {
            OSStatus status = paramErr;
            std::thread([&] {
                const FailingAllocations failing(allowed);
                status = CreateTextToUnicodeInfoByEncoding(c.encoding, &toUnicode);
                refused = failing.Refused();
            }).join();
            EXPECT_TRUE(status == noErr || status == memFullErr) << c.name << " answers " << status;
            EXPECT_EQ(toUnicode != nullptr, status == noErr) << c.name;
            if (!refused) {
                EXPECT_EQ(status, noErr) << c.name;
            }
            if (refused && toUnicode != nullptr)
                DisposeTextToUnicodeInfo(&toUnicode);
        }
        ASSERT_NE(toUnicode, nullptr) << c.name << " needs more than " << kMostAllowed << " allocations";
        UnicodeToTextInfo fromUnicode = nullptr;
        ASSERT_EQ(CreateUnicodeToTextInfoByEncoding(c.encoding, &fromUnicode), noErr) << c.name;
        // A thread's first conversions both ways, with no memory at all, convert as the ones before them.
        UniChar unicode[8] = {};
        char bytes[8] = {};
        ByteCount read = 0, unicodeLength = 0, textLength = 0;
        OSStatus toStatus = paramErr, fromStatus = paramErr;
        std::thread([&] {
            const FailingAllocations failing;
            toStatus = ConvertFromTextToUnicode(toUnicode, c.bytes.size(), c.bytes.data(), 0, 0, nullptr, nullptr,
                nullptr, sizeof unicode, &read, &unicodeLength, unicode);
            fromStatus = ConvertFromUnicodeToText(fromUnicode, c.text.size() * sizeof(UniChar),
                reinterpret_cast<const UniChar*>(c.text.data()), 0, 0, nullptr, nullptr, nullptr, sizeof bytes, &read,
                &textLength, bytes);
        }).join();
        EXPECT_EQ(toStatus, noErr) << c.name;
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(unicode), unicodeLength / sizeof(UniChar)), c.text)
            << c.name;
        EXPECT_EQ(fromStatus, noErr) << c.name;
        EXPECT_EQ(std::string(bytes, textLength), c.bytes) << c.name;
        DisposeTextToUnicodeInfo(&toUnicode);
        DisposeUnicodeToTextInfo(&fromUnicode);
    }
}

TEST_F(ExhaustedMemoryTest, AThreadsFirstLoopThatMemoryIsTooShortForAnswersNoneAndIsMadeNextTime)
{
    bool refused = true;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        std::thread([&] {
            EventLoopRef loop = nullptr;
            {
                const FailingAllocations failing(allowed);
                loop = GetCurrentEventLoop();
                refused = failing.Refused();
            }
            EXPECT_TRUE(loop != nullptr || refused) << allowed;
            EXPECT_NE(GetCurrentEventLoop(), nullptr) << allowed;
        }).join();
    }
    EXPECT_FALSE(refused);
}

TEST_F(ExhaustedMemoryTest, AThreadsFirstTextOrderingThatMemoryIsTooShortForOrdersTextNextTime)
{
    constexpr char kFirst[] = "cherry";
    constexpr char kSecond[] = "damson";
    const auto ordered = [&] {
        return IUTextOrderSys(
            kFirst, kSecond, std::strlen(kFirst), std::strlen(kSecond), smRoman, smRoman, langEnglish, langEnglish);
    };
    // Only a collator puts the lowercase word first: by code point it comes last.
    const KyStringRef first = KYSTR("cherry");
    const KyStringRef second = KYSTR("Damson");
    const auto compared = [&] { return KyStringCompare(first, second, kKyCompareLocalized); };
    // The process loads the collation library once, at its first ordering.
    ASSERT_EQ(ordered(), -1);
    ASSERT_EQ(compared(), kKyCompareLessThan);
    bool refused = true;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        std::thread([&] {
            {
                const FailingAllocations failing(allowed);
                ordered();
                compared();
                refused = failing.Refused();
            }
            EXPECT_EQ(ordered(), -1) << allowed;
            EXPECT_EQ(compared(), kKyCompareLessThan) << allowed;
        }).join();
    }
    EXPECT_FALSE(refused);
}

namespace {

/// How many soft breaks a plain text gets in lines of a width, and how many word stops it has; none where the layout
/// could not be made or asked.
std::optional<std::pair<ItemCount, ItemCount>> LinesAndWords(const std::u16string& inText)
{
    constexpr Fixed kLineWidth = Fixed(120) << 16;
    const auto* text = reinterpret_cast<ConstUniCharArrayPtr>(inText.data());
    RunaTextLayout layout = nullptr;
    if (RunaCreateTextLayoutWithTextPtr(text, 0, inText.size(), inText.size(), 0, nullptr, nullptr, &layout) != noErr)
        return std::nullopt;
    ItemCount lines = 0;
    ItemCount words = 0;
    const bool isAnswered =
        RunaBatchBreakLines(layout, kRunaFromTextBeginning, kRunaToTextEnd, kLineWidth, &lines) == noErr
        && RunaGetWordBoundaries(layout, 0, 0, nullptr, &words) == noErr;
    RunaDisposeTextLayout(layout);
    return isAnswered ? std::optional(std::pair(lines, words)) : std::nullopt;
}

}

TEST_F(ExhaustedMemoryTest, AThreadsFirstLinesThatMemoryIsTooShortForAreBrokenNextTime)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a thread's clean-up is registered by the C allocator, which fails only without a sanitiser";
    const std::u16string text = u"Plain words that run on past the width of a line break where their spaces are.";
    const auto whole = LinesAndWords(text);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->first, 0U);
    bool refused = true;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        std::thread([&] {
            {
                const FailingAllocations failing(allowed);
                LinesAndWords(text);
                refused = failing.Refused();
            }
            EXPECT_EQ(LinesAndWords(text), whole) << allowed;
        }).join();
    }
    EXPECT_FALSE(refused);
}

TEST_F(ExhaustedMemoryTest, AThreadsQueueThatCannotMakeItsSourceIsReportedAndStillTakesEvents)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the queue's source is made by the C allocator, which fails only without a sanitiser";
    Ref<EventRef> event;
    ASSERT_EQ(CreateEvent(nullptr, 'test', 1, 0, kEventAttributeNone, event.Out()), noErr);
    bool sourceless = false;
    bool refused = true;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused && !sourceless; ++allowed) {
        std::thread([&] {
            EventQueueRef queue = nullptr;
            {
                const FailingAllocations failing(allowed);
                queue = GetCurrentEventQueue();
                refused = failing.Refused();
                sourceless = queue != nullptr && std::strcmp(failing.LastText(), "Plexa: queue->source != NULL") == 0;
            }
            if (!sourceless)
                return;
            EXPECT_EQ(PostEventToQueue(queue, event, kEventPriorityStandard), noErr);
            EXPECT_EQ(GetNumEventsInQueue(queue), 1U);
        }).join();
    }
    EXPECT_TRUE(sourceless);
    EXPECT_EQ(GetEventRetainCount(event), 1U) << "the thread's queue went with its events";
}

TEST_F(ExhaustedMemoryTest, CallsThatMakeSomethingAnswerNothing)
{
    MenuRef menu = nullptr;
    DialogRef alert = nullptr;
    OSStatus menuStatus = noErr, alertStatus = noErr;
    KyStringRef string = nullptr;
    AXUIElementRef element = nullptr;
    AXObserverRef observer = nullptr;
    bool refused = false;
    {
        const FailingAllocations failing;
        menuStatus = CreateNewMenu(2, 0, &menu);
        element = AXUIElementCreateApplication();
        observer = AXObserverCreate(nullptr, nullptr);
        alertStatus = CreateStandardAlert(kAlertNoteAlert, KYSTR("Note"), nullptr, nullptr, &alert);
        string =
            KyStringCreateWithCString(nullptr, "a longer text than any string keeps inline", kKyStringEncodingUTF8);
        refused = failing.Refused();
    }
    EXPECT_TRUE(refused);
    EXPECT_NE(menuStatus, noErr);
    EXPECT_EQ(menu, nullptr);
    EXPECT_NE(alertStatus, noErr);
    EXPECT_EQ(alert, nullptr);
    // Once their types are registered, as an earlier use does, accessibility objects are made by the C allocator, which
    // fails only without a sanitiser; so are strings that keep their units after them.
    if (FailingAllocations::FailsTheCAllocator()) {
        EXPECT_EQ(string, nullptr);
        EXPECT_EQ(element, nullptr);
        EXPECT_EQ(observer, nullptr);
    }
    if (string != nullptr)
        KyRelease(string);
    if (element != nullptr)
        KyRelease(element);
    if (observer != nullptr)
        KyRelease(observer);
}

namespace {

/// More parameters than an event keeps in the room that it has at first, whatever a recycled record brought along.
constexpr UInt32 kManyParameters = 40;
constexpr EventParamName kHeldEventName = 'held';
/// A value too long to be kept in its parameter's slot.
constexpr EventParamName kBlockName = 'blok';
constexpr EventParamType kBlockType = 'blok';
constexpr std::size_t kBlockSize = 40;

Ref<EventRef> NewCommandEvent()
{
    Ref<EventRef> event;
    EXPECT_EQ(
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, event.Out()), noErr);
    return event;
}

OSStatus SetHeldEvent(EventRef inEvent, EventRef inHeld)
{
    return SetEventParameter(inEvent, kHeldEventName, typeEventRef, sizeof inHeld, &inHeld);
}

}

TEST_F(ExhaustedMemoryTest, AParameterOrACopyThatCannotBeMadeLetsGoOfTheEventThatItHeld)
{
    const Ref<EventRef> held = NewCommandEvent();
    const Ref<EventRef> event = NewCommandEvent();
    // One more parameter each round, so that some round must find the list full.
    int refused = 0;
    for (UInt32 name = 1; name <= kManyParameters; ++name) {
        OSStatus status = noErr;
        {
            const FailingAllocations failing;
            status = SetHeldEvent(event, held);
        }
        if (status != noErr) {
            ++refused;
            EXPECT_EQ(status, memFullErr) << name;
            EXPECT_EQ(GetEventRetainCount(held), 1U) << "a parameter that was not stored keeps it, at " << name;
        }
        RemoveEventParameter(event, kHeldEventName);
        ASSERT_EQ(SetEventParameter(event, name, typeUInt32, sizeof name, &name), noErr);
    }
    EXPECT_GT(refused, 0);

    const std::array<UInt8, kBlockSize> block {};
    ASSERT_EQ(SetHeldEvent(event, held), noErr);
    ASSERT_EQ(SetEventParameter(event, kBlockName, kBlockType, block.size(), block.data()), noErr);
    EventRef copy = nullptr;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && copy == nullptr; ++allowed) {
        copy = FailingAllocations::During(allowed, [&] { return CopyEvent(event); });
        if (copy == nullptr) {
            EXPECT_EQ(GetEventRetainCount(held), 2U) << "a copy that was not made keeps it, at " << allowed;
        }
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetEventRetainCount(held), 3U);
    ReleaseEvent(copy);
    EXPECT_EQ(GetEventRetainCount(held), 2U);
}

// Whether events are counted is read as the first event is let go, so the test runs where none was yet.
TEST(ExhaustedMemoryEventTest, TheFirstEventLetGoWhileMemoryIsShortLetsGoOfItsParameters)
{
    if (RanInFreshProcess())
        return;
    const Ref<EventRef> held = NewCommandEvent();
    Ref<EventRef> event = NewCommandEvent();
    ASSERT_EQ(SetHeldEvent(event, held), noErr);
    {
        const FailingAllocations failing;
        event.Reset();
    }
    EXPECT_EQ(GetEventRetainCount(held), 1U);
}

namespace {

int gKeysPosted = 0;

void CountKeysPosted(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) == kEventClassKeyboard && GetEventKind(inEvent) == kEventRawKeyDown)
        ++gKeysPosted;
}

}

// The event system starts at the first run of a loop, so the test runs where none ran yet. Only a run of the loop is
// made, which takes nothing out of a queue: a key is posted only if the server's port is a source of the loop.
TEST(ExhaustedMemoryEventTest, AnEventSystemThatMemoryWasTooShortToStartStartsAtTheNextRun)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
        const FailingAllocations failing(allowed);
        RunCurrentEventLoop(kEventDurationNoWait);
        if (!failing.Refused())
            break;
    }
    ASSERT_EQ(_InstallEventLoopObserver(CountKeysPosted, kEventLoopObserveEventPosted, nullptr), noErr);
    ASSERT_EQ(DwPostKeyboardEvent(0, kVirtualKeyEscape, true), kDwSErrorSuccess);
    for (int run = 0; run < 2 && gKeysPosted == 0; ++run)
        RunCurrentEventLoop(kEventDurationNoWait);
    EXPECT_EQ(gKeysPosted, 1);
    _RemoveEventLoopObserver(CountKeysPosted);
}

namespace {

/// The last status other than memFullErr with which a call that makes something failed; kept, since a failure is
/// reported only once memory is back.
OSStatus gOtherFailure = noErr;

/// Whether a call that makes something made it.
bool MadeOrOutOfMemory(OSStatus inStatus)
{
    if (inStatus != noErr && inStatus != memFullErr)
        gOtherFailure = inStatus;
    return inStatus == noErr;
}

std::string CountOfViewsIn(WindowRef inWindow)
{
    ControlRef root = nullptr;
    UInt16 count = 0;
    const OSStatus status = GetRootControl(inWindow, &root);
    CountSubControls(root, &count);
    return std::to_string(status) + " " + std::to_string(count);
}

std::string CountOfWindows()
{
    return std::to_string(CountListedWindows());
}

/// Every item is a container, and the parent of item n is n / 10.
OSStatus EveryItemIsAContainer(
    ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean)
{
    constexpr DataBrowserItemID kChildrenEach = 10;
    if (inProperty == kItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(ioData, true);
    if (inProperty == kItemParentContainerProperty)
        return SetDataBrowserItemDataItemID(ioData, inItem / kChildrenEach);
    return errDataBrowserPropertyNotSupported;
}

int gContainersOpened = 0;
int gContainersClosed = 0;

/// Fills a container as it opens with two items, 10 and 11.
void FillsWhatOpens(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    if (inMessage == kContainerClosedNotification)
        ++gContainersClosed;
    if (inMessage != kContainerOpenedNotification)
        return;
    ++gContainersOpened;
    const DataBrowserItemID items[] = { 10 * inItem, 10 * inItem + 1 };
    AddDataBrowserItems(inBrowser, inItem, 2, items, kDataBrowserNoProperty);
}

/// A browser of the style whose items 1 to `inCount` are containers, which the client fills as they open.
ControlRef NewBrowserOfContainers(WindowRef inWindow, DataBrowserViewStyle inStyle, UInt32 inCount = 2)
{
    const Rect bounds = { 10, 10, 190, 290 };
    ControlRef browser = nullptr;
    EXPECT_EQ(CreateDataBrowserControl(inWindow, &bounds, inStyle, &browser), noErr);
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &EveryItemIsAContainer;
    callbacks.u.v1.itemNotificationCallback = &FillsWhatOpens;
    EXPECT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
    for (DataBrowserItemID item = 1; item <= inCount; ++item)
        EXPECT_EQ(AddDataBrowserItems(browser, kDataBrowserNoItem, 1, &item, kDataBrowserNoProperty), noErr);
    return browser;
}

}

TEST_F(ExhaustedMemoryTest, AViewOrWindowThatCannotBeMadeLeavesNothing)
{
    const Rect bounds = { 10, 10, 190, 290 };
    ControlRef pane = nullptr, browser = nullptr;
    WindowRef window = nullptr;
    const auto disposeControl = [](ControlRef& ioControl) {
        DisposeControl(ioControl);
        ioControl = nullptr;
    };
    ExpectFailsLeavingNoBytesUntilItSucceeds(
        { "CreateUserPaneControl", [&] { return MadeOrOutOfMemory(CreateUserPaneControl(fWindow, &bounds, 0, &pane)); },
            [&] { return CountOfViewsIn(fWindow); } },
        [&] { disposeControl(pane); });
    EXPECT_EQ(std::exchange(gOtherFailure, noErr), noErr) << "CreateUserPaneControl";
    // A column makes its scroll bar as it is made.
    ExpectFailsLeavingNoBytesUntilItSucceeds(
        { "CreateDataBrowserControl",
            [&] {
                return MadeOrOutOfMemory(CreateDataBrowserControl(fWindow, &bounds, kDataBrowserColumnView, &browser));
            },
            [&] { return CountOfViewsIn(fWindow); } },
        [&] { disposeControl(browser); });
    EXPECT_EQ(std::exchange(gOtherFailure, noErr), noErr) << "CreateDataBrowserControl";
    ExpectFailsLeavingNoBytesUntilItSucceeds(
        { "CreateNewWindow",
            [&] {
                return CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window) == noErr;
            },
            [] { return CountOfWindows(); } },
        [&] {
            DisposeWindow(window);
            window = nullptr;
        });
}

TEST_F(ExhaustedMemoryTest, ADisclosureTriangleWhoseTitleCannotBeKeptIsNotMade)
{
    const Rect bounds = { 10, 10, 30, 190 };
    // A title of the client's own making is copied, where a constant one would only be kept.
    const auto title = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("More options")));
    const std::string before = CountOfViewsIn(fWindow);
    SweepFailingAllocations("CreateDisclosureTriangleControl", kMostAllowed + 1, [&](FailingRun& inRun) {
        ControlRef triangle = nullptr;
        const OSStatus status = inRun.During([&] {
            return CreateDisclosureTriangleControl(
                fWindow, &bounds, kControlDisclosureTrianglePointDefault, title, 0, true, true, &triangle);
        });
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << inRun.Allowed();
            EXPECT_EQ(CountOfViewsIn(fWindow), before) << inRun.Allowed();
            return;
        }
        EXPECT_EQ(Copied(CopyControlTitleAsKyString, triangle), "More options") << inRun.Allowed();
        DisposeControl(triangle);
    });
}

TEST_F(ExhaustedMemoryTest, StyleAttributesThatCannotBeSetLeaveTheStyleAsItWas)
{
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);
    const Fixed size = 24 << 16;
    const Boolean bold = true;
    const RunaAttributeTag tags[] = { kRunaSizeTag, kRunaSkBoldfaceTag };
    const ByteCount sizes[] = { sizeof size, sizeof bold };
    const ConstRunaAttributeValuePtr values[] = { &size, &bold };
    // What reading each attribute answers, and the size of what it reads.
    const auto attributes = [&] {
        std::string read;
        for (const RunaAttributeTag tag : tags) {
            ByteCount stored = 0;
            const OSStatus status = RunaGetAttribute(style, tag, 0, nullptr, &stored);
            read += std::to_string(status) + " " + std::to_string(stored) + " ";
        }
        return read;
    };
    const std::string before = attributes();
    OSStatus status = memFullErr;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
        status = FailingAllocations::During(allowed, [&] { return RunaSetAttributes(style, 2, tags, sizes, values); });
        if (status != noErr) {
            EXPECT_EQ(attributes(), before) << allowed;
        }
    }
    EXPECT_EQ(status, noErr);
    EXPECT_NE(attributes(), before);
    RunaDisposeStyle(style);
}

TEST(ExhaustedMemoryEventTest, KeyCharactersThatMemoryIsTooShortForAreReportedAndAnswerMemFullErr)
{
    Ref<EventRef> key;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, kEventAttributeNone, key.Out()), noErr);
    ASSERT_EQ(SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 3, "abc"), noErr);
    std::vector<UInt8> characters;
    const FailingAllocations failing(0);
    EXPECT_EQ(ReadKeyCharacters(key, characters), memFullErr);
    EXPECT_EQ(failing.Reports(), 1);
}

// A text-input event turned back into raw keys answers memFullErr when memory is too short for their bytes, as for
// the copies it posts, rather than the status of an event no handler took.
TEST_F(ExhaustedMemoryTest, TextTurnedBackIntoKeysThatMemoryIsTooShortForAnswersMemFullErr)
{
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(SetUserFocusWindow(fWindow), noErr);
    Ref<EventRef> key;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, kEventAttributeNone, key.Out()), noErr);
    ASSERT_EQ(SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 3, "abc"), noErr);
    Ref<EventRef> text;
    ASSERT_EQ(CreateTextInputEvent(kEventTextInputUnicodeForKeyEvent, 0, text.Out()), noErr);
    ASSERT_EQ(SetTextInputEventKeyboardEvent(text, key), noErr);
    const std::u16string_view typed = u"abc";
    ASSERT_EQ(SetEventParameter(
                  text, kEventParamTextInputSendText, typeUnicodeText, typed.size() * sizeof(char16_t), typed.data()),
        noErr);
    // Sent once with memory to spare, so that the sweep's shortages fall on the routing of the text itself.
    ASSERT_EQ(HandleTextInputEvent(text), noErr);
    FlushEventQueue(GetCurrentEventQueue());
    SweepFailingAllocations(
        "a text-input event turned into keys", kMostAllowed,
        [&](FailingRun& ioRun) {
            const OSStatus status = ioRun.During([&] { return HandleTextInputEvent(text); });
            EXPECT_TRUE(status == noErr || status == memFullErr) << status << " at " << ioRun.Allowed();
            FlushEventQueue(GetCurrentEventQueue());
        },
        FailingAllocations::Failures::kOne);
}

// The text engine starts as its first object is made, so the test runs where none was made yet. A start that memory
// ran out for leaves nothing half made behind: the objects made after it get the same default style as ever.
TEST(ExhaustedMemoryTextTest, ATextEngineThatCannotStartStartsWithTheNextObject)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const PxRect frame = { { 0, 0 }, { 200, 40 } };
    RUVObject text = nullptr;
    OSStatus status = memFullErr;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
        status = FailingAllocations::During(allowed, [&] { return RUVCreateObject(&frame, 0, &text); });
        if (status != noErr) {
            EXPECT_EQ(text, nullptr) << allowed;
        }
    }
    ASSERT_EQ(status, noErr);
    RUVDeleteObject(text);
    ASSERT_EQ(RUVCreateObject(&frame, 0, &text), noErr);
    SInt16 themeSize = 0;
    ASSERT_EQ(GetThemeFont(kThemeViewsFont, smSystemScript, nullptr, &themeSize, nullptr), noErr);
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    RUVContinuousFlags flags = 0;
    ASSERT_EQ(RUVGetContinuousTypeAttributes(text, &flags, 1, &size), noErr);
    EXPECT_EQ(static_cast<Fixed>(size.data.dataValue), Fixed { themeSize } << 16);
    RUVDeleteObject(text);
}

// Each allocation of a new object's engine fails alone in turn: the object is made whole, or none is made.
TEST_F(ExhaustedMemoryTest, AnObjectWhoseEngineMissesOneAllocationIsWholeOrNotMadeAtAll)
{
    const PxRect frame = { { 0, 0 }, { 200, 40 } };
    constexpr std::size_t kMostAllowedToMakeAnObject = 2000;
    for (std::size_t allowed = 0; allowed < kMostAllowedToMakeAnObject; ++allowed) {
        RUVObject text = nullptr;
        OSStatus status = noErr;
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            status = RUVCreateObject(&frame, 0, &text);
            refused = failing.Refused();
        }
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << allowed;
            EXPECT_EQ(text, nullptr) << allowed;
            continue;
        }
        ASSERT_NE(text, nullptr) << allowed;
        const UniChar typed[] = { 'a', 'b', 'c' };
        EXPECT_EQ(RUVSetData(text, 'utxt', typed, sizeof typed, 0, kRUVEndOffset), noErr) << allowed;
        EXPECT_EQ(RUVDataSize(text), sizeof typed) << allowed;
        RUVDeleteObject(text);
        if (!refused)
            return;
    }
    ADD_FAILURE() << "an object needs more than " << kMostAllowedToMakeAnObject << " allocations";
}

namespace {

/// A factory of one of the library's own classes, and how what it made goes again.
struct Factory {
    const char* name;
    std::function<OSStatus()> make;
    std::function<void()> undo;
};

}

// The identifier of each class is made, and the class registered, as its first object is made, which memory may be
// too short for.
TEST_F(ExhaustedMemoryTest, AnObjectOfTheLibrarysOwnClassesThatCannotBeMadeAnswersMemFullErr)
{
    FailingAllocations::LoadTheUnwinder();
    const PxRect frame = { { 0, 0 }, { 120, 40 } };
    const Rect bounds = { 10, 10, 50, 130 };
    ControlRef view = nullptr;
    // The font library, which the text views start, crashes where its own allocations fail while it reads its
    // configuration, so it is started first.
    ASSERT_EQ(CreateEditUnicodeTextControl(fWindow, &bounds, KYSTR("warm"), false, nullptr, &view), noErr);
    DisposeControl(std::exchange(view, nullptr));
    MenuRef menu = nullptr;
    PxToolbarItemRef item = nullptr;
    const KyStringRef identifier = KYSTR("test.item");
    const auto disposeView = [&] { DisposeControl(std::exchange(view, nullptr)); };
    const Factory factories[] = {
        { "CreateNewMenu", [&] { return CreateNewMenu(3, 0, &menu); },
            [&] { DisposeMenu(std::exchange(menu, nullptr)); } },
        { "PxToolbarItemCreate", [&] { return PxToolbarItemCreate(identifier, 0, &item); },
            [&] { KyRelease(std::exchange(item, nullptr)); } },
        { "CreateUserPaneControl", [&] { return CreateUserPaneControl(fWindow, &bounds, 0, &view); }, disposeView },
        { "PxImageViewCreate", [&] { return PxImageViewCreate(nullptr, &view); }, disposeView },
        { "PxScrollViewCreate", [&] { return PxScrollViewCreate(kPxScrollViewOptionsVertScroll, &view); },
            disposeView },
        { "PxSegmentedViewCreate", [&] { return PxSegmentedViewCreate(&frame, &view); }, disposeView },
        { "_PxContainerViewCreate", [&] { return _PxContainerViewCreate(&bounds, &view); }, disposeView },
        { "_PxAtomViewCreate", [&] { return _PxAtomViewCreate(nullptr, &view); }, disposeView },
        { "PxComboBoxCreate", [&] { return PxComboBoxCreate(&frame, nullptr, nullptr, nullptr, 0, &view); },
            disposeView },
        { "PxTextViewCreate", [&] { return PxTextViewCreate(&frame, 0, 0, &view); }, disposeView },
        { "PxSearchFieldCreate", [&] { return PxSearchFieldCreate(&frame, 0, nullptr, nullptr, &view); }, disposeView },
        { "_PxKeywordEditorCreate", [&] { return _PxKeywordEditorCreate(&frame, 0, nullptr, &view); }, disposeView },
        { "_PxMenuBarViewCreate", [&] { return _PxMenuBarViewCreate(&frame, nullptr, &view); }, disposeView },
    };
    for (const Factory& factory : factories) {
        OSStatus status = memFullErr;
        for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
            status = FailingAllocations::During(allowed, factory.make);
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << factory.name << " after " << allowed << " allocations";
            }
        }
        EXPECT_EQ(status, noErr) << factory.name;
        factory.undo();
    }
}

namespace {

/// What opening item 2 changes: the path's length (in a column view) and the target, and how often the client heard
/// that a container opened.
std::string PathOf(ControlRef inBrowser)
{
    UInt32 length = 0;
    GetDataBrowserColumnViewPathLength(inBrowser, &length);
    DataBrowserItemID target = 0;
    GetDataBrowserTarget(inBrowser, &target);
    return std::to_string(length) + " " + std::to_string(target) + " " + std::to_string(gContainersOpened);
}

/// The same, and the count of items inside item 2, which the client may have been short of memory to add.
std::string OpeningOfSecondItem(ControlRef inBrowser)
{
    UInt32 count = 0;
    GetDataBrowserItemCount(inBrowser, 2, kBrowserItemAnyState, false, &count);
    return PathOf(inBrowser) + " " + std::to_string(count);
}

}

TEST_F(ExhaustedMemoryTest, AContainerThatCannotBeOpenedAnswersMemFullErrAndOpensWholeNextTime)
{
    const std::pair<DataBrowserViewStyle, const char*> styles[] = {
        { kDataBrowserListView, "0 0 1" },
        { kDataBrowserColumnView, "2 2 1" },
    };
    for (const auto& [style, opened] : styles) {
        const std::string whole = std::string(opened) + " 2";
        // A fresh browser for each allowance: a failure that left the container open would make the next open
        // succeed.
        SweepFailingAllocations(
            style == kDataBrowserListView ? "opening a container of a list" : "opening a container of columns",
            kMostAllowed + 1, [&](FailingRun& inRun) {
                const std::size_t allowed = inRun.Allowed();
                const ControlRef browser = NewBrowserOfContainers(fWindow, style);
                gContainersOpened = 0;
                const std::string before = OpeningOfSecondItem(browser);
                OSStatus status = noErr;
                inRun.During([&] { status = OpenDataBrowserContainer(browser, 2); });
                if (status == noErr) {
                    EXPECT_EQ(PathOf(browser), opened) << style << " after " << allowed << " allocations";
                } else {
                    EXPECT_EQ(status, memFullErr) << style << " after " << allowed << " allocations";
                    EXPECT_EQ(OpeningOfSecondItem(browser), before) << style << " after " << allowed << " allocations";
                    gContainersOpened = 0;
                    EXPECT_EQ(OpenDataBrowserContainer(browser, 2), noErr);
                    EXPECT_EQ(OpeningOfSecondItem(browser), whole) << style << " opened again after " << allowed;
                }
                DisposeControl(browser);
            });
    }
}

namespace {

/// A container's first items fit in the room that its sets start with; the fifth makes a set grow.
constexpr DataBrowserItemID kFifth = 5;

DataBrowserItemState StateOf(ControlRef inBrowser, DataBrowserItemID inItem)
{
    DataBrowserItemState state = 0;
    GetDataBrowserItemState(inBrowser, inItem, &state);
    return state;
}

/// How many items the browser counts in the state, and how many it lists.
std::string CountedAndListed(ControlRef inBrowser, DataBrowserItemState inState)
{
    UInt32 count = 0;
    GetDataBrowserItemCount(inBrowser, kDataBrowserNoItem, inState, false, &count);
    const Handle items = NewHandle(0);
    GetDataBrowserItems(inBrowser, kDataBrowserNoItem, false, inState, items);
    const std::string both =
        std::to_string(count) + " " + std::to_string(GetHandleSize(items) / sizeof(DataBrowserItemID));
    DisposeHandle(items);
    return both;
}

}

TEST_F(ExhaustedMemoryTest, AFifthContainerThatCannotBeOpenedStaysClosedAndOpensWholeNextTime)
{
    SweepFailingAllocations("opening a fifth container", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        const ControlRef browser = NewBrowserOfContainers(fWindow, kDataBrowserListView, kFifth + 1);
        for (DataBrowserItemID item = 1; item < kFifth; ++item)
            EXPECT_EQ(OpenDataBrowserContainer(browser, item), noErr);
        gContainersOpened = 0;
        OSStatus status = noErr;
        inRun.During([&] { status = OpenDataBrowserContainer(browser, kFifth); });
        // The client itself may have been short of memory to fill the container that it heard of.
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << allowed;
            EXPECT_EQ(StateOf(browser, kFifth), 0u) << allowed;
            EXPECT_EQ(CountedAndListed(browser, kBrowserItemIsDisclosed), "4 4") << allowed;
            gContainersOpened = 0;
            EXPECT_EQ(OpenDataBrowserContainer(browser, kFifth), noErr);
            UInt32 inside = 0;
            GetDataBrowserItemCount(browser, kFifth, kBrowserItemAnyState, false, &inside);
            EXPECT_EQ(inside, 2u) << "opened again after " << allowed;
        }
        EXPECT_EQ(gContainersOpened, 1) << allowed;
        EXPECT_EQ(StateOf(browser, kFifth), kBrowserItemIsDisclosed) << allowed;
        EXPECT_EQ(CountedAndListed(browser, kBrowserItemIsDisclosed), "5 5") << allowed;
        DisposeControl(browser);
    });
}

namespace {

/// A column view's path as its client reads it, its target, and the count of the items that column 1 shows.
std::string PathTargetAndItems(ControlRef inBrowser)
{
    const Handle path = NewHandle(0);
    GetDataBrowserColumnViewPath(inBrowser, path);
    std::string text;
    const auto count = static_cast<size_t>(GetHandleSize(path)) / sizeof(DataBrowserItemID);
    for (size_t i = 0; i < count; ++i)
        text += std::to_string(reinterpret_cast<const DataBrowserItemID*>(*path)[i]) + " ";
    DisposeHandle(path);
    DataBrowserItemID target = 0;
    GetDataBrowserTarget(inBrowser, &target);
    UInt32 items = 0;
    GetDataBrowserItemCount(inBrowser, 1, kBrowserItemAnyState, false, &items);
    return text + "target " + std::to_string(target) + " items " + std::to_string(items);
}

}

TEST_F(ExhaustedMemoryTest, AContainerThatCannotBeClosedKeepsThePathAndTheTargetAndHearsLaterRemovals)
{
    constexpr const char* kOpen = "0 1 target 1 items 2";
    constexpr const char* kClosed = "0 target 0 items 0";
    const DataBrowserItemID one = 1;
    // The root, and the container of the last column; with memory gone for good, and short only once.
    for (const DataBrowserItemID closed : { DataBrowserItemID { kDataBrowserNoItem }, one }) {
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
            bool refused = true;
            for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
                SCOPED_TRACE(testing::Message() << "closing " << closed << " after " << allowed << " allocations"
                                                << (failures == FailingAllocations::Failures::kOne ? ", once" : ""));
                const ControlRef browser = NewBrowserOfContainers(fWindow, kDataBrowserColumnView);
                EXPECT_EQ(OpenDataBrowserContainer(browser, one), noErr);
                ASSERT_EQ(PathTargetAndItems(browser), kOpen);
                gContainersClosed = 0;
                OSStatus status = noErr;
                {
                    const FailingAllocations failing(allowed, failures);
                    status = CloseDataBrowserContainer(browser, closed);
                    refused = failing.Refused();
                }
                if (status != noErr) {
                    EXPECT_EQ(status, memFullErr);
                    EXPECT_EQ(PathTargetAndItems(browser), kOpen);
                    EXPECT_EQ(gContainersClosed, 0);
                    // The removal of the container item still cuts the path at its column.
                    EXPECT_EQ(
                        RemoveDataBrowserItems(browser, kDataBrowserNoItem, 1, &one, kDataBrowserNoProperty), noErr);
                } else {
                    EXPECT_EQ(gContainersClosed, 1) << "the client hears that container 1 closed";
                }
                EXPECT_EQ(PathTargetAndItems(browser), kClosed);
                DisposeControl(browser);
            }
            EXPECT_FALSE(refused);
        }
    }
}

TEST_F(ExhaustedMemoryTest, APathOrTargetThatCannotBeOpenedWholeAnswersMemFullErrAndLeavesThePath)
{
    const DataBrowserItemID path[] = { 0, 1, 10 };
    const struct {
        const char* name;
        std::function<OSStatus(ControlRef)> call;
        const char* whole;
    } roads[] = {
        { "path", [&](ControlRef inBrowser) { return SetDataBrowserColumnViewPath(inBrowser, 3, path); },
            "0 1 10 target 10 items 2" },
        // Item 1, the top of the target's ancestors, becomes the root.
        { "target", [](ControlRef inBrowser) { return SetDataBrowserTarget(inBrowser, 10); },
            "1 10 target 10 items 2" },
    };
    for (const auto& road : roads) {
        SweepFailingAllocations(road.name, kMostAllowed + 1, [&](FailingRun& inRun) {
            const std::size_t allowed = inRun.Allowed();
            SCOPED_TRACE(testing::Message() << road.name << " after " << allowed << " allocations");
            const ControlRef browser = NewBrowserOfContainers(fWindow, kDataBrowserColumnView);
            ASSERT_EQ(PathTargetAndItems(browser), "0 target 0 items 0");
            OSStatus status = noErr;
            inRun.During([&] { status = road.call(browser); });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr);
                EXPECT_EQ(PathTargetAndItems(browser), "0 target 0 items 0");
                EXPECT_EQ(road.call(browser), noErr);
            }
            EXPECT_EQ(PathTargetAndItems(browser), road.whole);
            DisposeControl(browser);
        });
    }
}

TEST_F(ExhaustedMemoryTest, AFifthSelectionThatCannotBeKeptLeavesTheItemUnselected)
{
    const ControlRef browser = NewBrowserOfContainers(fWindow, kDataBrowserListView, kFifth);
    const DataBrowserItemID firstFour[] = { 1, 2, 3, 4 };
    SweepFailingAllocations("selecting a fifth item", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        EXPECT_EQ(SetDataBrowserSelectedItems(browser, 4, firstFour, kDataBrowserItemsAssign), noErr);
        OSStatus status = noErr;
        inRun.During([&] { status = SetDataBrowserSelectedItems(browser, 1, &kFifth, kDataBrowserItemsAdd); });
        const bool selected = status == noErr;
        if (!selected) {
            EXPECT_EQ(status, memFullErr) << allowed;
        }
        EXPECT_EQ(StateOf(browser, kFifth), selected ? kBrowserItemIsSelected : 0u) << allowed;
        EXPECT_EQ(CountedAndListed(browser, kBrowserItemIsSelected), selected ? "5 5" : "4 4") << allowed;
    });
    DisposeControl(browser);
}

TEST_F(ExhaustedMemoryTest, ItemsAddedToAContainerThatCannotBeOpenedAnswerMemFullErr)
{
    const DataBrowserItemID added[] = { 7, 8 };
    for (const DataBrowserViewStyle style : { kDataBrowserListView, kDataBrowserColumnView }) {
        OSStatus status = memFullErr;
        for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
            const ControlRef browser = NewBrowserOfContainers(fWindow, style);
            status = FailingAllocations::During(
                allowed, [&] { return AddDataBrowserItems(browser, 2, 2, added, kDataBrowserNoProperty); });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << style << " after " << allowed << " allocations";
            }
            DisposeControl(browser);
        }
        EXPECT_EQ(status, noErr) << style;
    }
}

namespace {

/// A list browser that holds the items 1 to 4.
ControlRef NewListOfFour(WindowRef inWindow)
{
    const Rect bounds = { 10, 10, 190, 290 };
    ControlRef browser = nullptr;
    EXPECT_EQ(CreateDataBrowserControl(inWindow, &bounds, kDataBrowserListView, &browser), noErr);
    EXPECT_EQ(AddDataBrowserItems(browser, kDataBrowserNoItem, 4, nullptr, kDataBrowserNoProperty), noErr);
    return browser;
}

/// The count of the browser's items, and the items as it lists them.
std::string CountAndItems(ControlRef inBrowser)
{
    UInt32 count = 0;
    GetDataBrowserItemCount(inBrowser, kDataBrowserNoItem, kBrowserItemAnyState, false, &count);
    std::string text = std::to_string(count) + ":";
    const Handle items = NewHandle(0);
    GetDataBrowserItems(inBrowser, kDataBrowserNoItem, false, kBrowserItemAnyState, items);
    const auto listed = static_cast<size_t>(GetHandleSize(items)) / sizeof(DataBrowserItemID);
    for (size_t i = 0; i < listed; ++i)
        text += " " + std::to_string(reinterpret_cast<const DataBrowserItemID*>(*items)[i]);
    DisposeHandle(items);
    return text;
}

/// Runs a call of the browser with allocations failing after each allowance in turn, on a fresh list of four each
/// time; a call that fails answers memFullErr, and the list is as it was and takes the next call as it would have.
template<typename Call>
void ExpectEachShortageOfTheListOfFourLeavesIt(WindowRef inWindow, Call&& inCall, const char* inWhole)
{
    SweepFailingAllocations("a change of the list of four", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        const ControlRef browser = NewListOfFour(inWindow);
        OSStatus status = noErr;
        inRun.During([&] { status = inCall(browser); });
        if (inRun.Refused() && status == memFullErr) {
            EXPECT_EQ(CountAndItems(browser), "4: 4 3 2 1") << allowed;
            const DataBrowserItemID three = 3;
            EXPECT_EQ(RemoveDataBrowserItems(browser, kDataBrowserNoItem, 1, &three, kDataBrowserNoProperty), noErr);
            EXPECT_EQ(CountAndItems(browser), "3: 4 2 1") << "the next removal after " << allowed;
        } else {
            EXPECT_EQ(status, noErr) << allowed;
            EXPECT_EQ(CountAndItems(browser), inWhole) << allowed;
        }
        DisposeControl(browser);
    });
}

}

TEST_F(ExhaustedMemoryTest, ARemovalThatRunsOutOfMemoryLeavesNoItemForTheNextRemoval)
{
    const DataBrowserItemID listed[] = { 1, 99, 2 };
    ExpectEachShortageOfTheListOfFourLeavesIt(
        fWindow,
        [&](ControlRef inBrowser) {
            const OSStatus status =
                RemoveDataBrowserItems(inBrowser, kDataBrowserNoItem, 3, listed, kDataBrowserNoProperty);
            // Item 99 is not there to be removed.
            return status == errDataBrowserItemNotFound ? noErr : status;
        },
        "2: 4 3");
}

TEST_F(ExhaustedMemoryTest, AnAdditionThatRunsOutOfMemoryLeavesTheItemsThatWereThere)
{
    const DataBrowserItemID added[] = { 5, 6, 7, 8, 9 };
    ExpectEachShortageOfTheListOfFourLeavesIt(
        fWindow,
        [&](ControlRef inBrowser) {
            return AddDataBrowserItems(inBrowser, kDataBrowserNoItem, 5, added, kDataBrowserNoProperty);
        },
        "9: 9 8 7 6 5 4 3 2 1");
}

namespace {

/// What a client heard of an addition: the items added, and the sorts begun and ended.
struct HeardOfAdding {
    int added = 0;
    int sorting = 0;
    int sorted = 0;
};
HeardOfAdding gHeardOfAdding;

void HearsOfAdding(ControlRef, DataBrowserItemID, DataBrowserItemNotification inMessage, void*)
{
    switch (inMessage) {
    case kItemAddedNotification: ++gHeardOfAdding.added; break;
    case kContainerSortingNotification: ++gHeardOfAdding.sorting; break;
    case kContainerSortedNotification: ++gHeardOfAdding.sorted; break;
    default: break;
    }
}

/// Higher items first.
Boolean ComesFirstWhenHigher(ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID)
{
    return inOne > inTwo;
}

constexpr DataBrowserPropertyID kNameProperty = 'name';

/// The list of four, shown in a column that it is sorted by, and a client that hears of additions.
ControlRef NewSortedListOfFour(WindowRef inWindow)
{
    const ControlRef browser = NewListOfFour(inWindow);
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc.propertyID = kNameProperty;
    column.propertyDesc.propertyType = kDataBrowserTextType;
    column.headerBtnDesc.maximumWidth = 200;
    EXPECT_EQ(AddDataBrowserListViewColumn(browser, &column, 0), noErr);
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemCompareCallback = &ComesFirstWhenHigher;
    callbacks.u.v1.itemNotificationCallback = &HearsOfAdding;
    EXPECT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
    EXPECT_EQ(SetDataBrowserSortProperty(browser, kNameProperty), noErr);
    return browser;
}

/// The item of each row from the top; a row that shows no item shows 0.
std::vector<DataBrowserItemID> ItemsShownByRows(ControlRef inBrowser)
{
    UInt32 rows = 0;
    GetDataBrowserItemCount(inBrowser, kDataBrowserNoItem, kBrowserItemAnyState, true, &rows);
    std::vector<DataBrowserItemID> shown(rows, kDataBrowserNoItem);
    for (UInt32 row = 0; row < rows; ++row)
        GetDataBrowserTableViewItemID(inBrowser, row, &shown[row]);
    return shown;
}

std::string Listed(const std::vector<DataBrowserItemID>& inItems)
{
    std::string text;
    for (const DataBrowserItemID item : inItems)
        text += " " + std::to_string(item);
    return text;
}

/// The count of the rows, and the item of each from the top.
std::string RowsOf(ControlRef inBrowser)
{
    const std::vector<DataBrowserItemID> shown = ItemsShownByRows(inBrowser);
    return std::to_string(shown.size()) + ":" + Listed(shown);
}

}

// Items that the client heard of are there, and a row shows each: the order that memory did not suffice for is made
// at the next sort.
TEST_F(ExhaustedMemoryTest, ItemsAnnouncedBeforeMemoryRanOutAreShownAndSortedNextTime)
{
    const DataBrowserItemID added[] = { 5, 6 };
    SweepFailingAllocations("adding items", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        const ControlRef browser = NewSortedListOfFour(fWindow);
        ASSERT_EQ(RowsOf(browser), "4: 4 3 2 1");
        gHeardOfAdding = {};
        OSStatus status = noErr;
        inRun.During(
            [&] { status = AddDataBrowserItems(browser, kDataBrowserNoItem, 2, added, kDataBrowserNoProperty); });
        EXPECT_EQ(gHeardOfAdding.sorting, gHeardOfAdding.sorted) << allowed;
        if (status == memFullErr) {
            EXPECT_EQ(gHeardOfAdding.added, 0) << allowed;
            EXPECT_EQ(RowsOf(browser), "4: 4 3 2 1") << allowed;
        } else {
            EXPECT_EQ(status, noErr) << allowed;
            EXPECT_EQ(gHeardOfAdding.added, 2) << allowed;
            EXPECT_EQ(SortDataBrowserContainer(browser, kDataBrowserNoItem, true), noErr) << allowed;
            EXPECT_EQ(RowsOf(browser), "6: 6 5 4 3 2 1") << allowed;
        }
        DisposeControl(browser);
    });
}

// Rows are laid out when they are first read after a change: a reading that memory runs short for leaves them to the
// next one.
TEST_F(ExhaustedMemoryTest, RowsThatCannotBeLaidOutForOneReadingAreLaidOutForTheNext)
{
    const DataBrowserItemID added[] = { 5, 6 };
    SweepFailingAllocations("laying out rows", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        const ControlRef browser = NewListOfFour(fWindow);
        ASSERT_EQ(AddDataBrowserItems(browser, kDataBrowserNoItem, 2, added, kDataBrowserNoProperty), noErr);
        DataBrowserTableViewRowIndex row = 0;
        OSStatus status = noErr;
        inRun.During([&] { status = GetDataBrowserTableViewItemRow(browser, 5, &row); });
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << allowed;
        }
        EXPECT_EQ(RowsOf(browser), "6: 1 2 3 4 5 6") << allowed;
        EXPECT_EQ(GetDataBrowserTableViewItemRow(browser, 5, &row), noErr) << allowed;
        EXPECT_EQ(row, 4u) << allowed;
        DisposeControl(browser);
    });
}

namespace {

/// The items of the browser's whole tree, in ID order; or those its rows show, sorted likewise, where a row that shows
/// no item shows 0.
std::string ItemsOfTheTree(ControlRef inBrowser)
{
    const Handle items = NewHandle(0);
    GetDataBrowserItems(inBrowser, kDataBrowserNoItem, true, kBrowserItemAnyState, items);
    const auto* first = reinterpret_cast<const DataBrowserItemID*>(*items);
    std::vector<DataBrowserItemID> listed(first, first + GetHandleSize(items) / sizeof(DataBrowserItemID));
    DisposeHandle(items);
    std::ranges::sort(listed);
    return Listed(listed);
}

std::string ItemsOfTheRows(ControlRef inBrowser)
{
    std::vector<DataBrowserItemID> shown = ItemsShownByRows(inBrowser);
    std::ranges::sort(shown);
    return Listed(shown);
}

}

// Below an open container too, whatever memory did not suffice for once the client heard of the items.
TEST_F(ExhaustedMemoryTest, ARowShowsEachItemOfTheTreeAfterAnAdditionThatRanOutOfMemory)
{
    const DataBrowserItemID added[] = { 5, 6 };
    SweepFailingAllocations("adding to the tree", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        const ControlRef browser = NewBrowserOfContainers(fWindow, kDataBrowserListView);
        ASSERT_EQ(OpenDataBrowserContainer(browser, 1), noErr);
        ASSERT_EQ(ItemsOfTheRows(browser), " 1 2 10 11");
        OSStatus status = noErr;
        inRun.During(
            [&] { status = AddDataBrowserItems(browser, kDataBrowserNoItem, 2, added, kDataBrowserNoProperty); });
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << allowed;
        }
        EXPECT_EQ(ItemsOfTheRows(browser), ItemsOfTheTree(browser)) << allowed;
        DisposeControl(browser);
    });
}

namespace {

/// The rows that the list's layout holds.
UInt32 LayoutRows(ControlRef inBrowser)
{
    return static_cast<TListView*>(TBrowser::FromControl(inBrowser)->View())->GetNumRows();
}

/// The count of the items of the whole tree.
UInt32 TreeItems(ControlRef inBrowser)
{
    UInt32 count = 0;
    GetDataBrowserItemCount(inBrowser, kDataBrowserNoItem, kBrowserItemAnyState, true, &count);
    return count;
}

/// The sort keys of the items of a test, by item.
std::vector<UInt32> gSortKeys;

Boolean ComesFirstByKey(ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID)
{
    return gSortKeys[inOne] < gSortKeys[inTwo];
}

}

// The items whose keys changed are put back in order, or the order is left as it was for the next sort.
TEST_F(ExhaustedMemoryTest, AnUpdateWhoseSortRunsOutOfMemoryKeepsEachItemOnce)
{
    constexpr DataBrowserItemID kItems = 40;
    const DataBrowserItemID changed[] = { 5, 17 };
    std::vector<DataBrowserItemID> all(kItems);
    std::iota(all.begin(), all.end(), 1);
    const std::string each = Listed(all);
    SweepFailingAllocations("an update", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        gSortKeys.resize(kItems + 1);
        for (DataBrowserItemID item = 1; item <= kItems; ++item)
            gSortKeys[item] = 10 * item;
        const ControlRef browser = NewSortedListOfFour(fWindow);
        ASSERT_EQ(RemoveDataBrowserItems(browser, kDataBrowserNoItem, 0, nullptr, kDataBrowserNoProperty), noErr);
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemCompareCallback = &ComesFirstByKey;
        ASSERT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
        ASSERT_EQ(AddDataBrowserItems(browser, kDataBrowserNoItem, kItems, nullptr, kNameProperty), noErr);
        gSortKeys[5] = 335;
        gSortKeys[17] = 15;
        inRun.During(
            [&] { UpdateDataBrowserItems(browser, kDataBrowserNoItem, 2, changed, kNameProperty, kNameProperty); });
        EXPECT_EQ(SortDataBrowserContainer(browser, kDataBrowserNoItem, true), noErr) << allowed;
        const std::vector<DataBrowserItemID> shown = ItemsShownByRows(browser);
        EXPECT_TRUE(std::ranges::is_sorted(shown, {}, [](DataBrowserItemID inItem) { return gSortKeys[inItem]; }))
            << allowed << ":" << Listed(shown);
        EXPECT_EQ(ItemsOfTheRows(browser), each) << allowed;
        DisposeControl(browser);
    });
}

// A removal that reaches into open containers and runs out of memory part way takes the rows of the items that went.
TEST_F(ExhaustedMemoryTest, ARemovalCutShortByMemoryLeavesTheLayoutARowForEachItem)
{
    constexpr UInt32 kContainers = 5;
    const DataBrowserItemID listed[] = { 21, 31, 99 };
    SweepFailingAllocations("a removal", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        const ControlRef browser = NewBrowserOfContainers(fWindow, kDataBrowserListView, kContainers);
        ASSERT_EQ(OpenDataBrowserContainer(browser, 2), noErr);
        ASSERT_EQ(OpenDataBrowserContainer(browser, 3), noErr);
        ASSERT_EQ(TreeItems(browser), 9u);
        inRun.During([&] { RemoveDataBrowserItems(browser, kDataBrowserNoItem, 3, listed, kDataBrowserNoProperty); });
        EXPECT_EQ(LayoutRows(browser), TreeItems(browser)) << allowed;
        EXPECT_EQ(ItemsOfTheRows(browser), ItemsOfTheTree(browser)) << allowed;
        DisposeControl(browser);
    });
}

// Rows of their own heights need room in the layout each, which is made before the items come: an item that the
// client hears of has its row.
TEST_F(ExhaustedMemoryTest, EachItemAnAdditionKeptHasARowInALayoutOfRowsOfTheirOwnHeights)
{
    const DataBrowserItemID added[] = { 5, 6 };
    SweepFailingAllocations("an addition", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        const ControlRef browser = NewSortedListOfFour(fWindow);
        ASSERT_EQ(SetDataBrowserTableViewGeometry(browser, false, true), noErr);
        inRun.During([&] { AddDataBrowserItems(browser, kDataBrowserNoItem, 2, added, kDataBrowserNoProperty); });
        for (const DataBrowserItemID item : ItemsShownByRows(browser)) {
            Rect bounds {};
            EXPECT_EQ(GetDataBrowserItemPartBounds(browser, item, kNameProperty, kBrowserWholeCellPart, &bounds), noErr)
                << item << " after " << allowed;
            EXPECT_LT(bounds.top, bounds.bottom) << item << " after " << allowed;
        }
        DisposeControl(browser);
    });
}

namespace {

/// What a client heard of a change of the selection: the items selected or deselected, and the changes summed up.
struct HeardOfSelecting {
    int items = 0;
    int summaries = 0;
};
HeardOfSelecting gHeardOfSelecting;

void HearsOfSelecting(ControlRef, DataBrowserItemID, DataBrowserItemNotification inMessage, void*)
{
    switch (inMessage) {
    case kItemSelectedNotification:
    case kItemDeselectedNotification: ++gHeardOfSelecting.items; break;
    case kSelectionChangedNotification: ++gHeardOfSelecting.summaries; break;
    default: break;
    }
}

/// The selected items of the browser, as it lists them.
std::string SelectedItemsOf(ControlRef inBrowser)
{
    const Handle items = NewHandle(0);
    GetDataBrowserItems(inBrowser, kDataBrowserNoItem, true, kBrowserItemIsSelected, items);
    std::string text;
    const auto listed = static_cast<size_t>(GetHandleSize(items)) / sizeof(DataBrowserItemID);
    for (size_t i = 0; i < listed; ++i)
        text += " " + std::to_string(reinterpret_cast<const DataBrowserItemID*>(*items)[i]);
    DisposeHandle(items);
    return text;
}

}

// A change of the selection that memory cuts short has changed the items that it came to, and the client hears that
// the selection changed.
TEST_F(ExhaustedMemoryTest, ASelectionChangeCutShortByMemoryIsSummedUpOnce)
{
    constexpr UInt32 kItems = 8;
    const DataBrowserItemID assigned[] = { 2, 4, 6, 8 };
    const std::pair<const char*, std::function<OSStatus(ControlRef)>> changes[] = {
        { "assign",
            [&](ControlRef inBrowser) {
                return SetDataBrowserSelectedItems(inBrowser, 4, assigned, kDataBrowserItemsAssign);
            } },
        { "toggle all",
            [](ControlRef inBrowser) {
                return SetDataBrowserSelectedItems(inBrowser, 0, nullptr, kDataBrowserItemsToggle);
            } },
    };
    const Rect bounds = { 10, 10, 190, 290 };
    for (const DataBrowserViewStyle style : { kDataBrowserListView, kDataBrowserColumnView }) {
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(style == kDataBrowserListView ? "list" : "column");
            SweepFailingAllocations(name, kMostAllowed + 1, [&](FailingRun& inRun) {
                const std::size_t allowed = inRun.Allowed();
                ControlRef browser = nullptr;
                ASSERT_EQ(CreateDataBrowserControl(fWindow, &bounds, style, &browser), noErr);
                DataBrowserCallbacks callbacks {};
                InitDataBrowserCallbacks(&callbacks);
                callbacks.u.v1.itemNotificationCallback = &HearsOfSelecting;
                ASSERT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
                ASSERT_EQ(
                    AddDataBrowserItems(browser, kDataBrowserNoItem, kItems, nullptr, kDataBrowserNoProperty), noErr);
                const DataBrowserItemID first[] = { 1, 2, 3 };
                ASSERT_EQ(SetDataBrowserSelectedItems(browser, 3, first, kDataBrowserItemsAssign), noErr);
                const std::string before = SelectedItemsOf(browser);
                gHeardOfSelecting = {};
                OSStatus status = noErr;
                inRun.During([&] { status = change(browser); });
                if (status != noErr) {
                    EXPECT_EQ(status, memFullErr) << name << " after " << allowed;
                }
                EXPECT_EQ(gHeardOfSelecting.summaries, SelectedItemsOf(browser) != before ? 1 : 0)
                    << name << " after " << allowed << ", items heard of: " << gHeardOfSelecting.items;
                DisposeControl(browser);
            });
        }
    }
}

namespace {

int gOpenedHeard = 0, gClosedHeard = 0, gDeselectedHeard = 0;

/// A client of the language of the library, which keeps a record as it hears of an opened container: a record that
/// cannot be kept lets its std::bad_alloc out.
void KeepsARecordOfWhatOpens(ControlRef, DataBrowserItemID, DataBrowserItemNotification inMessage, void*)
{
    switch (inMessage) {
    case kContainerOpenedNotification: {
        ++gOpenedHeard;
        const std::vector<DataBrowserItemID> record(1);
        static_cast<void>(record);
        break;
    }
    case kContainerClosedNotification: ++gClosedHeard; break;
    case kItemDeselectedNotification: ++gDeselectedHeard; break;
    default: break;
    }
}

}

TEST_F(ExhaustedMemoryTest, AClientToldOfAContainerThatCouldNotOpenIsToldThatItClosed)
{
    for (const DataBrowserViewStyle style : { kDataBrowserListView, kDataBrowserColumnView }) {
        OSStatus status = memFullErr;
        for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
            const ControlRef browser = NewBrowserOfContainers(fWindow, style);
            DataBrowserCallbacks callbacks {};
            InitDataBrowserCallbacks(&callbacks);
            callbacks.u.v1.itemDataCallback = &EveryItemIsAContainer;
            callbacks.u.v1.itemNotificationCallback = &KeepsARecordOfWhatOpens;
            ASSERT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
            gOpenedHeard = gClosedHeard = 0;
            status = FailingAllocations::During(allowed, [&] { return OpenDataBrowserContainer(browser, 2); });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << style << " after " << allowed << " allocations";
                EXPECT_EQ(gClosedHeard, gOpenedHeard) << style << " after " << allowed << " allocations";
                EXPECT_EQ(StateOf(browser, 2), 0u) << style << " after " << allowed << " allocations";
            }
            DisposeControl(browser);
        }
        EXPECT_EQ(status, noErr) << style;
    }
}

TEST_F(ExhaustedMemoryTest, AColumnThatCannotBeOpenedLeavesTheSelectionOfTheColumnBefore)
{
    const DataBrowserItemID selected[] = { 1, 3 };
    OSStatus status = memFullErr;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
        const ControlRef browser = NewBrowserOfContainers(fWindow, kDataBrowserColumnView, 3);
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = &EveryItemIsAContainer;
        callbacks.u.v1.itemNotificationCallback = &KeepsARecordOfWhatOpens;
        ASSERT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
        ASSERT_EQ(SetDataBrowserSelectedItems(browser, 2, selected, kDataBrowserItemsAssign), noErr);
        const std::string before = CountedAndListed(browser, kBrowserItemIsSelected);
        gDeselectedHeard = 0;
        status = FailingAllocations::During(allowed, [&] { return OpenDataBrowserContainer(browser, 2); });
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << allowed;
            EXPECT_EQ(CountedAndListed(browser, kBrowserItemIsSelected), before) << allowed;
            EXPECT_EQ(gDeselectedHeard, 0) << allowed;
        }
        DisposeControl(browser);
    }
    EXPECT_EQ(status, noErr);
}

namespace {

int gProbes = 0;

OSStatus CountsProbes(EventHandlerCallRef, EventRef, void*)
{
    ++gProbes;
    return noErr;
}

/// In each of the two ways of keeping handlers, which a process chooses at its first target.
class ExhaustedMemoryHandlerTest : public testing::TestWithParam<bool> {
protected:
    ExhaustedMemoryHandlerTest()
    {
        if (GetParam())
            setenv(kWithdrawnFixes, "3985360", true);
        ReleaseEventTarget(CreateEventTarget());
    }
    // The fix stays withdrawn no longer than the test: the processes that later tests start inherit the environment.
    ~ExhaustedMemoryHandlerTest() override
    {
        if (!GetParam())
            return;
        if (fWithdrawnBefore)
            setenv(kWithdrawnFixes, fWithdrawnBefore->c_str(), true);
        else
            unsetenv(kWithdrawnFixes);
    }
    void SetUp() override
    {
        if (UsesHandlerIndexMode() != GetParam())
            GTEST_SKIP() << "the other way was chosen earlier in this process";
    }

    static constexpr const char* kWithdrawnFixes = "PLEXA_WITHDRAWN_FIXES";
    const std::optional<std::string> fWithdrawnBefore = [] {
        const char* value = std::getenv(kWithdrawnFixes);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }();
};

INSTANTIATE_TEST_SUITE_P(Modes, ExhaustedMemoryHandlerTest, testing::Bool());

}

TEST_P(ExhaustedMemoryHandlerTest, AHandlerThatCannotBeInstalledHandsOutNoReferenceAndIsNeverCalled)
{
    constexpr UInt32 kProbeClass = 'prob';
    const EventTypeSpec types[] = { { kProbeClass, 1 }, { kProbeClass, 2 } };
    Ref<EventRef> probe;
    ASSERT_EQ(CreateEvent(nullptr, kProbeClass, 2, 0, kEventAttributeNone, probe.Out()), noErr);
    SweepFailingAllocations("installing a handler", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        // Each on a target of its own, which a handler left behind would still answer.
        const OwnedEventTarget target(CreateEventTarget());
        EventHandlerRef ref = nullptr;
        OSStatus status = noErr;
        inRun.During([&] { status = InstallEventHandler(target, CountsProbes, 2, types, nullptr, &ref); });
        gProbes = 0;
        SendEventToEventTarget(probe, target);
        if (status == noErr) {
            EXPECT_NE(ref, nullptr) << allowed;
            EXPECT_EQ(gProbes, 1) << allowed;
        } else {
            EXPECT_EQ(status, memFullErr) << allowed;
            EXPECT_EQ(ref, nullptr) << allowed;
            EXPECT_EQ(gProbes, 0) << allowed;
        }
    });
}

namespace {

OSStatus ProbeQuiet(EventHandlerCallRef, EventRef, void*)
{
    return noErr;
}

/// Data that tells the handlers of a test apart.
void* DataNumbered(std::uintptr_t inNumber)
{
    return reinterpret_cast<void*>(inNumber);
}

}

TEST_P(ExhaustedMemoryHandlerTest, UserDataThatCannotBeChangedStillKeepsTheSameHandlerFromBeingInstalledTwice)
{
    // More handlers than a target lists without keeping their procedures and data apart.
    constexpr std::uintptr_t kOthers = 20, kBefore = 100, kAfter = 200;
    const EventTypeSpec type = { 'prob', 1 };
    SweepFailingAllocations("changing user data", kMostAllowed + 1, [&](FailingRun& inRun) {
        const std::size_t allowed = inRun.Allowed();
        const OwnedEventTarget target(CreateEventTarget());
        for (std::uintptr_t other = 1; other <= kOthers; ++other)
            ASSERT_EQ(InstallEventHandler(target, ProbeQuiet, 1, &type, DataNumbered(other), nullptr), noErr);
        EventHandlerRef handler = nullptr;
        ASSERT_EQ(InstallEventHandler(target, CountsProbes, 1, &type, DataNumbered(kBefore), &handler), noErr);
        OSStatus status = noErr;
        inRun.During([&] { status = SetEventHandlerUserData(handler, DataNumbered(kAfter)); });
        const std::uintptr_t kept = status == noErr ? kAfter : kBefore;
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << allowed;
        }
        EXPECT_EQ(InstallEventHandler(target, CountsProbes, 1, &type, DataNumbered(kept), nullptr),
            eventHandlerAlreadyInstalledErr)
            << allowed;
    });
}

namespace {

/// How many first handlers the hooks of the target of the test heard of, less the last ones, by event kind. Kept
/// in place, so that a hook that hears of a change needs no memory.
constexpr UInt32 kHookedKinds = 3;
std::array<int, kHookedKinds> gHookedKinds {};

void HearsInstalled(EventTargetRef, void*, OSType, UInt32 inKind)
{
    if (inKind < kHookedKinds)
        ++gHookedKinds[inKind];
}

void HearsRemoved(EventTargetRef, void*, OSType, UInt32 inKind)
{
    if (inKind < kHookedKinds)
        --gHookedKinds[inKind];
}

}

// An owner counts what its hooks hear, as the event monitor does: each type it heard of arriving is there, or it heard
// that it left again.
TEST_P(ExhaustedMemoryHandlerTest, HooksHearThatATypeLeftAgainWhenItCouldNotBeAdded)
{
    constexpr UInt32 kProbeClass = 'prob';
    const EventTypeSpec types[] = { { kProbeClass, 1 }, { kProbeClass, 2 } };
    const auto expectHooksMatchTheTypes = [&](EventTargetRef inTarget, const char* inRoad, std::size_t inAllowed) {
        for (const EventTypeSpec& type : types) {
            const int interested = IsTargetInterestedInEventType(inTarget, type.eventClass, type.eventKind) ? 1 : 0;
            EXPECT_EQ(gHookedKinds[type.eventKind], interested)
                << inRoad << ", kind " << type.eventKind << ", " << inAllowed;
        }
    };
    bool refused = true;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        gHookedKinds.fill(0);
        const OwnedEventTarget target(CreateEventTarget());
        ASSERT_EQ(SetEventTargetHandlerHooks(target, HearsInstalled, HearsRemoved, nullptr, nullptr), noErr);
        EventHandlerRef handler = nullptr;
        ASSERT_EQ(InstallEventHandler(target, ProbeQuiet, 0, nullptr, nullptr, &handler), noErr);
        {
            const FailingAllocations failing(allowed);
            AddEventTypesToHandler(handler, 2, types);
            refused = failing.Refused();
        }
        expectHooksMatchTheTypes(target, "adding", allowed);

        gHookedKinds.fill(0);
        const OwnedEventTarget other(CreateEventTarget());
        ASSERT_EQ(SetEventTargetHandlerHooks(other, HearsInstalled, HearsRemoved, nullptr, nullptr), noErr);
        {
            const FailingAllocations failing(allowed);
            InstallEventHandler(other, ProbeQuiet, 2, types, nullptr, nullptr);
            refused = refused || failing.Refused();
        }
        expectHooksMatchTheTypes(other, "installing", allowed);
    }
    EXPECT_FALSE(refused);
}

namespace {

/// How many first installations of the watched type its class heard of, less the last removals.
int gWatchedHeard = 0;

void HearsOfWatchedInstallations(UInt32, EventClassHandlerAction inAction)
{
    gWatchedHeard += inAction == kEventClassFirstHandlerInstalled ? 1 : -1;
}

/// A class that watches one of its types, registered for as long as it lives.
class WatchedClass {
public:
    static constexpr EventTypeSpec kType = { 'wtch', 1 };

    WatchedClass()
    {
        gWatchedHeard = 0;
        const EventClassInfo info { kEventClassVersionOne, kType.eventClass, HearsOfWatchedInstallations, &kType, 1,
            nullptr, nullptr, nullptr, 0 };
        EXPECT_EQ(RegisterEventClass(&info, &fRef), noErr);
    }
    WatchedClass(const WatchedClass&) = delete;
    ~WatchedClass() { UnregisterEventClass(fRef); }

private:
    EventClassRef fRef = nullptr;
};

/// Whether the target's handlers take the watched type, as a count.
int Holds(EventTargetRef inTarget)
{
    const EventTypeSpec type = WatchedClass::kType;
    return IsTargetInterestedInEventType(inTarget, type.eventClass, type.eventKind) ? 1 : 0;
}

}

// The class of a watched type hears of its first installation and of its last removal as handlers take it and let it
// go, and the hooks of the target likewise, whatever memory runs short for.
TEST_P(ExhaustedMemoryHandlerTest, AWatchedTypesClassAndHooksHearWhatTheHandlersHoldWhenMemoryRunsShort)
{
    const WatchedClass watched;
    const EventTypeSpec type = WatchedClass::kType;
    bool refused = true;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        gHookedKinds.fill(0);
        const OwnedEventTarget target(CreateEventTarget());
        ASSERT_EQ(SetEventTargetHandlerHooks(target, HearsInstalled, HearsRemoved, nullptr, nullptr), noErr);
        EventHandlerRef installed = nullptr;
        OSStatus status = noErr;
        {
            const FailingAllocations failing(allowed);
            status = InstallEventHandler(target, ProbeQuiet, 1, &type, nullptr, &installed);
            refused = failing.Refused();
        }
        EXPECT_TRUE(status == noErr || status == memFullErr) << status;
        EXPECT_EQ(gWatchedHeard, Holds(target)) << "installing, " << allowed;
        EXPECT_EQ(gHookedKinds[type.eventKind], Holds(target)) << "installing, " << allowed;
        if (installed != nullptr) {
            EXPECT_EQ(RemoveEventTypesFromHandler(installed, 1, &type), noErr);
        }
        EXPECT_EQ(gWatchedHeard, 0) << "installing, " << allowed;

        // Two handlers take the type, and memory runs short for one of them to let it go.
        EventHandlerRef first = nullptr, second = nullptr;
        ASSERT_EQ(InstallEventHandler(target, ProbeQuiet, 1, &type, DataNumbered(1), &first), noErr);
        ASSERT_EQ(InstallEventHandler(target, ProbeQuiet, 1, &type, DataNumbered(2), &second), noErr);
        {
            const FailingAllocations failing(allowed);
            status = RemoveEventTypesFromHandler(first, 1, &type);
            refused = refused || failing.Refused();
        }
        EXPECT_TRUE(status == noErr || status == memFullErr) << status;
        EXPECT_EQ(gWatchedHeard, 1) << "removing, " << allowed;
        EXPECT_EQ(RemoveEventTypesFromHandler(second, 1, &type), noErr);
        EXPECT_EQ(gWatchedHeard, Holds(target)) << "removing, " << allowed;
        EXPECT_EQ(gHookedKinds[type.eventKind], Holds(target)) << "removing, " << allowed;
        EXPECT_EQ(RemoveEventTypesFromHandler(first, 1, &type), noErr);
        EXPECT_EQ(gWatchedHeard, 0) << "removing, " << allowed;
    }
    EXPECT_FALSE(refused);
}

TEST_P(ExhaustedMemoryHandlerTest, AHandlerRecordThatCannotBeMadeIsReportedAsSuch)
{
    const OwnedEventTarget target(CreateEventTarget());
    const EventTypeSpec type = { 'prob', 1 };
    OSStatus status = noErr;
    const char* label = nullptr;
    {
        const FailingAllocations failing(0);
        status = InstallEventHandler(target, ProbeQuiet, 1, &type, nullptr, nullptr);
        label = failing.LastLabel();
    }
    EXPECT_EQ(status, memFullErr);
    EXPECT_STREQ(label, "PushEventHandler_CantAllocateHandlerRec");
}

namespace {

/// What a handler heard when it asked for its own reference, and whether memory was short for it.
struct OwnReference {
    bool starved = false;
    bool refused = false;
    OSStatus status = noErr;
    EventHandlerRef ref = nullptr;
};

OSStatus AsksForItsOwnReference(EventHandlerCallRef inCall, EventRef, void* inData)
{
    auto& asked = *static_cast<OwnReference*>(inData);
    asked.ref = nullptr;
    if (!asked.starved) {
        asked.status = GetEventHandlerFromCallRef(inCall, &asked.ref);
        return noErr;
    }
    const FailingAllocations failing(0, FailingAllocations::Failures::kOne);
    asked.status = GetEventHandlerFromCallRef(inCall, &asked.ref);
    asked.refused = failing.Refused();
    return noErr;
}

}

TEST_P(ExhaustedMemoryHandlerTest, AReferenceThatCouldNotBeGivenOutIsOneThatNamesTheHandlerWhenItIs)
{
    constexpr UInt32 kProbeClass = 'prob';
    constexpr int kMostHandlers = 4096;
    const EventTypeSpec type = { kProbeClass, 1 };
    Ref<EventRef> probe;
    ASSERT_EQ(CreateEvent(nullptr, kProbeClass, 1, 0, kEventAttributeNone, probe.Out()), noErr);
    const OwnedEventTarget target(CreateEventTarget());
    // Handlers that keep their references fill the table of references until one more makes it grow.
    std::vector<std::unique_ptr<OwnReference>> kept;
    bool refused = false;
    while (!refused && kept.size() < kMostHandlers) {
        auto& asked = *kept.emplace_back(std::make_unique<OwnReference>());
        ASSERT_EQ(InstallEventHandler(target, AsksForItsOwnReference, 1, &type, &asked, nullptr), noErr);
        asked.starved = true;
        SendEventToEventTarget(probe, target);
        refused = asked.refused;
        if (!refused) {
            // The newest handler runs first and alone: it answers the probe.
            ASSERT_EQ(asked.status, noErr);
            continue;
        }
        EXPECT_EQ(asked.status, memFullErr);
        EXPECT_EQ(asked.ref, nullptr);
        asked.starved = false;
        SendEventToEventTarget(probe, target);
        ASSERT_EQ(asked.status, noErr);
        ASSERT_NE(asked.ref, nullptr);
        EXPECT_EQ(RemoveEventHandler(asked.ref), noErr) << "the reference names the handler";
        EXPECT_EQ(RemoveEventHandler(asked.ref), paramErr) << "and is withdrawn with it";
    }
    EXPECT_TRUE(refused) << "no reference needed memory in " << kMostHandlers << " handlers";
}

namespace {

constexpr EventTypeSpec kLifeEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
    { kEventClassPxObject, kEventPxObjectDestruct } };

/// Constructs an object of a client class, whose instance data is the handler's own.
OSStatus ConstructsPlainly(EventHandlerCallRef, EventRef inEvent, void* inData)
{
    if (GetEventKind(inEvent) != kEventPxObjectConstruct)
        return noErr;
    return SetEventParameter(inEvent, kEventParamPxObjectInstance, typeVoidPtr, sizeof inData, &inData);
}

}

// The type of every object is registered as the first is made, so the test runs where no object was made yet.
TEST(ExhaustedMemoryObjectTest, AnObjectTypeThatCannotBeRegisteredIsRegisteredWithTheNextObject)
{
    if (RanInFreshProcess())
        return;
    const KyStringRef classID = KYSTR("test.plain");
    PxObjectClassRef plain = nullptr;
    ASSERT_EQ(PxObjectRegisterSubclass(classID, nullptr, 0, ConstructsPlainly, 2, kLifeEvents, nullptr, &plain), noErr);
    // Each creation is let make one allocation more than the last, until one succeeds; the one whose registration
    // failed must not keep the others from succeeding.
    OSStatus status = memFullErr;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
        Ref<PxObjectRef> object;
        status = FailingAllocations::During(allowed, [&] { return PxObjectCreate(classID, nullptr, object.Out()); });
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << allowed;
        }
    }
    EXPECT_EQ(status, noErr);
    Ref<PxObjectRef> object;
    EXPECT_EQ(PxObjectCreate(classID, nullptr, object.Out()), noErr);
    object.Reset();
    EXPECT_EQ(PxObjectUnregisterClass(plain), noErr);
}

// Each level of an object keeps its data in the object as it is made.
TEST(ExhaustedMemoryObjectTest, ALevelsDataThatCannotBeKeptIsReportedAndTheObjectIsNotMade)
{
    FailingAllocations::LoadTheUnwinder();
    const KyStringRef classID = KYSTR("test.kept");
    PxObjectClassRef kept = nullptr;
    ASSERT_EQ(PxObjectRegisterSubclass(classID, nullptr, 0, ConstructsPlainly, 2, kLifeEvents, nullptr, &kept), noErr);
    Ref<PxObjectRef> object;
    ASSERT_EQ(PxObjectCreate(classID, nullptr, object.Out()), noErr);
    object.Reset();
    bool refused = true;
    bool reported = false;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        OSStatus status = noErr;
        bool notKept = false;
        {
            FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            failing.Watch("Plexa: fClassDataDict != NULL");
            status = PxObjectCreate(classID, nullptr, object.Out());
            refused = failing.Refused();
            notKept = failing.WatchedWasReported();
        }
        if (notKept) {
            EXPECT_EQ(status, memFullErr) << allowed;
            EXPECT_EQ(object.Get(), nullptr) << allowed;
            reported = true;
        }
        object.Reset();
    }
    EXPECT_TRUE(reported);
    EXPECT_FALSE(refused) << "an object needs more than " << kMostAllowed << " allocations";
    EXPECT_EQ(PxObjectUnregisterClass(kept), noErr);
}

// The registry of classes is made as the first class is registered, so the test runs where none was yet.
TEST(ExhaustedMemoryObjectTest, AClassRegistryThatCannotBeMadeIsMadeWithTheNextClass)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const KyStringRef classID = KYSTR("test.first");
    PxObjectClassRef registered = nullptr;
    const auto registerClass = [&] {
        return PxObjectRegisterSubclass(classID, nullptr, 0, ConstructsPlainly, 2, kLifeEvents, nullptr, &registered);
    };
    EXPECT_EQ(FailingAllocations::During(0, registerClass), memFullErr);
    ASSERT_EQ(registerClass(), noErr);
    Ref<PxObjectRef> object;
    EXPECT_EQ(PxObjectCreate(classID, nullptr, object.Out()), noErr);
    object.Reset();
    EXPECT_EQ(PxObjectUnregisterClass(registered), noErr);
}

// The set of watched preference domains is made at the first registration, so the test runs where none was made yet.
TEST(ExhaustedMemorySessionTest, ARegistrationThatMemoryRanShortForMakesItsSetAtTheNext)
{
    if (RanInFreshProcess())
        return;
    const auto registerDomain = [] { return KivManagerRegisterForNotification(KYSTR("test.managed")); };
    // Where only the C++ allocator fails, the set is made and the observer is what memory is too short for.
    EXPECT_EQ(FailingAllocations::During(0, registerDomain),
        FailingAllocations::FailsTheCAllocator() ? kybaseUnknownErr : memFullErr);
    EXPECT_EQ(registerDomain(), noErr);
    EXPECT_EQ(registerDomain(), noErr);
}

namespace {

/// Delivers what the notification centres hold back.
void RunPendingWork()
{
    while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
}

int gSessionChangesHeard = 0;

OSStatus HearsSessionChanges(EventHandlerCallRef, EventRef, void*)
{
    ++gSessionChangesHeard;
    return noErr;
}

/// How often the application heard of a change of the domain's managed preferences posted by another process.
int SessionChangesHeard(KyStringRef inDomain)
{
    gSessionChangesHeard = 0;
    const auto changed = MakeMutableDictionary();
    KyDictionarySetValue(changed, inDomain, kKyBooleanTrue);
    KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
        KYSTR("orvel.vesk.ManagedPreferencesChanged"), inDomain, changed, true);
    RunPendingWork();
    return gSessionChangesHeard;
}

}

// A registration that memory is too short for answers a failure and leaves the domain unregistered, so that the next
// one observes it; none answers noErr without the domain being heard.
TEST(ExhaustedMemorySessionTest, ARegistrationAnswersAFailureOrHearsItsDomain)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const EventTypeSpec changes = { kEventClassKivManager, kEventKivManagerChanged };
    ASSERT_EQ(
        InstallEventHandler(GetApplicationEventTarget(), HearsSessionChanges, 1, &changes, nullptr, nullptr), noErr);
    SweepFailingAllocations(
        "a registration", kMostAllowed,
        [](FailingRun& ioRun) {
            const auto domain = MakeString("test.managed." + std::to_string(ioRun.Allowed()));
            const OSStatus status = ioRun.During([&] { return KivManagerRegisterForNotification(domain); });
            if (status != noErr) {
                EXPECT_TRUE(status == memFullErr || status == kybaseUnknownErr) << status << " at " << ioRun.Allowed();
                EXPECT_EQ(KivManagerRegisterForNotification(domain), noErr) << ioRun.Allowed();
            }
            EXPECT_EQ(SessionChangesHeard(domain), 1) << "status " << status << " at " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// The direction preference is observed from its first reading on, so the test runs where none was read yet. A first
// reading that memory is too short to observe for leaves the observing to the next, which then hears a change.
TEST(ExhaustedMemoryTextTest, ADirectionPreferenceThatCannotBeObservedAtFirstIsObservedAtTheNextReading)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const KyStringRef key = KYSTR("OrvelTextDirection");
    KyPreferencesSetAppValue(key, kKyBooleanFalse, kKyPreferencesCurrentApplication);
    // The engine's callers turn a shortage thrown inside it into memFullErr.
    try {
        FailingAllocations::During(0, [] { return GetLineDirectionPreference(); });
    } catch (const std::bad_alloc&) {
    }
    EXPECT_FALSE(GetLineDirectionPreference());
    KyPreferencesSetAppValue(key, kKyBooleanTrue, kKyPreferencesCurrentApplication);
    KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
        KYSTR("OrvelTextDirectionPreferencesChangedNotification"), nullptr, nullptr, true);
    RunPendingWork();
    EXPECT_TRUE(GetLineDirectionPreference()) << "the change of direction was not heard";
    KyPreferencesSetAppValue(key, nullptr, kKyPreferencesCurrentApplication);
}

// What is made at its first use and kept for the process: a first use that memory is too short for makes nothing, and
// the next use makes it. The test runs where none of them was used yet.
TEST(ExhaustedMemoryFirstUseTest, WhatMemoryWasTooShortToMakeAtItsFirstUseIsMadeAtTheNext)
{
    if (RanInFreshProcess())
        return;
    const struct {
        const char* name;
        std::function<bool()> made;
    } roads[] = {
        { "display colour space", [] { return GetDisplayRGBColorspace() != nullptr; } },
        { "display grey space", [] { return GetDisplayGrayColorspace() != nullptr; } },
        { "pattern colour space", [] { return GetPatternColorSpace() != nullptr; } },
        { "ellipsis", [] { return GetEllipsisString() != nullptr; } },
        { "menu tracking port", [] { return GetMenuTrackingPort() != nullptr; } },
        { "constant identifier",
            [] {
                return KyUUIDGetConstantUUIDWithBytes(nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)
                    != nullptr;
            } },
    };
    // What one road makes may make another's at once, so only the use after the shortage is sure to make it.
    for (const auto& road : roads) {
        FailingAllocations::During(0, road.made);
        EXPECT_TRUE(road.made()) << road.name;
    }
}

namespace {

constexpr OSType kProbeClass = 'prob';
constexpr EventTypeSpec kProbeEvent = { kProbeClass, 1 };
int gProbesHeard = 0;

OSStatus HearsProbes(EventHandlerCallRef, EventRef, void*)
{
    ++gProbesHeard;
    return noErr;
}

}

// The dispatcher is made at its first request, so the test runs where none was made yet.
TEST(ExhaustedMemoryDispatchTest, ADispatcherThatCannotBeMadeIsMadeWholeAtTheNextRequest)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    EventTargetRef dispatcher = nullptr;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && dispatcher == nullptr; ++allowed)
        dispatcher = FailingAllocations::During(allowed, [] { return GetEventDispatcherTarget(); });
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(GetEventDispatcherTarget(), dispatcher);
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), HearsProbes, 1, &kProbeEvent, nullptr, nullptr), noErr);
    Ref<EventRef> event;
    ASSERT_EQ(CreateEvent(nullptr, kProbeClass, 1, 0, kEventAttributeNone, event.Out()), noErr);
    EXPECT_EQ(SendEventToEventTarget(event, dispatcher), noErr);
    EXPECT_EQ(gProbesHeard, 1) << "the dispatcher passes what it does not route to the application";
}

// The window's definition and its frame are made as the first window is, so the test runs where none was made yet.
TEST(ExhaustedMemoryWindowTest, TheFirstWindowThatCannotBeMadeAnswersMemFullErrAndLeavesNoWindow)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // The first window opens the theme file and makes the application object; a later one has them, and a single
    // allocation that fails reaches the window server's own.
    const Rect bounds = { 40, 40, 240, 340 };
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
            WindowRef window = nullptr;
            OSStatus status = noErr;
            bool refused = false;
            {
                const FailingAllocations failing(allowed, failures);
                status = CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window);
                refused = failing.Refused();
            }
            if (status == noErr) {
                DisposeWindow(window);
                if (!refused)
                    break;
                continue;
            }
            // The window server's own failure is passed on.
            EXPECT_TRUE(status == memFullErr || status == kDwSErrorFailure) << status << " after " << allowed;
            EXPECT_EQ(window, nullptr) << allowed;
            EXPECT_EQ(CountOfWindows(), "0") << allowed;
        }
    }
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window), noErr);
    DisposeWindow(window);
}

namespace {

KyStringRef OnlyHere()
{
    return KYSTR("a constant used only here");
}

}

TEST_F(ExhaustedMemoryTest, AConstantStringThatCannotBeMadeIsMadeAtItsNextUse)
{
    KyStringRef constant = nullptr;
    {
        const FailingAllocations failing;
        constant = OnlyHere();
    }
    EXPECT_EQ(constant, nullptr);
    EXPECT_NE(OnlyHere(), nullptr);
    EXPECT_EQ(OnlyHere(), OnlyHere());
}

TEST(ExhaustedMemoryFolderTest, AFolderThatMemoryIsTooShortToWalkIsNeitherSafeNorUnsafe)
{
    const auto bundle = [](const std::string& inName, std::filesystem::perms inLastFile) {
        const std::filesystem::path top = TestFolder() + "/" + inName + ".plugin";
        std::filesystem::create_directories(top / "Contents/Code");
        std::filesystem::create_directories(top / "Contents/Resources");
        for (const char* file : { "Contents/Code/Plugin", "Contents/Resources/Art", "Contents/Resources/Zones" })
            std::ofstream(top / file) << "bytes";
        std::filesystem::permissions(top / "Contents/Resources/Zones", inLastFile);
        return top.string();
    };
    constexpr auto kFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
        | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
    const struct {
        std::string path;
        bool unsafe;
    } cases[] = {
        { bundle("Sound", kFile), false },
        { bundle("OpenAtTheEnd", kFile | std::filesystem::perms::others_write), true },
    };
    // Everything that this test makes belongs to its own user.
    const bool isSuperuser = geteuid() == 0;
    for (const auto& row : cases) {
        for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
            std::optional<bool> unsafe;
            bool refused = false;
            {
                const FailingAllocations failing(allowed);
                try {
                    unsafe = DirIsRootUnsafe(row.path);
                } catch (const std::bad_alloc&) {
                }
                refused = failing.Refused();
            }
            if (unsafe) {
                EXPECT_EQ(*unsafe, row.unsafe || !isSuperuser) << row.path << " after " << allowed;
            } else {
                EXPECT_TRUE(refused) << row.path << " after " << allowed;
            }
            if (!refused)
                break;
        }
    }
}

// The library makes its own constants at their first use, so the test runs where the clipboard's name was never made.
TEST(ExhaustedMemoryConstantTest, ALibraryConstantThatCannotBeMadeAnswersMemFullErrAndIsMadeAtItsNextUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    OSStatus status = memFullErr;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
        status = FailingAllocations::During(allowed, [] { return ClearCurrentScrap(); });
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << allowed;
    }
    EXPECT_EQ(status, noErr);
    EXPECT_EQ(ClearCurrentScrap(), noErr);
}

TEST_F(ExhaustedMemoryTest, AClassThatCannotBeRegisteredIsRegisteredAtItsNextUse)
{
    KyStringRef identifier = KYSTR("");
    {
        const FailingAllocations failing;
        identifier = _PxClockViewRegisterClass();
    }
    EXPECT_EQ(identifier, nullptr);
    EXPECT_NE(_PxClockViewRegisterClass(), nullptr);
}

TEST_F(ExhaustedMemoryTest, ANotificationThatCannotKeepItsAlertLeavesTheRequestWithout)
{
    static int sShown = 0;
    KyUserNotificationSetPresenter(
        [](KyUserNotificationRef, KyDictionaryRef, double, OptionBits, void*) { ++sShown; }, nullptr);
    Str255 text = "\2Hi";
    NMRec request = { .qType = nmType, .nmStr = text };
    ExpectFailsCleanlyUntilItSucceeds({ "NMInstall", [&] { return NMInstall(&request) == noErr; },
        [&] { return std::to_string(request.nmPrivate != 0); } });
    EXPECT_GT(sShown, 0);
    EXPECT_EQ(NMRemove(&request), noErr);
}

TEST_F(ExhaustedMemoryTest, AWindowAnimationThatCannotBeMadeIsNotHandedOut)
{
    const DwSConnectionID connection = DwSMainConnectionID();
    const DwSWindowID full = NewSquareWindow(connection, 50, 200), icon = NewSquareWindow(connection, 500, 32);
    PlexkitWindowAnimation* effect = nullptr;
    ExpectFailsCleanlyUntilItSucceeds({ "PlexkitCreateSwirlaWindowAnimation",
        [&] {
            return PlexkitCreateSwirlaWindowAnimation(
                       connection, full, kDwSOrderAbove, 0, icon, kDwSOrderAbove, 0, &effect)
                == noErr;
        },
        [&] { return std::to_string(effect != nullptr); } });
    EXPECT_EQ(PlexkitReleaseWindowAnimation(effect), noErr);
}

TEST_F(ExhaustedMemoryTest, AFlushThatMemoryCutsShortGivesBackItsHoldOnTheScreen)
{
    // A window with an OpenGL view holds the screen while it draws.
    const Rect bounds { 10, 10, 60, 110 };
    ControlRef pane = nullptr;
    ASSERT_EQ(CreateUserPaneControl(fWindow, &bounds, 0, &pane), noErr);
    ASSERT_EQ(PxViewChangeFeatures(pane, kPxViewIsOpenGLView, 0), noErr);
    ShowWindow(fWindow);
    ASSERT_EQ(_FlushWindow(fWindow), noErr);
    SweepFailingAllocations("A flush", kMostAllowed, [&](FailingRun& ioRun) {
        PxViewSetNeedsDisplay(pane, true);
        ioRun.During([&] { return _FlushWindow(fWindow); });
        // A hold left behind would keep every later change from showing; this one lets it go.
        EXPECT_EQ(DwSReenableUpdate(GetDwSConnectionID()), kDwSErrorInvalidOperation)
            << "screen held after " << ioRun.Allowed();
    });
}

TEST_F(ExhaustedMemoryTest, ALaunchWhoseParametersCannotBeKeptAnswersAStatus)
{
    FSRef file {};
    FSSpec spec {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/bin/sh"), &file, nullptr), noErr);
    ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
    const UInt8 parameters[64] = { 1, 2, 3 };
    OvDesc event {};
    ASSERT_EQ(OvCreateDesc(typeAppParameters, parameters, sizeof parameters, &event), noErr);
    for (std::size_t allowed = 0; allowed < 40; ++allowed) {
        const FailingAllocations failing(allowed);
        EXPECT_NE(PlexkitLaunchApplication(&spec, nullptr, &event), noErr) << "after " << allowed << " allocations";
    }
    OvDisposeDesc(&event);
}

TEST_F(ExhaustedMemoryTest, AnEditRecordThatCannotBeMadeIsNotHandedOutAndAFailedRegistrationIsReported)
{
    const Rect bounds = { 0, 0, 100, 200 };
    // The first record installs what every record shares; the later ones meet one failure each, in turn.
    const TEHandle first = TENew(&bounds, &bounds);
    ASSERT_NE(first, nullptr);
    bool registrationReported = false;
    for (std::size_t allowed = 0; allowed < kMostAllowed; ++allowed) {
        TEHandle made = nullptr;
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            made = TENew(&bounds, &bounds);
            refused = failing.Refused();
            registrationReported = registrationReported
                || (failing.LastLabel() != nullptr && std::strcmp(failing.LastLabel(), "CommonNew_CantRecord") == 0);
        }
        if (!refused) {
            EXPECT_NE(made, nullptr);
            TEDispose(made);
            break;
        }
        if (made != nullptr)
            TEDispose(made);
    }
    EXPECT_TRUE(registrationReported);
    TEDispose(first);
}

TEST_F(ExhaustedMemoryTest, AStringThatCannotBeCopiedOrPutInLeavesTheSelectedTextAsItWas)
{
    const PxRect frame = { { 0, 0 }, { 300, 60 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    const std::u16string before = u"words";
    ASSERT_EQ(RUVSetData(object, 'utxt', before.data(), before.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVSetSelection(object, 1, 3), noErr);
    auto* engine = dynamic_cast<CUnicodeDozazirudu*>(object->fDozazirudu);
    ASSERT_NE(engine, nullptr);
    // A word longer than one copied on the stack cannot be copied; a short one cannot have its replace command.
    const struct {
        std::u16string word;
        const char* report;
    } cases[] = {
        { std::u16string(100, u'x'), "Plexa: bufferPtr != nil" },
        { u"xyz", "Plexa: newCmd != NULL" },
    };
    for (const auto& c : cases) {
        const auto word = Adopted(KyStringCreateWithCharacters(
            nullptr, reinterpret_cast<const UniChar*>(c.word.data()), static_cast<KyIndex>(c.word.size())));
        const Starved starved = CallStarved([&] { engine->ReplaceSelectionWithKyString(word, nullptr); });
        EXPECT_FALSE(starved.threw) << c.report;
        EXPECT_TRUE(starved.refused) << c.report;
        EXPECT_STREQ(starved.report, c.report);
        EXPECT_EQ(RUVDataSize(object), before.size() * sizeof(char16_t)) << c.report;
        RUVOffset start = 0, end = 0;
        RUVGetSelection(object, &start, &end);
        EXPECT_EQ(start, 1U) << c.report;
        EXPECT_EQ(end, 3U) << c.report;
    }
    RUVDeleteObject(object);
}

TEST_F(ExhaustedMemoryTest, ATranslatorThatCannotStartAFreshOutputKeepsTheOneItHas)
{
    CEncodingTranslator translator;
    const UniChar text[] = { 'a', 'b', 'c' };
    UInt32 produced = 0;
    ASSERT_EQ(translator.Translate(reinterpret_cast<const char*>(text), std::size(text), &produced, nullptr, nullptr, 0,
                  kTranslateToText, smRoman, kNoTranslationFont, nullptr, kNoProvidedEncoding),
        noErr);
    Handle released = nullptr;
    bool threw = false, refused = false;
    {
        const FailingAllocations failing;
        try {
            released = translator.ReleaseBuffer();
        } catch (...) {
            threw = true;
        }
        refused = failing.Refused();
    }
    EXPECT_FALSE(threw);
    EXPECT_TRUE(refused);
    EXPECT_EQ(released, nullptr);
    EXPECT_EQ(translator.GetTranslationSizeInBytes(), produced);
    released = translator.ReleaseBuffer();
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(std::string(*released, GetHandleSize(released)), "abc");
    DisposeHandle(released);
    EXPECT_EQ(translator.GetTranslationSizeInBytes(), 0U);
}

TEST_F(ExhaustedMemoryTest, APreLinkStyleThatCannotBeFlattenedIsWrittenAsNoneAndReadBackWithoutThrowing)
{
    const auto makeRun = [] {
        auto* run = new CUnicodeTextRun;
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        return run;
    };
    CUnicodeTextRun* writer = makeRun();
    writer->SavePreLinkStyleSettings();
    ASSERT_NE(writer->GetPreLinkStyle(), nullptr);
    // Reading may drop the reader's own saved style, so it reads into a run of its own.
    CUnicodeTextRun* reader = makeRun();
    CHandleStream whole;
    whole.IHandleStream();
    ASSERT_EQ(writer->WritePreLinkStyle(&whole), noErr);
    bool written = false, read = false;
    for (std::size_t allowed = 0; allowed < kMostAllowed && !(written && read); ++allowed) {
        CHandleStream stream;
        stream.IHandleStream();
        bool threw = false;
        OSStatus status = noErr;
        {
            const FailingAllocations failing(allowed);
            try {
                status = writer->WritePreLinkStyle(&stream);
            } catch (...) {
                threw = true;
            }
            written = written || !failing.Refused();
        }
        EXPECT_FALSE(threw) << "writing with " << allowed << " allocations";
        // The record's length says what follows it: all of the style, or none.
        SInt32 length = -1;
        stream.SetPosition(0);
        if (status == noErr && stream.ReadLong(&length) == noErr) {
            EXPECT_EQ(stream.GetSize(), length + static_cast<SInt32>(sizeof(SInt32))) << allowed;
        }
        stream.Free();

        whole.SetPosition(0);
        threw = false;
        {
            const FailingAllocations failing(allowed);
            try {
                reader->ReadPreLinkStyle(&whole);
            } catch (...) {
                threw = true;
            }
            read = read || !failing.Refused();
        }
        EXPECT_FALSE(threw) << "reading with " << allowed << " allocations";
    }
    EXPECT_TRUE(written && read);
    EXPECT_NE(reader->GetPreLinkStyle(), nullptr);
    whole.Free();
    writer->Free();
    reader->Free();
}

namespace {

/// What is wrong with a record's runs and styles: a run of a style that is not in the table, or a style whose count
/// is not the number of runs that use it, or is none at all. Empty when nothing is.
std::string StyleTableFaults(TEHandle inTE)
{
    const TEStyleRec& styles = **TEGetStyleHandle(inTE);
    std::vector<SInt16> uses(static_cast<std::size_t>(styles.nStyles), 0);
    for (SInt16 run = 0; run < styles.nRuns; ++run) {
        const SInt16 style = styles.runs[run].styleIndex;
        if (style < 0 || style >= styles.nStyles)
            return "run " + std::to_string(run) + " has style " + std::to_string(style);
        ++uses[static_cast<std::size_t>(style)];
    }
    for (SInt16 style = 0; style < styles.nStyles; ++style) {
        const SInt16 count = (*styles.styleTab)[style].stCount;
        if (count < 1 || count != uses[static_cast<std::size_t>(style)])
            return "style " + std::to_string(style) + " counts " + std::to_string(count);
    }
    return {};
}

}

TEST_F(ExhaustedMemoryTest, AStyleSetWhileMemoryRunsOutLeavesNoStyleUnused)
{
    SetPortWindowPort(fWindow);
    const Rect bounds = { 0, 0, 100, 200 };
    TextStyle style {};
    bool completed = false;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && !completed; ++allowed) {
        const TEHandle edit = TEStyleNew(&bounds, &bounds);
        ASSERT_NE(edit, nullptr);
        TESetText("abcdefghij", 10, edit);
        TESetSelect(3, 6, edit);
        style.tsFace = kFaceBold;
        TESetStyle(kTEStyleFace, &style, false, edit);
        // Plain again: the bold style is used no more and leaves the table.
        style.tsFace = kFacePlain;
        {
            const FailingAllocations failing(
                allowed, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
            TESetStyle(kTEStyleFace, &style, false, edit);
            completed = !failing.Refused();
        }
        EXPECT_EQ(StyleTableFaults(edit), "") << allowed;
        TEDispose(edit);
    }
    EXPECT_TRUE(completed);
}

TEST_F(ExhaustedMemoryTest, AHighlightRegionThatCannotBeMadeLeavesTheRecordAsItWas)
{
    SetPortWindowPort(fWindow);
    const Rect bounds = { 0, 0, 100, 200 };
    const TEHandle edit = TEStyleNew(&bounds, &bounds);
    ASSERT_NE(edit, nullptr);
    TESetText("first line\rsecond line", 22, edit);
    TextStyle bold {};
    bold.tsFace = kFaceBold;
    TESetSelect(3, 8, edit);
    TESetStyle(kTEStyleFace, &bold, false, edit);
    TESetSelect(2, 16, edit);
    const TEHighHook hook = (**edit).highHook;
    const SInt16 active = (**edit).active;
    const OwnedRegion expected;
    ASSERT_EQ(TEGetHiliteRgn(expected, edit), noErr);
    bool refusedOnce = false;
    for (std::size_t allowed = 0; allowed < kMostAllowed; ++allowed) {
        const OwnedRegion region;
        OSStatus status = noErr;
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            status = TEGetHiliteRgn(region, edit);
            refused = failing.Refused();
        }
        EXPECT_TRUE(status == noErr || status == memFullErr) << allowed;
        EXPECT_EQ((**edit).highHook, hook) << allowed;
        EXPECT_EQ((**edit).active, active) << allowed;
        const OwnedRegion again;
        EXPECT_EQ(TEGetHiliteRgn(again, edit), noErr);
        EXPECT_TRUE(EqualRgn(again, expected)) << allowed;
        if (!refused)
            break;
        refusedOnce = true;
    }
    EXPECT_TRUE(refusedOnce);
    TEDispose(edit);
}

namespace {

/// How many exceptions unwound from a default into the application's hook that called it.
int gEscapedDefaults = 0;
TEDoTextHook gDefaultDoText = nullptr;
TERecalcHook gDefaultRecalc = nullptr;
TEFindWordHook gDefaultFindWord = nullptr;
TEClickLoopHook gDefaultClickLoop = nullptr;

/// Calls a default from the application's own frames, which a C program's are: nothing may unwind into them.
template<typename Function>
void ChainToDefault(Function&& inDefault)
{
    try {
        inDefault();
    } catch (...) {
        ++gEscapedDefaults;
    }
}

void ChainedDoText(TEPtr inTE, UInt16 inFirst, UInt16 inLast, SInt16 inSelector, GrafPtr* outPort, SInt16* outPosition)
{
    ChainToDefault([&] { gDefaultDoText(inTE, inFirst, inLast, inSelector, outPort, outPosition); });
}

void ChainedRecalc(TEPtr inTE, UInt16 inChange, SInt16* outLineStart, SInt16* outFirst, SInt16* outLast)
{
    ChainToDefault([&] { gDefaultRecalc(inTE, inChange, outLineStart, outFirst, outLast); });
}

void ChainedFindWord(
    UInt16 inPosition, SInt16 inCaller, TEPtr inTE, TEHandle inHandle, UInt16* outStart, UInt16* outEnd)
{
    ChainToDefault([&] { gDefaultFindWord(inPosition, inCaller, inTE, inHandle, outStart, outEnd); });
}

Boolean ChainedClickLoop(TEPtr inTE)
{
    Boolean keepTracking = true;
    ChainToDefault([&] { keepTracking = gDefaultClickLoop(inTE); });
    return keepTracking;
}

}

TEST_F(ExhaustedMemoryTest, DefaultsThatAnApplicationsHooksChainToLetNoExceptionIntoThem)
{
    SetPortWindowPort(fWindow);
    Point mouse;
    GetMouse(&mouse);
    // Below the mouse, so that the click loop scrolls; narrow, so that lines wrap at words.
    const Rect bounds = { static_cast<SInt16>(mouse.v + 20), 0, static_cast<SInt16>(mouse.v + 80), 200 };
    const TEHandle edit = TEStyleNew(&bounds, &bounds);
    ASSERT_NE(edit, nullptr);
    std::string text;
    for (int paragraph = 0; paragraph < 8; ++paragraph)
        text += "a paragraph of styled text that wraps at a word\r";
    TESetText(text.data(), static_cast<SInt32>(text.size()), edit);
    TextStyle bold {};
    bold.tsFace = kFaceBold;
    TESetSelect(3, 12, edit);
    TESetStyle(kTEStyleFace, &bold, false, edit);
    ASSERT_GT((**edit).nLines, 8);
    TEAutoView(true, edit);
    TEActivate(edit);
    gDefaultDoText = TEGetDoTextHook();
    gDefaultRecalc = TEGetRecalcHook();
    gDefaultFindWord = TEGetFindWordHook();
    gDefaultClickLoop = (**edit).clickLoop;
    TESetDoTextHook(ChainedDoText);
    TESetRecalcHook(ChainedRecalc);
    TESetFindWordHook(ChainedFindWord);
    TESetClickLoop(ChainedClickLoop, edit);

    const struct {
        const char* name;
        std::function<void()> before, road;
    } roads[] = {
        { "highlighting a new selection", [&] { TESetSelect(0, 0, edit); }, [&] { TESetSelect(3, 60, edit); } },
        { "scrolling while a click is followed",
            [&] {
                TESetSelect(3, 60, edit);
                TEPinScroll(0, -1000, edit);
            },
            [&] { (**edit).clickLoop(*edit); } },
        { "breaking the lines at words", [] {}, [&] { TECalText(edit); } },
    };
    // Drawing and breaking lines measure text, which allocates much: the allocations let through grow by steps.
    constexpr std::size_t kMostForText = 20000;
    for (const auto& road : roads) {
        gEscapedDefaults = 0;
        bool refusedOnce = false, completed = false;
        for (std::size_t allowed = 0; allowed <= kMostForText && !completed; allowed += 1 + allowed / 8) {
            road.before();
            const FailingAllocations failing(allowed);
            road.road();
            completed = !failing.Refused();
            refusedOnce = refusedOnce || !completed;
        }
        EXPECT_TRUE(refusedOnce && completed) << road.name;
        EXPECT_EQ(gEscapedDefaults, 0) << road.name;
    }
    TESetDoTextHook(gDefaultDoText);
    TESetRecalcHook(gDefaultRecalc);
    TESetFindWordHook(gDefaultFindWord);
    TEDispose(edit);
}

TEST_F(ExhaustedMemoryTest, PortTextFirstMeasuredWithoutMemoryIsMeasuredOnceMemoryIsBack)
{
    // A process of its own, in which no port text was measured yet.
    if (RanInFreshProcess())
        return;
    SetPortWindowPort(fWindow);
    const std::string_view word = "paragraph";
    const auto width = [&] { return TextWidth(word.data(), 0, static_cast<SInt16>(word.size())); };
    {
        const FailingAllocations failing;
        width();
    }
    EXPECT_GT(width(), 0);
}

TEST_F(ExhaustedMemoryTest, StyledLinesArePlacedWithoutRoomToKeepTheirTops)
{
    SetPortWindowPort(fWindow);
    const Rect bounds = { 0, 0, 100, 200 };
    const TEHandle edit = TEStyleNew(&bounds, &bounds);
    ASSERT_NE(edit, nullptr);
    // Fixed heights while the record is made, so that nothing has kept the tops of its lines yet.
    constexpr SInt16 kFixedHeight = 20;
    (**edit).lineHeight = kFixedHeight;
    const std::string_view text = "first\rsecond\rthird\rfourth";
    TESetText(text.data(), static_cast<SInt32>(text.size()), edit);
    TextStyle large {};
    large.tsSize = 24;
    TESetSelect(6, 12, edit);
    TESetStyle(kTEStyleSize, &large, false, edit);
    TECalText(edit);
    (**edit).lineHeight = -1;
    SInt16 starved = 0;
    {
        const FailingAllocations failing;
        starved = TEGetPoint(22, edit).v;
    }
    const SInt16 bottom = TEGetPoint(22, edit).v;
    EXPECT_EQ(starved, bottom);
    EXPECT_GT(bottom - bounds.top, 4 * TEGetHeight(1, 1, edit));
    TEDispose(edit);
}

TEST_F(ExhaustedMemoryTest, AFontChangeThatCannotListTheStylesManyFeaturesKeepsThemWithoutThrowing)
{
    constexpr RunaFontID kOldFont = 11, kNewFont = 22;
    // More features than fit in the buffers on the stack.
    constexpr ItemCount kFeatures = 12;
    RunaStyle style = StyleOfFont(kOldFont);
    ASSERT_NE(style, nullptr);
    std::array<RunaFontFeatureType, kFeatures> types {};
    std::array<RunaFontFeatureSelector, kFeatures> selectors {};
    for (ItemCount index = 0; index < kFeatures; ++index)
        types[index] = static_cast<RunaFontFeatureType>(index + 1);
    ASSERT_EQ(RunaSetFontFeatures(style, kFeatures, types.data(), selectors.data()), noErr);
    // Only the first allocation fails: the rest of the font change runs as it would after a passing shortage.
    const Starved starved = CallStarved(
        [&] { CUnicodeTextRun::RemoveUnsupportedRunaFeatures(style, kNewFont); }, FailingAllocations::Failures::kOne);
    EXPECT_FALSE(starved.threw);
    EXPECT_TRUE(starved.refused);
    EXPECT_STREQ(starved.report, "Plexa: styleFeatureTypePtr != NULL");
    ItemCount kept = 0;
    ASSERT_EQ(RunaGetAllFontFeatures(style, 0, nullptr, nullptr, &kept), noErr);
    EXPECT_EQ(kept, kFeatures);
    RunaDisposeStyle(style);
}

TEST_F(ExhaustedMemoryTest, AFontChangeThatCannotListTheNewFontsFeaturesStopsWithoutThrowing)
{
    constexpr RunaFontID kOldFont = 11;
    constexpr RunaFontFeatureType kLigatures = 1;
    constexpr RunaFontFeatureSelector kNotOffered = 0x7FFF;
    RunaFontID newFont = 0;
    ASSERT_EQ(RunaFONDtoFontID(kOrvelSansFontFamily, kFacePlain, &newFont), noErr);
    // A style of another font that asks for a ligature selector which the new font lacks.
    const auto makeStyle = [&] {
        RunaStyle style = StyleOfFont(kOldFont);
        EXPECT_EQ(RunaSetFontFeatures(style, 1, &kLigatures, &kNotOffered), noErr);
        return style;
    };
    // The faces are loaded before memory runs short.
    RunaStyle loaded = makeStyle();
    CUnicodeTextRun::RemoveUnsupportedRunaFeatures(loaded, newFont);
    RunaDisposeStyle(loaded);
    // Each allocation in turn fails once: the change stops there or goes on, and never throws.
    for (std::size_t allowed = 0; allowed < kMostAllowed; ++allowed) {
        RunaStyle style = makeStyle();
        const Starved starved = CallStarved([&] { CUnicodeTextRun::RemoveUnsupportedRunaFeatures(style, newFont); },
            FailingAllocations::Failures::kOne, allowed);
        EXPECT_FALSE(starved.threw) << "with the allocation after " << allowed << " failing";
        ItemCount kept = 0;
        ASSERT_EQ(RunaGetAllFontFeatures(style, 0, nullptr, nullptr, &kept), noErr);
        RunaDisposeStyle(style);
        if (!starved.refused) {
            EXPECT_EQ(kept, 0u) << "the selector that the new font lacks goes";
            return;
        }
    }
    ADD_FAILURE() << "the font change needs more than " << kMostAllowed << " allocations";
}

namespace {

/// Opening the first faces makes many more allocations than a call of the interface.
constexpr std::size_t kMostAllowedToOpenFaces = 2000;

/// A style's ascent, and the width and the ink of a word set in it, as the layout service answers them.
struct StyleMeasures {
    OSStatus ascentStatus = noErr;
    Fixed ascent = 0;
    OSStatus widthStatus = noErr;
    RunaTextMeasurement width = 0;
    Rect ink {};
};

StyleMeasures MeasureAStyle(RunaStyle inStyle)
{
    static const UniChar kWord[] = { 'W', 'o', 'r', 'd' };
    StyleMeasures measures;
    measures.ascentStatus =
        RunaGetAttribute(inStyle, kRunaAscentTag, sizeof measures.ascent, &measures.ascent, nullptr);
    RunaTextLayout layout = nullptr;
    const UniCharCount length = std::size(kWord);
    measures.widthStatus = RunaCreateTextLayoutWithTextPtr(kWord, 0, length, length, 1, &length, &inStyle, &layout);
    RunaTextMeasurement before = 0, ascent = 0, descent = 0;
    if (measures.widthStatus == noErr)
        measures.widthStatus = RunaGetUnjustifiedBounds(layout, 0, length, &before, &measures.width, &ascent, &descent);
    if (measures.widthStatus == noErr)
        measures.widthStatus = RunaMeasureTextImage(layout, 0, length, 0, 0, &measures.ink);
    RunaDisposeTextLayout(layout);
    return measures;
}

/// In a process that has opened no face yet, measures a new style with every allocation failing after those
/// allowed, and these growing until it measures with all it asks for. Each answers a failure or the right measures,
/// and what a failed one could not open is opened by the next: the process exits with success only then.
[[noreturn]] void MeasureWhileFacesFirstOpen()
{
    FailingAllocations::LoadTheUnwinder();
    for (std::size_t allowed = 0; allowed < kMostAllowedToOpenFaces; ++allowed) {
        RunaStyle style = nullptr;
        if (RunaCreateStyle(&style) != noErr)
            std::exit(EXIT_FAILURE);
        StyleMeasures starved;
        bool refused = false;
        {
            const FailingAllocations failing(allowed);
            starved = MeasureAStyle(style);
            refused = failing.Refused();
        }
        RunaDisposeStyle(style);
        const bool answered = (starved.ascentStatus == kRunaNotSetErr || starved.ascentStatus == memFullErr)
            && (starved.widthStatus == noErr || starved.widthStatus == memFullErr);
        if (!answered)
            std::exit(EXIT_FAILURE);
        if (!refused) {
            const bool sound = starved.ascentStatus == kRunaNotSetErr && starved.ascent > 0
                && starved.widthStatus == noErr && starved.width > 0 && starved.ink.right > starved.ink.left;
            std::exit(sound ? EXIT_SUCCESS : EXIT_FAILURE);
        }
    }
    std::exit(EXIT_FAILURE);
}

}

TEST(ExhaustedMemoryFacesTest, AStyleWhoseFaceCannotBeOpenedYetAnswersAFailureAndOpensItOnceMemoryIsBack)
{
    // Under a sanitiser only the C++ allocator fails, and at those points the shaping library keeps tables it read
    // for a face that then could not be made, which the leak checker reports as the child ends.
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the shaping library keeps a failed face's tables where only the C++ allocator fails";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MeasureWhileFacesFirstOpen(), testing::ExitedWithCode(EXIT_SUCCESS), "");
}

namespace {

/// In a process whose table of typed values is not made yet, retains a string with every allocation failing after
/// those allowed, these growing until the retain needs no more. A retain answers a failure and leaves the count, or
/// counts; the process exits with success only once one has counted with all the memory it asked for.
[[noreturn]] void RetainWhileTheTypesAreFirstListed()
{
    FailingAllocations::LoadTheUnwinder();
    const auto string = Adopted(KyStringCreateWithCString(nullptr, "title", kKyStringEncodingUTF8));
    const KyStringRef value = string;
    for (std::size_t allowed = 0; allowed < kMostAllowed; ++allowed) {
        const KyIndex before = KyGetRetainCount(string);
        OSStatus status = noErr;
        bool refused = false;
        {
            const FailingAllocations failing(allowed);
            status = _PxTypeRetain(typeKyStringRef, sizeof value, &value);
            refused = failing.Refused();
        }
        const KyIndex counted = KyGetRetainCount(string) - before;
        if (status == noErr)
            _PxTypeRelease(typeKyStringRef, sizeof value, &value);
        if (counted != (status == noErr ? 1 : 0) || (status != noErr && status != memFullErr))
            std::exit(EXIT_FAILURE);
        if (!refused)
            std::exit(status == noErr ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    std::exit(EXIT_FAILURE);
}

}

TEST(ExhaustedMemoryTypesTest, ATypeTableThatMemoryRanShortForIsCompletedAtItsNextUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RetainWhileTheTypesAreFirstListed(), testing::ExitedWithCode(EXIT_SUCCESS), "");
}
