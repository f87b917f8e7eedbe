// The theme's own cursors: the plus, and the three that animate.

#include "Artwork.h"

namespace {

// Paints each cursor on a fresh canvas and stores it as a hot spot, a size and pixels, all
// big-endian. AddCursor does this for one image through a painter function. AddCursors uses it for
// the still cursors and for each frame of the animations, whose 'acur' lists name the frames by
// ID.
constexpr Extent kCursorExtent { 20, 20 };
constexpr Spot kCenter { 10, 10 };

using CursorPainter = void (*)(Canvas&, int inFrame, int inFrameCount);

void DrawDial(Canvas& ioCanvas)
{
    ioCanvas.Dot(kCenter, 9.5, kWhite);
    ioCanvas.Arc(kCenter, 7.8, 0, 1, kInk, 1.5);
}

void DrawPlus(Canvas& ioCanvas, int, int)
{
    // White goes down first and leaves a rim one pixel wide round the ink. Both arms are drawn in
    // one colour before the next, or the second arm's white would cut across the first arm's ink.
    for (const auto& [color, width] : { std::pair { kWhite, 6.0 }, { kInk, 4.0 } }) {
        ioCanvas.Line({ { 5, 10 }, { 15, 10 } }, color, width);
        ioCanvas.Line({ { 10, 5 }, { 10, 15 } }, color, width);
    }
}

void DrawWatch(Canvas& ioCanvas, int inFrame, int inFrameCount)
{
    DrawDial(ioCanvas);
    ioCanvas.Line(
        { AroundClock(kCenter, 5, double(inFrame) / inFrameCount), kCenter, AroundClock(kCenter, 3, 0.33) }, kInk, 1.5);
}

void DrawCounter(Canvas& ioCanvas, int inFrame, int inFrameCount)
{
    DrawDial(ioCanvas);
    // Frame 0 already shows one dot, and the last of 6 frames shows all 6.
    for (int dot = 0; dot <= inFrame; ++dot)
        ioCanvas.Dot(AroundClock(kCenter, 4, double(dot) / inFrameCount), 1.5, kInk);
}

void DrawSpinner(Canvas& ioCanvas, int inFrame, int inFrameCount)
{
    const double start = double(inFrame) / inFrameCount;
    ioCanvas.Arc(kCenter, 6.5, 0, 1, kWhite, 5);
    ioCanvas.Arc(kCenter, 6.5, 0, 1, kEdge, 3);
    // The end may pass a full turn: frame 7 of 8 runs from 0.875 to 1.175.
    ioCanvas.Arc(kCenter, 6.5, start, start + 0.3, kInk, 3);
}

void AddCursor(ThemeFile& ioFile, SInt16 inID, CursorPainter inPaint, int inFrame = 0, int inFrameCount = 1)
{
    Canvas canvas(kCursorExtent);
    inPaint(canvas, inFrame, inFrameCount);

    BigEndianWriter cursor;
    // A Point holds its vertical coordinate first.
    cursor.Write<Point>({ SInt16(kCenter.y), SInt16(kCenter.x) })
        .Write<UInt16>(kCursorExtent.width)
        .Write<UInt16>(kCursorExtent.height);
    for (const UInt32 pixel : canvas.Crop(canvas.Bounds()).pixels)
        cursor.Write<UInt32>(pixel);
    ioFile.AddListed(ThemeFile::kCursor, inID, cursor.Take());
}

}

void AddCursors(ThemeFile& ioFile)
{
    constexpr SInt16 kPlusID = 134;
    constexpr SInt16 kWatchID = 138;
    AddCursor(ioFile, kPlusID, DrawPlus);
    AddCursor(ioFile, kWatchID, DrawWatch);

    const struct {
        SInt16 id;
        CursorPainter paint;
        int frames;
    } animations[] = { { 128, DrawWatch, 8 }, { 129, DrawCounter, 6 }, { 130, DrawSpinner, 8 } };

    // The count runs on across the animations, so their frames take 1000 to 1007, 1008 to 1013 and
    // 1014 to 1021.
    SInt16 nextFrameID = 1000;
    for (const auto& animation : animations) {
        BigEndianWriter list;
        list.Write<UInt16>(animation.frames).Write<UInt16>(0);
        for (int frame = 0; frame < animation.frames; ++frame) {
            list.Write<SInt16>(nextFrameID).Write<UInt16>(0);
            AddCursor(ioFile, nextFrameID++, animation.paint, frame, animation.frames);
        }
        ioFile.Add('acur', animation.id, list.Take());
    }
}
