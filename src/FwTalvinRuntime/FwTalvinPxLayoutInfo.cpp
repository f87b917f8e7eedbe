// The layout rules of a view in a design file.

#include "FwTalvinRuntime/FwTalvinPxLayoutInfo.h"
#include "FwTalvinRuntime/FwTalvinClasses.h"

#include "FwTalvinRuntime/FwTalvinControl.h"

namespace {

PxBindingKind DecodeKind(FwXDecoderRef inDecoder, const char* inKey, PxBindingKind inDefault)
{
    return static_cast<PxBindingKind>(FwXDecoderDecodeInt(inDecoder, MakeString(inKey), inDefault));
}

/// The view that a rule names is read only when the rule is in force.
Ref<FwTalvinControl> DecodeRelative(FwXDecoderRef inDecoder, const char* inKey, bool inInForce)
{
    return inInForce ? DecodeObject<FwTalvinControl>(inDecoder, MakeString(inKey)) : nullptr;
}

}

void FwTalvinPxLayoutInfo::initWithDecoder(FwXDecoderRef inDecoder)
{
    FwObject::initWithDecoder(inDecoder);
    PxBinding& binding = fLayoutInfo.binding;
    const auto decodeSide = [&](PxSideBinding& ioSide, const char* inKindKey, const char* inViewKey, size_t inIndex) {
        ioSide.kind = DecodeKind(inDecoder, inKindKey, ioSide.kind);
        fRelatives[inIndex] = DecodeRelative(inDecoder, inViewKey, ioSide.kind != 0);
    };
    decodeSide(binding.top, "bindingTopKind", "bindingTopView", 0);
    decodeSide(binding.left, "bindingLeftKind", "bindingLeftView", 1);
    decodeSide(binding.bottom, "bindingBottomKind", "bindingBottomView", 2);
    decodeSide(binding.right, "bindingRightKind", "bindingRightView", 3);

    const auto decodeScale = [&](PxAxisScale& ioScale, const char* inRatioKey, const char* inViewKey, size_t inIndex) {
        ioScale.ratio = FwXDecoderDecodeFloat(inDecoder, MakeString(inRatioKey), ioScale.ratio);
        fRelatives[inIndex] = DecodeRelative(inDecoder, inViewKey, ioScale.ratio != 0);
    };
    decodeScale(fLayoutInfo.scale.x, "scaleXRatio", "scaleXView", 4);
    decodeScale(fLayoutInfo.scale.y, "scaleYRatio", "scaleYView", 5);

    const auto decodePosition = [&](PxAxisPosition& ioPosition, const char* inKindKey, const char* inOffsetKey,
                                    const char* inViewKey, size_t inIndex) {
        ioPosition.kind = DecodeKind(inDecoder, inKindKey, ioPosition.kind);
        if (ioPosition.kind != 0)
            ioPosition.offset = FwXDecoderDecodeFloat(inDecoder, MakeString(inOffsetKey), ioPosition.offset);
        fRelatives[inIndex] = DecodeRelative(inDecoder, inViewKey, ioPosition.kind != 0);
    };
    decodePosition(fLayoutInfo.position.x, "positionXKind", "positionXOffset", "positionXView", 6);
    decodePosition(fLayoutInfo.position.y, "positionYKind", "positionYOffset", "positionYView", 7);
}

void FwTalvinPxLayoutInfo::DropReferences()
{
    fRelatives = {};
}

std::array<PxViewRef*, 8> FwTalvinPxLayoutInfo::ViewFields()
{
    PxBinding& binding = fLayoutInfo.binding;
    return { &binding.top.toView, &binding.left.toView, &binding.bottom.toView, &binding.right.toView,
        &fLayoutInfo.scale.x.toView, &fLayoutInfo.scale.y.toView, &fLayoutInfo.position.x.toView,
        &fLayoutInfo.position.y.toView };
}

const PxLayoutInfo* FwTalvinPxLayoutInfo::getLayoutInfo(WindowRef inWindow)
{
    const auto fields = ViewFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fRelatives[i] != nullptr)
            *fields[i] = fRelatives[i]->getControlRef(inWindow);
    }
    return &fLayoutInfo;
}

void FwTalvinPxLayoutInfo::forgetViews()
{
    for (const Ref<FwTalvinControl>& relative : fRelatives) {
        if (relative != nullptr)
            relative->forgetView();
    }
    for (PxViewRef* field : ViewFields())
        *field = nullptr;
}

const FwMakeFunction makeFwTalvinPxLayoutInfo = MakeFwObject<FwTalvinPxLayoutInfo>;
