// The colours of ports, the highlight colour, and colour tables.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/Resources.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>

#include <atomic>
#include <new>

using namespace Sketcha;

namespace {

constexpr ResType kColorTableResourceType = 'clut';
constexpr int kGrayTableOffset = 32;
// Two bytes for the value and six for the three parts of the colour, as ReadColorTable reads them.
constexpr size_t kStoredEntrySize = 8;
constexpr SInt32 kFirstSeed = 1024;

constexpr std::pair<SInt32, Pixel> kClassicColors[] = {
    { whiteColor, 0xFFFFFF },
    { yellowColor, 0xFFFF00 },
    { magentaColor, 0xFF00FF },
    { redColor, 0xFF0000 },
    { cyanColor, 0x00FFFF },
    { greenColor, 0x00FF00 },
    { blueColor, 0x0000FF },
};

constexpr Pixel kSixteenColors[] = { 0xFFFFFF, 0xFFEE00, 0xFF7700, 0xDD1111, 0xEE1188, 0x5500AA, 0x0000DD, 0x00AAEE,
    0x22BB22, 0x006611, 0x553300, 0x997744, 0xC0C0C0, 0x808080, 0x404040, 0x000000 };

/// A light blue, whose strong counterpart the theme keeps for the selection of a list that has the focus.
RGBColor sHiliteColor = ToColor(0xB5D5FF);
// Each thread has a mode of its own, while the colour above is shared by all of them.
thread_local UInt8 sHiliteMode = 0xFF;

// Black is not in the table: it is the answer for any number that is not found there.
RGBColor ClassicColor(SInt32 inColor)
{
    const auto* found = std::ranges::find(kClassicColors, inColor, &std::pair<SInt32, Pixel>::first);
    return ToColor(found != std::end(kClassicColors) ? found->second : kBlack);
}

RGBColor* Give(const RGBColor& inColor, RGBColor* outColor)
{
    StoreIfWanted(outColor, inColor);
    return outColor;
}

/// A cube of six levels from white down, then the levels between those in red, green, blue and gray, then black.
std::vector<Pixel> ByteColors()
{
    constexpr int kCubeStep = 0x33;
    constexpr int kRampStep = 0x11;
    std::vector<Pixel> colors;
    for (int red = kFull; red >= 0; red -= kCubeStep) {
        for (int green = kFull; green >= 0; green -= kCubeStep) {
            for (int blue = kFull; blue >= 0; blue -= kCubeStep)
                colors.push_back(MakePixel(red, green, blue));
        }
    }
    // The cube ends in black, which is taken off here and put back at the very end, so that it is
    // the last entry and occurs once. That makes 215 cube colours, 40 ramp colours and black: 256
    // in all.
    colors.pop_back();
    // A hue has 1 in the channels it uses and 0 for alpha, so multiplying by a level fills just
    // those channels: red times 0xEE is 0xEE0000.
    for (const Pixel hue :
        { MakePixel(1, 0, 0, 0), MakePixel(0, 1, 0, 0), MakePixel(0, 0, 1, 0), MakePixel(1, 1, 1, 0) }) {
        for (int level = kFull; level > 0; level -= kRampStep) {
            // Multiples of the cube's step are in the cube already. Of the 15 levels, 5 drop out
            // and 10 remain for each hue.
            if (level % kCubeStep != 0)
                colors.push_back(hue * level);
        }
    }
    colors.push_back(kBlack);
    return colors;
}

// An empty result means that there is no standard table of that number.
std::vector<Pixel> StandardColors(int inID)
{
    if (inID == 8)
        return ByteColors();
    if (inID == 4)
        return { std::begin(kSixteenColors), std::end(kSixteenColors) };
    // Numbers above the offset ask for grays of the remaining depth: 36 gives 16 grays, where
    // plain 4 gives the sixteen colours. Depths 1 and 2 are gray with or without the offset.
    const int depth = inID > kGrayTableOffset ? inID - kGrayTableOffset : inID;
    if (!IsValidDepth(depth) || depth > 8)
        return {};
    std::vector<Pixel> grays(1u << depth);
    // The levels run evenly from white to black: at depth 2 they are 255, 170, 85 and 0.
    for (size_t i = 0; i < grays.size(); ++i)
        grays[i] = GrayPixel(kFull - i * kFull / (grays.size() - 1));
    return grays;
}

// Null when memory is short. ctSize holds the last index, not the count, so a table without
// entries has -1. The entries themselves are left for the caller to fill in.
CTabHandle NewColorTable(size_t inCount)
{
    const auto table = NewRecord<ColorTable>(inCount * sizeof(ColorSpec));
    if (table != nullptr) {
        (**table).ctSeed = GetCTSeed();
        (**table).ctSize = static_cast<SInt16>(inCount - 1);
    }
    return table;
}

}

// A null or emptied handle gives an empty span, so callers can loop over the result without
// testing the table first. A ctSize below -1 counts as no entries as well.
std::span<ColorSpec> Sketcha::EntriesOf(CTabHandle inTable)
{
    if (inTable == nullptr || *inTable == nullptr)
        return {};
    return { &(**inTable).ctTable[0], static_cast<size_t>(std::max((**inTable).ctSize + 1, 0)) };
}

