// The printing library: sessions whose print dialog accepts at once, whose page-setup dialog asks for the paper, and
// whose documents become PDF files. Each page is
// drawn into an offscreen port of the page's size, which is current while the page is open, and goes into the
// file when the page ends: its pixels as a picture, and over them its text, which the port hands on as glyphs, so
// that the file's text can be searched and copied in the fonts it was drawn in.
//
// The file is PLEXA_PRINT_FILE, or "Printed.pdf" in the folder for temporary files. PLEXA_PRINT_PAGES ("3-4", "2")
// chooses pages in the print dialog and PLEXA_PRINT_CANCEL=1 makes both dialogs cancel, as a user could.

#include "PageSetupDialog.h"

#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;
constexpr double kMargin = 36;
constexpr UInt32 kAllPages = 0x7FFFFFFF;
constexpr SInt16 kPageDepth = 32;
constexpr OSStatus kPrintingErr = -30870;
constexpr OSStatus kNoDocumentErr = -30871;
constexpr char kDefaultFileName[] = "Printed.pdf";

enum class Kind {
    session,
    settings,
    format
};

/// Every object of the library starts with its kind, so that one release fits all.
struct Object {
    explicit Object(Kind inKind)
        : kind(inKind)
    {
    }
    virtual ~Object() = default;
    Kind kind;
};

struct Settings : Object {
    Settings()
        : Object(Kind::settings)
    {
    }
    UInt32 firstPage = 1;
    UInt32 lastPage = kAllPages;
    UInt32 copies = 1;
    bool valid = false;
};

struct Format : Object {
    Format()
        : Object(Kind::format)
    {
    }
    PMRect paper { 0, 0, kLetterHeight, kLetterWidth };
    bool valid = false;
};

struct CairoDeleter {
    void operator()(cairo_surface_t* inSurface) const { cairo_surface_destroy(inSurface); }
    void operator()(cairo_t* inContext) const { cairo_destroy(inContext); }
};

struct Session : Object {
    Session()
        : Object(Kind::session)
    {
    }
    ~Session() override { EndPage(); }
    void EndPage()
    {
        if (page != nullptr) {
            SetGWorld(savedPort, savedDevice);
            SkSetPortTextTarget(page, nullptr);
            DisposeGWorld(page);
        }
        page = nullptr;
        textContext.reset();
        text.reset();
    }
    std::unique_ptr<cairo_surface_t, CairoDeleter> file;
    std::unique_ptr<cairo_t, CairoDeleter> context;
    GWorldPtr page = nullptr;
    /// The page's text, recorded in the page's pixel space.
    std::unique_ptr<cairo_surface_t, CairoDeleter> text;
    std::unique_ptr<cairo_t, CairoDeleter> textContext;
    PMRect pageFrame {};
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
};

bool Cancels()
{
    const char* cancel = std::getenv("PLEXA_PRINT_CANCEL");
    return cancel != nullptr && *cancel == '1';
}

std::string OutputPath()
{
    if (const char* path = std::getenv("PLEXA_PRINT_FILE"); path != nullptr && *path != '\0')
        return path;
    std::error_code error;
    return (std::filesystem::temp_directory_path(error) / kDefaultFileName).string();
}

/// The pages the user asks for: "N" or "N-M"; every page when there is no answer or it makes no sense.
void ChosenPages(UInt32* outFirst, UInt32* outLast)
{
    *outFirst = 1;
    *outLast = kAllPages;
    const char* pages = std::getenv("PLEXA_PRINT_PAGES");
    if (pages == nullptr)
        return;
    char* end = nullptr;
    const unsigned long first = std::strtoul(pages, &end, 10);
    unsigned long last = first;
    if (end != nullptr && *end == '-')
        last = std::strtoul(end + 1, &end, 10);
    if (first == 0 || last < first || first > kAllPages || last > kAllPages)
        return;
    *outFirst = static_cast<UInt32>(first);
    *outLast = static_cast<UInt32>(last);
}

template<typename T>
T* As(void* inObject, Kind inKind)
{
    auto* object = static_cast<Object*>(inObject);
    return object != nullptr && object->kind == inKind ? static_cast<T*>(object) : nullptr;
}

Session* SessionOf(PMPrintSession inSession)
{
    return As<Session>(inSession, Kind::session);
}

Settings* SettingsOf(PMPrintSettings inSettings)
{
    return As<Settings>(inSettings, Kind::settings);
}

Format* FormatOf(PMPageFormat inFormat)
{
    return As<Format>(inFormat, Kind::format);
}

