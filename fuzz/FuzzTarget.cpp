// The registry of targets and the helpers that they share.

#include "FuzzTarget.h"

#include "DataBrowser/Core/ClientProxy.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Keeps the list of targets, turns raw input into the parts and files that targets read, and
// builds bytes in the same layouts for seeds. The encoders mirror the decoders: JoinParts writes
// what SplitInput reads, and RepeatedInput writes what RepeatedBytes expands, so each pair must
// change together. Files go under one scratch folder, made on first use. The drawing port, window
// and text objects are function statics that are kept between calls, so what one input leaves in
// them is there for the next.
constexpr SInt16 kDrawingDepth = 32;
constexpr Rect kWindowBounds { 40, 40, 240, 340 };
constexpr RUVInitOptions kImagesAndSounds = 6;
/// Where a drop lands, from the top left of the window's content.
constexpr Point kDropPoint { 5, 1 };

/// Removes the scratch folder when the process ends, but not when a child that it forked does.
class ScratchFolderOwner {
public:
    ScratchFolderOwner()
        : fOwner(getpid())
    {
        // The temporary directory comes from TMPDIR, so LLVMFuzzerInitialize has to set that
        // variable before anything calls ScratchFolder.
        fPath = std::filesystem::temp_directory_path() / "plexa-fuzz-XXXXXX";
        // mkdtemp replaces the X's inside the string's own buffer, so fPath then holds the real
        // name. A failure clears it, which tells the destructor that there is nothing to remove.
        if (mkdtemp(fPath.data()) == nullptr)
            fPath.clear();
    }
    ~ScratchFolderOwner()
    {
        // A forked child that exits normally destroys its own copy of this object, hence the
        // process ID test. Passing an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        if (!fPath.empty() && getpid() == fOwner)
            std::filesystem::remove_all(fPath, ignored);
    }

    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
    pid_t fOwner;
};

}

// The list is built on the first call, so registrations in other source files can add to it during
// static initialisation, in whatever order those files come.
std::vector<FuzzTarget>& FuzzTargets()
{
    static std::vector<FuzzTarget> sTargets;
    return sTargets;
}

void CopyBytes(void* outTo, const void* inFrom, size_t inCount)
{
    // memcpy needs valid pointers even for a count of zero.
    if (inCount != 0)
        std::memcpy(outTo, inFrom, inCount);
}

// With a count of 2, the bytes 00 02 41 42 43 split into 41 42 and 43. The parts are views into
// the input, not copies, so the input must outlive them.
std::vector<ByteSpan> SplitInput(ByteSpan inInput, size_t inCount)
{
    BigEndianReader reader(inInput);
    std::vector<ByteSpan> parts;
    for (size_t part = 1; part < inCount; ++part)
        parts.push_back(reader.ReadBytes(std::min<size_t>(reader.Read<UInt16>(), reader.Remaining())));
    parts.push_back(reader.ReadBytes(reader.Remaining()));
    return parts;
}

std::vector<UInt8> RepeatedBytes(ByteSpan inInput)
{
    BigEndianReader reader(inInput);
    // A shift evaluates its left operand first, so the count is read before the shift byte: 00 03
    // 01 gives 3 << 1 = 6. With the shift capped at 10, the largest count is 67,107,840, which
    // fits 32 bits.
    const UInt32 count = UInt32(reader.Read<UInt16>()) << std::min(reader.Read<UInt8>(), kMostRepeatShift);
    const std::vector<ByteSpan> parts = SplitInput(reader.ReadBytes(reader.Remaining()), 3);
    std::vector<UInt8> bytes;
    // The size never passes the limit, so the subtraction cannot wrap. Once the buffer is full
    // this adds nothing, and the tail is dropped.
    const auto append = [&](ByteSpan inPart) {
        bytes.insert(bytes.end(), inPart.begin(),
            inPart.begin() + std::min(inPart.size(), kLongestRepeatedInput - bytes.size()));
    };
    append(parts[0]);
    // An empty unit would never fill the buffer, and the loop would run through the whole count
    // for nothing.
    if (!parts[1].empty()) {
        bytes.reserve(
            std::min(kLongestRepeatedInput, bytes.size() + size_t(count) * parts[1].size() + parts[2].size()));
        for (UInt32 unit = 0; unit < count && bytes.size() < kLongestRepeatedInput; ++unit)
            append(parts[1]);
    }
    append(parts[2]);
    return bytes;
}

