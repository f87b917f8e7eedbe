// The small services that every class of control uses: its state, its area, scroll tracks, pictures and icon files.

#include "Controls/Definitions/ControlDefinitionsInternal.h"

#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Source/WindowData.h"

#include <Platform/DwImage.h>
#include <Platform/DwSRegions.h>
#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cstdlib>
#include <map>

namespace {

constexpr OSType kIconFileCreator = 'micn';
constexpr size_t kBitsPerComponent = 8;
// Four components of 8 bits. The row length in CreateDwImageFromPict counts sizeof(UInt32) for
// each pixel and has to agree with this.
constexpr size_t kBitsPerPixel = 32;

// Set at the first read and not cleared again, so it also records that the listener is registered.
// The valid flag tells whether the desired value still holds.
bool sScrollToHereTested = false;
bool sScrollToHereValid = false;
bool sScrollToHereDesired = false;

// Just marks the stored choice as stale. The preference itself is read again at the next call of
// IsScrollToHereDesired.
void PrefsListenerProc(ToolboxMessage inMessage, void*, void*)
{
    if (inMessage == kToolboxMessageNoRedisplayAppearanceChanged)
        sScrollToHereValid = false;
}

void ReadScrollToHerePreference()
{
    // The first read registers the listener, once. A later read happens because the listener
    // reported a change, so the preferences are synchronized first; otherwise the old value could
    // come back.
    if (std::exchange(sScrollToHereTested, true))
        KyPreferencesSynchronize(kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    else
        RegisterToolboxListener(PrefsListenerProc, kToolboxMessageNoRedisplayAppearanceChanged, nullptr);
    const auto value = Adopted(KyPreferencesCopyValue(KYSTR("OrvelScrollerPagingBehavior"),
        kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
    // The comparison is by object, so a missing value or one of another type counts as false.
    sScrollToHereDesired = value == kKyBooleanTrue;
    sScrollToHereValid = true;
}

// Gives the place on the thumb, in track coordinates, that should come under the click. For a
// thumb from 100 to 140 and a track from 0 to 300, a click at 200 fits on both sides and gives the
// middle, 120.
SInt32 GripAlongTrack(SInt32 inClick, SInt32 inThumbStart, SInt32 inThumbEnd, SInt32 inDragStart, SInt32 inDragEnd)
{
    const SInt32 half = (inThumbEnd - inThumbStart) >> 1;
    // Too near the end to centre the thumb, so the grip moves towards the thumb's end: a click at
    // 290 gives 140 - 10 - 1 = 129. This test comes first and so decides when the thumb fits on
    // neither side.
    if (inClick + half > inDragEnd)
        return inThumbEnd - (inDragEnd - inClick) - 1;
    // Near the start the grip is as far into the thumb as the click is into the track: a click at
    // 10 gives 110, which brings the thumb's start to 0.
    if (inClick - half < inDragStart)
        return inThumbStart + (inClick - inDragStart);
    return inThumbStart + half;
}

bool IsPartPressed(ControlRef inControl, ControlPartCode inPart)
{
    // A control with nothing pressed has a highlight of 0, so without the first test part 0 would
    // match it.
    return inPart != kControlNoPart && GetControlHilite(inControl) == inPart;
}

bool TakesClicksThrough(ControlRef inControl)
{
    Boolean clickThrough = false;
    PX_VERIFY(_GetControlClickThrough(inControl, &clickThrough));
    return clickThrough;
}

// Called by the data provider when it is done with the pixels. The buffer comes from calloc, so it
// must go back through free.
void _ReleaseOffscreenImage(void*, const void* inData, size_t)
{
    std::free(const_cast<void*>(inData));
}

IconRef RegisterIconFile(KyStringRef inName)
{
    static OSType sIconType = 0;
    const auto location = Adopted(KyBundleCopyResourceURL(KyBundleGetMainBundle(), inName, nullptr, nullptr));
    FSRef file;
    IconRef icon = nullptr;
    if (location == nullptr || !KyURLGetFSRef(location, &file))
        return nullptr;
    // Icons are registered under a creator and a type. The creator is fixed here, so the counter
    // gives each file a type of its own and keeps one icon from taking the place of another.
    return RegisterIconRefFromFSRef(kIconFileCreator, sIconType++, &file, &icon) == noErr ? icon : nullptr;
}

}

ControlRef CreateRootIfNotComposited(WindowRef inWindow)
{
    if (inWindow == nullptr)
        return nullptr;
    // A compositing window holds its root itself, and needs no look-up of its own reference or of the root's.
    if (WindowData* const window = GetWindowDataQuietly(inWindow);
        window != nullptr && window->HasAttribute(kWindowCompositingAttribute)) {
        if (PxView* const content = window->GetContentControl())
            return content->GetControlRef();
    }
    // Reached by windows that do not composite, and by compositing ones for which no content view
    // was found above.
    WindowAttributes attributes = 0;
    GetWindowAttributes(inWindow, &attributes);
    ControlRef root = nullptr;
    OSStatus status = GetRootControl(inWindow, &root);
    // A compositing window is not given a new root here; what the look-up found is returned as it
    // is.
    if ((attributes & kWindowCompositingAttribute) != 0) {
        PX_VERIFY_AS(status, "GetRootControl( window, &root ) == 0");
        return root;
    }
    // Just the error that says there is no root leads to making one. Any other failure goes on to
    // the check below.
    if (status == kNoRootControlErr)
        status = CreateRootControl(inWindow, &root);
    PX_VERIFY(status, "CantGetRootControl");
    return root;
}

ThemeDrawState CalculateThemeDrawStateForControlState(
    bool inActive, bool inEnabled, bool inPressed, bool inClickThrough, bool inInUserFocusWindow)
{
    // The marker bit tells the theme that the value is a set of bits. Activity, enabling and focus
    // are stored negated, so an active, enabled, unpressed control without click-through in the
    // focus window gives the marker alone.
    ThemeDrawState state = kThemeDrawStateBitField;
    SetBits(state, kThemeDrawStateBitInactive, !inActive);
    SetBits(state, kThemeDrawStateBitDisabled, !inEnabled);
    SetBits(state, kThemeDrawStateBitPressedUp, inPressed);
    SetBits(state, kThemeDrawStateBitClearInactive, inClickThrough);
    SetBits(state, kThemeDrawStateBitNoFocus, !inInUserFocusWindow);
    return state;
}

ThemeDrawState CalculateThemeDrawStateForControl(ControlRef inControl, ControlPartCode inPressablePart)
{
    PX_CHECK(IsValidControlHandle(inControl));
    return CalculateThemeDrawStateForControlState(IsControlActive(inControl), IsControlEnabled(inControl),
        IsPartPressed(inControl, inPressablePart), TakesClicksThrough(inControl),
        GetControlOwner(inControl) == GetUserFocusWindow());
}

// Being pressed is tested first and wins over being disabled. Otherwise an enabled control in an
// inactive window is still drawn plain if it takes clicks through, and dimmed if it does not.
IconTransformType CalculateTransformForControl(ControlRef inControl, ControlPartCode inPressablePart)
{
    if (IsPartPressed(inControl, inPressablePart))
        return kTransformSelected;
    const bool takesInput =
        IsControlEnabled(inControl) && (TakesClicksThrough(inControl) || IsControlActive(inControl));
    return takesInput ? kTransformNone : kTransformDisabled;
}

bool IsScrollToHereDesired(UInt16 inModifiers)
{
    if (!sScrollToHereValid)
        ReadScrollToHerePreference();
    // Unequal means exactly one of the two holds: a stored choice of true with the option key down
    // gives false, and false with the key down gives true.
    return sScrollToHereDesired != ((inModifiers & optionKey) != 0);
}

void CalculateScrollToHereStartPoint(
    bool inHorizontal, Point inClickPos, const Rect* inThumbBounds, const Rect* inDragRect, Point* outStartPoint)
{
    PX_REQUIRE(inThumbBounds != NULL && inDragRect != NULL && outStartPoint != NULL, nullptr);
    const Rect& thumb = *inThumbBounds;
    const Rect& drag = *inDragRect;
    // Only the coordinate along the track depends on the click. Across it, the middle of the thumb
    // is used.
    if (inHorizontal) {
        *outStartPoint = MakePoint(GripAlongTrack(inClickPos.h, thumb.left, thumb.right, drag.left, drag.right),
            (thumb.top + thumb.bottom) >> 1);
    } else {
        *outStartPoint = MakePoint((thumb.left + thumb.right) >> 1,
            GripAlongTrack(inClickPos.v, thumb.top, thumb.bottom, drag.top, drag.bottom));
    }
}

void GetControlLocalBounds(ControlRef inControl, Rect* outRect)
{
    PxRect bounds {};
    PxViewGetBounds(inControl, &bounds);
    *outRect = ToSkRect(bounds);
}

void InvalidateControl(ControlRef inControl)
{
    // One region is kept and filled anew by each call, which saves making one each time. Its
    // contents mean nothing after the call.
    static std::atomic<RgnHandle> sRgn;
    if (!IsControlVisible(inControl) || !IsWindowVisible(GetControlOwner(inControl)))
        return;
    const RgnHandle region = KeptOnceFound(sRgn, NewRgn, DisposeRgn);
    if (region == nullptr || GetControlRegion(inControl, kControlStructureMetaPart, region) != noErr)
        return;
    // A compositing window keeps no update region: its views are marked instead, in their own coordinates.
    if (_IsControlCompositingEnabled(inControl)) {
        PxViewSetNeedsDisplayInRegion(inControl, region, true);
        return;
    }
    // The window gets the bounding rectangle and not the region, so for a control of irregular
    // shape somewhat more is redrawn.
    const Rect area = BoundsOf(region);
    InvalWindowRect(GetControlOwner(inControl), &area);
}

DwImageRef CreateDwImageFromPict(PicHandle inPicture)
{
    PX_REQUIRE(inPicture != NULL, "NoPic", nullptr);
    const auto handle = reinterpret_cast<Handle>(inPicture);
    // No release function is given, because the picture's bytes stay with the caller's handle.
    const auto source = Adopted(DwDataProviderCreateWithData(nullptr, *handle, GetHandleSize(handle), nullptr));
    PX_REQUIRE(source != nullptr, "CantCreateDataProvider", nullptr);
    const Owned<SkPictRef, SkPictRelease> picture(SkPictCreateWithProvider(source));
    PX_REQUIRE(picture != nullptr, "CantCreatePictRef", nullptr);

    Rect frame {};
    SkGetPictureBounds(inPicture, &frame);
    // A frame with its edges reversed would give a negative number, which becomes huge as size_t.
    // It is held at 0 instead.
    const size_t width = std::max(RectWidth(frame), 0);
    const size_t height = std::max(RectHeight(frame), 0);
    const size_t rowBytes = width * sizeof(UInt32);
    const DwColorSpaceRef space = GetDisplayRGBColorspace();
    PX_REQUIRE(space != NULL, "CantCreateColorSpace", nullptr);
    // Cleared memory is fully transparent in this format, so whatever the picture does not paint
    // stays see-through. A frame 100 by 50 takes 400 bytes a row and 20000 in all.
    void* const buffer = std::calloc(height, rowBytes);
    PX_REQUIRE(buffer != NULL, "CantAllocPicBuffer", nullptr);

    // The context lives only within this statement, so drawing is finished before the pixels are
    // handed on.
    if (const auto context = Adopted(DwBitmapContextCreate(
            buffer, width, height, kBitsPerComponent, rowBytes, space, kDwImageAlphaPremultipliedFirst));
        PX_CHECK(context != nullptr))
        SkPictDrawToDwContext(context, DwRectMake(0, 0, width, height), picture);
    // From here the provider owns the buffer and frees it through _ReleaseOffscreenImage. The
    // image keeps the provider, so the pixels last as long as the image does.
    const auto pixels =
        Adopted(DwDataProviderCreateWithData(nullptr, buffer, height * rowBytes, _ReleaseOffscreenImage));
    // Only a provider that was made frees the buffer.
    if (!PX_CHECK(pixels != nullptr, "CantCreateDataProvider")) {
        std::free(buffer);
        return nullptr;
    }
    return DwImageCreate(width, height, kBitsPerComponent, kBitsPerPixel, rowBytes, space,
        kDwImageAlphaPremultipliedFirst, pixels, nullptr, true, kDwRenderingIntentDefault);
}

// Icons are kept by resource name, so a file is registered once and later calls find it in the
// map.
OSStatus CopyIconRefFromResource(KyStringRef inResource, IconRef* outIcon)
try {
    static Immortal<std::map<std::string, IconRef>> sDict;
    *outIcon = nullptr;
    // The entry is made before the file is registered, so that a registration is never without its entry.
    const auto entry = sDict->try_emplace(ToStdString(inResource), nullptr).first;
    if (entry->second == nullptr)
        entry->second = RegisterIconFile(inResource);
    // A failed entry is taken out again, so that the map holds usable icons and a later call tries
    // the file anew.
    if (entry->second == nullptr) {
        sDict->erase(entry);
        return noSuchIconErr;
    }
    // The map keeps the reference from the registration. The caller gets one more, and releasing
    // it leaves the stored icon alive.
    AcquireIconRef(entry->second);
    *outIcon = entry->second;
    return noErr;
}
PX_CATCH(memFullErr)

void ClipContextToRegion(DwContextRef inContext, RgnHandle inClip)
{
    PX_REQUIRE(inContext != NULL, "ClipContextToRegion_NoContext");
    PX_REQUIRE(inClip != NULL, "ClipContextToRegion_NoClip");
    const Owned<DwSRegionObj, DwSReleaseRegion> outline(KivRegionToNativeRegion(inClip));
    // No outline leaves the context's clip as it was.
    if (outline == nullptr)
        return;
    // This replaces any path being built in the context. Clipping narrows the clip already there
    // and cannot widen it, so a caller that needs the old clip must save the state first.
    DwContextReplacePathWithShapePath(inContext, outline);
    DwContextClip(inContext);
}

void PunchPxRectFromPortContextClip(const PxRect* inRect, GrafPtr inPort, DwContextRef inContext)
{
    PX_REQUIRE(inRect != NULL && inPort != NULL && inContext != NULL, nullptr);
    const OwnedRegion clip;
    // This copies the port's clip into a region of our own, so that the subtraction below leaves
    // the port unchanged.
    GetPortClipRegion(inPort, clip);
    DiffRgn(clip, OwnedRegion(ToSkRect(*inRect)), clip);
    ClipContextToRegion(inContext, clip);
}
