// The start of the engine library, the making and freeing of text objects.

#include "Dozazirudu/Document/Document.h"

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Dozazirudu/Frames/PageFrames.h"
#include "Dozazirudu/Frames/VariableSizeFrames.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/EncodingTranslator.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/Windows.h>

#include <Platform/TextEncodings.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr UInt32 kUnicodeStartOptions = 2;
constexpr SInt16 kSystemScript = -1;
constexpr RUVVersionValue kRUVVersion = 0x01608000;
constexpr RUVFeatureBits kRUVFeatures = 3;
/// The flush factor that puts lines at their end: 1.0 as a 2.30 fraction.
constexpr Fract kFlushToEnd = 0x40000000;
/// The display's amount for scrolling all the way to the end.
constexpr SInt32 kScrollToTheEnd = static_cast<SInt32>(0x80000001);
/// What a system client's object asks for, in the frame options: shifted down, the values of the start's usage flags.
constexpr RUVFrameOptions kSystemWantsMask = kRUVSystemWantMoviesMask | kRUVSystemWantSoundMask
    | kRUVSystemWantGraphicsMask | kRUVSystemAlwaysUseSketchaTextMask;
constexpr int kSystemWantsShift = 27;

bool gZORENeedsInitializing = true;
RUVInitOptions gInitOptions = 0;
/// The client has given the start-up options, which may ask for runs that it can be asked about before the start.
bool gInitOptionsRecorded = false;
/// The client's default fonts, kept until the start uses them. The list is made when the client first gives fonts, not
/// as the library loads.
using DefaultFontList = std::vector<RUVKivOSPreferredFontDescription>;
std::atomic<DefaultFontList*> gInitDefaultFonts { nullptr };

/// The list of default fonts, made at the first use; null when memory is short.
DefaultFontList* MadeDefaultFonts()
{
    return KeptOnceFound(
        gInitDefaultFonts, [] { return new (std::nothrow) DefaultFontList; },
        [](DefaultFontList* inList) { delete inList; });
}

bool HasOption(RUVFrameOptions inOptions, RUVFrameOptions inMask)
{
    return (inOptions & inMask) != 0;
}

// The record of an edit's frames is a static of its own, and is neither made nor released here.
void ReleaseSingletons()
{
    delete gParagCtrlChars;
    gParagCtrlChars = nullptr;
}

OSStatus CreateSingletons()
{
    if (gParagCtrlChars == nullptr)
        gParagCtrlChars = new (std::nothrow) CParagCtrlChars;
    PX_REQUIRE_AS(SharedOffsetsTranslator() != nullptr, "gOffsetTranslatorObject != NULL",
        "reallyInitDozazirudu_noMemory", OSStatus { memFullErr });
    PX_REQUIRE_AS(gParagCtrlChars != nullptr, "gParagCtrlChars != NULL", "reallyInitDozazirudu_noMemory",
        OSStatus { memFullErr });
    return noErr;
}

/// Makes the process's font mapping from the theme's fonts. A mapping that memory ran short for is not kept: it would
/// give every later object a default run without a font or a size.
OSStatus MakeFontMappings(Boolean inSystemClient, std::unique_ptr<CScriptFontMappingArray>& outMappings)
{
    std::unique_ptr<CScriptFontMappingArray> mappings(new (std::nothrow) CScriptFontMappingArray);
    PX_REQUIRE_AS(
        mappings != nullptr, "gFontMappings != NULL", "reallyInitDozazirudu_noMemory", OSStatus { memFullErr });
    PX_TRY(mappings->IScriptFontMappingArray(inSystemClient), "reallyInitDozazirudu_noMemory");
    outMappings = std::move(mappings);
    return noErr;
}

/// Merges the client's default fonts into a mapping; the script of the first is the default run's. The fonts stay
/// recorded until the start that uses them succeeds.
SInt16 UseDefaultFonts(CScriptFontMappingArray& ioMappings)
{
    SInt16 script = kSystemScript;
    const DefaultFontList* const fonts = gInitDefaultFonts.load(std::memory_order_acquire);
    if (fonts == nullptr || fonts->empty())
        return script;
    ioMappings.AddFontDescriptions(fonts->data(), fonts->size());
    ScriptCode firstScript = kSystemScript;
    const OSStatus status = RevertTextEncodingToScriptInfo(fonts->front().encoding, &firstScript, nullptr, nullptr);
    PX_CHECK_AS(status == noErr, "status == 0 ");
    if (status == noErr)
        script = firstScript;
    return script;
}

