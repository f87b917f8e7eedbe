// Finding and loading contextual-menu plug-ins, and reading the commands that they answer with.

#include "Menus/Source/Plugins/ContextualMenuPlugins.h"

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/Clock.h>
#include <Platform/Debug.h>
#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyPlugIn.h>
#include <Platform/KyURL.h>
#include <Plexa/International.h>
#include <Plexa/TypeCodes.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PluginArray = std::vector<std::shared_ptr<TAbstractPlugin>>;
using PluginInstance = ContextualMenuInterfaceStruct**;

constexpr size_t kMaxPathSize = 1024;
constexpr ItemCount kItemsPerRead = 256;
/// Room for a trace's words around the path it names.
constexpr size_t kTraceTextRoom = 128;

/// The other type under which plug-ins hand in a styled text.
constexpr DescType typeStyledTextRecord = 'tTXT';
constexpr OvKeyword keyStyledTextBytes = 'ktxt';
constexpr OvKeyword keyWritingCode = 'psct';

struct WritingCode {
    SInt16 script;
    SInt16 language;
};

bool gClientRegistered = false;

/// Writes a step of finding, checking and loading the plug-ins for the developer. It takes no memory, as the search
/// runs on while memory is short.
[[gnu::format(printf, 1, 2)]] void Trace(const char* inFormat, ...)
{
    char text[kMaxPathSize + kTraceTextRoom];
    va_list arguments;
    va_start(arguments, inFormat);
    std::vsnprintf(text, sizeof(text), inFormat, arguments);
    va_end(arguments);
    DebugTrace(text);
}

/// The path of a file or folder, for a trace; empty when it cannot be had.
struct TracedPath {
    explicit TracedPath(const FSRef& inItem)
    {
        if (FSRefMakePath(&inItem, reinterpret_cast<UInt8*>(text), sizeof(text)) != noErr)
            text[0] = '\0';
    }
    char text[kMaxPathSize];
};

std::string BytesOfDesc(const OvDesc& inDesc)
{
    std::string bytes(static_cast<size_t>(OvGetDescDataSize(&inDesc)), '\0');
    OvGetDescData(&inDesc, bytes.data(), static_cast<Size>(bytes.size()));
    return bytes;
}

/// A command's title: none (a null string), or nothing at all when a title was given but could not be read or made,
/// which drops the command.
using Title = std::optional<Ref<KyStringRef>>;

/// A title that was made, or that memory was too short for.
Title Made(Ref<KyStringRef> inString)
{
    return inString != nullptr ? Title(std::move(inString)) : std::nullopt;
}

Title TitleFromBytes(std::string_view inBytes, TextEncoding inEncoding)
{
    return inBytes.empty() ? Title(nullptr) : Made(MakeString(inBytes, inEncoding));
}

Title StyledTitle(const OvDesc& inTitle)
{
    ScopedDesc record, text;
    if (OvCoerceDesc(&inTitle, typeOvRecord, &record) != noErr
        || OvGetParamDesc(&record, keyStyledTextBytes, typeWildCard, &text) != noErr)
        return std::nullopt;
    WritingCode code {};
    const bool hasCode =
        OvGetParamPtr(&record, keyWritingCode, typeIntlWritingCode, nullptr, &code, sizeof(code), nullptr) == noErr;
    return TitleFromBytes(BytesOfDesc(text), hasCode ? code.script : GetApplicationTextEncoding());
}

