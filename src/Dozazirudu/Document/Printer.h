// The printer state of a text object: a session of the printing library for each page setup and print, the page
// format kept between them, and the pagination of the text into pages of whole lines.
#pragma once

#include "Dozazirudu/Document/PrintingCalls.h"

#include <Plexa/UnicodeTextObjects.h>

class CDozazirudu;
class CRanges;

/// One page of a print job: where its first line starts from the top of the text, and the height of its lines.
struct TPrintPageInfo {
    SInt32 top;
    SInt16 height;
    SInt16 filler;
};

/// The object's own print loop keeps its job in this form.
typedef RUVPrintJob PrintInfo;

class CPrinter {
public:
    CPrinter() = default;
    OSStatus IPrinter(CDozazirudu* inEngine);
    void Free(Boolean inFreeAll);

    OSErr PowerOn();
    void PowerOff();
    void CalcPageDimensions();
    OSErr UserSetup();
    Boolean PoseJobDialog(UInt32* outFirstPage, UInt32* outLastPage, Boolean* outSpool, PMRect* outPageRect);
    OSErr BeginPrinting(SInt16 inPageWidth, SInt16 inPageHeight, UInt32 inFirstPage, UInt32 inLastPage);
    CRanges* CalcPagesInfo(SInt16 inPageHeight, UInt32 inFirstPage, UInt32 inLastPage);
    OSErr PrintPage(UInt32 inPageNo, SInt16 inPageWidth);
    void EndPrinting();
    OSErr Print();

    PMPrintSettings fPrintSettings = nullptr;
    PMPageFormat fPageFormat = nullptr;
    PMPrintSession fPrintSession = nullptr;
    CDozazirudu* fDozazirudu = nullptr;
    Boolean fIsOn = false;
    SInt16 fPageWidth = -1;
    SInt16 fPageHeight = 0;
};

// The printing library's calls, bound by name on first use; a missing one answers a failure.
namespace PrintingLibrary {

OSStatus PMCreateSession(PMPrintSession* outSession);
OSStatus PMCreatePrintSettings(PMPrintSettings* outSettings);
OSStatus PMSessionDefaultPrintSettings(PMPrintSession inSession, PMPrintSettings inSettings);
OSStatus PMSessionValidatePrintSettings(PMPrintSession inSession, PMPrintSettings inSettings, Boolean* outChanged);
OSStatus PMCreatePageFormat(PMPageFormat* outFormat);
OSStatus PMSessionDefaultPageFormat(PMPrintSession inSession, PMPageFormat inFormat);
OSStatus PMSessionValidatePageFormat(PMPrintSession inSession, PMPageFormat inFormat, Boolean* outChanged);
OSStatus PMRelease(PMObject inObject);
OSStatus PMGetPhysicalPageSize(PMPageFormat inFormat, PMRect* outRect);
OSStatus PMGetAdjustedPageRect(PMPageFormat inFormat, PMRect* outRect);
OSStatus PMGetFirstPage(PMPrintSettings inSettings, UInt32* outPage);
OSStatus PMGetLastPage(PMPrintSettings inSettings, UInt32* outPage);
OSStatus PMGetCopies(PMPrintSettings inSettings, UInt32* outCopies);
OSStatus PMSessionPageSetupDialog(PMPrintSession inSession, PMPageFormat inFormat, Boolean* outAccepted);
OSStatus PMSessionPrintDialog(
    PMPrintSession inSession, PMPrintSettings inSettings, PMPageFormat inFormat, Boolean* outAccepted);
OSStatus PMSessionBeginDocument(PMPrintSession inSession, PMPrintSettings inSettings, PMPageFormat inFormat);
OSStatus PMSessionEndDocument(PMPrintSession inSession);
OSStatus PMSessionBeginPage(PMPrintSession inSession, PMPageFormat inFormat, const PMRect* inPageFrame);
OSStatus PMSessionEndPage(PMPrintSession inSession);

}
