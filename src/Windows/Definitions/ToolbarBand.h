// What both kinds of frame share in keeping a toolbar above a window's content.
#pragma once

#include "Support/Ref.h"
#include "Toolbar/PxToolbarConfigSheet.h"

#include <Platform/DwSWindows.h>
#include <Plexa/Private/ToolbarPrivate.h>

#include <functional>

class PxView;
struct PxCommand;

constexpr OSStatus kNoToolbarErr = -1;

void ReleaseWindowSnapshot(DwSWindowID inSnapshot);
/// A server window that holds what another showed.
using WindowSnapshot = Owned<DwSWindowID, ReleaseWindowSnapshot>;

/// The view is in the window's root view, under its window part id. A failure is reported and gives null.
PxView* CreateToolbarView(WindowRef inWindow, PxToolbarRef inToolbar);
bool IsToolbarConfigurable(PxToolbarRef inToolbar);
void SetToolbarViewFlag(PxView* inView, OSType inTag, bool inValue);

/// Takes the band to another height: eased over a duration, which the shift key stretches, or at once for 0.
/// `inStep` gets each new height and its difference from the last.
void SlideToolbarBand(SInt16 inFrom, SInt16 inTo, EventTime inDuration,
    const std::function<void(SInt16 inHeight, SInt16 inChange)>& inStep);

/// Keeps the sheet, if there is one, at the bottom of a band whose height has changed.
void MoveToolbarConfigSheet(const PxToolbarConfigSheet* inSheet, SInt16 inDistance);
/// Ends the view's customisation mode, and hides and deletes the sheet. False when there was none.
bool EndToolbarConfigSheet(std::unique_ptr<PxToolbarConfigSheet> inSheet, PxView* inToolbarView);

/// Enables or disables the menu item that a command comes from.
void SetCommandItemEnabled(const PxCommand& inCommand, bool inEnabled);
