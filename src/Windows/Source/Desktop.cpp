// The desktop: the region of all screens, what follows when they change, and the stored pattern.

#include "Events/Application/PxApplication.h"
#include "Events/EventParameters.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowPorts.h"

#include <Platform/KyPreferences.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowPalettes.h>

#include <cstring>

namespace {

// Keeps the region that all active screens cover together, and reads and stores the desktop
// pattern. A display notice saves a copy of the old region, rebuilds the shared one in place and
// then tells the application, once for each screen. The pattern lives in the preferences with its
// name beside it; when none can be read there, the system's own is provided, stored for later and
// handed out.
constexpr const char* kPreferenceGroup = "Windows";
constexpr OSType kPatternTag = 'dtpt';
constexpr OSType kPatternNameTag = 'dtpn';
constexpr ResType kPixPatType = 'ppat';
constexpr ResID kSystemPatternID = 16;

// Made on first need and kept from then on. GetGrayRgn hands out this very handle, so callers may
// not dispose of it, and whoever wants the old shape after a rebuild must copy it first.
RgnHandle sGrayRgn = nullptr;

template<typename Function>
void ForEachActiveScreen(Function inFunction)
{
    for (GDHandle device = DMGetFirstScreenDevice(true); device != nullptr;
         device = DMGetNextScreenDevice(device, true))
        inFunction(device);
}

void AnnounceNewScreens(RgnHandle inPreviousDesktop)
{
    NewEvent event(kEventClassApplication, kEventAppAvailableWindowBoundsChanged);
    // One event is reused for all screens, and only its device parameter changes between sends.
    // With two screens the handlers get two events with the same transaction id, which shows that
    // they belong to one change.
    event.With(kEventParamReason, kAvailBoundsChangedForDisplay)
        .With(kEventParamTransactionID, PxApplication::GetNextTransactionID())
        .WithIf(inPreviousDesktop != nullptr, kEventParamRgnHandle, inPreviousDesktop);
    ForEachActiveScreen([&](GDHandle inDevice) {
        event.With(kEventParamGDevice, typeGDHandle, inDevice)
            .Send(GetApplicationEventTarget(), kEventTargetSendToAllHandlers);
    });
}

/// Puts the pattern that a new user gets into the system's resources: a slate blue, finely woven.
void ProvideSystemPattern()
{
    constexpr UInt32 kDark = 0xFF4A6283;
    constexpr UInt32 kLight = 0xFF50698B;
    BigEndianWriter pattern;
    pattern.Write<UInt16>(2).Write<UInt16>(2);
    // The data comes to 28 bytes: two 16-bit words, the eight rows of the black pattern and four
    // 32-bit pixels.
    for (const UInt8 row : kBlackPattern.pat)
        pattern.Write<UInt8>(row);
    for (const UInt32 pixel : { kDark, kLight, kLight, kDark })
        pattern.Write<UInt32>(pixel);
    // The entry only points at the writer's bytes, so the writer has to outlive the call that adds
    // the resource.
    const RMResourceEntry entry { kPixPatType, kSystemPatternID, "Slate Weave", pattern.Bytes().data(),
        static_cast<Size>(pattern.Position()) };
    RMAddSystemResource(&entry);
}

OSStatus StorePattern(Handle inPattern, ConstStr255Param inName)
{
    // The pattern goes first, and a failure ends the call, so a new name is never put beside an
    // older pattern.
    PX_TRY(TBSetToolboxPrefHandle(kKyPreferencesAnyHost, kPreferenceGroup, kPatternTag, 0, inPattern),
        "SetDesktopPattern_cantSetPreferenceItem");
    // The name is stored with its length byte: "Sea" takes 4 bytes.
    return PX_VERIFY(
        TBSetToolboxPreference(kKyPreferencesAnyHost, kPreferenceGroup, kPatternNameTag, 0, inName[0] + 1u, inName));
}

/// The stored pattern decides: one whose name is missing is still the user's pattern, with an empty name, and is
/// never replaced by the system's only because its name was asked for.
OSStatus ReadStoredPattern(Handle* outPattern, StringPtr outName)
{
    // The handle starts empty for the preference call to fill. It is disposed of on each way out
    // except the one that leaks it to the caller.
    Owned<Handle, DisposeHandle> pattern(NewHandleClear(0));
    PX_REQUIRE_AS(pattern != nullptr, "*outFlattenedPixPat != nil", "CantCreateNewHandle", memFullErr);
    PX_TRY(TBGetToolboxPrefHandle(kKyPreferencesAnyHost, kPreferenceGroup, kPatternTag, 0, pattern),
        "CantGetDesktopPatternPref");
    // Tells the preference call how much room outName has, so the caller must pass a full Str255.
    UInt32 nameSize = sizeof(Str255);
    if (outName != nullptr
        && TBGetToolboxPreference(kKyPreferencesAnyHost, kPreferenceGroup, kPatternNameTag, 0, &nameSize, outName)
            != noErr)
        outName[0] = 0;
    if (outPattern != nullptr)
        *outPattern = pattern.Leak();
    return noErr;
}

OSStatus ReadSystemPattern(Handle* outPattern, Str255 outName)
{
    // Has to come before GetResource, which may otherwise find no such pattern.
    ProvideSystemPattern();
    const Handle resource = GetResource(kPixPatType, kSystemPatternID);
    PX_REQUIRE(resource != NULL, "CantGetPatternResource", resNotFound);
    // With the loading switch off, GetResource can give a handle without data, so the data is
    // asked for explicitly.
    LoadResource(resource);
    GetResInfo(resource, nullptr, nullptr, outName);
    // Name and contents are taken while the handle still belongs to the resource file. Failing to
    // store them is no error here, as the caller still gets the pattern.
    StorePattern(resource, outName);
    // Once detached, the handle is an ordinary one that the caller owns and can free with
    // DisposeHandle.
    DetachResource(resource);
    PX_TRY(ResError(), "CantDetachPatternResource");
    *outPattern = resource;
    return noErr;
}

}