std::vector<UInt8> RepeatedInput(
    UInt32 inCount, std::string_view inHead, std::string_view inUnit, std::string_view inTail)
{
    // The smallest shift that brings the count into 16 bits; a count that needs more is rounded down.
    UInt8 shift = 0;
    // 200,001 needs a shift of 2 and is stored as 50,000, which reads back as 200,000 units.
    while (shift < kMostRepeatShift && (inCount >> shift) > UINT16_MAX)
        ++shift;
    BigEndianWriter writer;
    writer.Write<UInt16>(UInt16(std::min<UInt32>(inCount >> shift, UINT16_MAX))).Write<UInt8>(shift);
    // The head and the unit must each fit a 16-bit length; the tail has no length and may be
    // longer.
    writer.Write<UInt16>(inHead.size()).WriteBytes(inHead.data(), inHead.size());
    writer.Write<UInt16>(inUnit.size()).WriteBytes(inUnit.data(), inUnit.size());
    writer.WriteBytes(inTail.data(), inTail.size());
    return writer.Take();
}

// Comparing i + 1 with the size, rather than i with the size less one, keeps an empty list from
// wrapping. Each part but the last must be under 65,536 bytes.
std::vector<UInt8> JoinParts(const std::vector<std::vector<UInt8>>& inParts)
{
    BigEndianWriter writer;
    for (size_t i = 0; i < inParts.size(); ++i) {
        if (i + 1 < inParts.size())
            writer.Write<UInt16>(inParts[i].size());
        writer.WriteBytes(inParts[i].data(), inParts[i].size());
    }
    return writer.Take();
}

// The entry borrows the data's address, so the bytes must stay alive until the resource file is
// written.
RMResourceEntry EntryOf(ResType inType, ResID inID, ByteSpan inData)
{
    return { inType, inID, nullptr, inData.data(), static_cast<Size>(inData.size()) };
}

// Each scope writes to the same path, so two should not be alive at once. If a step fails, fFile
// keeps its initial value and the destructor closes nothing.
ResourceFileScope::ResourceFileScope(const std::vector<RMResourceEntry>& inEntries)
{
    const std::string path = ScratchFolder() + "/resources";
    if (RMWriteResourceFile(path.c_str(), inEntries.data(), inEntries.size()) != noErr)
        return;
    FSRef file;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr) == noErr)
        fFile = FSOpenResFile(&file, fsRdPerm);
}

ResourceFileScope::~ResourceFileScope()
{
    if (IsOpen())
        CloseResFile(fFile);
}

const std::string& ScratchFolder()
{
    static const ScratchFolderOwner sFolder;
    return sFolder.Path();
}

std::string WriteScratchFile(const std::string& inRelativePath, ByteSpan inBytes)
{
    const std::filesystem::path path = std::filesystem::path(ScratchFolder()) / inRelativePath;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a reader gets the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(inBytes.data()), static_cast<std::streamsize>(inBytes.size()));
    return path;
}

std::vector<UInt8> BytesOf(const BigEndianWriter& inWriter)
{
    return inWriter.Bytes();
}

void UseDrawingPort()
{
    static GWorldPtr sWorld = [] {
        GWorldPtr world = nullptr;
        NewGWorld(&world, kDrawingDepth, &kDrawingBounds, nullptr, nullptr, 0);
        return world;
    }();
    // The world is made once but selected on every call, since other code may have changed the
    // current port in between.
    SetGWorld(sWorld, nullptr);
}

WindowRef FuzzWindow()
{
    static WindowRef sWindow = [] {
        WindowRef window = nullptr;
        CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kWindowBounds, &window);
        return window;
    }();
    return sWindow;
}

// Both text object functions run the initialisation themselves, because either may be the first
// one called.
RUVObject KeptTextObject()
{
    static const RUVObject sObject = [] {
        RUVInitDozazirudu(nullptr, 0, kImagesAndSounds);
        const PxRect frame { { 0, 0 }, { 400, 300 } };
        RUVObject object = nullptr;
        RUVCreateObject(&frame, 0, &object);
        return object;
    }();
    return sObject;
}

