// The table of file nodes, which file references and specifications index.

#include "System/Files/FileNodes.h"

#include "Support/ScopeGuard.h"
#include "System/Bytes.h"
#include "System/Files/HostFiles.h"

#include <charconv>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;

namespace {

// Gives files numbers that stay with them for the life of the process, and finds the file again
// from its number even after a move. A reference carries a node number, while a specification
// carries a volume, a folder number and a name. NodeNumber, LocateNode, VolumeNumber and
// LocateVolume take the table's lock, which isn't recursive, so none may call another while
// holding it. The helpers they run under the lock work on paths and identities and leave the table
// alone.
constexpr FourCharCode kRefSignature = 'fref';
// Volume numbers count down from here: the first volume met is -100, the second -101.
constexpr FSVolumeRefNum kFirstVolume = -100;
/// Node numbers start above the number of the volume roots, so that no other folder passes for one.
constexpr UInt32 kFirstNodeNumber = fsRtDirID + 1;
constexpr UInt64 kNanosecondsPerSecond = 1'000'000'000;

// A search for a moved file starts this many folders above it at most, and reads this many entries in all.
constexpr int kSearchLevels = 3;
constexpr size_t kSearchBudget = 20'000;

// A name too long for a specification is replaced by this mark, which no true name holds, and the node's number.
constexpr std::string_view kNodeNameMark = "/#";

// A node's number is its index in nodes plus kFirstNodeNumber, and numbers finds it by identity.
// Published entries are never removed or reordered, as callers keep the numbers.
struct NodeTable {
    std::mutex lock;
    std::vector<FileLocation> nodes;
    std::map<FileIdentity, UInt32> numbers;
    std::vector<FileLocation> volumes;
};

NodeTable& Table()
{
    static Immortal<NodeTable> sTable;
    return *sTable;
}

std::optional<FileIdentity> Identify(const fs::path& inPath)
{
    struct statx status;
    // A symbolic link is identified as itself and not as its target.
    if (statx(AT_FDCWD, inPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &status) != 0)
        return std::nullopt;
    // Birth time tells a file from a later one that was given the same inode number; 0 stands for
    // a file system that has none.
    const bool hasBirth = (status.stx_mask & STATX_BTIME) != 0;
    return FileIdentity { makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
        hasBirth ? status.stx_btime.tv_sec * kNanosecondsPerSecond + status.stx_btime.tv_nsec : 0 };
}

/// Searches breadth first, leaving out a folder that has been searched already.
std::optional<fs::path> SearchTree(
    const fs::path& inTop, const fs::path& inSkipped, const FileIdentity& inSought, size_t& ioBudget)
{
    for (std::deque<fs::path> folders { inTop }; !folders.empty() && ioBudget > 0; folders.pop_front()) {
        const auto identity = Identify(folders.front());
        // A folder on another device is passed over, since the device is part of the identity
        // sought.
        DIR* folder = identity && identity->device == inSought.device ? opendir(folders.front().c_str()) : nullptr;
        if (folder == nullptr)
            continue;
        const ScopeExit closer([&] { closedir(folder); });
        // The budget falls for entries that are skipped too, as continue still runs the loop's
        // last part.
        for (const dirent* entry; ioBudget > 0 && (entry = readdir(folder)) != nullptr; --ioBudget) {
            const std::string_view name = entry->d_name;
            const bool isFolder = entry->d_type == DT_DIR;
            // Comparing the inode from the directory entry spares a statx call for most files; the
            // full identity is checked below.
            if (name == "." || name == ".." || (!isFolder && entry->d_ino != inSought.inode))
                continue;
            const fs::path path = folders.front() / name;
            if (Identify(path) == inSought)
                return path;
            if (isFolder && path != inSkipped)
                folders.push_back(path);
        }
    }
    return std::nullopt;
}

std::optional<fs::path> SearchNearby(const FileLocation& inLastSeen)
{
    size_t budget = kSearchBudget;
    fs::path searched;
    fs::path folder = inLastSeen.path.parent_path();
    // For /a/b/c/d the search covers /a/b/c, then /a/b without c, then /a. The root is its own
    // parent, so there folder equals searched and the climb ends.
    for (int level = 0; level < kSearchLevels && folder != searched; ++level) {
        if (auto found = SearchTree(folder, searched, inLastSeen.identity, budget))
            return found;
        searched = std::exchange(folder, folder.parent_path());
    }
    return std::nullopt;
}

/// The folder that holds an item on its own volume; none for a volume's root.
std::optional<FileLocation> ParentFolder(const FileLocation& inLocation)
{
    const auto parent = LocateFile(inLocation.path.parent_path());
    // The root directory is its own parent, and a mount point's parent lies on another device;
    // both count as volume roots.
    if (!parent || parent->path == inLocation.path || parent->identity.device != inLocation.identity.device)
        return std::nullopt;
    return parent;
}

FileLocation VolumeRoot(FileLocation inLocation)
{
    while (const auto parent = ParentFolder(inLocation))
        inLocation = *parent;
    return inLocation;
}

/// A volume's root stands in its parent under its own name, or under none.
OSErr PathOfVolumeRoot(FSVolumeRefNum inVolume, std::string_view inName, fs::path& outPath)
{
    const auto root = LocateVolume(inVolume);
    if (!root)
        return nsvErr;
    // The root directory has an empty file name, so no other name matches it.
    if (!inName.empty() && inName != root->path.filename().native())
        return fnfErr;
    outPath = root->path;
    return noErr;
}

}

