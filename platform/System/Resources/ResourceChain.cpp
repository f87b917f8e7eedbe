// The chain of open resource files, and the handles of their resources.

#include <Platform/KyBundle.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Resources.h>

#include <atomic>

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"
#include "System/Files/FileNodes.h"
#include "System/Files/OpenFiles.h"
#include "System/Memory/HandleRecord.h"
#include "System/Resources/ResourceFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <ranges>

namespace {

struct Resource {
    Handle handle = nullptr; ///< First, so that a handle's resource slot leads to its resource.
    StoredResource stored;
    ResFileRefNum home;
    const ResourceFile* file; ///< Where the bytes are read from; none for the system file's, which are in memory.
    bool changed = false;     ///< Its handle holds bytes that the file does not have yet.
};

struct ChainedFile {
    ResFileRefNum refNum = kSystemResFile;
    std::unique_ptr<ResourceFile> mapping;
    std::map<std::pair<ResType, ResID>, Resource> resources;
    std::filesystem::path path;
    bool writable = false;
    std::list<std::string> names; ///< Of the resources added since the file was opened.

    bool Add(const StoredResource& inStored)
    {
        return resources
            .try_emplace({ inStored.type, inStored.id }, Resource { nullptr, inStored, refNum, mapping.get() })
            .second;
    }

    auto OfType(ResType inType)
    {
        return std::ranges::subrange(
            resources.lower_bound({ inType, INT16_MIN }), resources.upper_bound({ inType, INT16_MAX }));
    }
};

enum class Scope {
    CurrentFile,
    FromCurrentFile,
    AllFiles
};

class ResourceChain {
public:
    ResourceChain()
    {
        fFiles.emplace_back();
        fCurrent = fFiles.begin();
        // A chain made without the application's own file would lack it for the life of the process: memory that
        // runs short for it leaves the chain unmade, to be made whole at the next call.
        if (!OpenApplicationFile())
            throw std::bad_alloc();
    }

    OSErr Open(const FSRef* inFile, bool inWritable)
    {
        const auto item = LocateFileRef(inFile);
        if (!item)
            return fnfErr;
        ChainedFile file;
        file.path = ForkPath(item->path);
        file.writable = inWritable;
        const auto fork = LocateFile(file.path);
        if (!fork)
            return fnfErr;
        if (const OSErr status = ResourceFile::Open(fork->path, file.mapping))
            return status;
        const FSRef forkRef = MakeFileRef(*fork);
        if (const OSErr status = OpenFileRef(&forkRef, fsRdPerm, file.refNum))
            return status;
        ScopeExit closed([&file] { FSClose(file.refNum); });
        for (const StoredResource& stored : file.mapping->Resources())
            file.Add(stored);
        fCurrent = fFiles.insert(fFiles.begin(), std::move(file));
        closed.Dismiss();
        fIndexed.reset();
        return noErr;
    }

    ChainedFile* FileOf(ResFileRefNum inRefNum)
    {
        const auto file = std::ranges::find(fFiles, inRefNum, &ChainedFile::refNum);
        return file != fFiles.end() ? &*file : nullptr;
    }

    OSErr AddToCurrentFile(Handle inHandle, ResType inType, ResID inID, std::string_view inName)
    {
        ChainedFile& file = *fCurrent;
        if (!file.writable)
            return wrPermErr;
        HandleRecord* record = FindHandleRecord(inHandle);
        if (record == nullptr || record->resourceSlot != nullptr)
            return addResFailed;
        const std::string& name = file.names.emplace_back(inName);
        const auto [added, isNew] = file.resources.try_emplace(
            { inType, inID }, Resource { inHandle, { inType, inID, name, 0, 0 }, file.refNum, nullptr, true });
        if (!isNew) {
            file.names.pop_back();
            return addResFailed;
        }
        fIndexed.reset();
        record->resourceSlot = &added->second.handle;
        return noErr;
    }

