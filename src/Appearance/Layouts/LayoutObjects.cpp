// Layout objects: a window frame's layout held in a rectangle, for frames that place their own views by it.

#include "Appearance/Layouts/LayoutObjects.h"

#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Layouts/LayoutResolution.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Runtime/RefTable.h"

// Hands out counted references to a layout request and answers questions about its parts. Making
// one turns a public id into a layout and its attributes, stores the rectangle and resolves it;
// later calls change the stored request or look up parts in it. The resolution itself is not held
// by the object but in the engine's shared cache, so a question about bounds resolves its request
// again first. Calls that take a reference decode it by this macro, which declares the pointer as
// a local variable and returns paramErr for a null reference.
#define PX_REQUIRE_LAYOUT(layout, ref)                                                                                 \
    auto* layout = RecodeRef<Layout*>(ref);                                                                            \
    PX_REQUIRE(ref != NULL, "InvalidLayout", paramErr)

namespace {

struct Layout {
    LayoutRequest request;
    UInt32 retainCount = 0; ///< Beyond the first owner.
};

constexpr OSType kGrowBoxSignature = 'grow';

// The ids have gaps, and those in a gap are refused. Ids 1 and 6 share a window type, as do 2 and
// 7, and differ only in having a title.
constexpr struct PublicLayout {
    UInt32 id;
    ThemeWindowType type;
    LayoutAttributes attributes;
} kPublicLayouts[] = {
    { 0, kThemeDocumentWindow, 0 },
    { 1, kThemeUtilityWindow, kThemeWindowAttrTitleText },
    { 2, kThemeUtilitySideWindow, kThemeWindowAttrTitleText },
    { 6, kThemeUtilityWindow, 0 },
    { 7, kThemeUtilitySideWindow, 0 },
};

enum class GrowBox {
    kFilteredAsAnyPart,
    kUnfilteredWithTitle,
};

/// The grow box of a titled layout is found whatever its attributes, where the caller asks for that.
std::optional<ThemePart> FindPart(
    const LayoutRequest& inRequest, OSType inSignature, GrowBox inGrowBox = GrowBox::kUnfilteredWithTitle)
{
    // All three conditions must hold. For a titled layout such as id 1 the grow box is then looked
    // up with attributes of 0; for id 6, which starts without a title, the request's own
    // attributes are used.
    const bool isUnfiltered = inGrowBox == GrowBox::kUnfilteredWithTitle && inSignature == kGrowBoxSignature
        && (inRequest.attributes & kThemeWindowAttrTitleText);
    return inRequest.layout.GetPartBySignature(isUnfiltered ? 0 : inRequest.attributes, inSignature);
}

OSStatus RefusePart(LayoutRef inLayout, OSType inPart, GrowBox inGrowBox)
{
    PX_REQUIRE_LAYOUT(layout, inLayout);
    // The lookup only feeds the check: the answer is resNotFound whether the part exists or not.
    PX_CHECK(FindPart(layout->request, inPart, inGrowBox).has_value(), "CantGetPart");
    return resNotFound;
}

}

OSStatus MapLayoutID(UInt32 inLayoutID, SInt16* outIndex, LayoutAttributes* outAttributes)
{
    *outAttributes = 0;
    // Searched by id, since an id is not a row number: id 6 is in the fourth row.
    const auto* row = std::ranges::find(kPublicLayouts, inLayoutID, &PublicLayout::id);
    if (row == std::end(kPublicLayouts))
        return paramErr;
    *outIndex = MapWindowTypeToLayout(row->type);
    *outAttributes = row->attributes;
    return noErr;
}

