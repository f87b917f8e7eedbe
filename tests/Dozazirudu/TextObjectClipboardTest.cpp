// Copy and paste between a text object and another process: the other process reads what the object copied, made
// when it asks, and the object pastes what the other process put on the clipboard.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Foundation/FailingAllocations.h"
#include "Kybase/Strings.h"
#include "SampleImage.h"
#include "SampleSound.h"
#include "Services/Peer.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyRunLoop.h>
#include <Platform/Memory.h>
#include <Platform/Pasteboard.h>
#include <Platform/Runa.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/Windows.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::u16string_view kCopied = u"copied words";
constexpr std::u16string_view kAnswer = u"seen: copied words";
/// How long the object keeps its promises while the other process reads, in turns of the run loop.
constexpr int kMostTurns = 200;
constexpr KyTimeInterval kTurn = 0.05;

Ref<PasteboardRef> Clipboard()
{
    Ref<PasteboardRef> clipboard;
    EXPECT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
    return clipboard;
}

/// The clipboard's first item's Unicode text, in this machine's order.
std::u16string UnicodeText(PasteboardRef inClipboard)
{
    PasteboardSynchronize(inClipboard);
    PasteboardItemID item = nullptr;
    if (PasteboardGetItemIdentifier(inClipboard, 1, &item) != noErr)
        return u"(no item)";
    Ref<KyDataRef> data;
    if (PasteboardCopyItemFlavorData(inClipboard, item, kUTTypeUTF16PlainText, data.Out()) != noErr)
        return u"(no text)";
    return std::u16string(reinterpret_cast<const char16_t*>(KyDataGetBytePtr(data)),
        static_cast<size_t>(KyDataGetLength(data)) / sizeof(char16_t));
}

KyIndex ItemsOn(PasteboardRef inClipboard)
{
    PasteboardSynchronize(inClipboard);
    KyIndex count = 0;
    EXPECT_EQ(PasteboardGetItemCount(inClipboard, &count), noErr);
    return count;
}

/// Another application's copy of some Unicode text.
void PutUnicodeText(PasteboardRef inClipboard, std::u16string_view inText)
{
    ASSERT_EQ(PasteboardClear(inClipboard), noErr);
    const auto data = Adopted(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(inText.data()),
        static_cast<KyIndex>(inText.size() * sizeof(char16_t))));
    ASSERT_EQ(
        PasteboardPutItemFlavor(inClipboard, reinterpret_cast<PasteboardItemID>(1), kUTTypeUTF16PlainText, data, 0),
        noErr);
}

using Flavours = std::vector<std::pair<std::string, std::vector<UInt8>>>;

/// Every flavour of the clipboard's first item in its order, with its data; a promised flavour is made here.
Flavours FlavoursOn(PasteboardRef inClipboard)
{
    Flavours flavours;
    PasteboardSynchronize(inClipboard);
    PasteboardItemID item = nullptr;
    Ref<KyArrayRef> identifiers;
    if (PasteboardGetItemIdentifier(inClipboard, 1, &item) != noErr
        || PasteboardCopyItemFlavors(inClipboard, item, identifiers.Out()) != noErr)
        return flavours;
    for (KyIndex index = 0; index < KyArrayGetCount(identifiers); ++index) {
        const auto identifier = static_cast<KyStringRef>(KyArrayGetValueAtIndex(identifiers, index));
        Ref<KyDataRef> data;
        std::vector<UInt8>& bytes = flavours.emplace_back(Kybase::ToUTF8(identifier), std::vector<UInt8> {}).second;
        if (PasteboardCopyItemFlavorData(inClipboard, item, identifier, data.Out()) == noErr && data != nullptr)
            bytes.assign(KyDataGetBytePtr(data), KyDataGetBytePtr(data) + KyDataGetLength(data));
    }
    return flavours;
}

/// The identifiers of the flavours on the clipboard's first item whose data cannot be read, with the status of each.
std::vector<std::pair<std::string, OSStatus>> UnreadableFlavours(PasteboardRef inClipboard)
{
    std::vector<std::pair<std::string, OSStatus>> unreadable;
    PasteboardSynchronize(inClipboard);
    PasteboardItemID item = nullptr;
    Ref<KyArrayRef> identifiers;
    EXPECT_EQ(PasteboardGetItemIdentifier(inClipboard, 1, &item), noErr);
    EXPECT_EQ(PasteboardCopyItemFlavors(inClipboard, item, identifiers.Out()), noErr);
    for (KyIndex index = 0; index < KyArrayGetCount(identifiers); ++index) {
        const auto identifier = static_cast<KyStringRef>(KyArrayGetValueAtIndex(identifiers, index));
        Ref<KyDataRef> data;
        const OSStatus status = PasteboardCopyItemFlavorData(inClipboard, item, identifier, data.Out());
        if (status != noErr || data == nullptr || KyDataGetLength(data) == 0)
            unreadable.emplace_back(Kybase::ToUTF8(identifier), status);
    }
    return unreadable;
}

