// The window that shows a help tag.
#pragma once

#include "HelpTags/HelpTagEngine.h"

/// Gives the tag a window, the current tag's when it has the same form.
OSStatus CreateHelpTagWindow(HelpTag* ioTag);
/// Sizes and places the window for the tag's text beside its hot rectangle, and shows it.
OSStatus ResizeAndShowHelpTag(Point inMouse, HelpTag* ioTag);
/// The window's content bounds for the text, placed on the content's side of the hot rectangle.
OSStatus CalculateHelpTagBounds(Point inMouse, HelpTag* inTag, Rect* outBounds);
OSStatus CalculateWindowPosition(Point inMouse, const HMHelpContentRec& inContent, Rect& ioBounds);
/// Fades the window out over half a second, then calls back.
void FadeHelpTagWindow(HelpTag* inTag, void (*inDone)(HelpTag* inTag));