Title TitleOfDesc(const OvDesc& inTitle)
{
    const std::string bytes = BytesOfDesc(inTitle);
    WritingCode code {};
    KyStringRef string = nullptr;
    std::vector<UniChar> characters(bytes.size() / sizeof(UniChar));
    ScopedDesc text;
    switch (inTitle.descriptorType) {
    case typeNull: return Title(nullptr);
    case typeStyledText:
    case typeStyledTextRecord: return StyledTitle(inTitle);
    case typeIntlText:
        if (bytes.size() < sizeof(code))
            return Title(nullptr);
        std::memcpy(&code, bytes.data(), sizeof(code));
        return TitleFromBytes(bytes.substr(sizeof(code)), code.script);
    case typeUnicodeText:
        if (characters.empty())
            return Title(nullptr);
        std::memcpy(characters.data(), bytes.data(), characters.size() * sizeof(UniChar));
        return Made(
            Adopted(KyStringCreateWithCharacters(nullptr, characters.data(), static_cast<KyIndex>(characters.size()))));
    case typeKyStringRef:
        if (bytes.size() == sizeof(string))
            std::memcpy(&string, bytes.data(), sizeof(string));
        return Title(Retained(string));
    default:
        if (OvCoerceDesc(&inTitle, typeChar, &text) != noErr)
            return std::nullopt;
        return TitleFromBytes(BytesOfDesc(text), GetApplicationTextEncoding());
    }
}

SInt32 NumberOfRecord(const OvDesc& inRecord, OvKeyword inKey)
{
    SInt32 value = 0;
    OvGetParamPtr(&inRecord, inKey, typeSInt32, nullptr, &value, sizeof(value), nullptr);
    return value;
}

class TContextualMenuPlugin : public TAbstractPlugin {
public:
    explicit TContextualMenuPlugin(PluginInstance inInterface)
        : fInterface(inInterface)
    {
        sPluginsAreLoaded = true;
    }

    /// Set for good once any plug-in has been made in this process.
    static inline bool sPluginsAreLoaded = false;
    ~TContextualMenuPlugin() override { (*fInterface)->Release(fInterface); }

    /// The interface that plug-ins offer takes no time-out.
    void ExamineContext(const OvDesc* inContext, TPluginCommandList& ioCommands, UInt32, Boolean*) override
    {
        ScopedDesc list;
        if (OvCreateList(nullptr, 0, false, &list) == noErr
            && (*fInterface)->ExamineContext(fInterface, inContext, &list) == noErr)
            AddCommandsToList(list, ioCommands);
    }

    OSStatus HandleSelection(const OvDesc* inContext, SInt32 inCommandID) override
    {
        return (*fInterface)->HandleSelection(fInterface, const_cast<OvDesc*>(inContext), inCommandID);
    }

    void FinishedExamining() override
    {
        if ((*fInterface)->PostMenuCleanup != nullptr)
            (*fInterface)->PostMenuCleanup(fInterface);
    }

private:
    void AddCommandsToList(const OvDescList& inList, TPluginCommandList& ioCommands)
    {
        SInt32 count = 0;
        OvCountItems(&inList, &count);
        for (SInt32 index = 1; index <= count; ++index) {
            ScopedDesc record;
            if (PX_VERIFY(OvGetNthDesc(&inList, index, typeWildCard, nullptr, &record), "AddCommandsToList_fail")
                != noErr)
                continue;
            std::optional<TPluginCommand> command = ReadCommand(record);
            if (command && (command->fText != nullptr || (command->fAttributes & kMenuItemAttrSeparator)))
                ioCommands.push_back(std::move(*command));
        }
    }

    /// Nothing when the record gives a title that cannot be read, even a separator's.
    std::optional<TPluginCommand> ReadCommand(const OvDesc& inRecord)
    {
        TPluginCommand command;
        command.fPlugin = shared_from_this();
        if (ScopedDesc given; OvGetParamDesc(&inRecord, keyContextualMenuName, typeWildCard, &given) == noErr) {
            Title title = TitleOfDesc(given);
            if (!title)
                return std::nullopt;
            command.fText = std::move(*title);
        }
        if (ScopedDesc submenu; OvGetParamDesc(&inRecord, keyContextualMenuSubmenu, typeWildCard, &submenu) == noErr) {
            AddCommandsToList(submenu, command.fSubcommands);
        } else {
            command.fCommandID = NumberOfRecord(inRecord, keyContextualMenuCommandID);
            command.fAttributes = NumberOfRecord(inRecord, keyContextualMenuAttributes);
            command.fModifiers = NumberOfRecord(inRecord, keyContextualMenuModifiers);
        }
        return command;
    }

    const PluginInstance fInterface;
};