RUVObject KeptTextObjectInWindow()
{
    static const RUVObject sObject = [] {
        RUVInitDozazirudu(nullptr, 0, kImagesAndSounds);
        RUVObject object = nullptr;
        RUVNewObject(nullptr, FuzzWindow(), nullptr, 0, 0, 0, 0, &object, nullptr, nullptr);
        RUVFocus(object, true);
        return object;
    }();
    return sObject;
}

void DropOnTextObject(DragRef inDrag)
{
    const RUVObject object = KeptTextObjectInWindow();
    const WindowRef window = FuzzWindow();
    Rect content {};
    GetWindowBounds(window, kWindowContentRgn, &content);
    // The mouse is in global coordinates: content at top 40, left 40 puts it at v 45, h 41.
    SetDragMouse(inDrag,
        Point { static_cast<SInt16>(content.top + kDropPoint.v), static_cast<SInt16>(content.left + kDropPoint.h) });
    SetPort(GetWindowPort(window));
    // The calls follow the order of a real drag: enter, move within, receive, then leave.
    RUVDragTracker(object, 0, kDragTrackingEnterWindow, window, inDrag, false);
    RUVDragTracker(object, 0, kDragTrackingInWindow, window, inDrag, false);
    RUVDragReceiver(object, 0, window, inDrag, false);
    RUVDragTracker(object, 0, kDragTrackingLeaveWindow, window, inDrag, false);
}