    /// Writes the whole file again with the bytes of every resource, changed or not.
    OSErr WriteFile(ChainedFile& ioFile)
    {
        std::vector<std::vector<UInt8>> data;
        std::vector<std::string> names;
        std::vector<RMResourceEntry> entries;
        data.reserve(ioFile.resources.size());
        names.reserve(ioFile.resources.size());
        for (auto& [key, resource] : ioFile.resources) {
            const UInt8* bytes = nullptr;
            size_t size = 0;
            if (resource.handle != nullptr && (resource.changed || *resource.handle != nullptr)) {
                bytes = reinterpret_cast<const UInt8*>(*resource.handle);
                size = static_cast<size_t>(GetHandleSize(resource.handle));
            } else if (resource.file != nullptr) {
                bytes = resource.file->Data(resource.stored);
                size = resource.stored.size;
                if (bytes == nullptr)
                    return mapReadErr;
            }
            const std::vector<UInt8>& copy = data.emplace_back(bytes, bytes + size);
            const std::string& name = names.emplace_back(resource.stored.name);
            entries.push_back({ key.first, key.second, name.c_str(), copy.data(), static_cast<Size>(copy.size()) });
        }
        if (const OSErr status = RMWriteResourceFile(ioFile.path.c_str(), entries.data(), entries.size()))
            return status;
        for (auto& [key, resource] : ioFile.resources)
            resource.changed = false;
        return noErr;
    }

    /// A resource file is its own fork; any other file keeps its resources beside it, in a resource file named
    /// after it with ".rsrc" added.
    static std::filesystem::path ForkPath(const std::filesystem::path& inFile)
    {
        if (ResourceFile::IsResourceFile(inFile))
            return inFile;
        std::filesystem::path fork = inFile;
        fork += ".rsrc";
        return fork;
    }

    OSErr Close(ResFileRefNum inRefNum)
    {
        const auto file = std::ranges::find(fFiles, inRefNum, &ChainedFile::refNum);
        if (file == fFiles.end() || inRefNum == kSystemResFile)
            return resFNotFound;
        if (std::ranges::any_of(file->resources, [](const auto& inEntry) { return inEntry.second.changed; }))
            WriteFile(*file);
        for (auto& [key, resource] : file->resources)
            DisposeHandle(resource.handle);
        FSClose(inRefNum);
        if (fCurrent == file)
            ++fCurrent;
        fIndexed.reset();
        fFiles.erase(file);
        return noErr;
    }

    OSErr Use(ResFileRefNum inRefNum)
    {
        const auto file = std::ranges::find(fFiles, inRefNum, &ChainedFile::refNum);
        if (file == fFiles.end())
            return resFNotFound;
        fCurrent = file;
        fIndexed.reset();
        return noErr;
    }

    ResFileRefNum Current() const { return fCurrent->refNum; }
    bool Loads() const { return fLoads; }
    void SetLoads(bool inLoads) { fLoads = inLoads; }

    auto Files(Scope inScope)
    {
        return std::ranges::subrange(inScope == Scope::AllFiles ? fFiles.begin() : fCurrent,
            inScope == Scope::CurrentFile ? std::next(fCurrent) : fFiles.end());
    }

    Handle HandleOf(Resource& ioResource) const
    {
        if (ioResource.handle == nullptr) {
            const Handle handle = NewEmptyHandle();
            if (handle == nullptr)
                throw std::bad_alloc();
            ioResource.handle = handle;
            FindHandleRecord(handle)->resourceSlot = &ioResource.handle;
        }
        gResourceError = fLoads ? Load(ioResource) : OSErr(noErr);
        return gResourceError == noErr ? ioResource.handle : nullptr;
    }

    static OSErr Load(const Resource& inResource)
    {
        if (*inResource.handle != nullptr || inResource.changed)
            return noErr;
        const StoredResource& stored = inResource.stored;
        if (inResource.file == nullptr)
            return PtrToXHand(stored.bytes, inResource.handle, stored.size);
        const auto bytes = std::make_unique_for_overwrite<UInt8[]>(stored.size);
        if (!inResource.file->Read(stored, bytes.get()))
            return mapReadErr;
        return PtrToXHand(bytes.get(), inResource.handle, stored.size);
    }

    OSErr AddToSystemFile(const RMResourceEntry& inEntry)
    {
        const std::string& name = fSystemStorage.emplace_back(inEntry.name != nullptr ? inEntry.name : "");
        const std::string& data = fSystemStorage.emplace_back(TextOf(BytesOf(inEntry.data, inEntry.size)));
        if (fFiles.back().Add({ inEntry.type, inEntry.id, name, 0, static_cast<UInt32>(data.size()),
                reinterpret_cast<const UInt8*>(data.data()) })) {
            fIndexed.reset();
            return noErr;
        }
        fSystemStorage.resize(fSystemStorage.size() - 2);
        return addResFailed;
    }

