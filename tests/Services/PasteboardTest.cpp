// Pasteboards within a process and between two, and type identifiers.

#include <Platform/Platform.h>

#include "Services/Peer.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"
#include "Support/TestFolder.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The client picks the ID of an item; here it is a number in the form of a pointer that is not
// followed.
const PasteboardItemID kItem = reinterpret_cast<PasteboardItemID>(7);

// The check is an expectation, not an assertion, because an assertion cannot leave a function that
// returns a value.
Ref<PasteboardRef> Open(KyStringRef inName = kPasteboardClipboard)
{
    Ref<PasteboardRef> pasteboard;
    EXPECT_EQ(PasteboardCreate(inName, pasteboard.Out()), noErr);
    return pasteboard;
}

OSStatus Put(
    PasteboardRef inPasteboard, KyStringRef inFlavor, std::string_view inText, PasteboardFlavorFlags inFlags = 0)
{
    // The data is the text's bytes alone, with no zero at the end.
    const auto data = Adopted(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(inText.data()), inText.size()));
    return PasteboardPutItemFlavor(inPasteboard, kItem, inFlavor, data, inFlags);
}

/// The flavor's text, or the status in digits.
std::string Get(PasteboardRef inPasteboard, KyStringRef inFlavor)
{
    Ref<KyDataRef> data;
    // Any status but zero is a failure. As digits it can be compared in the same way as a text.
    if (const OSStatus status = PasteboardCopyItemFlavorData(inPasteboard, kItem, inFlavor, data.Out()))
        return std::to_string(status);
    return { reinterpret_cast<const char*>(KyDataGetBytePtr(data)), static_cast<size_t>(KyDataGetLength(data)) };
}

/// Keeps the promise of rich text, and no other.
OSStatus KeepRichText(PasteboardRef inPasteboard, PasteboardItemID, KyStringRef inFlavor, void* ioCalls)
{
    // Counts refused requests too, so that the tests can tell how often a promise was called in.
    ++*static_cast<int*>(ioCalls);
    return KyEqual(inFlavor, kUTTypeRTF) ? Put(inPasteboard, inFlavor, "kept") : OSStatus(ioErr);
}

// Clears the pasteboard first, since only its owner may put flavors on it. The pasteboard keeps
// the address of the counter, so the counter must live as long as promises can be called in.
void Promise(PasteboardRef inPasteboard, int& ioCalls)
{
    PasteboardClear(inPasteboard);
    PasteboardSetPromiseKeeper(inPasteboard, KeepRichText, &ioCalls);
    for (const KyStringRef flavor : { kUTTypeRTF, kUTTypePNG, kUTTypeTIFF })
        EXPECT_EQ(PasteboardPutItemFlavor(inPasteboard, kItem, flavor, kPasteboardPromisedData, 0), noErr);
}

// Needs XDG_RUNTIME_DIR to be set.
fs::path SessionFolder()
{
    return fs::path(getenv("XDG_RUNTIME_DIR")) / "plexa";
}

}

TEST(PasteboardTest, TheOwnerPutsEachFlavorOnceAndInOrder)
{
    // It starts from a clipboard that this process has never owned.
    if (RanInFreshProcess())
        return;
    const auto pasteboard = Open();
    const auto other = Open();
    PasteboardItemID item = nullptr;
    EXPECT_EQ(PasteboardGetItemIdentifier(pasteboard, 1, &item), badPasteboardIndexErr);
    // Opening a pasteboard does not make this process its owner; clearing it does.
    EXPECT_EQ(Put(pasteboard, kUTTypeRTF, "early"), notPasteboardOwnerErr);
    ASSERT_EQ(PasteboardClear(pasteboard), noErr);
    // The process owns the pasteboard now, but the item does not exist until its first flavor is
    // put.
    EXPECT_EQ(Get(pasteboard, kUTTypeRTF), std::to_string(badPasteboardItemErr));
    EXPECT_EQ(Put(pasteboard, kUTTypeRTF, "rich"), noErr);
    EXPECT_EQ(Put(pasteboard, kUTTypePNG, "picture"), noErr);
    EXPECT_EQ(Put(pasteboard, kUTTypeRTF, "again"), duplicatePasteboardFlavorErr);

    EXPECT_EQ(PasteboardSynchronize(pasteboard), kPasteboardClientIsOwner);
    // Ownership belongs to the process, so the second reference has it as well. It did not make
    // the change itself, though, and so is told of it.
    EXPECT_EQ(PasteboardSynchronize(other), kPasteboardModified | kPasteboardClientIsOwner);
    Ref<KyArrayRef> flavors;
    ASSERT_EQ(PasteboardCopyItemFlavors(other, kItem, flavors.Out()), noErr);
    // Array indexes begin at 0: the picture was put second and is listed second.
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(flavors, 1), kUTTypePNG));
    EXPECT_EQ(Get(other, kUTTypeRTF), "rich");
}

