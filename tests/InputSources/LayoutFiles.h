// Keyboard-layout files in the user's Keyboard Layouts folder, for the tests of this folder.
#pragma once

#include "Keyboards/Source/KeyboardLayoutAccess.h"

#include <Platform/Resources.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path UserLayoutsFolder()
{
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Plexa/Keyboard Layouts";
    std::filesystem::create_directories(folder);
    return folder;
}

/// A resource file with one copy of the built-in layout under another id and name.
inline void InstallLayoutCopy(const std::string& inFile, ResID inID, const char* inName)
{
    const auto kchr = MakeDefaultKeyLayout();
    const RMResourceEntry entry { 'KCHR', inID, inName, kchr.data(), Size(kchr.size()) };
    ASSERT_EQ(RMWriteResourceFile((UserLayoutsFolder() / inFile).c_str(), &entry, 1), noErr);
}
