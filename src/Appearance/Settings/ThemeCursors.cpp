// Setting a cursor from the theme's artwork, or from the system's where the theme has none.

#include "Appearance/Settings/ClassicCursors.h"

#include "Appearance/AppearanceCore/Theme.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Sets the cursor for a theme cursor number, first from the current theme's colour cursors and,
// where that fails, from the substitute that gThemeCursor names. The public setters all pass
// through SetThemeCursorWithOptions, which checks the number and chooses between the still and the
// animated path. IsStandardCursor goes the other way and finds the theme cursor and frame behind a
// classic cursor. AdvanceHookState then turns successive sightings into an animation step kept in
// gHookState, and setting a theme cursor clears that count.
constexpr SInt16 kNone = -1;

enum class Substitute {
    kNone,
    kServer,
    kService,
    kClassic,
    kColor
};

// Indexed directly by ThemeCursor, so the rows must stay in the order of its values. The number of
// rows is also the range check of the functions that take a cursor number from outside.
constexpr struct ThemeCursorInfo {
    Substitute substitute;
    // What the number means depends on the substitute: a server cursor, a service cursor or a
    // cursor resource.
    SInt16 substituteResID;
    SInt16 staticResID = kNone;
    // A value here is what makes a cursor animatable. A row with this but no staticResID animates
    // even when no animation was asked for, so rows with Substitute::kNone do not reach
    // SetClassicCursorOnly.
    SInt16 animatedResID = kNone;
} gThemeCursor[] = {
    { Substitute::kServer, kDwSCursorArrow },
    { Substitute::kService, kTessidCopy },
    { Substitute::kService, kTessidAlias },
    { Substitute::kService, kTessidContextualMenu },
    { Substitute::kServer, kDwSCursorIBeamXor },
    { Substitute::kService, kTessidCross },
    { Substitute::kClassic, plusCursor, 134 },
    { Substitute::kClassic, watchCursor, 138, 128 },
    { Substitute::kService, kTessidClosedHand },
    { Substitute::kService, kTessidOpenHand },
    { Substitute::kService, kTessidPointingHand },
    { Substitute::kNone, kNone, kNone, 129 },
    { Substitute::kNone, kNone, kNone, 129 },
    { Substitute::kNone, kNone, kNone, 129 },
    { Substitute::kNone, kNone, kNone, 130 },
    { Substitute::kService, kTessidResizeLeft },
    { Substitute::kService, kTessidResizeRight },
    { Substitute::kService, kTessidResizeLeftRight },
    { Substitute::kService, kTessidNotAllowed },
    { Substitute::kService, kTessidResizeUp },
    { Substitute::kService, kTessidResizeDown },
    { Substitute::kService, kTessidResizeUpDown },
    { Substitute::kService, kTessidPoof },
};

// A position in these lists is the frame index that IsStandardCursor reports, so reordering them
// changes both what is shown and what is recognised.
constexpr SInt16 kWatchFrames[] = { watchCursor, -20721, -20720, -20719, -20718, -20717, -20716, -20715 };
constexpr SInt16 kHandFrames[] = { -20714, -20713, -20712, -20711, -20710, -20709 };
constexpr SInt16 kSpinFrames[] = { -20708, -20707, -20706, -20705, -20704, -20703, -20702, -20701 };

// The cleared state names cursor 0, which is not an animated one, so the first animated cursor
// seen after it starts at step 0.
struct {
    ThemeCursor lastMatchingCursor;
    UInt32 lastMatchingFrameIndex;
    UInt32 animationStep;
} gHookState;

// Any step is accepted, since it wraps, but the frame count must not be zero.
UInt32 CalculateFrameIndex(ThemeCursor inCursor, UInt32 inFrameCount, UInt32 inStep)
{
    if (inCursor == kThemeCountingDownHandCursor)
        return inFrameCount - 1 - inStep % inFrameCount;
    // A single frame would make the period below zero, and the modulo by it undefined.
    if (inCursor != kThemeCountingUpAndDownHandCursor || inFrameCount == 1)
        return inStep % inFrameCount;
    // The end frames are not shown twice running: with 6 frames the period is 10, so step 5 gives
    // frame 5, step 6 gives min(6, 4) = 4, step 9 gives 1 and step 10 gives 0 again.
    const UInt32 period = 2 * inFrameCount - 2;
    return std::min(inStep % period, period - inStep % period);
}

const Cursor* GetCursPtrSafe(SInt16 inID)
{
    // Static because the returned pointer may refer to it after the function has ended.
    static Cursor sArrow;
    if (inID == 0)
        return GetSkGlobalsArrow(&sArrow);
    const CursHandle cursor = GetCursor(inID);
    return cursor != nullptr ? *cursor : nullptr;
}

