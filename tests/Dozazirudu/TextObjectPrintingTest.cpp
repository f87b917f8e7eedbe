// Printing a text object: pages of whole lines, a chosen page range, a line taller than the page, what a job
// restores, pages drawn into the application's port, and whole jobs through the printing library into PDF files.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Frames/Frames.h"
#include "Foundation/FailingAllocations.h"
#include "Printing/PageSetupDialog.h"
#include "Support/Desk.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"

#include <gtest/gtest.h>

#include <Platform/Fonts.h>
#include <Platform/KyString.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/MenuItems.h>
#include <Plexa/PopupButton.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr SInt16 kPageWidth = 300;
constexpr SInt16 kPageHeight = 100;
/// How long the user takes to see a dialog, and to see it go.
constexpr double kDialogTime = 0.5;
/// A size in points at which a glyph's shape can be seen in a page rendered at 72 dots an inch.
constexpr SInt32 kLargeSize = 96;

/// A page rendered in grey, read from a binary portable grey map of 8-bit samples.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<UInt8> samples;

    bool Inked(int inX, int inY) const { return samples[size_t(inY) * width + inX] < kInkLevel; }
    /// The box around the ink, right and bottom excluded; empty when there is none.
    Rect InkBox() const
    {
        Rect box { SInt16(height), SInt16(width), 0, 0 };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (Inked(x, y))
                    box = { SInt16(std::min<int>(box.top, y)), SInt16(std::min<int>(box.left, x)),
                        SInt16(std::max<int>(box.bottom, y + 1)), SInt16(std::max<int>(box.right, x + 1)) };
            }
        }
        return box;
    }

    static constexpr UInt8 kInkLevel = 0x80;
};

GrayImage ReadGrayImage(const std::filesystem::path& inFile)
{
    std::ifstream file(inFile, std::ios::binary);
    std::string magic;
    int largest = 0;
    GrayImage image;
    file >> magic >> image.width >> image.height >> largest;
    file.get();
    if (magic != "P5" || largest != 255 || image.width <= 0 || image.height <= 0)
        return {};
    image.samples.resize(size_t(image.width) * image.height);
    file.read(reinterpret_cast<char*>(image.samples.data()), std::streamsize(image.samples.size()));
    return file ? image : GrayImage {};
}

