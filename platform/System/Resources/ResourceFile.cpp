// The reader and the writer of resource files.

#include "System/Resources/ResourceFile.h"

#include "System/Files/FileNodes.h"
#include "System/Files/HostFiles.h"

#include <fcntl.h>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

constexpr FourCharCode kFileSignature = 'rsc1';
constexpr size_t kDataAlignment = 8;
constexpr size_t kSmallestIndexEntry = sizeof(ResType) + sizeof(ResID) + 2 * sizeof(UInt32) + sizeof(UInt8);

std::pair<ResType, ResID> KeyOf(const StoredResource& inResource)
{
    return { inResource.type, inResource.id };
}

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
    if (!item)
        return fnfErr;
    const FileDescriptor descriptor(open(item->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status;
    if (!descriptor.IsOpen() || fstat(descriptor.Get(), &status) != 0)
        return StatusFromErrno();
    const void* mapping = status.st_size <= INT32_MAX
        ? mmap(nullptr, status.st_size, PROT_READ, MAP_PRIVATE, descriptor.Get(), 0)
        : MAP_FAILED;
    if (mapping == MAP_FAILED)
        return mapReadErr;

    auto file = std::make_unique<ResourceFile>(BytesOf(mapping, status.st_size));
    if (!file->ReadIndex())
        return mapReadErr;
    outFile = std::move(file);
    return noErr;
}

OpaqueMappedResourceFile::~OpaqueMappedResourceFile()
{
    munmap(const_cast<UInt8*>(fMapping.data()), fMapping.size());
}

bool ResourceFile::ReadIndex()
{
    BigEndianReader index(fMapping);
    BigEndianReader data(fMapping);
    const bool isSigned = index.Read<FourCharCode>() == kFileSignature;
    const UInt32 count = index.Read<UInt32>();
    if (!isSigned || !index.Holds(count, kSmallestIndexEntry))
        return false;

    fResources.resize(count);
    for (StoredResource& resource : fResources) {
        resource.type = index.Read<ResType>();
        resource.id = index.Read<ResID>();
        data.Seek(index.Read<UInt32>());
        if (data.Position() % kDataAlignment != 0)
            return false;
        resource.data = data.ReadBytes(index.Read<UInt32>());
        resource.name = TextOf(index.ReadBytes(index.Read<UInt8>()));
    }
    std::ranges::sort(fResources, {}, KeyOf);
    return index.Ok() && data.Ok() && std::ranges::adjacent_find(fResources, {}, KeyOf) == fResources.end();
}

const StoredResource* ResourceFile::Find(ResType inType, ResID inID) const
{
    const auto found = std::ranges::equal_range(fResources, std::pair(inType, inID), {}, KeyOf);
    return found.empty() ? nullptr : &found.front();
}

OSStatus RMOpenResourceFileRef(const FSRef* inFile, UInt32, UInt32, MappedResourceFileRef* outFile)
{
    if (outFile == nullptr)
        return gResourceError = paramErr;
    std::unique_ptr<ResourceFile> file;
    gResourceError = ResourceFile::Open(inFile, file);
    *outFile = file.release();
    return gResourceError;
}

void RMCloseResourceFile(MappedResourceFileRef inFile)
{
    delete inFile;
}

const void* RMGetResource(MappedResourceFileRef inFile, ResType inType, ResID inID, Size* outSize, UInt32)
{
    const StoredResource* resource = inFile != nullptr ? inFile->Find(inType, inID) : nullptr;
    gResourceError = resource != nullptr ? noErr : resNotFound;
    StoreIfWanted(outSize, resource != nullptr ? resource->data.size() : 0);
    return resource != nullptr ? resource->data.data() : nullptr;
}

OSStatus RMWriteResourceFile(const char* inPath, const RMResourceEntry* inEntries, ItemCount inCount)
{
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
        offsetPositions.push_back(writer.Write<ResType>(entry.type).Write<ResID>(entry.id).Position());
        writer.Write<UInt32>(0).Write<UInt32>(entry.size).WriteCountedString(name);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        writer.Patch<UInt32>(offsetPositions[i], writer.Align(kDataAlignment).Position());
        writer.WriteBytes(BytesOf(entries[i].data, entries[i].size));
    }
    return ReplaceFileBytes(inPath, writer.Bytes());
}