OSStatus _GetLayout(UInt32 inLayoutID, PxRect inBaseRect, LayoutRef* outLayout)
try {
    PX_REQUIRE(outLayout != NULL, "InvalidLayout", paramErr);
    SInt16 index = 0;
    LayoutAttributes attributes = 0;
    PX_TRY_AS(MapLayoutID(inLayoutID, &index, &attributes), "err == 0 ", "CantMapLayoutID");
    // The unique pointer frees the object if a later check returns early. Ownership passes to the
    // caller only when the pointer is released into the reference.
    auto layout = MakeUniqueOrNull<Layout>();
    PX_REQUIRE_AS(layout != nullptr, "layout != NULL", "CantMakeLayout", memFullErr);
    layout->request.layout = ThemeLayoutRef::Indexed(index);
    PX_REQUIRE_AS(layout->request.layout, "layout != NULL", "CantGetLayout", resNotFound);
    layout->request.attributes = attributes;
    const LayoutRef made = RecodeRef<LayoutRef>(layout.release());
    // Resolved now, the layout answers its first question from the cache; a rectangle that cannot be resolved is
    // refused by the questions that need it.
    _LayoutSetBaseRect(made, inBaseRect);
    *outLayout = made;
    return noErr;
}
// An exception ends as memFullErr and does not reach the caller.
PX_CATCH(memFullErr)

OSStatus _LayoutRetain(LayoutRef inLayout)
try {
    PX_REQUIRE_LAYOUT(layout, inLayout);
    ++layout->retainCount;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _LayoutRelease(LayoutRef inLayout)
try {
    PX_REQUIRE_LAYOUT(layout, inLayout);
    // The count is tested before it goes down. After one retain it is 1, so the first release
    // leaves 0 and keeps the object, and the second finds 0 and deletes it.
    if (layout->retainCount-- == 0)
        delete layout;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _LayoutSetBaseRect(LayoutRef inLayout, PxRect inBaseRect)
try {
    PX_REQUIRE_LAYOUT(layout, inLayout);
    // Stored before it is resolved, so a rectangle that fails stays in place and later questions
    // about bounds are asked with it.
    layout->request.rect = inBaseRect;
    return gLayoutCache.ResolveEverything(layout->request);
}
PX_CATCH(memFullErr)

OSStatus _GetLayoutAttributes(LayoutRef inLayout, UInt32* outAttributes)
try {
    PX_REQUIRE_LAYOUT(layout, inLayout);
    PX_REQUIRE(outAttributes != NULL, "InvalidOutributes", paramErr);
    *outAttributes = layout->request.attributes;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetLayoutAttributes(LayoutRef inLayout, UInt32 inAttributes)
try {
    PX_REQUIRE_LAYOUT(layout, inLayout);
    // Nothing is resolved here; the new attributes take effect at the next question about bounds.
    layout->request.attributes = inAttributes;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _GetLayoutPartBounds(LayoutRef inLayout, OSType inPart, PxRect* outBounds)
try {
    PX_REQUIRE_LAYOUT(layout, inLayout);
    PX_REQUIRE(outBounds != NULL, "InvalidBounds", paramErr);
    // The cache holds one resolution for all layouts, and another layout may have been resolved
    // since the last call.
    PX_TRY(gLayoutCache.ResolveEverything(layout->request), "CantResolveEverything");
    const auto part = FindPart(layout->request, inPart);
    // A part that the attributes rule out is an ordinary answer, so it is returned without a
    // report.
    if (!part)
        return resNotFound;
    PX_TRY(gLayoutCache.CalculatePartRectDw(*part, outBounds), "CantGetPartBounds");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _GetLayoutPartImage(LayoutRef inLayout, OSType inPart, ThemeDrawState, DwImageRef*)
try {
    // The state and the image have no names because they are not used: nothing is written through
    // the image pointer.
    return RefusePart(inLayout, inPart, GrowBox::kUnfilteredWithTitle);
}
PX_CATCH(memFullErr)

OSStatus _ShowLayoutPart(LayoutRef inLayout, OSType inPart)
try {
    // Here the grow box is filtered by the attributes like other parts, unlike in the questions
    // about bounds and images.
    return RefusePart(inLayout, inPart, GrowBox::kFilteredAsAnyPart);
}
PX_CATCH(memFullErr)

OSStatus _HideLayoutPart(LayoutRef inLayout, OSType inPart)
try {
    return RefusePart(inLayout, inPart, GrowBox::kFilteredAsAnyPart);
}
PX_CATCH(memFullErr)