/// How many pixels of a page rendered in colour, read from a binary portable pixel map of 8-bit samples, show a colour
/// rather than a grey.
int CountColouredPixels(const std::filesystem::path& inFile)
{
    std::ifstream file(inFile, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, largest = 0;
    file >> magic >> width >> height >> largest;
    file.get();
    if (magic != "P6" || largest != 255 || width <= 0 || height <= 0)
        return 0;
    constexpr int kLeastSpread = 96;
    int coloured = 0;
    for (int pixel = 0; pixel < width * height; ++pixel) {
        unsigned char sample[3] {};
        file.read(reinterpret_cast<char*>(sample), sizeof sample);
        coloured += std::max({ sample[0], sample[1], sample[2] }) - std::min({ sample[0], sample[1], sample[2] })
            >= kLeastSpread;
    }
    return file ? coloured : 0;
}

struct PrintingFixture : ::testing::Test {
    void SetUp() override
    {
        const Rect bounds { 100, 100, 400, 500 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        std::u16string text;
        for (int line = 1; line <= 30; ++line)
            text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + line % 26)) + u"\r";
        ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        fFile = std::filesystem::temp_directory_path() / ("printed-" + std::to_string(::getpid()) + ".pdf");
        setenv("PLEXA_PRINT_FILE", fFile.c_str(), 1);
        unsetenv("PLEXA_PRINT_PAGES");
        unsetenv("PLEXA_PRINT_CANCEL");
    }
    void TearDown() override
    {
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
        std::filesystem::remove(fFile);
    }
    Fixed LineHeight(UInt32 inLine)
    {
        Fixed width = 0, height = 0;
        EXPECT_EQ(RUVGetLineMetrics(fObject, inLine, &width, &height), noErr);
        return height;
    }
    std::vector<TPrintPageInfo> Pages(const RUVPrintJob& inJob)
    {
        std::vector<TPrintPageInfo> pages;
        auto* table = static_cast<CRanges*>(inJob.pagesInfo);
        for (SInt32 index = 0; table != nullptr && index < table->CountElements(); ++index)
            pages.push_back(*static_cast<TPrintPageInfo*>(table->GetElementPtr(index)));
        return pages;
    }
    std::string PrintedFile() const
    {
        std::ifstream file(fFile, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    /// What a command prints, or nothing when it cannot run.
    static std::string Output(const std::string& inCommand)
    {
        FILE* pipe = popen(inCommand.c_str(), "r");
        if (pipe == nullptr)
            return {};
        std::string text;
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, read);
        EXPECT_EQ(pclose(pipe), 0) << inCommand;
        return text;
    }
    static size_t PageCount(const std::string& inPDF)
    {
        size_t count = 0;
        for (size_t at = inPDF.find("/Type /Page"); at != std::string::npos; at = inPDF.find("/Type /Page", at + 1))
            count += inPDF.compare(at, 12, "/Type /Pages") != 0;
        return count;
    }

    /// Lets characters that the style's font lacks come from other faces, as the editor does.
    void SubstituteFonts()
    {
        const RUVControlTag tag = kRUVDoFontSubstitutionTag;
        RUVControlData on {};
        on.uValue = 1;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &on), noErr);
    }

    /// Prints the text alone, at a size whose glyphs' shapes can be seen, with font substitution on.
    void PrintLarge(const std::u16string& inText)
    {
        ASSERT_EQ(
            RUVSetData(fObject, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        SubstituteFonts();
        RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
        size.data.dataValue = static_cast<UInt32>(kLargeSize << 16);
        ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &size, 0, kRUVEndOffset), noErr);
        ASSERT_EQ(RUVPrint(fObject), noErr);
    }

    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
    std::filesystem::path fFile;
};

}

TEST_F(PrintingFixture, PagesHoldWholeLinesAndARangeKeepsItsOwnTops)
{
    RUVPrintJob job {};
    ASSERT_EQ(RUVBeginPrinting(fObject, &job, kPageWidth, kPageHeight, 1, 1000), noErr);
    const std::vector<TPrintPageInfo> all = Pages(job);
    ASSERT_GT(all.size(), 3u);
    EXPECT_EQ(RUVCountLinesToPrint(&job), all.size());
    const SInt32 lineHeight = LineHeight(0) >> 16;
    EXPECT_EQ(all[0].top, 0);
    EXPECT_EQ(all[0].height, kPageHeight / lineHeight * lineHeight);
    for (size_t page = 1; page < all.size(); ++page)
        EXPECT_EQ(all[page].top, all[page - 1].top + all[page - 1].height);
    RUVEndPrinting(fObject, &job);
    EXPECT_EQ(job.pagesInfo, nullptr);

    ASSERT_EQ(RUVBeginPrinting(fObject, &job, kPageWidth, kPageHeight, 3, 4), noErr);
    const std::vector<TPrintPageInfo> range = Pages(job);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].top, all[2].top);
    EXPECT_EQ(range[1].top, all[3].top);
    RUVEndPrinting(fObject, &job);

    // The application's road counts in 16 bits: the last page becomes -1.
    ASSERT_EQ(RUVBeginPrinting(fObject, &job, kPageWidth, kPageHeight, 1, 0x7FFFFFFF), noErr);
    EXPECT_EQ(RUVCountLinesToPrint(&job), 0u);
    RUVEndPrinting(fObject, &job);
    EXPECT_EQ(RUVBeginPrinting(fObject, nullptr, kPageWidth, kPageHeight, 1, 2), paramErr);
    EXPECT_EQ(RUVBeginPrinting(nullptr, &job, kPageWidth, kPageHeight, 1, 2), paramErr);
}

