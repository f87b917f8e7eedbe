// A control from its 'CNTL' resource, in a window of the process's own.

#include "FuzzTarget.h"

#include <Plexa/Controls.h>

namespace {

constexpr ResID kControlResourceID = 128;

void Run(ByteSpan inInput)
{
    const ResourceFileScope file({ EntryOf('CNTL', kControlResourceID, inInput) });
    if (const ControlRef control = GetNewControl(kControlResourceID, FuzzWindow()); control != nullptr)
        DisposeControl(control);
}

std::vector<std::vector<UInt8>> Seeds()
{
    struct Template {
        SInt16 value, minimum, maximum, procID;
        std::string_view title;
    };
    constexpr Template kTemplates[] = {
        { 0, 0, 1, 0, "OK" },           // a push button
        { 1, 0, 1, 1, "Remember" },     // a check box
        { 30, 0, 100, 16 * 3, "" },     // a slider
        { 0, 0, 0, 16 * 5, "" },        // a progress bar
        { 0, 0, 0, 16 * 10, "Group" },  // a group box
        { 0, 0, 0, 16 * 18, "Static" }, // static text
        { 0, 0, 32767, 128, "" },       // tabs, as many as part codes can name
        { 0, 0, -1, 129, "" },          // small tabs, with a maximum past them
    };
    std::vector<std::vector<UInt8>> seeds;
    for (const Template& control : kTemplates)
        seeds.push_back(ControlResourceBytes(
            { 10, 10, 30, 90 }, control.value, control.minimum, control.maximum, control.procID, control.title));
    return seeds;
}

}

PLEXA_FUZZ_TARGET(ControlTemplate, Run, Seeds);
