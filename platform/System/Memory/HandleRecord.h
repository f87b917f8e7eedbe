// What stands behind a handle.
#pragma once

#include <Platform/Memory.h>

/// A handle is the address of its record, whose first member is the master pointer.
struct HandleRecord {
    Ptr block = nullptr;
    Size size = 0;
    Size capacity = 0;
    UInt8 state = 0;
    /// Set while the handle may not grow, as when memory has run out.
    bool growthRefused = false;

    /// Set while the handle is a resource: the place in which its file remembers it, which is cleared with it.
    Handle* resourceSlot = nullptr;
};

/// The record of a live handle; null for any other value.
HandleRecord* FindHandleRecord(Handle inHandle);
