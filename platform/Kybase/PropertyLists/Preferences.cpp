// Preferences: one property list for each application, user and host.

#include "Kybase/Objects.h"
#include "Kybase/PropertyLists/PropertyList.h"
#include "Kybase/URL.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Files/HostFiles.h"

#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

using namespace Kybase;
namespace fs = std::filesystem;

namespace {

// Holds each preference file in use as a dictionary in memory, with this process's unwritten
// changes laid over it. Arguments become a DomainName, and LockedDomains finds the Domain for it
// under one lock, loading its file on first use. Setting a value changes memory only; the file is
// written by a synchronise call or by the handler that runs at exit. Application-level reads walk
// SearchList and take the first domain that has the key.
constexpr const char* kAllUsersFolder = "/etc/xdg/plexa";
constexpr const char* kAnyApplicationName = "Global";

// Serves as the key of the process's map of domains; the default comparison goes by application,
// then user, then host.
struct DomainName {
    auto operator<=>(const DomainName&) const = default;

    std::string application;
    bool isAnyUser;
    bool isAnyHost;
};

std::string HostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The buffer is zeroed and one byte longer than the size passed, so the name is terminated
    // even when it fills the space.
    gethostname(name, HOST_NAME_MAX);
    return name;
}

// None when there is no such folder; running out of memory throws, so that it is never taken for a folder that is
// missing.
std::optional<fs::path> UserFolder(bool inCreate)
{
    FSRef folder;
    const OSErr status = FSFindFolder(kUserDomain, kPreferencesFolderType, inCreate, &folder);
    if (status == memFullErr)
        throw std::bad_alloc();
    if (status != noErr)
        return std::nullopt;
    const auto url = Adopted(KyURLCreateFromFSRef(nullptr, &folder));
    if (url == nullptr)
        throw std::bad_alloc();
    return FilePath(url);
}

// The values in memory are the file's content with the unwritten changes applied on top, and Load
// restores that after each read. The file name keeps hosts apart: application "Editor" gives
// "Editor.xml" for any host and "Editor;box.xml" for a host named "box".
class Domain {
public:
    explicit Domain(const DomainName& inName)
        : fIsAnyUser(inName.isAnyUser)
        // No escaped name holds a semicolon.
        , fFileName(EscapedComponent(inName.application) + (inName.isAnyHost ? "" : ';' + EscapedComponent(HostName()))
              + ".xml")
    {
        if (fChanges == nullptr)
            throw std::bad_alloc();
        Load();
    }

    // The value is lent by the dictionary, so it has to be retained before a later change or
    // reload can drop it.
    KyPropertyListRef Get(KyStringRef inKey) const { return KyDictionaryGetValue(fValues, inKey); }
    bool HasChanges() const { return KyDictionaryGetCount(fChanges) != 0; }

    void Set(KyStringRef inKey, KyPropertyListRef inValue)
    {
        // The change is noted first: if applying it runs out of memory, the next Load still brings
        // it into the values.
        SetOrThrow(fChanges, inKey, inValue);
        Apply(fValues, inKey, inValue);
    }

    bool Synchronize()
    {
        // With nothing to write, synchronising is a plain reload, which picks up what other
        // processes have written.
        if (KyDictionaryGetCount(fChanges) == 0) {
            Load();
            return true;
        }
        // What all users share belongs to the host, and is never written.
        const auto folder = fIsAnyUser ? std::nullopt : UserFolder(true);
        if (!folder)
            return false;

        // Under the folder's lock, no other process's change can come between our reading and our writing.
        const FileDescriptor lock(open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // flock waits for other processes and is called again when a signal interrupts it. The
        // lock lasts until the descriptor is closed at the end of the function.
        while (flock(lock.Get(), LOCK_EX) != 0 && errno == EINTR) { }
        // The file is read again under the lock, so keys that other processes wrote since the last
        // read survive, and only the keys changed here replace theirs.
        Load();
        const auto data = Adopted(KyPropertyListCreateXMLData(nullptr, fValues));
        // The changes are forgotten only once the file is replaced; after a failure they stay for
        // the next attempt.
        if (data == nullptr || ReplaceFileBytes(*folder / fFileName, DataBytes(data)) != noErr)
            return false;
        KyDictionaryRemoveAllValues(fChanges);
        return true;
    }

private:
    static void Apply(KyMutableDictionaryRef ioValues, KyTypeRef inKey, KyPropertyListRef inValue)
    {
        if (inValue != nullptr)
            SetOrThrow(ioValues, inKey, inValue);
        else
            KyDictionaryRemoveValue(ioValues, inKey);
    }

    // A file that is missing or damaged counts as empty. One that cannot be read for lack of memory throws, and the
    // values stay as they were, so that no synchronisation writes over what the file holds.
    void Load()
    {
        // Reading does not create the user's folder; only Synchronize does, when it has something
        // to write.
        const auto folder = fIsAnyUser ? kAllUsersFolder : UserFolder(false);
        const auto bytes = folder ? ReadFileBytes(*folder / fFileName) : std::nullopt;
        const auto stored = bytes ? ParseDictionary(*bytes) : nullptr;
        auto values = stored != nullptr ? Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, stored)) : MakeDictionary();
        if (values == nullptr)
            throw std::bad_alloc();
        // Unwritten changes are laid over the fresh copy, so a reload does not undo them. A null
        // value among them removes the key that the file still holds.
        for (const auto& [key, value] : PairsOf(fChanges))
            Apply(values, key, value);
        fValues = std::move(values);
    }

    const bool fIsAnyUser;
    const std::string fFileName;
    Ref<KyMutableDictionaryRef> fValues;
    /// What has not been written yet; a removal has a null value.
    const Ref<KyMutableDictionaryRef> fChanges = MakeDictionary();
};

