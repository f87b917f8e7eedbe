// The folder cache: one file for each component in the user's cache folder, holding a description of the folders
// that it watches, and one for its data, which is mapped read-only by every process that opens it.
//
// The data file begins with a header (big-endian): a signature, a version, the size of the data, a fingerprint of
// the watched folders' contents (the names, sizes and change times of everything that matches the criteria, bundles
// walked whole) and one of where those folders are. The data is stale when the contents' fingerprint differs from the
// one that it was built from. Processes of one user may watch other folders, as each has a layouts folder of its own
// for the keyboard of its display: data built from folders elsewhere belongs to another process, and is none of ours.

#include <Platform/FolderCache.h>

#include <Platform/KyArray.h>
#include <Platform/KyBundle.h>
#include <Platform/KyURL.h>
#include <Platform/TextEncodings.h>

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "System/Files/HostFiles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr FourCharCode kDataSignature = 'IFCD';
// Raise this whenever the header or the way fingerprints are computed changes; ReadDataHeader
// refuses files with another number, and they are then treated as missing.
constexpr UInt32 kDataVersion = 2;
// The fields take 4 + 4 + 4 + 8 + 8 = 28 bytes, and 4 bytes of padding make 32.
constexpr size_t kDataHeaderSize =
    32; ///< Signature, version, size, two fingerprints and padding, so the data is aligned.
constexpr FourCharCode kComponentSignature = 'IFCC';
// Holds for folders and for criteria separately. It is checked both when an item is added and when
// a description is read, so the two must use the same limit.
constexpr size_t kMaxSearchItems = 64;
constexpr UInt64 kFingerprintBasis = 0xCBF29CE484222325;
constexpr UInt64 kFingerprintPrime = 0x100000001B3;

// The text is what gets compared and written to disk. The other two are copies of it in the forms
// that the interrogator receives; both are filled whatever the type, and pointers to them are
// handed out.
struct Criterion {
    UInt16 type;
    std::string text;
    IntlFCBundleType bundle {};
    IntlFCFileExtension extension {};
};

// The contents of a ".component" file. The order of the folders counts, since both fingerprints
// are computed in that order.
struct Component {
    OSType type = 0;
    std::vector<IntlFCFolderManagerAccessMethod> folders;
    std::vector<Criterion> criteria;
};

std::optional<fs::path> CacheFolder()
{
    if (auto chosen = PathFromEnvironment("XDG_CACHE_HOME"))
        return *chosen / "plexa";
    const auto home = PathFromEnvironment("HOME");
    return home ? std::optional(*home / ".cache/plexa") : std::nullopt;
}

// Makes a file name from the four characters, highest byte first. Anything but a letter or digit
// becomes an underscore, which keeps a slash out of the name: 'ab/c' gives "ab_c".
std::string TypeName(OSType inType)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(inType >> shift);
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may have.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

std::optional<fs::path> ComponentPath(OSType inType, const char* inSuffix)
{
    const auto folder = CacheFolder();
    return folder ? std::optional(*folder / (TypeName(inType) + inSuffix)) : std::nullopt;
}

// The order and widths here must match ReadComponent. One folder and one criterion with a text of
// 3 bytes take 4 + 4 + 4 + 6 + 4 + 2 + 1 + 3 = 28 bytes.
ByteVector WriteComponent(const Component& inComponent)
{
    BigEndianWriter writer;
    writer.Write<FourCharCode>(kComponentSignature).Write<OSType>(inComponent.type);
    writer.Write<UInt32>(inComponent.folders.size());
    for (const auto& folder : inComponent.folders)
        writer.Write<SInt16>(folder.domain).Write<OSType>(folder.folderType);
    writer.Write<UInt32>(inComponent.criteria.size());
    for (const auto& criterion : inComponent.criteria) {
        // The text's length is stored in one byte, so a text must not exceed 255 bytes.
        writer.Write<UInt16>(criterion.type).Write<UInt8>(criterion.text.size());
        writer.WriteBytes(BytesOf(criterion.text));
    }
    return writer.Bytes();
}

