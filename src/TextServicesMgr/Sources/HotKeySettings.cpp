// The settings that input-source switching by key depends on: whether the two switching hot keys are enabled, and
// where the keyboard menu lives.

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
{
    SetCommandSpaceState(DwSIsSymbolicHotKeyEnabled(kToggleHotKey));
    SetCommandOptionSpaceState(DwSIsSymbolicHotKeyEnabled(kCycleHotKey));
}

bool IsOldKeyboardMenuEnabled()
{
    static const bool sEnabled = [] {
        const char* value = std::getenv("TSMOldKeyboardMenuEnabled");
        return value != nullptr && std::atoi(value) != 0;
    }();
    return sEnabled;
}
