// A picture from its 'PICT' resource, measured and drawn.

#include "FuzzTarget.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPictures.h>

namespace {

constexpr ResID kPictureResourceID = 128;

void Run(ByteSpan inInput)
{
    const ResourceFileScope file({ EntryOf('PICT', kPictureResourceID, inInput) });
    UseDrawingPort();
    if (const PicHandle picture = GetPicture(kPictureResourceID); picture != nullptr) {
        Rect bounds;
        SkGetPictureBounds(picture, &bounds);
        DrawPicture(picture, &kDrawingBounds);
        DrawPicture(picture, &bounds);
        ReleaseResource(reinterpret_cast<Handle>(picture));
    }
}

std::vector<UInt8> Recorded(void (*inDraw)())
{
    UseDrawingPort();
    const PicHandle picture = OpenPicture(&kDrawingBounds);
    inDraw();
    ClosePicture();
    return TakeHandleBytes(reinterpret_cast<Handle>(picture));
}

std::vector<std::vector<UInt8>> Seeds()
{
    return {
        Recorded([] {}),
        Recorded([] {
            constexpr Rect kSquare { 8, 8, 40, 40 };
            PaintRect(&kSquare);
            InvertOval(&kSquare);
        }),
        Recorded([] {
            MoveTo(2, 34);
            LineTo(60, 2);
            DrawText("Hi", 0, 2);
        }),
    };
}

}

PLEXA_FUZZ_TARGET(Picture, Run, Seeds);
