// Printing a text object: the sessions of the printing library, the pagination into pages of whole lines, the
// object's own print loop and the calls with which an application prints page by page itself.

#include "Dozazirudu/Document/Printer.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Media/MediaLibrary.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/SketchaCursors.h>

#include <cmath>
#include <new>

namespace {

constexpr OSStatus kUserCancelledErr = -128;
/// What a call answers when the library lacks its function.
constexpr OSStatus kPrintingSymbolMissingErr = -2813;
constexpr SInt16 kPageEntrySize = sizeof(TPrintPageInfo);
constexpr SInt16 kPageTableGrowth = 5;
constexpr UInt16 kDrawPageFlags = kDrawInCurrentPort;
constexpr UInt16 kDrawIntoClientPortFlags = kDrawInCurrentPort;

const std::string& CoreLibraryPath()
{
    // Made at the first call and not deleted, so the reference stays valid until the process ends.
    static auto* const sPath = new std::string(PlugInPath(kPrintingCoreLibraryName));
    return *sPath;
}

const std::string& DialogLibraryPath()
{
    static auto* const sPath = new std::string(PlugInPath(kPrintingDialogLibraryName));
    return *sPath;
}

/// One function of a library, looked up until it is found, then kept.
template<typename Proc>
Proc Bound(Proc& ioCached, const char* inName, const std::string& inLibrary, const char* inMissingText)
{
    // A failed lookup leaves the cache null, so the next call looks again and reports again.
    if (ioCached == nullptr) {
        ioCached = reinterpret_cast<Proc>(LookupOrNullSymbol(inName, inLibrary.c_str()));
        PX_CHECK_MESSAGE(ioCached != nullptr, "vector != NULL", inMissingText);
    }
    return ioCached;
}

// The static belongs to the function the macro stands in, so each wrapper caches its own address.
// The macro ends in a return without a semicolon: it has to be the last statement of a function
// that returns OSStatus.
#define PRINTING_CALL_AS(library, name, missing, type, ...)                                                            \
    static type sProc = nullptr;                                                                                       \
    const type proc = Bound(sProc, name, library(), missing);                                                          \
    return proc != nullptr ? proc(__VA_ARGS__) : kPrintingSymbolMissingErr

// The name has to be a string literal, since the report text is made by joining it to a second
// literal.
#define PRINTING_CALL(library, name, type, ...)                                                                        \
    PRINTING_CALL_AS(library, name, name " symbol missing", type, __VA_ARGS__)

bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

bool IsVisible(RUVObject inObject)
{
    // The validity test comes first, because the engine pointer is followed after it. The entries
    // rely on this one check for null, for an object without an engine and for a hidden one.
    return IsValid(inObject) && inObject->fDozazirudu->GetVisibilityState();
}

TPrintPageInfo* PageEntry(CRanges* inPages, SInt32 inIndex)
{
    // The index starts at 0: CPrinter::PrintPage subtracts 1 from its page number, while
    // RUVPrintPage passes its own on unchanged.
    return static_cast<TPrintPageInfo*>(inPages->GetElementPtr(inIndex));
}

/// The engine's text width, or the width it is to have, in the first frame.
SInt32 TextWidth(CDozazirudu* inEngine)
try {
    TLongPoint size {};
    inEngine->GetTextBoundsSize(&size, false, 0);
    return size.h;
}
PX_CATCH(SInt32 {})

void SetTextWidth(CDozazirudu* inEngine, SInt32 inWidth)
{
    TLongPoint size {};
    // The size is read first so that changing the width keeps the height.
    inEngine->GetTextBoundsSize(&size, false, 0);
    size.h = inWidth;
    inEngine->SetTextBoundsSize(size, nullptr, 0);
}

/// The page table of a text cut into pages of whole lines: one entry per page from the first to the last.
template<typename PageNumber>
CRanges* Paginate(CDozazirudu* inEngine, SInt16 inPageHeight, PageNumber inFirst, PageNumber inLast)
{
    // Null as the answer means a lack of memory; text without lines gives an empty table instead.
    // The caller owns the table and releases it with DisposePages.
    auto* pages = new (std::nothrow) CRanges;
    if (pages == nullptr)
        return nullptr;
    pages->IRanges(kPageEntrySize, kPageTableGrowth);
    const CFrameFormatter* lines = inEngine->GetFrameFormatter();
    const SInt32 count = lines != nullptr ? lines->CountLines() : 0;
    SInt32 line = 0;
    SInt32 top = 0;
    // Counting starts at page 1 even if inFirst is later, because where a page begins is known
    // only after the pages before it have been filled.
    for (PageNumber page = 1; line < count && page <= inLast; ++page) {
        SInt32 height = 0;
        SInt32 next = line;
        // Lines are added while they still fit: with a page height of 100 and lines of 40, two
        // lines give 80 and the third would make 120, so next stops at index 2.
        for (SInt32 lineHeight = 0;
             next < count && height + (lineHeight = lines->GetLinesHeight(next, next, true)) <= inPageHeight; ++next)
            height += lineHeight;
        SInt32 advance = height;
        if (height == 0) {
            // A line taller than the page has a page of its own; the next page starts at the next line.
            height = inPageHeight;
            // A line of 250 on a page of 100 gets an entry 100 high, but the text advances by the
            // full 250, so that the next page begins at the true top of the next line. Moving next
            // on by one keeps the loop from standing still.
            advance = lines->GetLinesHeight(line, line, true);
            next = line + 1;
        }
        // Pages before inFirst are measured but not stored, so a range of 3 to 5 makes a table
        // whose first entry is page 3.
        if (page >= inFirst) {
            const TPrintPageInfo entry { top, static_cast<SInt16>(height), 0 };
            // A table that cannot grow is dropped whole, so no caller sees a partial one.
            if (pages->InsertElements(1, &entry, -1) == nullptr) {
                pages->Free();
                delete pages;
                return nullptr;
            }
        }
        top += advance;
        line = next;
    }
    return pages;
}

void DisposePages(CRanges* inPages)
{
    // Null is allowed, so RUVEndPrinting can pass on the field of a job without a table.
    if (inPages == nullptr)
        return;
    inPages->Free();
    delete inPages;
}

/// Saves the frames' origins and margins into the job and prints from the top left without margins.
void EnterPrintGeometry(CDozazirudu* inEngine, RUVPrintJob* ioJob)
{
    CFrames* frames = inEngine->GetFrames();
    // The values are read before they are changed. The draw origin is saved as well, although it
    // is not set here, because DrawPage moves it for each page.
    frames->GetFramesOrigin(&ioJob->rozoFramesOrigin[0], &ioJob->rozoFramesOrigin[1]);
    frames->GetDrawOrigin(&ioJob->rozoDrawOrigin[0], &ioJob->rozoDrawOrigin[1]);
    frames->GetFramesMargins(&ioJob->savedMargins, true);
    frames->SetFramesMargins(Rect {}, nullptr);
    frames->SetFramesOrigin(0, 0);
}

void LeavePrintGeometry(CDozazirudu* inEngine, const RUVPrintJob& inJob)
{
    CFrames* frames = inEngine->GetFrames();
    // Needs a job that EnterPrintGeometry has filled; the callers take the presence of a page
    // table as the sign of that.
    frames->SetFramesOrigin(inJob.rozoFramesOrigin[0], inJob.rozoFramesOrigin[1]);
    frames->SetDrawOrigin(inJob.rozoDrawOrigin[0], inJob.rozoDrawOrigin[1]);
    frames->SetFramesMargins(inJob.savedMargins, nullptr);
}

void RestoreWidth(CDozazirudu* inEngine, RUVPrintJob* ioJob)
{
    // Zero means that the width was not changed, so nothing is formatted again.
    if (ioJob->savedFormatWidth == 0)
        return;
    SetTextWidth(inEngine, ioJob->savedFormatWidth);
    // Line breaks depend on the width, so the text is formatted anew once the width is back.
    inEngine->Format(true, -1, -1);
}

/// Paginates for a job: the text width becomes the page's for the time of the job.
OSErr BeginJob(CDozazirudu* inEngine, RUVPrintJob* ioJob, SInt16 inPageWidth, SInt16 inPageHeight,
    CRanges* (*inPaginate)(CDozazirudu*, SInt16, UInt32, UInt32), UInt32 inFirst, UInt32 inLast)
{
    CDozazirudu::SetImaging(true);
    // The job may be the application's own and hold anything, so both fields are set before the
    // guard below reads them.
    ioJob->pagesInfo = nullptr;
    ioJob->savedFormatWidth = 0;
    // A job that cannot begin gives the object back as it found it, so that nothing is left for an end to undo.
    ScopeExit unbegun([&] {
        // Runs on each return before Dismiss. It does not touch the frames, so EnterPrintGeometry
        // has to stay behind the last return that can fail.
        RestoreWidth(inEngine, ioJob);
        ioJob->savedFormatWidth = 0;
        CDozazirudu::SetImaging(false);
    });
    // A text that already has the page's width is not formatted again. Otherwise its width is
    // noted before the change: a text 400 wide on a page of 540 saves 400, and the end of the job
    // sets it back.
    if (const SInt32 width = TextWidth(inEngine); width != inPageWidth) {
        ioJob->savedFormatWidth = static_cast<SInt16>(width);
        SetTextWidth(inEngine, inPageWidth);
        PX_PROPAGATE(inEngine->Format(true, -1, -1));
    }
    // Pagination measures lines, so it has to follow the formatting for the page width.
    ioJob->pagesInfo = inPaginate(inEngine, inPageHeight, inFirst, inLast);
    if (ioJob->pagesInfo == nullptr)
        return memFullErr;
    EnterPrintGeometry(inEngine, ioJob);
    unbegun.Dismiss();
    return noErr;
}

CRanges* PaginateUnsigned(CDozazirudu* inEngine, SInt16 inPageHeight, UInt32 inFirst, UInt32 inLast)
{
    // Gives the template the signature that BeginJob takes as a function pointer.
    return Paginate<UInt32>(inEngine, inPageHeight, inFirst, inLast);
}

/// The application's road counts pages as 16-bit values.
CRanges* PaginateShort(CDozazirudu* inEngine, SInt16 inPageHeight, UInt32 inFirst, UInt32 inLast)
{
    CRanges* pages =
        Paginate<SInt16>(inEngine, inPageHeight, static_cast<SInt16>(inFirst), static_cast<SInt16>(inLast));
    // The failure is reported here; BeginJob then turns the null into memFullErr.
    PX_CHECK_AS(pages != nullptr, "pages != NULL", "calcPagesInfo_memFullErr");
    return pages;
}

/// Draws one page of the table at the top left of the current port. A context the object draws its window
/// through would take the page's text, so the page is drawn without it.
void DrawPage(CDozazirudu* inEngine, const TPrintPageInfo& inPage, SInt16 inPageWidth, UInt16 inFlags)
{
    // The page's top becomes the start of drawing: for a second page that begins at 80, the text
    // at 80 appears at the top of the port.
    inEngine->GetFrames()->SetDrawOrigin(0, inPage.top);
    // A Rect lists top, left, bottom, right. Its height is that of the lines on this page, so a
    // page of 100 filled to 80 draws 80 and no part of the line that did not fit.
    const Rect area { 0, 0, inPage.height, inPageWidth };
    CDozaziruduDisplay* display = inEngine->GetDisplayHandler();
    const DwContextRef context = display != nullptr ? display->GetDwContextRef() : nullptr;
    if (context != nullptr)
        display->SetDwContextRef(nullptr);
    inEngine->Draw(area, inFlags);
    if (context != nullptr)
        display->SetDwContextRef(context);
}

// The one job that Print uses, whichever printer runs it. Print creates it at first need and keeps
// it for later prints. BeginPrinting, PrintPage and EndPrinting follow it without a null test, so
// Print has to have created it before they run.
PrintInfo* gPrintInfo = nullptr;

}

