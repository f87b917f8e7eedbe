// Writing a window into a keyed archive, and building it again from one. A key is left out for its default.

#include "Controls/Source/PxViewInternal.h"
#include "TBObjects/ArchiveKeys.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowCreation.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/HelpTags.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowGroups.h>

namespace {

// Joins the ending to both labels: "Class" gives WindowData_CantEncodeClass and
// WindowData_CantDecodeClass.
#define WINDOW_KEY(name, labelEnd)                                                                                     \
    {                                                                                                                  \
        name, "WindowData_CantEncode" labelEnd, "WindowData_CantDecode" labelEnd                                       \
    }

constexpr ArchiveKey<SInt32> kClassKey WINDOW_KEY("PxClass", "Class");
constexpr ArchiveKey<SInt32> kAttributesKey WINDOW_KEY("PxAttributes", "Attributes");
constexpr ArchiveKey<Rect> kBoundsKey WINDOW_KEY("PxBounds", "Bounds");
constexpr ArchiveKey<Rect> kIdealBoundsKey WINDOW_KEY("PxIdealBounds", "IdealBounds");
constexpr ArchiveKey<KyStringRef> kTitleKey WINDOW_KEY("PxTitle", "Title");
constexpr ArchiveKey<SInt16> kThemeBrushKey WINDOW_KEY("PxThemeBrush", "ThemeBrush");
constexpr ArchiveKey<SInt32> kPositionMethodKey WINDOW_KEY("PxPositionMethod", "PositionMethod");
constexpr ArchiveKey<ControlRef> kCustomFrameKey WINDOW_KEY("PxCustomFrame", "WindowFrame");
constexpr ArchiveKey<bool> kCompatibilityRootKey WINDOW_KEY("PxHasCompatibilityRoot", "HasCompatibilityRoot");
constexpr ArchiveKey<ControlRef> kDefaultButtonKey WINDOW_KEY("PxDefaultButton", "DefaultButton");
constexpr ArchiveKey<ControlRef> kCancelButtonKey WINDOW_KEY("PxCancelButton", "CancelButton");
// Written out in full because both limits report under the same pair of labels, which the next key
// takes over from this one.
constexpr ArchiveKey<KyStringRef> kMinSizeKey { "PxMinSize", "WindowData_CantEncodeMinMaxSize",
    "WindowData_CantDecodeMinMaxSizes" };
constexpr ArchiveKey<KyStringRef> kMaxSizeKey { "PxMaxSize", kMinSizeKey.encodeLabel, kMinSizeKey.decodeLabel };

/// The bounds as whatever was stored, since anything but text is an error there.
constexpr ArchiveKey<KyTypeRef> kUntypedBoundsKey { kBoundsKey.name, nullptr, kBoundsKey.decodeLabel };

// A Pascal string: octal 017 is 15, the length of "Archived Window". The byte must be changed
// along with the text.
constexpr UInt8 kArchivedWindowTitle[] = "\017Archived Window";

/// What a failing write and a failing read of the window's keys report.
constexpr const char* kWriteReport = PX_REPORT_PREFIX "err == 0 ";
// A key that is not there counts as success in reading, which is what lets the writer leave
// defaults out.
constexpr const char* kReadReport = PX_REPORT_PREFIX "err == noErr || err == pxArchiveKeyNotAvailableErr";

/// What is needed before, and just after, the window is built.
struct ArchivedWindow {
    // The initial values here are what a missing key means. They must agree with the defaults that
    // WindowData::Encode leaves out, or a window would come back different from how it was
    // written.
    WindowClass windowClass = kDocumentWindowClass;
    WindowAttributes attributes = kWindowNoAttributes;
    Rect bounds {};
    Rect idealBounds {};
    // Empty if no usable size was stored; ApplySettings then passes null for that limit.
    std::optional<PxSize> minSize;
    std::optional<PxSize> maxSize;
    Ref<KyStringRef> title;
    ThemeBrush brush = 0;
    WindowPositionMethod positionMethod = 0;
    // Set only for a window with a frame of its own. It then serves as the root view in place of
    // one made from the class.
    Ref<ControlRef> customFrame;
};

/// A key whose value is written as text, and what is reported when memory does not let the text be made.
struct TextKey {
    ArchiveKey<KyStringRef> key;
    const char* condition;
    const char* label;
};

// Shares its name and label with kBoundsKey: the value is written through this key as text and
// read through the other as a Rect.
constexpr TextKey kBoundsText { { kBoundsKey.name, kBoundsKey.encodeLabel }, PX_REPORT_PREFIX "boundsString != NULL",
    "WindowData_CantCreateBoundsString" };
constexpr TextKey kIdealBoundsText { { kIdealBoundsKey.name, kIdealBoundsKey.encodeLabel },
    PX_REPORT_PREFIX "idealBoundsString != NULL", "WindowData_CantCreateIdealBoundsString" };
constexpr TextKey kMinSizeText { kMinSizeKey, PX_REPORT_PREFIX "sizeString != NULL",
    "WindowData_CantCreateSizeString" };
constexpr TextKey kMaxSizeText { kMaxSizeKey, kMinSizeText.condition, kMinSizeText.label };

/// Writes the text made for a key, or, when none could be made, stops the writing with the object library's failure.
OSStatus PutText(PxArchiveRef inArchive, const TextKey& inKey, const Ref<KyStringRef>& inText)
{
    if (inText == nullptr) {
        ReportFailure(inKey.condition, inKey.label, nullptr, __FILE__, __LINE__, kybaseUnknownErr);
        return kybaseUnknownErr;
    }
    return ArchiveWriter(inArchive, kWriteReport).Put(inKey.key, inText.Get()).Status();
}

// The order is top, left, bottom, right, as in Rect itself. A rectangle with top 10, left 20,
// bottom 110 and right 220 becomes "{ 10, 20, 110, 220 }". The coordinates are widened to int
// because that is what %d expects.
OSStatus PutRect(PxArchiveRef inArchive, const TextKey& inKey, const Rect& inRect)
{
    return PutText(inArchive, inKey,
        FormatString(KYSTR("{ %d, %d, %d, %d }"), int { inRect.top }, int { inRect.left }, int { inRect.bottom },
            int { inRect.right }));
}

/// Leaves the key out for the default.
OSStatus PutSize(PxArchiveRef inArchive, const TextKey& inKey, const PxSize& inSize, const PxSize& inDefault)
{
    if (PxSizeEqualToSize(&inSize, &inDefault))
        return noErr;
    // Width comes first, in whole numbers: 100 wide and 50 high gives "{ 100, 50 }". SizeOfText
    // reads the same form, so the two formats must change together.
    return PutText(
        inArchive, inKey, FormatString(KYSTR("{ %d, %d }"), ToSInt32(inSize.width), ToSInt32(inSize.height)));
}

// Text that does not yield both numbers counts as no size at all, just like a missing key, and is
// not an error.
std::optional<PxSize> SizeOfText(KyStringRef inText)
{
    int width = 0;
    int height = 0;
    if (inText == nullptr || !ScanString(inText, "{ %d, %d }", &width, &height))
        return std::nullopt;
    return PxSize { static_cast<float>(width), static_cast<float>(height) };
}

// Only reads and checks; no window exists yet, so a failure here leaves nothing to undo.
OSStatus ReadArchivedWindow(PxArchiveRef inArchive, ArchivedWindow& outWindow)
{
    ArchiveReader reader(inArchive, kReadReport);
    reader.Get(kClassKey, outWindow.windowClass).Get(kAttributesKey, outWindow.attributes);
    // The value is looked at without a type first, so that something other than text is refused
    // with paramErr. A missing value passes, and the bounds stay empty.
    const auto bounds = reader.Find(kUntypedBoundsKey);
    PX_REQUIRE_AS(
        bounds == nullptr || KyCast<KyStringRef>(bounds) != nullptr, "result", kBoundsKey.decodeLabel, paramErr);
    reader.Get(kBoundsKey, outWindow.bounds);
    // Must come before the key is read: the writer leaves the ideal bounds out if they equal the
    // bounds, and this restores them.
    outWindow.idealBounds = outWindow.bounds;
    reader.Get(kIdealBoundsKey, outWindow.idealBounds);
    outWindow.minSize = SizeOfText(reader.Find(kMinSizeKey));
    outWindow.maxSize = SizeOfText(reader.Find(kMaxSizeKey));
    return reader.Get(kTitleKey, outWindow.title)
        .Get(kThemeBrushKey, outWindow.brush)
        .Get(kPositionMethodKey, outWindow.positionMethod)
        .Get(kCustomFrameKey, outWindow.customFrame)
        .Status();
}

OSStatus DecodeHelp(PxArchiveRef inArchive, WindowRef inWindow)
{
    HMHelpContentRec help {};
    PX_TRY_AS(PxView::DecodeHelpContent(inArchive, &help), "err == 0 ", "WindowData_CantDecodeHelpContent");
    HMSetWindowHelpContent(inWindow, &help);
    // The decoded strings are this function's to release, and that has to wait until the help
    // content has been set.
    for (const HMHelpContent& content : help.content)
        Adopted(content.u.tagKyString).Reset();
    return noErr;
}

// Puts the stored views into the window and then names its default and cancel buttons. The views
// go into the content view, or into a new compatibility root if the archive says that there was
// one, which mirrors the choice in EncodeHelpAndViews.
OSStatus DecodeViews(PxArchiveRef inArchive, WindowData* ioWindow)
{
    const WindowRef window = ioWindow->GetWindowRef();
    ArchiveReader reader(inArchive, kReadReport);
    PxView* container = ioWindow->GetContentControl();
    if (reader.Find(kCompatibilityRootKey).value_or(false)) {
        ControlRef root = nullptr;
        CreateRootControl(window, &root);
        container = PxView::FindPxView(root);
    }
    // The views are not decoded after an earlier failure. Without a container they are passed
    // over, and that alone is no error.
    if (container != nullptr && reader.Status() == noErr)
        reader.Note(container->DecodeEmbeddedSubviews(inArchive), "WindowData_CantDecodeEmbeddedSubViews");

    // Read after the views. If the window does not accept the button, the returned status does not
    // show it.
    if (const auto button = reader.Find(kDefaultButtonKey))
        PX_VERIFY_AS(
            SetWindowDefaultButton(window, button), "SetWindowDefaultButton( GetWindowRef(), defaultButton ) == 0 ");
    if (const auto button = reader.Find(kCancelButtonKey))
        PX_VERIFY_AS(
            SetWindowCancelButton(window, button), "SetWindowCancelButton( GetWindowRef(), cancelButton ) == 0 ");
    return reader.Status();
}

// Applies what can only be set on a finished window. Most results are not looked at; the status
// tells of the background and the positioning.
OSStatus ApplySettings(const ArchivedWindow& inStored, WindowRef inWindow)
{
    MoveWindow(inWindow, inStored.bounds.left, inStored.bounds.top, false);
    SetWindowBounds(inWindow, kWindowContentRgn, &inStored.bounds);
    SetWindowIdealUserState(inWindow, &inStored.idealBounds);
    // A limit that was not stored goes in as a null pointer, not as a size of zero.
    SetWindowResizeLimits(
        inWindow, inStored.minSize ? &*inStored.minSize : nullptr, inStored.maxSize ? &*inStored.maxSize : nullptr);
    // Replaces the placeholder that the window was built with; if no title was stored, the
    // placeholder stays.
    if (inStored.title != nullptr)
        SetWindowTitleWithKyString(inWindow, inStored.title);

    OSStatus status = noErr;
    if (inStored.brush != 0)
        status = SetThemeWindowBackground(inWindow, inStored.brush, false);
    // The archive holds no parent: a window that was placed on one keeps the place it was written at.
    if (inStored.positionMethod != 0 && !WindowPositionMethodNeedsParent(inStored.positionMethod))
        status = RepositionWindow(inWindow, nullptr, inStored.positionMethod);
    return status;
}

OSStatus EncodeHelpAndViews(PxArchiveRef inArchive, WindowData* inWindow)
{
    const WindowRef window = inWindow->GetWindowRef();
    HMHelpContentRec help {};
    HMGetWindowHelpContent(window, &help);
    PX_TRY_AS(PxView::EncodeHelpContent(inArchive, help), "err == 0 ", "WindowData_CantEncodeHelpContent");

    // The reader makes a new compatibility root, so it is what lies inside the old one that is written.
    PxView* const compatibilityRoot = PxView::GetNonCompositedRootForWindow(window);
    PX_PROPAGATE(ArchiveWriter(inArchive, kWriteReport)
                     .PutIf(compatibilityRoot != nullptr, kCompatibilityRootKey, true)
                     .Status());
    // The same container that DecodeViews will fill: the compatibility root if there is one,
    // otherwise the content view. A window with neither writes no views.
    if (PxView* const container = compatibilityRoot != nullptr ? compatibilityRoot : inWindow->GetContentControl())
        PX_TRY_AS(container->EncodeEmbeddedSubviews(inArchive), "err == 0 ", "WindowData_CantEncodeEmbeddedSubViews");

    ControlRef defaultButton = nullptr;
    ControlRef cancelButton = nullptr;
    GetWindowDefaultButton(window, &defaultButton);
    GetWindowCancelButton(window, &cancelButton);
    return ArchiveWriter(inArchive, kWriteReport)
        .Put(kDefaultButtonKey, defaultButton)
        .Put(kCancelButtonKey, cancelButton)
        .Status();
}

}

