// What the rest of the dialog manager and the icon views use of the alerts: their icons and their common run.
#pragma once

#include "Dialogs/DialogRecord.h"

#include <Platform/DwContext.h>
#include <Platform/Icons.h>

#include <optional>

/// The icons of an alert icon id, each retained for the caller: the icon itself, and the badge drawn over a quarter
/// of it, if any.
struct AlertIcons {
    IconRef main = nullptr;
    IconRef badge = nullptr;
};
/// The stop and note icons are the application's own where it has one; false when the id has no icon.
bool GetIconRefForAlertIcon(SInt16 inIconID, AlertIcons& outIcons);
/// Draws the stop, note or caution icon of an alert icon id, with the application's icon as its badge where it has
/// one; false when the id has no icon. The context may be null for the current port.
bool PlotIconRefForAlertIcon(SInt16 inIconID, const Rect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, DwContextRef inContext);
/// Puts the icon view {'icon', 1} of the alert icon id into the dialog's window.
void AddAlertIconControl(_DialogRec* inDialog, SInt16 inIconID);
/// Runs the alert of a template through its stage; the item hit is -1 when nothing was shown.
OSStatus AlertCommon(SInt16 inAlertID, ModalFilterUPP inFilter, SInt16 inIconID, SInt16* outItemHit);
/// The rectangle that an alert placed on its parent's screen or on its parent zooms from.
std::optional<Rect> TransitionRect(WindowRef inParent, UInt16 inAutoPosition);
