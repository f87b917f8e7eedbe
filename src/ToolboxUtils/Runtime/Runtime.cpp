// The process-wide services of the library.

#include "ToolboxUtils/Runtime/Runtime.h"
#include "HelpTags/HelpTagEngine.h"

#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/Private/PxObjectPrivate.h>

#include <cstdlib>
#include <map>
#include <mutex>

// Provides the library's integer settings from the environment, its own bundle and identifier, the
// shutdown of help tags, and zeroed memory. Settings are read under a lock and kept, unset ones as
// 0, so later changes to the environment go unseen. Memory from ToolboxMemAllocate is to be given
// back through ToolboxMemRelease.
SInt32 PlexkitGetEnvironmentVariable(KyStringRef inName)
{
    static std::mutex sLock;
    static Immortal<std::map<std::string, SInt32>> sValues;

    const std::lock_guard lock(sLock);
    const auto [entry, isNew] = sValues->try_emplace(ToStdString(inName), 0);
    // Text that does not begin with a number counts as 0, like an unset variable: "12x" gives 12,
    // "yes" gives 0.
    if (const char* text = isNew ? std::getenv(entry->first.c_str()) : nullptr)
        entry->second = static_cast<SInt32>(std::strtol(text, nullptr, 10));
    return entry->second;
}

KyBundleRef PlexkitGetBundle()
{
    static std::atomic<KyBundleRef> gPlexkitBundle;
    const KyBundleRef bundle =
        KeptOnceFound(gPlexkitBundle, [] { return KyBundleGetBundleWithIdentifier(KYSTR("orvel.Plexa")); });
    PX_CHECK_AS(bundle != NULL, "gPlexkitBundle != NULL");
    return bundle;
}

KyStringRef PlexkitGetBundleIDName()
{
    const KyBundleRef bundle = PlexkitGetBundle();
    PX_REQUIRE(bundle != NULL, "PlexkitGetBundleIDName_NoBundle", nullptr);

    static std::atomic<KyStringRef> gPlexkitBundleIDName;
    const KyStringRef name = KeptOnceFound(gPlexkitBundleIDName, [&] { return KyBundleGetIdentifier(bundle); });
    PX_CHECK_AS(name != NULL, "gPlexkitBundleIDName != NULL");
    return name;
}

// The platform's libraries, like this one, start themselves on first use.
void _InitPlexkit() { }

void _TermPlexkit()
{
    TERM_HelpTags();
}

OSStatus ToolboxMemAllocate(size_t inSize, void** outMemory)
{
    void* const newMem = std::calloc(1, inSize);
    PX_REQUIRE(newMem != NULL, "ToolboxMemAllocate_CantAllocate", memFullErr);
    *outMemory = newMem;
    return noErr;
}

void ToolboxMemRelease(void** ioMemory)
{
    // The variable is cleared as its value is taken, so a second release passes null to free,
    // which ignores it.
    std::free(std::exchange(*ioMemory, nullptr));
}