Criterion MakeCriterion(UInt16 inType, std::string inText)
{
    Criterion criterion { inType, std::move(inText) };
    // Bounds the copies to the fixed arrays that they go into. The length beside each array says
    // how much of it counts.
    const size_t length = std::min(criterion.text.size(), size_t(kIntlFCCriteriaTextLength));
    criterion.bundle = { kTextEncodingUTF8, static_cast<UInt32>(length), {} };
    criterion.extension = { static_cast<UInt32>(length), {} };
    std::memcpy(criterion.bundle.text, criterion.text.data(), length);
    std::memcpy(criterion.extension.text, criterion.text.data(), length);
    return criterion;
}

std::optional<Component> ReadComponent(OSType inType)
{
    const auto path = ComponentPath(inType, ".component");
    const auto bytes = path ? ReadFileBytes(*path) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    BigEndianReader reader(*bytes);
    Component component;
    // The type is compared as well because two types can share a file name: 'ab/c' and 'ab c' both
    // give "ab_c".
    if (reader.Read<FourCharCode>() != kComponentSignature || (component.type = reader.Read<OSType>()) != inType)
        return std::nullopt;
    const auto folders = reader.Read<UInt32>();
    // Braces evaluate from left to right, so the domain is read before the folder type. The loop
    // also ends when the data runs out or at the limit, so a damaged count cannot keep it going.
    for (UInt32 i = 0; i < folders && reader.Ok() && i < kMaxSearchItems; ++i)
        component.folders.push_back({ reader.Read<SInt16>(), reader.Read<OSType>() });
    const auto criteria = reader.Read<UInt32>();
    for (UInt32 i = 0; i < criteria && reader.Ok() && i < kMaxSearchItems; ++i) {
        const auto type = reader.Read<UInt16>();
        const ByteSpan text = reader.ReadBytes(reader.Read<UInt8>());
        component.criteria.push_back(MakeCriterion(type, std::string(text.begin(), text.end())));
    }
    // A description that is cut short or has too many items is refused as a whole rather than used
    // in part.
    if (!reader.Ok() || folders > kMaxSearchItems || criteria > kMaxSearchItems)
        return std::nullopt;
    return component;
}

std::optional<fs::path> FolderOf(const IntlFCFolderManagerAccessMethod& inFolder)
{
    FSRef ref;
    UInt8 path[PATH_MAX];
    // Looking must not make the folder: a folder that is missing is a normal result here and comes
    // back as nothing.
    OSErr status = FSFindFolder(inFolder.domain, inFolder.folderType, kDontCreateFolder, &ref);
    if (status == noErr)
        status = FSRefMakePath(&ref, path, sizeof(path));
    // A folder that memory ran short for is not one that is missing, whose data would be kept without its files.
    if (status == memFullErr)
        throw std::bad_alloc();
    if (status != noErr)
        return std::nullopt;
    return fs::path(reinterpret_cast<const char*>(path));
}

/// What one folder entry matched, if anything.
const Criterion* Match(const Component& inComponent, const fs::path& inEntry)
{
    // A failed query leaves isFolder false. Links are followed, so a link to a folder counts as a
    // folder.
    std::error_code error;
    const bool isFolder = fs::is_directory(inEntry, error);
    // extension() includes the dot, which is dropped because criteria are compared without it:
    // "A.rsrc" is compared as "rsrc".
    const std::string extension = inEntry.has_extension() ? inEntry.extension().string().substr(1) : std::string();
    // The first criterion that fits wins. The comparison is exact, so upper and lower case differ.
    for (const Criterion& criterion : inComponent.criteria) {
        const bool wantsFolder = criterion.type == kIntlFCBundleTypeCriteria;
        if ((criterion.type == kIntlFCBundleTypeCriteria || criterion.type == kIntlFCFileExtensionCriteria)
            && wantsFolder == isFolder && extension == criterion.text)
            return &criterion;
    }
    return nullptr;
}

// The criterion points into the Component that was scanned, which must outlive the entry and keep
// its criteria unchanged.
struct FoundEntry {
    fs::path path;
    const Criterion* criterion;
};

// The path is empty when the folder could not be found, which is different from a folder with no
// matching entries.
struct FoundFolder {
    std::optional<fs::path> path;
    std::vector<FoundEntry> entries;
};

std::vector<FoundFolder> Scan(const Component& inComponent)
{
    std::vector<FoundFolder> found;
    for (const auto& folder : inComponent.folders) {
        // A missing folder still gets its place in the result, so that results line up with the
        // component's folders and both fingerprints count it.
        FoundFolder& here = found.emplace_back();
        here.path = FolderOf(folder);
        if (const auto& path = here.path) {
            for (const fs::path& entry : ListFolder(*path)) {
                if (const Criterion* criterion = Match(inComponent, entry))
                    here.entries.push_back({ entry, criterion });
            }
        }
    }
    return found;
}

