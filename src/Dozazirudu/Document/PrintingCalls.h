// The calls of the printing library, which a text object binds by name when it first prints, and where the library
// lies in the toolbox's bundle. The library's core and its dialogs are one file here.
#pragma once

#include <Platform/Base.h>

typedef struct OpaquePMPrintSession* PMPrintSession;
typedef struct OpaquePMPrintSettings* PMPrintSettings;
typedef struct OpaquePMPageFormat* PMPageFormat;
typedef void* PMObject;

/// A rectangle of the page in points.
struct PMRect {
    double top;
    double left;
    double bottom;
    double right;
};

/// The library, in the PlugIns folder of the toolbox's bundle; its core and dialog calls.
constexpr char kPrintingCoreLibraryName[] = "libPlexaPrinting.so";
constexpr char kPrintingDialogLibraryName[] = "libPlexaPrinting.so";

extern "C" {
using PMCreateSessionProc = OSStatus (*)(PMPrintSession*);
using PMCreatePrintSettingsProc = OSStatus (*)(PMPrintSettings*);
using PMSessionDefaultPrintSettingsProc = OSStatus (*)(PMPrintSession, PMPrintSettings);
using PMSessionValidatePrintSettingsProc = OSStatus (*)(PMPrintSession, PMPrintSettings, Boolean*);
using PMCreatePageFormatProc = OSStatus (*)(PMPageFormat*);
using PMSessionDefaultPageFormatProc = OSStatus (*)(PMPrintSession, PMPageFormat);
using PMSessionValidatePageFormatProc = OSStatus (*)(PMPrintSession, PMPageFormat, Boolean*);
using PMReleaseProc = OSStatus (*)(PMObject);
using PMGetPageRectProc = OSStatus (*)(PMPageFormat, PMRect*);
using PMGetPageNumberProc = OSStatus (*)(PMPrintSettings, UInt32*);
using PMSessionPageSetupDialogProc = OSStatus (*)(PMPrintSession, PMPageFormat, Boolean*);
using PMSessionPrintDialogProc = OSStatus (*)(PMPrintSession, PMPrintSettings, PMPageFormat, Boolean*);
using PMSessionBeginDocumentProc = OSStatus (*)(PMPrintSession, PMPrintSettings, PMPageFormat);
using PMSessionEndProc = OSStatus (*)(PMPrintSession);
using PMSessionBeginPageProc = OSStatus (*)(PMPrintSession, PMPageFormat, const PMRect*);
}
