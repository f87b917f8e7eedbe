// A pasteboard's file: a signature, the clearing, the revision, the owner, then the items with their flavors.

#include "Services/Pasteboard/PasteboardStore.h"

#include "Kybase/Strings.h"
#include "Services/Mailbox.h"
#include "Services/SessionFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr FourCharCode kFileSignature = 'pbd1';

/// An item of no more flavors than this is looked through in turn, which costs less than an index.
constexpr size_t kFlavorsFoundInTurn = 16;

/// The folder of the programs whose screen stays in memory. An escaped name begins with '_', so no display has it.
constexpr std::string_view kHeadlessFolder = "none";

/// The folder of the pasteboards that this process shares with the other programs of its display. The screens of a
/// display share its clipboard, so the screen's number is left out: ":0.1" is ":0".
std::string DisplayFolder()
{
    const auto display = ChosenDisplay();
    if (!display)
        return std::string(kHeadlessFolder);
    const size_t colon = display->rfind(':');
    const size_t screen = colon == std::string::npos ? colon : display->find('.', colon);
    return EscapedFileName(std::string_view(*display).substr(0, screen));
}

bool IsShared(const PasteboardFlavor& inFlavor)
{
    return (inFlavor.flags & kPasteboardFlavorSenderOnly) == 0;
}

ByteVector Flatten(const PasteboardContents& inContents)
{
    BigEndianWriter writer;
    writer.Write<FourCharCode>(kFileSignature).Write<UInt64>(inContents.clearing).Write<UInt32>(inContents.revision);
    WriteBlock(writer, BytesOf(inContents.owner));
    writer.Write<UInt32>(inContents.items.size());
    for (const PasteboardItem& item : inContents.items) {
        writer.Write<UInt64>(reinterpret_cast<uintptr_t>(item.id))
            .Write<UInt32>(std::ranges::count_if(item.flavors, IsShared));
        for (const PasteboardFlavor& flavor : item.flavors) {
            if (!IsShared(flavor))
                continue;
            WriteBlock(writer, BytesOf(flavor.type));
            WriteBlock(writer.Write<PasteboardFlavorFlags>(flavor.flags), flavor.data);
        }
    }
    return writer.Take();
}

PasteboardContents Unflatten(ByteSpan inBytes)
{
    BigEndianReader reader(inBytes);
    if (reader.Read<FourCharCode>() != kFileSignature)
        return {};
    PasteboardContents contents { reader.Read<UInt64>(), reader.Read<UInt32>(),
        std::string(TextOf(ReadBlock(reader))) };
    for (UInt32 items = reader.Read<UInt32>(); items > 0 && reader.Ok(); --items) {
        PasteboardItem& item = contents.items.emplace_back();
        item.id = reinterpret_cast<PasteboardItemID>(reader.Read<UInt64>());
        for (UInt32 flavors = reader.Read<UInt32>(); flavors > 0 && reader.Ok(); --flavors)
            item.flavors.push_back({ std::string(TextOf(ReadBlock(reader))), reader.Read<PasteboardFlavorFlags>(),
                ToVector(ReadBlock(reader)) });
    }
    return reader.Ok() ? std::move(contents) : PasteboardContents();
}

FileDescriptor OpenToRead(const std::filesystem::path& inPath)
{
    return FileDescriptor(open(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

/// 0 for a file that is not open.
ino_t InodeOf(const FileDescriptor& inFile)
{
    struct stat status;
    return fstat(inFile.Get(), &status) == 0 ? status.st_ino : 0;
}

}

PasteboardItem* PasteboardContents::FindItem(PasteboardItemID inItem)
{
    for (; itemsIndexed < items.size(); ++itemsIndexed)
        itemIndex.try_emplace(items[itemsIndexed].id, itemsIndexed);
    const auto found = itemIndex.find(inItem);
    return found != itemIndex.end() ? &items[found->second] : nullptr;
}

PasteboardFlavor* PasteboardItem::FindFlavor(std::string_view inType)
{
    if (flavors.size() <= kFlavorsFoundInTurn) {
        const auto found = std::ranges::find(flavors, inType, &PasteboardFlavor::type);
        return found != flavors.end() ? &*found : nullptr;
    }
    for (; flavorsIndexed < flavors.size(); ++flavorsIndexed)
        flavorIndex.try_emplace(flavors[flavorsIndexed].type, flavorsIndexed);
    const auto found = flavorIndex.find(inType);
    return found != flavorIndex.end() ? &flavors[found->second] : nullptr;
}

PasteboardFlavor* PasteboardContents::FindFlavor(PasteboardItemID inItem, std::string_view inType)
{
    PasteboardItem* item = FindItem(inItem);
    return item != nullptr ? item->FindFlavor(inType) : nullptr;
}

PasteboardStore::PasteboardStore(std::string_view inName)
{
    if (const auto folder = SessionSubfolder("pasteboards/" + DisplayFolder()))
        fPath = std::filesystem::path(*folder) / EscapedFileName(inName);
}

// The file is opened before it is read: if it is replaced in between, it is merely read again next time. Whether it
// was replaced takes one look at its name, since a receiver asks for the contents many times for each item.
PasteboardContents& PasteboardStore::Contents()
{
    struct stat status;
    const ino_t present = stat(fPath.c_str(), &status) == 0 ? status.st_ino : 0;
    if (present != fLoadedInode) {
        FileDescriptor opened = OpenToRead(fPath);
        fContents = Unflatten(ReadFileBytes(fPath).value_or(ByteVector()));
        HoldLoaded(std::move(opened));
        fFlavorTypes.clear();
    }
    return fContents;
}

void PasteboardStore::HoldLoaded(FileDescriptor inFile)
{
    fLoadedFile = std::move(inFile);
    fLoadedInode = InodeOf(fLoadedFile);
}

// The array is kept only once it is whole: one that memory cut short would hide flavors for as long as the contents
// stay as they are.
KyArrayRef PasteboardStore::FlavorTypes(const PasteboardItem& inItem)
{
    if (const auto kept = fFlavorTypes.find(inItem.id); kept != fFlavorTypes.end())
        return kept->second;
    const KyMutableArrayRef made = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    if (made == nullptr)
        return nullptr;
    auto types = Adopted<const OpaqueKyArray>(made);
    for (const PasteboardFlavor& flavor : inItem.flavors) {
        const Ref<KyStringRef> type = Kybase::MakeString(flavor.type);
        if (type == nullptr)
            return nullptr;
        KyArrayAppendValue(made, type);
    }
    if (std::cmp_not_equal(KyArrayGetCount(made), inItem.flavors.size()))
        return nullptr;
    return fFlavorTypes.emplace(inItem.id, std::move(types)).first->second;
}

bool PasteboardStore::IsOwnedHere()
{
    return Contents().owner == SessionProcessName();
}

void PasteboardStore::RemoveFile()
{
    unlink(fPath.c_str());
}

FileDescriptor PasteboardStore::Lock() const
{
    FileDescriptor folder = OpenToRead(fPath.parent_path());
    TEMP_FAILURE_RETRY(flock(folder.Get(), LOCK_EX));
    return folder;
}

OSStatus PasteboardStore::Save()
{
    if (fPath.empty())
        return noErr;
    const OSErr status = ReplaceFileBytes(fPath, Flatten(fContents));
    if (status != noErr) {
        fContents = Unflatten(ReadFileBytes(fPath).value_or(ByteVector()));
        fFlavorTypes.clear();
    }
    HoldLoaded(OpenToRead(fPath));
    return status;
}