void ForgetDefaultFonts()
{
    if (DefaultFontList* const fonts = gInitDefaultFonts.load(std::memory_order_acquire)) {
        fonts->clear();
        fonts->shrink_to_fit();
    }
}

void InstallLocalScrap()
{
    auto* scrap = new (std::nothrow) CDozaziruduTEScrap;
    if (scrap == nullptr)
        return;
    if (scrap->IDozaziruduTEScrap(nullptr, true) != noErr) {
        delete scrap;
        return;
    }
    CDozazirudu::SetLocalScrap(scrap);
}

bool IsRegisteredWhenUsed(UInt32 inUsageFlags, UInt32 inUsage, OSType inClassID)
{
    return (inUsageFlags & inUsage) == 0 || gRegisteredRuns.Search(inClassID) != nullptr;
}

/// Registers the run and ruler prototypes. A prototype that memory ran short for fails the start: the library would
/// otherwise stay started without its class for as long as the process runs.
OSStatus RegisterRuns_Ruler(UInt32 iUsageFlags)
{
    auto* textRun = new (std::nothrow) CUnicodeTextRun;
    PX_REQUIRE_AS(textRun != nullptr, "textRun != NULL", "reallyInitDozazirudu_noMemory", OSStatus { memFullErr });
    textRun->IUnicodeTextRun(nullptr);
    CDozazirudu::RegisterRun(textRun);
    RegisterEmbeddedRunPrototypes(iUsageFlags);
    CBasicRuler* const ruler = CBasicRuler::Make();
    PX_REQUIRE_AS(ruler != nullptr, "ruler != NULL", "reallyInitDozazirudu_noMemory", OSStatus { memFullErr });
    CDozazirudu::RegisterRuler(ruler);
    const bool embeddedPrototypesRegistered = IsRegisteredWhenUsed(iUsageFlags, kUsageImages, kGraphicImportRunClassID)
        && IsRegisteredWhenUsed(iUsageFlags, kUsageSound, kResourceSoundRunClassID);
    PX_REQUIRE_AS(embeddedPrototypesRegistered, "embeddedPrototypesRegistered", "reallyInitDozazirudu_noMemory",
        OSStatus { memFullErr });
    return noErr;
}

OSStatus MakeDefaultRun(SInt16 inScript)
{
    CRunObject* defaultRun = CDozazirudu::GetNewRunObject();
    PX_REQUIRE_AS(defaultRun != nullptr, "defaultRun != NULL", "reallyInitDozazirudu_cantMakeDefaultRun",
        OSStatus { memFullErr });
    RUVKivOSPreferredFontDescription font {};
    gFontMappings->FindPreferredFontDescriptionForScript(inScript, &font);
    const auto fontNumber = static_cast<SInt16>(font.fontID & 0xFFFF);
    const auto size = static_cast<SInt16>(font.pointSize >> 16);
    const SInt32 face = font.fontStyle;
    const RGBColor black { 0, 0, 0 };
    defaultRun->SetAttributeValue(kAttrFont, &fontNumber);
    defaultRun->SetAttributeValue(kAttrSize, &size);
    defaultRun->SetAttributeValue(kAttrFace, &face);
    defaultRun->SetAttributeValue(kAttrColor, &black);
    CDozazirudu::SetDefaultRun(defaultRun);
    return noErr;
}

template<typename Reference>
void ReleaseAndClear(Reference& ioReference)
{
    if (ioReference != nullptr)
        KyRelease(ioReference);
    ioReference = nullptr;
}

}

Boolean DozaziruduNeedsInitializing()
{
    return gZORENeedsInitializing;
}