TEST_F(PrintingFixture, ALineTallerThanThePagePrintsAlone)
{
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    size.data.dataValue = static_cast<UInt32>(120 << 16);
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &size, 0, 3), noErr);
    const SInt32 tall = LineHeight(0) >> 16;
    ASSERT_GT(tall, kPageHeight);
    RUVPrintJob job {};
    ASSERT_EQ(RUVBeginPrinting(fObject, &job, kPageWidth, kPageHeight, 1, 1000), noErr);
    const std::vector<TPrintPageInfo> pages = Pages(job);
    ASSERT_GT(pages.size(), 2u);
    EXPECT_EQ(pages[0].top, 0);
    EXPECT_EQ(pages[0].height, kPageHeight);
    // The next page starts with the next line, not inside the tall one.
    EXPECT_EQ(pages[1].top, tall);
    RUVEndPrinting(fObject, &job);
}

TEST_F(PrintingFixture, AJobGivesBackWidthOriginAndMargins)
{
    CFrames* frames = fObject->fDozazirudu->GetFrames();
    TLongPoint before {};
    fObject->fDozazirudu->GetTextBoundsSize(&before, false, 0);
    SInt32 originH = 0, originV = 0;
    frames->GetDrawOrigin(&originH, &originV);
    RUVPrintJob job {};
    ASSERT_EQ(RUVBeginPrinting(fObject, &job, kPageWidth, kPageHeight, 1, 10), noErr);
    TLongPoint during {};
    fObject->fDozazirudu->GetTextBoundsSize(&during, false, 0);
    EXPECT_EQ(during.h, kPageWidth);
    EXPECT_EQ(job.savedFormatWidth, before.h);

    // A page is drawn into the current port; one past the table draws nothing.
    GWorldPtr port = nullptr;
    const Rect bounds { 0, 0, kPageHeight, kPageWidth };
    ASSERT_EQ(NewGWorld(&port, 32, &bounds, nullptr, nullptr, 0), noErr);
    CGrafPtr saved = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&saved, &device);
    SetGWorld(port, nullptr);
    EraseRect(&bounds);
    // Pixels are native words of alpha, red, green and blue: a dark green byte is ink.
    const auto inked = [&] {
        const PixMapHandle pixels = GetGWorldPixMap(port);
        const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels));
        int dark = 0;
        for (SInt32 y = 0; y < kPageHeight; ++y)
            for (SInt32 x = 0; x < kPageWidth; ++x)
                dark += base[y * GetPixRowBytes(pixels) + 4 * x + 1] < 0x80;
        return dark;
    };
    RUVPrintPage(fObject, &job, RUVCountLinesToPrint(&job), kPageWidth);
    EXPECT_EQ(inked(), 0);
    RUVPrintPage(fObject, &job, 1, kPageWidth);
    EXPECT_GT(inked(), 0);
    SetGWorld(saved, device);
    DisposeGWorld(port);

    RUVEndPrinting(fObject, &job);
    TLongPoint after {};
    fObject->fDozazirudu->GetTextBoundsSize(&after, false, 0);
    EXPECT_EQ(after.h, before.h);
    SInt32 h = -1, v = -1;
    frames->GetDrawOrigin(&h, &v);
    EXPECT_EQ(std::make_pair(h, v), std::make_pair(originH, originV));
}

TEST_F(PrintingFixture, PrintingWritesTheChosenPagesToAFile)
{
    ASSERT_EQ(RUVPrint(fObject), noErr);
    const std::string all = PrintedFile();
    ASSERT_EQ(all.compare(0, 5, "%PDF-"), 0);
    const size_t pages = PageCount(all);
    EXPECT_GE(pages, 1u);

    setenv("PLEXA_PRINT_PAGES", "1-1", 1);
    std::filesystem::remove(fFile);
    ASSERT_EQ(RUVPrint(fObject), noErr);
    EXPECT_EQ(PageCount(PrintedFile()), 1u);

    setenv("PLEXA_PRINT_CANCEL", "1", 1);
    std::filesystem::remove(fFile);
    EXPECT_EQ(RUVPrint(fObject), -128);
    EXPECT_FALSE(std::filesystem::exists(fFile));
    TLongPoint before {};
    fObject->fDozazirudu->GetTextBoundsSize(&before, false, 0);
    EXPECT_EQ(RUVPageSetup(fObject), -128);
    TLongPoint after {};
    fObject->fDozazirudu->GetTextBoundsSize(&after, false, 0);
    EXPECT_EQ(after.h, before.h);
    unsetenv("PLEXA_PRINT_CANCEL");
    EXPECT_EQ(RUVPrint(nullptr), paramErr);
}

