// The reader and the writer of resource files.

#include "System/Resources/ResourceFile.h"

#include "Support/CallGuard.h"
#include "System/Files/FileNodes.h"
#include "System/Files/HostFiles.h"

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr FourCharCode kFileSignature = 'rsc1';
// The writer pads up to this boundary before each resource's bytes, and the reader refuses an
// index with an offset off it, so both sides must change together.
constexpr size_t kDataAlignment = 8;
/// Most indexes fit in the first piece read.
constexpr size_t kFirstIndexPiece = 64 * 1024;
// An entry with an empty name, down to its length byte: 4 + 2 + 4 + 4 + 1 = 15 bytes.
constexpr size_t kSmallestIndexEntry = sizeof(ResType) + sizeof(ResID) + 2 * sizeof(UInt32) + sizeof(UInt8);

// The order of the sorted index: by type, then by id as a signed number. The binary searches by
// key and by type both rest on it.
std::pair<ResType, ResID> KeyOf(const StoredResource& inResource)
{
    return { inResource.type, inResource.id };
}

// Runs before anything is written. Null data is accepted for a size of 0, and a repeated type and
// id is refused because the reader would reject the whole file for it.
OSErr CheckEntries(std::span<const RMResourceEntry> inEntries)
{
    std::set<std::pair<ResType, ResID>> keys;
    for (const RMResourceEntry& entry : inEntries) {
        if (entry.size < 0 || (entry.data == nullptr && entry.size != 0))
            return paramErr;
        if (!keys.emplace(entry.type, entry.id).second)
            return addResFailed;
    }
    return noErr;
}

}

OSErr ResourceFile::Open(const FSRef* inFile, std::unique_ptr<ResourceFile>& outFile)
{
    const auto item = LocateFileRef(inFile);
    return item ? Open(item->path, outFile) : OSErr(fnfErr);
}

