// What a double click on a title bar does: the user's choice, unless the application has made its own since.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/KyPreferences.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>

namespace {

// Holds one action that both the user's setting and the application write to, so the latest writer
// wins. The first get or set reads the setting and registers a listener that reads it again on
// each later notice.
WindowDoubleClickAction gWindowDoubleClickAction = kWindowDoubleClickActionMinimize;

void ReadSystemAction(ToolboxMessage = 0, void* = nullptr, void* = nullptr)
{
    // Synchronizing first lets a value that another process has just changed be seen.
    KyPreferencesSynchronize(kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    const auto minimizes = Adopted(KyPreferencesCopyValue(KYSTR("OrvelMiniaturizeOnDoubleClick"),
        kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
    // A missing setting counts as minimize, and any value but true as none. Zoom can come only
    // from the application.
    gWindowDoubleClickAction = minimizes == nullptr || minimizes == kKyBooleanTrue ? kWindowDoubleClickActionMinimize
                                                                                   : kWindowDoubleClickActionNone;
}

void FollowSystemAction()
{
    static bool sIsFollowing = false;
    // The flag is raised before the work, so the listener is registered once.
    if (std::exchange(sIsFollowing, true))
        return;
    ReadSystemAction();
    RegisterToolboxListener(ReadSystemAction, kToolboxMessageNoRedisplayAppearanceChanged, nullptr);
}

}

void SetWindowDoubleClickAction(WindowDoubleClickAction inAction)
try {
    PX_REQUIRE_AS(inAction >= kWindowDoubleClickActionNone && inAction <= kWindowDoubleClickActionZoom,
        "(action >= kWindowDoubleClickActionNone) && ( action <= kWindowDoubleClickActionZoom )",
        "exception_SetWindowDoubleClickAction_ParamError");
    // Must come before the assignment, or the first reading of the setting would overwrite the
    // application's choice.
    FollowSystemAction();
    gWindowDoubleClickAction = inAction;
}
PX_CATCH()

WindowDoubleClickAction GetWindowDoubleClickAction()
try {
    FollowSystemAction();
    return gWindowDoubleClickAction;
}
PX_CATCH(WindowDoubleClickAction {})
