// What Kybase's tests share.
#pragma once

#include "Support/Ref.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

inline Ref<KyStringRef> String(const std::string& inText)
{
    return Adopted(KyStringCreateWithCString(nullptr, inText.c_str(), kKyStringEncodingUTF8));
}

/// The description of an object, which for a string is its text.
inline std::string Text(KyTypeRef inObject)
{
    char text[1024];
    KyStringGetCString(Adopted(KyCopyDescription(inObject)), text, sizeof(text), kKyStringEncodingUTF8);
    return text;
}

/// The description of an object that the caller was handed to release.
inline std::string Taken(KyTypeRef inObject)
{
    return Text(Adopted(inObject));
}

inline Ref<KyDataRef> Data(std::string_view inBytes)
{
    return Adopted(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(inBytes.data()), inBytes.size()));
}

inline Ref<KyURLRef> FileURL(const std::string& inPath, bool inIsDirectory = false)
{
    return Adopted(KyURLCreateWithFileSystemPath(nullptr, String(inPath), kKyURLPOSIXPathStyle, inIsDirectory));
}

inline void WriteFile(const std::filesystem::path& inPath, const std::string& inContents)
{
    std::filesystem::create_directories(inPath.parent_path());
    std::ofstream(inPath) << inContents;
}
