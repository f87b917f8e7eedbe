// The groups that a window owns. The window holds a reference to each.
#pragma once

#include <Plexa/Private/WindowObjectPrivate.h>

#include <vector>

class WindowData;

void AddOwnedGroup(WindowData* inWindow, WindowGroupRef inGroup);
void RemoveOwnedGroup(WindowData* inWindow, WindowGroupRef inGroup);

/// As they are now, borrowed.
std::vector<WindowGroupRef> OwnedGroupsOf(const WindowData* inWindow);