std::string ApplicationName(KyStringRef inApplication)
{
    if (KyEqual(inApplication, kKyPreferencesAnyApplication))
        return kAnyApplicationName;
    if (inApplication != nullptr && !KyEqual(inApplication, kKyPreferencesCurrentApplication))
        return ToUTF8(inApplication);
    const KyStringRef identifier = KyBundleGetIdentifier(KyBundleGetMainBundle());
    // A program without a bundle identifier keeps its preferences under the name it was started
    // by. A null application has also reached this point and means the current one.
    return identifier != nullptr ? ToUTF8(identifier) : program_invocation_short_name;
}

// Whatever is not the any-user constant counts as the current user, and whatever is not the
// current-host constant counts as any host.
DomainName NameOf(KyStringRef inApplication, KyStringRef inUser, KyStringRef inHost)
{
    return { ApplicationName(inApplication), KyEqual(inUser, kKyPreferencesAnyUser) != 0,
        !KyEqual(inHost, kKyPreferencesCurrentHost) };
}

// Gives eight names, the most specific first. The user's domains come before those for all users,
// within each the application comes before "Global", and within that this host comes before any
// host. A value that the user set for the application therefore hides a default for all users.
std::vector<DomainName> SearchList(KyStringRef inApplication)
{
    std::vector<DomainName> names;
    for (const bool isAnyUser : { false, true }) {
        for (const std::string& application : { ApplicationName(inApplication), std::string(kAnyApplicationName) }) {
            for (const bool isAnyHost : { false, true })
                names.push_back({ application, isAnyUser, isAnyHost });
        }
    }
    return names;
}

// Holds the lock on the process's domains for as long as it lasts.
class LockedDomains {
public:
    // Only the first request for a name builds the Domain and reads its file; later ones get the
    // same object, and another process's writes show only after a synchronise. If building throws,
    // nothing is kept and the next request tries again.
    Domain& operator[](const DomainName& inName) const { return Domains().try_emplace(inName, inName).first->second; }

    void SynchronizeChanged() const
    {
        for (auto& [name, domain] : Domains()) {
            if (domain.HasChanges())
                domain.Synchronize();
        }
    }

private:
    static std::map<DomainName, Domain>& Domains()
    {
        static Immortal<std::map<DomainName, Domain>> sDomains;
        return *sDomains;
    }

    // One lock guards all domains, and it is not recursive: a thread that makes a second
    // LockedDomains while holding one would deadlock. File work in Domain runs under it too, so
    // nothing called from there may read a preference through these functions.
    static inline std::mutex sLock;
    const std::lock_guard<std::mutex> fLock { sLock };
};

// The store writes a process's changes out in its own time: at the latest when the process ends, so that what a
// program left unsynchronised still reaches its next run.
void WriteChangesAtExit()
try {
    LockedDomains().SynchronizeChanged();
}
PX_CATCH()

void WriteChangesWhenTheProcessEnds()
{
    // A static initialiser runs once, so the handler is registered with the first value set,
    // however many follow, and a process that sets none registers nothing.
    [[maybe_unused]] static const int sRegistered = std::atexit(WriteChangesAtExit);
}

std::optional<KyIndex> IntegerOf(KyPropertyListRef inValue)
{
    KyIndex value = 0;
    if (KyGetTypeID(inValue) == KyBooleanGetTypeID())
        return inValue == kKyBooleanTrue;
    if (KyGetTypeID(inValue) == KyNumberGetTypeID()) {
        // The result of the conversion is not looked at, so a fraction is cut off: 3.7 gives 3.
        KyNumberGetValue(static_cast<KyNumberRef>(inValue), kKyNumberKyIndexType, &value);
        return value;
    }
    const std::string text = ToUTF8(AsString(inValue));
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must be a number to its end: "42" gives 42, while "42px" stops at the p and gives
    // none. A string's data ends in a null character, so reading at the end position is allowed.
    return error == std::errc() && *end == '\0' ? std::optional(value) : std::nullopt;
}