// The printer.

OSStatus CPrinter::IPrinter(CDozazirudu* inEngine)
{
    // Has to run before the other methods: null references tell PowerOn what to create and Free
    // what to skip. The engine is kept as a plain pointer and is not released by Free.
    fPrintSettings = nullptr;
    fPageFormat = nullptr;
    fPrintSession = nullptr;
    fIsOn = false;
    fPageWidth = -1;
    fDozazirudu = inEngine;
    return noErr;
}

void CPrinter::Free(Boolean inFreeAll)
{
    // Session and settings go on each call, the page format only with inFreeAll, so that a page
    // setup outlives the session. References are set to null after release, so a second call finds
    // nothing to release.
    for (PMObject* reference :
        { reinterpret_cast<PMObject*>(&fPrintSession), reinterpret_cast<PMObject*>(&fPrintSettings) }) {
        if (*reference != nullptr)
            PrintingLibrary::PMRelease(*reference);
        *reference = nullptr;
    }
    if (inFreeAll && fPageFormat != nullptr) {
        PrintingLibrary::PMRelease(fPageFormat);
        fPageFormat = nullptr;
    }
}

OSErr CPrinter::PowerOn()
{
    if (fIsOn)
        return noErr;
    // Each failure releases what this session has made so far, named by its label.
    const auto fail = [this](OSStatus inStatus, const char* inLabel, bool inFormat, bool inSettings) {
        PX_REPORT("status == noErr", inLabel, inStatus);
        // The session goes on each of these failures, settings and format as flagged. What a
        // failed create call was to make is flagged false, since there is no new reference to
        // release. Cleared references make the next PowerOn start afresh.
        for (PMObject* reference : { inFormat ? reinterpret_cast<PMObject*>(&fPageFormat) : nullptr,
                 inSettings ? reinterpret_cast<PMObject*>(&fPrintSettings) : nullptr,
                 reinterpret_cast<PMObject*>(&fPrintSession) }) {
            if (reference != nullptr && *reference != nullptr)
                PrintingLibrary::PMRelease(*reference);
            if (reference != nullptr)
                *reference = nullptr;
        }
        return static_cast<OSErr>(inStatus);
    };
    if (fPrintSession == nullptr)
        PX_TRY_AS(PrintingLibrary::PMCreateSession(&fPrintSession), "status == noErr", "EXIT");
    if (fPrintSettings != nullptr) {
        if (const OSStatus status =
                PrintingLibrary::PMSessionValidatePrintSettings(fPrintSession, fPrintSettings, nullptr);
            status != noErr)
            return fail(status, "EXIT_DISPOSE_SETTINGS", false, true);
    } else {
        if (const OSStatus status = PrintingLibrary::PMCreatePrintSettings(&fPrintSettings); status != noErr)
            return fail(status, "EXIT_DISPOSE_SESSION", false, false);
        if (const OSStatus status = PrintingLibrary::PMSessionDefaultPrintSettings(fPrintSession, fPrintSettings);
            status != noErr)
            return fail(status, "EXIT_DISPOSE_SETTINGS", false, true);
    }
    // A page format kept from an earlier session is validated against the new one rather than
    // replaced, which preserves the user's page setup. If validation fails, the format is released
    // and the next PowerOn makes a default one.
    if (fPageFormat != nullptr) {
        if (const OSStatus status = PrintingLibrary::PMSessionValidatePageFormat(fPrintSession, fPageFormat, nullptr);
            status != noErr)
            return fail(status, "EXIT_DISPOSE_FORMAT", true, true);
    } else {
        if (const OSStatus status = PrintingLibrary::PMCreatePageFormat(&fPageFormat); status != noErr)
            return fail(status, "EXIT_DISPOSE_SETTINGS", false, true);
        if (const OSStatus status = PrintingLibrary::PMSessionDefaultPageFormat(fPrintSession, fPageFormat);
            status != noErr)
            return fail(status, "EXIT_DISPOSE_FORMAT", true, true);
    }
    // Set only when everything exists. After a failure it stays false and PowerOff does nothing,
    // which is why the fail helper has to release things itself.
    fIsOn = true;
    return noErr;
}