std::optional<FileLocation> LocateFile(const fs::path& inPath)
{
    std::error_code error;
    const fs::path path = CanonicalPath(inPath, error);
    const auto identity = error ? std::nullopt : Identify(path);
    if (!identity)
        return std::nullopt;
    return FileLocation { path, *identity };
}

std::optional<FileLocation> RelocateFile(const FileLocation& inLastSeen, bool inSearch)
{
    // The old path wins if the same file is still there, then a nearby file with the same
    // identity. Failing both, whatever now stands at the old path is taken, as after a file was
    // replaced by a new copy.
    if (Identify(inLastSeen.path) == inLastSeen.identity)
        return inLastSeen;
    const auto moved = inSearch ? SearchNearby(inLastSeen) : std::nullopt;
    return LocateFile(moved.value_or(inLastSeen.path));
}

UInt32 NodeNumber(const FileLocation& inLocation)
{
    const std::lock_guard guard(Table().lock);
    if (const auto found = Table().numbers.find(inLocation.identity); found != Table().numbers.end()) {
        // The file may have been renamed since, so the newest path replaces the stored one.
        Table().nodes[found->second - kFirstNodeNumber] = inLocation;
        return found->second;
    }
    // The node comes first, so that a number that memory was too short for names none.
    Table().nodes.push_back(inLocation);
    // If the map can't take the number, the node just added is taken off again, and the next one
    // gets the same index.
    ScopeExit forget([] { Table().nodes.pop_back(); });
    const UInt32 number = Table().nodes.size() - 1 + kFirstNodeNumber;
    Table().numbers.emplace(inLocation.identity, number);
    forget.Dismiss();
    return number;
}

UInt32 FolderNumber(const FileLocation& inLocation)
{
    return ParentFolder(inLocation) ? NodeNumber(inLocation) : UInt32 { fsRtDirID };
}

std::optional<FileLocation> LocateNode(UInt32 inNumber)
{
    const std::lock_guard guard(Table().lock);
    if (inNumber < kFirstNodeNumber || inNumber - kFirstNodeNumber >= Table().nodes.size())
        return std::nullopt;
    FileLocation& node = Table().nodes[inNumber - kFirstNodeNumber];
    const auto present = RelocateFile(node, true);
    // A new path is remembered, which spares the next call the search. A file not found keeps its
    // node and may turn up later.
    if (present)
        node = *present;
    return present;
}