std::optional<bool> BooleanOf(KyPropertyListRef inValue)
{
    if (KyGetTypeID(inValue) == KyBooleanGetTypeID())
        return inValue == kKyBooleanTrue;
    if (KyGetTypeID(inValue) == KyNumberGetTypeID())
        return IntegerOf(inValue).value_or(0) != 0;
    if (KyGetTypeID(inValue) != KyStringGetTypeID())
        return std::nullopt;
    std::string text = ToUTF8(AsString(inValue));
    // tolower is defined only for unsigned char values and EOF, so each byte is taken as unsigned.
    // "YES" then matches "yes"; a string "1" matches neither list and gives none.
    std::ranges::transform(text, text.begin(), [](unsigned char inChar) { return std::tolower(inChar); });
    if (text == "true" || text == "yes")
        return true;
    if (text == "false" || text == "no")
        return false;
    return std::nullopt;
}

}

KyPropertyListRef KyPreferencesCopyValue(
    KyStringRef inKey, KyStringRef inApplication, KyStringRef inUser, KyStringRef inHost)
try {
    const DomainName name = NameOf(inApplication, inUser, inHost);
    // The temporary LockedDomains lives until the whole expression is done, so the value is
    // retained while the lock is still held.
    return KyRetain(LockedDomains()[name].Get(inKey));
}
PX_CATCH(nullptr)

void KyPreferencesSetValue(
    KyStringRef inKey, KyPropertyListRef inValue, KyStringRef inApplication, KyStringRef inUser, KyStringRef inHost)
try {
    // An immutable deep copy is stored, so that what the caller does to its own object afterwards
    // does not reach the preferences.
    const auto value = Adopted(KyPropertyListCreateDeepCopy(nullptr, inValue, kKyPropertyListImmutable));
    const auto key = Adopted(KyStringCreateCopy(nullptr, inKey));
    // A null value asks for removal, so a copy that failed must not be mistaken for one: the call
    // leaves the old value in place instead.
    if (key == nullptr || (inValue != nullptr && value == nullptr))
        return;
    const DomainName name = NameOf(inApplication, inUser, inHost);
    WriteChangesWhenTheProcessEnds();
    LockedDomains()[name].Set(key, value);
}
PX_CATCH()

Boolean KyPreferencesSynchronize(KyStringRef inApplication, KyStringRef inUser, KyStringRef inHost)
try {
    const DomainName name = NameOf(inApplication, inUser, inHost);
    return LockedDomains()[name].Synchronize();
}
PX_CATCH(false)

Ref<KyPropertyListRef> Kybase::CopyAppPreference(KyStringRef inKey, KyStringRef inApplication)
{
    for (const DomainName& name : SearchList(inApplication)) {
        if (const KyPropertyListRef value = LockedDomains()[name].Get(inKey))
            return Retained(value);
    }
    return nullptr;
}

KyPropertyListRef KyPreferencesCopyAppValue(KyStringRef inKey, KyStringRef inApplication)
try {
    return CopyAppPreference(inKey, inApplication).Leak();
}
PX_CATCH(nullptr)

KyIndex KyPreferencesGetAppIntegerValue(KyStringRef inKey, KyStringRef inApplication, Boolean* outValid)
try {
    const auto value = IntegerOf(Adopted(KyPreferencesCopyAppValue(inKey, inApplication)));
    // Tells a stored 0 from a key that is missing or cannot be read as an integer, as both answer
    // 0.
    StoreIfWanted(outValid, value.has_value());
    return value.value_or(0);
}
PX_CATCH(KyIndex {})

Boolean KyPreferencesGetAppBooleanValue(KyStringRef inKey, KyStringRef inApplication, Boolean* outValid)
try {
    const auto value = BooleanOf(Adopted(KyPreferencesCopyAppValue(inKey, inApplication)));
    StoreIfWanted(outValid, value.has_value());
    return value.value_or(false);
}
PX_CATCH(false)

void KyPreferencesSetAppValue(KyStringRef inKey, KyPropertyListRef inValue, KyStringRef inApplication)
try {
    // The value goes to the user's domain for any host. A value for this host comes earlier in
    // SearchList and still hides it.
    KyPreferencesSetValue(inKey, inValue, inApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
}
PX_CATCH()

Boolean KyPreferencesAppSynchronize(KyStringRef inApplication)
try {
    bool succeeded = true;
    // Synchronize stands on the left of && so that it runs for each domain even after one has
    // failed.
    for (const DomainName& name : SearchList(inApplication))
        succeeded = LockedDomains()[name].Synchronize() && succeeded;
    return succeeded;
}
PX_CATCH(false)

Boolean _KyPreferencesIsManaged()
{
    return false;
}
