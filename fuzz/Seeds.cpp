// Writes each target's seeds into FOLDER/TARGET/, for the corpora under fuzz/corpus.

#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Walks the registered targets and writes each one's seeds as numbered files, starting at seed-1,
// in a folder named after the target. The display is turned off first, because seed functions may
// call into the toolbox. A rerun overwrites files of the same number and leaves others alone.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return EXIT_FAILURE;
    }
    setenv("PLEXA_DISPLAY", "none", true);
    for (const FuzzTarget& target : FuzzTargets()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target.name;
        std::filesystem::create_directories(folder);
        int number = 0;
        for (const std::vector<UInt8>& seed : target.seeds()) {
            std::ofstream(folder / ("seed-" + std::to_string(++number)), std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
    }
    return EXIT_SUCCESS;
}
