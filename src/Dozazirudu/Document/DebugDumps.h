// Dumps of a text object's state to the debug log, for a developer at a debugger.
#pragma once

#include <Platform/Runa.h>
#include <Plexa/UnicodeTextObjects.h>

class PxDebugLog;

void ZOREDebug_DumpObject(RUVObject iRUVObject);
void ZOREDebug_DumpRuns(RUVObject ruv);
void ZOREDebug_DumpLayout(RunaTextLayout layout);
/// On the given log, or on one of its own.
void ZOREDebug_DumpRunaiStyle(RunaStyle style, PxDebugLog* log);
void PrintRunaStyleAttribute(const RunaAttributeInfo* valueInfo, const void* value, PxDebugLog* log);