// Null stands for damaged data, and an exception for lack of memory. The reader must stand at the
// start of the table.
CTabHandle Sketcha::ReadColorTable(BigEndianReader& ioReader)
{
    // The stored seed is passed over, because NewColorTable gives the table a fresh one.
    ioReader.Skip(sizeof(ColorTable::ctSeed));
    const auto flags = ioReader.Read<SInt16>();
    // The size is the last entry's index: -1 for none, and nothing below that.
    const SInt32 count = ioReader.Read<SInt16>() + 1;
    // The count is held against the bytes that are left before anything is allocated. A stored
    // size of 255 means 256 entries, which take 2048 bytes.
    const bool isSound = count >= 0 && ioReader.Holds(size_t(count), kStoredEntrySize);
    const CTabHandle table = isSound ? NewColorTable(size_t(count)) : nullptr;
    // A sound table that memory cannot hold is a shortage, not damage: a shortage is worth asking again.
    if (isSound && table == nullptr)
        throw std::bad_alloc();
    if (table != nullptr)
        (**table).ctFlags = flags;
    // The parts of a braced list are evaluated from left to right, so the value is read before the
    // colour, as they are stored. With a null table the loop does not run.
    for (ColorSpec& entry : EntriesOf(table))
        entry = { ioReader.Read<SInt16>(), ioReader.Read<RGBColor>() };
    return table;
}

SInt32 GetCTSeed()
try {
    // The counter is atomic, so that two threads asking at once get different seeds. The first one
    // handed out is 1024.
    static std::atomic<SInt32> sNextSeed = kFirstSeed;
    return sNextSeed++;
}
PX_CATCH(SInt32 {})

OSStatus SkUnflattenCTable(const void* inBytes, Size inSize, CTabHandle* outTable)
try {
    if (outTable == nullptr)
        return paramErr;
    BigEndianReader reader(inBytes, std::max(inSize, 0));
    *outTable = ReadColorTable(reader);
    // Null from the reader means damage. A shortage of memory does not get this far: it leaves by
    // the exception and is answered with memFullErr.
    return *outTable != nullptr ? noErr : OSStatus { kSkCorruptDataErr };
}
PX_CATCH(memFullErr)

CTabHandle GetCTable(SInt16 inID)
try {
    // A table that is there but damaged is none: it stands in for no standard one.
    if (const Handle resource = GetResource(kColorTableResourceType, inID)) {
        BigEndianReader reader(BytesOf(resource));
        return ReadColorTable(reader);
    }

    const std::vector<Pixel> colors = StandardColors(inID);
    // An unknown number has no colours, and so gives null rather than a table without entries.
    const CTabHandle table = colors.empty() ? nullptr : NewColorTable(colors.size());
    SInt16 index = 0;
    for (ColorSpec& entry : EntriesOf(table)) {
        // The value of an entry in a standard table is its own index.
        entry = { index, ToColor(colors[index]) };
        ++index;
    }
    return table;
}
PX_CATCH(nullptr)

void DisposeCTable(CTabHandle inTable)
try {
    DisposeHandle(reinterpret_cast<Handle>(inTable));
}
PX_CATCH()

void ForeColor(SInt32 inClassicColor)
try {
    Port::Current().state.foreColor = ClassicColor(inClassicColor);
}
PX_CATCH()

void BackColor(SInt32 inClassicColor)
try {
    Port::Current().state.backColor = ClassicColor(inClassicColor);
}
PX_CATCH()

void RGBForeColor(const RGBColor* inColor)
try {
    // The colour is copied into the current port, so the caller's record need not outlive the
    // call. The pointer is read without a test and must not be null; the same goes for the three
    // setters that follow.
    Port::Current().state.foreColor = *inColor;
}
PX_CATCH()

void RGBBackColor(const RGBColor* inColor)
try {
    Port::Current().state.backColor = *inColor;
}
PX_CATCH()

void OpColor(const RGBColor* inColor)
try {
    Port::Current().state.opColor = *inColor;
}
PX_CATCH()

void HiliteColor(const RGBColor* inColor)
try {
    Port::Current().state.hiliteColor = *inColor;
}
PX_CATCH()

void GetForeColor(RGBColor* outColor)
try {
    Give(Port::Current().state.foreColor, outColor);
}
PX_CATCH()

void GetBackColor(RGBColor* outColor)
try {
    Give(Port::Current().state.backColor, outColor);
}
PX_CATCH()

RGBColor* GetPortForeColor(CGrafPtr inPort, RGBColor* outColor)
try {
    return Give(Port::Of(inPort).state.foreColor, outColor);
}
PX_CATCH(nullptr)

RGBColor* GetPortOpColor(CGrafPtr inPort, RGBColor* outColor)
try {
    return Give(Port::Of(inPort).state.opColor, outColor);
}
PX_CATCH(nullptr)

RGBColor* GetPortHiliteColor(CGrafPtr inPort, RGBColor* outColor)
try {
    return Give(Port::Of(inPort).state.hiliteColor, outColor);
}
PX_CATCH(nullptr)

void LMGetHiliteRGB(RGBColor* outColor)
try {
    Give(sHiliteColor, outColor);
}
PX_CATCH()

void LMSetHiliteRGB(const RGBColor* inColor)
{
    sHiliteColor = *inColor;
}

// Gives the colour table of the main device a new seed, so that whoever compares seeds takes the
// table for changed. Neither its entries nor the highlight colour are touched.
void NewHiliteColor()
try {
    (**(**(**GetMainDevice()).gdPMap).pmTable).ctSeed = GetCTSeed();
}
PX_CATCH()

UInt8 LMGetHiliteMode()
{
    return sHiliteMode;
}

void LMSetHiliteMode(UInt8 inMode)
{
    sHiliteMode = inMode;
}