std::u16string TextOf(RUVObject inObject)
{
    Handle data = nullptr;
    EXPECT_EQ(RUVGetData(inObject, 0, kRUVEndOffset, &data), noErr);
    std::u16string text(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
    DisposeHandle(data);
    return text;
}

}

TEST(TextObjectClipboardTest, AnotherProcessPastesWhatTheObjectCopiedAndCopiesWhatItPastes)
{
    if (RanInFreshProcess())
        return;
    const Peer peer([](Peer&) {
        const auto clipboard = Clipboard();
        // The copy's text is made in the other process, when this one asks for it.
        EXPECT_EQ(UnicodeText(clipboard), kCopied);
        PutUnicodeText(clipboard, kAnswer);
    });
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    RUVFocus(object, true);
    ASSERT_EQ(RUVSetData(object, 'utxt', kCopied.data(), kCopied.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    RUVSelectAll(object);
    ASSERT_EQ(RUVCopy(object), noErr);

    // The object keeps its promises while the other process reads, until that one puts a copy of its own.
    const auto clipboard = Clipboard();
    PasteboardSynchronize(clipboard);
    peer.Release();
    int turn = 0;
    for (; turn < kMostTurns && (PasteboardSynchronize(clipboard) & kPasteboardModified) == 0; ++turn)
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, kTurn, true);
    // Its clearing of the clipboard is seen before its item is there.
    for (; turn < kMostTurns && ItemsOn(clipboard) == 0; ++turn)
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, kTurn, true);

    RUVSelectAll(object);
    ASSERT_EQ(RUVPaste(object), noErr);
    EXPECT_EQ(TextOf(object), kAnswer);
    RUVDeleteObject(object);
    DisposeWindow(window);
}

namespace {

int gClaimedPastes = 0;

Boolean ClaimPaste(
    RUVDataType, RUVOffset, RUVOffset, RUVObject, UInt32, RUVDataSource inSource, const EventRecord*, RUVObjectRefcon)
{
    gClaimedPastes += inSource == kRUVInputClipboardSource;
    return true;
}

}

TEST(TextObjectClipboardTest, AFilterSeesAPasteOfWhatAnotherProcessCopiedAndMayClaimIt)
{
    if (RanInFreshProcess())
        return;
    // Unicode text with its styles, as another program's text object copies it: the pasted text has runs of its own
    // to give back to the clipboard.
    const Peer peer([](Peer&) {
        const auto clipboard = Clipboard();
        PutUnicodeText(clipboard, kAnswer);
        RunaStyle style = nullptr;
        ASSERT_EQ(RunaCreateStyle(&style), noErr);
        const RunaStyleRunInfo run { kAnswer.size(), 0 };
        ByteCount size = 0;
        ASSERT_EQ(RunaFlattenStyleRunsToStream(kRunaFlattenedStyleRunsFormat, 0, 1, &run, 1, &style, 0, nullptr, &size),
            noErr);
        std::vector<UInt8> styles(size);
        ASSERT_EQ(RunaFlattenStyleRunsToStream(
                      kRunaFlattenedStyleRunsFormat, 0, 1, &run, 1, &style, size, styles.data(), &size),
            noErr);
        RunaDisposeStyle(style);
        const auto data = Adopted(KyDataCreate(nullptr, styles.data(), static_cast<KyIndex>(size)));
        const auto identifier = Adopted(MapTypeToFileTypeString('ustl'));
        ASSERT_EQ(
            PasteboardPutItemFlavor(clipboard, reinterpret_cast<PasteboardItemID>(1), identifier.Get(), data.Get(), 0),
            noErr);
    });
    peer.PassTurn();
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
    ASSERT_EQ(RUVSetData(object, 'utxt', kCopied.data(), kCopied.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVSetDataFilter(object, ClaimPaste, kRUVFilterClipboardMask), noErr);
    RUVSelectAll(object);
    EXPECT_EQ(RUVPaste(object), noErr);
    EXPECT_EQ(gClaimedPastes, 1);
    EXPECT_EQ(TextOf(object), kCopied);
    RUVDeleteObject(object);
}

// A copy promises an image's own type, which a reader of the clipboard is then given.
TEST(TextObjectClipboardTest, ACopiedImageIsReadFromTheClipboardAsItsOwnType)
{
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
    // Images are registered once the engine has started, as a program's first object starts it.
    RegisterEmbeddedRunPrototypes(kUsageImages);
    ASSERT_EQ(RUVSetData(object, 'PNGf', kRedPNG, sizeof kRedPNG, 0, 0), noErr);
    RUVSelectAll(object);
    ASSERT_EQ(RUVCopy(object), noErr);

    const auto clipboard = Clipboard();
    PasteboardSynchronize(clipboard);
    PasteboardItemID item = nullptr;
    ASSERT_EQ(PasteboardGetItemIdentifier(clipboard, 1, &item), noErr);
    Ref<KyDataRef> image;
    ASSERT_EQ(PasteboardCopyItemFlavorData(clipboard, item, kUTTypePNG, image.Out()), noErr);
    EXPECT_EQ(std::vector<UInt8>(KyDataGetBytePtr(image), KyDataGetBytePtr(image) + KyDataGetLength(image)),
        std::vector<UInt8>(std::begin(kRedPNG), std::end(kRedPNG)));
    RUVDeleteObject(object);
}

// The engine starts with its first object, but a client that asked for images can be told before that whether an
// image that another program copied can be pasted.
TEST(TextObjectClipboardTest, AnImageCopiedElsewhereIsPastableBeforeTheFirstObjectIsMade)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(RUVInitDozazirudu(nullptr, 0, kRUVWantGraphicsSupportMask), noErr);
    const auto clipboard = Clipboard();
    ASSERT_EQ(PasteboardClear(clipboard), noErr);
    const auto image = Adopted(KyDataCreate(nullptr, kRedPNG, sizeof kRedPNG));
    ASSERT_EQ(PasteboardPutItemFlavor(clipboard, reinterpret_cast<PasteboardItemID>(1), kUTTypePNG, image, 0), noErr);
    EXPECT_TRUE(RUVIsScrapPastable());

    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
    ASSERT_EQ(RUVPaste(object), noErr);
    ItemCount runs = 0;
    ASSERT_EQ(RUVCountRunsInRange(object, 0, kRUVEndOffset, &runs), noErr);
    RUVDataType type = 0;
    RUVOffset start = 0, end = 0;
    ASSERT_EQ(RUVGetIndexedRunInfoFromRange(object, 0, 0, kRUVEndOffset, &start, &end, &type, 0, nullptr), noErr);
    EXPECT_EQ(runs, 1u);
    EXPECT_EQ(type, RUVDataType { 'PNGf' });
    RUVDeleteObject(object);
}

