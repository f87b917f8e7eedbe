// The settings that input-source switching by key depends on: whether the two switching hot keys are enabled, and
// where the keyboard menu lives.

#include "Support/CallGuard.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/KeyboardMenuMode.h"

#include <Platform/DwSHotKeys.h>
#include <Plexa/KeyScripts.h>

#include <cstdlib>

namespace {

constexpr DwSSymbolicHotKey kToggleHotKey = 60;
constexpr DwSSymbolicHotKey kCycleHotKey = 61;

}

void TSMUpdateHotKeySettings()
try {
    SetCommandSpaceState(DwSIsSymbolicHotKeyEnabled(kToggleHotKey));
    SetCommandOptionSpaceState(DwSIsSymbolicHotKeyEnabled(kCycleHotKey));
}
PX_CATCH()

bool IsOldKeyboardMenuEnabled()
{
    static const bool sEnabled = [] {
        const char* value = std::getenv("TSMOldKeyboardMenuEnabled");
        return value != nullptr && std::atoi(value) != 0;
    }();
    return sEnabled;
}
