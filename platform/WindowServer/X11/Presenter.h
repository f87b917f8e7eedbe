// Carries the screen's pixels and the cursor to an X window.
#pragma once

#include "WindowServer/Canvas.h"
#include "WindowServer/Cursor.h"

#include <xcb/shm.h>

namespace WindowServer::X11 {

class Presenter {
public:
    /// Draws a box of the screen into pixels of the box's size.
    using Painter = std::function<void(const Surface& ioPixels, const PixelBox& inBox)>;

    Presenter(xcb_connection_t* inConnection, const xcb_screen_t& inScreen, xcb_window_t inWindow);
    Presenter(const Presenter&) = delete;

    /// Sets up the stage, which the first frame does otherwise.
    void Prepare();
    /// Has what changed on a screen of that size drawn, or as much of it as the stage holds, so that it can be sent
    /// without the server's lock.
    void Stage(const PixelBox& inScreen, const Region& inChanged, const Painter& inPaint);
    /// Whether some of what changed is still to be staged.
    bool HasMore() const { return !fPending.IsEmpty(); }
    /// Returns once the X server has drawn what was staged.
    void Send();
    void ShowCursor(const Cursor& inCursor);

private:
    /// A box of the picture, whose rows lie one after the other in the stage from a word offset.
    struct Piece {
        PixelBox box;
        size_t offset;
    };

    void* AttachSharedMemory(size_t inSize);
    void SendThroughSocket(const Piece& inPiece);
    xcb_cursor_t CreateStandardCursor(DwSCursorID inCursor);
    xcb_cursor_t CreateImageCursor(const CursorImage& inImage);
    xcb_pixmap_t CreateBitmap(const CursorImage& inImage, bool (*inIsSet)(UInt32 inPixel));

    xcb_connection_t* const fConnection;
    const xcb_window_t fWindow;
    const uint8_t fDepth;
    const xcb_gcontext_t fGraphics;
    /// Smaller than the screen: a larger change, such as the first frame, is sent in turns.
    UInt32* fStage = nullptr;
    std::vector<UInt32> fPrivateStage;
    /// 0 when the X server shares no memory with us.
    xcb_shm_seg_t fSegment = 0;
    std::vector<Piece> fStaged;
    Region fPending;
};

}