// A copy that memory runs short for answers the failure, or puts on the clipboard every flavour, with the same data,
// that a copy with memory to spare puts there.
TEST(TextObjectClipboardTest, ACopyOfTextAndAnImageThatAnswersSuccessPutsEveryFlavourWhateverMemoryRefused)
{
    constexpr std::size_t kMostAllocations = 1 << 13;
    constexpr std::u16string_view kText = u"words and ";
    FailingAllocations::LoadTheUnwinder();
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
    RegisterEmbeddedRunPrototypes(kUsageImages);
    ASSERT_EQ(RUVSetData(object, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVSetData(object, 'PNGf', kRedPNG, sizeof kRedPNG, kRUVEndOffset, kRUVEndOffset), noErr);
    RUVSelectAll(object);
    const auto clipboard = Clipboard();
    ASSERT_EQ(RUVCopy(object), noErr);
    const Flavours whole = FlavoursOn(clipboard);
    for (const KyStringRef identifier : { kUTTypeRUVTextAndMultimediaData, kUTTypeUTF16PlainText, kUTTypePNG }) {
        const auto found = std::ranges::find(whole, Kybase::ToUTF8(identifier), &Flavours::value_type::first);
        ASSERT_TRUE(found != whole.end() && !found->second.empty()) << Kybase::ToUTF8(identifier);
    }

    SweepFailingAllocations(
        "copying text and an image", kMostAllocations,
        [&](FailingRun& inRun) {
            // What another copy left, with a flavour that this one does not give.
            PutUnicodeText(clipboard, u"copied before");
            const auto page = Adopted(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>("<p>before</p>"), 13));
            ASSERT_EQ(PasteboardPutItemFlavor(
                          clipboard, reinterpret_cast<PasteboardItemID>(1), KYSTR("public.html"), page.Get(), 0),
                noErr);
            if (inRun.During([&] { return RUVCopy(object); }) == noErr) {
                EXPECT_EQ(FlavoursOn(clipboard), whole) << "after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    RUVDeleteObject(object);
}

// Rich text that another program put on the clipboard, made from a copy of text with two sounds, pastes with both
// sounds in their places.
TEST(TextObjectClipboardTest, SoundsInRichTextFromAnotherProgramPasteAsTheSoundsTheyWere)
{
    RUVObject source = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &source), noErr);
    RegisterEmbeddedRunPrototypes(kUsageSound);
    constexpr std::u16string_view kText = u"AB";
    ASSERT_EQ(RUVSetData(source, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    auto first = kSoundResource;
    auto second = kSoundResource;
    second.back() = 9;
    ASSERT_EQ(RUVSetData(source, 'snd ', first.data(), first.size(), 1, 1), noErr);
    ASSERT_EQ(RUVSetData(source, 'snd ', second.data(), second.size(), kRUVEndOffset, kRUVEndOffset), noErr);
    const auto bytesAt = [](RUVObject inObject, RUVOffset inOffset) {
        Handle data = nullptr;
        if (RUVGetData(inObject, inOffset, inOffset + 1, &data) != noErr || data == nullptr)
            return std::vector<UInt8> {};
        std::vector<UInt8> bytes(*data, *data + GetHandleSize(data));
        DisposeHandle(data);
        return bytes;
    };
    const auto sounds = std::pair(bytesAt(source, 1), bytesAt(source, 3));
    ASSERT_FALSE(sounds.first.empty());
    ASSERT_NE(sounds.first, sounds.second);
    RUVSelectAll(source);
    ASSERT_EQ(RUVCopy(source), noErr);

    const auto clipboard = Clipboard();
    const Flavours copied = FlavoursOn(clipboard);
    const auto rich = std::ranges::find(copied, Kybase::ToUTF8(kUTTypeFlatRTFD), &Flavours::value_type::first);
    ASSERT_TRUE(rich != copied.end() && !rich->second.empty());
    ASSERT_EQ(PasteboardClear(clipboard), noErr);
    const auto data = Adopted(KyDataCreate(nullptr, rich->second.data(), static_cast<KyIndex>(rich->second.size())));
    ASSERT_EQ(
        PasteboardPutItemFlavor(clipboard, reinterpret_cast<PasteboardItemID>(1), kUTTypeFlatRTFD, data, 0), noErr);

    RUVObject pasted = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &pasted), noErr);
    ASSERT_EQ(RUVPaste(pasted), noErr);
    ASSERT_EQ(RUVDataSize(pasted), 4 * sizeof(UniChar));
    for (const RUVOffset at : { 1, 3 }) {
        RUVDataType type = 0;
        ASSERT_EQ(RUVGetIndexedRunInfoFromRange(pasted, 0, at, at + 1, nullptr, nullptr, &type, 0, nullptr), noErr);
        EXPECT_EQ(type, RUVDataType { 'snd ' }) << at;
    }
    EXPECT_EQ(std::pair(bytesAt(pasted, 1), bytesAt(pasted, 3)), sounds);
    RUVDeleteObject(pasted);
    RUVDeleteObject(source);
}

// A copy offers an object under a flavour only where a reader that asks for that flavour is given the object: a lone
// sound, whose kind shares the movies' identifier, travels in the engine's own flavour, is pastable and pastes as
// itself.
TEST(TextObjectClipboardTest, ALoneSoundIsCopiedUnderFlavoursThatCanAllBeReadAndPastesAsItself)
{
    RUVObject source = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &source), noErr);
    RegisterEmbeddedRunPrototypes(kUsageSound);
    auto sound = kSoundResource;
    ASSERT_EQ(RUVSetData(source, 'snd ', sound.data(), sound.size(), 0, kRUVEndOffset), noErr);
    const auto bytesOf = [](RUVObject inObject) {
        Handle data = nullptr;
        if (RUVGetData(inObject, 0, kRUVEndOffset, &data) != noErr || data == nullptr)
            return std::vector<UInt8> {};
        std::vector<UInt8> bytes(*data, *data + GetHandleSize(data));
        DisposeHandle(data);
        return bytes;
    };
    const std::vector<UInt8> copied = bytesOf(source);
    ASSERT_FALSE(copied.empty());
    RUVSelectAll(source);
    ASSERT_EQ(RUVCopy(source), noErr);

    const auto clipboard = Clipboard();
    EXPECT_EQ(UnreadableFlavours(clipboard), (std::vector<std::pair<std::string, OSStatus>> {}));
    // The engine's own flavour alone is pastable, so that Paste is enabled for what it pastes.
    EXPECT_TRUE(RUVIsScrapPastable());
    RUVObject pasted = nullptr;
    ASSERT_EQ(RUVCreateObject(nullptr, 0, &pasted), noErr);
    ASSERT_EQ(RUVPaste(pasted), noErr);
    ItemCount runs = 0;
    ASSERT_EQ(RUVCountRunsInRange(pasted, 0, kRUVEndOffset, &runs), noErr);
    EXPECT_EQ(runs, 1u);
    RUVDataType type = 0;
    ASSERT_EQ(RUVGetIndexedRunInfoFromRange(pasted, 0, 0, kRUVEndOffset, nullptr, nullptr, &type, 0, nullptr), noErr);
    EXPECT_EQ(type, RUVDataType { 'snd ' });
    EXPECT_EQ(bytesOf(pasted), copied);
    RUVDeleteObject(pasted);
    RUVDeleteObject(source);
}
