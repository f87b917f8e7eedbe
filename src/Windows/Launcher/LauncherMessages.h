// Answering the launcher bar.
#pragma once

#include <Platform/LauncherBar.h>

/// The client callback. It always answers noErr.
OSStatus QuayloCallback(CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem, void* ioData, void* inUserData);

/// Tells the application that the bar's rectangle is no longer the one that was last asked for.
void AnnounceQuayloRectChange();