    /// The resource of a type at a 1-based index over the files of a scope, or none. A look-up at the index after
    /// the last one, or further on, goes on from where that one ended, so that reading all of a type's resources
    /// one index after another walks them once.
    Resource* AtIndex(Scope inScope, ResType inType, SInt32 inIndex)
    {
        if (inIndex < 1)
            return nullptr;
        if (!fIndexed || fIndexed->scope != inScope || fIndexed->type != inType || fIndexed->index > inIndex)
            fIndexed = IndexCursor { inScope, inType, 0, Files(inScope).begin(), {} };
        while (fIndexed->index < inIndex) {
            if (!Advance(*fIndexed)) {
                fIndexed.reset();
                return nullptr;
            }
        }
        return &fIndexed->at->second;
    }

private:
    using Resources = decltype(ChainedFile::resources);

    /// A place among the resources of a type over the files of a scope; index 0 is before the first.
    struct IndexCursor {
        Scope scope;
        ResType type;
        SInt32 index;
        std::list<ChainedFile>::iterator file;
        Resources::iterator at;
    };

    /// Moves a cursor to the next resource of its type, in its file or in a later one of its scope.
    bool Advance(IndexCursor& ioCursor)
    {
        if (ioCursor.index > 0) {
            if (++ioCursor.at != ioCursor.file->resources.end() && ioCursor.at->first.first == ioCursor.type) {
                ++ioCursor.index;
                return true;
            }
            ++ioCursor.file;
        }
        for (const auto last = Files(ioCursor.scope).end(); ioCursor.file != last; ++ioCursor.file) {
            if (const auto ofType = ioCursor.file->OfType(ioCursor.type); !ofType.empty()) {
                ioCursor.at = ofType.begin();
                ++ioCursor.index;
                return true;
            }
        }
        return false;
    }

    /// Opens the application's own resource file, when it has one. False when memory ran short on the way: whether
    /// there is one is not known then.
    bool OpenApplicationFile()
    {
        const MemoryShortageWatch shortage;
        const KyBundleRef bundle = KyBundleGetMainBundle();
        const auto name =
            Adopted(KyStringCreateWithCString(nullptr, program_invocation_short_name, kKyStringEncodingUTF8));
        const auto url =
            Adopted(bundle != nullptr && name != nullptr ? KyBundleCopyResourceURL(bundle, name, KYSTR("rsrc"), nullptr)
                                                         : nullptr);
        FSRef file;
        if (url != nullptr && KyURLGetFSRef(url, &file))
            return Open(&file, false) != memFullErr;
        return name != nullptr && !shortage.Happened();
    }

    std::list<ChainedFile> fFiles; ///< Newest first; the system file is last.
    std::list<ChainedFile>::iterator fCurrent;
    std::list<std::string> fSystemStorage;
    bool fLoads = true;
    std::optional<IndexCursor> fIndexed; ///< Where the last look-up by index ended; none once the chain changes.
};

/// The chain, locked for as long as this lives. The call that makes one starts with no error.
class LockedChain {
public:
    LockedChain()
        : fGuard(sLock)
    {
        gResourceError = noErr;
    }