TEST_F(PrintingFixture, PrintedTextIsTextInTheFontsItWasDrawnIn)
{
    if (std::system("command -v pdftotext >/dev/null && command -v pdffonts >/dev/null") != 0)
        GTEST_SKIP() << "pdftotext and pdffonts are needed";
    // Pages of lines, each with its number in words and figures, and one line in a serif family.
    std::u16string text;
    std::vector<std::string> lines;
    for (int line = 1; line <= 80; ++line) {
        const std::string words = "Entry " + std::to_string(line) + " says quick brown foxes jump";
        lines.push_back(words);
        text += std::u16string(words.begin(), words.end()) + u"\r";
    }
    // With font substitution, letters that the system font lacks come from another font, and read as themselves too.
    text += u"Greek καλημέρα and Hebrew שלום עולם\r";
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    SubstituteFonts();
    RUVTypeAttributes font { kRUVFontAttribute, sizeof(UInt32), {} };
    const FMFontFamily serif = FMGetFontFamilyFromName(reinterpret_cast<ConstStr255Param>("\x0c"
                                                                                          "DejaVu Serif"));
    ASSERT_NE(serif, kInvalidFontFamily);
    font.data.dataValue = static_cast<UInt16>(serif);
    const SInt32 serifLine = static_cast<SInt32>(text.find(u"Entry 2 "));
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &font, serifLine, serifLine + 5), noErr);
    ASSERT_EQ(RUVPrint(fObject), noErr);
    ASSERT_GT(PageCount(PrintedFile()), 1u);

    const std::string extracted = Output("pdftotext '" + fFile.string() + "' -");
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = extracted.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << " is not after offset " << at << " of:\n" << extracted;
        at = found + line.size();
    }
    EXPECT_NE(extracted.find("καλημέρα", at), std::string::npos) << extracted.substr(at);
    EXPECT_NE(extracted.find("שלום עולם", at), std::string::npos) << extracted.substr(at);
    // Each font is embedded, and the serif family is among them.
    const std::string fonts = Output("pdffonts '" + fFile.string() + "'");
    std::istringstream table(fonts);
    std::vector<std::string> rows;
    for (std::string row; std::getline(table, row);)
        rows.push_back(row);
    ASSERT_GT(rows.size(), 3u) << fonts;
    for (size_t row = 2; row < rows.size(); ++row)
        EXPECT_NE(rows[row].find(" yes "), std::string::npos) << rows[row];
    EXPECT_NE(fonts.find("DejaVuSerif"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << "no face for the Hebrew: " << fonts;
}

// The screen shows a character that no face has as an empty box inside the line, whatever the style's face draws for
// a glyph it lacks; so does the printed page, and its text still reads as that character.
TEST_F(PrintingFixture, ACharacterThatNoFontHasIsPrintedAsTheEmptyBoxThatTheScreenShows)
{
    if (std::system("command -v pdftotext >/dev/null && command -v pdftoppm >/dev/null") != 0)
        GTEST_SKIP() << "pdftotext and pdftoppm are needed";
    PrintLarge(u"\U0010FFFD\r");

    EXPECT_NE(Output("pdftotext '" + fFile.string() + "' -").find("\U0010FFFD"), std::string::npos);
    const std::filesystem::path image = fFile.string() + ".pgm";
    Output("pdftoppm -gray -r 72 -singlefile '" + fFile.string() + "' '" + fFile.string() + "'");
    const GrayImage page = ReadGrayImage(image);
    std::filesystem::remove(image);
    const Rect box = page.InkBox();
    ASSERT_FALSE(EmptyRect(&box)) << "nothing is printed";
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    EXPECT_GT(height, kLargeSize / 2);
    EXPECT_LT(height, kLargeSize * 3 / 2);
    int brokenRows = 0;
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
        brokenRows += !page.Inked(box.left, y) || !page.Inked(box.right - 1, y);
    EXPECT_EQ(brokenRows, 0) << "a side is broken";
    int inkedInTheMiddle = 0;
    for (int y = box.top + height / 4; y < box.bottom - height / 4; ++y) {
        for (int x = box.left + width / 4; x < box.right - width / 4; ++x)
            inkedInTheMiddle += page.Inked(x, y);
    }
    EXPECT_EQ(inkedInTheMiddle, 0) << "the face's own mark for a missing glyph is printed";
}

// A colour emoji is printed as the picture that the screen shows, in its colours.
TEST_F(PrintingFixture, AnEmojiIsPrintedInItsColours)
{
    if (std::system("command -v pdftoppm >/dev/null") != 0)
        GTEST_SKIP() << "pdftoppm is needed";
    if (std::system("fc-list ':charset=1f600:color=true:outline=false' | grep -q .") != 0)
        GTEST_SKIP() << "No face of colour emoji strikes is installed here, so printed emoji are not tested.";
    PrintLarge(u"\U0001F600\r");

    const std::filesystem::path image = fFile.string() + ".ppm";
    Output("pdftoppm -r 72 -singlefile '" + fFile.string() + "' '" + fFile.string() + "'");
    const int coloured = CountColouredPixels(image);
    std::filesystem::remove(image);
    // Most of the face is yellow, and it fills most of an em square.
    EXPECT_GT(coloured, kLargeSize * kLargeSize / 2);
}

TEST_F(PrintingFixture, ALigatureIsPrintedAsTheLettersItStandsFor)
{
    // A family whose ligatures are named for the ligature characters, which are not the letters.
    const FMFontFamily family = FMGetFontFamilyFromName(reinterpret_cast<ConstStr255Param>("\x04"
                                                                                           "C059"));
    if (family == kInvalidFontFamily)
        GTEST_SKIP() << "fonts-urw-base35 is needed";
    if (std::system("command -v pdftotext >/dev/null") != 0)
        GTEST_SKIP() << "pdftotext is needed";
    const std::u16string text = u"the first office fluffs\r";
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    RUVTypeAttributes font { kRUVFontAttribute, sizeof(UInt32), {} };
    font.data.dataValue = static_cast<UInt16>(family);
    ASSERT_EQ(RUVSetTypeAttributes(fObject, 1, &font, 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVPrint(fObject), noErr);
    const std::string extracted = Output("pdftotext '" + fFile.string() + "' -");
    EXPECT_NE(extracted.find("the first office fluffs\n"), std::string::npos) << extracted;
}

TEST_F(PrintingFixture, PageSetupAsksForThePaperWhichThePrintedPagesTake)
{
    // The user sees the dialog, chooses A4 on its side and accepts; then cancels it the next time.
    constexpr SInt32 kA4 = 3, kLandscape = 2;
    const struct {
        UInt16 key;
        OSStatus status;
        const char* mediaBox;
    } answers[] = { { kVirtualKeyReturn, noErr, "/MediaBox [ 0 0 842 595 ]" },
        { kVirtualKeyEscape, userCanceledErr, "/MediaBox [ 0 0 842 595 ]" } };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.key);
        Desk desk;
        bool shown = false;
        OSStatus status = noErr;
        desk.Wait(kDialogTime)
            .Then([&] {
                const WindowRef dialog = FrontWindow();
                ControlRef paper = nullptr, orientation = nullptr;
                shown = GetControlByID(dialog, &kPaperPopupID, &paper) == noErr
                    && GetControlByID(dialog, &kOrientationPopupID, &orientation) == noErr;
                if (shown && answer.status == noErr) {
                    SetControl32BitValue(paper, kA4);
                    SetControl32BitValue(orientation, kLandscape);
                }
            })
            .Key(answer.key)
            .Wait(kDialogTime)
            .Run([&] { status = RUVPageSetup(fObject); });
        EXPECT_TRUE(shown) << "no dialog";
        EXPECT_EQ(status, answer.status);
        std::filesystem::remove(fFile);
        ASSERT_EQ(RUVPrint(fObject), noErr);
        EXPECT_NE(PrintedFile().find(answer.mediaBox), std::string::npos);
    }
}