OSStatus SetClassicCursor(SInt16 inID)
{
    const Cursor* cursor = GetCursPtrSafe(inID);
    PX_REQUIRE(cursor != NULL, "NoClassicCursor", resNotFound);
    SetCursor(cursor);
    return noErr;
}

OSStatus SetColorCursor(CCrsrHandle inCursor)
{
    // A missing cursor is an ordinary answer here, without a report, so that a caller can go on to
    // its substitute.
    if (inCursor == nullptr)
        return resNotFound;
    SetCCursor(inCursor);
    return noErr;
}

OSStatus SetThemeCursorOnly(SInt16 inID)
{
    return inID != kNone ? SetColorCursor(TTheme::GetCurrent()->GetData(kTypeColorCursor, inID).As<CCrsrHandle>())
                         : resNotFound;
}

OSStatus SetClassicCursorOnly(ThemeCursor inCursor)
{
    // Not range checked: the caller must have done that.
    const ThemeCursorInfo& info = gThemeCursor[inCursor];
    switch (info.substitute) {
    case Substitute::kServer: return DwSSetSystemDefinedCursor(GetDwSConnectionID(), info.substituteResID);
    case Substitute::kService: return TessidSet(info.substituteResID);
    case Substitute::kColor: return SetColorCursor(GetSubstituteColorCursor(inCursor));
    default: return SetClassicCursor(info.substituteResID);
    }
}

OSStatus SetAnimatedThemeCursorOnly(ThemeCursor inCursor, UInt32 inStep)
{
    constexpr size_t kEntrySize = 4;
    BigEndianReader animation(
        TTheme::GetCurrent()->GetData(kTypeAnimatedCursor, gThemeCursor[inCursor].animatedResID).bytes);
    const auto count = animation.Read<UInt16>();
    if (count == 0)
        return resNotFound;
    // The count takes the first four-byte entry, and each frame's resource ID opens an entry of
    // its own after it: frame 2 is read at offset 12.
    animation.Seek((1 + CalculateFrameIndex(inCursor, count, inStep)) * kEntrySize);
    PX_TRY(SetThemeCursorOnly(animation.Read<SInt16>()), "NoThemeCursor");
    return noErr;
}

OSStatus SetAnimatedClassicCursorOnly(ThemeCursor inCursor, UInt32 inStep)
{
    if (inCursor == kThemeWatchCursor || inCursor == kThemeSpinningCursor) {
        // Both lists hold 8 frames and so have the same type. With different lengths the
        // conditional would yield a plain pointer, and std::size would no longer compile.
        const auto& frames = inCursor == kThemeWatchCursor ? kWatchFrames : kSpinFrames;
        return SetClassicCursor(frames[CalculateFrameIndex(inCursor, std::size(frames), inStep)]);
    }
    // Every frame is read at the first use, and a missing one is reported then. A frame that is still missing is
    // looked for again when it is shown, since memory may have been what was short.
    static CCrsrHandle sHands[std::size(kHandFrames)];
    static bool sLoaded = false;
    if (!std::exchange(sLoaded, true)) {
        for (size_t index = 0; index < std::size(kHandFrames); ++index) {
            sHands[index] = GetCCursor(kHandFrames[index]);
            PX_CHECK_AS(sHands[index] != nullptr, "frameCursor != NULL", "NoClassicCursor");
        }
    }
    // The three counting hands share these frames and differ just in the order that
    // CalculateFrameIndex gives them.
    const UInt32 frame = CalculateFrameIndex(inCursor, std::size(kHandFrames), inStep);
    if (sHands[frame] == nullptr)
        sHands[frame] = GetCCursor(kHandFrames[frame]);
    return PX_VERIFY(SetColorCursor(sHands[frame]));
}

struct ClassicCursorInfo {
    SInt16 resID;
    ThemeCursor themeCursor;
    UInt32 frameIndex = 0;
};

// IsStandardCursor takes the first match, so the order decides between entries that look alike.
std::vector<ClassicCursorInfo> ClassicCursors()
{
    std::vector<ClassicCursorInfo> cursors = {
        { 0, kThemeArrowCursor },
        { -20486, kThemeCopyArrowCursor },
        { -20487, kThemeAliasArrowCursor },
        { -20488, kThemeContextualMenuArrowCursor },
        { iBeamCursor, kThemeIBeamCursor },
        { crossCursor, kThemeCrossCursor },
        { plusCursor, kThemePlusCursor },
    };
    const auto add = [&](ThemeCursor inCursor, std::span<const SInt16> inFrames) {
        for (UInt32 frame = 0; frame < inFrames.size(); ++frame)
            cursors.push_back({ inFrames[frame], inCursor, frame });
    };
    add(kThemeWatchCursor, kWatchFrames);
    // One picture cannot tell which way a hand is counting, so the shared frames are entered as
    // the counting up hand alone.
    add(kThemeCountingUpHandCursor, kHandFrames);
    add(kThemeSpinningCursor, kSpinFrames);
    cursors.insert(cursors.end(),
        { { -20852, kThemeResizeLeftCursor }, { -20851, kThemeResizeRightCursor },
            { -20850, kThemeResizeLeftRightCursor } });
    return cursors;
}

}

