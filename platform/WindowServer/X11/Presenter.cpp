// Carries the screen's pixels and the cursor to an X window.

#include "WindowServer/X11/Presenter.h"

#include "WindowServer/X11/Reply.h"

#include <string_view>
#include <sys/shm.h>
#include <sys/stat.h>

namespace WindowServer::X11 {

namespace {

/// Every X server takes a request of this size.
constexpr size_t kMostPixelsPerRequest = 60'000;
/// A sixteenth of a usual screen, and wider than any: what a keystroke or a repaint changes fits, and the first frame
/// goes in turns, so that the memory shared with the X server stays small.
constexpr size_t kMostStagedPixels = 1 << 16;
// X gives a cursor's colours as 16 bits for each of red, green and blue; three of these make
// white, three zeros black.
constexpr uint16_t kFullIntensity = 0xFFFF;

/// The glyphs of the X cursor font, by the server's cursor number.
constexpr uint16_t kPointerGlyph = 68, kTextGlyph = 152, kPlusGlyph = 90, kMoveGlyph = 52, kWatchGlyph = 150;
constexpr uint16_t kCursorGlyphs[] = { kPointerGlyph, kTextGlyph, kTextGlyph, kPointerGlyph, kPlusGlyph, kMoveGlyph,
    kPointerGlyph, kWatchGlyph };

// The shift binds before the comparison: an alpha of 128 or more counts as opaque, 127 does not.
bool IsMostlyOpaque(UInt32 inPixel)
{
    return inPixel >> kAlphaShift > UINT8_MAX / 2;
}

// Green alone stands for brightness, and is held against the pixel's own alpha instead of 255:
// green 128 at alpha 128 is light, since 128 is more than 64, though it is only half of full
// green.
bool IsDark(UInt32 inPixel)
{
    constexpr int kGreenShift = 8;
    return UInt8(inPixel >> kGreenShift) <= (inPixel >> kAlphaShift) / 2;
}

}

// The root's depth is used for each image sent, and X refuses an image or a graphics context whose
// depth differs from the window's, so the window must have been made with the root's depth.
Presenter::Presenter(xcb_connection_t* inConnection, const xcb_screen_t& inScreen, xcb_window_t inWindow)
    : fConnection(inConnection)
    , fWindow(inWindow)
    , fDepth(inScreen.root_depth)
    , fGraphics(xcb_generate_id(inConnection))
{
    xcb_create_gc(fConnection, fGraphics, fWindow, 0, nullptr);
}

// Returns null where the extension, the memory or the server's consent is lacking. On success
// fSegment is set as well, and Send chooses its way by it.
void* Presenter::AttachSharedMemory(size_t inSize)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(fConnection, &xcb_shm_id);
    const int id = extension && extension->present ? shmget(IPC_PRIVATE, inSize, IPC_CREAT | S_IRUSR | S_IWUSR) : -1;
    if (id < 0)
        return nullptr;

    void* memory = shmat(id, nullptr, 0);
    // A failed shmat returns -1, not null.
    const bool isMapped = reinterpret_cast<intptr_t>(memory) != -1;
    const xcb_shm_seg_t segment = xcb_generate_id(fConnection);
    // An X server on another machine refuses.
    if (isMapped && !Reply(xcb_request_check(fConnection, xcb_shm_attach_checked(fConnection, segment, id, true))))
        fSegment = segment;
    else if (isMapped)
        shmdt(memory);
    // The id is removed only once both sides have had their chance to attach. The memory itself
    // lasts until the last of them lets go, so none is left behind even if the process dies.
    shmctl(id, IPC_RMID, nullptr);
    return fSegment != 0 ? memory : nullptr;
}

// The stage is made at the first use and then kept. The private vector is not resized again, so
// fStage stays valid.
void Presenter::Prepare()
{
    if (fStage != nullptr)
        return;
    void* shared = AttachSharedMemory(kMostStagedPixels * sizeof(UInt32));
    if (shared == nullptr)
        fPrivateStage.resize(kMostStagedPixels);
    fStage = shared ? static_cast<UInt32*>(shared) : fPrivateStage.data();
}

// Paints as much of the pending region as the stage holds and keeps the rest for the next call.
// Each call starts again at the front of the stage and forgets the pieces staged before, which
// have already left fPending, so Send must come between two calls.
void Presenter::Stage(const PixelBox& inScreen, const Region& inChanged, const Painter& inPaint)
{
    Prepare();
    fPending = (fPending | inChanged) & inScreen;
    fStaged.clear();
    std::vector<PixelBox> staged;
    size_t used = 0;
    for (const PixelBox& box : fPending.Boxes()) {
        // A box of 1920 by 1080 gets 65536 / 1920 = 34 rows on an empty stage, which leaves 256
        // pixels. A next box as wide then gets no row and ends the round.
        const int rows = std::min<int>(box.Height(), (kMostStagedPixels - used) / box.Width());
        if (rows == 0)
            break;
        // The offset counts pixels, not bytes. Rows are packed without gaps, and both ways of
        // sending rely on that.
        const Piece piece { { box.left, box.top, box.right, box.top + rows }, used };
        inPaint(*Surface::Wrap(fStage + used, box.Width(), rows, box.Width() * sizeof(UInt32)), piece.box);
        used += size_t(box.Width()) * rows;
        fStaged.push_back(piece);
        staged.push_back(piece.box);
    }
    fPending -= Region(staged);
}

