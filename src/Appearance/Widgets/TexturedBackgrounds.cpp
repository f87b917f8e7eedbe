// The window backgrounds that are drawn from images: the metal texture and the plastic gradient.

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Appearance/Widgets/ThemeWindowsInternal.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/ThemeColors.h>

namespace {

/// Between these heights the tall gradient is blended over the small one.
constexpr float kPlasticSmallest = 22;
constexpr float kPlasticTallest = 80;

// The images of one look. LoadPlasticImages fills tall last, so a tall image that is present means
// that the pair is complete.
struct PlasticImages {
    Ref<DwImageRef> small;
    Ref<DwImageRef> tall;
};

OSStatus LoadPlasticImages(ThemeDrawState inState, PlasticImages& ioImages)
{
    // The lock is taken before the test below, so two threads cannot both find the pair empty and
    // fill it at once. The scope guard releases it on every return, including a failed load.
    _PxThemeThreadLock(kPxThemeThreadLockMetalDrawing);
    const ScopeExit unlock([] { _PxThemeThreadUnlock(kPxThemeThreadLockMetalDrawing); });
    if (ioImages.tall != nullptr)
        return noErr;
    // If this fails, tall stays null and the next call tries again. If only the tall image fails,
    // the next call creates the small one anew as well.
    PX_PROPAGATE(_ThemeImageCreate(kThemeImagePlasticBackground, kThemeImageSizeSmall, inState, ioImages.small.Out()));
    return _ThemeImageCreate(kThemeImagePlasticBackground, kThemeImageSizeNormal, inState, ioImages.tall.Out());
}

OSStatus DrawPlastic(const PxRect& inRect, ThemeDrawState inState, DwContextRef inContext)
{
    // One cached pair for each look, kept between calls.
    static Immortal<PlasticImages> sUsual;
    static Immortal<PlasticImages> sPressed;
    // All states other than pressed share the active look, so just two pairs are ever loaded.
    const bool pressed = inState == kThemeStatePressedDown;
    PlasticImages& images = pressed ? *sPressed : *sUsual;
    PX_TRY(LoadPlasticImages(pressed ? kThemeStatePressedDown : kThemeStateActive, images), "CantLoadImages");

    const float height = inRect.size.height;
    if (height >= kPlasticTallest) {
        DwContextDrawImage(inContext, inRect, images.tall);
        return noErr;
    }
    DwContextDrawImage(inContext, inRect, images.small);
    if (height > kPlasticSmallest) {
        const SavedGState saved(inContext);
        // The tall image gets stronger with height: 0.5 at 40 and close to 1 just below 80, where
        // it takes over alone. The saved state confines this alpha to the block.
        DwContextSetAlpha(inContext, height / kPlasticTallest);
        DwContextDrawImage(inContext, inRect, images.tall);
    }
    return noErr;
}

OSStatus DrawMetal(const PxRect& inRect, DwContextRef inContext)
{
    const auto callback = reinterpret_cast<OSStatus (*)(const PxRect*, DwContextRef)>(gMetalBackgroundDrawCallback);
    // The installed callback goes first. If it reports an error, the built-in metal is drawn over
    // whatever it left behind.
    if (callback != nullptr && callback(&inRect, inContext) == noErr)
        return noErr;
    return _PxThemeDrawMetalWithProvider(inRect, inContext);
}

}

OSStatus PxThemeDrawBackground(const PxRect* inBounds, const PxThemeBackgroundDrawInfo* inInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_CONTEXT(inContext);
    PX_REQUIRE_INFO(inInfo);
    PX_REQUIRE(inBounds != NULL, "InvalidRect", paramErr);
    // Written as a negated test so that a NaN width or height also counts as empty. Empty bounds
    // are a success, not an error.
    if (!(inBounds->size.width > 0 && inBounds->size.height > 0))
        return noErr;

    const Flipped flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    switch (inInfo->kind) {
    case kThemeBackgroundMetal: return DrawMetal(*inBounds, inContext);
    case kThemeBackgroundPlastic: return DrawPlastic(*inBounds, inInfo->state, inContext);
    // Other kinds draw nothing and still report success.
    default: return noErr;
    }
}
PX_CATCH(memFullErr)
