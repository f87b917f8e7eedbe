// The rules that choose the active window after the list has changed.
#pragma once

#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTypes.h>

class WindowContext;
class WindowData;

void AdjustToNewWindowActivation(WindowData* inPreviouslyActive, WindowContext* inContext,
    WindowData* inCurrentlyActive, WindowData* inFirstCandidate);
void PotentiallyAdjustToNewWindowActivation(WindowData* inModifiedWindow, WindowData* inPreviouslyActive,
    WindowContext* inContext, WindowData* inCurrentlyActive, WindowData* inFirstCandidate);
void AdjustActivationOnOrderIn(WindowData* inWindow, WindowData* inPreviouslyActive);
void PotentiallyAdjustActivationOnOrderIn(WindowData* inWindow, WindowData* inPreviouslyActive);

/// Finds the window that is to follow one that was hidden, and puts the server windows up to it in order.
WindowData* PromoteFrontWindow(WindowContext* inContext, WindowData* inAfterWindow);

void ActivateFloatingWindows();
void DeactivateFloatingWindows();
void ActivateUtilityWindows();

/// Whether a window is active because the other one is.
bool SharedActivation(WindowRef inWindow, WindowRef inActiveWindow);
