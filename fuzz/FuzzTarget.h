// What every fuzz target shares: the registry of targets, the splitting of an input, and the resource file that
// carries an input to a reader the way an application's own file would.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/TextInputEventsPrivate.h>

#include <string>
#include <string_view>
#include <vector>

/// Feeds one input to a reader and disposes of whatever the reader made.
using FuzzFunction = void (*)(ByteSpan inInput);

/// Makes a few small, valid inputs, with the project's own writers where it has them.
using SeedFunction = std::vector<std::vector<UInt8>> (*)();

struct FuzzTarget {
    std::string_view name;
    FuzzFunction run;
    SeedFunction seeds;
};

/// Every target linked into the program, in no particular order.
std::vector<FuzzTarget>& FuzzTargets();

struct FuzzRegistration {
    FuzzRegistration(std::string_view inName, FuzzFunction inRun, SeedFunction inSeeds)
    {
        FuzzTargets().push_back({ inName, inRun, inSeeds });
    }
};

#define PLEXA_FUZZ_TARGET(NAME, RUN, SEEDS) const FuzzRegistration g##NAME##Registration(#NAME, RUN, SEEDS)

/// An input of several parts: each but the last has a 16-bit length in front, and the last takes what is left.
/// A length past the end is cut, so that every input splits into `inCount` parts.
std::vector<ByteSpan> SplitInput(ByteSpan inInput, size_t inCount);

/// An input that stands for a long one: a count, a head, a unit and a tail, whose bytes are the head, the unit
/// repeated count times and the tail, so that a small input reaches the counts and lengths of the largest files. The
/// count is a 16-bit number shifted left by its byte's bits, up to `kMostRepeatShift`; the head and the unit are
/// parts, and the tail is what is left. The bytes stop at `kLongestRepeatedInput`: past the counts that matter, as
/// 400,000 views in a design file or 8 million line breaks, and short enough that a reader at a second a megabyte,
/// some fifteen times slower under the sanitizers, still ends within a run's time.
inline constexpr UInt8 kMostRepeatShift = 10;
inline constexpr size_t kLongestRepeatedInput = size_t(16) << 20;
std::vector<UInt8> RepeatedBytes(ByteSpan inInput);
/// The input that `RepeatedBytes` makes into the head, `inCount` units and the tail, for the seeds.
std::vector<UInt8> RepeatedInput(
    UInt32 inCount, std::string_view inHead, std::string_view inUnit, std::string_view inTail);

/// Copies bytes from a part of the input, which has no address when it is empty.
void CopyBytes(void* outTo, const void* inFrom, size_t inCount);
std::vector<UInt8> JoinParts(const std::vector<std::vector<UInt8>>& inParts);

/// A resource file that holds the given resources, opened and made current until the scope ends.
class ResourceFileScope {
public:
    explicit ResourceFileScope(const std::vector<RMResourceEntry>& inEntries);
    ResourceFileScope(const ResourceFileScope&) = delete;
    ~ResourceFileScope();

    bool IsOpen() const { return fFile != kResFileNotOpened; }

private:
    ResFileRefNum fFile = kResFileNotOpened;
};

/// An entry whose data is a part of the input.
RMResourceEntry EntryOf(ResType inType, ResID inID, ByteSpan inData);

/// A folder of this process's own, made once and removed when the process ends.
const std::string& ScratchFolder();

/// Writes the bytes to a file in the scratch folder, and answers its path.
std::string WriteScratchFile(const std::string& inRelativePath, ByteSpan inBytes);

/// A text range array of the ranges, as inline-input requests carry one, for the seeds.
std::vector<UInt8> TextRangeArrayBytes(std::initializer_list<TextRange> inRanges);

/// A writer's bytes, for the seeds.
std::vector<UInt8> BytesOf(const BigEndianWriter& inWriter);

/// Makes an offscreen port of `kDrawingBounds` current, made once for the process.
void UseDrawingPort();
inline constexpr Rect kDrawingBounds { 0, 0, 64, 64 };

/// A window of the process's own, for the readers that put what they make in one.
WindowRef FuzzWindow();

/// A text object with image and sound runs registered, made once and kept: on its own, or focused in `FuzzWindow()`,
/// where drops land.
RUVObject KeptTextObject();
RUVObject KeptTextObjectInWindow();

/// Drags the drag into the window's text object, near the top left of its content, and drops it there.
void DropOnTextObject(DragRef inDrag);

/// The bytes of a file in the scratch folder.
std::vector<UInt8> ReadScratchFile(const std::string& inRelativePath);

/// The parts of the classic menu resources, for the seeds.
std::vector<UInt8> MenuResourceBytes(
    MenuID inMenuID, std::string_view inTitle, const std::vector<std::string>& inItems);
std::vector<UInt8> ExtendedMenuResourceBytes(UInt16 inVersion, UInt16 inItems);
/// The entries of items 0, 1 and on of the menu: two by default.
constexpr SInt16 kItemColorEntries = 2;
std::vector<UInt8> MenuColorResourceBytes(MenuID inMenuID, SInt16 inCount = kItemColorEntries);
std::vector<UInt8> ControlResourceBytes(
    Rect inBounds, SInt16 inValue, SInt16 inMinimum, SInt16 inMaximum, SInt16 inProcID, std::string_view inTitle);

/// A new handle that holds a copy of the bytes.
Handle NewHandleWith(ByteSpan inBytes);

/// The bytes of a handle, which is disposed of.
std::vector<UInt8> TakeHandleBytes(Handle inHandle);

/// The bytes of a data object, which is released.
std::vector<UInt8> TakeDataBytes(KyDataRef inData);

/// Reads the flavours of every item of a drag, each whole and at offsets on either side of its end, up to
/// `inMostRead` of them; the rest are only counted.
void ReadDragFlavors(DragRef inDrag, size_t inMostRead);

/// A data browser client's notification procedure: an opened container N gets the items N * 10 and N * 10 + 1.
void FillOpenedBrowserContainer(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void* inData);
