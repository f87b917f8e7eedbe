// What the tests of the lower system layer share.
#pragma once

#include <Platform/Platform.h>

#include "Support/Ref.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using OwnedHandle = Owned<Handle, DisposeHandle>;

// A null handle and one whose bytes are not loaded both give "(none)", while an empty block gives
// "". The length comes from the handle, so zero bytes inside are kept.
inline std::string TextOf(Handle inHandle)
{
    return inHandle != nullptr && *inHandle != nullptr ? std::string(*inHandle, GetHandleSize(inHandle)) : "(none)";
}

inline OwnedHandle HandleWith(std::string_view inText)
{
    OwnedHandle handle;
    EXPECT_EQ(PtrToHand(inText.data(), handle.Out(), inText.size()), noErr);
    return handle;
}

/// A counted string that lasts to the end of the expression.
struct Counted {
    // The length goes in front as one byte, so "log" is stored as 3, 'l', 'o', 'g'. The text may
    // have at most 255 bytes.
    explicit Counted(std::string_view inText)
        : bytes(static_cast<char>(inText.size()) + std::string(inText))
    {
    }
    operator ConstStr255Param() const { return reinterpret_cast<ConstStr255Param>(bytes.data()); }

    std::string bytes;
};

// Links in the folder's path are resolved, so that paths compare equal as text.
inline std::filesystem::path TestPath(const std::string& inName)
{
    return std::filesystem::canonical(TestFolder()) / inName;
}

inline FSRef RefTo(const std::filesystem::path& inPath)
{
    FSRef ref {};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr), noErr) << inPath;
    return ref;
}

// Makes missing folders and replaces an existing file. The stream closes within its statement,
// before the reference is made.
inline FSRef MakeFile(const std::string& inName, std::string_view inContents = "")
{
    std::filesystem::create_directories(TestPath(inName).parent_path());
    std::ofstream(TestPath(inName), std::ios::binary) << inContents;
    return RefTo(TestPath(inName));
}

inline std::string ContentsOf(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), {} };
}
