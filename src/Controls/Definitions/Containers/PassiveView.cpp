// The surface views' shared steps.

#include "Controls/Definitions/Containers/PassiveView.h"

#include "Controls/Source/ViewPortDrawing.h"

#include <Plexa/Private/ThemePrivate.h>

namespace {

constexpr float kContentInset = 3;

}

OSStatus PxPassiveView::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "CantInitializeSuperClass");
    SetArchivingIgnored(false);
    return noErr;
}

OSStatus PxPassiveView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "CantInitializeSuperClassFromArchive");
    SetArchivingIgnored(false);
    if ((GetBehaviors() & kControlSupportsEmbedding) == 0)
        return noErr;
    ArchiveReader reader(inArchive);
    GetSubviews(reader, *this, "CantDecodeEmbeddedSubViews");
    return reader.Status();
}

OSStatus PxPassiveView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "CantEncodeSuperClass");
    if ((GetBehaviors() & kControlSupportsEmbedding) == 0)
        return noErr;
    ArchiveWriter writer(inArchive);
    PutSubviews(writer, *this, "CantEncodeEmbeddedSubViews");
    return writer.Status();
}

bool PxPassiveView::ApplyThemeTextColor(
    ThemeTextColor inActive, ThemeTextColor inInactive, bool inIsActive, DwContextRef inContext)
{
    const ThemeTextColor color = ShouldAcceptInput() && inIsActive ? inActive : inInactive;
    return _SetThemeTextColorWithContext(color, kViewDrawingDepth, true, inContext) == noErr;
}

OSStatus PxPassiveView::AnswerInsetContent(float inExtraHeight, RgnHandle ioRegion, PxShapeRef* outShape)
{
    PxRect content = DwRectInset(GetBounds(), kContentInset, kContentInset);
    content.size.height += inExtraHeight;
    return AnswerPartShape(content, ioRegion, outShape);
}
