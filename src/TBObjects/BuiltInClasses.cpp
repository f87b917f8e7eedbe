// The built-in classes, each of which is registered when its identifier is first looked up.

#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectClass.h"
#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>

#include <dlfcn.h>
#include <string>

namespace {

/// What a class's entry point is: it registers the class and answers its ID, or a status.
using ClassEntryPoint = KyStringRef (*)();
using StatusEntryPoint = OSStatus (*)();

enum class EntryPointType {
    kAnswersClassID,
    kAnswersStatus,
};

struct BuiltInClass {
    std::string_view classID;
    const char* entryPoint; ///< By name, as the library need not hold every one of them.
    EntryPointType type = EntryPointType::kAnswersClassID;
};

constexpr BuiltInClass kBuiltInClasses[] = {
    { "orvel.Plexa.Windows.StdWindowMenu", "INIT_WindowMenu", EntryPointType::kAnswersStatus },
    { "orvel.pxview", "_PxViewRegisterClass" },
    { "orvel.PxAtomView", "_PxAtomViewRegisterClass" },
    { "orvel.PxBevelButton", "_PxBevelButtonRegisterClass" },
    { "orvel.PxChasingArrows", "_PxChasingArrowsRegisterClass" },
    { "orvel.PxCheckBox", "_PxCheckBoxRegisterClass" },
    { "orvel.PxCheckBoxGroup", "_PxCheckBoxRegisterClass" },
    { "orvel.PxClock", "_PxClockViewRegisterClass" },
    { "orvel.PxComboBox", "_PxComboBoxRegisterClass" },
    { "orvel.PxDisclosureButton", "_PxDisclosureButtonRegisterClass" },
    { "orvel.PxDisclosureTriangle", "_PxDisclosureTriangleRegisterClass" },
    { "orvel.PxGroupBox", "_PxGroupBoxRegisterClass" },
    { "orvel.PxIconView", "_PxIconViewRegisterClass" },
    { "orvel.PxImageView", "_PxImageViewRegisterClass" },
    { "orvel.PxImageWell", "_PxImageWellRegisterClass" },
    { "orvel.PxKeywordEditor", "_PxKeywordEditorRegisterClass" },
    { "orvel.PxLittleArrows", "_PxLittleArrowsRegisterClass" },
    { "orvel.PxPlacardView", "_PxPlacardViewRegisterClass" },
    { "orvel.PxOpenGLView", "_PxOpenGLViewRegisterClass" },
    { "orvel.PxPopupButton", "_PxPopupButtonRegisterClass" },
    { "orvel.PxProgressBar", "_PxProgressBarRegisterClass" },
    { "orvel.PxPushButton", "_PxPushButtonRegisterClass" },
    { "orvel.PxRadioButton", "_PxRadioButtonRegisterClass" },
    { "orvel.PxRadioGroup", "_PxRadioGroupRegisterClass" },
    { "orvel.PxRelevanceBar", "_PxRelevanceBarRegisterClass" },
    { "orvel.PxRoundButton", "_PxRoundButtonRegisterClass" },
    { "orvel.PxSearchField", "_PxSearchFieldRegisterClass" },
    { "orvel.PxScrollBar", "_PxScrollBarRegisterClass" },
    { "orvel.PxScrollView", "_PxScrollViewRegisterClass" },
    { "orvel.PxSlider", "_PxSliderRegisterClass" },
    { "orvel.PxStaticTextView", "_PxStaticTextViewRegisterClass" },
    { "orvel.PxTabbedView", "_PxTabbedViewRegisterClass" },
    { "orvel.PxTextField", "_PxTextFieldRegisterClass" },
    { "orvel.PxTextView", "_PxTextViewRegisterClass" },
    { "orvel.PxVisualSeparator", "_PxVisualSeparatorRegisterClass" },
    { "orvel.PxWindowHeaderView", "_PxWindowHeaderViewRegisterClass" },
    { "orvel.PxSegmentedView", "_PxSegmentViewRegisterClass" },
    { "orvel.PxSegmentView", "_PxSegmentViewRegisterClass" },
    { "orvel.PxSplitView", "_PxSplitViewRegisterClass" },
    { "orvel.PxSidebarView", "_PxSidebarViewRegisterClass" },
    { "orvel.PxSplitViewTwo", "_PxSplitViewTwoRegisterClass" },
    { "orvel.PxUserPane", "_PxUserPaneRegisterClass" },
    { "orvel.PxDataBrowser", "_PxDataBrowserRegisterClass" },
    { "orvel.plexa.view.cdefadapter", "_ClassicCDEFAdapterRegisterClass" },
    { "orvel.PxMenuView", "_PxMenuViewRegisterClass" },
    { "orvel.PxStandardMenuView", "_PxStandardMenuViewRegisterClass" },
    { "orvel.PxMenuBarFrameView", "_PxMenuBarFrameViewRegisterClass" },
    { "orvel.PxMenuBarView", "_PxMenuBarViewRegisterClass" },
    { "orvel.pxtoolbarview", "_PxToolbarViewRegisterClass" },
    { "orvel.pxtoolbaritem", "_PxToolbarItemRegisterClass" },
    { "orvel.plexa.window.viewadapter", "_PxViewWindowWrapperDefRegisterClass" },
    { "orvel.pxgrowboxview", "_PxGrowBoxViewRegisterClass" },
    { "orvel.pxobject.menu", "_PxMenuRegisterClass" },
};

const BuiltInClass* FindBuiltInClass(KyStringRef inClassID)
{
    const auto* row = std::ranges::find(kBuiltInClasses, ToStdString(inClassID), &BuiltInClass::classID);
    return row != std::end(kBuiltInClasses) ? row : nullptr;
}

/// One of the library's own exported functions, or null.
void* FindOwnEntryPoint(const char* inName)
{
    static void* const sLibrary = [] {
        Dl_info library {};
        return dladdr(kBuiltInClasses, &library) != 0 ? dlopen(library.dli_fname, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    }();
    return dlsym(sLibrary != nullptr ? sLibrary : RTLD_DEFAULT, inName);
}

}

void PlexkitRegisterLazyPxObjectClass(KyStringRef inClassID)
{
    const BuiltInClass* row = FindBuiltInClass(inClassID);
    void* entryPoint = row != nullptr ? FindOwnEntryPoint(row->entryPoint) : nullptr;
    if (entryPoint == nullptr)
        return;
    // A function is called only through a pointer of its own type.
    if (row->type == EntryPointType::kAnswersStatus)
        reinterpret_cast<StatusEntryPoint>(entryPoint)();
    else
        reinterpret_cast<ClassEntryPoint>(entryPoint)();
}

bool PlexkitAssertLazyPxObjectClassPresent(KyStringRef inClassID)
{
    return FindBuiltInClass(inClassID) != nullptr;
}

bool IsClassRegistered(KyStringRef inClassID)
{
    return PxObjectClass::Lookup(inClassID, false) != nullptr;
}

void ReportUnlessBuiltIn(KyStringRef inClassID, std::string_view inClassName)
{
    if (PlexkitAssertLazyPxObjectClassPresent(inClassID))
        return;
    const std::string message = std::string(inClassName) + " not in lazy values";
    PX_CHECK_MESSAGE(false, "PlexkitAssertLazyPxObjectClassPresent", message.c_str());
}
