// The system's version and abilities, and the settings that bring back old behaviour.

#include <Platform/Compatibility.h>
#include <Platform/KyString.h>

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <ranges>
#include <string_view>

namespace {

// Answers questions about the system and about how old behaviour is set for this process. Gestalt
// and SetGestaltValue read and change one table, which starts with the built-in answers and is
// guarded by a lock. The other functions keep no state: they read environment variables afresh at
// each call, and an unset variable has a fixed meaning for each of them.
constexpr SInt32 kSystemVersion = 0x0100;
constexpr SInt32 kSketchaVersion = 0x0300;
/// The drag service is there and shows an image of what is dragged, in a window of its own.
constexpr SInt32 kDragServiceAttributes = 1 << gestaltDragMgrPresent | 1 << gestaltDragMgrHasImageSupport;

// Answers does not take this itself. Whoever calls it must hold the lock for as long as the map or
// an entry in it is in use.
std::mutex sLock;

std::map<OSType, SInt32>& Answers()
{
    static Immortal<std::map<OSType, SInt32>> sAnswers(
        std::map<OSType, SInt32> { { gestaltSystemVersion, kSystemVersion }, { gestaltSketchaVersion, kSketchaVersion },
            { gestaltDragMgrAttr, kDragServiceAttributes } });
    return *sAnswers;
}

}

OSErr Gestalt(OSType inSelector, SInt32* outResponse)
try {
    const std::lock_guard guard(sLock);
    const auto found = Answers().find(inSelector);
    const bool isKnown = found != Answers().end();
    // An unknown selector stores 0 as well as returning the error, so the caller's variable is set
    // either way.
    StoreIfWanted(outResponse, isKnown ? found->second : 0);
    return isKnown ? OSErr(noErr) : OSErr(gestaltUndefSelectorErr);
}
PX_CATCH(memFullErr)

OSErr SetGestaltValue(OSType inSelector, SInt32 inNewValue)
try {
    const std::lock_guard guard(sLock);
    // Adds a selector that is new and replaces the answer of a known one, the built-in ones
    // included.
    Answers()[inSelector] = inNewValue;
    return noErr;
}
PX_CATCH(memFullErr)

Boolean CompatibilityFixIsInForce(KyStringRef inFixNumber)
try {
    const char* withdrawn = getenv("PLEXA_WITHDRAWN_FIXES");
    if (withdrawn == nullptr || inFixNumber == nullptr)
        return true;
    // Read in place: a fix must not seem withdrawn for want of memory.
    char digits[std::numeric_limits<SInt32>::digits10 + 2];
    // The longest value, -2147483648, takes 11 characters: digits10 is 9, plus one digit and the
    // sign. No terminator is written, so the view must end at written.ptr.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), KyStringGetIntValue(inFixNumber));
    const std::string_view number(std::begin(digits), written.ptr);
    for (const auto entry : std::views::split(std::string_view(withdrawn), ',')) {
        // Entries are compared whole and as text: "12,345" withdraws 12 and 345 but not 34, and a
        // space or a leading zero in an entry prevents a match.
        if (std::string_view(entry.begin(), entry.end()) == number)
            return false;
    }
    return true;
}
PX_CATCH(true)

Boolean _KyExecutableLinkedOnOrAfter(SInt32 inRelease)
try {
    const char* release = getenv("PLEXA_LINKED_RELEASE");
    return release == nullptr || *release == '\0' || atoi(release) >= inRelease;
}
PX_CATCH(false)

Boolean CompatibilityIsRunningTestSuite()
try {
    const char* setting = getenv("PLEXA_TEST_SUITE");
    return setting != nullptr && atoi(setting) != 0;
}
PX_CATCH(false)