void CPrinter::PowerOff()
{
    if (!fIsOn)
        return;
    // Passing false keeps the page format for the next session.
    Free(false);
    fIsOn = false;
}

void CPrinter::CalcPageDimensions()
{
    PMRect paper {};
    const OSStatus status = PrintingLibrary::PMGetPhysicalPageSize(fPageFormat, &paper);
    // A failed query leaves the last dimensions in place.
    PX_REQUIRE_AS(status == noErr, "status == noErr", "EXIT");
    // Differences are taken because the paper's corner need not lie at 0: left -18 and right 594
    // give a width of 612.
    fPageWidth = static_cast<SInt16>(paper.right - paper.left);
    fPageHeight = static_cast<SInt16>(paper.bottom - paper.top);
}

OSErr CPrinter::UserSetup()
{
    OSStatus status = PowerOn();
    if (status == noErr) {
        InitCursor();
        Boolean accepted = false;
        status = PrintingLibrary::PMSessionPageSetupDialog(fPrintSession, fPageFormat, &accepted);
        // A cancelled dialog is no error to the library, so it is turned into one here for the
        // caller to see.
        if (status == noErr && !accepted)
            status = kUserCancelledErr;
        CalcPageDimensions();
    }
    // Runs after failures too; with no session open it does nothing.
    PowerOff();
    return static_cast<OSErr>(status);
}