/// The deepest walk that a path within `kMaxPathSize` can name: each level adds a separator and at least one
/// character. A link to a folder is walked as the folder, so a link back up the tree would otherwise be walked for
/// ever; a walk this deep is unsafe, as a path that long is.
constexpr std::size_t kMostWalkedLevels = kMaxPathSize / 2;

/// Every name in a folder, "." and ".." among them, whatever they name; nothing when the path cannot be listed, as
/// a file cannot. Running out of memory throws.
std::optional<std::vector<std::string>> NamesInFolder(const std::string& inPath)
{
    dirent** entries = nullptr;
    const int count = scandir(inPath.c_str(), &entries, nullptr, nullptr);
    if (count < 0) {
        if (errno == ENOMEM)
            throw std::bad_alloc();
        return std::nullopt;
    }
    const ScopeExit freed([&] {
        for (int index = 0; index < count; ++index)
            std::free(entries[index]);
        std::free(entries);
    });
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index)
        names.emplace_back(entries[index]->d_name);
    return names;
}

bool IsRootUnsafe(const std::string& inPath, std::size_t inLevel = 0);

/// Whether anybody but the superuser could change an entry of a folder, or, for a folder that is not the walked one
/// itself, anything below it. A path too long to name is unsafe, as one that cannot be looked at is.
bool IsEntryUnsafe(const std::string& inPath, bool inWalksInto, std::size_t inLevel)
{
    struct stat info { };
    if (inPath.size() >= kMaxPathSize || stat(inPath.c_str(), &info) != 0) {
        Trace("Unsafe because not statable\n");
        return true;
    }
    if (info.st_uid != 0) {
        Trace("Unsafe because not owned by root\n");
        return true;
    }
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        Trace("Unsafe because file group or world writable\n");
        return true;
    }
    return inWalksInto && S_ISDIR(info.st_mode) && IsRootUnsafe(inPath, inLevel + 1);
}

/// Whether anybody but the superuser could change the folder, or anything below it; the folder itself is judged by
/// its "." entry. An entry that cannot be looked at, as a link to nothing, is unsafe. Running out of memory throws,
/// so that a folder that memory was too short to walk is neither safe nor unsafe.
bool IsRootUnsafe(const std::string& inPath, std::size_t inLevel)
{
    Trace("Calling DirIsRootUnsafe on '%s'\n", inPath.c_str());
    const auto names = inLevel < kMostWalkedLevels ? NamesInFolder(inPath) : std::nullopt;
    if (!names) {
        Trace("Unsafe because couldn't scandir");
        return true;
    }
    for (const std::string& name : *names) {
        Trace("Node: '%s'%s", name.c_str(), name == ".." ? " (skipping)" : "");
        if (name == "..")
            continue;
        if (IsEntryUnsafe(inPath + "/" + name, name != ".", inLevel))
            return true;
    }
    return false;
}

/// The status, unless memory ran out: that throws, so that a search that memory was too short for is not taken as
/// whole.
OSStatus ThrowIfMemFull(OSStatus inStatus)
{
    if (inStatus == memFullErr)
        throw std::bad_alloc();
    return inStatus;
}

/// Whether an item that made no plug-in would have made one with more memory: a folder always makes a bundle, and a
/// bundle whose information names factories makes a plug-in.
bool WouldHaveBeenAPlugin(const FSRef& inItem, KyURLRef inURL)
{
    FSCatalogInfo info {};
    if (const OSErr status = FSGetCatalogInfo(&inItem, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr))
        return status == memFullErr;
    if (!(info.nodeFlags & kFSNodeIsDirectoryMask))
        return false;
    const auto folder = Adopted(KyBundleCreate(nullptr, inURL));
    return folder == nullptr
        || KyDictionaryGetValue(KyBundleGetInfoDictionary(folder), KYSTR("KyPlugInFactories")) != nullptr;
}

/// An instance of a factory; null when the bundle gives none. The factory is asked twice, as an instance may be
/// missing only because memory was short for a moment; a bundle that gives none twice is taken as broken.
PluginInstance MakeInstance(KyTypeRef inFactory, KyUUIDRef inType)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (void* instance = KyPlugInInstanceCreate(nullptr, static_cast<KyUUIDRef>(inFactory), inType))
            return static_cast<PluginInstance>(instance);
    }
    return nullptr;
}

