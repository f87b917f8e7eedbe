// What edit records ask of the text services about the documents of their interface.
#pragma once

#include <Plexa/TextServices.h>

/// Whether the handle is the interface record of a live document of the classic edit record's interface.
bool IsLiveTSMTERecord(TSMTERecHandle inRecord);
