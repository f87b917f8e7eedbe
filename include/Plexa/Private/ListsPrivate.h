// List calls for the library's own views and for sibling libraries.
#pragma once

#include <Plexa/Lists.h>

PX_BEGIN_C

/// The index-th list of a window in creation order, counted from 1; null past the last.
PLEXA_EXPORT ListHandle _eGetNthListInWindow(WindowRef inWindow, UInt32 inIndex);
/// Registers a procedure under a resource id; ids 0 and 19 are refused.
PLEXA_EXPORT OSStatus SetListDefinitionProc(SInt16 inID, ListDefProcPtr inProc);
PLEXA_EXPORT void LGetCellDataLength(ListHandle inList, const Cell* inCell, SInt16* outLength);
PLEXA_EXPORT void SetListVerticalScrollBar(ListHandle inList, ControlRef inBar);
PLEXA_EXPORT void SetListHorizontalScrollBar(ListHandle inList, ControlRef inBar);
PLEXA_EXPORT void SetListVisibleCells(ListHandle inList, const ListBounds* inVisible);
PLEXA_EXPORT void SetListDefinition(ListHandle inList, Handle inDefinition);
PLEXA_EXPORT void SetListCellSize(ListHandle inList, const Point* inSize);

PX_END_C