/// A shortage of memory throws. A bundle that is refused, or that is broken, as one whose factory or interface
/// cannot be had, answers its status and loads nothing more; it is passed over, and the search is still whole.
OSStatus LoadCMPluginsFromKyPlugin(const FSRef& inItem, PluginArray& ioPlugins)
{
    const auto url = Adopted(KyURLCreateFromFSRef(nullptr, &inItem));
    if (url == nullptr)
        throw std::bad_alloc();
    char path[kMaxPathSize];
    const OSStatus made = ThrowIfMemFull(FSRefMakePath(&inItem, reinterpret_cast<UInt8*>(path), sizeof(path)));
    if (made != noErr || !ValidatePluginSecurity(path))
        return paramErr;
    const auto bundle = Adopted(KyPlugInCreate(nullptr, url));
    if (bundle == nullptr && WouldHaveBeenAPlugin(inItem, url))
        throw std::bad_alloc();
    if (bundle == nullptr)
        return noErr;

    const KyUUIDRef type = kContextualMenuTypeID;
    // Only a shortage keeps the platform from listing the factories, or from making the type's identifier.
    const auto factories =
        Adopted(type != nullptr ? KyPlugInFindFactoriesForPlugInTypeInPlugIn(type, bundle) : nullptr);
    if (factories == nullptr)
        throw std::bad_alloc();
    for (const KyTypeRef factory : ValuesOfArray(factories)) {
        const PluginInstance instance = MakeInstance(factory, type);
        if (instance == nullptr)
            return memFullErr;
        void* interface = nullptr;
        (*instance)->QueryInterface(instance, KyUUIDGetUUIDBytes(kContextualMenuInterfaceID), &interface);
        (*instance)->Release(instance);
        if (interface == nullptr)
            return memFullErr;
        ioPlugins.push_back(std::make_shared<TContextualMenuPlugin>(static_cast<PluginInstance>(interface)));
        Trace("Plugged in successfully.\n");
    }
    return noErr;
}

OSStatus LoadContextualMenuPlugins(const FSRef& inFolder, PluginArray& ioPlugins)
{
    Owned<FSIterator, FSCloseIterator> iterator;
    PX_TRY(ThrowIfMemFull(FSOpenIterator(&inFolder, kFSIterateFlat, iterator.Out())),
        "LoadContextualMenuPlugins_FSOpenIterator_fail");
    std::vector<FSRef> items(kItemsPerRead);
    for (OSStatus status = noErr; status != errFSNoMoreItems;) {
        FSCatalogBulkParam request { iterator, kItemsPerRead, 0, 0, nullptr, items.data(), nullptr, nullptr };
        status = ThrowIfMemFull(PBGetCatalogInfoBulkSync(&request));
        if (status != noErr && status != errFSNoMoreItems)
            return status;
        for (const FSRef& item : std::span(items).first(request.actualItems)) {
            Trace("TContextualMenuPlugin::LoadContextualMenuPlugins is trying plug in: %s\n", TracedPath(item).text);
            LoadCMPluginsFromKyPlugin(item, ioPlugins);
        }
    }
    return noErr;
}

/// The plug-in folder of a domain, traced by its name; a folder that is not there is passed over.
OSErr FindPluginFolder(SInt16 inDomain, const char* inTraceName, FSRef* outFolder)
{
    const OSErr status = FSFindFolder(inDomain, kContextualMenuItemsFolderType, false, outFolder);
    Trace("Looking in %s (%ld)\n", inTraceName, static_cast<long>(status));
    if (status == noErr)
        Trace("TContextualMenuPluginList::FindPluginFolder found: %s\n", TracedPath(*outFolder).text);
    return ThrowIfMemFull(status);
}

