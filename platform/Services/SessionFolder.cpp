// The session folder: "plexa" in the user's runtime folder, or without one a folder of the user's among the
// temporary files.

#include "Services/SessionFolder.h"

#include "System/Files/HostFiles.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Finds the folder that a user's processes share, reads the display settings from the environment
// and turns arbitrary names into file names. Each folder on the way is made and then checked, and
// the first that fails the check ends the search with nothing.
constexpr size_t kLongestEscapedName = 200;
constexpr UInt64 kHashBasis = 0xCBF29CE484222325;
constexpr UInt64 kHashPrime = 0x100000001B3;

bool MakePrivateFolder(const std::filesystem::path& inPath)
{
    // The result is ignored because the folder may exist already; the check below decides. lstat
    // does not follow links, so a symbolic link is turned down.
    mkdir(inPath.c_str(), S_IRWXU);
    struct stat status;
    return lstat(inPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid()
        && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}

std::optional<std::string> SessionSubfolder(std::string_view inName)
{
    const auto runtime = PathFromEnvironment("XDG_RUNTIME_DIR");
    const auto session = runtime
        ? *runtime / "plexa"
        : PathFromEnvironment("TMPDIR").value_or("/tmp") / ("plexa-" + std::to_string(geteuid()));
    if (!MakePrivateFolder(session))
        return std::nullopt;
    std::filesystem::path folder = session;
    for (const std::filesystem::path& name : std::filesystem::path(inName)) {
        folder /= name;
        if (!MakePrivateFolder(folder))
            return std::nullopt;
    }
    return folder;
}

bool HostDevicesAreOff()
{
    const char* choice = std::getenv("PLEXA_DISPLAY");
    return choice != nullptr && std::string_view(choice) == "none";
}

std::optional<std::string> ChosenDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (HostDevicesAreOff() || display == nullptr || *display == '\0')
        return std::nullopt;
    return display;
}

std::string EscapedFileName(std::string_view inName)
{
    // The leading underscore keeps the result from being empty, "." or "..".
    std::string escaped = "_";
    UInt64 hash = kHashBasis;
    for (const char character : inName) {
        // Capitals are escaped too: "Ab" becomes "_%41b".
        const bool isPlain =
            (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9') || character == '.';
        escaped += isPlain ? std::string(1, character) : "%" + HexadecimalDigits(BytesOf(&character, 1));
        // The cast keeps bytes above 127 from being sign-extended; the product wraps at 64 bits.
        hash = (hash ^ static_cast<UInt8>(character)) * kHashPrime;
    }
    return escaped.size() <= kLongestEscapedName ? escaped
                                                 : escaped.substr(0, kLongestEscapedName) + "-" + std::to_string(hash);
}