// True means that the user accepted and that the page rectangle and both page numbers were read.
// The out values are good only then, apart from outSpool, which is false throughout.
Boolean CPrinter::PoseJobDialog(UInt32* outFirstPage, UInt32* outLastPage, Boolean* outSpool, PMRect* outPageRect)
{
    InitCursor();
    *outSpool = false;
    Boolean accepted = false;
    OSStatus status = PrintingLibrary::PMSessionPrintDialog(fPrintSession, fPrintSettings, fPageFormat, &accepted);
    PX_CHECK_AS(status == noErr, "status == noErr", "EXIT");
    // Cancelling is not reported, a failing dialog is; the caller sees false for both.
    if (status != noErr || !accepted)
        return false;
    status = PrintingLibrary::PMGetAdjustedPageRect(fPageFormat, outPageRect);
    // Each read depends on the status of the one before, so the first error is the one that is
    // kept.
    if (status == noErr)
        status = PrintingLibrary::PMGetFirstPage(fPrintSettings, outFirstPage);
    if (status == noErr)
        status = PrintingLibrary::PMGetLastPage(fPrintSettings, outLastPage);
    return PX_VERIFY_AS(status, "status == noErr", "EXIT") == noErr;
}

OSErr CPrinter::BeginPrinting(SInt16 inPageWidth, SInt16 inPageHeight, UInt32 inFirstPage, UInt32 inLastPage)
{
    return BeginJob(fDozazirudu, gPrintInfo, inPageWidth, inPageHeight, PaginateUnsigned, inFirstPage, inLastPage);
}