TEST(PasteboardTest, AnotherProcessTakesOverAndItsContentsOutliveIt)
{
    // Used as a path as it stands, this name would lead to another folder.
    const KyStringRef name = KYSTR("../an odd/name");
    const Peer peer([&](Peer&) {
        const auto pasteboard = Open(name);
        EXPECT_EQ(Get(pasteboard, kUTTypeRTF), "ours");
        // The picture is marked for its sender only, so to another process it looks as if it were
        // not there.
        EXPECT_EQ(Get(pasteboard, kUTTypePNG), std::to_string(badPasteboardFlavorErr));
        PasteboardClear(pasteboard);
        Put(pasteboard, kUTTypeRTF, "theirs");
    });
    const auto pasteboard = Open(name);
    PasteboardClear(pasteboard);
    Put(pasteboard, kUTTypeRTF, "ours");
    Put(pasteboard, kUTTypePNG, "private", kPasteboardFlavorSenderOnly);
    EXPECT_EQ(Get(pasteboard, kUTTypePNG), "private");

    peer.PassTurn();
    // The reference still stands for the contents this process had put there. Reading fails until
    // it is synchronized, which also shows that the ownership is gone.
    EXPECT_EQ(Get(pasteboard, kUTTypeRTF), std::to_string(badPasteboardSyncErr));
    EXPECT_EQ(PasteboardSynchronize(pasteboard), kPasteboardModified);
    // The other process has finished its work, yet what it put there can still be read.
    EXPECT_EQ(Get(pasteboard, kUTTypeRTF), "theirs");
    EXPECT_EQ(Put(pasteboard, kUTTypePNG, "late"), notPasteboardOwnerErr);
}

TEST(PasteboardTest, EachDisplayHasAClipboardOfItsOwn)
{
    // A program's display is chosen by its environment, so each program here is a process of its own, and none has
    // used a pasteboard before.
    if (RanInFreshProcess())
        return;
    // Makes the body of a process that expects one text on its display's clipboard and leaves
    // another. It runs later, so it copies its arguments, and the texts they refer to must outlive
    // the peers. The display is set before the pasteboard is opened.
    const auto onDisplay = [](const char* inDisplay, std::string_view inCopied, std::string_view inExpected) {
        return [=](Peer&) {
            setenv("DISPLAY", inDisplay, true);
            unsetenv("PLEXA_DISPLAY");
            const auto pasteboard = Open();
            EXPECT_EQ(Get(pasteboard, kUTTypeUTF8PlainText), inExpected) << inDisplay;
            PasteboardClear(pasteboard);
            EXPECT_EQ(Put(pasteboard, kUTTypeUTF8PlainText, inCopied), noErr);
        };
    };
    const std::string nothing = std::to_string(badPasteboardItemErr);
    const Peer first(onDisplay(":98", "first display", nothing));
    // The same display through another of its screens.
    const Peer sameDisplay(onDisplay(":98.1", "first display again", "first display"));
    const Peer second(onDisplay("/../odd/:99", "second display", nothing));
    const Peer firstAgain(onDisplay(":98", "", "first display again"));
    const Peer secondAgain(onDisplay("/../odd/:99", "", "second display"));

    const auto clipboard = Open();
    PasteboardClear(clipboard);
    Put(clipboard, kUTTypeUTF8PlainText, "headless");
    // The order matters: the second peer expects what the first one left on display :98 and
    // replaces it, and the later peers check what is left on each display.
    for (const Peer* peer : { &first, &sameDisplay, &second })
        peer->PassTurn();
    // The ownership flag alone, without the one for a change, shows that no other display has
    // touched this clipboard.
    EXPECT_EQ(PasteboardSynchronize(clipboard), kPasteboardClientIsOwner);
    EXPECT_EQ(Get(clipboard, kUTTypeUTF8PlainText), "headless");
    for (const Peer* peer : { &firstAgain, &secondAgain })
        peer->PassTurn();
}

