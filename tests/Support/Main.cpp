// The entry point of every test program: it gives the process folders of its own and keeps it off the display.

#include "Support/LeakChecker.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

std::string sFolder;
pid_t sOwner = 0;

void SetFolderVariable(const char* inVariable, const char* inName)
{
    const std::filesystem::path folder = std::filesystem::path(sFolder) / inName;
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    setenv(inVariable, folder.c_str(), true);
}

/// Runs after every exit handler registered later, such as the one that writes unsynchronised preferences.
void RemoveFolder()
{
    std::error_code ignored;
    if (getpid() == sOwner)
        std::filesystem::remove_all(sFolder, ignored);
}

}

extern "C" const char* __lsan_default_suppressions()
{
    return kLeakSuppressions;
}

extern "C" const char* __lsan_default_options()
{
    return kLeakCheckerOptions;
}

const std::string& TestFolder()
{
    return sFolder;
}

int main(int argc, char** argv)
{
    sFolder = std::filesystem::temp_directory_path() / "plexa-test-XXXXXX";
    if (mkdtemp(sFolder.data()) == nullptr)
        return EXIT_FAILURE;
    SetFolderVariable("XDG_RUNTIME_DIR", "run");
    SetFolderVariable("XDG_CONFIG_HOME", "config");
    SetFolderVariable("XDG_DATA_HOME", "data");
    SetFolderVariable("XDG_CACHE_HOME", "cache");
    setenv("PLEXA_DISPLAY", "none", true);

    sOwner = getpid();
    std::atexit(RemoveFolder);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