OSStatus ReallyInitDozazirudu(Boolean iSystemC)
{
    if (const OSStatus status = CreateSingletons(); status != noErr) {
        ReleaseSingletons();
        return status;
    }
    // A start that fails later releases what it made and leaves the library unstarted, so the next creation starts
    // it again.
    CScriptFontMappingArray::InitScriptMappings();
    std::unique_ptr<CScriptFontMappingArray> mappings;
    if (const OSStatus status = MakeFontMappings(iSystemC, mappings); status != noErr) {
        ReleaseSingletons();
        return status;
    }
    const SInt16 script = UseDefaultFonts(*mappings);
    // The new mapping is in force for the rest of the start, which may ask it for fonts. A start that fails, even by
    // an exception, takes it back and keeps the client's fonts, so that the next start finds everything as it was.
    gFontMappings = mappings.release();
    ScopeExit undo([] {
        delete std::exchange(gFontMappings, nullptr);
        // The prototypes that it registered go too: the next start registers its own.
        gRegisteredRuns.Free();
        gRegisteredRulers.Free();
        ReleaseSingletons();
    });
    if (const OSStatus status = CUnicodeDozazirudu::UnicodeDozaziruduStart(kUnicodeStartOptions); status != noErr) {
        PX_REPORT("status == 0 ", "reallyInitDozazirudu_cantStartDozazirudu", status);
        return status;
    }
    InstallLocalScrap();
    // Every start empties the registries of prototypes, so each start fills them again, a start after a failed one
    // too.
    if (const OSStatus status = RegisterRuns_Ruler(gInitOptions | EmbeddedRunUsageFlags()); status != noErr)
        return status;
    if (const OSStatus status = MakeDefaultRun(script); status != noErr)
        return status;
    undo.Dismiss();
    ForgetDefaultFonts();
    gZORENeedsInitializing = false;
    return noErr;
}

OSStatus StartForRecordedOptions()
{
    if (!gZORENeedsInitializing || !gInitOptionsRecorded)
        return noErr;
    return ReallyInitDozazirudu(false);
}

OSStatus SetupSystemInitialization(UInt32 iInitOptions)
{
    // No movie prototype is added, as none is at the start: this system has no media service for movies.
    RegisterEmbeddedRunPrototypes(iInitOptions, true);
    return noErr;
}

// The object.

Boolean OpaqueRUVObject::SetViaRUVNewObject(Boolean inSet)
{
    if (inSet)
        fModifiableState = static_cast<SInt8>(fModifiableState | kMadeReadOnlyBit);
    return (fModifiableState & kMadeReadOnlyBit) != 0;
}

void OpaqueRUVObject::SetFileSpec(const FSSpec* inSpec)
{
    if (inSpec != nullptr)
        fFileSpec = *inSpec;
}

void OpaqueRUVObject::SetPlainTextResType(OSType inType)
{
    if (inType == 'styl' || inType == 'KWSR')
        fSaveResType = inType;
}

UInt32 OpaqueRUVObject::GetSleepTicks() const
{
    constexpr UInt32 kNeverTicks = 0x7FFFFFFF;
    if (!fActiv || fDozazirudu == nullptr || fDozazirudu->GetSelectionHandler() == nullptr)
        return kNeverTicks;
    return fDozazirudu->GetSelectionHandler()->GetIdleTime();
}

GrafPtr OpaqueRUVObject::GetDocumentPort() const
{
    if (fWindow != nullptr)
        return GetWindowPort(fWindow);
    return fGWorldWindow;
}

WindowRef OpaqueRUVObject::GetDocumentWindowRef() const
{
    if (fWindow != nullptr)
        return fWindow;
    return fGWorldWindow != nullptr ? GetWindowFromPort(fGWorldWindow) : nullptr;
}

void OpaqueRUVObject::SetUpFields(RUVFrameOptions inOptions, WindowRef inWindow, const Rect* inFrame,
    UInt32 inFrameType, UInt32 inPermanentEncoding, Boolean inShowRuler)
{
    fWindow = inWindow;
    fGWorldWindow = inWindow != nullptr ? GetWindowPort(inWindow) : nullptr;
    fIsAPane = inFrame != nullptr;
    fHasVScrollBar = HasOption(inOptions, kRUVWantVScrollBarMask);
    fHasHScrollBar = HasOption(inOptions, kRUVWantHScrollBarMask);
    fDrawGrowIcon = HasOption(inOptions, kRUVDrawGrowIconMask);
    fSupportDragAndDrop = !HasOption(inOptions, kRUVDoNotInstallDragProcsMask | kRUVDisableDragAndDropMask);
    fFrameType = inFrameType;
    fModifiableState = kUserModifyBit;
    fDocumentPermanentEncoding = inPermanentEncoding;
    fDebugSaveOptions = inOptions;
    fSaveResType = HasOption(inOptions, kRUVSaveStylesAsSTYLResourceMask) ? 'styl' : 'KWSR';
    fUseRuler = inShowRuler;
    if (inFrame != nullptr) {
        fDocViewRect = *inFrame;
        if (HasOption(inOptions, kRUVSystemClientMask) && HasOption(inOptions, kRUVDoCompositingMask))
            OffsetRect(&fDocViewRect, static_cast<SInt16>(-inFrame->left), static_cast<SInt16>(-inFrame->top));
        Rect portBounds {};
        if (inWindow != nullptr && GetWindowPortBounds(inWindow, &portBounds) != nullptr
            && EqualRect(&portBounds, inFrame))
            fIsAPane = false;
    } else if (inWindow != nullptr) {
        GetWindowPortBounds(inWindow, &fDocViewRect);
    }
}

