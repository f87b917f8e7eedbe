// The host's files as the platform needs them: owned descriptors, whole reads and replacements that are all or nothing.
#pragma once

#include "System/Bytes.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>

class FileDescriptor {
public:
    explicit FileDescriptor(int inDescriptor = -1)
        : fDescriptor(inDescriptor)
    {
    }
    FileDescriptor(FileDescriptor&& inOther) noexcept
        : fDescriptor(std::exchange(inOther.fDescriptor, -1))
    {
    }
    ~FileDescriptor();

    FileDescriptor& operator=(FileDescriptor inOther) noexcept
    {
        std::swap(fDescriptor, inOther.fDescriptor);
        return *this;
    }

    int Get() const { return fDescriptor; }
    bool IsOpen() const { return fDescriptor >= 0; }

private:
    int fDescriptor;
};

/// The platform's status for an error of the C library.
OSErr StatusFromErrno(int inError = errno);

/// Transfer until all is done, the file ends or an error comes, and return the number of bytes.
size_t ReadFully(int inDescriptor, std::span<UInt8> outBytes);
size_t WriteFully(int inDescriptor, ByteSpan inBytes);

/// The path with its links and dots resolved; empty, with the reason, when it cannot be resolved. Running out of memory
/// throws, so that a path that memory ran short for is never taken for one that is missing.
std::filesystem::path CanonicalPath(const std::filesystem::path& inPath, std::error_code& outError);

/// The contents of a regular file.
std::optional<ByteVector> ReadFileBytes(const std::filesystem::path& inPath);

/// Writes a file beside the path and renames it, so that a reader or a kill finds the old contents or the new.
OSErr ReplaceFileBytes(const std::filesystem::path& inPath, ByteSpan inBytes);

/// The entries of a folder in the order of their names; none when it cannot be read.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& inFolder);

/// Every entry below a folder: each folder's entries in the order of their names, each followed by what it holds.
/// Links to folders are not followed, and a folder that cannot be read adds nothing.
std::vector<std::filesystem::path> ListFolderTree(const std::filesystem::path& inFolder);

/// An environment variable that holds an absolute path.
std::optional<std::filesystem::path> PathFromEnvironment(const char* inVariable);
