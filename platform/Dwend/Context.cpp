// Making contexts, their stack of states, and transparency layers.

#include "Dwend/Context.h"

#include "Dwend/Image.h"
#include "Dwend/Pattern.h"
#include "Support/CallGuard.h"

using namespace Dwend;

// Inside a layer, the states saved before it and the one it saved itself are out of reach: with a
// depth of 3, a restore at three saved states does nothing. Without that, an unmatched restore
// would take the state that EndLayer needs. With no layers the floor is zero, which also covers an
// empty stack.
void DwContext::Restore()
{
    if (fSaved.size() <= (fLayers.empty() ? 0 : fLayers.back().depth))
        return;
    state = std::move(fSaved.back());
    fSaved.pop_back();
}

PixelBox DwContext::Influential()
{
    const PixelBox visible = Visible();
    if (visible.IsEmpty())
        return {};
    // Drawing outside the visible part can still cast its effect into it, so the box grows by the
    // style's reach.
    return state.style ? visible.Outset(state.style->Reach(baseToCanvas)) : visible;
}

// A layer that cannot begin is still ended by its own end, and cuts short the drawing meant for it.
void DwContext::BeginLayer()
try {
    // A layer inside one that never began is only counted, so that begins and ends still pair up.
    if (fUnbegunLayers > 0)
        return void(++fUnbegunLayers);
    const PixelBox wanted = Influential();
    Canvas canvas(wanted);
    // Within a layer that has lost its pixels, every layer loses what its parent has.
    PixelBox lost = canvas.Bounds().IsEmpty() ? wanted : PixelBox();
    if (!fLayers.empty() && !fLayers.back().lost.IsEmpty())
        lost = fLayers.back().lost;
    // Room is made before the state is saved, so that push_back needs no new storage and no saved
    // state can be left without its layer.
    fLayers.reserve(fLayers.size() + 1);
    Save();
    fLayers.push_back({ std::move(canvas), fSaved.size(), lost });
    // These apply once, to the finished layer, when EndLayer has restored them. Kept here they
    // would apply twice: an alpha of 0.5 would come out as 0.25.
    state.clip = {};
    state.alpha = 1;
    state.operation = kDwCompositeSourceOver;
    state.style = nullptr;
} catch (...) {
    ++fUnbegunLayers;
    throw;
}

void DwContext::EndLayer()
{
    if (fUnbegunLayers > 0)
        return void(--fUnbegunLayers);
    if (fLayers.empty())
        return;
    // The layer leaves the stack first, for two reasons: Restore would otherwise stop at its
    // depth, and Compose must paint into the parent's canvas.
    const Layer layer = std::move(fLayers.back());
    fLayers.pop_back();
    // Drops states saved inside the layer and never restored. With a depth of 2 and four saved,
    // the last two go, and Restore then takes the one that BeginLayer saved.
    fSaved.erase(fSaved.begin() + layer.depth, fSaved.end());
    Restore();
    Compose(layer.canvas);
}

// The clip, alpha and operation of the current state come in through RenderPlain, so a layer's
// state must be restored before this is called.
void DwContext::Compose(const Canvas& inDrawing)
{
    if (inDrawing.Drawn().IsEmpty())
        return;
    const auto paintDrawing = [&] {
        RenderPlain(inDrawing.Drawn(), [&](const Painter& inPainter) { inPainter.Paint(inDrawing); });
    };
    if (!state.style)
        return paintDrawing();

    const DwStyle& style = *state.style.Get();
    // Above paints the drawing and then the effect, below the reverse. With any other ordering the
    // effect is painted alone.
    if (style.ordering == kDwFocusRingOrderingAbove)
        paintDrawing();
    const Coverage effect = style.Derive(inDrawing, baseToCanvas);
    // The painter is taken by value so that its operation can be changed; the effect is laid over
    // whatever operation the state has, but keeps the state's clip and alpha.
    RenderPlain(effect.box, [&](Painter inPainter) {
        inPainter.operation = kDwCompositeSourceOver;
        inPainter.FillCoverage(effect, 0, 0, { style.color });
    });
    if (style.ordering == kDwFocusRingOrderingBelow)
        paintDrawing();
}

Ink DwContext::InkOf(const Color& inColor) const
{
    Ink ink { inColor.ToRgba() };
    // The pattern is anchored to the base space, moved by the phase, and does not follow the
    // current transform.
    if (inColor.pattern)
        ink.surface = inColor.pattern->CreateSource(
            Translation(state.patternPhase.width, state.patternPhase.height) * baseToCanvas, ink.color);
    // A pattern space that yields no pattern must paint nothing; its plain colour, black when
    // there are no components, would show otherwise.
    if (inColor.space->isPattern && !ink.HasPattern())
        ink.color.alpha = 0;
    return ink;
}