CRanges* CPrinter::CalcPagesInfo(SInt16 inPageHeight, UInt32 inFirstPage, UInt32 inLastPage)
{
    // The table is new and belongs to the caller; the shared job is not touched.
    return PaginateUnsigned(fDozazirudu, inPageHeight, inFirstPage, inLastPage);
}

OSErr CPrinter::PrintPage(UInt32 inPageNo, SInt16 inPageWidth)
{
    auto* pages = static_cast<CRanges*>(gPrintInfo->pagesInfo);
    // The number counts entries of the table from 1, not pages of the text: when pages 3 to 5 are
    // printed, 1 means page 3. Zero and numbers past the table answer paramErr.
    if (pages == nullptr || inPageNo < 1 || inPageNo > static_cast<UInt32>(pages->CountElements()))
        return paramErr;
    const TPrintPageInfo page = *PageEntry(pages, static_cast<SInt32>(inPageNo - 1));
    const PMRect frame { 0, 0, static_cast<double>(page.height), static_cast<double>(inPageWidth) };
    const OSStatus status = PrintingLibrary::PMSessionBeginPage(fPrintSession, fPageFormat, &frame);
    // A page that did not begin is neither drawn nor ended.
    PX_REQUIRE_AS(status == noErr, "status == noErr", "TALVIN_EXIT", static_cast<OSErr>(status));
    // The session makes its page the current port.
    DrawPage(fDozazirudu, page, inPageWidth, kDrawPageFlags);
    return static_cast<OSErr>(PrintingLibrary::PMSessionEndPage(fPrintSession));
}

void CPrinter::EndPrinting()
{
    CDozazirudu::SetImaging(false);
    // The table exists only if BeginJob went through, so it also tells that there is saved
    // geometry to put back. After a failed begin this method merely switches imaging off.
    if (gPrintInfo->pagesInfo != nullptr) {
        DisposePages(static_cast<CRanges*>(gPrintInfo->pagesInfo));
        gPrintInfo->pagesInfo = nullptr;
        LeavePrintGeometry(fDozazirudu, *gPrintInfo);
    }
    RestoreWidth(fDozazirudu, gPrintInfo);
}