void OpaqueRUVObject::ListSupportedTypes()
{
    // Movie files, and the sound files that movies play ('AIFF' and 'sfil'), come with movie prototypes, which this
    // system never registers as it has no media service for movies: an object takes its own format and text only.
    fCountSupportedFiles = 0;
    for (const OSType type : { OSType { 'rozo' }, OSType { 'TEXT' }, OSType { 'utxt' } })
        fSupportedFileTypes[fCountSupportedFiles++] = type;
}

OSStatus OpaqueRUVObject::MakeFrames(UInt32 inFrameType, TDozaziruduHandlers* outHandlers)
{
    // The display makes the single frame of the other types itself.
    if (inFrameType == kRUVColumnarFrameType) {
        auto* frames = new (std::nothrow) CColumnarFrames;
        PX_REQUIRE_AS(frames != nullptr, "frames != NULL", "iDozaziruduDoc_cantCreateFrames", OSStatus { memFullErr });
        frames->IColumnarFrames();
        outHandlers->framesHandler = frames;
    } else if (inFrameType == kRUVVariableSizeFrameType) {
        auto* frames = new (std::nothrow) CVariableSizeFrames;
        PX_REQUIRE_AS(frames != nullptr, "frames != NULL", "iDozaziruduDoc_cantCreateFrames", OSStatus { memFullErr });
        frames->IVariableSizeFrames();
        outHandlers->framesHandler = frames;
    }
    return noErr;
}

OSStatus OpaqueRUVObject::MakeEngine(RUVFrameOptions /*inOptions*/, TDozaziruduHandlers* inHandlers)
{
    auto* engine = new (std::nothrow) CUnicodeDozazirudu;
    PX_REQUIRE_AS(
        engine != nullptr, "fDozazirudu != NULL", "iDozaziruduDoc_cantCreateDozazirudu", OSStatus { memFullErr });
    fDozazirudu = engine;
    PX_TRY_AS(engine->IUnicodeDozazirudu(GetDocumentPort(), this, inHandlers, &fChangeCount, nullptr, kLargeTablesHint),
        "err == 0 ", "iDozaziruduDoc_cantInitDozazirudu");
    fROZOObjectIsTSM = true;
    return noErr;
}

void OpaqueRUVObject::SetEngineModes(RUVFrameOptions inOptions)
{
    CDozazirudu* engine = fDozazirudu;
    engine->SetSingleLineSelState(HasOption(inOptions, kRUVDoSingleLineSelectionMask));
    engine->SetMonostyledTextState(HasOption(inOptions, kRUVMonostyledTextMask));
    const bool singleLine = HasOption(inOptions, kRUVSingleLineOnlyMask);
    CDisplayChanges changes;
    engine->SetWordWrap(!singleLine && !HasOption(inOptions, kRUVDontWordWrapMask), &changes);
    if (singleLine)
        engine->SetSingleLineOnlyState(true);
    if (HasOption(inOptions, kRUVDoFontSubstitutionMask))
        engine->SetFontSubstitutionOptions(true, &changes);
    if (CSelection* selection = engine->GetSelectionHandler(); selection != nullptr)
        selection->SetForceSelectionDrawingOnArrowKey(HasOption(inOptions, kRUVForceSelectionDrawingOnArrowKeyMask));
    engine->SetIsSystemClient(HasOption(inOptions, kRUVSystemClientMask));
    if (engine->IsSystemClient())
        engine->SetSystemDefault();
    engine->SetCompositeMode(HasOption(inOptions, kRUVDoCompositingMask));
    engine->SetPxTextViewMode(HasOption(inOptions, kRUVPxTextViewMask));
    engine->SetKbdSyncDisabledState(HasOption(inOptions, kRUVNoKeyboardSyncMask));
    if (HasOption(inOptions, kRUVNoSelectionMask) && engine->GetSelectionHandler() != nullptr)
        engine->GetSelectionHandler()->DisableDrawing();
    engine->DisplayChanged(changes);
}

