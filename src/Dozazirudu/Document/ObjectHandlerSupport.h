// What the classic event entries and the event handlers of a text object share: the commands they answer and the
// calls into the object's scrolling and styles that the handlers make.
#pragma once

#include "Dozazirudu/Document/DrawingSetUp.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/Events.h>
#include <Plexa/UnicodeTextObjects.h>

/// The standard commands that a text object answers.
enum : UInt32 {
    kUndoCommand = 'undo',
    kRedoCommand = 'redo',
    kCutCommand = 'cut ',
    kCopyCommand = 'copy',
    kPasteCommand = 'past',
    kClearCommand = 'clea',
    kSelectAllCommand = 'sall',
    kShowHideFontPanelCommand = 'shfp',
    kRUVFontMenuCommand = 'ruvf',
};

/// Scrolls the text by lines, vertically and horizontally, towards its end for positive amounts; the distances
/// actually scrolled come back.
OSStatus ScrollObjectByLines(RUVObject inObject, SInt32* ioVertical, SInt32* ioHorizontal);
/// Applies the font and size that the font panel chose, and its typographic features, to the selection.
OSStatus ApplyFontPanelSelection(EventRef inEvent, RUVObject inObject);
/// Replies the Runa font at a character offset, for an input method's candidate window.
OSStatus ReplyRunaFont(EventRef inEvent, RUVObject inObject, SInt32 inOffset);
