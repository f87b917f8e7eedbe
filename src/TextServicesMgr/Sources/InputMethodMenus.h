// The menus and palettes of input methods in documents.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

/// Gives the menu the system's id, hides it from the menu bar's own drawing and puts it before the keyboard menu,
/// in place of any earlier copy.
Boolean utCreateSystemVersionOfMenu(MenuRef inMenu);
void utDeleteInputMethodsPreviousMenu(MenuID inMenuID);
void utDeleteMenu(MenuID inMenuID);
void utDeleteSysMenu(MenuID inMenuID);
/// Takes the document's menu of the input method out of the menu bar, and hides its palettes unless the current
/// source belongs to the same input method as the component's (null: the document's last source).
void utHidePaletteAndMenu(ScriptCode inScript, OSType inClass, TSMDocumentID inDocument, Component inComponent);
/// Hides the palettes and menu that the previous document left when the new one does not use the same input method.
void utCleanUpPreviousDoc(TSMDocumentID inNewDocument, ScriptCode inNewScript, OSType inClass);
void utCleanupAllIMForScriptInDoc(TSMDocumentID inDocument, ScriptCode inScript);
/// Hides the palettes of the previous source's input method when the current source is of another one and script.
void utBeSurePalettesAreHidden(TSMInputSourceRef inPrevious, TSMDocumentID inDocument);
/// Hides the palettes that other processes left showing for input methods that are not this document's.
void utHideBackgroundPalettes(ScriptCode inForegroundScript, TSMDocumentID inDocument);
/// Opens the script's default input methods in the default document before the last document using them closes.
void utPreventInputMethodZeroCount(ScriptCode inScript, TSMDocumentID inDocument);