FSRef MakeFileRef(const FileLocation& inLocation)
{
    FSRef ref {};
    BigEndianWriter writer;
    writer.Write<FourCharCode>(kRefSignature).Write<UInt32>(NodeNumber(inLocation));
    CopyWhatFits(writer.Bytes(), ref.hidden, sizeof ref.hidden);
    return ref;
}

std::optional<FileLocation> LocateFileRef(const FSRef* inRef)
{
    BigEndianReader reader(inRef, sizeof(FSRef));
    return reader.Read<FourCharCode>() == kRefSignature ? LocateNode(reader.Read<UInt32>()) : std::nullopt;
}

FSVolumeRefNum VolumeNumber(const FileLocation& inLocation)
{
    const std::lock_guard guard(Table().lock);
    auto& volumes = Table().volumes;
    const size_t index = std::ranges::find(volumes, inLocation.identity.device, [](const FileLocation& inRoot) {
        return inRoot.identity.device;
    }) - volumes.begin();
    // The new root lands at the index computed above, which equalled the size before the addition.
    if (index == volumes.size())
        volumes.push_back(VolumeRoot(inLocation));
    return static_cast<FSVolumeRefNum>(kFirstVolume - index);
}

std::optional<FileLocation> LocateVolume(FSVolumeRefNum inVolume)
{
    const std::lock_guard guard(Table().lock);
    // -101 gives index 1. A number above -100 gives a negative difference, which turns into a huge
    // unsigned index and fails the test.
    const size_t index = kFirstVolume - inVolume;
    return index < Table().volumes.size() ? LocateFile(Table().volumes[index].path) : std::nullopt;
}

FSSpec MakeFileSpec(const FileLocation& inLocation)
{
    FSSpec spec {};
    spec.vRefNum = VolumeNumber(inLocation);
    const auto parent = ParentFolder(inLocation);
    // A volume's root gets fsRtParID as its parent, and an item directly inside it gets fsRtDirID
    // through FolderNumber.
    spec.parID = parent ? FolderNumber(*parent) : UInt32 { fsRtParID };
    std::string name = inLocation.path.filename();
    if (name.size() >= sizeof spec.name)
        name = std::string(kNodeNameMark) + std::to_string(NodeNumber(inLocation));
    StoreCounted(name, spec.name);
    return spec;
}

OSErr PathOfFileSpec(const FSSpec* inSpec, fs::path& outPath)
{
    if (inSpec == nullptr || inSpec->name[0] >= sizeof inSpec->name)
        return paramErr;
    const std::string_view name = TextOf(CountedBytes(inSpec->name));
    // The mark holds a slash, so it must be handled before the test below that refuses slashes.
    if (name.starts_with(kNodeNameMark)) {
        UInt32 number = 0;
        // Text that isn't a number leaves 0, which lies below the first node number and ends in
        // fnfErr.
        std::from_chars(name.data() + kNodeNameMark.size(), name.data() + name.size(), number);
        const auto node = LocateNode(number);
        if (!node)
            return fnfErr;
        outPath = node->path;
        return noErr;
    }
    // A name must be a single path component, or it could lead out of the folder.
    if (name.find('/') != name.npos || name.find('\0') != name.npos || name == "." || name == "..")
        return bdNamErr;
    if (inSpec->parID == fsRtParID)
        return PathOfVolumeRoot(inSpec->vRefNum, name, outPath);
    const auto folder = inSpec->parID == fsRtDirID ? LocateVolume(inSpec->vRefNum) : LocateNode(inSpec->parID);
    if (!folder)
        return dirNFErr;
    // The item itself need not exist, so a specification can name a file yet to be created.
    outPath = name.empty() ? folder->path : folder->path / name;
    return noErr;
}