/// Runs the body of a call of the library, which its C callers cannot catch from: memory that runs short in it
/// answers memFullErr.
template<typename Body>
OSStatus WithoutExceptions(Body&& inBody) noexcept
{
    try {
        return inBody();
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

template<typename T, typename Reference>
OSStatus Create(Reference* outReference)
{
    if (outReference == nullptr)
        return paramErr;
    T* object = new (std::nothrow) T;
    if (object == nullptr)
        return memFullErr;
    *outReference = reinterpret_cast<Reference>(static_cast<Object*>(object));
    return noErr;
}

/// Gives a session's print settings or page format the default values, which are valid.
template<typename T>
OSStatus ResetToDefaults(PMPrintSession inSession, T* inObject)
{
    if (SessionOf(inSession) == nullptr || inObject == nullptr)
        return paramErr;
    *inObject = T();
    inObject->valid = true;
    return noErr;
}

/// Makes a session's print settings or page format valid, telling whether that changed them.
template<typename T>
OSStatus MarkValid(PMPrintSession inSession, T* inObject, Boolean* outChanged)
{
    if (SessionOf(inSession) == nullptr || inObject == nullptr)
        return paramErr;
    const bool changed = !inObject->valid;
    inObject->valid = true;
    if (outChanged != nullptr)
        *outChanged = changed;
    return noErr;
}

/// Gives the page's text a recording in place of pixels.
OSStatus RecordText(Session& ioSession, const Rect& inBounds)
{
    const cairo_rectangle_t extents { 0, 0, double(inBounds.right), double(inBounds.bottom) };
    ioSession.text.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    ioSession.textContext.reset(cairo_create(ioSession.text.get()));
    if (cairo_status(ioSession.textContext.get()) != CAIRO_STATUS_SUCCESS)
        return kPrintingErr;
    return SkSetPortTextTarget(ioSession.page, ioSession.textContext.get()) == noErr ? noErr : kPrintingErr;
}

/// Draws the page's pixels, 32-bit native words of alpha, red, green and blue, into the file, and its text over them.
void PaintPage(Session& inSession)
{
    PixMapHandle pixels = GetGWorldPixMap(inSession.page);
    if (pixels == nullptr || !LockPixels(pixels))
        return;
    const int width = static_cast<int>(inSession.pageFrame.right - inSession.pageFrame.left);
    const int height = static_cast<int>(inSession.pageFrame.bottom - inSession.pageFrame.top);
    std::unique_ptr<cairo_surface_t, CairoDeleter> image(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(GetPixBaseAddr(pixels)),
            CAIRO_FORMAT_RGB24, width, height, GetPixRowBytes(pixels)));
    cairo_surface_flush(inSession.text.get());
    for (cairo_surface_t* layer : { image.get(), inSession.text.get() }) {
        cairo_save(inSession.context.get());
        cairo_set_source_surface(
            inSession.context.get(), layer, kMargin + inSession.pageFrame.left, kMargin + inSession.pageFrame.top);
        cairo_paint(inSession.context.get());
        cairo_restore(inSession.context.get());
    }
    image.reset();
    UnlockPixels(pixels);
}

}

#define PRINTING_EXPORT extern "C" __attribute__((visibility("default")))

PRINTING_EXPORT OSStatus PMCreateSession(PMPrintSession* outSession)
{
    return Create<Session>(outSession);
}

PRINTING_EXPORT OSStatus PMCreatePrintSettings(PMPrintSettings* outSettings)
{
    return Create<Settings>(outSettings);
}

PRINTING_EXPORT OSStatus PMCreatePageFormat(PMPageFormat* outFormat)
{
    return Create<Format>(outFormat);
}

PRINTING_EXPORT OSStatus PMRelease(PMObject inObject)
{
    if (inObject == nullptr)
        return paramErr;
    delete static_cast<Object*>(inObject);
    return noErr;
}

PRINTING_EXPORT OSStatus PMSessionDefaultPrintSettings(PMPrintSession inSession, PMPrintSettings inSettings)
{
    return ResetToDefaults(inSession, SettingsOf(inSettings));
}

PRINTING_EXPORT OSStatus PMSessionValidatePrintSettings(
    PMPrintSession inSession, PMPrintSettings inSettings, Boolean* outChanged)
{
    return MarkValid(inSession, SettingsOf(inSettings), outChanged);
}

PRINTING_EXPORT OSStatus PMSessionDefaultPageFormat(PMPrintSession inSession, PMPageFormat inFormat)
{
    return ResetToDefaults(inSession, FormatOf(inFormat));
}

PRINTING_EXPORT OSStatus PMSessionValidatePageFormat(
    PMPrintSession inSession, PMPageFormat inFormat, Boolean* outChanged)
{
    return MarkValid(inSession, FormatOf(inFormat), outChanged);
}

PRINTING_EXPORT OSStatus PMGetPhysicalPageSize(PMPageFormat inFormat, PMRect* outRect)
{
    const Format* format = FormatOf(inFormat);
    if (format == nullptr || outRect == nullptr)
        return paramErr;
    *outRect = format->paper;
    return noErr;
}

/// The printable part of the page, from its own top left.
PRINTING_EXPORT OSStatus PMGetAdjustedPageRect(PMPageFormat inFormat, PMRect* outRect)
{
    const Format* format = FormatOf(inFormat);
    if (format == nullptr || outRect == nullptr)
        return paramErr;
    *outRect = { 0, 0, format->paper.bottom - format->paper.top - 2 * kMargin,
        format->paper.right - format->paper.left - 2 * kMargin };
    return noErr;
}