// An FNV-1a step for each byte: exclusive or, then multiply, wrapping at 64 bits. The result
// depends on the order of the bytes, so callers must feed them in a fixed order.
void Mix(UInt64& ioHash, ByteSpan inBytes)
{
    for (const UInt8 byte : inBytes)
        ioHash = (ioHash ^ byte) * kFingerprintPrime;
}

void MixFile(UInt64& ioHash, const fs::path& inPath)
{
    struct stat info { };
    // A file that has gone since the scan adds nothing, which by itself changes the fingerprint.
    if (lstat(inPath.c_str(), &info) != 0)
        return;
    Mix(ioHash, BytesOf(inPath.native()));
    // The inode exposes a file that was replaced by another of the same size and time. The array
    // has no gaps whose bytes could vary, being four numbers of 8 bytes each.
    const SInt64 facts[] = { info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, SInt64(info.st_ino) };
    Mix(ioHash, BytesOf(facts, sizeof(facts)));
}

UInt64 Fingerprint(const std::vector<FoundFolder>& inFolders)
{
    UInt64 hash = kFingerprintBasis;
    for (const FoundFolder& folder : inFolders) {
        for (const FoundEntry& entry : folder.entries) {
            MixFile(hash, entry.path);
            std::error_code error;
            // A matching file is done after its own facts; a bundle goes on to everything inside
            // it, because a change deep in a bundle need not alter the time of its top folder.
            if (!fs::is_directory(entry.path, error))
                continue;
            for (const fs::path& below : ListFolderTree(entry.path))
                MixFile(hash, below);
        }
        // Ends each folder, even an empty one, so that the division into folders is part of the
        // result.
        Mix(hash, BytesOf("/"));
    }
    return hash;
}

/// Where the folders are, whatever they hold.
UInt64 PlaceFingerprint(const std::vector<FoundFolder>& inFolders)
{
    // Fingerprint says nothing about folders without matches, so this one covers the locations by
    // themselves. A missing folder adds just the separator, and the value changes once the folder
    // appears.
    UInt64 hash = kFingerprintBasis;
    for (const FoundFolder& folder : inFolders) {
        if (folder.path)
            Mix(hash, BytesOf(folder.path->native()));
        Mix(hash, BytesOf("/"));
    }
    return hash;
}

/// A mapping of a data file, which lasts until the record that holds it is closed.
struct Mapping {
    // MAP_FAILED, not null, stands for no mapping; it is what mmap returns on failure, so the
    // destructor needs no other flag.
    void* base = MAP_FAILED;
    size_t length = 0;
    ~Mapping()
    {
        if (base != MAP_FAILED)
            munmap(base, length);
    }
};

/// A component's data, mapped from its file or kept as it was built.
struct OpenedData {
    // What the caller is given a pointer to. Its reserved field leads back to this object, so that
    // IntlFCCloseComponentData can delete the whole from the record alone.
    IntlFCCachedData record {};
    Mapping mapping;
    // Empty for mapped data. The record points into either this buffer or the mapping, so neither
    // may change while the record is in use.
    ByteVector built;
    UInt64 fingerprint = 0;
    UInt64 place = 0;
};

struct DataHeader {
    UInt32 size = 0;
    UInt64 fingerprint = 0;
    UInt64 place = 0;
};

/// The header of a data file, if it is one of this version for the size that it has.
std::optional<DataHeader> ReadDataHeader(const void* inBytes, size_t inSize)
{
    // A header with no data after it is refused too.
    if (inSize <= kDataHeaderSize)
        return std::nullopt;
    // Fields are read in the order in which Build writes them.
    BigEndianReader reader(inBytes, kDataHeaderSize);
    const auto signature = reader.Read<FourCharCode>();
    const auto version = reader.Read<UInt32>();
    DataHeader header;
    header.size = reader.Read<UInt32>();
    header.fingerprint = reader.Read<UInt64>();
    header.place = reader.Read<UInt64>();
    // The size must match exactly, so a file that was cut short or has extra bytes is turned away:
    // a file of 1032 bytes must state 1000.
    if (signature != kDataSignature || version != kDataVersion || header.size != inSize - kDataHeaderSize)
        return std::nullopt;
    return header;
}