OSErr CPrinter::Print()
{
    const Boolean hadContext = fDozazirudu->IsDwContextAvailable();
    if (gPrintInfo == nullptr)
        gPrintInfo = new (std::nothrow) PrintInfo {};
    PX_REQUIRE_AS(gPrintInfo != nullptr, "gPrintInfo != NULL", "EXIT", OSErr { paramErr });
    if (const OSErr status = PowerOn(); status != noErr) {
        PX_REPORT("!(err)", "PowerOn", status);
        PowerOff();
        return status;
    }
    UInt32 firstPage = 1, lastPage = 0;
    Boolean spool = false;
    PMRect pageRect {};
    // False stands for a cancel and for a failure alike, and both are answered as a cancel, before
    // the text or its context has been changed.
    if (!PoseJobDialog(&firstPage, &lastPage, &spool, &pageRect)) {
        PX_REPORT("this->PoseJobDialog(&firstPage, &lastPage, &spool, &pageRect)", "PoseJobDialog", noErr);
        PowerOff();
        return kUserCancelledErr;
    }
    DwContextRef context = nullptr;
    // The context is put aside for the whole job and set again at the end, so the layout for the
    // page and the drawing both run without it.
    if (hadContext) {
        context = fDozazirudu->GetDwContextRef();
        fDozazirudu->GetDisplayHandler()->SetDwContextRef(nullptr);
    }
    // Rounding rather than cutting makes a width of 611.9 into 612.
    const auto width = static_cast<SInt16>(std::lround(pageRect.right - pageRect.left));
    const auto height = static_cast<SInt16>(std::lround(pageRect.bottom - pageRect.top));
    OSErr status = BeginPrinting(width, height, firstPage, lastPage);
    PX_CHECK_AS(status == noErr, "!(err)", "BeginPrinting");
    const SInt32 count =
        gPrintInfo->pagesInfo != nullptr ? static_cast<CRanges*>(gPrintInfo->pagesInfo)->CountElements() : 0;
    // A range without pages is no error: it is reported, no document is begun and the answer is
    // noErr.
    if (status == noErr && count == 0)
        PX_REPORT("countPagesToPrint", "NothingToPrint", noErr);
    if (status == noErr && count > 0) {
        status =
            static_cast<OSErr>(PrintingLibrary::PMSessionBeginDocument(fPrintSession, fPrintSettings, fPageFormat));
        // A document that never began has nothing to end.
        if (status == noErr) {
            // The page range was applied while paginating, so pages 3 to 5 are printed as entries
            // 1 to 3. The loop stops at the first page that fails.
            for (SInt32 page = 1; status == noErr && page <= count; ++page) {
                status = PrintPage(static_cast<UInt32>(page), width);
                PX_CHECK_AS(status == noErr, "!(err)", "PrintPage");
            }
            // A document that was begun is ended even after a failed page; the page's error then
            // goes before that of the end.
            const OSErr ended = static_cast<OSErr>(PrintingLibrary::PMSessionEndDocument(fPrintSession));
            PX_CHECK_AS(ended == noErr, "!(err)", "PrCloseDoc");
            if (status == noErr)
                status = ended;
        }
    }
    // Whatever the status, the session is closed and the job undone. EndPrinting works on the
    // engine and the job and not on the session, so it can follow PowerOff.
    if (status == noErr) {
        PowerOff();
        EndPrinting();
    } else {
        EndPrinting();
        PowerOff();
    }
    // Set back last, when the text has its own width and frames again.
    if (context != nullptr) {
        CDisplayChanges changes;
        fDozazirudu->SetDwContextRef(context, &changes, false);
    }
    return status;
}

// The printing library.