OSStatus SetThemeCursor(ThemeCursor inCursor)
try {
    return SetThemeCursorWithOptions(inCursor, 0, 0);
}
PX_CATCH(memFullErr)

OSStatus SetAnimatedThemeCursor(ThemeCursor inCursor, UInt32 inAnimationStep)
try {
    return SetThemeCursorWithOptions(inCursor, kThemeCursorAnimate, inAnimationStep);
}
PX_CATCH(memFullErr)

OSStatus SetThemeCursorWithOptions(ThemeCursor inCursor, OptionBits inOptions, UInt32 inAnimationStep)
try {
    if (inCursor >= std::size(gThemeCursor))
        return themeBadCursorIndexErr;
    const ThemeCursorInfo& info = gThemeCursor[inCursor];
    const bool canAnimate = info.animatedResID != kNone;
    // Comes after the range check and before the next one: a bad number leaves a running count
    // alone, while a refused animation still ends it.
    ClearHookState();
    if ((inOptions & kThemeCursorAnimate) && !canAnimate)
        return themeBadCursorIndexErr;
    if (canAnimate && ((inOptions & kThemeCursorAnimate) || info.staticResID == kNone))
        return SetAnimatedThemeCursorOnly(inCursor, inAnimationStep) == noErr
            ? noErr
            : SetAnimatedClassicCursorOnly(inCursor, inAnimationStep);
    return SetThemeCursorOnly(info.staticResID) == noErr ? noErr : SetClassicCursorOnly(inCursor);
}
PX_CATCH(memFullErr)

CCrsrHandle GetSubstituteColorCursor(ThemeCursor inCursor)
{
    // Each entry is read once: one that is not there is not looked for again.
    static std::optional<CCrsrHandle> sSubstitutes[std::size(gThemeCursor)];
    if (inCursor >= std::size(sSubstitutes))
        return nullptr;
    std::optional<CCrsrHandle>& substitute = sSubstitutes[inCursor];
    // An empty optional means not yet looked up, whereas a held null means looked up and absent.
    if (!substitute)
        substitute = GetCCursor(static_cast<SInt16>(gThemeCursor[inCursor].substituteResID));
    return *substitute;
}

bool IsStandardCursor(const Cursor& inCursor, ThemeCursor* outCursor, UInt32* outFrame)
{
    static const std::vector<ClassicCursorInfo> sCursors = ClassicCursors();
    // Identity is tried before content, so a cursor passed straight from its resource is not taken
    // for an earlier entry with the same picture.
    auto found =
        std::ranges::find_if(sCursors, [&](const auto& inInfo) { return GetCursPtrSafe(inInfo.resID) == &inCursor; });
    if (found == sCursors.end()) {
        // Catches copies that an application made. The hot spot is not compared, and the outputs
        // stay untouched when this fails too.
        found = std::ranges::find_if(sCursors, [&](const auto& inInfo) {
            const Cursor* cursor = GetCursPtrSafe(inInfo.resID);
            return cursor != nullptr && std::ranges::equal(cursor->data, inCursor.data)
                && std::ranges::equal(cursor->mask, inCursor.mask);
        });
    }
    if (found == sCursors.end())
        return false;
    *outCursor = found->themeCursor;
    *outFrame = found->frameIndex;
    return true;
}

UInt32 AdvanceHookState(ThemeCursor inCursor, UInt32 inFrame)
{
    const bool goesOn = inCursor == gHookState.lastMatchingCursor;
    UInt32 step = 0;
    // Counts changes of frame, not calls: frames 0, 0, 1, 2 give steps 0, 0, 1, 2, and going from
    // frame 7 back to 0 still adds one. The hand instead takes its frame as the step, so it can
    // also run backwards.
    if (goesOn && (inCursor == kThemeWatchCursor || inCursor == kThemeSpinningCursor))
        step = gHookState.animationStep + (inFrame != gHookState.lastMatchingFrameIndex);
    else if (goesOn && inCursor == kThemeCountingUpHandCursor)
        step = inFrame;
    // Stored for still cursors too, so an arrow between two watches restarts the watch at step 0.
    gHookState = { inCursor, inFrame, step };
    return step;
}

void ClearHookState()
{
    gHookState = {};
}