// Takes over the object and returns it with its record filled in. For a bad header it returns
// null, and the object goes with its mapping or buffer. The bytes must belong to the object, as
// the record points at them.
std::unique_ptr<OpenedData> DataAt(std::unique_ptr<OpenedData> ioOpened, const void* inBytes, size_t inSize)
{
    const auto header = ReadDataHeader(inBytes, inSize);
    if (!header)
        return nullptr;
    ioOpened->fingerprint = header->fingerprint;
    ioOpened->place = header->place;
    ioOpened->record = { static_cast<const UInt8*>(inBytes) + kDataHeaderSize, header->size, ioOpened.get() };
    return ioOpened;
}

std::unique_ptr<OpenedData> MapData(const fs::path& inPath)
{
    // The descriptor closes on return; a mapping stays valid without it.
    const FileDescriptor file(open(inPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info { };
    if (!file.IsOpen() || fstat(file.Get(), &info) != 0 || size_t(info.st_size) <= kDataHeaderSize)
        return nullptr;
    auto opened = std::make_unique<OpenedData>();
    opened->mapping.length = info.st_size;
    // ReplaceFileBytes puts a new file in place by renaming, so this mapping keeps showing the
    // contents that it was opened with, even after another process rebuilds the data.
    opened->mapping.base = mmap(nullptr, opened->mapping.length, PROT_READ, MAP_PRIVATE, file.Get(), 0);
    if (opened->mapping.base == MAP_FAILED)
        return nullptr;
    // Read before the move: the order in which arguments are evaluated is not fixed, and the
    // pointer might already be empty.
    const void* base = opened->mapping.base;
    const size_t length = opened->mapping.length;
    return DataAt(std::move(opened), base, length);
}

/// The bundles of each folder as one array, then each file on its own, as the interrogator wants them.
struct InterrogatorInput {
    // These hold plain pointers to URLs, arrays and criteria and keep none of them alive.
    std::vector<IntlFCFileInfo> infos;
    // Keeps the URLs and arrays that the infos point to, so this object has to last until the
    // interrogator has returned.
    std::vector<Ref<KyTypeRef>> held;
};

Ref<KyURLRef> URLOf(const fs::path& inPath, bool inIsFolder)
{
    return Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(inPath.c_str()), inPath.native().size(), inIsFolder));
}

/// Every file and bundle found, or none when one of them cannot be handed over: data built from fewer would be kept
/// for every process as if the folders held no more.
std::optional<InterrogatorInput> MakeInput(const std::vector<FoundFolder>& inFolders)
{
    InterrogatorInput input;
    for (const FoundFolder& folder : inFolders) {
        const auto bundles = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
        if (bundles == nullptr)
            return std::nullopt;
        // Stays null in a folder without bundles, and no empty array is then handed over.
        const Criterion* bundleCriterion = nullptr;
        for (const FoundEntry& entry : folder.entries) {
            const bool isBundle = entry.criterion->type == kIntlFCBundleTypeCriteria;
            const auto url = URLOf(entry.path, isBundle);
            if (url == nullptr)
                return std::nullopt;
            if (!isBundle) {
                // The criterion's own copy is passed by address, so the component has to outlive
                // the call as well.
                IntlFCFileInfo info { kIntlFCFileExtensionCriteria, &entry.criterion->extension, {} };
                info.info.url = url.Get();
                input.infos.push_back(info);
                input.held.emplace_back(url);
                continue;
            }
            const auto bundle = Adopted(KyBundleCreate(nullptr, url));
            if (bundle == nullptr)
                return std::nullopt;
            KyArrayAppendValue(bundles, bundle);
            bundleCriterion = entry.criterion;
        }
        // The array comes after its folder's files. A folder with 2 bundles and 3 files gives 4
        // infos, the array being the last.
        if (bundleCriterion != nullptr) {
            IntlFCFileInfo info { kIntlFCBundleTypeCriteria, &bundleCriterion->bundle, {} };
            info.info.bundleArray = bundles.Get();
            input.infos.push_back(info);
            input.held.emplace_back(bundles);
        }
    }
    return input;
}