namespace {

int CountWindows()
{
    int count = 0;
    for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window))
        ++count;
    return count;
}

/// Whether the page-setup dialog has everything that the user needs: its title, both pop-up buttons with their
/// items, and OK and Cancel.
bool IsWholePageSetup(WindowRef inDialog)
{
    KyStringRef title = nullptr;
    if (CopyWindowTitleAsKyString(inDialog, &title) != noErr)
        return false;
    const bool titled = KyStringCompare(title, KYSTR("Page Setup"), 0) == kKyCompareEqualTo;
    KyRelease(title);
    const struct {
        const ControlID* id;
        UInt16 items;
    } popups[] = { { &kPaperPopupID, 4 }, { &kOrientationPopupID, 2 } };
    for (const auto& popup : popups) {
        ControlRef control = nullptr;
        MenuRef menu = nullptr;
        if (GetControlByID(inDialog, popup.id, &control) != noErr
            || GetControlData(control, kControlNoPart, kControlPopupButtonMenuRefTag, sizeof menu, &menu, nullptr)
                != noErr
            || menu == nullptr || CountMenuItems(menu) != popup.items)
            return false;
    }
    ControlRef ok = nullptr, cancel = nullptr;
    return titled && GetWindowDefaultButton(inDialog, &ok) == noErr && ok != nullptr
        && GetWindowCancelButton(inDialog, &cancel) == noErr && cancel != nullptr;
}

}