DwContextRef Dwend::CreateContext(std::shared_ptr<Surface> inSurface, bool inHasAlpha)
{
    return inSurface ? Make<DwContext>(std::move(inSurface), inHasAlpha).Leak() : nullptr;
}

// The context must not be null. This is the root's surface even while layers are open, so their
// drawing is not in it yet.
const std::shared_ptr<Surface>& Dwend::SurfaceOf(DwContextRef inContext)
{
    return inContext->root.Pixels();
}

DWEND_DEFINE_RELEASE(DwContext)

void DwContextFlush(DwContextRef inContext)
try {
    if (inContext != nullptr)
        SurfaceOf(inContext)->Flush(true);
}
PX_CATCH()

void DwContextSynchronize(DwContextRef inContext)
try {
    if (inContext != nullptr)
        SurfaceOf(inContext)->Flush(false);
}
PX_CATCH()

void DwContextSaveGState(DwContextRef inContext)
try {
    if (inContext != nullptr)
        inContext->Save();
}
PX_CATCH()

void DwContextRestoreGState(DwContextRef inContext)
try {
    if (inContext != nullptr)
        inContext->Restore();
}
PX_CATCH()

void DwContextBeginTransparencyLayer(DwContextRef inContext, KyDictionaryRef)
try {
    if (inContext != nullptr)
        inContext->BeginLayer();
}
PX_CATCH()

void DwContextEndTransparencyLayer(DwContextRef inContext)
try {
    if (inContext != nullptr)
        inContext->EndLayer();
}
// Ending a layer paints it, so a failure counts as a painting call cut short. A failed begin is
// not counted itself; the drawing that follows it is.
DW_PAINTING_CATCH(inContext)

DwContextRef DwBitmapContextCreate(void* inData, size_t inWidth, size_t inHeight, size_t inBitsPerComponent,
    size_t inBytesPerRow, DwColorSpaceRef inSpace, DwImageAlphaInfo inAlphaInfo)
try {
    const bool hasAlpha =
        inAlphaInfo == kDwImageAlphaPremultipliedFirst || inAlphaInfo == kDwImageAlphaPremultipliedLast;
    const bool skipsAlpha = inAlphaInfo == kDwImageAlphaNoneSkipFirst || inAlphaInfo == kDwImageAlphaNoneSkipLast;
    // A null space has no components and is refused here too.
    if (!(hasAlpha || skipsAlpha) || inBitsPerComponent != kByteBits
        || DwColorSpaceGetNumberOfComponents(inSpace) != kRGBComponents)
        return nullptr;
    if (inWidth == 0 || inHeight == 0 || std::max(inWidth, inHeight) > Surface::kMaximumSide)
        return nullptr;

    // Without data the surface is made here and the given bytes per row are ignored.
    DwContextRef context = CreateContext(inData != nullptr ? Surface::Wrap(inData, inWidth, inHeight, inBytesPerRow)
                                                           : Surface::Create(inWidth, inHeight),
        hasAlpha);
    if (context != nullptr
        && (inAlphaInfo == kDwImageAlphaPremultipliedLast || inAlphaInfo == kDwImageAlphaNoneSkipLast))
        context->root.SetStoresBytes();
    return context;
}
PX_CATCH(nullptr)

DwImageRef DwBitmapContextCreateImage(DwContextRef inContext)
try {
    if (inContext == nullptr)
        return nullptr;
    const Canvas& canvas = inContext->root;
    // Only the root is copied, without layers still open. When it stores bytes, the copy is asked
    // for with alpha whatever the canvas has, and the format set below states the real alpha.
    auto copy =
        Adopted(CreateImage(*canvas.Pixels(), canvas.Pixels()->Bounds(), canvas.HasAlpha() || canvas.StoresBytes()));
    if (!copy || !canvas.StoresBytes())
        return copy.Leak();
    ImageFormat format = copy->format;
    format.alphaInfo = canvas.HasAlpha() ? kDwImageAlphaPremultipliedLast : kDwImageAlphaNoneSkipLast;
    // The new image differs from the copy only in its alpha information and uses the same
    // provider.
    return Make<DwImage>(std::move(format), copy->provider).Leak();
}
PX_CATCH(nullptr)
