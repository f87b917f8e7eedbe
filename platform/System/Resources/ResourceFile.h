// A resource file, mapped and checked.
#pragma once

#include <Platform/Resources.h>

#include "Support/ByteStream.h"

#include <memory>
#include <string_view>

/// The status that ResError answers on this thread.
inline thread_local OSErr gResourceError = noErr;

struct StoredResource {
    ResType type;
    ResID id;
    std::string_view name;
    ByteSpan data;
};

/// The file holds a signature and a count; then for each resource its type, its ID, the offset and the size of its
/// data, and its name as a counted string; then the data, each block aligned to 8.
struct OpaqueMappedResourceFile {
public:
    static OSErr Open(const FSRef* inFile, std::unique_ptr<OpaqueMappedResourceFile>& outFile);

    explicit OpaqueMappedResourceFile(ByteSpan inMapping)
        : fMapping(inMapping)
    {
    }
    OpaqueMappedResourceFile(const OpaqueMappedResourceFile&) = delete;
    ~OpaqueMappedResourceFile();

    /// By type, then by ID.
    std::span<const StoredResource> Resources() const { return fResources; }
    const StoredResource* Find(ResType inType, ResID inID) const;

private:
    bool ReadIndex();

    ByteSpan fMapping;
    std::vector<StoredResource> fResources;
};

using ResourceFile = OpaqueMappedResourceFile;
