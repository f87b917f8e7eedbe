// The palettes of windows.

#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Source/WindowData.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowPalettes.h>

namespace {

PaletteHandle PaletteOfWindow(WindowRef inWindow)
{
    const WindowData* const data = GetWindowDataQuietly(inWindow);
    return data != nullptr ? GetPortPalette(data->GetGrafPort()) : nullptr;
}

void DisposeIfReplaced(PaletteHandle inOld, PaletteHandle inNew)
{
    if (inOld != nullptr && inOld != inNew
        && ((*inOld)->pmDataFields[kPaletteFlagsField] & kPaletteDisposeWithWindowFlag) != 0)
        DisposePalette(inOld);
}

/// Takes a palette that is going away from the windows that use it: a window still marked as having one of its own
/// would take the default palette for it, and dispose of that with itself.
void ForgetPalette(PaletteHandle inPalette)
{
    for (WindowData* data = GetCurrentWindowContext()->GetWindowListHead(); data != nullptr;
         data = data->GetNextWindow()) {
        if (GetPortPalette(data->GetGrafPort()) == inPalette) {
            SetPortPalette(data->GetGrafPort(), nullptr);
            data->SetHasPalette(false);
        }
    }
}

void SetDefaultPalette(PaletteHandle inPalette, SInt16 inUpdates)
{
    DisposeIfReplaced(LMGetLayerPalette(), inPalette);
    SkSetDefaultPalette(inPalette, inUpdates);
    if (const WindowRef front = FrontWindow())
        ActivatePalette(front);
}

}

PaletteHandle GetPalette(WindowRef inWindow)
try {
    PX_REQUIRE(inWindow != NULL, "NoSrcWindowErr", nullptr);
    if (inWindow == kDefaultPaletteWindow)
        return SkDetachDefaultPalette();
    const PaletteHandle palette = PaletteOfWindow(inWindow);
    return palette != nullptr ? SkDetachPalette(palette) : nullptr;
}
PX_CATCH(nullptr)

PaletteHandle WhatPal(WindowRef inWindow)
try {
    const PaletteHandle palette = PaletteOfWindow(inWindow);
    return palette != nullptr ? palette : LMGetLayerPalette();
}
PX_CATCH(nullptr)

void NSetPalette(WindowRef inWindow, PaletteHandle inPalette, SInt16 inUpdates)
try {
    if (inWindow == kDefaultPaletteWindow) {
        SetDefaultPalette(inPalette, inUpdates);
        return;
    }
    PX_REQUIRE_WINDOW(data, inWindow, "NoSrcWindowErr");
    const PaletteHandle old = PaletteOfWindow(inWindow);
    SetPortPalette(data->GetGrafPort(), inPalette);
    data->SetHasPalette(inPalette != nullptr);
    if (SkSetPalette(old, inPalette, inUpdates)) {
        DisposeIfReplaced(old, inPalette);
        ActivatePalette(inWindow);
    }
}
PX_CATCH()

void SetPalette(WindowRef inWindow, PaletteHandle inPalette, Boolean inUpdates)
try {
    NSetPalette(inWindow, inPalette, static_cast<SInt16>(inUpdates ? pmAllUpdates : pmNoUpdates));
}
PX_CATCH()

void ActivatePalette(WindowRef inWindow)
try {
    PX_REQUIRE(inWindow != NULL, "NoSrcWindowErr");
    if (!SkActivatePalette(PaletteOfWindow(inWindow)))
        return;
    for (WindowData* data = GetCurrentWindowContext()->GetWindowListHead(); data != nullptr && data->IsVisible();
         data = data->GetNextWindow()) {
        const SavedPort savedPort(data->GetGrafPort());
        if (const Rect bounds = BoundsOf(data->GetGrafPort()); !EmptyRect(&bounds))
            InvalWindowRect(data->GetWindowRef(), &bounds);
    }
}
PX_CATCH()

void AnimateEntry(WindowRef inWindow, SInt16 inEntry, const RGBColor* inColor)
try {
    PX_CHECK(inWindow != NULL, "WindowNilErr");
    SkAnimateEntry(inWindow != nullptr, PaletteOfWindow(inWindow), inEntry, inColor);
}
PX_CATCH()

void AnimatePalette(WindowRef inWindow, CTabHandle inColors, SInt16 inSourceIndex, SInt16 inEntry, SInt16 inLength)
try {
    PX_CHECK(inWindow != NULL, "WindowNilErr");
    SkAnimatePalette(inWindow != nullptr, PaletteOfWindow(inWindow), inColors, inSourceIndex, inEntry, inLength);
}
PX_CATCH()

void DisposePalette(PaletteHandle inPalette)
try {
    PX_REQUIRE(inPalette != NULL, "NoPaletteHandleErr");
    ForgetPalette(inPalette);
    SkPredisposePalette(inPalette);
    SkDisposePalette(inPalette);
}
PX_CATCH()