// A dialog that memory runs short for while it is made is not shown, leaves no window behind and answers the failure;
// one that is shown is whole.
TEST_F(PrintingFixture, APageSetupThatMemoryRunsShortForShowsAWholeDialogOrNone)
{
    // A first dialog binds the printing library and makes what every dialog shares.
    {
        Desk desk;
        desk.Wait(kDialogTime).Key(kVirtualKeyEscape).Wait(kDialogTime).Run([&] { RUVPageSetup(fObject); });
    }
    CPrinter& printer = fObject->fPrinter;
    ASSERT_EQ(printer.PowerOn(), noErr);
    const ScopeExit off([&] { printer.PowerOff(); });
    const int windows = CountWindows();
    FailingAllocations::LoadTheUnwinder();
    // The counts of allocations let through grow apart as they go, so that the sweep stays short: the steps of making
    // the dialog each make many allocations, and every step is met by some count.
    constexpr std::size_t kMostAllocations = 100000;
    constexpr std::size_t kSpread = 16;
    for (std::size_t allowed = 0; allowed < kMostAllocations; allowed += 1 + allowed / kSpread) {
        SCOPED_TRACE(testing::Message() << allowed << " allowed");
        std::optional<FailingAllocations> failing;
        bool refused = false, shown = false, whole = false;
        OSStatus status = noErr;
        const auto endFailures = [&] {
            if (failing)
                refused = refused || failing->Refused();
            failing.reset();
        };
        {
            Desk desk;
            desk.Wait(kDialogTime)
                .Then([&] {
                    // The call still runs: its dialog is up. Memory comes back before the dialog is looked at.
                    shown = failing.has_value();
                    endFailures();
                    whole = shown && IsWholePageSetup(FrontWindow());
                })
                .Key(kVirtualKeyEscape)
                .Wait(kDialogTime)
                .Run([&] {
                    Boolean accepted = true;
                    failing.emplace(allowed);
                    status = PrintingLibrary::PMSessionPageSetupDialog(
                        printer.fPrintSession, printer.fPageFormat, &accepted);
                    endFailures();
                    EXPECT_FALSE(accepted);
                });
        }
        EXPECT_EQ(CountWindows(), windows);
        if (shown) {
            EXPECT_TRUE(whole);
            EXPECT_EQ(status, noErr);
        } else {
            // The failure of the call that ran short, mostly the shortage itself; never an answer of the user's.
            EXPECT_NE(status, noErr);
        }
        if (HasFailure() || (shown && !refused))
            return;
    }
    ADD_FAILURE() << "a page setup needs more than " << kMostAllocations << " allocations";
}