bool ResourceFile::IsResourceFile(const std::filesystem::path& inPath)
{
    // Without O_NONBLOCK, opening a FIFO here would wait for a writer. A file shorter than the
    // signature gives a short read and so counts as no resource file.
    const FileDescriptor descriptor(open(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    UInt8 signature[sizeof(FourCharCode)];
    return descriptor.IsOpen() && pread(descriptor.Get(), signature, sizeof(signature), 0) == sizeof(signature)
        && BigEndianReader(ByteSpan(signature, sizeof(signature))).Read<FourCharCode>() == kFileSignature;
}

OSErr ResourceFile::Open(const std::filesystem::path& inPath, std::unique_ptr<ResourceFile>& outFile)
{
    FileDescriptor descriptor(open(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status;
    if (!descriptor.IsOpen() || fstat(descriptor.Get(), &status) != 0)
        return StatusFromErrno();
    // Keeps the cast of the length to 32 bits below lossless.
    if (status.st_size > INT32_MAX)
        return mapReadErr;

    auto file = std::make_unique<ResourceFile>(std::move(descriptor), static_cast<UInt32>(status.st_size));
    if (!file->ReadIndex())
        return mapReadErr;
    outFile = std::move(file);
    return noErr;
}

bool ResourceFile::ReadIndex()
{
    // Where the index ends shows only once it is read, so it is read in growing pieces from the front.
    for (size_t piece = kFirstIndexPiece;; piece *= 2) {
        // The last piece is the whole file. With an index of 100 KB in a file of 200 KB, the 64 KB
        // piece fails and the 128 KB piece succeeds.
        fIndex.resize(std::min<size_t>(piece, fLength));
        if (pread(fFile.Get(), fIndex.data(), fIndex.size(), 0) != static_cast<ssize_t>(fIndex.size()))
            return false;
        if (const auto length = ReadIndexFrom(fIndex)) {
            if (*length == fIndex.size())
                return true;
            // Only the index is kept, and the names point into it.
            fIndex.resize(*length);
            fIndex.shrink_to_fit();
            // Shrinking may move the buffer, which would leave the names pointing into freed
            // memory, so the index is parsed again from where it now lies.
            return ReadIndexFrom(fIndex).has_value();
        }
        // A cut-off index and a malformed one look alike until the whole file has been read; only
        // then is it given up.
        if (fIndex.size() == fLength)
            return false;
    }
}

std::optional<size_t> ResourceFile::ReadIndexFrom(ByteSpan inStart)
{
    BigEndianReader index(inStart);
    const bool isSigned = index.Read<FourCharCode>() == kFileSignature;
    const UInt32 count = index.Read<UInt32>();
    // The count is checked before it sizes the vector, so a damaged one cannot ask for memory out
    // of proportion to the file: 150 bytes allow at most 10 entries.
    if (!index.Ok() || !isSigned || count > fLength / kSmallestIndexEntry)
        return std::nullopt;

    fResources.resize(count);
    for (StoredResource& resource : fResources) {
        resource.type = index.Read<ResType>();
        resource.id = index.Read<ResID>();
        resource.offset = index.Read<UInt32>();
        resource.size = index.Read<UInt32>();
        resource.name = TextOf(index.ReadBytes(index.Read<UInt8>()));
        // The sum is taken in 64 bits: offset 0xFFFFFFF8 with size 16 would wrap to 8 in 32 bits
        // and pass.
        if (resource.offset % kDataAlignment != 0 || UInt64(resource.offset) + resource.size > fLength)
            return std::nullopt;
    }
    std::ranges::sort(fResources, {}, KeyOf);
    // Sorting has put equal keys side by side, so comparing neighbours finds every duplicate.
    if (!index.Ok() || std::ranges::adjacent_find(fResources, {}, KeyOf) != fResources.end())
        return std::nullopt;
    return index.Position();
}

const StoredResource* ResourceFile::Find(ResType inType, ResID inID) const
{
    const auto found = std::ranges::equal_range(fResources, std::pair(inType, inID), {}, KeyOf);
    return found.empty() ? nullptr : &found.front();
}

bool ResourceFile::Read(const StoredResource& inResource, UInt8* outBytes) const
{
    // Signed, so that pread's -1 compares as a failure; a short read fails too.
    const ssize_t wanted = inResource.size;
    return inResource.size == 0 || pread(fFile.Get(), outBytes, inResource.size, inResource.offset) == wanted;
}

const UInt8* ResourceFile::Data(const StoredResource& inResource) const
{
    // An empty resource gets a real address, which leaves null to mean a failed read.
    static constexpr UInt8 kNoData = 0;
    if (inResource.size == 0)
        return &kNoData;
    const std::scoped_lock lock(fReadLock);
    // Keyed by place and size, so a repeated request gets the same copy. A failed read leaves a
    // null entry behind, and the next call tries again.
    auto& bytes = fRead[{ inResource.offset, inResource.size }];
    if (bytes == nullptr) {
        auto read = std::make_unique_for_overwrite<UInt8[]>(inResource.size);
        if (!Read(inResource, read.get()))
            return nullptr;
        bytes = std::move(read);
    }
    return bytes.get();
}

OSStatus RMOpenResourceFileRef(const FSRef* inFile, UInt32, UInt32, MappedResourceFileRef* outFile)
try {
    if (outFile == nullptr)
        return gResourceError = paramErr;
    std::unique_ptr<ResourceFile> file;
    // On failure the pointer stays empty and the caller receives null; on success the caller owns
    // the file until RMCloseResourceFile.
    gResourceError = ResourceFile::Open(inFile, file);
    *outFile = file.release();
    return gResourceError;
}
PX_CATCH(memFullErr)

void RMCloseResourceFile(MappedResourceFileRef inFile)
{
    // The bytes handed out by RMGetResource belong to the file and go with it.
    delete inFile;
}

const void* RMGetResource(MappedResourceFileRef inFile, ResType inType, ResID inID, Size* outSize, UInt32)
try {
    // Until the answer is known, the error is a shortage: a copy that memory is too short for is not a missing
    // resource, and a caller that remembers what it did not find would otherwise go without it for good.
    gResourceError = memFullErr;
    const StoredResource* resource = inFile != nullptr ? inFile->Find(inType, inID) : nullptr;
    const UInt8* data = resource != nullptr ? inFile->Data(*resource) : nullptr;
    gResourceError = resource == nullptr ? resNotFound : data == nullptr ? mapReadErr : noErr;
    StoreIfWanted(outSize, data != nullptr ? resource->size : 0);
    return data;
}
PX_CATCH(nullptr)

namespace {

std::span<const StoredResource> ResourcesOfType(MappedResourceFileRef inFile, ResType inType)
{
    if (inFile == nullptr)
        return {};
    const auto all = inFile->Resources();
    // Searching by type alone works because type comes first in the sort order.
    const auto [first, last] = std::ranges::equal_range(all, inType, {}, &StoredResource::type);
    return { first, last };
}

}

ItemCount RMGetResourceCount(MappedResourceFileRef inFile, ResType inType)
try {
    return ResourcesOfType(inFile, inType).size();
}
PX_CATCH(ItemCount {})

const void* RMGetIndexedResource(
    MappedResourceFileRef inFile, ResType inType, ItemCount inIndex, Size* outSize, ResID* outID, StringPtr outName)
try {
    const auto resources = ResourcesOfType(inFile, inType);
    StoreIfWanted(outSize, 0);
    // Indexes start at 1; refusing 0 also keeps the unsigned subtraction below from wrapping.
    if (inIndex < 1 || inIndex > resources.size()) {
        gResourceError = resNotFound;
        return nullptr;
    }
    const StoredResource& resource = resources[inIndex - 1];
    StoreIfWanted(outID, resource.id);
    if (outName != nullptr)
        StoreCounted(resource.name, outName);
    return RMGetResource(inFile, inType, resource.id, outSize, 0);
}
PX_CATCH(nullptr)

OSStatus RMWriteResourceFile(const char* inPath, const RMResourceEntry* inEntries, ItemCount inCount)
try {
    if (inPath == nullptr || (inEntries == nullptr && inCount != 0))
        return paramErr;
    const std::span entries(inEntries, inCount);
    if (const OSErr status = CheckEntries(entries))
        return status;

    BigEndianWriter writer;
    writer.Write<FourCharCode>(kFileSignature).Write<UInt32>(inCount);
    std::vector<size_t> offsetPositions;
    for (const RMResourceEntry& entry : entries) {
        Str255 name;
        StoreCounted(entry.name != nullptr ? entry.name : "", name);
        // Remembers where the offset field will stand, right after the id; it is written as 0
        // until the data's place is known.
        offsetPositions.push_back(writer.Write<ResType>(entry.type).Write<ResID>(entry.id).Position());
        writer.Write<UInt32>(0).Write<UInt32>(entry.size).WriteCountedString(name);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        // Align pads first, and the position it yields is both patched into the index and where
        // the bytes go. One entry with a 3-letter name and 5 bytes: the index ends at 8 + 18 = 26,
        // the data starts at 32 and the file ends at 37.
        writer.Patch<UInt32>(offsetPositions[i], writer.Align(kDataAlignment).Position());
        writer.WriteBytes(BytesOf(entries[i].data, entries[i].size));
    }
    return ReplaceFileBytes(inPath, writer.Bytes());
}
PX_CATCH(memFullErr)