/// Whether a process that runs with another user's rights must refuse the bundle at a path.
bool IsInsecurePlugin(const char* inPath)
{
    Trace("getuid(): %d geteuid(): %d\n", static_cast<int>(getuid()), static_cast<int>(geteuid()));
    if (getuid() == geteuid())
        return false;
    struct stat root {
    }, plugin {};
    if (stat("/", &root) != 0 || stat(inPath, &plugin) != 0) {
        Trace("Unsafe because couldn't find file\n");
        return true;
    }
    if (root.st_dev != plugin.st_dev) {
        Trace("Unsafe because not on local disk\n");
        return true;
    }
    return DirIsRootUnsafe(inPath);
}

/// A plug-in's time, from the deadline of the examination, with the plug-ins still to ask, this one among them. The
/// difference is taken signed, so that a tick count that wraps round between the start and now counts as it should;
/// once fewer ticks are left than plug-ins, or the deadline has passed, the share would wrap round to years, or come
/// out 0, which reads as no time-out: the plug-in gets one tick.
UInt32 PluginTime(UInt32 inDeadline, std::size_t inRemaining)
{
    const SInt64 left = static_cast<SInt32>(inDeadline - TickCount());
    return static_cast<UInt32>(std::max<SInt64>(1 + left - static_cast<SInt64>(inRemaining), 1));
}

}

bool DirIsRootUnsafe(const std::string& inPath)
{
    return IsRootUnsafe(inPath);
}

bool ValidatePluginSecurity(const char* inPath)
{
    Trace("Checking plugin security on '%s'\n", inPath);
    return !IsInsecurePlugin(inPath) || getuid() == 0;
}

TContextualMenuPluginList* TContextualMenuPluginList::GetPluginList()
{
    static Immortal<TContextualMenuPluginList> sList;
    return &*sList;
}

void TContextualMenuPluginList::GetPlugins()
{
    if (fPluginsAreLoaded)
        return;
    // A search that memory is too short for throws before anything is kept, and is made again for the next menu.
    static constexpr struct {
        SInt16 domain;
        const char* traceName;
    } kFolders[] = { { kUserDomain, "kLookInUserLibrary" }, { kSystemDomain, "kLookInSystemLibrary" },
        { kLocalDomain, "kLookInLibrary" } };
    PluginArray plugins;
    for (const auto& folder : kFolders) {
        FSRef found {};
        if (FindPluginFolder(folder.domain, folder.traceName, &found) == noErr)
            LoadContextualMenuPlugins(found, plugins);
    }
    fPlugins = std::move(plugins);
    fPluginsAreLoaded = TContextualMenuPlugin::sPluginsAreLoaded;
}

void TContextualMenuPluginList::ReleasePlugins()
{
    fPlugins.clear();
    fPluginsAreLoaded = false;
}

// These walk a copy, as a plug-in may have the list reloaded.
void TContextualMenuPluginList::ExamineContext(
    const OvDesc* inContext, TPluginCommandList& ioCommands, UInt32 inTimeOut)
{
    ExamineEach(PluginArray(fPlugins), inContext, ioCommands, inTimeOut);
}

void TContextualMenuPluginList::ExamineEach(std::span<const std::shared_ptr<TAbstractPlugin>> inPlugins,
    const OvDesc* inContext, TPluginCommandList& ioCommands, UInt32 inTimeOut)
{
    const UInt32 deadline = TickCount() + inTimeOut;
    std::size_t remaining = inPlugins.size();
    for (const auto& plugin : inPlugins) {
        Boolean needMoreTime = false;
        plugin->ExamineContext(
            inContext, ioCommands, inTimeOut != 0 ? PluginTime(deadline, remaining) : 0, &needMoreTime);
        --remaining;
    }
}

void TContextualMenuPluginList::FinishedExamining()
{
    for (const auto& plugin : PluginArray(fPlugins))
        plugin->FinishedExamining();
}

OSStatus ReloadContextualMenuPlugins()
try {
    TContextualMenuPluginList::GetPluginList()->ReleasePlugins();
    TContextualMenuPluginList::GetPluginList()->GetPlugins();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus InitContextualMenus()
{
    gClientRegistered = true;
    return noErr;
}

Boolean ProcessIsContextualMenuClient(const ProcessSerialNumber*)
{
    return gClientRegistered;
}
