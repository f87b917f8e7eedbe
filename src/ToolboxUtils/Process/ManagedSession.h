// What an administrator has denied the user of a managed session.
#pragma once

#include <Platform/KyBase.h>

bool KivManagerIsSessionManaged();
bool KivManagerIsBundleIDRestricted(KyStringRef inBundleID);

/// Whether the file browser runs in its simplified mode. The first process to ask decides for the session.
bool KivManagerIsTilloForKidsEnabled();
bool KivManagerAreMultipleSessionsEnabled();

/// Has kEventKivManagerChanged sent to the application whenever the managed preferences of a domain change.
OSStatus KivManagerRegisterForNotification(KyStringRef inDomain);