PRINTING_EXPORT OSStatus PMGetFirstPage(PMPrintSettings inSettings, UInt32* outPage)
{
    const Settings* settings = SettingsOf(inSettings);
    if (settings == nullptr || outPage == nullptr)
        return paramErr;
    *outPage = settings->firstPage;
    return noErr;
}

PRINTING_EXPORT OSStatus PMGetLastPage(PMPrintSettings inSettings, UInt32* outPage)
{
    const Settings* settings = SettingsOf(inSettings);
    if (settings == nullptr || outPage == nullptr)
        return paramErr;
    *outPage = settings->lastPage;
    return noErr;
}

PRINTING_EXPORT OSStatus PMGetCopies(PMPrintSettings inSettings, UInt32* outCopies)
{
    const Settings* settings = SettingsOf(inSettings);
    if (settings == nullptr || outCopies == nullptr)
        return paramErr;
    *outCopies = settings->copies;
    return noErr;
}

// The dialogs.

PRINTING_EXPORT OSStatus PMSessionPageSetupDialog(PMPrintSession inSession, PMPageFormat inFormat, Boolean* outAccepted)
{
    Format* format = FormatOf(inFormat);
    if (SessionOf(inSession) == nullptr || format == nullptr || outAccepted == nullptr)
        return paramErr;
    *outAccepted = false;
    if (Cancels())
        return noErr;
    return WithoutExceptions([&] {
        bool accepted = false;
        const OSStatus status = AskForPaper(format->paper, &accepted);
        *outAccepted = accepted;
        return status;
    });
}

PRINTING_EXPORT OSStatus PMSessionPrintDialog(
    PMPrintSession inSession, PMPrintSettings inSettings, PMPageFormat inFormat, Boolean* outAccepted)
{
    Settings* settings = SettingsOf(inSettings);
    if (SessionOf(inSession) == nullptr || settings == nullptr || FormatOf(inFormat) == nullptr
        || outAccepted == nullptr)
        return paramErr;
    *outAccepted = !Cancels();
    if (*outAccepted)
        ChosenPages(&settings->firstPage, &settings->lastPage);
    return noErr;
}

PRINTING_EXPORT OSStatus PMSessionBeginDocument(
    PMPrintSession inSession, PMPrintSettings inSettings, PMPageFormat inFormat)
{
    Session* session = SessionOf(inSession);
    const Format* format = FormatOf(inFormat);
    if (session == nullptr || SettingsOf(inSettings) == nullptr || format == nullptr || session->file != nullptr)
        return paramErr;
    std::string path;
    if (const OSStatus status = WithoutExceptions([&] { return path = OutputPath(), OSStatus { noErr }; });
        status != noErr)
        return status;
    session->file.reset(cairo_pdf_surface_create(
        path.c_str(), format->paper.right - format->paper.left, format->paper.bottom - format->paper.top));
    if (cairo_surface_status(session->file.get()) != CAIRO_STATUS_SUCCESS) {
        session->file.reset();
        return kPrintingErr;
    }
    session->context.reset(cairo_create(session->file.get()));
    return noErr;
}

PRINTING_EXPORT OSStatus PMSessionBeginPage(PMPrintSession inSession, PMPageFormat inFormat, const PMRect* inPageFrame)
{
    Session* session = SessionOf(inSession);
    if (session == nullptr || FormatOf(inFormat) == nullptr || inPageFrame == nullptr)
        return paramErr;
    if (session->context == nullptr)
        return kNoDocumentErr;
    session->EndPage();
    session->pageFrame = *inPageFrame;
    const Rect bounds { 0, 0, static_cast<SInt16>(inPageFrame->bottom - inPageFrame->top),
        static_cast<SInt16>(inPageFrame->right - inPageFrame->left) };
    if (bounds.bottom <= 0 || bounds.right <= 0
        || NewGWorld(&session->page, kPageDepth, &bounds, nullptr, nullptr, 0) != noErr)
        return kPrintingErr;
    GetGWorld(&session->savedPort, &session->savedDevice);
    SetGWorld(session->page, nullptr);
    EraseRect(&bounds);
    if (const OSStatus status = RecordText(*session, bounds); status != noErr) {
        session->EndPage();
        return status;
    }
    return noErr;
}

PRINTING_EXPORT OSStatus PMSessionEndPage(PMPrintSession inSession)
{
    Session* session = SessionOf(inSession);
    if (session == nullptr || session->page == nullptr)
        return paramErr;
    PaintPage(*session);
    cairo_show_page(session->context.get());
    session->EndPage();
    return noErr;
}

PRINTING_EXPORT OSStatus PMSessionEndDocument(PMPrintSession inSession)
{
    Session* session = SessionOf(inSession);
    if (session == nullptr || session->context == nullptr)
        return paramErr;
    session->EndPage();
    session->context.reset();
    cairo_surface_finish(session->file.get());
    const bool written = cairo_surface_status(session->file.get()) == CAIRO_STATUS_SUCCESS;
    session->file.reset();
    return written ? noErr : kPrintingErr;
}