// The list is emptied as it is sent, so a second call sends no piece twice. The server takes a
// connection's requests in order, so the wait at the end lets the next Stage overwrite the memory.
void Presenter::Send()
{
    for (const Piece& piece : std::exchange(fStaged, {})) {
        const PixelBox& box = piece.box;
        if (fSegment == 0)
            SendThroughSocket(piece);
        else
            xcb_shm_put_image(fConnection, fWindow, fGraphics, box.Width(), box.Height(), 0, 0, box.Width(),
                box.Height(), box.left, box.top, fDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, false, fSegment,
                piece.offset * sizeof(UInt32));
    }
    // Any round trip shows that the stage has been read.
    Reply(xcb_get_input_focus_reply(fConnection, xcb_get_input_focus(fConnection), nullptr));
}

void Presenter::SendThroughSocket(const Piece& inPiece)
{
    const PixelBox& box = inPiece.box;
    // For a width of 1920 a band has 60000 / 1920 = 31 rows, so a piece of 34 rows goes as 31 and
    // 3. At least one row keeps the loop moving.
    const int bandHeight = std::max(1, int(kMostPixelsPerRequest / box.Width()));
    for (int top = box.top; top < box.bottom; top += bandHeight) {
        const int bottom = std::min(top + bandHeight, box.bottom);
        const UInt32* band = fStage + inPiece.offset + size_t(top - box.top) * box.Width();
        xcb_put_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, fWindow, fGraphics, box.Width(), bottom - top, box.left,
            top, 0, fDepth, size_t(box.Width()) * (bottom - top) * sizeof(UInt32),
            reinterpret_cast<const uint8_t*>(band));
    }
}

// A window with no cursor of its own shows its parent's, so a hidden cursor is a single
// transparent pixel instead. Custom cursors must be told apart before the standard ones, whose
// number is an index into kCursorGlyphs.
void Presenter::ShowCursor(const Cursor& inCursor)
{
    xcb_cursor_t cursor = XCB_CURSOR_NONE;
    if (!inCursor.IsVisible())
        cursor = CreateImageCursor({ { 0 }, 1 });
    else if (inCursor.id == kDwSCursorCustom)
        cursor = CreateImageCursor(inCursor.image);
    else
        cursor = CreateStandardCursor(inCursor.id);
    xcb_change_window_attributes(fConnection, fWindow, XCB_CW_CURSOR, &cursor);
    // The server keeps the cursor for as long as the window uses it; only the id is given up here.
    xcb_free_cursor(fConnection, cursor);
}

xcb_cursor_t Presenter::CreateStandardCursor(DwSCursorID inCursor)
{
    constexpr std::string_view kFontName = "cursor";
    const xcb_font_t font = xcb_generate_id(fConnection);
    const xcb_cursor_t cursor = xcb_generate_id(fConnection);
    const uint16_t glyph = kCursorGlyphs[inCursor];
    xcb_open_font(fConnection, font, kFontName.size(), kFontName.data());
    // In the cursor font each shape is followed by its mask, so glyph 68 is masked by 69. The
    // shape is drawn black on white.
    xcb_create_glyph_cursor(
        fConnection, cursor, font, font, glyph, glyph + 1, 0, 0, 0, kFullIntensity, kFullIntensity, kFullIntensity);
    xcb_close_font(fConnection, font);
    return cursor;
}

// The core protocol's cursors have two colours, so an image becomes black and white.
xcb_cursor_t Presenter::CreateImageCursor(const CursorImage& inImage)
{
    // Where the mask is clear nothing shows, whatever the ink says; elsewhere set ink is black and
    // clear ink white. The hot spot must lie within the image, or the server refuses the cursor.
    const xcb_pixmap_t ink = CreateBitmap(inImage, IsDark), mask = CreateBitmap(inImage, IsMostlyOpaque);
    const xcb_cursor_t cursor = xcb_generate_id(fConnection);
    xcb_create_cursor(fConnection, cursor, ink, mask, 0, 0, 0, kFullIntensity, kFullIntensity, kFullIntensity,
        inImage.hotX, inImage.hotY);
    xcb_free_pixmap(fConnection, ink);
    xcb_free_pixmap(fConnection, mask);
    return cursor;
}

// The width must not be zero, and the pixels should fill whole rows, as the height is their
// quotient. The caller frees the bitmap.
xcb_pixmap_t Presenter::CreateBitmap(const CursorImage& inImage, bool (*inIsSet)(UInt32))
{
    const xcb_pixmap_t bitmap = xcb_generate_id(fConnection);
    // fGraphics has the window's depth and cannot draw on a bitmap of depth 1.
    const xcb_gcontext_t graphics = xcb_generate_id(fConnection);
    xcb_create_pixmap(fConnection, 1, bitmap, fWindow, inImage.width, inImage.pixels.size() / inImage.width);
    xcb_create_gc(fConnection, graphics, bitmap, 0, nullptr);
    // A new pixmap's contents are undefined, so the clear points are drawn as well as the set
    // ones.
    for (const uint32_t bit : { 0, 1 }) {
        std::vector<xcb_point_t> points;
        for (size_t index = 0; index < inImage.pixels.size(); ++index) {
            // At a width of 16, index 17 is the point 1, 1.
            if (inIsSet(inImage.pixels[index]) == bit)
                points.push_back({ int16_t(index % inImage.width), int16_t(index / inImage.width) });
        }
        xcb_change_gc(fConnection, graphics, XCB_GC_FOREGROUND, &bit);
        xcb_poly_point(fConnection, XCB_COORD_MODE_ORIGIN, bitmap, graphics, points.size(), points.data());
    }
    xcb_free_gc(fConnection, graphics);
    return bitmap;
}

}
