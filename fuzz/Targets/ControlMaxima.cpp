// A control of any kind whose maximum is set to values from outside, then drawn and hit at each.

#include "FuzzTarget.h"

#include <Plexa/Controls.h>

namespace {

// Reads a 16-bit procID, then 32-bit maxima until the bytes run out, and puts every maximum to the
// same control, so each one meets the state that the one before it left. The tabs seed is 2 + 4 *
// 4 = 18 bytes and gives four rounds.
constexpr Rect kControlBounds { 10, 10, 40, 200 };
// Vertical 20, horizontal 100: within kControlBounds, so the hit test lands on the control.
constexpr Point kInside { 20, 100 };

void Run(ByteSpan inInput)
{
    BigEndianReader reader(inInput);
    const auto procID = reader.Read<SInt16>();
    if (!reader.Ok())
        return;
    const ControlRef control = NewControl(FuzzWindow(), &kControlBounds, nullptr, true, 0, 0, 1, procID, 0);
    if (control == nullptr)
        return;
    // Ok is asked after each read and before the value is used, so a read that fails ends the loop
    // without setting a maximum.
    for (auto maximum = reader.Read<SInt32>(); reader.Ok(); maximum = reader.Read<SInt32>()) {
        SetControl32BitMaximum(control, maximum);
        Draw1Control(control);
        TestControl(control, kInside);
    }
    DisposeControl(control);
}

std::vector<std::vector<UInt8>> Seeds()
{
    struct Seed {
        SInt16 procID;
        std::vector<SInt32> maxima;
    };
    const Seed kSeeds[] = {
        { 128, { 32767, -1, 65535, 3 } }, // tabs
        { 129, { 40000, 0, 2 } },         // small tabs
        { 16 * 3, { 32767, -32768 } },    // a slider
        { 16, { -1, INT32_MAX } },        // a scroll bar
    };
    std::vector<std::vector<UInt8>> seeds;
    for (const Seed& seed : kSeeds) {
        BigEndianWriter writer;
        writer.Write<SInt16>(seed.procID);
        for (const SInt32 maximum : seed.maxima)
            writer.Write<SInt32>(maximum);
        seeds.push_back(BytesOf(writer));
    }
    return seeds;
}

}

PLEXA_FUZZ_TARGET(ControlMaxima, Run, Seeds);