    ResourceChain* operator->() const
    {
        static Immortal<ResourceChain> sChain;
        return &*sChain;
    }

private:
    static inline std::mutex sLock;
    std::lock_guard<std::mutex> fGuard;
};

Handle NotFound()
{
    gResourceError = resNotFound;
    return nullptr;
}

Handle GetByID(Scope inScope, ResType inType, ResID inID)
{
    const LockedChain chain;
    for (ChainedFile& file : chain->Files(inScope)) {
        if (const auto found = file.resources.find({ inType, inID }); found != file.resources.end())
            return chain->HandleOf(found->second);
    }
    return NotFound();
}

template<typename Predicate>
Handle GetFirst(Scope inScope, ResType inType, Predicate inMatches)
{
    const LockedChain chain;
    for (ChainedFile& file : chain->Files(inScope)) {
        for (auto& [key, resource] : file.OfType(inType)) {
            if (inMatches(resource.stored))
                return chain->HandleOf(resource);
        }
    }
    return NotFound();
}

Handle GetByIndex(Scope inScope, ResType inType, SInt32 inIndex)
{
    const LockedChain chain;
    Resource* const found = chain->AtIndex(inScope, inType, inIndex);
    return found != nullptr ? chain->HandleOf(*found) : NotFound();
}

SInt16 Count(Scope inScope, ResType inType)
{
    const LockedChain chain;
    ptrdiff_t count = 0;
    for (ChainedFile& file : chain->Files(inScope))
        count += std::ranges::distance(file.OfType(inType));
    return std::min<ptrdiff_t>(count, INT16_MAX);
}

/// What an open, or the question of the current file, answers when memory runs out: no file, rather than the system
/// file that 0 would name.
ResFileRefNum NoFileOpened()
{
    gResourceError = memFullErr;
    return kResFileNotOpened;
}

/// Runs an action on the resource behind a handle, if it is one.
template<typename Action>
void WithResource(Handle inHandle, Action inAction)
{
    const LockedChain chain;
    const HandleRecord* record = FindHandleRecord(inHandle);
    if (record != nullptr && record->resourceSlot != nullptr)
        inAction(*reinterpret_cast<Resource*>(record->resourceSlot));
    else
        NotFound();
}

/// As WithResource, for an action that needs the chain too.
template<typename Action>
void WithLockedResource(Handle inHandle, Action inAction)
{
    const LockedChain chain;
    const HandleRecord* record = FindHandleRecord(inHandle);
    if (record != nullptr && record->resourceSlot != nullptr)
        inAction(chain, *reinterpret_cast<Resource*>(record->resourceSlot));
    else
        NotFound();
}

}

void LMSetResErr(OSErr inError)
{
    gResourceError = inError;
}

OSErr ResError()
{
    return gResourceError;
}

ResFileRefNum FSOpenResFile(const FSRef* inFile, SInt8 inPermission)
try {
    const LockedChain chain;
    gResourceError = chain->Open(inFile, inPermission == fsWrPerm || inPermission == fsRdWrPerm);
    return gResourceError == noErr ? chain->Current() : ResFileRefNum(kResFileNotOpened);
}
PX_CATCH(NoFileOpened())

ResFileRefNum FSpOpenResFile(const FSSpec* inFile, SInt8 inPermission)
try {
    FSRef ref;
    gResourceError = FSpMakeFSRef(inFile, &ref);
    return gResourceError == noErr ? FSOpenResFile(&ref, inPermission) : ResFileRefNum(kResFileNotOpened);
}
PX_CATCH(NoFileOpened())

void CloseResFile(ResFileRefNum inFile)
try {
    gResourceError = LockedChain()->Close(inFile);
}
PX_CATCH()

ResFileRefNum CurResFile()
try {
    return LockedChain()->Current();
}
PX_CATCH(NoFileOpened())

void UseResFile(ResFileRefNum inFile)
try {
    gResourceError = LockedChain()->Use(inFile);
}
PX_CATCH()

void SetResLoad(Boolean inLoad)
try {
    LockedChain()->SetLoads(inLoad);
}
PX_CATCH()

Boolean LMGetResLoad()
try {
    return LockedChain()->Loads();
}
PX_CATCH(false)

Handle GetResource(ResType inType, ResID inID)
try {
    return GetByID(Scope::FromCurrentFile, inType, inID);
}
PX_CATCH(nullptr)

Handle Get1Resource(ResType inType, ResID inID)
try {
    return GetByID(Scope::CurrentFile, inType, inID);
}
PX_CATCH(nullptr)

Handle GetNamedResource(ResType inType, ConstStr255Param inName)
try {
    const std::string_view name = TextOf(CountedBytes(inName));
    return GetFirst(Scope::FromCurrentFile, inType,
        [&](const StoredResource& inStored) { return !name.empty() && inStored.name == name; });
}
PX_CATCH(nullptr)