void OpaqueRUVObject::SetPageWidthAndView(RUVFrameOptions inOptions, const Rect* inFrame)
{
    fDozazirudu->GetFrames()->SetFramesOrigin(fDocViewRect.left, fDocViewRect.top);
    fWrapAroundViewRect = HasOption(inOptions, kRUVAlwaysWrapAtViewEdgeMask);
    SInt16 width = -1;
    if (fWrapAroundViewRect || fIsAPane) {
        width = ShortAbs(static_cast<SInt16>(fDocViewRect.right - fDocViewRect.left));
        if (fHasVScrollBar)
            width = static_cast<SInt16>(width - GetScrollbarWidthAdjust());
    }
    PageSetupChanged(false, width);
    SetViewRect(&fDocViewRect);
    if (fIsAPane && inFrame != nullptr)
        fDozazirudu->SetLocalView(*inFrame);
    if (GetDocumentPort() != nullptr)
        fDozazirudu->CreateDwContextRef(GetDocumentPort());
}

void OpaqueRUVObject::FlushToLineEndForRightToLeft()
{
    if (fDozazirudu->GetDirection() != kDirectionRightToLeft)
        return;
    const Fract flush = kFlushToEnd;
    const AttrObjModifier modifier(kAttrFlushFactor, &flush, sizeof(flush), 0);
    fDozazirudu->UpdateRangeRulers(TCharOffsetRange(0, 0, false, true), modifier, true);
    if (GetDocumentPort() != nullptr && fDozazirudu->GetDisplayHandler() != nullptr) {
        TLongPoint amount(0, kScrollToTheEnd);
        fDozazirudu->GetDisplayHandler()->Scroll(&amount);
    }
}

OSStatus OpaqueRUVObject::IDozaziruduDoc(Boolean /*show*/, Boolean showRuler, RUVFrameOptions frameOptions,
    WindowRef window, const Rect* frame, UInt32 frameType, OSType fileType, const FSSpec* fileSpec,
    UInt32 iPermanentEncoding, UInt32* oRUVFrameID)
{
    bool showRequest = HasOption(frameOptions, kRUVShowWindowMask);
    SetUpFields(frameOptions, window, frame, frameType, iPermanentEncoding, showRuler);
    ListSupportedTypes();
    const PrepareToDraw drawing(this);
    if (HasOption(frameOptions, kRUVPxTextViewMask))
        fHasVScrollBar = fHasHScrollBar = false;
    else if (window != nullptr)
        MakeScrollBars();

    TDozaziruduHandlers handlers;
    PX_PROPAGATE(MakeFrames(frameType, &handlers));
    PX_PROPAGATE(MakeEngine(frameOptions, &handlers));
    SetEngineModes(frameOptions);
    fDragger.IEasyTextDrag(fDozazirudu, this);
    PX_TRY_AS(fPrinter.IPrinter(fDozazirudu), "err == 0 ", "iDozaziruduDoc_cantInitPrinter");
    SetPageWidthAndView(frameOptions, frame);
    if (oRUVFrameID != nullptr) {
        CSectFrames sected;
        fDozazirudu->GetFrames()->SectFrames(frame != nullptr ? *frame : fDocViewRect, &sected);
        *oRUVFrameID = static_cast<RUVFrameID>(sected.GetFirstFrame());
    }
    InstallTalvinEventHandler(window, nullptr);
    fScrollBarActiveState = false;
    FlushToLineEndForRightToLeft();
    fDozazirudu->SetDrawSelectionWhenInactiveState(!HasOption(frameOptions, kRUVDontDrawSelectionWhenInactiveMask));
    if (fileSpec != nullptr) {
        // The formatter shows the window once two views of the file are laid out.
        if (showRequest) {
            fDozazirudu->GetFormatter()->SetObject(this);
            showRequest = false;
        }
        PX_PROPAGATE(ReadFromFile(fileSpec, true, fileType));
        fFileSpec = *fileSpec;
        ForgetTheReading();
    } else {
        fFileSpec.name[0] = 0;
    }
    if (HasOption(frameOptions, kRUVReadOnlyMask)) {
        SetClientCanModify();
        SetViaRUVNewObject(true);
    } else {
        SetUserCanModify();
    }
    AdjustControls(true, true);
    if (showRequest && window != nullptr)
        ShowWindow(window);
    fChangeCount.Reset();
    return noErr;
}

