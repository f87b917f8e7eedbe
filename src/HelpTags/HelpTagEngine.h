// The help-tag engine as the rest of the help tags use it: the tag on screen, and showing, rebuilding and disposing
// of it.
#pragma once

#include "HelpTags/HelpContent.h"

enum HelpTagState : UInt32 {
    kHelpTagOpen = 0,
    kHelpTagClosing = 1,
    kHelpTagFading = 2,
    kHelpTagClosed = 3,
};

/// One tag; the engine owns it, a reference on its provider, its window, the text and the strings of its content.
struct HelpTag {
    HMContentProviderRef provider;
    HMHelpContentRec content;
    UInt32 contentIndex;
    WindowRef window;
    WindowRef owningWindow;
    KyStringRef string;
    HelpTagState state;
    Boolean fadeOnClose;
};

/// Keeps a running close timer for the tag that replaces the current one.
constexpr OptionBits kHelpTagKeepCloseTimer = 0x80000000;

/// Watches the event stream from the first content or callback on.
void StartObservingEvents();
/// Readies the engine as help tags start: no menu item is targeted.
void InitHelpTagInfo();
/// Ends help tags with the library. Nothing is undone: the observer, the timers and the tag last as long as the
/// process.
void TERM_HelpTags();
/// The tag on screen (open, closing or fading), or null.
HelpTag* CurrentHelpTag();
HMContentProviderRef HMGetCurrentTagProvider();
OSStatus DisposeCurrentHelpTag(bool inImmediately, OptionBits inOptions);
/// Shows new content for the provider of the tag on screen, where that tag was placed.
OSStatus UpdateCurrentHelpTagContent(const HMHelpContentRec& inContent);
/// Where the current tag was placed.
Point GetHelpTagMouse();
void SetHelpTagMouse(Point inMouse);
