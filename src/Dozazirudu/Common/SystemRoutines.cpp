// The engine's small routines on scripts, fonts, the cursor and the mouse.

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include "Dozazirudu/Engine/EngineGlobals.h"

#include <algorithm>
#include <array>

#include <Platform/Memory.h>
#include <Platform/Runa.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaCursors.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Plexa/Application.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/MouseTracking.h>

namespace {

// Small independent helpers that ask the system about the current port's script, the keyboard
// script, the cursor, the mouse button and font variations, or change them. They keep no state of
// their own; colour support comes from a global of the engine.
constexpr SInt16 kIBeamCursorID = 1;
constexpr EventTimeout kButtonReleaseWait = 0.04;

}

ScriptCode GetScriptFromFont(SInt16 inFont)
{
    return Font2RealScript(inFont);
}

ScriptCode GetCurrentPortScript()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    // Without a current port, the script of font number 0 is given.
    return GetScriptFromFont(port != nullptr ? GetPortTextFont(port) : 0);
}

void MyKeyScript(SInt16 inScript)
{
    // The keyboard script is switched only when it differs, so repeated requests have no effect.
    if (GetScriptManagerVariable(smKeyScript) != inScript)
        KeyScript(inScript);
}

bool IsColorPort()
{
    // No port is examined: the answer is the same for all of them.
    return gHasColor;
}

void SetCursorIBeam()
{
    CursHandle cursor = GetCursor(kIBeamCursorID);
    if (cursor == nullptr || *cursor == nullptr)
        return;
    // SetCursor gets a bare pointer into the handle's block, so the block must not move meanwhile.
    // Restoring the saved state, rather than unlocking, keeps a handle locked that was locked
    // before.
    const SInt8 state = HGetState(reinterpret_cast<Handle>(cursor));
    HLock(reinterpret_cast<Handle>(cursor));
    SetCursor(*cursor);
    HSetState(reinterpret_cast<Handle>(cursor), state);
}

bool MouseButtonDown()
{
    if (GetCurrentEventButtonState() == 0)
        return false;
    Point where {};
    MouseTrackingResult result = 0;
    // Waits up to 0.04 seconds for a release. Only a mouse-up seen in that time gives false; a
    // timeout, another result or an error still counts as held.
    const OSStatus status = TrackMouseLocationWithOptions(nullptr, 0, kButtonReleaseWait, &where, nullptr, &result);
    return !(status == noErr && result == kMouseTrackingMouseUp);
}

bool CompareVariations(RunaStyle inStyle, RunaStyle inOther)
{
    constexpr ItemCount kMaxComparedVariations = 10;
    std::array<RunaFontVariationAxis, kMaxComparedVariations> axes {}, otherAxes {};
    std::array<RunaFontVariationValue, kMaxComparedVariations> values {}, otherValues {};
    ItemCount count = 0, otherCount = 0;
    const OSStatus status =
        RunaGetAllFontVariations(inStyle, kMaxComparedVariations, axes.data(), values.data(), &count);
    const OSStatus otherStatus =
        RunaGetAllFontVariations(inOther, kMaxComparedVariations, otherAxes.data(), otherValues.data(), &otherCount);
    // Styles that fail with the same status count as equal; if just one fails, or the codes
    // differ, they do not.
    if (status != noErr || otherStatus != noErr)
        return status == otherStatus;
    if (count != otherCount)
        return false;
    // Keeps the comparison within the ten-element arrays if a larger count is reported. Axes are
    // compared by position, so equal settings listed in another order count as different.
    const ItemCount compared = std::min(count, kMaxComparedVariations);
    return std::equal(axes.begin(), axes.begin() + compared, otherAxes.begin())
        && std::equal(values.begin(), values.begin() + compared, otherValues.begin());
}