/// Builds the data and writes it for other processes that watch the same folders. The data is this process's as it
/// was built, whether or not it could be written: another process may replace the file before it is read again.
OSStatus Build(const Component& inComponent, const std::vector<FoundFolder>& inFolders,
    FileInterrogatorUPP inInterrogator, void* inRefCon, std::unique_ptr<OpenedData>& outOpened)
{
    // Without an interrogator nothing can be built, so the caller hears the same as when the data
    // is missing.
    if (inInterrogator == nullptr)
        return kIntlFCComponentNotFound;
    const std::optional<InterrogatorInput> input = MakeInput(inFolders);
    if (!input)
        return memFullErr;
    IntlFCCachedData built {};
    const OSStatus status = inInterrogator(inRefCon, input->infos.data(), input->infos.size(), nullptr, &built);
    // The interrogator's block is freed with free, so it must come from malloc. Ownership is taken
    // before the status is looked at, so a block that accompanies an error is freed too.
    const std::unique_ptr<void, decltype(&std::free)> block(const_cast<void*>(built.data), &std::free);
    // Success without any data counts as a failure, because ReadDataHeader would refuse such a
    // file later.
    if (status != noErr || block == nullptr || built.size == 0)
        return status != noErr ? status : +kIntlFCInterrogatorFailed;

    BigEndianWriter writer;
    writer.Write<FourCharCode>(kDataSignature).Write<UInt32>(kDataVersion).Write<UInt32>(built.size);
    writer.Write<UInt64>(Fingerprint(inFolders)).Write<UInt64>(PlaceFingerprint(inFolders));
    auto opened = std::make_unique<OpenedData>();
    opened->built = writer.Bytes();
    // Adds the zero padding that brings the 28 bytes written so far to 32, so the data starts
    // where DataAt looks for it.
    opened->built.resize(kDataHeaderSize);
    const auto* data = static_cast<const UInt8*>(block.get());
    opened->built.insert(opened->built.end(), data, data + built.size);
    if (const auto path = ComponentPath(inComponent.type, ".cache"))
        ReplaceFileBytes(*path, opened->built);
    // Moving the unique_ptr leaves the object and its buffer where they are, so these stay valid
    // after the move.
    const void* bytes = opened->built.data();
    const size_t size = opened->built.size();
    // Goes through the header that was just written, so built data and mapped data get their
    // records in the same way. An earlier mapping held by outOpened is released here.
    outOpened = DataAt(std::move(opened), bytes, size);
    return outOpened != nullptr ? noErr : +kIntlFCRetryErr;
}

}

// What the caller's opaque handle points to: a description being put together in memory, which
// reaches the disk through IntlFCWriteComponentObject.
struct OpaqueIntlFCComponentObject {
    Component component;
};

FileInterrogatorUPP NewFileInterrogatorUPP(FileInterrogatorProcPtr inProc)
{
    // The procedure pointer serves as the UPP itself. Nothing is allocated, which is why disposing
    // of one does nothing.
    return inProc;
}

void DisposeFileInterrogatorUPP(FileInterrogatorUPP) { }

OSStatus IntlFCOpenComponentData(OSType inComponentType, FileInterrogatorUPP inInterrogator, void* inRefCon,
    UInt32 inOpenOptions, IntlFCCachedData** outData)
