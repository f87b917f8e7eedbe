// Named pasteboards with generations, kept in the session folder: a folder for each pasteboard, holding its
// generation count as a shared mapping and one file for each item and flavour set, stamped with its generation.
//
// A data file begins with its generation (big-endian, 8 bytes) and is replaced by rename, so that a reader finds
// the old contents or the new. Writers begin generations under a lock on the count's file.

#include <Platform/KyPasteboard.h>

#include <Platform/KyData.h>
#include <Platform/KyString.h>

#include "Services/SessionFolder.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "System/Files/HostFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "named-pasteboards";
constexpr const char* kGenerationFileName = "generation";
constexpr size_t kStampSize = sizeof(UInt64);
constexpr size_t kLargestData = 16 << 20;

// Sizes the buffer for the longest UTF-8 the string could need, plus its terminator, then cuts it
// at the first zero byte. A null string and a failed conversion both give an empty text, which
// OpenPasteboard refuses as a name.
std::string Text(KyStringRef inString)
{
    if (inString == nullptr)
        return {};
    const KyIndex length = KyStringGetMaximumSizeForEncoding(KyStringGetLength(inString), kKyStringEncodingUTF8) + 1;
    std::string text(static_cast<size_t>(length), '\0');
    if (!KyStringGetCString(inString, text.data(), length, kKyStringEncodingUTF8))
        return {};
    text.resize(std::strlen(text.c_str()));
    return text;
}

}

// Owned by the map in KyPasteboardCreate, which never drops an opened entry, so a reference, its
// descriptor and its mapping stay valid until the process ends.
struct OpaqueKyPasteboard {
    fs::path folder;
    FileDescriptor counterFile;
    std::atomic<UInt64>* counter = nullptr;

    std::string DataFileName(UInt32 inItemCode, const std::string& inFlavor) const
    {
        // Eight hexadecimal digits, a dash and the terminator take 10 of the 16 bytes. Item 1 with
        // flavor "text" gives "00000001-text" before escaping.
        char item[16];
        std::snprintf(item, sizeof(item), "%08X-", inItemCode);
        return EscapedFileName(item + inFlavor);
    }
};

