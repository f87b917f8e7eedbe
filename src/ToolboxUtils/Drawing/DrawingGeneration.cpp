// The count of changes to what drawing depends on.

#include "ToolboxUtils/Drawing/DrawingGeneration.h"

#include <atomic>

namespace {

std::atomic<UInt32> sGeneration = 0;

}

UInt32 DrawingGeneration()
{
    return sGeneration.load(std::memory_order_relaxed);
}

void NoteDrawingChanged()
{
    sGeneration.fetch_add(1, std::memory_order_relaxed);
}