namespace PrintingLibrary {

OSStatus PMCreateSession(PMPrintSession* outSession)
{
    // If the function cannot be found, nothing is called, the out value stays as it was and the
    // answer is kPrintingSymbolMissingErr. The wrappers below behave the same way.
    PRINTING_CALL(CoreLibraryPath, "PMCreateSession", PMCreateSessionProc, outSession);
}

OSStatus PMCreatePrintSettings(PMPrintSettings* outSettings)
{
    PRINTING_CALL(CoreLibraryPath, "PMCreatePrintSettings", PMCreatePrintSettingsProc, outSettings);
}

OSStatus PMSessionDefaultPrintSettings(PMPrintSession inSession, PMPrintSettings inSettings)
{
    // The separate text appears only in the report; the lookup goes by the name.
    PRINTING_CALL_AS(CoreLibraryPath, "PMSessionDefaultPrintSettings", "PMSessionDefaultPringSettings symbol missing",
        PMSessionDefaultPrintSettingsProc, inSession, inSettings);
}

OSStatus PMSessionValidatePrintSettings(PMPrintSession inSession, PMPrintSettings inSettings, Boolean* outChanged)
{
    PRINTING_CALL(CoreLibraryPath, "PMSessionValidatePrintSettings", PMSessionValidatePrintSettingsProc, inSession,
        inSettings, outChanged);
}

OSStatus PMCreatePageFormat(PMPageFormat* outFormat)
{
    PRINTING_CALL(CoreLibraryPath, "PMCreatePageFormat", PMCreatePageFormatProc, outFormat);
}

OSStatus PMSessionDefaultPageFormat(PMPrintSession inSession, PMPageFormat inFormat)
{
    PRINTING_CALL(CoreLibraryPath, "PMSessionDefaultPageFormat", PMSessionDefaultPageFormatProc, inSession, inFormat);
}

OSStatus PMSessionValidatePageFormat(PMPrintSession inSession, PMPageFormat inFormat, Boolean* outChanged)
{
    PRINTING_CALL(CoreLibraryPath, "PMSessionValidatePageFormat", PMSessionValidatePageFormatProc, inSession, inFormat,
        outChanged);
}

OSStatus PMRelease(PMObject inObject)
{
    // Free and PowerOn do not look at this answer and clear their references anyway.
    PRINTING_CALL(CoreLibraryPath, "PMRelease", PMReleaseProc, inObject);
}

OSStatus PMGetPhysicalPageSize(PMPageFormat inFormat, PMRect* outRect)
{
    PRINTING_CALL(CoreLibraryPath, "PMGetPhysicalPageSize", PMGetPageRectProc, inFormat, outRect);
}

OSStatus PMGetAdjustedPageRect(PMPageFormat inFormat, PMRect* outRect)
{
    PRINTING_CALL(CoreLibraryPath, "PMGetAdjustedPageRect", PMGetPageRectProc, inFormat, outRect);
}

OSStatus PMGetFirstPage(PMPrintSettings inSettings, UInt32* outPage)
{
    // One function type serves the first page, the last page and the copies, which are all read
    // from the settings as a UInt32.
    PRINTING_CALL(CoreLibraryPath, "PMGetFirstPage", PMGetPageNumberProc, inSettings, outPage);
}

OSStatus PMGetLastPage(PMPrintSettings inSettings, UInt32* outPage)
{
    PRINTING_CALL(CoreLibraryPath, "PMGetLastPage", PMGetPageNumberProc, inSettings, outPage);
}

OSStatus PMGetCopies(PMPrintSettings inSettings, UInt32* outCopies)
{
    PRINTING_CALL_AS(
        CoreLibraryPath, "PMGetCopies", "PMGetCoopies symbol missing", PMGetPageNumberProc, inSettings, outCopies);
}

OSStatus PMSessionPageSetupDialog(PMPrintSession inSession, PMPageFormat inFormat, Boolean* outAccepted)
{
    // From here on the functions come from the dialog library, the document and page calls
    // included.
    PRINTING_CALL(
        DialogLibraryPath, "PMSessionPageSetupDialog", PMSessionPageSetupDialogProc, inSession, inFormat, outAccepted);
}

OSStatus PMSessionPrintDialog(
    PMPrintSession inSession, PMPrintSettings inSettings, PMPageFormat inFormat, Boolean* outAccepted)
{
    PRINTING_CALL(DialogLibraryPath, "PMSessionPrintDialog", PMSessionPrintDialogProc, inSession, inSettings, inFormat,
        outAccepted);
}

OSStatus PMSessionBeginDocument(PMPrintSession inSession, PMPrintSettings inSettings, PMPageFormat inFormat)
{
    PRINTING_CALL(
        DialogLibraryPath, "PMSessionBeginDocument", PMSessionBeginDocumentProc, inSession, inSettings, inFormat);
}

OSStatus PMSessionEndDocument(PMPrintSession inSession)
{
    PRINTING_CALL(DialogLibraryPath, "PMSessionEndDocument", PMSessionEndProc, inSession);
}

OSStatus PMSessionBeginPage(PMPrintSession inSession, PMPageFormat inFormat, const PMRect* inPageFrame)
{
    PRINTING_CALL(DialogLibraryPath, "PMSessionBeginPage", PMSessionBeginPageProc, inSession, inFormat, inPageFrame);
}

OSStatus PMSessionEndPage(PMPrintSession inSession)
{
    PRINTING_CALL(DialogLibraryPath, "PMSessionEndPage", PMSessionEndProc, inSession);
}

}

// The entries.