RgnHandle GetGrayRgn()
try {
    if (sGrayRgn == nullptr) {
        BuildGrayRgn();
        if (IsMenuBarObscured() && !PlexkitIsCurrentProcessBackgroundOnly())
            AdjustDesktopRgnForMenuBar(sGrayRgn);
    }
    return sGrayRgn;
}
PX_CATCH(nullptr)

// The screens are gathered apart, so that a region call that memory is too short for leaves the desktop as it was.
void BuildGrayRgn()
{
    // A new region is empty, so if the first gathering fails, the desktop is an empty region and
    // not null.
    if (sGrayRgn == nullptr)
        sGrayRgn = NewRgn();
    PX_REQUIRE(sGrayRgn != NULL, nullptr);
    const OwnedRegion screen;
    const OwnedRegion screens;
    PX_REQUIRE_AS(screen != nullptr && screens != nullptr, "tempRgn != nil", "BuildGrayRgn_CantAllocateTempRegion");
    // SkError tells of the latest call only, so it is asked after each one, and a single failure
    // is remembered to the end.
    bool isWhole = true;
    ForEachActiveScreen([&](GDHandle inDevice) {
        RectRgn(screen, &(*inDevice)->gdRect);
        isWhole = isWhole && SkError() == noErr;
        // A union keeps the true outline: screens of 1440 by 900 and 1024 by 768 side by side
        // leave the strip below the smaller one outside the desktop.
        UnionRgn(screens, screen, screens);
        isWhole = isWhole && SkError() == noErr;
    });
    if (isWhole)
        CopyRgn(screens, sGrayRgn);
}

void WindowDisplayNotifyProc(UInt32 inMessage, void*)
{
    const bool resolutionChanged = (inMessage & kNotifyScreenResolutionChanged) != 0;
    OwnedRegion previousDesktop(nullptr);
    if (resolutionChanged) {
        // The copy must be taken before the rebuild, which overwrites the region that GetGrayRgn
        // returns.
        previousDesktop = OwnedRegion::CopyOf(GetGrayRgn());
        BuildGrayRgn();
    }
    if ((inMessage & kNotifyWindowBufferDepthChanged) != 0) {
        if (WindowData* const front = GetWindowData(GetFrontWindowOfClass(kAllWindowClasses, true)))
            PaintWindowRange(front, nullptr, nullptr, kPaintReasonInvalidate);
    }
    // The application hears of new screens even when the old desktop could not be kept for it.
    if (resolutionChanged)
        AnnounceNewScreens(previousDesktop);
}

OSStatus GetDesktopPattern(Handle* outFlattenedPixPat, StringPtr outName)
try {
    // Both results are cleared first, so a caller that ignores an error finds a null handle and an
    // empty name.
    StoreIfWanted(outFlattenedPixPat, nullptr);
    StoreIfWanted(outName, 0);
    Owned<Handle, DisposeHandle> pattern;
    Str255 name {};
    Handle* const wantedPattern = outFlattenedPixPat != nullptr ? pattern.Out() : nullptr;
    // The status depends on the stored pattern even when only the name is wanted. The system's
    // reader fills both of its results, so it gets the local ones, and an unwanted pattern is
    // freed on return.
    if (ReadStoredPattern(wantedPattern, outName != nullptr ? name : nullptr) != noErr)
        PX_PROPAGATE(ReadSystemPattern(pattern.Out(), name));
    if (outFlattenedPixPat != nullptr)
        *outFlattenedPixPat = pattern.Leak();
    if (outName != nullptr)
        std::memcpy(outName, name, name[0] + 1u);
    return noErr;
}
PX_CATCH(memFullErr)

// The pattern is tried before it is stored: one that cannot be unflattened would be handed to every later reader.
OSStatus SetDesktopPattern(Handle inFlattenedPixPat, ConstStr255Param inName)
try {
    PX_REQUIRE_AS(inFlattenedPixPat != nullptr && inName != nullptr, "inFlattenedPixPat != nil && inName != nil",
        "SetDesktopPattern_nilPatternPassedIn", paramErr);
    // The unflattened pattern serves as a test and is thrown away; the flattened data is what gets
    // stored.
    Owned<PixPatHandle, DisposePixPat> trial;
    PX_TRY(SkUnflattenPixPat(*inFlattenedPixPat, GetHandleSize(inFlattenedPixPat), trial.Out()),
        "SetDesktopPattern_cantUnflattenPixPat");
    return StorePattern(inFlattenedPixPat, inName);
}
PX_CATCH(memFullErr)