namespace {

std::unique_ptr<OpaqueKyPasteboard> OpenPasteboard(const std::string& inName)
{
    const auto folder = SessionSubfolder(kFolderName);
    if (!folder || inName.empty())
        return nullptr;
    auto pasteboard = std::make_unique<OpaqueKyPasteboard>();
    pasteboard->folder = fs::path(*folder) / EscapedFileName(inName);
    std::error_code error;
    // Errors from here and from setting the permissions are passed over, since a folder that
    // cannot be used makes the open below fail.
    fs::create_directory(pasteboard->folder, error);
    fs::permissions(pasteboard->folder, fs::perms::owner_all, error);
    pasteboard->counterFile = FileDescriptor(
        open((pasteboard->folder / kGenerationFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // A new file grows to eight zero bytes, so its count starts at 0, while a file of that size
    // keeps its count. This must come before the mapping is used, as touching a page beyond the
    // file's end raises SIGBUS.
    if (!pasteboard->counterFile.IsOpen() || ftruncate(pasteboard->counterFile.Get(), sizeof(UInt64)) != 0)
        return nullptr;
    void* mapping = mmap(nullptr, sizeof(UInt64), PROT_READ | PROT_WRITE, MAP_SHARED, pasteboard->counterFile.Get(), 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    // Processes share this count through the mapping, which relies on the atomic being lock-free
    // and laid out as a plain UInt64.
    pasteboard->counter = static_cast<std::atomic<UInt64>*>(mapping);
    return pasteboard;
}

}

KyPasteboardRef KyPasteboardCreate(KyAllocatorRef, KyStringRef inName)
try {
    static std::mutex sLock;
    static auto* sPasteboards = new std::map<std::string, std::unique_ptr<OpaqueKyPasteboard>>;
    const std::string name = Text(inName);
    const std::lock_guard lock(sLock);
    // A failed opening leaves a null entry under the name, so the next call with that name tries
    // again.
    auto& pasteboard = (*sPasteboards)[name];
    if (pasteboard == nullptr)
        pasteboard = OpenPasteboard(name);
    return pasteboard.get();
}
PX_CATCH(nullptr)

void KyPasteboardBeginGeneration(KyPasteboardBeginGenerationReturn* outResult, KyPasteboardRef inPasteboard)
try {
    if (outResult == nullptr)
        return;
    *outResult = { kKyPasteboardUnavailableErr, 0 };
    // The lock belongs to the open file, which the threads of this process share; between them it
    // is fetch_add that hands out distinct numbers.
    if (inPasteboard == nullptr || flock(inPasteboard->counterFile.Get(), LOCK_EX) != 0)
        return;
    // fetch_add returns the value from before: a count of 4 becomes 5, and 5 is the generation
    // returned.
    const UInt64 generation = inPasteboard->counter->fetch_add(1) + 1;
    flock(inPasteboard->counterFile.Get(), LOCK_UN);
    *outResult = { noErr, static_cast<KyIndex>(generation) };
}
PX_CATCH()

KyIndex KyPasteboardGetGenerationCount(KyPasteboardRef inPasteboard)
try {
    return inPasteboard != nullptr ? static_cast<KyIndex>(inPasteboard->counter->load(std::memory_order_acquire)) : 0;
}
PX_CATCH(KyIndex {})

SInt32 KyPasteboardSetData(KyPasteboardRef inPasteboard, KyIndex inGeneration, UInt32 inItemCode, KyStringRef inFlavor,
    KyDataRef inData, UInt32)
try {
    if (inPasteboard == nullptr)
        return kKyPasteboardUnavailableErr;
    if (inData == nullptr || inFlavor == nullptr)
        return paramErr;
    if (inGeneration != KyPasteboardGetGenerationCount(inPasteboard))
        return kKyPasteboardGenerationErr;
    BigEndianWriter writer;
    // CopyData compares this stamp with the count, so beginning a generation outdates the earlier
    // files without deleting them.
    writer.Write<UInt64>(static_cast<UInt64>(inGeneration));
    writer.WriteBytes(KyDataGetBytePtr(inData), static_cast<size_t>(KyDataGetLength(inData)));
    return ReplaceFileBytes(
        inPasteboard->folder / inPasteboard->DataFileName(inItemCode, Text(inFlavor)), writer.Bytes());
}
PX_CATCH(SInt32 { memFullErr })

namespace {

KyPasteboardCopyDataReturn CopyData(
    KyPasteboardRef inPasteboard, KyIndex inGeneration, UInt32 inItemCode, KyStringRef inFlavor)
{
    // The count is read before the file. If a new generation begins and sets data in between, the
    // stamp is ahead of this count and the answer is that there is no data.
    const KyIndex current = KyPasteboardGetGenerationCount(inPasteboard);
    const auto bytes = ReadFileBytes(inPasteboard->folder / inPasteboard->DataFileName(inItemCode, Text(inFlavor)));
    // A file of exactly eight bytes passes, as a stamp followed by empty data.
    if (!bytes || bytes->size() < kStampSize || bytes->size() > kLargestData + kStampSize)
        return { kKyPasteboardNoDataErr, 0, nullptr, 0 };
    // An asked generation of -1 accepts the current one, whatever it is. With a count of 5, a
    // stamp of 4 means no data, while a stamp of 5 asked for as 4 is a generation error.
    const auto generation = static_cast<KyIndex>(BigEndianReader(*bytes).Read<UInt64>());
    // What an earlier generation set is gone with it.
    if (generation != current || (inGeneration != -1 && inGeneration != generation))
        return { generation == current ? kKyPasteboardGenerationErr : kKyPasteboardNoDataErr, 0, nullptr, 0 };
    KyDataRef data =
        KyDataCreate(nullptr, bytes->data() + kStampSize, static_cast<KyIndex>(bytes->size() - kStampSize));
    return { data != nullptr ? noErr : +memFullErr, generation, data, 0 };
}

}

void KyPasteboardCopyData(KyPasteboardCopyDataReturn* outResult, KyPasteboardRef inPasteboard, KyIndex inGeneration,
    UInt32 inItemCode, KyStringRef inFlavor)
try {
    if (outResult == nullptr)
        return;
    if (inPasteboard == nullptr) {
        *outResult = { kKyPasteboardUnavailableErr, 0, nullptr, 0 };
        return;
    }
    // Memory that runs out on the way is answered as such, and not as data that is missing.
    *outResult = { memFullErr, 0, nullptr, 0 };
    *outResult = CopyData(inPasteboard, inGeneration, inItemCode, inFlavor);
}
PX_CATCH()