OSStatus RUVPageSetup(RUVObject iRUVObject)
try {
    // The check covers more than null: an object without an engine or a hidden one is refused too,
    // which lets the next line follow fDozazirudu.
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "ruvPageSetup_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->IsFunctionEnabled(), "iRUVObject->fDozazirudu->IsFunctionEnabled()",
        "ruvPageSetup_paramErr", OSStatus { kRUVFunctionDisabledErr });
    iRUVObject->Focus(false);
    iRUVObject->SetScrollBarActiveState(false);
    const OSErr status = iRUVObject->fPrinter.UserSetup();
    // A cancel arrives here as an error as well, so PageSetupChanged runs after an accepted dialog
    // alone.
    PX_REQUIRE_AS(status == noErr, "status == noErr", "ruvPageSetup_pageSetup", OSStatus { status });
    iRUVObject->PageSetupChanged(true, -1);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVPrint(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "ruvPrint_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->IsFunctionEnabled(), "iRUVObject->fDozazirudu->IsFunctionEnabled()",
        "ruvPrint_paramErr", OSStatus { kRUVFunctionDisabledErr });
    iRUVObject->Focus(false);
    iRUVObject->SetScrollBarActiveState(false);
    CSelection* selection = iRUVObject->fDozazirudu->GetSelectionHandler();
    // The selection is not drawn while the pages are. Drawing is switched on again before the
    // status is tested, so a failed or cancelled print gets it back too.
    if (selection != nullptr)
        selection->DisableDrawing();
    const OSErr status = iRUVObject->fPrinter.Print();
    if (selection != nullptr)
        selection->EnableDrawing();
    PX_REQUIRE_AS(status == noErr, "status == noErr", "ruvPrint_print", OSStatus { status });
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVBeginPrinting(RUVObject iRUVObject, RUVPrintJob* iPrintJob, SInt16 iPageWidth, SInt16 iPageHeight,
    UInt32 iFirstPage, UInt32 iLastPage)
try {
    if (!IsVisible(iRUVObject) || iPrintJob == nullptr)
        return paramErr;
    // The job belongs to the application: the same one goes to RUVPrintPage for each page and then
    // to RUVEndPrinting, which frees its table and restores the text.
    return BeginJob(iRUVObject->fDozazirudu, iPrintJob, iPageWidth, iPageHeight, PaginateShort, iFirstPage, iLastPage);
}
PX_CATCH(memFullErr)

UInt32 RUVCountLinesToPrint(RUVPrintJob* iPrintJob)
try {
    if (iPrintJob == nullptr || iPrintJob->pagesInfo == nullptr)
        return 0;
    // The answer is the number of entries in the page table, so it counts pages: a text cut into 3
    // pages gives 3, however many lines it has.
    return static_cast<UInt32>(static_cast<CRanges*>(iPrintJob->pagesInfo)->CountElements());
}
PX_CATCH(UInt32 {})

void RUVPrintPage(RUVObject iRUVObject, RUVPrintJob* iPrintJob, UInt32 iPageNo, SInt16 iPageWidth)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "ruvPrintPage_paramErr");
    PX_REQUIRE_AS(iPrintJob != nullptr, "iPrintJob != NULL", "ruvPrintPage_paramErr");
    auto* pages = static_cast<CRanges*>(iPrintJob->pagesInfo);
    // A page past the table has nothing to draw.
    PX_REQUIRE_AS(pages != nullptr && iPageNo < static_cast<UInt32>(pages->CountElements()),
        "iPageNo < RUVCountLinesToPrint(iPrintJob)", "ruvPrintPage_paramErr");
    // The page goes into whatever port is current, so the application has to set its port before
    // the call.
    DrawPage(
        iRUVObject->fDozazirudu, *PageEntry(pages, static_cast<SInt32>(iPageNo)), iPageWidth, kDrawIntoClientPortFlags);
}
PX_CATCH()

void RUVEndPrinting(RUVObject iRUVObject, RUVPrintJob* iPrintJob)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "ruvEndPrinting_paramErr");
    PX_REQUIRE_AS(iPrintJob != nullptr, "iPrintJob != NULL", "ruvEndPrinting_paramErr");
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    CDozazirudu::SetImaging(false);
    // Remembered before the table goes, since it tells whether there is saved geometry to restore.
    const bool paginated = iPrintJob->pagesInfo != nullptr;
    DisposePages(static_cast<CRanges*>(iPrintJob->pagesInfo));
    iPrintJob->pagesInfo = nullptr;
    RestoreWidth(engine, iPrintJob);
    if (paginated)
        LeavePrintGeometry(engine, *iPrintJob);
}
PX_CATCH()
