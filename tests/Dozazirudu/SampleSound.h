// A small sound resource, and files of the test's folder that hold a sound the way sound files and clippings do.
#pragma once

#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <Platform/Files.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

/// A sound resource: format 1, one modifier, one buffer command pointing at a standard header of seven 8-bit samples
/// at 22 kHz. Copy it before use: reading a sound may turn its samples over for a while.
constexpr UInt8 kSoundHeaderOffset = 20;
constexpr std::array<UInt8, 49> kSoundResource { 0x00, 0x01, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x80, 0x51, 0x00, 0x00, 0x00, 0x00, 0x00, kSoundHeaderOffset, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x56,
    0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3C, 1, 2, 3, 4, 5, 6, 7 };

/// A file of the test's folder with those bytes, of that catalogue type, with a 'snd ' resource when one is given.
inline FSSpec SoundFile(
    const std::string& inName, const std::string& inData, OSType inType, const std::vector<UInt8>& inSound = {})
{
    const std::string path = (std::filesystem::canonical(TestFolder()) / inName).string();
    std::ofstream(path, std::ios::binary) << inData;
    FSRef ref {};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    FSSpec spec {};
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
    if (!inSound.empty()) {
        FSpCreateResFile(&spec, 'test', inType, 0);
        const ResFileRefNum fork = FSpOpenResFile(&spec, fsRdWrPerm);
        EXPECT_NE(fork, kResFileNotOpened);
        Handle handle = NewHandle(static_cast<Size>(inSound.size()));
        std::memcpy(*handle, inSound.data(), inSound.size());
        AddResource(handle, 'snd ', 128, nullptr);
        CloseResFile(fork);
    }
    FSCatalogInfo info {};
    info.fileInfo.fileType = inType;
    FSSetCatalogInfo(&ref, kFSCatInfoFileInfo, &info);
    return spec;
}