// Writes the superclass first, then the window's own keys, then its help and views. The first
// failure ends the writing, so what the archive holds by then is incomplete.
OSStatus WindowData::Encode(PxArchiveRef inArchive)
{
    PX_TRY_AS(PxObject::Encode(inArchive), "err == 0 ", "WindowData_CantEncodeSuperClass");
    Rect bounds {};
    Rect idealBounds {};
    ThemeBrush brush = 0;
    GetWindowBounds(GetWindowRef(), kWindowGlobalPortRgn, &bounds);
    GetWindowIdealUserState(GetWindowRef(), &idealBounds);
    _GetWindowThemeBrush(GetWindowRef(), &brush);

    PX_PROPAGATE(ArchiveWriter(inArchive, kWriteReport)
                     .PutUnless(kClassKey, fClass, kDocumentWindowClass)
                     .PutUnless(kAttributesKey, fAttributes, kWindowNoAttributes)
                     .Status());
    // Empty bounds are left out, and the reader then starts from a rectangle of zeros.
    if (!EmptyRect(&bounds))
        PX_PROPAGATE(PutRect(inArchive, kBoundsText, bounds));
    // Compared with the bounds and not with an empty rectangle, because ReadArchivedWindow takes
    // the bounds as the default.
    if (!EqualRect(&idealBounds, &bounds))
        PX_PROPAGATE(PutRect(inArchive, kIdealBoundsText, idealBounds));
    PX_PROPAGATE(PutSize(inArchive, kMinSizeText, fMinResizeLimits, kPxSizeDefaultMinResizeLimit));
    PX_PROPAGATE(PutSize(inArchive, kMaxSizeText, fMaxResizeLimits, kPxSizeDefaultMaxResizeLimit));
    // The root view is written only for a custom window; any other gets its root made again from
    // the class and the attributes.
    PX_PROPAGATE(ArchiveWriter(inArchive, kWriteReport)
                     .PutIf(!IsNullOrEmpty(fTitle), kTitleKey, fTitle.Get())
                     .PutUnless(kThemeBrushKey, brush, 0)
                     .PutUnless(kPositionMethodKey, fPositionMethod, 0)
                     .PutIf(IsCustomWindow(), kCustomFrameKey, RefOfView(fStructureControl))
                     .Status());
    return EncodeHelpAndViews(inArchive, this);
}

