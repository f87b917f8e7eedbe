// What a developer calls from a debugger: flashing the areas of views, and dumping their trees.
#include "Controls/Source/Debug/ViewDescriptions.h"
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Clock.h>
#include <Platform/Files.h>
#include <Platform/Scripts.h>
#include <Plexa/PxObject.h>
#include <Plexa/PxShape.h>
#include <Plexa/Windows.h>

#include <cstdio>

namespace {

constexpr OptionBits kAllDebugFlags = kPxViewDebugFlashDirtyArea | kPxViewDebugFlashInvalidation;
constexpr UInt32 kFlashTicks = 30;
constexpr RGBColor kRed { 0xFFFF, 0, 0 };
constexpr RGBColor kGreen { 0, 0xFFFF, 0 };
constexpr OSType kDumpFileCreator = 'CWIE';
constexpr OSType kDumpFileType = 'TEXT';

OptionBits sDebugFlags;

const FSSpec* StandardOutput()
{
    return AllOnes<const FSSpec*>();
}

void DumpWindow(WindowRef inWindow, bool inFromStructureRoot, PxDebugLog& ioLog)
{
    ioLog.Write("Dumping info for window 0x%lX\n", PrintableRef(inWindow));
    ControlRef top = nullptr;
    if (inFromStructureRoot)
        top = PxViewGetRoot(inWindow);
    else
        GetRootControl(inWindow, &top);

    PxView* const view = PxView::FindPxView(top);
    ioLog.Write(
        "%s\n", view != nullptr ? "Window found. Dumping views..." : "No view information for given window found.");
    if (view != nullptr)
        view->DumpToLog(ioLog);
}

OSStatus DumpPaneHierarchy(WindowRef inWindow, const FSSpec* inFile, bool inFromStructureRoot = false)
{
    PX_REQUIRE_AS(inWindow != nullptr, "window != nil", "DumpPaneHierarchy_InvalidWindow", paramErr);
    PX_REQUIRE_AS(
        IsValidWindowPtr(inWindow), "IsValidWindowPtr( window )", "DumpPaneHierarchy_InvalidWindow", paramErr);
    if (inFile == StandardOutput()) {
        PxDebugLog log;
        DumpWindow(inWindow, inFromStructureRoot, log);
        return noErr;
    }

    FSpDelete(inFile);
    FSpCreate(inFile, kDumpFileCreator, kDumpFileType, smSystemScript);
    SInt16 file = 0;
    PX_TRY_AS(FSpOpenDF(inFile, fsRdWrPerm, &file), "err == 0 ", "DumpPaneHierarchy_CantOpenFile");
    const ScopeExit close([file] { FSClose(file); });
    PxDebugLog log(file);
    DumpWindow(inWindow, inFromStructureRoot, log);
    return noErr;
}

}

OptionBits _PxViewGetDebugFlags()
{
    return sDebugFlags;
}

void _PxViewChangeDebugFlags(OptionBits inSet, OptionBits inClear)
try {
    PX_REQUIRE_AS((inSet & ~kAllDebugFlags) == 0, "valid_flags( optionsToSet )", "InvalidOptionsToSet");
    PX_REQUIRE_AS((inClear & ~kAllDebugFlags) == 0, "valid_flags( optionsToClear )", "InvalidOptionsToClear");
    PX_REQUIRE_AS(inSet != inClear, "( optionsToSet ^ optionsToClear ) != 0", "NoSpecifiedChanges");
    sDebugFlags = (sDebugFlags | inSet) & ~inClear;
}
PX_CATCH()

void PxView::FlashRegion(RgnHandle inRegion, FlashType inType, UInt32 inTicks)
{
    const GrafPtr port = GetSkPort();
    if (EmptyRgn(inRegion) || port == nullptr)
        return;

    const OwnedRegion area = OwnedRegion::CopyOf(inRegion);
    const SavedPort savedPort(port);
    const SavedDrawingState savedState(kDrawingStateAll & ~kDrawingStateVisRgn);
    PlexkitOpenClip(port);
    SetOrigin(0, 0);
    if (IsCompositingEnabled())
        ConvertRegionToView(area, nullptr);

    if (inType == kInvert) {
        InvertRgn(area);
    } else {
        RGBForeColor(inType == kPaintRed ? &kRed : &kGreen);
        PaintRgn(area);
    }
    SkFlushPortBuffer(port, nullptr);
    Delay(inTicks, nullptr);
    if (inType == kInvert) {
        InvertRgn(area);
        SkFlushPortBuffer(port, nullptr);
    }
}

OSStatus PxView::FlashRegion(PxShapeRef inShape, FlashType inType, UInt32 inTicks)
{
    const OwnedRegion region(PxShapeCreateCopyAsSkRgn(inShape));
    PX_REQUIRE_AS(region != nullptr, "rgn != NULL", "CantAllocRgn", memFullErr);
    FlashRegion(region.Get(), inType, inTicks);
    return noErr;
}

void PxView::FlashVisRgn()
{
    SyncVisRgnIfNeeded();
    FlashRegion(GetVisRegion().Get(), kInvert, kFlashTicks);
}

void PxView::FlashInvalidRgn()
{
    FlashRegion(fInvalidRgn.Get().Get(), kInvert, kFlashTicks);
}

void PxView::FlashClickableRgn()
{
    FlashRegion(CopyClickableShape().Get(), kInvert, kFlashTicks);
}

void _PxViewPrintHierarchy(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(data, inView, "InvalidView");
    PxDebugLog log;
    data->DumpToLog(log);
}
PX_CATCH()

void _PxViewPrintLayoutInfo(PxViewRef inView)
try {
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam");
    PX_REQUIRE_VIEW(view, inView, "BadParam");
    view->PrintLayoutInfo();
}
PX_CATCH()

OSStatus DumpControlHierarchy(WindowRef inWindow, const FSSpec* inDumpFile)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "DumpControlHierarchy_InvalidWindowPassed", paramErr);
    PX_REQUIRE(inDumpFile != nullptr, "DumpControlHierarchy_InvalidFileSpecPassed", paramErr);
    return DumpPaneHierarchy(inWindow, inDumpFile);
}
PX_CATCH(memFullErr)

OSStatus _PrintEntireControlHierarchy(WindowRef inWindow)
try {
    return DumpPaneHierarchy(inWindow, StandardOutput(), true);
}
PX_CATCH(memFullErr)

OSStatus DebugPrintControlHierarchy(WindowRef inWindow)
try {
    return DumpPaneHierarchy(inWindow, StandardOutput());
}
PX_CATCH(memFullErr)

OSStatus GDBShowControlHierarchy(WindowRef inWindow)
try {
    return DebugPrintControlHierarchy(inWindow);
}
PX_CATCH(memFullErr)

void DebugPrintControl(ControlRef inControl)
try {
    if (PX_CHECK_AS(PxView::FindPxView(inControl) != nullptr, "data != NULL", "invalidControl"))
        PxObjectPrintDebugInfo(AsObjectRef(inControl));
    else
        std::fputs("Passed invalid control to GDBShowControlInfo\n", stdout);
}
PX_CATCH()

void GDBShowControlInfo(ControlRef inControl)
try {
    DebugPrintControl(inControl);
}
PX_CATCH()