void OpaqueRUVObject::ForgetTheReading()
{
    fChangeCount.Reset();
    fDoCounters.Reset();
    fRedoUndoCounters.Reset();
    // The command is dropped and its change kept: the document opens with nothing to undo.
    CommitLastCommand();
}

void OpaqueRUVObject::Free()
{
    SyncCaretState(false);
    RemoveIdleMenuHandler();
    RemoveIdleProcedure();
    RemoveWindowClosedSafetyNet();
    // The drag client takes its handlers off the window while the engine that they serve is still whole.
    fDragger.Free();
    fPrinter.Free(true);
    if (fDozazirudu != nullptr) {
        if (fDozazirudu->GetSingleLevelUndoState())
            CommitLastCommand();
        else
            EmptyUndoStack();
        fDozazirudu->Free();
        delete fDozazirudu;
        fDozazirudu = nullptr;
    }
    ReleaseStyleLinks();
    fActiv = false;
    fChangeCount.Reset();
    fDoCounters.Reset();
    fRedoUndoCounters.Reset();
    FreeScrollBars();
    ReleaseAndClear(fDefaultHandlerDictionary);
    ReleaseAndClear(fPxObjectRef);
    ReleaseAndClear(fStandardObjectRef);
    ReleaseAndClear(fNewDocAttributes);
    ReleaseAndClear(fFileURL);
}

// The calls.

OSStatus RUVInitDozazirudu(
    const RUVKivOSPreferredFontDescription* iDefaultFonts, ItemCount iCountDefaultFonts, RUVInitOptions iUsageFlags)
try {
    PX_REQUIRE_AS(gZORENeedsInitializing, "gZORENeedsInitializing", "ruvInitDozazirudu_notFirstTime",
        OSStatus { kRUVNotFirstInitErr });
    gInitOptions = iUsageFlags;
    gInitOptionsRecorded = true;
    // The embedded runs registered at the start follow what the client will embed.
    SetEmbeddedRunUsageFlags(iUsageFlags);
    if (iDefaultFonts != nullptr && iCountDefaultFonts != 0) {
        DefaultFontList* const fonts = MadeDefaultFonts();
        if (fonts == nullptr)
            return memFullErr;
        try {
            fonts->assign(iDefaultFonts, iDefaultFonts + iCountDefaultFonts);
        } catch (const std::bad_alloc&) {
            fonts->clear();
            return memFullErr;
        }
    }
    return noErr;
}
PX_CATCH(memFullErr)

void RUVTerminateDozazirudu() { }

RUVVersionValue RUVVersionInformation(RUVFeatureBits* oFeatureBits)
try {
    if (oFeatureBits != nullptr)
        *oFeatureBits = kRUVFeatures;
    return kRUVVersion;
}
PX_CATCH(RUVVersionValue {})

namespace {

/// Sets up a constructed object; on failure it is freed and deleted and null stored.
OSStatus SetUpNewObject(OpaqueRUVObject* inObject, RUVFrameOptions inOptions, WindowRef inWindow, const Rect* inFrame,
    RUVFrameType inFrameType, RUVFileType inFileType, const FSSpec* inFileSpec, UInt32 inEncoding, RUVFrameID* oFrameID,
    const char* inLabel, RUVObject* oRUVObject)
{
    // An object that runs out of memory half way is taken back as one that failed.
    const OSStatus status = CallGuarded(
        inLabel,
        [&] {
            return inObject->IDozaziruduDoc(HasOption(inOptions, kRUVShowWindowMask), false, inOptions, inWindow,
                inFrame, inFrameType, inFileType, inFileSpec, inEncoding, oFrameID);
        },
        OSStatus { memFullErr });
    if (status != noErr) {
        PX_REPORT("status == 0 ", inLabel, status);
        inObject->Free();
        delete inObject;
        *oRUVObject = nullptr;
        return status;
    }
    *oRUVObject = inObject;
    return noErr;
}

}