TEST(PasteboardTest, APromiseIsKeptOnceAndAFailureIsPassedOn)
{
    const auto pasteboard = Open();
    int calls = 0;
    Promise(pasteboard, calls);
    EXPECT_EQ(Get(pasteboard, kUTTypeRTF), "kept");
    EXPECT_EQ(Get(pasteboard, kUTTypeRTF), "kept");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Get(pasteboard, kUTTypePNG), std::to_string(ioErr));
    EXPECT_EQ(PasteboardResolvePromises(pasteboard), ioErr);
    // Rich text was called in once and its data kept. The picture failed at call 2 and stays
    // promised, so resolving asks for PNG and TIFF again, as calls 3 and 4.
    EXPECT_EQ(calls, 4);
}

TEST(PasteboardTest, AnotherProcessKeepsItsPromisesWhileItLives)
{
    const Peer peer([](Peer& inTest) {
        const auto pasteboard = Open();
        int calls = 0;
        Promise(pasteboard, calls);
        // Gives the turn back while this process lives on, so that it can keep its promises from
        // its run loop.
        inTest.Release();
        // Serves the two requests made below, one kept and one refused, and gives up if 20 seconds
        // pass without any.
        while (calls < 2 && KyRunLoopRunInMode(kKyRunLoopDefaultMode, 20, true) == kKyRunLoopRunHandledSource) { }
        EXPECT_EQ(calls, 2);
    });
    peer.PassTurn();
    const auto pasteboard = Open();
    EXPECT_EQ(Get(pasteboard, kUTTypeRTF), "kept");
    // The keeper's ioErr stays in its own process; the reader just finds no such flavor.
    EXPECT_EQ(Get(pasteboard, kUTTypePNG), std::to_string(badPasteboardFlavorErr));
    // Lets the other process end. TIFF was promised but not called in before, so there is no one
    // left to supply it.
    peer.PassTurn();
    EXPECT_EQ(Get(pasteboard, kUTTypeTIFF), std::to_string(badPasteboardFlavorErr));
}

TEST(PasteboardTest, ADamagedFileCountsAsEmpty)
{
    const auto pasteboard = Open();
    PasteboardClear(pasteboard);
    Put(pasteboard, kUTTypeRTF, "text");
    // Every pasteboard's file is cut short: earlier tests may have left files of other pasteboards.
    for (const auto& entry : fs::directory_iterator(SessionFolder() / "pasteboards" / "none")) {
        // The file is shortened by one byte in a copy, which then takes its place, so the original
        // is not changed while it may be in use. The renaming also frees the name for the next
        // round.
        const fs::path cut = fs::path(TestFolder()) / "cut";
        fs::copy_file(entry.path(), cut);
        fs::resize_file(cut, fs::file_size(cut) - 1);
        fs::rename(cut, entry.path());
    }

    PasteboardItemID item = nullptr;
    // The damaged contents count as a change, and the ownership is lost with them.
    EXPECT_EQ(PasteboardSynchronize(pasteboard), kPasteboardModified);
    EXPECT_EQ(PasteboardGetItemIdentifier(pasteboard, 1, &item), badPasteboardIndexErr);
}

TEST(PasteboardTest, ASessionFolderThatOthersCanWriteIsLeftAlone)
{
    // The folder is checked when it is first used.
    if (RanInFreshProcess())
        return;
    fs::create_directory(SessionFolder());
    // Set separately, because the process's mask may have held back some rights when the folder
    // was created.
    fs::permissions(SessionFolder(), fs::perms::all);
    const auto pasteboard = Open();
    PasteboardClear(pasteboard);
    Put(pasteboard, kUTTypeRTF, "secret");
    // Within the process the pasteboard still works, but nothing of it is written to the folder.
    EXPECT_EQ(Get(pasteboard, kUTTypeRTF), "secret");
    EXPECT_TRUE(fs::is_empty(SessionFolder()));
}

TEST(TypeIdentifierTest, AnyCodeComesBackFromItsIdentifier)
{
    // Codes that differ only in case must stay apart, and so must ones with punctuation, a
    // trailing space, zeros or bytes outside ASCII. Only 'TEXT' counts as text, not 'text'.
    for (const OSType code : { OSType('TEXT'), OSType('text'), OSType('a/. '), OSType(0), OSType(0xFF00F080) }) {
        const auto type = Adopted(
            UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, Adopted(UTCreateStringForOSType(code)), nullptr));
        const auto tag = Adopted(UTTypeCopyPreferredTagWithClass(type, kUTTagClassOSType));
        ASSERT_NE(tag.Get(), nullptr) << code;
        EXPECT_EQ(UTGetOSTypeFromString(tag), code);
        EXPECT_EQ(bool(UTTypeConformsTo(type, kUTTypeText)), code == 'TEXT');
    }
    EXPECT_EQ(UTTypeCopyPreferredTagWithClass(KYSTR("example.unknown"), kUTTagClassOSType), nullptr);
}