ResID UniqueID(ResType inType)
try {
    // Any id not in use: the lowest free one from a point that moves with each call, so that ids asked for one after
    // another without being added differ.
    static std::atomic<UInt16> sNext { 0 };
    const LockedChain chain;
    const auto used = [&](ResID inID) {
        for (ChainedFile& file : chain->Files(Scope::AllFiles)) {
            for (const auto& [key, resource] : file.OfType(inType)) {
                if (resource.stored.id == inID)
                    return true;
            }
        }
        return false;
    };
    for (UInt32 tries = 0; tries <= UINT16_MAX; ++tries) {
        const auto candidate = static_cast<ResID>(sNext.fetch_add(1) & INT16_MAX);
        if (!used(candidate))
            return candidate;
    }
    return 0;
}
PX_CATCH(ResID {})

SInt16 CountResources(ResType inType)
try {
    return Count(Scope::AllFiles, inType);
}
PX_CATCH(SInt16 {})

SInt16 Count1Resources(ResType inType)
try {
    return Count(Scope::CurrentFile, inType);
}
PX_CATCH(SInt16 {})

Handle GetIndResource(ResType inType, SInt16 inIndex)
try {
    return GetByIndex(Scope::AllFiles, inType, inIndex);
}
PX_CATCH(nullptr)

Handle Get1IndResource(ResType inType, SInt16 inIndex)
try {
    return GetByIndex(Scope::CurrentFile, inType, inIndex);
}
PX_CATCH(nullptr)

void GetResInfo(Handle inResource, ResID* outID, ResType* outType, StringPtr outName)
try {
    WithResource(inResource, [&](const Resource& inFound) {
        StoreIfWanted(outID, inFound.stored.id);
        StoreIfWanted(outType, inFound.stored.type);
        StoreCounted(inFound.stored.name, outName);
    });
}
PX_CATCH()

void LoadResource(Handle inResource)
try {
    WithResource(inResource, [](const Resource& inFound) { gResourceError = ResourceChain::Load(inFound); });
}
PX_CATCH()

void ReleaseResource(Handle inResource)
try {
    WithResource(inResource, [](const Resource& inFound) { DisposeHandle(inFound.handle); });
}
PX_CATCH()

void DetachResource(Handle inResource)
try {
    WithResource(inResource,
        [](Resource& ioFound) { FindHandleRecord(std::exchange(ioFound.handle, nullptr))->resourceSlot = nullptr; });
}
PX_CATCH()

OSStatus RMAddSystemResource(const RMResourceEntry* inEntry)
try {
    return inEntry != nullptr ? LockedChain()->AddToSystemFile(*inEntry) : OSErr(paramErr);
}
PX_CATCH(memFullErr)

void FSpCreateResFile(const FSSpec* inFile, OSType inCreator, OSType inType, ScriptCode inScript)
try {
    gResourceError = FSpCreate(inFile, inCreator, inType, inScript);
    if (gResourceError == dupFNErr)
        gResourceError = noErr;
    std::filesystem::path path;
    if (gResourceError == noErr)
        gResourceError = PathOfFileSpec(inFile, path);
    if (gResourceError != noErr)
        return;
    const std::filesystem::path fork = ResourceChain::ForkPath(path);
    if (std::error_code error; !std::filesystem::exists(fork, error))
        gResourceError = RMWriteResourceFile(fork.c_str(), nullptr, 0);
}
PX_CATCH()

void AddResource(Handle inData, ResType inType, ResID inID, ConstStr255Param inName)
try {
    const std::string_view name = inName != nullptr ? TextOf(CountedBytes(inName)) : std::string_view();
    gResourceError = inData != nullptr ? LockedChain()->AddToCurrentFile(inData, inType, inID, name) : OSErr(paramErr);
}
PX_CATCH()

void ChangedResource(Handle inResource)
try {
    WithLockedResource(inResource, [](const LockedChain& chain, Resource& ioFound) {
        const ChainedFile* file = chain->FileOf(ioFound.home);
        if (file != nullptr && file->writable)
            ioFound.changed = true;
        else
            gResourceError = wrPermErr;
    });
}
PX_CATCH()

void WriteResource(Handle inResource)
try {
    WithLockedResource(inResource, [](const LockedChain& chain, Resource& ioFound) {
        ChainedFile* file = chain->FileOf(ioFound.home);
        if (ioFound.changed && file != nullptr)
            gResourceError = chain->WriteFile(*file);
    });
}
PX_CATCH()
