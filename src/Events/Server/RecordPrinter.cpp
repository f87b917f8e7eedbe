// Printing a record of the window server, for use from a debugger.

#include "Events/Server/ServerInternal.h"

#include <cinttypes>
#include <iterator>

namespace {

// Prints one record as a single line: PrintDwSEvent writes the part that every printed record has,
// and PrintData adds the fields that depend on the type. The type indexes kTypeNames directly, so
// the names must stay in the order of the type numbers.
constexpr const char* kTypeNames[] = { "NullEvent", "LMouseDown", "LMouseUp", "RMouseDown", "RMouseUp", "MouseMoved",
    "LMouseDragged", "RMouseDragged", "MouseEntered", "MouseExited", "KeyDown", "KeyUp", "FlagsChanged", "Kitdefined",
    "SysDefined", "AppDefined", "Timer", "CursorUpdate", "Journaling", "AppSuspend", "AppResume", "AppNotification",
    "ScrollWheel", "TabletPoint", "TabletProximity" };

const char* KitLabel(SInt16 inSubtype)
{
    switch (inSubtype) {
    case kDwSKitWindowExposed: return ", WindowExposed";
    case kDwSKitApplicationActivated: return ", ApplicationActivated";
    case kDwSKitApplicationDeactivated: return ", ApplicationDeactivated";
    case kDwSKitWindowMoved: return ", WindowMoved";
    case kDwSKitScreenChanged: return ", ScreenChanged";
    case kDwSKitForeignWindow: return ", ForeignWindow";
    default: return "";
    }
}

// Picks the view of the data by type, and prints nothing for drags, changes of the modifiers, and
// the types from kDwSEventAppSuspend to kDwSEventAppNotification.
void PrintData(FILE* inFile, DwSEventType inType, const DwSEventData& inData)
{
    if (inType >= kDwSEventLeftMouseDown && inType <= kDwSEventRightMouseUp) {
        std::fprintf(inFile, " data: %hd,%d", inData.mouse.eventNum, inData.mouse.click);
    } else if (inType == kDwSEventMouseEntered || inType == kDwSEventMouseExited) {
        std::fprintf(inFile, " data: %hd,%" PRIdPTR ",%x", inData.tracking.eventNum,
            reinterpret_cast<intptr_t>(inData.tracking.trackingNum), inData.tracking.userData);
    } else if (inType == kDwSEventKeyDown || inType == kDwSEventKeyUp) {
        std::fprintf(inFile, " data: %hd,%hu,%hu,%hu,%hd", inData.key.repeat, inData.key.charSet, inData.key.charCode,
            inData.key.keyCode, inData.key.keyData);
    } else if (inType != kDwSEventLeftMouseDragged && inType != kDwSEventRightMouseDragged
        && inType != kDwSEventFlagsChanged && (inType < kDwSEventAppSuspend || inType > kDwSEventAppNotification)) {
        // Whatever is left, scroll and tablet records among them, shows as a subtype and two raw
        // words in hexadecimal.
        std::fprintf(inFile, " data: %hd,%x,%x", inData.compound.subtype, inData.words[1], inData.words[2]);
    }
}

}

void PrintDwSEvent(FILE* inFile, const DwSEventRecord* inRecord)
{
    const DwSEventType type = inRecord->type;
    // Motion is left out altogether, without even a line break.
    if (type == kDwSEventMouseMoved)
        return;
    // The table has 25 names, so type 24 prints as TabletProximity, and 25 or more as Unknown. The
    // subtype is looked at only for kDwSEventKitDefined.
    std::fprintf(inFile, "%s%s at: %.1f,%.1f time: %u flags: %#x win: %u conn: %x",
        type < std::size(kTypeNames) ? kTypeNames[type] : "Unknown",
        type == kDwSEventKitDefined ? KitLabel(inRecord->data.compound.subtype) : "", inRecord->location.x,
        inRecord->location.y, static_cast<UInt32>(inRecord->time), inRecord->flags, inRecord->window,
        inRecord->connection);
    PrintData(inFile, type, inRecord->data);
    std::fputc('\n', inFile);
}
