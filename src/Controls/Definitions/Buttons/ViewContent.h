// The icon, picture or image of a view: loading it, measuring it and drawing it.
#pragma once

#include "Controls/Definitions/General/PxImageSet.h"
#include "Controls/Definitions/StandardControl.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <Plexa/ControlContent.h>
#include <Plexa/ControlEvents.h>

using OwnedColorIcon = Owned<CIconHandle, DisposeCIcon>;

/// The form of a content, wherever it came from.
enum class ContentForm {
    kNone,
    kIconSuite,
    kColorIcon,
    kPicture,
    kPlainIcon,
    kIconRef,
    kImage
};
ContentForm FormOf(const ControlButtonContentInfo& inContent);

constexpr bool IsResourceContent(ControlContentType inType)
{
    return inType >= kControlContentIconSuiteRes && inType <= kControlContentICONRes;
}

constexpr bool IsCountedContent(ControlContentType inType)
{
    return inType == kControlContentIconRef || inType == kControlContentDwImageRef;
}

/// A content record of a construction event, whose type code is its name.
inline std::optional<ControlButtonContentInfo> GetContentParam(EventRef inEvent, EventParamName inName)
{
    return GetParam<ControlButtonContentInfo>(inEvent, inName, inName);
}

/// A content whose resource has been read, and that holds on to what is not the caller's.
class LoadedContent {
public:
    LoadedContent() = default;
    /// Stays empty when there is nothing to load.
    explicit LoadedContent(const ControlButtonContentInfo& inSpec);
    /// The system's icon that stands for the id of an icon resource, or nothing.
    static LoadedContent Substitute(const ControlButtonContentInfo& inSpec);

    /// The type is the one that was asked for, but the union always holds a reference.
    const ControlButtonContentInfo& Info() const { return fInfo; }
    ContentForm Form() const { return FormOf(fInfo); }
    explicit operator bool() const { return Form() != ContentForm::kNone; }

    /// Of a colour icon, a picture or an image. The others have no one size.
    PxSize NaturalSize() const;
    /// Upright, in a view's context. A picture is drawn as an image, which is made once.
    void Draw(const PxView& inView, const PxRect& inArea, IconAlignmentType inAlignment, IconTransformType inTransform,
        DwContextRef inContext);
    /// As the context stands, for a caller that has already flipped it to draw upright.
    void DrawAsItLies(const PxView& inView, const PxRect& inArea, IconAlignmentType inAlignment,
        IconTransformType inTransform, DwContextRef inContext);
    /// Draws a picture as suits the view: as an image of a quality, or into the current port.
    void DrawPicture(const PxView& inView, const PxRect& inArea, IconTransformType inTransform,
        DwInterpolationQuality inQuality, DwContextRef inContext);

private:
    static void DisposeSuite(IconSuiteRef inSuite) { DisposeIconSuite(inSuite, true); }
    DwImageRef ImageFor(IconTransformType inTransform);

    ControlButtonContentInfo fInfo {};
    Owned<IconSuiteRef, DisposeSuite> fSuite;
    OwnedColorIcon fColorIcon;
    Ref<IconRef> fIcon;
    PxImageSet fImageSet;
};

/// The content as the client gave it. What needs no retaining is loaded when it is first used.
class ContentData {
public:
    void Assign(const ControlButtonContentInfo& inSpec);
    const ControlButtonContentInfo& Spec() const { return fSpec; }
    /// Tries again each time for as long as there is nothing.
    LoadedContent& Load();
    const LoadedContent& Loaded() const { return fLoaded; }

private:
    ControlButtonContentInfo fSpec {};
    LoadedContent fLoaded;
};

/// The type of the system's icon that a resource id has always stood for.
bool IsSystemIcon(SInt16 inResourceID, OSType* outName);
/// The caller releases the icon.
bool SubstituteSystemIcon(SInt16 inResourceID, IconRef* outIcon);

/// The caller releases the icon. Names that are 0 stand for those of the system's question mark.
OSStatus CopyArchivedIcon(const ControlIconTypeAndCreator& inNames, IconRef* outIcon);

PxSize SizeOfColorIcon(CIconHandle inIcon);
/// With its origin on a whole point.
PxRect CenteredIn(const PxRect& inArea, PxSize inSize);
/// Offset from the area's origin by half the difference in size, halved towards zero to whole points.
PxRect CenteredByWholeOffsetsIn(const PxRect& inArea, PxSize inSize);
/// Exactly in the middle, which may lie between whole points.
PxRect CenteredExactlyIn(const PxRect& inArea, PxSize inSize);
