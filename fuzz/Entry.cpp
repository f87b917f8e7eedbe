// The entry points of a fuzzing program, which links exactly one target.

#include "FuzzTarget.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kMemoryFolder = "/dev/shm";

void SetFolderVariable(const char* inVariable, const char* inName)
{
    const std::filesystem::path folder = std::filesystem::path(ScratchFolder()) / inName;
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    setenv(inVariable, folder.c_str(), true);
}

}

/// The font library keeps its configuration behind offsets, which the leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

/// Gives the process folders of its own and keeps it off the display, as the tests do.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every input is written to a file before it is read, and a folder in memory keeps that quick.
    if (std::filesystem::is_directory(kMemoryFolder))
        setenv("TMPDIR", kMemoryFolder, false);
    SetFolderVariable("XDG_RUNTIME_DIR", "run");
    SetFolderVariable("XDG_CONFIG_HOME", "config");
    SetFolderVariable("XDG_DATA_HOME", "data");
    setenv("PLEXA_DISPLAY", "none", true);
    return FuzzTargets().size() == 1 ? 0 : EXIT_FAILURE;
}

extern "C" int LLVMFuzzerTestOneInput(const UInt8* inData, size_t inSize)
{
    FuzzTargets().front().run(ByteSpan(inData, inSize));
    return 0;
}