OSStatus RUVCreateObject(const PxRect* iFrameRect, RUVFrameOptions iFrameOptions, RUVObject* oRUVObject)
try {
    PX_REQUIRE_AS(oRUVObject != nullptr, "oRUVObject != NULL", "ruvCreateObject_paramErr", OSStatus { paramErr });
    if (gZORENeedsInitializing)
        PX_TRY_AS(ReallyInitDozazirudu(HasOption(iFrameOptions, kRUVSystemClientMask)), "status == 0 ",
            "ruvCreateObject_init");
    *oRUVObject = nullptr;
    PX_REQUIRE_AS(!HasOption(iFrameOptions, kRUVNoTSMEverMask), "!errorDisablingTSM", "ruvCreateObject_cantDisableTSM",
        OSStatus { kRUVCantDisableTSMErr });
    Rect frame {};
    if (iFrameRect != nullptr)
        PxRectToSkRect(iFrameRect, &frame);
    auto* object = new (std::nothrow) OpaqueRUVObject;
    PX_REQUIRE_AS(object != nullptr, "object != NULL", "ruvCreateObject_newObject", OSStatus { memFullErr });
    return SetUpNewObject(object, iFrameOptions, nullptr, iFrameRect != nullptr ? &frame : nullptr,
        kRUVTextEditStyleFrameType, 0, nullptr, 0, nullptr, "ruvCreateObject_iDozaziruduDoc", oRUVObject);
}
PX_CATCH(memFullErr)

OSStatus RUVNewObject(const FSSpec* iFileSpec, WindowRef iWindow, const Rect* iFrame, RUVFrameOptions iFrameOptions,
    RUVFrameType iFrameType, RUVFileType iFileType, RUVPermanentTextEncodingType iPermanentEncoding,
    RUVObject* oRUVObject, RUVFrameID* oRUVFrameID, RUVObjectRefcon iRefCon)
try {
    PX_REQUIRE_AS(oRUVObject != nullptr, "oRUVObject != NULL", "ruvNewObject_paramErr", OSStatus { paramErr });
    if (gZORENeedsInitializing)
        PX_TRY_AS(
            ReallyInitDozazirudu(HasOption(iFrameOptions, kRUVSystemClientMask)), "status == 0 ", "ruvNewObject_init");
    const RUVFrameType frameType = iFrameType == 0 ? RUVFrameType { kRUVTextEditStyleFrameType } : iFrameType;
    PX_REQUIRE_AS(frameType == kRUVTextEditStyleFrameType, "iFrameType == kRUVTextEditStyleFrameType",
        "ruvNewObject_paramErr", OSStatus { paramErr });
    *oRUVObject = nullptr;
    PX_REQUIRE_AS(!HasOption(iFrameOptions, kRUVNoTSMEverMask), "!errorDisablingTSM", "ruvNewObject_cantDisableTSM",
        OSStatus { kRUVCantDisableTSMErr });
    if (HasOption(iFrameOptions, kRUVSystemClientMask))
        PX_TRY_AS(SetupSystemInitialization((iFrameOptions & kSystemWantsMask) >> kSystemWantsShift), "status == 0 ",
            "ruvNewObject_setupSystemInitialization");
    auto* object = new (std::nothrow) OpaqueRUVObject;
    PX_REQUIRE_AS(object != nullptr, "object != NULL", "ruvNewObject_newObject", OSStatus { memFullErr });
    PX_PROPAGATE(SetUpNewObject(object, iFrameOptions, iWindow, iFrame, frameType, iFileType, iFileSpec,
        iPermanentEncoding, oRUVFrameID, "ruvNewObject_iDozaziruduDoc", oRUVObject));
    object->fRefCon = iRefCon;
    if (iWindow != nullptr)
        object->InitDragging(object->fSupportDragAndDrop);
    return noErr;
}
PX_CATCH(memFullErr)

void RUVDeleteObject(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", "ruvDeleteObject_paramErr");
    iRUVObject->Free();
    delete iRUVObject;
}
PX_CATCH()
