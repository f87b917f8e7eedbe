// A resource file, indexed and checked.
#pragma once

#include <Platform/Resources.h>

#include "Support/ByteStream.h"
#include "System/Files/HostFiles.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

/// The status that ResError answers on this thread.
inline thread_local OSErr gResourceError = noErr;

struct StoredResource {
    ResType type;
    ResID id;
    std::string_view name;
    UInt32 offset; ///< Where the data begins in the file that lists the resource.
    UInt32 size;
    const UInt8* bytes = nullptr; ///< The data itself, for a resource that is kept in memory and not in a file.
};

/// The file holds a signature and a count; then for each resource its type, its ID, the offset and the size of its
/// data, and its name as a counted string; then the data, each block aligned to 8. Only the index is kept; the data
/// is read when it is asked for, so that no more of the file comes into memory than is used.
struct OpaqueMappedResourceFile {
public:
    static OSErr Open(const FSRef* inFile, std::unique_ptr<OpaqueMappedResourceFile>& outFile);
    static OSErr Open(const std::filesystem::path& inPath, std::unique_ptr<OpaqueMappedResourceFile>& outFile);
    /// Whether the file begins as a resource file does.
    static bool IsResourceFile(const std::filesystem::path& inPath);

    OpaqueMappedResourceFile(FileDescriptor inFile, UInt32 inLength)
        : fFile(std::move(inFile))
        , fLength(inLength)
    {
    }
    OpaqueMappedResourceFile(const OpaqueMappedResourceFile&) = delete;

    /// By type, then by ID.
    std::span<const StoredResource> Resources() const { return fResources; }
    const StoredResource* Find(ResType inType, ResID inID) const;
    /// The data of one of the file's resources, read on first need; it lasts as long as the file. Null when the
    /// file cannot be read.
    const UInt8* Data(const StoredResource& inResource) const;
    /// Copies the data of one of the file's resources, as many bytes as its size.
    bool Read(const StoredResource& inResource, UInt8* outBytes) const;

private:
    bool ReadIndex();
    /// The length of the index, which the start of the file holds whole; nothing when it does not.
    std::optional<size_t> ReadIndexFrom(ByteSpan inStart);

    FileDescriptor fFile;
    UInt32 fLength;
    std::vector<UInt8> fIndex; ///< The names point into it.
    std::vector<StoredResource> fResources;
    mutable std::mutex fReadLock;
    mutable std::map<std::pair<UInt32, UInt32>, std::unique_ptr<UInt8[]>> fRead; ///< By offset and size.
};

using ResourceFile = OpaqueMappedResourceFile;