// Builds the window in steps that depend on one another: read the plain values, make or take the
// root view, finish the construction, then decode help and views, and apply the settings last. A
// failure on the way is returned at once, without the later steps.
OSStatus WindowData::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    // If installing the handlers has already failed, nothing is read.
    PX_PROPAGATE(fHandlersStatus);
    PX_TRY_AS(PxObject::InitializeFromArchive(inEvent, inArchive), "err == 0 ", "WindowData_CantInitializeSuperClass");
    ArchivedWindow stored;
    PX_PROPAGATE(ReadArchivedWindow(inArchive, stored));
    // The number comes from the archive, so it is checked before a root view or a window is made
    // from it.
    PX_REQUIRE_AS(ValidWindowClass(stored.windowClass), "ValidWindowClass( winClass )", kClassKey.decodeLabel,
        errUnrecognizedWindowClass);

    // Has to be set before the next statement, which asks IsCustomWindow where the root view is to
    // come from.
    SetCustomWindow(stored.customFrame != nullptr);
    Ref<ControlRef> rootView = IsCustomWindow()
        ? stored.customFrame
        : Adopted(CreateRootViewFromClassID(stored.windowClass, stored.attributes));
    const OSStatus status = FinishConstruction(
        stored.windowClass, stored.attributes, &stored.bounds, kArchivedWindowTitle, 0, kFirstWindowOfClass, rootView);
    // Comes before the status is tested, because the local reference in rootView ends on the
    // failing path as well.
    if (IsBackedByView())
        fStructureControl->Retain();
    PX_PROPAGATE(status);
    SetWTitle(GetWindowRef(), kArchivedWindowTitle);
    PX_VERIFY_AS(SetWindowGroup(GetWindowRef(), GetWindowGroupOfClass(fClass)),
        "SetWindowGroup( GetWindowRef(), GetWindowGroupOfClass( winClass ) ) == 0 ");
    SetDocumentDefProc(fClass == kDocumentWindowClass);
    SetPositionMethod(stored.positionMethod);

    // The views are in place before ApplySettings sets the bounds and positions the window.
    PX_PROPAGATE(DecodeHelp(inArchive, GetWindowRef()));
    PX_PROPAGATE(DecodeViews(inArchive, this));
    return ApplySettings(stored, GetWindowRef());
}