// A file that cannot be opened gives an empty vector.
std::vector<UInt8> ReadScratchFile(const std::string& inRelativePath)
{
    std::ifstream file(std::filesystem::path(ScratchFolder()) / inRelativePath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

namespace {

constexpr UInt32 kAllEnabled = 0xFFFFFFFF;
constexpr SInt16 kExtendedDataEntry = 1;

// The length is a single byte, so the text may have at most 255 bytes.
void WriteCounted(BigEndianWriter& ioWriter, std::string_view inText)
{
    ioWriter.Write<UInt8>(inText.size()).WriteBytes(inText.data(), inText.size());
}

}

void ReadDragFlavors(DragRef inDrag, size_t inMostRead)
{
    UInt16 items = 0;
    CountDragItems(inDrag, &items);
    size_t read = 0;
    // The counter is wider than the 16-bit count; a UInt16 would wrap at 65,535 items and never
    // end the loop.
    for (UInt32 index = 1; index <= items; ++index) {
        DragItemRef item = 0;
        UInt16 flavors = 0;
        if (GetDragItemReferenceNumber(inDrag, UInt16(index), &item) != noErr
            || CountDragItemFlavors(inDrag, item, &flavors) != noErr)
            continue;
        // Flavours that are skipped by the continue below still count towards the limit.
        for (UInt32 flavor = 1; flavor <= flavors && read < inMostRead; ++flavor, ++read) {
            FlavorType type = 0;
            FlavorFlags flags = 0;
            Size size = 0;
            if (GetFlavorType(inDrag, item, UInt16(flavor), &type) != noErr
                || GetFlavorFlags(inDrag, item, type, &flags) != noErr
                || GetFlavorDataSize(inDrag, item, type, &size) != noErr || size < 0)
                continue;
            // The extra byte gives the buffer an address even for an empty flavour.
            std::vector<UInt8> buffer(size_t(size) + 1);
            // A flavour of 10 bytes is asked for at offsets 0, 5 and 11, with the full 10 bytes
            // requested each time.
            for (const UInt32 offset : { UInt32(0), UInt32(size / 2), UInt32(size) + 1 }) {
                Size asked = size;
                GetFlavorData(inDrag, item, type, buffer.data(), &asked, offset);
            }
        }
    }
}

std::vector<UInt8> MenuResourceBytes(MenuID inMenuID, std::string_view inTitle, const std::vector<std::string>& inItems)
{
    BigEndianWriter writer;
    writer.Write<MenuID>(inMenuID).Write<Point>({}).Write<SInt16>(0).Write<SInt16>(0).Write<UInt32>(kAllEnabled);
    WriteCounted(writer, inTitle);
    for (const std::string& item : inItems) {
        WriteCounted(writer, item);
        // The second character of the text serves as the command key, so "Open" gets 'p'.
        writer.Write<UInt8>(0).Write<UInt8>(item.size() > 1 ? item[1] : 0).Write<UInt8>(0).Write<UInt8>(0);
    }
    // A zero length ends the item list, so an empty string among the items would end it early.
    return writer.Write<UInt8>(0).Take();
}

std::vector<UInt8> ExtendedMenuResourceBytes(UInt16 inVersion, UInt16 inItems)
{
    BigEndianWriter writer;
    writer.Write<UInt16>(inVersion).Write<UInt16>(inItems);
    for (UInt16 item = 1; item <= inItems; ++item) {
        // Item 1 gets the command 'cmd1' and item 2 'cmd2'.
        writer.Write<SInt16>(kExtendedDataEntry).Write<UInt32>('cmd0' + item).Write<UInt8>(item).Write<UInt8>(0);
        writer.Write<UInt32>(0).Write<UInt32>(0).Write<UInt32>(item).Write<UInt32>(item % 2);
        writer.Write<MenuID>(0).Write<SInt16>(0).Write<SInt16>(0);
    }
    return writer.Take();
}

std::vector<UInt8> MenuColorResourceBytes(MenuID inMenuID, SInt16 inCount)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(inCount);
    for (SInt32 item = 0; item < inCount; ++item) {
        writer.Write<MenuID>(inMenuID).Write<SInt16>(static_cast<SInt16>(item));
        for (UInt16 color = 0; color < 4; ++color)
            writer.Write<RGBColor>({ static_cast<UInt16>(color * 0x4000), 0, 0xFFFF });
        writer.Write<SInt16>(0);
    }
    return writer.Take();
}

std::vector<UInt8> ControlResourceBytes(
    Rect inBounds, SInt16 inValue, SInt16 inMinimum, SInt16 inMaximum, SInt16 inProcID, std::string_view inTitle)
{
    constexpr UInt16 kVisible = 0x0100;
    BigEndianWriter writer;
    // The resource stores the maximum before the minimum, the reverse of the parameter order.
    writer.Write<Rect>(inBounds).Write<SInt16>(inValue).Write<UInt16>(kVisible).Write<SInt16>(inMaximum);
    writer.Write<SInt16>(inMinimum).Write<SInt16>(inProcID).Write<SInt32>(0);
    WriteCounted(writer, inTitle);
    return writer.Take();
}

Handle NewHandleWith(ByteSpan inBytes)
{
    const Handle handle = NewHandle(static_cast<Size>(inBytes.size()));
    std::ranges::copy(inBytes, *handle);
    return handle;
}

// The bytes are copied before the handle goes; the caller must not use or dispose of it
// afterwards.
std::vector<UInt8> TakeHandleBytes(Handle inHandle)
{
    std::vector<UInt8> bytes(*inHandle, *inHandle + GetHandleSize(inHandle));
    DisposeHandle(inHandle);
    return bytes;
}

std::vector<UInt8> TakeDataBytes(KyDataRef inData)
{
    std::vector<UInt8> bytes(KyDataGetBytePtr(inData), KyDataGetBytePtr(inData) + KyDataGetLength(inData));
    KyRelease(inData);
    return bytes;
}

std::vector<UInt8> TextRangeArrayBytes(std::initializer_list<TextRange> inRanges)
{
    // Counting from the offset of fRange leaves out the range that the struct itself declares. The
    // fields are in the machine's own byte order, unlike the writers' big-endian output.
    std::vector<UInt8> bytes(offsetof(TextRangeArray, fRange) + inRanges.size() * sizeof(TextRange));
    auto* array = reinterpret_cast<TextRangeArray*>(bytes.data());
    array->fNumOfRanges = static_cast<SInt16>(inRanges.size());
    std::ranges::copy(inRanges, array->fRange);
    return bytes;
}

void FillOpenedBrowserContainer(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    if (inMessage != kContainerOpenedNotification)
        return;
    // Opening item 1 adds 10 and 11, and opening 11 adds 110 and 111, so different containers get
    // different children.
    const DataBrowserItemID children[] = { inItem * 10, inItem * 10 + 1 };
    AddDataBrowserItems(inBrowser, inItem, 2, children, 0);
}