try {
    if (outData == nullptr)
        return paramErr;
    *outData = nullptr;
    // Without a description there are no folders to compare with, so data without one cannot be
    // opened.
    const auto component = ReadComponent(inComponentType);
    const auto path = ComponentPath(inComponentType, ".cache");
    if (!component || !path)
        return kIntlFCComponentNotFound;

    // One scan serves both fingerprints and the build, so they work from the same list of files.
    const auto folders = Scan(*component);
    auto opened = MapData(*path);
    // Data for folders elsewhere counts as missing rather than stale: kIntlFCBuildIfMissing is the
    // option that replaces it, and kIntlFCRebuildIfStale has no effect.
    if (opened != nullptr && opened->place != PlaceFingerprint(folders))
        opened = nullptr;
    const bool stale = opened != nullptr && opened->fingerprint != Fingerprint(folders);
    // Stale data without kIntlFCRebuildIfStale is handed out as it is, with noErr. Data that is up
    // to date is never rebuilt, whatever the options.
    const bool build = opened == nullptr ? (inOpenOptions & kIntlFCBuildIfMissing) != 0
                                         : stale && (inOpenOptions & kIntlFCRebuildIfStale) != 0;
    if (opened == nullptr && !build)
        return kIntlFCComponentNotFound;
    if (build) {
        // If a rebuild fails, the caller gets the error and not the stale data, which is released
        // on return.
        if (const OSStatus status = Build(*component, folders, inInterrogator, inRefCon, opened))
            return status;
    }
    *outData = &opened.release()->record;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IntlFCCloseComponentData(IntlFCCachedData** ioData)
try {
    if (ioData == nullptr || *ioData == nullptr)
        return paramErr;
    // The record lies inside the object being deleted, and its data is unmapped or freed with it,
    // so pointers into the data end here.
    delete static_cast<OpenedData*>((*ioData)->reserved);
    *ioData = nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IntlFCDeleteComponent(OSType inComponentType)
try {
    std::error_code error;
    // The description goes first; once it is gone, the component can no longer be opened.
    // fs::remove does not treat a missing file as an error, so a second deletion also succeeds.
    for (const char* suffix : { ".component", ".cache" }) {
        if (const auto path = ComponentPath(inComponentType, suffix))
            fs::remove(*path, error);
    }
    return error ? StatusFromErrno(error.value()) : OSStatus(noErr);
}
PX_CATCH(memFullErr)

OSStatus IntlFCCreateNewComponentObject(OSType inComponentType, IntlFCComponentObject* outObject)
try {
    if (outObject == nullptr)
        return paramErr;
    *outObject = new OpaqueIntlFCComponentObject { { inComponentType, {}, {} } };
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IntlFCAddSearchDirectory(UInt32 inAccessMethod, const void* inDirectory, IntlFCComponentObject inObject)
try {
    // The access method decides what inDirectory points to, so an unknown one must be refused
    // before the pointer is read. The 65th folder is refused, since ReadComponent would reject a
    // description that had it.
    if (inAccessMethod != kIntlFCFolderManagerAccess || inDirectory == nullptr || inObject == nullptr
        || inObject->component.folders.size() >= kMaxSearchItems)
        return paramErr;
    // Copied, so the caller's structure may go away afterwards.
    inObject->component.folders.push_back(*static_cast<const IntlFCFolderManagerAccessMethod*>(inDirectory));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IntlFCAddSearchCriteria(UInt16 inCriteriaType, const void* inCriteria, IntlFCComponentObject inObject)
try {
    if (inCriteria == nullptr || inObject == nullptr || inObject->component.criteria.size() >= kMaxSearchItems)
        return paramErr;
    std::string text;
    if (inCriteriaType == kIntlFCBundleTypeCriteria) {
        const auto* bundle = static_cast<const IntlFCBundleType*>(inCriteria);
        // The length comes from the caller and is held to the array's size, so that a larger value
        // does not read past it. The text need not end in a zero byte.
        text.assign(bundle->text, std::min<size_t>(bundle->length, kIntlFCCriteriaTextLength));
    } else if (inCriteriaType == kIntlFCFileExtensionCriteria) {
        const auto* extension = static_cast<const IntlFCFileExtension*>(inCriteria);
        text.assign(extension->text, std::min<size_t>(extension->length, kIntlFCCriteriaTextLength));
    } else {
        return paramErr;
    }
    inObject->component.criteria.push_back(MakeCriterion(inCriteriaType, std::move(text)));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IntlFCWriteComponentObject(IntlFCComponentObject inObject)
try {
    if (inObject == nullptr)
        return paramErr;
    const auto folder = CacheFolder();
    const auto path = ComponentPath(inObject->component.type, ".component");
    std::error_code error;
    // The comma makes the folder first and then tests the error, and is reached only when both
    // paths are known. A folder that already exists passes.
    if (!folder || !path || (fs::create_directories(*folder, error), error))
        return fnfErr;
    // Replaces the folder's rights with the owner's alone, also on a folder that was there before.
    // A failure here does not stop the write.
    fs::permissions(*folder, fs::perms::owner_all, error);
    return ReplaceFileBytes(*path, WriteComponent(inObject->component));
}
PX_CATCH(memFullErr)

void IntlFCDisposeComponentObject(IntlFCComponentObject* ioObject)
try {
    if (ioObject == nullptr)
        return;
    // Deleting null does nothing, and the handle is cleared after this, so disposing twice through
    // the same variable has no effect.
    delete *ioObject;
    *ioObject = nullptr;
}
PX_CATCH()