TEST_F(PrintingFixture, ADocumentThatCannotBeginIsNotEnded)
{
    const std::filesystem::path unwritable = fFile.parent_path() / "no-such-folder" / "printed.pdf";
    setenv("PLEXA_PRINT_FILE", unwritable.c_str(), 1);
    ReportLog log;
    EXPECT_NE(RUVPrint(fObject), noErr);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    EXPECT_FALSE(log.HasLabel("PrCloseDoc"));
    setenv("PLEXA_PRINT_FILE", fFile.c_str(), 1);
    EXPECT_EQ(RUVPrint(fObject), noErr);
}

TEST_F(PrintingFixture, AJobThatMemoryRunsShortForEndsAndGivesEverythingBack)
{
    const std::u16string text = u"first line\rsecond line\r\u05E9\u05DC\u05D5\u05DD third";
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    CDozazirudu* engine = fObject->fDozazirudu;
    TLongPoint before {};
    engine->GetTextBoundsSize(&before, false, 0);
    SInt32 originH = 0, originV = 0;
    engine->GetFrames()->GetDrawOrigin(&originH, &originV);
    // A first job binds the printing library, so that every job of the sweep makes the same allocations.
    ASSERT_EQ(RUVPrint(fObject), noErr);
    constexpr std::size_t kMostAllocations = 100000;
    SweepFailingAllocations(
        "a print job", kMostAllocations,
        [&](FailingRun& inRun) {
            std::filesystem::remove(fFile);
            const OSStatus status = inRun.During([&] { return RUVPrint(fObject); });
            SCOPED_TRACE(testing::Message() << "with " << inRun.Allowed() << " allowed, " << status);
            EXPECT_FALSE(CDozazirudu::IsImaging());
            EXPECT_FALSE(fObject->fPrinter.fIsOn);
            TLongPoint after {};
            engine->GetTextBoundsSize(&after, false, 0);
            EXPECT_EQ(after.h, before.h);
            SInt32 h = -1, v = -1;
            engine->GetFrames()->GetDrawOrigin(&h, &v);
            EXPECT_EQ(std::make_pair(h, v), std::make_pair(originH, originV));
            if (testing::Test::HasFailure())
                GTEST_FAIL() << "a print that memory ran short for left the object printing";
        },
        // The PDF library fails badly when its own allocations do: only the C++ ones fail here.
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

TEST_F(PrintingFixture, ABeginningOfPrintingThatMemoryRunsShortForLeavesTheObjectAsItWas)
{
    CDozazirudu* engine = fObject->fDozazirudu;
    TLongPoint before {};
    engine->GetTextBoundsSize(&before, false, 0);
    ASSERT_NE(before.h, kPageWidth);
    SweepFailingAllocations("a beginning of printing", 4000, [&](FailingRun& inRun) {
        RUVPrintJob job {};
        const OSStatus status =
            inRun.During([&] { return RUVBeginPrinting(fObject, &job, kPageWidth, kPageHeight, 1, 1000); });
        SCOPED_TRACE(testing::Message() << "with " << inRun.Allowed() << " allowed, " << status);
        if (status == noErr) {
            RUVEndPrinting(fObject, &job);
            return;
        }
        // A job that did not begin has nothing for the application to end: nothing is left printing.
        EXPECT_EQ(job.pagesInfo, nullptr);
        EXPECT_FALSE(CDozazirudu::IsImaging());
        TLongPoint after {};
        engine->GetTextBoundsSize(&after, false, 0);
        EXPECT_EQ(after.h, before.h);
    });
}
