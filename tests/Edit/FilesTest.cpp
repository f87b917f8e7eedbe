// The editor's files as the user meets them: Save As under a new name and over a file that exists, each form saved
// and opened again through the File menu, a file opened in the place of a blank window, and a damaged file refused
// with an alert.

#include "EditorFixture.h"
#include "Support/FreshProcess.h"

#include <Platform/VirtualKeys.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <pwd.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

/// A picture of two by two red pixels.
const std::string kRedSquarePNG(
    "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0\xFD\xD4\x9A\x73\0\0\0\x10"
    "IDAT\x78\x9C\x63\xF8\xCF\xC0\0\x44\x0C\x10\x0A\0\x1F\xEE\x03\xFD\x8B\x5F\x14\xD4\0\0\0\0"
    "IEND\xAE\x42\x60\x82",
    73);

std::string Contents(const std::string& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::string TitleOf(WindowRef inWindow)
{
    KyStringRef title = nullptr;
    CopyWindowTitleAsKyString(inWindow, &title);
    std::string text = Utf8(title);
    if (title != nullptr)
        KyRelease(title);
    return text;
}

class FilesTest : public EditorFixture {
protected:
    /// How long the user takes to see an alert, and to see it go.
    static constexpr double kAlertTime = 0.5;

    /// Answers the question of a path, whose field holds the suggestion all selected, by typing over it. The
    /// question hangs from the document's window, or with no document stands in a window of its own.
    void AnswerPath(const std::string& inPath, const Document* inAsking)
    {
        WindowClass kind = 0;
        if (inAsking != nullptr)
            ASSERT_NE(SheetOf(inAsking->Window()), nullptr) << "no path was asked for";
        else
            ASSERT_TRUE(GetWindowClass(FrontWindow(), &kind) == noErr && kind == kMovableModalWindowClass)
                << "no path was asked for";
        fDesk.Type(inPath).Key(kVirtualKeyReturn).Run();
    }

    /// Chooses Save As by its key and gives the path.
    void SaveAs(const std::string& inPath)
    {
        Shortcut(kVirtualKeyS, true);
        AnswerPath(inPath, fDocument);
    }

    /// Answers the standard sheet that hangs from the document's window with one of its buttons.
    void AnswerSheet(UInt32 inButton)
    {
        const WindowRef sheet = SheetOf(fDocument->Window());
        ASSERT_NE(sheet, nullptr) << "no question was asked";
        CloseStandardSheet(GetDialogFromWindow(sheet), inButton);
        fDesk.Run();
    }

    /// Chooses Open by its key and gives the path: the document that opens, if any. The file may take the place of
    /// the first window, which is then the file's.
    Document* OpenByMenu(const std::string& inPath)
    {
        const std::vector<Document*> before = Document::All();
        Shortcut(kVirtualKeyO);
        AnswerPath(inPath, Document::Front());
        Document* opened = nullptr;
        for (Document* document : Document::All())
            if (std::ranges::find(before, document) == before.end())
                opened = document;
        if (std::ranges::find(Document::All(), fDocument) == Document::All().end())
            fDocument = opened;
        return opened;
    }

    /// Closes a document that has no changes.
    void Close(Document* inDocument)
    {
        if (inDocument == fDocument)
            fDocument = nullptr;
        inDocument->Close();
        fDesk.Run();
    }

    static std::string PathOf(const std::string& inName) { return TestFolder() + "/" + inName; }

    /// Types in the front document, a return as the Return key, and saves it by its key.
    void TypeAndSave(const std::string& inText)
    {
        for (const char character : inText) {
            if (character == '\r')
                fDesk.Key(kVirtualKeyReturn);
            else
                fDesk.Type(std::string(1, character));
        }
        fDesk.Key(kVirtualKeyS, kDwSFlagCommand).Run();
    }

    /// Opens the file of those bytes, types at the offset and saves: what the file then holds.
    std::string TypedAndSaved(
        const std::string& inPath, const std::string& inBytes, RUVOffset inWhere, const std::string& inTyped)
    {
        std::ofstream(inPath, std::ios::binary) << inBytes;
        Document* opened = OpenByMenu(inPath);
        if (opened == nullptr)
            return "<not opened>";
        RUVSetSelection(opened->Object(), inWhere, inWhere);
        TypeAndSave(inTyped);
        Close(opened);
        return Contents(inPath);
    }

    static bool FrontIsAlert()
    {
        WindowClass kind = 0;
        return GetWindowClass(FrontWindow(), &kind) == noErr && kind == kMovableAlertWindowClass;
    }

    /// The texts of the alert in front, or of another, a line each.
    static std::string AlertText(WindowRef inAlert = FrontWindow())
    {
        const DialogRef alert = GetDialogFromWindow(inAlert);
        std::string text;
        for (DialogItemIndex item = 1; alert != nullptr && item <= CountDITL(alert); ++item) {
            ControlRef view = nullptr;
            KyStringRef words = nullptr;
            if (GetDialogItemAsControl(alert, item, &view) != noErr
                || GetControlData(view, kControlNoPart, kControlStaticTextKyStringTag, sizeof(words), &words, nullptr)
                    != noErr)
                continue;
            text += Utf8(words) + "\n";
            if (words != nullptr)
                KyRelease(words);
        }
        return text;
    }

    /// The font, the style and the size of each character of a text.
    static std::vector<std::array<UInt32, 3>> LooksOf(RUVObject inObject)
    {
        std::vector<std::array<UInt32, 3>> looks;
        const auto length = RUVOffset(RUVDataSize(inObject) / sizeof(UniChar));
        for (RUVOffset offset = 0; offset < length; ++offset)
            looks.push_back({ AttributeAt(inObject, kRUVFontAttribute, offset),
                AttributeAt(inObject, kRUVStyleAttribute, offset), AttributeAt(inObject, kRUVSizeAttribute, offset) });
        return looks;
    }

    /// Runs the steps, the last of which brings an alert, reads the alert and answers it with Return: its text, or
    /// nothing when no alert came.
    std::string ReadAlertAfter(Desk& inSteps)
    {
        std::string text;
        inSteps.Wait(kAlertTime)
            .Then([&] { text = FrontIsAlert() ? AlertText() : std::string(); })
            .Key(kVirtualKeyReturn)
            .Wait(kAlertTime)
            .Run();
        EXPECT_FALSE(FrontIsAlert()) << "the alert stays";
        return text;
    }

    /// Saves by the key while the disk fills up a few bytes into any file, and reads the alert that comes.
    std::string AlertOfASaveOnAFullDisk()
    {
        // No file of this process may grow larger.
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit full = saved;
        constexpr rlim_t kRoomLeft = 100;
        full.rlim_cur = kRoomLeft;
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &full);
        const std::string alert = ReadAlertAfter(fDesk.Key(kVirtualKeyS, kDwSFlagCommand));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldSignal);
        return alert;
    }

    /// The items of File > Text Encoding that the user sees, by name, and whether each is checked.
    using Encodings = std::vector<std::pair<std::string, bool>>;
    Encodings EncodingMenu()
    {
        const auto [file, item] = TextEncodingItem();
        Encodings shown;
        for (const ItemLook& look : LookInSubmenu(file, item))
            shown.emplace_back(look.name, look.checked);
        return shown;
    }

    bool ChooseEncoding(UInt32 inCommand)
    {
        const auto [file, item] = TextEncodingItem();
        return ChooseInSubmenu(file, item, inCommand);
    }

    /// The File menu's item whose submenu holds the encodings.
    static std::pair<MenuRef, MenuItemIndex> TextEncodingItem()
    {
        MenuRef encodings = nullptr;
        EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, kUTF8Command, 1, &encodings, nullptr), noErr);
        MenuRef file = nullptr;
        EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, kSaveCommand, 1, &file, nullptr), noErr);
        for (MenuItemIndex item = 1; item <= CountMenuItems(file); ++item)
            if (MenuRef submenu = nullptr;
                GetMenuItemHierarchicalMenu(file, item, &submenu) == noErr && submenu == encodings)
                return { file, item };
        ADD_FAILURE() << "File has no Text Encoding item";
        return { file, 0 };
    }
};

TEST_F(FilesTest, SaveAsNamesTheWindowAfterTheNewFileAndAsksBeforeReplacingOne)
{
    Set(u"first words");
    ASSERT_TRUE(TitleOf(fDocument->Window()).starts_with("Untitled"));
    const std::string path = PathOf("renamed.txt");
    std::filesystem::remove(path);
    SaveAs(path);
    EXPECT_EQ(Contents(path), "first words");
    EXPECT_EQ(fDocument->Path(), path);
    EXPECT_EQ(TitleOf(fDocument->Window()), "renamed.txt");
    EXPECT_FALSE(IsWindowModified(fDocument->Window()));
    EXPECT_EQ(SheetOf(fDocument->Window()), nullptr) << "the sheet stays";

    // Another document's file is there already: cancelling the question keeps it, replacing overwrites it.
    const std::string other = PathOf("other.txt");
    std::ofstream(other, std::ios::binary) << "kept";
    Set(u"second words");
    const struct {
        UInt32 button;
        const char* contents;
        const char* title;
    } cases[] = { { kPxCommandCancel, "kept", "renamed.txt" }, { kPxCommandOK, "second words", "other.txt" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SaveAs(other);
        AnswerSheet(c.button);
        EXPECT_EQ(Contents(other), c.contents);
        EXPECT_EQ(TitleOf(fDocument->Window()), c.title);
    }
    EXPECT_EQ(Contents(path), "first words") << "the first file is left as it was";
}

TEST_F(FilesTest, RevertToSavedAsksAndReadsTheFileAgainSoThatASaveWritesItsBytesBack)
{
    const struct {
        const char* name;
        std::string bytes;
        /// With an x typed at the start.
        std::string saved;
    } cases[] = {
        { "mixed.txt",
            "\xEF\xBB\xBF"
            "caf\xC3\xA9 \xD7\xA9\xD7\x9C 12\r\nline\nlast\r",
            "\xEF\xBB\xBFxcaf\xC3\xA9 \xD7\xA9\xD7\x9C 12\r\nline\nlast\r" },
        { "wide.txt", "\xFF\xFEh\0i\0\r\0\n\0"s, "\xFF\xFEx\0h\0i\0\r\0\n\0"s },
        { "empty.txt", "", "x" },
    };
    for (const auto& c : cases) {
        const std::string path = PathOf(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        Document* opened = OpenByMenu(path);
        ASSERT_NE(opened, nullptr) << c.name;
        const std::u16string read = TextOf(opened->Object());
        EXPECT_FALSE(Look(kRevertCommand).enabled) << c.name << ": nothing to revert";
        RUVSetSelection(opened->Object(), 0, 0);
        fDesk.Type("typed").Run();
        ASSERT_TRUE(opened->HasChanges());
        EXPECT_TRUE(Choose(kRevertCommand)) << c.name;
        AnswerSheet(kPxCommandCancel);
        EXPECT_TRUE(opened->HasChanges()) << c.name << ": Cancel keeps the changes";
        EXPECT_TRUE(Choose(kRevertCommand)) << c.name;
        AnswerSheet(kPxCommandOK);
        EXPECT_EQ(TextOf(opened->Object()), read) << c.name;
        EXPECT_FALSE(opened->HasChanges()) << c.name;
        EXPECT_FALSE(IsWindowModified(opened->Window())) << c.name;
        EXPECT_FALSE(Look(kRevertCommand).enabled) << c.name << ": reverted";
        // What the file held comes back out byte for byte, its mark and line ends with it.
        RUVSetSelection(opened->Object(), 0, 0);
        TypeAndSave("x");
        EXPECT_EQ(Contents(path), c.saved) << c.name;
        Close(opened);
    }
}

TEST_F(FilesTest, SaveAsOntoAFolderSaysSoAtOnceRatherThanOfferingToReplaceIt)
{
    const std::string folder = PathOf("folder.txt");
    std::filesystem::create_directories(folder);
    Set(u"words");
    Shortcut(kVirtualKeyS, true);
    ASSERT_NE(SheetOf(fDocument->Window()), nullptr) << "no path was asked for";
    const std::string alert = ReadAlertAfter(fDesk.Type(folder).Key(kVirtualKeyReturn));
    EXPECT_NE(alert.find("“folder.txt” is a folder."), std::string::npos) << alert;
    EXPECT_EQ(SheetOf(fDocument->Window()), nullptr) << "a question hangs from the window";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(fDocument->Path().empty());
    EXPECT_TRUE(fDocument->HasChanges());
}

TEST_F(FilesTest, SavingOverAFileThatAnotherProgramChangedAsksFirst)
{
    const std::string path = PathOf("shared.txt");
    std::ofstream(path, std::ios::binary) << "ours";
    Document* opened = OpenByMenu(path);
    ASSERT_NE(opened, nullptr);
    fDocument = opened;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "theirs, written since";
    RUVSetSelection(opened->Object(), kRUVEndOffset, kRUVEndOffset);
    const auto question = [&] {
        const WindowRef sheet = SheetOf(opened->Window());
        return sheet != nullptr ? AlertText(sheet) : std::string();
    };

    // Cancel keeps the other program's text in the file and the changes in the window; agreeing saves over it.
    TypeAndSave("!");
    EXPECT_NE(question().find("“shared.txt” has been changed by another program"), std::string::npos) << question();
    AnswerSheet(kPxCommandCancel);
    EXPECT_EQ(Contents(path), "theirs, written since");
    EXPECT_TRUE(IsWindowModified(opened->Window()));
    Shortcut(kVirtualKeyS);
    AnswerSheet(kPxCommandOK);
    EXPECT_EQ(Contents(path), "ours!");
    EXPECT_FALSE(IsWindowModified(opened->Window()));

    // The file as the editor wrote it is no change of another program's, nor is a file that is gone.
    TypeAndSave("?");
    EXPECT_EQ(SheetOf(opened->Window()), nullptr) << question();
    EXPECT_EQ(Contents(path), "ours!?");
    std::filesystem::remove(path);
    TypeAndSave(".");
    EXPECT_EQ(SheetOf(opened->Window()), nullptr) << question();
    EXPECT_EQ(Contents(path), "ours!?.");

    // Closing with changes asks whether to save them, and then whether to save over the other program's text.
    fDesk.Type(";").Run();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "theirs again";
    opened->Close();
    fDesk.Run();
    AnswerSheet(kPxCommandOK);
    EXPECT_NE(question().find("changed by another program"), std::string::npos) << question();
    AnswerSheet(kPxCommandCancel);
    EXPECT_EQ(Contents(path), "theirs again");
    EXPECT_NE(std::ranges::find(Document::All(), opened), Document::All().end()) << "the window closed";

    // Save As under the file's own name saves over it as well, and asks the same.
    SaveAs(path);
    EXPECT_NE(question().find("changed by another program"), std::string::npos) << question();
    AnswerSheet(kPxCommandCancel);
    EXPECT_EQ(Contents(path), "theirs again");
    EXPECT_TRUE(IsWindowModified(opened->Window()));
    SaveAs(path);
    AnswerSheet(kPxCommandOK);
    EXPECT_EQ(Contents(path), "ours!?.;");
    EXPECT_FALSE(IsWindowModified(opened->Window()));

    // So it does under another spelling of the file's name.
    fDesk.Type(",").Run();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "theirs once more";
    SaveAs(TestFolder() + "/./shared.txt");
    EXPECT_NE(question().find("changed by another program"), std::string::npos) << question();
    AnswerSheet(kPxCommandCancel);
    EXPECT_EQ(Contents(path), "theirs once more");
    EXPECT_TRUE(IsWindowModified(opened->Window()));
}

/// A folder where nobody may write, even the superuser, or one that the user does not own.
std::string UnwritableFolder()
{
    if (geteuid() == 0)
        return "/sys/kernel";
    const std::string folder = TestFolder() + "/locked";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return folder;
}

TEST_F(FilesTest, ASaveThatFailsSaysWhyAndKeepsTheDocumentOpenWithItsChanges)
{
    const std::string missing = PathOf("nope");
    std::filesystem::remove_all(missing);
    const struct {
        const char* how;
        std::string path;
        std::string reason;
    } cases[] = {
        { "Save As", missing + "/x.rtf", "The folder “" + missing + "” does not exist." },
        { "Save As", UnwritableFolder() + "/x.txt", "Permission denied." },
        { "Save", missing + "/named.txt", "The folder “" + missing + "” does not exist." },
        { "Close", missing + "/closed.rozo", "The folder “" + missing + "” does not exist." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how + std::string(" ") + c.path);
        Document* document = std::string_view(c.how) == "Save" ? Document::OpenOrCreate(c.path) : Document::New();
        ASSERT_NE(document, nullptr);
        const std::string pathBefore = document->Path();
        fDocument = document;
        fDesk.Type("words to keep").Run();
        ASSERT_TRUE(document->HasChanges());
        std::string alert;
        if (std::string_view(c.how) == "Save")
            alert = ReadAlertAfter(fDesk.Key(kVirtualKeyS, kDwSFlagCommand));
        else {
            if (std::string_view(c.how) == "Save As")
                Shortcut(kVirtualKeyS, true);
            else {
                // The window asks about its changes, is told to save them and asks where.
                Shortcut(kVirtualKeyW);
                AnswerSheet(kPxCommandOK);
            }
            ASSERT_NE(SheetOf(document->Window()), nullptr) << "no path was asked for";
            alert = ReadAlertAfter(fDesk.Type(c.path).Key(kVirtualKeyReturn));
        }
        EXPECT_NE(alert.find(std::filesystem::path(c.path).filename().string()), std::string::npos) << alert;
        EXPECT_NE(alert.find(c.reason), std::string::npos) << alert;
        ASSERT_NE(std::ranges::find(Document::All(), document), Document::All().end()) << "the document closed";
        EXPECT_TRUE(document->HasChanges());
        EXPECT_TRUE(IsWindowModified(document->Window()));
        EXPECT_EQ(document->Path(), pathBefore);
        EXPECT_EQ(TextOf(document->Object()), u"words to keep");
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a save made the missing folder";
}

TEST_F(FilesTest, ASaveAsThatFailsLeavesASavedDocumentAsSavedAndAChangeUndoneGoesBackToIt)
{
    const std::string path = PathOf("kept.txt");
    std::ofstream(path, std::ios::binary) << "kept";
    Document* document = Document::OpenOrCreate(path);
    ASSERT_NE(document, nullptr);
    fDocument = document;
    fDesk.Type("more ").Run();
    fDesk.Key(kVirtualKeyS, kDwSFlagCommand).Run();
    ASSERT_EQ(Contents(path), "more kept");
    ASSERT_FALSE(document->HasChanges());

    Shortcut(kVirtualKeyS, true);
    ASSERT_NE(SheetOf(document->Window()), nullptr) << "no path was asked for";
    const std::string alert = ReadAlertAfter(fDesk.Type(UnwritableFolder() + "/x.txt").Key(kVirtualKeyReturn));
    EXPECT_NE(alert.find("Permission denied."), std::string::npos) << alert;
    EXPECT_EQ(document->Path(), path);
    EXPECT_FALSE(document->HasChanges()) << "the text is still the file's";
    EXPECT_FALSE(IsWindowModified(document->Window()));

    fDesk.Type("x").Run();
    EXPECT_TRUE(document->HasChanges());
    fDesk.Then([] { Command(kUndoCommand); }).Run();
    EXPECT_EQ(TextOf(document->Object()), u"more kept");
    EXPECT_FALSE(document->HasChanges());
    EXPECT_FALSE(IsWindowModified(document->Window()));
}

TEST_F(FilesTest, PrintingIntoAFolderThatDoesNotExistSaysSo)
{
    // What the text object reports of the job that could not begin.
    AlsoExpect({ "ruvPrint_print" });
    const std::string missing = PathOf("nope");
    std::filesystem::remove_all(missing);
    setenv("PLEXA_PRINT_FILE", (missing + "/printed.pdf").c_str(), 1);
    Set(u"words");
    const std::string alert = ReadAlertAfter(fDesk.Key(kVirtualKeyP, kDwSFlagCommand));
    unsetenv("PLEXA_PRINT_FILE");
    EXPECT_NE(alert.find("could not be printed into “printed.pdf”."), std::string::npos) << alert;
    EXPECT_NE(alert.find("The folder “" + missing + "” does not exist."), std::string::npos) << alert;
    EXPECT_EQ(TextOf(), u"words") << "the key that answered the alert reached the document";
}

TEST_F(FilesTest, PrintingAsksBeforeReplacingAFileAndSaysWhereItWrote)
{
    const std::string path = PathOf("hello.txt");
    const std::string printed = PathOf("hello.pdf");
    std::ofstream(path, std::ios::binary) << "hello";
    std::ofstream(printed, std::ios::binary) << "my own PDF";
    fDocument = Document::Open(path);
    ASSERT_NE(fDocument, nullptr);
    const auto sheetText = [&] {
        const WindowRef sheet = SheetOf(fDocument->Window());
        return sheet != nullptr ? AlertText(sheet) : std::string();
    };

    // A PDF of the same name is kept unless the user agrees to replace it.
    Shortcut(kVirtualKeyP);
    EXPECT_NE(sheetText().find("“hello.pdf” already exists. Do you want to replace it?"), std::string::npos)
        << sheetText();
    AnswerSheet(kPxCommandCancel);
    EXPECT_TRUE(Contents(printed) == "my own PDF") << "the file was replaced";
    EXPECT_EQ(SheetOf(fDocument->Window()), nullptr) << "printing said something after all";
    Shortcut(kVirtualKeyP);
    AnswerSheet(kPxCommandOK);
    EXPECT_TRUE(Contents(printed).starts_with("%PDF"));
    const std::string told = sheetText();
    EXPECT_NE(told.find("printed into “hello.pdf”"), std::string::npos) << told;
    EXPECT_NE(told.find("“" + TestFolder() + "”"), std::string::npos) << told;
    // Printing again while the sheet hangs from the window does nothing.
    Shortcut(kVirtualKeyP);
    AnswerSheet(kPxCommandOK);
    EXPECT_EQ(SheetOf(fDocument->Window()), nullptr);

    // A document never saved is printed into the folder the editor started in, which it names.
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(TestFolder());
    fDocument = Document::New();
    fDesk.Type("new words").Run();
    Shortcut(kVirtualKeyP);
    std::filesystem::current_path(started);
    const std::string newTold = sheetText();
    EXPECT_NE(newTold.find("never been saved"), std::string::npos) << newTold;
    EXPECT_NE(newTold.find("“" + TestFolder() + "”"), std::string::npos) << newTold;
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(TestFolder()))
        found =
            found || (entry.path().filename().string().starts_with("Untitled") && entry.path().extension() == ".pdf");
    EXPECT_TRUE(found) << "no PDF in the folder";
    AnswerSheet(kPxCommandOK);
}

TEST_F(FilesTest, ClosingWhileAnotherSheetHangsFromTheWindowNeitherSavesNorClosesItAndLaterAsks)
{
    const std::string path = PathOf("busy.txt");
    const auto sheetText = [&] {
        const WindowRef sheet = SheetOf(fDocument->Window());
        return sheet != nullptr ? AlertText(sheet) : std::string();
    };
    // Printing's sheet, which the user sees and dismisses, and the Save As sheet, which the user cancels.
    const struct {
        const char* sheet;
        UInt16 shortcut;
        bool shift;
        std::function<void()> answer;
    } cases[] = {
        { "printing", kVirtualKeyP, false, [&] { AnswerSheet(kPxCommandOK); } },
        { "Save As", kVirtualKeyS, true, [&] { fDesk.Key(kVirtualKeyEscape).Run(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        std::ofstream(path, std::ios::binary) << "kept";
        std::filesystem::remove(PathOf("busy.pdf"));
        fDocument = Document::Open(path);
        ASSERT_NE(fDocument, nullptr);
        fDesk.Type("changed ").Run();
        Shortcut(c.shortcut, c.shift);
        ASSERT_NE(SheetOf(fDocument->Window()), nullptr) << "no sheet";

        // Quit closes each window, which cannot ask about its changes while the sheet hangs from it: the sheet's
        // answer saves nothing, and the window stays open with its changes.
        fDocument->Close();
        c.answer();
        EXPECT_EQ(Contents(path), "kept") << "the changes were saved without a question";
        ASSERT_NE(std::ranges::find(Document::All(), fDocument), Document::All().end()) << "the window closed";
        EXPECT_TRUE(fDocument->HasChanges());
        EXPECT_EQ(SheetOf(fDocument->Window()), nullptr);

        // Once the sheet has gone, closing asks, and Don't Save closes the window.
        Shortcut(kVirtualKeyW);
        EXPECT_NE(sheetText().find("Do you want to save the changes"), std::string::npos) << sheetText();
        AnswerSheet(kPxCommandOther);
        EXPECT_EQ(std::ranges::find(Document::All(), fDocument), Document::All().end()) << "the window stays";
        EXPECT_EQ(Contents(path), "kept");
    }
}

TEST_F(FilesTest, ClosingAnUnchangedWindowWhileAnotherSheetHangsFromItKeepsItUntilTheSheetIsAnswered)
{
    const std::string path = PathOf("idle.txt");
    // Printing's sheet, which the user sees and dismisses, and the Save As sheet, whose suggestion the user takes.
    const struct {
        const char* sheet;
        UInt16 shortcut;
        bool shift;
        std::function<void()> answer;
    } cases[] = {
        { "printing", kVirtualKeyP, false, [&] { AnswerSheet(kPxCommandOK); } },
        { "Save As", kVirtualKeyS, true, [&] { fDesk.Key(kVirtualKeyReturn).Run(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        std::ofstream(path, std::ios::binary) << "kept";
        std::filesystem::remove(PathOf("idle.pdf"));
        fDocument = Document::Open(path);
        ASSERT_NE(fDocument, nullptr);
        Shortcut(c.shortcut, c.shift);
        ASSERT_NE(SheetOf(fDocument->Window()), nullptr) << "no sheet";

        // The sheet's answer speaks for the document: the window waits for it before it closes.
        fDocument->Close();
        ASSERT_NE(std::ranges::find(Document::All(), fDocument), Document::All().end()) << "the window closed";
        c.answer();
        EXPECT_EQ(SheetOf(fDocument->Window()), nullptr);
        EXPECT_EQ(Contents(path), "kept");

        fDocument->Close();
        EXPECT_EQ(std::ranges::find(Document::All(), fDocument), Document::All().end()) << "the window stays";
    }
}

TEST_F(FilesTest, SaveAsOrOpenWhileASheetHangsFromTheWindowAsksNothingMore)
{
    // Every sheet that the editor made, shown or not.
    const auto sheets = [] {
        int count = 0;
        for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window)) {
            WindowClass kind = 0;
            count += GetWindowClass(window, &kind) == noErr && kind == kSheetWindowClass;
        }
        return count;
    };
    const int before = sheets();
    fDesk.Type("changed").Run();
    Shortcut(kVirtualKeyS, true);
    ASSERT_NE(SheetOf(fDocument->Window()), nullptr) << "no path was asked for";
    Shortcut(kVirtualKeyS, true);
    Shortcut(kVirtualKeyS);
    Shortcut(kVirtualKeyO);
    EXPECT_EQ(sheets(), before + 1);
    fDesk.Key(kVirtualKeyEscape).Run();
    EXPECT_EQ(SheetOf(fDocument->Window()), nullptr);
    EXPECT_EQ(sheets(), before);
    EXPECT_TRUE(fDocument->HasChanges());
}

/// The drafts that saves left in a folder.
std::vector<std::string> DraftsIn(const std::string& inFolder)
{
    std::vector<std::string> drafts;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
        if (entry.path().filename().string().find(".plexa-draft-") != std::string::npos)
            drafts.push_back(entry.path().filename().string());
    return drafts;
}

TEST_F(FilesTest, AWriteThatStopsHalfwayLeavesTheOldFileWholeAndAFinishedOneKeepsItsPermissionsAndLinks)
{
    const std::string path = PathOf("whole.txt");
    std::ofstream(path, std::ios::binary) << "the old words";
    constexpr auto kPermissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::filesystem::permissions(path, kPermissions);
    fDocument = Document::Open(path);
    ASSERT_NE(fDocument, nullptr);
    constexpr size_t kLength = 5000;
    Set(std::u16string(kLength, u'x'));

    const std::string alert = AlertOfASaveOnAFullDisk();
    EXPECT_NE(alert.find("“whole.txt” could not be saved."), std::string::npos) << alert;
    EXPECT_EQ(Contents(path), "the old words");
    EXPECT_TRUE(fDocument->HasChanges());
    EXPECT_TRUE(DraftsIn(TestFolder()).empty());

    // With room again, the new file takes the old one's place, its permissions and, saved by the superuser, the
    // owner and the group of another user.
    const passwd* nobody = getpwnam("nobody");
    const bool givesBack = geteuid() == 0 && nobody != nullptr;
    if (givesBack) {
        ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    Shortcut(kVirtualKeyS);
    EXPECT_EQ(Contents(path), std::string(kLength, 'x'));
    EXPECT_EQ(std::filesystem::status(path).permissions(), kPermissions);
    struct stat saved { };
    ASSERT_EQ(stat(path.c_str(), &saved), 0);
    if (givesBack) {
        EXPECT_TRUE(saved.st_uid == nobody->pw_uid && saved.st_gid == nobody->pw_gid) << "the file changed owner";
    }
    EXPECT_FALSE(fDocument->HasChanges());
    EXPECT_TRUE(DraftsIn(TestFolder()).empty());

    // Saved through a link, the file that it leads to is replaced and the link stays.
    const std::string link = PathOf("link.txt");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(path, link);
    fDocument->Close();
    fDocument = Document::Open(link);
    ASSERT_NE(fDocument, nullptr);
    Set(u"through the link");
    Shortcut(kVirtualKeyS);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(path), "through the link");
    EXPECT_TRUE(DraftsIn(TestFolder()).empty());
}

TEST_F(FilesTest, AFileWhoseNameIsAsLongAsAFolderTakesIsSavedAndLeavesNoDraft)
{
    std::string accented;
    for (int letter = 0; letter < 123; ++letter)
        accented += "\u00E9";
    // A dot near its start leaves a name an extension nearly as long as itself, which no draft's name has room for.
    const std::string names[] = { std::string(251, 'L') + ".txt", accented + "\u00E9.txt", std::string(255, 'N'),
        "1." + std::string(253, 'E') };
    for (const std::string& name : names) {
        SCOPED_TRACE(testing::Message() << name.substr(0, 2) << "… of " << name.size() << " bytes");
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << "words";
        // The first file takes the place of the blank window.
        Document* opened = fDocument = Document::Open(path);
        ASSERT_NE(opened, nullptr);
        RUVSetSelection(opened->Object(), 0, 0);
        TypeAndSave("more ");
        EXPECT_EQ(Contents(path), "more words");
        EXPECT_FALSE(opened->HasChanges());
        EXPECT_TRUE(DraftsIn(TestFolder()).empty());
        Close(opened);
        std::filesystem::remove(path);
    }
}

/// Where the process that runs a test as nobody finds the files that the superuser made for it.
constexpr const char* kSharedFolderSetting = "EDIT_TEST_SHARED_FOLDER";

TEST_F(FilesTest, AnotherUserNeverChangesAFileTheyMayNotWriteAndSavesOneTheyMayUnderItsOwner)
{
    namespace fs = std::filesystem;
    constexpr auto kOwnersOnly =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    constexpr auto kEveryones = kOwnersOnly | fs::perms::group_write | fs::perms::others_write;
    constexpr char kOld[] = "the old words";
    constexpr char16_t kNew[] = u"the new words";
    // The superuser's files: one that only they may write, and one that anyone may, in a folder that anyone may
    // write; and one that anyone may write in a folder that only they may.
    const struct {
        const char* folder;
        const char* name;
        fs::perms mode;
        bool changes;
    } files[] = { { "anyone", "theirs.txt", kOwnersOnly, false }, { "anyone", "shared.txt", kEveryones, true },
        { "superuser", "shared.txt", kEveryones, true } };
    if (!RunsAsNobody()) {
        if (geteuid() != 0)
            GTEST_SKIP() << "only the superuser can make the files of another user";
        for (const auto& file : files) {
            const fs::path folder = PathOf(file.folder);
            fs::create_directories(folder);
            fs::permissions(folder,
                std::string_view(file.folder) == "anyone"
                    ? fs::perms::all
                    : kOwnersOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
            std::ofstream(folder / file.name, std::ios::binary) << kOld;
            fs::permissions(folder / file.name, file.mode);
        }
        fs::permissions(TestFolder(), fs::perms::others_exec, fs::perm_options::add);
        setenv(kSharedFolderSetting, TestFolder().c_str(), true);
        ASSERT_TRUE(RanInFreshProcess(ProcessUser::kNobody));
        unsetenv(kSharedFolderSetting);
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(file.folder) + "/" + file.name);
            const fs::path path = PathOf(file.folder) + "/" + file.name;
            struct stat status { };
            ASSERT_EQ(stat(path.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, 0u) << "the file changed owner";
            EXPECT_EQ(status.st_gid, 0u) << "the file changed group";
            EXPECT_EQ(fs::status(path).permissions(), file.mode);
            EXPECT_EQ(Contents(path), file.changes ? "the new words" : kOld);
            EXPECT_TRUE(DraftsIn(PathOf(file.folder)).empty());
        }
        return;
    }

    const std::string shared = std::getenv(kSharedFolderSetting);
    for (const auto& file : files) {
        SCOPED_TRACE(std::string(file.folder) + "/" + file.name);
        fDocument = Document::Open(shared + "/" + file.folder + "/" + file.name);
        ASSERT_NE(fDocument, nullptr);
        if (!file.changes) {
            Set(kNew);
            const std::string alert = ReadAlertAfter(fDesk.Key(kVirtualKeyS, kDwSFlagCommand));
            EXPECT_NE(alert.find("“theirs.txt” could not be saved."), std::string::npos) << alert;
            EXPECT_NE(alert.find("You may not change “theirs.txt”."), std::string::npos) << alert;
            EXPECT_TRUE(fDocument->HasChanges());
            continue;
        }
        // A disk that fills up leaves the old words, and then the new ones take their place.
        Set(std::u16string(5000, u'x'));
        EXPECT_NE(AlertOfASaveOnAFullDisk().find("could not be saved."), std::string::npos);
        EXPECT_EQ(Contents(fDocument->Path()), kOld);
        Set(kNew);
        Shortcut(kVirtualKeyS);
        EXPECT_FALSE(FrontIsAlert()) << AlertText();
        EXPECT_FALSE(fDocument->HasChanges());
        EXPECT_EQ(Contents(fDocument->Path()), "the new words");
    }
}

/// A process of this program that saves as the function says, again and again or once, and is killed in the middle
/// of the save given by its number: the function tells the test that a save has begun by a byte on the descriptor.
void KillInTheMiddleOfASave(int inSave, const std::function<void(int)>& inSaves)
{
    int signal[2] = { -1, -1 };
    ASSERT_EQ(pipe(signal), 0);
    std::fflush(nullptr);
    const pid_t saver = fork();
    if (saver == 0) {
        close(signal[0]);
        inSaves(signal[1]);
        _exit(EXIT_SUCCESS);
    }
    close(signal[1]);
    for (int save = 1; save <= inSave; ++save) {
        char begun = 0;
        ASSERT_EQ(read(signal[0], &begun, 1), 1) << "save " << save << " did not begin";
    }
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
    close(signal[0]);
}

TEST_F(FilesTest, AKilledSaveLeavesTheFileWholeAndNoDraftAndALaterSaveRemovesTheDraftsOfPackagesLeftSo)
{
    const std::string folder = PathOf("killed");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/notes.txt";
    constexpr size_t kLength = 8 << 20;
    constexpr int kThirdSave = 3;
    KillInTheMiddleOfASave(kThirdSave, [&](int inBegun) {
        for (char letter = 'a';; letter = letter == 'a' ? 'b' : 'a') {
            const char begun = 1;
            write(inBegun, &begun, 1);
            ReplaceFile(path, std::string(kLength, letter));
        }
    });
    const std::string contents = Contents(path);
    EXPECT_TRUE(contents == std::string(kLength, 'a') || contents == std::string(kLength, 'b'))
        << "the file is not whole";
    EXPECT_TRUE(DraftsIn(folder).empty());

    // A package's draft is a folder of its own, which stays where the process was killed until a save in the same
    // folder finds that its process is gone.
    KillInTheMiddleOfASave(1, [&](int inBegun) {
        ReplacePackage(folder + "/pictures.rtfd", [&](const std::string& inDraft) {
            std::ofstream(inDraft + "/text.rtf") << "{\\rtf1}";
            const char begun = 1;
            write(inBegun, &begun, 1);
            pause();
            return noErr;
        });
    });
    ASSERT_EQ(DraftsIn(folder).size(), 1u);
    // A file of the user's own whose name only looks like a draft's stays.
    const std::string usersOwn = folder + "/.plan.draft-2024.txt";
    std::ofstream(usersOwn) << "the user's plan";
    EXPECT_FALSE(ReplaceFile(folder + "/other.txt", "other words").Failed());
    EXPECT_TRUE(DraftsIn(folder).empty());
    EXPECT_EQ(Contents(usersOwn), "the user's plan");
    EXPECT_EQ(Contents(folder + "/other.txt"), "other words");
}

TEST_F(FilesTest, PlainTextKeepsTheLineEndsItWasReadWithAndANewDocumentEndsItsLinesWithLineFeeds)
{
    const struct {
        const char* name;
        const char* lineEnd;
    } kinds[] = { { "lf.txt", "\n" }, { "crlf.txt", "\r\n" }, { "cr.txt", "\r" } };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = PathOf(kind.name);
        const std::string end = kind.lineEnd;
        std::ofstream(path, std::ios::binary) << "one" + end + "two" + end;
        Document* opened = OpenByMenu(path);
        ASSERT_NE(opened, nullptr) << "the file did not open";
        RUVSetSelection(opened->Object(), kRUVEndOffset, kRUVEndOffset);
        fDesk.Type("three").Key(kVirtualKeyReturn).Run();
        ASSERT_TRUE(opened->HasChanges());
        fDesk.Key(kVirtualKeyS, kDwSFlagCommand).Run();
        EXPECT_EQ(Contents(path), "one" + end + "two" + end + "three" + end);
        Close(opened);
    }

    // A new document's lines end with line feeds in UTF-8 and in UTF-16. Saved where nothing is, as a run before
    // this one in the process left its files, which the user would be asked to replace.
    for (const char* name : { "new.txt", "new.utxt" })
        std::filesystem::remove(PathOf(name));
    fDocument = Document::New();
    fDesk.Type("first").Key(kVirtualKeyReturn).Type("second").Run();
    SaveAs(PathOf("new.txt"));
    EXPECT_EQ(Contents(PathOf("new.txt")), "first\nsecond");
    SaveAs(PathOf("new.utxt"));
    const std::string utf16 = Contents(PathOf("new.utxt"));
    EXPECT_EQ(utf16.size(), sizeof(char16_t) * (1 + std::string_view("first\nsecond").size()));
    EXPECT_EQ(utf16.find('\r'), std::string::npos);
    EXPECT_NE(utf16.find('\n'), std::string::npos);
}

TEST_F(FilesTest, AFileOfTextOpensAsTextWhateverItsName)
{
    for (const char* name :
        { "f.sh", "f.py", "f.md", "f.json", "f.conf", "f.csv", "f.ini", "f.js", "f.log", "f.xml", "f.yaml", "f.pl" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TypedAndSaved(PathOf(name), "hello world\n", 0, "X"), "Xhello world\n");
    }
    // A picture under such a name is what its bytes say: a picture.
    const std::string path = PathOf("picture.conf");
    std::ofstream(path, std::ios::binary) << kRedSquarePNG;
    Document* picture = OpenByMenu(path);
    ASSERT_NE(picture, nullptr) << "the picture did not open";
    RUVDataType type = 0;
    EXPECT_EQ(
        RUVGetIndexedRunInfoFromRange(picture->Object(), 0, 0, kRUVEndOffset, nullptr, nullptr, &type, 0, nullptr),
        noErr);
    EXPECT_NE(type, RUVDataType('utxt'));
}

TEST_F(FilesTest, MixedLineEndsAByteOrderMarkAndTheOrderOfUTF16AreSavedAsTheyWereRead)
{
    const std::string mixed = "one\r\ntwo\r\nthree\nfour\r\n";
    const struct {
        const char* what;
        std::string bytes;
        RUVOffset where;
        const char* typed;
        std::string saved;
    } cases[] = {
        { "mixed, typed at the start", mixed, 0, "X", "Xone\r\ntwo\r\nthree\nfour\r\n" },
        // The text keeps each line end as read: "two" ends at 8.
        { "mixed, a line added", mixed, 8, "\r2", "one\r\ntwo\r\n2\r\nthree\nfour\r\n" },
        { "a mark", std::string(kUTF8Mark) + "marked", kRUVEndOffset, "X", std::string(kUTF8Mark) + "markedX" },
        { "UTF-16, least significant first", "\xFF\xFEh\0i\0\n\0"s, 0, "X", "\xFF\xFEX\0h\0i\0\n\0"s },
        { "UTF-16, most significant first", "\xFE\xFF\0h\0i\0\n"s, 0, "X", "\xFE\xFF\0X\0h\0i\0\n"s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TypedAndSaved(PathOf("kept.txt"), c.bytes, c.where, c.typed), c.saved);
    }
}

TEST_F(FilesTest, BytesThatAreNotUTF8OpenInWesternAndAreSavedBackInIt)
{
    const std::string path = PathOf("latin1.txt");
    std::ofstream(path, std::ios::binary) << "\x93"
                                             "caf\xE9\x94 \x80";
    Document* opened = OpenByMenu(path);
    ASSERT_NE(opened, nullptr) << "the file did not open";
    EXPECT_EQ(TextOf(opened->Object()), u"“café” €");
    EXPECT_EQ(TitleOf(opened->Window()), "latin1.txt — Western (Windows-1252)");
    RUVSetSelection(opened->Object(), kRUVEndOffset, kRUVEndOffset);
    TypeAndSave("X");
    EXPECT_EQ(Contents(path),
        "\x93"
        "caf\xE9\x94 \x80X");

    // A character that the encoding lacks: the save asks first, and in UTF-8 the title says no more than the name.
    const std::u16string alpha = u"α";
    RUVSetData(opened->Object(), 'utxt', alpha.data(), sizeof(char16_t), kRUVEndOffset, kRUVEndOffset);
    Shortcut(kVirtualKeyS);
    AnswerSheet(kPxCommandCancel);
    EXPECT_EQ(Contents(path),
        "\x93"
        "caf\xE9\x94 \x80X");
    EXPECT_TRUE(opened->HasChanges());
    Shortcut(kVirtualKeyS);
    AnswerSheet(kPxCommandOK);
    EXPECT_EQ(Contents(path), "“café” €Xα");
    EXPECT_EQ(TitleOf(opened->Window()), "latin1.txt");

    // The user may choose the encoding: it is a change, which the next save writes.
    Command(kWesternCommand);
    EXPECT_TRUE(opened->HasChanges());
    EXPECT_EQ(TitleOf(opened->Window()), "latin1.txt — Western (Windows-1252)");
    RUVSetData(opened->Object(), 'utxt', u"", 0, 9, kRUVEndOffset);
    Shortcut(kVirtualKeyS);
    EXPECT_EQ(Contents(path),
        "\x93"
        "caf\xE9\x94 \x80X");
    EXPECT_FALSE(opened->HasChanges());
}

TEST_F(FilesTest, TheTextEncodingMenuChecksAUTF16FilesByteOrderAndOffersItAgainUntilTheFileIsSavedInAnother)
{
    const Encodings utf8Only { { "UTF-8", true }, { "Western (Windows-1252)", false } };
    EXPECT_EQ(EncodingMenu(), utf8Only) << "a new document";
    const struct {
        const char* name;
        std::string bytes;
        UInt32 command;
        std::string saved;
    } cases[] = {
        { "UTF-16 (big-endian)", "\xFE\xFF\0h\0i"s, kUTF16BigEndianCommand, "\xFE\xFF\0h\0i\0X"s },
        { "UTF-16 (little-endian)", "\xFF\xFEh\0i\0"s, kUTF16LittleEndianCommand, "\xFF\xFEh\0i\0X\0"s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("order.txt");
        std::ofstream(path, std::ios::binary) << c.bytes;
        Document* opened = OpenByMenu(path);
        ASSERT_NE(opened, nullptr) << "the file did not open";
        EXPECT_EQ(
            EncodingMenu(), (Encodings { { "UTF-8", false }, { "Western (Windows-1252)", false }, { c.name, true } }));

        // Chosen away and back again, the encoding is no change to save.
        ASSERT_TRUE(ChooseEncoding(kUTF8Command));
        EXPECT_EQ(opened->Encoding(), kKyStringEncodingUTF8);
        EXPECT_TRUE(opened->HasChanges());
        EXPECT_EQ(
            EncodingMenu(), (Encodings { { "UTF-8", true }, { "Western (Windows-1252)", false }, { c.name, false } }));
        ASSERT_TRUE(ChooseEncoding(c.command)) << "the file's own encoding is not offered";
        EXPECT_FALSE(opened->HasChanges());
        EXPECT_EQ(TitleOf(opened->Window()), "order.txt — "s + c.name);
        RUVSetSelection(opened->Object(), kRUVEndOffset, kRUVEndOffset);
        TypeAndSave("X");
        EXPECT_EQ(Contents(path), c.saved);

        // Once the file is in UTF-8, UTF-16 is no more its own, and its command changes nothing.
        ASSERT_TRUE(ChooseEncoding(kUTF8Command));
        Shortcut(kVirtualKeyS);
        EXPECT_EQ(Contents(path), "hiX");
        EXPECT_EQ(EncodingMenu(), utf8Only);
        Command(c.command);
        EXPECT_EQ(opened->Encoding(), kKyStringEncodingUTF8);
        EXPECT_FALSE(opened->HasChanges());
        Close(opened);
    }
}

TEST_F(FilesTest, AFileOfBinaryDataIsRefusedInWords)
{
    // What the reader reports of bytes that are not UTF-8.
    AlsoExpect({ "Translation_Error", "IOSuiteInput", "LAST_EXIT", "readFromKyURLRef_insertFromFile" });
    std::string bytes;
    for (int index = 0; index < 512; ++index)
        bytes += char(index * 37 % 256);
    const std::string path = PathOf("binary.txt");
    std::ofstream(path, std::ios::binary) << bytes;
    Shortcut(kVirtualKeyO);
    const std::string alert = ReadAlertAfter(fDesk.Type(path).Key(kVirtualKeyReturn));
    EXPECT_NE(alert.find("The document “binary.txt” could not be opened."), std::string::npos) << alert;
    EXPECT_NE(alert.find("It holds binary data, not text."), std::string::npos) << alert;
    EXPECT_EQ(alert.find("status"), std::string::npos) << alert;
    EXPECT_EQ(Document::All().size(), 1u) << "a window for the file";
}

TEST_F(FilesTest, ADeviceOrAPipeIsRefusedInWordsWithoutReadingIt)
{
    // A device would be read for ever, or replaced by a regular file at the next save; a pipe would hold the editor
    // until another program wrote into it.
    const std::string pipe = PathOf("pipe.txt");
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), S_IRUSR | S_IWUSR), 0);
    for (const std::string& path : { std::string("/dev/null"), pipe }) {
        SCOPED_TRACE(path);
        Shortcut(kVirtualKeyO);
        const std::string alert = ReadAlertAfter(fDesk.Type(path).Key(kVirtualKeyReturn));
        EXPECT_NE(alert.find("It is a device, a pipe or a socket, not a file."), std::string::npos) << alert;
        ASSERT_EQ(Document::All().size(), 1u) << "a window for the file";
    }
}

TEST_F(FilesTest, ADeviceUnderAnyNameOrAPipeOfAnyFormIsRefusedWithoutBeingWaitedOn)
{
    const std::string pipe = PathOf("pipe.rtf"), link = PathOf("zero link.txt");
    std::filesystem::remove(pipe);
    std::filesystem::remove(link);
    ASSERT_EQ(mkfifo(pipe.c_str(), S_IRUSR | S_IWUSR), 0);
    std::filesystem::create_symlink("/dev/zero", link);
    for (const std::string& path : { std::string("/dev/zero"), link, pipe }) {
        SCOPED_TRACE(path);
        Shortcut(kVirtualKeyO);
        const std::string alert = ReadAlertAfter(fDesk.Type(path).Key(kVirtualKeyReturn));
        EXPECT_NE(alert.find("It is a device, a pipe or a socket, not a file."), std::string::npos) << alert;
        ASSERT_EQ(Document::All().size(), 1u) << "a window for the file";
    }
}

TEST_F(FilesTest, AFileUnderAHardLinkComesForwardInItsWindowAndIsNotSavedOverFromAnother)
{
    const std::string path = PathOf("linked.txt"), hard = PathOf("hard linked.txt");
    std::filesystem::remove(hard);
    std::ofstream(path, std::ios::binary) << "linked";
    std::filesystem::create_hard_link(path, hard);
    Document* shown = OpenByMenu(path);
    ASSERT_NE(shown, nullptr);
    Document* other = Document::New();
    fDesk.Type("other").Run();
    const std::vector<Document*> windows = Document::All();
    EXPECT_EQ(Document::OpenOrCreate(hard), shown);
    EXPECT_EQ(Document::All(), windows);
    EXPECT_EQ(Document::Front(), shown);

    SelectWindow(other->Window());
    fDesk.Run();
    Shortcut(kVirtualKeyS, true);
    ASSERT_NE(SheetOf(other->Window()), nullptr) << "no path was asked for";
    const std::string alert = ReadAlertAfter(fDesk.Type(hard).Key(kVirtualKeyReturn));
    EXPECT_NE(alert.find("is open in another window"), std::string::npos) << alert;
    EXPECT_EQ(Contents(path), "linked");

    // A file yet to be made, named twice, has one window, which would otherwise save over the other's.
    const std::string later = PathOf("named twice.txt");
    std::filesystem::remove(later);
    Document* named = Document::OpenOrCreate(later);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(Document::OpenOrCreate(later), named);
    EXPECT_EQ(Document::All().size(), windows.size() + 1);
    EXPECT_EQ(Document::Front(), named);
}

TEST_F(FilesTest, AnEmptyFileOpensAsAnEmptyDocument)
{
    for (const char* name : { "empty.txt", "empty.rtf" }) {
        SCOPED_TRACE(name);
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary).close();
        ASSERT_EQ(std::filesystem::file_size(path), 0u);
        Document* opened = OpenByMenu(path);
        ASSERT_NE(opened, nullptr) << "no window for the file";
        EXPECT_EQ(opened->Path(), path);
        EXPECT_EQ(TextOf(opened->Object()), u"");
        EXPECT_EQ(TitleOf(opened->Window()), name);
        Close(opened);
    }
}

TEST_F(FilesTest, AFileTakesThePlaceOfTheBlankWindowInFrontAndLeavesAnyOtherWindowOpen)
{
    const auto placeOf = [](const Document* inDocument) {
        Rect place {};
        GetWindowBounds(inDocument->Window(), kWindowStructureRgn, &place);
        return place;
    };
    std::vector<std::string> paths;
    for (const char* name : { "first.txt", "second.txt", "third.txt" }) {
        paths.push_back(PathOf(name));
        std::ofstream(paths.back(), std::ios::binary) << name;
    }
    const Rect blankPlace = placeOf(fDocument);
    Document* first = OpenByMenu(paths[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Document::All(), std::vector<Document*> { first }) << "the blank window stays";
    const Rect firstPlace = placeOf(first);
    EXPECT_TRUE(EqualRect(&firstPlace, &blankPlace)) << "the file is not where the blank window was";

    // A window that shows a file, or one that was typed into, stays.
    Document* second = OpenByMenu(paths[1]);
    ASSERT_NE(second, nullptr);
    Document* typed = Document::New();
    fDesk.Type("x").Key(kVirtualKeyDelete).Run();
    ASSERT_EQ(TextOf(typed->Object()), u"");
    Document* third = OpenByMenu(paths[2]);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Document::All(), (std::vector<Document*> { first, second, typed, third }));
    EXPECT_EQ(TextOf(third->Object()), u"third.txt");
}

TEST_F(FilesTest, AFileShowsInOneWindowWhateverSpellingOfItsPathItIsOpenedOrSavedUnder)
{
    const std::string path = PathOf("once.txt");
    std::ofstream(path, std::ios::binary) << "once";
    const std::string link = PathOf("once link.txt");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(path, link);
    Document* shown = OpenByMenu(path);
    ASSERT_NE(shown, nullptr);
    Document* other = Document::New();
    fDesk.Type("other words").Run();
    const std::vector<Document*> windows = Document::All();
    for (const std::string& spelling : { TestFolder() + "/./once.txt", link }) {
        SCOPED_TRACE(spelling);
        SelectWindow(other->Window());
        fDesk.Run();
        EXPECT_EQ(OpenByMenu(spelling), nullptr) << "a second window shows the file";
        EXPECT_EQ(Document::All(), windows);
        EXPECT_EQ(Document::Front(), shown) << "the file's window did not come forward";

        // Saved under it from another window, the file would no longer be what its own window shows.
        SelectWindow(other->Window());
        fDesk.Run();
        Shortcut(kVirtualKeyS, true);
        ASSERT_NE(SheetOf(other->Window()), nullptr) << "no path was asked for";
        const std::string alert = ReadAlertAfter(fDesk.Type(spelling).Key(kVirtualKeyReturn));
        EXPECT_NE(alert.find("is open in another window"), std::string::npos) << alert;
        EXPECT_EQ(Contents(path), "once");
        EXPECT_TRUE(other->Path().empty());
        EXPECT_TRUE(other->HasChanges());
    }
}

TEST_F(FilesTest, UntitledWindowsAreNumberedInTurnWhateverFilesWereOpenedBetweenThem)
{
    // "Untitled" is the first, "Untitled 2" the second, and so on.
    const auto numberOf = [](const Document* inDocument) {
        const std::string title = TitleOf(inDocument->Window());
        constexpr std::string_view kUntitled = "Untitled";
        EXPECT_TRUE(title.starts_with(kUntitled)) << title;
        return title == kUntitled ? 1 : std::stoi(title.substr(kUntitled.size()));
    };
    Set(u"kept");
    ASSERT_TRUE(Choose(kNewCommand));
    const int before = numberOf(Document::Front());
    const std::string path = PathOf("between.txt");
    std::ofstream(path, std::ios::binary) << "between";
    ASSERT_NE(OpenByMenu(path), nullptr);
    // A file that is not there is refused, and a new one named on the command line has its name.
    std::filesystem::remove(PathOf("missing.txt"));
    Shortcut(kVirtualKeyO);
    EXPECT_NE(ReadAlertAfter(fDesk.Type(PathOf("missing.txt")).Key(kVirtualKeyReturn)), "");
    std::filesystem::remove(PathOf("later.txt"));
    ASSERT_NE(Document::OpenOrCreate(PathOf("later.txt")), nullptr);
    ASSERT_TRUE(Choose(kNewCommand));
    EXPECT_EQ(numberOf(Document::Front()), before + 1);
}

TEST_F(FilesTest, StyledTextSavedAsPlainTextAsksFirstAndThenShowsWhatTheFileKeeps)
{
    const std::string path = PathOf("styled.txt");
    std::filesystem::remove(path);
    Set(u"Bold words");
    RUVSetSelection(Object(), 0, 4);
    Command(kStyleCommand | kFaceBold);
    ASSERT_EQ(StyleAt(0), UInt32(kFaceBold));

    // Cancelled, nothing is written and the styles stay; agreed, the file has the letters and the window shows them
    // as the file keeps them.
    SaveAs(path);
    ASSERT_NE(SheetOf(fDocument->Window()), nullptr) << "no question about the styles";
    AnswerSheet(kPxCommandCancel);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(StyleAt(0), UInt32(kFaceBold));
    EXPECT_TRUE(fDocument->Path().empty());
    SaveAs(path);
    AnswerSheet(kPxCommandOK);
    EXPECT_EQ(Contents(path), "Bold words");
    EXPECT_EQ(fDocument->Path(), path);
    EXPECT_EQ(StyleAt(0), 0u);
    EXPECT_EQ(TextOf(), u"Bold words");
    EXPECT_FALSE(fDocument->HasChanges());

    // Text without styles is saved at once; a style given later is asked about again.
    RUVSetSelection(Object(), kRUVEndOffset, kRUVEndOffset);
    fDesk.Type("!").Run();
    Shortcut(kVirtualKeyS);
    EXPECT_EQ(SheetOf(fDocument->Window()), nullptr) << "a question about no styles";
    EXPECT_EQ(Contents(path), "Bold words!");
    RUVSetSelection(Object(), 5, 10);
    Command(kStyleCommand | kFaceItalic);
    Shortcut(kVirtualKeyS);
    AnswerSheet(kPxCommandOK);
    EXPECT_EQ(Contents(path), "Bold words!");
    EXPECT_EQ(StyleAt(6), 0u);
}

/// A styled text: a bold word, then a larger one, then plain letters of other scripts.
constexpr std::u16string_view kStyled = u"Bold größer αβγ Жж";
constexpr RUVOffset kBoldEnd = 4, kLargeStart = 5, kLargeEnd = 11;
constexpr UInt32 kLargeSize = 24;

TEST_F(FilesTest, EachFormKeepsTheTextAndTheStylesItCanHold)
{
    const struct {
        const char* name;
        bool keepsStyles;
    } forms[] = { { "styled.rtf", true }, { "styled.rtfd", true }, { "styled.rozo", true }, { "styled.utxt", false },
        { "styled.txt", false } };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string path = PathOf(form.name);
        // Another window writes the file and closes.
        Document* writer = Document::New();
        ASSERT_NE(writer, nullptr);
        RUVSetData(writer->Object(), 'utxt', kStyled.data(), kStyled.size() * sizeof(char16_t), 0, kRUVEndOffset);
        RUVSetSelection(writer->Object(), 0, kBoldEnd);
        Command(kStyleCommand | kFaceBold);
        RUVSetSelection(writer->Object(), kLargeStart, kLargeEnd);
        Command(kSizeCommand | kLargeSize);
        const UInt32 plainSize = AttributeAt(writer->Object(), kRUVSizeAttribute, 0);
        ASSERT_NE(plainSize, kLargeSize);
        ASSERT_FALSE(writer->SaveTo(path).Failed());
        writer->Close();

        Document* opened = OpenByMenu(path);
        ASSERT_NE(opened, nullptr) << "the file did not open";
        EXPECT_EQ(opened->Path(), path);
        const RUVObject object = opened->Object();
        EXPECT_EQ(TextOf(object), kStyled);
        EXPECT_FALSE(opened->HasChanges());
        EXPECT_EQ(AttributeAt(object, kRUVStyleAttribute, 0), form.keepsStyles ? UInt32(kFaceBold) : 0u);
        EXPECT_EQ(AttributeAt(object, kRUVSizeAttribute, kLargeStart), form.keepsStyles ? kLargeSize : plainSize);
        EXPECT_EQ(AttributeAt(object, kRUVStyleAttribute, kLargeEnd + 1), 0u);
        EXPECT_EQ(AttributeAt(object, kRUVSizeAttribute, kLargeEnd + 1), plainSize);
        Close(opened);
    }
    EXPECT_EQ(Contents(PathOf("styled.utxt")).size(), sizeof(char16_t) * (1 + kStyled.size()))
        << "UTF-16 after its byte-order mark";
}

/// The names of the files in a folder.
std::set<std::string> FileNamesIn(const std::filesystem::path& inFolder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
        names.insert(entry.path().filename());
    return names;
}

/// A text's runs in order: the type of each and its data.
std::vector<std::pair<RUVDataType, std::string>> RunsOf(RUVObject inObject)
{
    std::vector<std::pair<RUVDataType, std::string>> runs;
    ItemCount count = 0;
    RUVCountRunsInRange(inObject, 0, kRUVEndOffset, &count);
    for (ItemCount index = 0; index < count; ++index) {
        RUVOffset start = 0, end = 0;
        RUVDataType type = 0;
        Handle data = nullptr;
        EXPECT_EQ(
            RUVGetIndexedRunInfoFromRange(inObject, index, 0, kRUVEndOffset, &start, &end, &type, 0, nullptr), noErr);
        EXPECT_EQ(RUVGetData(inObject, start, end, &data), noErr);
        runs.emplace_back(type, data != nullptr ? std::string(*data, size_t(GetHandleSize(data))) : std::string());
        DisposeHandle(data);
    }
    return runs;
}

/// A text as its runs show it: an object stands for one object character.
std::u16string ShownText(RUVObject inObject)
{
    std::u16string text;
    for (const auto& [type, data] : RunsOf(inObject))
        if (type == 'utxt')
            text.append(reinterpret_cast<const char16_t*>(data.data()), data.size() / sizeof(char16_t));
        else
            text += u'\uFFFC';
    return text;
}

TEST_F(FilesTest, APackageKeepsTheSamplesPictureBesideItsText)
{
    const std::string path = PathOf("sample.rtfd");
    // A package that a run before this one in the process saved would hold its picture already.
    std::filesystem::remove_all(path);
    Document* writer = Document::New();
    ASSERT_NE(writer, nullptr);
    FillWithSample(writer->Object());
    const auto runs = RunsOf(writer->Object());
    ASSERT_TRUE(std::ranges::any_of(runs, [](const auto& inRun) { return inRun.first != 'utxt'; }))
        << "the sample has no picture";
    const Outcome saved = writer->SaveTo(path);
    ASSERT_FALSE(saved.Failed()) << saved.reason << " " << saved.status;
    writer->Close();
    // A picture that came in no file gets a name that says its format.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        files.insert(entry.path().filename());
    EXPECT_EQ(files, (std::set<std::string> { "text.rtf", "image1.png" }));

    Document* opened = OpenByMenu(path);
    ASSERT_NE(opened, nullptr) << "the package did not open";
    EXPECT_TRUE(RunsOf(opened->Object()) == runs) << "the text or its picture changed";
}

// A package that another program made names its text otherwise and its picture in a group of its own: the picture
// shows, and a save writes the text back into that one file, where the other program reads it too.
TEST_F(FilesTest, APackageOfAnotherProgramShowsItsPictureAndIsSavedIntoTheTextFileItWasReadFrom)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        const char* body;
        std::u16string text;
    } cases[] = {
        { "pictured.rtfd", "Hello {{\\otherpicture picture.png \\width40 \\height40\n}\\'ac}", u"Hello \uFFFC" },
        { "plain.rtfd", "Hello", u"Hello" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path package = PathOf(c.name);
        fs::create_directory(package);
        std::ofstream(package / "TXT.rtf")
            << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Sans;}\\f0 " << c.body << "}";
        std::ofstream(package / "picture.png", std::ios::binary) << kRedSquarePNG;
        const bool pictured = c.text.back() == u'\uFFFC';
        for (const char* typed : { "X", "Y" }) {
            Document* opened = OpenByMenu(package);
            ASSERT_NE(opened, nullptr) << "the package did not open";
            EXPECT_TRUE(ShownText(opened->Object()).ends_with(c.text));
            EXPECT_EQ(RunsOf(opened->Object()).back().first != 'utxt', pictured);
            RUVSetSelection(opened->Object(), 0, 0);
            TypeAndSave(typed);
            Close(opened);
            // The picture stays in the file that it came in, under its name and as its bytes were.
            EXPECT_EQ(FileNamesIn(package), (std::set<std::string> { "TXT.rtf", "picture.png" }))
                << "after typing " << typed;
            EXPECT_EQ(Contents(package / "picture.png"), kRedSquarePNG);
        }
        Document* opened = OpenByMenu(package);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(ShownText(opened->Object()), u"YX" + c.text);
        Close(opened);
    }
}

// Pictures of formats that no importer reads stay in the package: they go back under their names, byte for byte.
TEST_F(FilesTest, APackageKeepsPicturesThatItCannotShowUnderTheirNames)
{
    namespace fs = std::filesystem;
    const fs::path package = PathOf("unshown.rtfd");
    fs::create_directory(package);
    std::ofstream(package / "TXT.rtf") << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Sans;}\\f0 A"
                                       << "{{\\otherpicture photo.jpg \\width40 \\height30\n}\\'ac}B"
                                       << "{{\\otherpicture scan.tiff\n}\\'ac}C}";
    const std::map<std::string, std::string> pictures = {
        { "photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\xFF\xD9", 16) },
        { "scan.tiff", std::string("II*\0\x08\0\0\0\0\0\0\0", 12) },
    };
    for (const auto& [name, bytes] : pictures)
        std::ofstream(package / name, std::ios::binary) << bytes;
    // The text, and the bytes of each object in it.
    const auto expectKept = [&](RUVObject inObject, const char* inWhen) {
        std::vector<std::string> kept;
        for (const auto& [type, data] : RunsOf(inObject))
            if (type != 'utxt')
                kept.push_back(data);
        EXPECT_EQ(kept, (std::vector<std::string> { pictures.at("photo.jpg"), pictures.at("scan.tiff") })) << inWhen;
        EXPECT_TRUE(ShownText(inObject).ends_with(u"A\uFFFCB\uFFFCC")) << inWhen;
    };
    for (const char* typed : { "X", "Y" }) {
        Document* opened = OpenByMenu(package);
        ASSERT_NE(opened, nullptr) << "the package did not open";
        expectKept(opened->Object(), typed);
        RUVSetSelection(opened->Object(), 0, 0);
        TypeAndSave(typed);
        Close(opened);
        EXPECT_EQ(FileNamesIn(package), (std::set<std::string> { "TXT.rtf", "photo.jpg", "scan.tiff" }))
            << "after typing " << typed;
        for (const auto& [name, bytes] : pictures)
            EXPECT_EQ(Contents(package / name), bytes) << name;
    }
    Document* opened = OpenByMenu(package);
    ASSERT_NE(opened, nullptr);
    expectKept(opened->Object(), "reopened");
    EXPECT_EQ(ShownText(opened->Object()), u"YXA\uFFFCB\uFFFCC");
    // The engine's own form keeps their bytes and names too: a package saved from it holds the same files.
    const std::string own = PathOf("unshown.rozo");
    ASSERT_FALSE(opened->SaveTo(own).Failed());
    Close(opened);
    opened = OpenByMenu(own);
    ASSERT_NE(opened, nullptr);
    expectKept(opened->Object(), "in the engine's own form");
    const fs::path again = PathOf("again.rtfd");
    ASSERT_FALSE(opened->SaveTo(again).Failed());
    Close(opened);
    EXPECT_EQ(FileNamesIn(again), (std::set<std::string> { "text.rtf", "photo.jpg", "scan.tiff" }));
    for (const auto& [name, bytes] : pictures)
        EXPECT_EQ(Contents(again / name), bytes) << name;
}

TEST_F(FilesTest, APlainTextSaveKeepsUndoAndRedoAndTheWindowShowsWhatTheFileKeeps)
{
    // Text saved as it stands keeps its changes to take back and do again, as a rich-text save does.
    const std::string typed = PathOf("typed.txt");
    std::filesystem::remove(typed);
    Set(u"kept");
    RUVSetSelection(Object(), kRUVEndOffset, kRUVEndOffset);
    fDesk.Type(" words").Run();
    SaveAs(typed);
    ASSERT_EQ(Contents(typed), "kept words");
    EXPECT_TRUE(RUVCanUndo(Object(), nullptr)) << "the save threw Undo away";
    Shortcut(kVirtualKeyZ);
    EXPECT_EQ(TextOf(), u"kept");
    EXPECT_TRUE(fDocument->HasChanges());
    Shortcut(kVirtualKeyZ, true);
    EXPECT_EQ(TextOf(), u"kept words");
    EXPECT_FALSE(fDocument->HasChanges());

    // The sample's styles, sizes and picture go when the user agrees, as one change that Undo takes back; the window
    // then holds what the file gives when it is opened.
    const std::string sample = PathOf("sample.txt");
    std::filesystem::remove(sample);
    Set(u"");
    FillWithSample(Object());
    const auto styled = RunsOf(Object());
    RUVSetSelection(Object(), 3, 3);
    SaveAs(sample);
    AnswerSheet(kPxCommandOK);
    ASSERT_EQ(fDocument->Path(), sample);
    EXPECT_FALSE(fDocument->HasChanges());
    EXPECT_EQ(Selection(), std::make_pair(RUVOffset(3), RUVOffset(3)));
    std::filesystem::copy_file(sample, PathOf("sample copy.txt"), std::filesystem::copy_options::overwrite_existing);
    const Document* reopened = Document::Open(PathOf("sample copy.txt"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(TextOf(), TextOf(reopened->Object())) << "the window keeps what the file lost";
    EXPECT_TRUE(LooksOf(Object()) == LooksOf(reopened->Object())) << "the window keeps looks that the file lost";
    SelectWindow(fDocument->Window());
    fDesk.Run();
    Shortcut(kVirtualKeyZ);
    EXPECT_TRUE(RunsOf(Object()) == styled) << "Undo did not bring the picture back";
    EXPECT_TRUE(fDocument->HasChanges());
}

TEST_F(FilesTest, ADamagedFileIsRefusedWithAnAlert)
{
    // What the readers report of the damage, as they are meant to: the engine's own form announces more bytes than
    // the file holds, a package has no text, and a folder is refused where a file is asked for.
    AlsoExpect({ "EndMark", "IOSuiteInput", "LAST_EXIT", "readFromKyURLRef_insertFromFile",
        "ReadRTFDocument_CallReadRTFDoc_Err", "readFromKyURLRef_unsupportedType" });
    // A package is a folder, and this one lacks its text; the Unicode text is a folder where a file should be.
    for (const char* folder : { "damaged.rtfd", "damaged.utxt" })
        std::filesystem::create_directories(PathOf(folder));
    const struct {
        const char* name;
        std::string_view bytes;
        const char* reason;
    } files[] = { { "damaged.rtf", "plain words, not rich text", "It does not hold rich text, as its name says." },
        { "damaged.rozo", "not the engine's own form",
            "It does not hold a document in the text engine’s own form, as its name says." },
        { "damaged.rtfd", {}, "It does not hold a rich-text package, as its name says." },
        { "damaged.utxt", {}, "“damaged.utxt” is a folder." }, { "missing.txt", {}, "The file does not exist." } };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = PathOf(file.name);
        if (!file.bytes.empty())
            std::ofstream(path, std::ios::binary) << file.bytes;
        Shortcut(kVirtualKeyO);
        const std::string alert = ReadAlertAfter(fDesk.Type(path).Key(kVirtualKeyReturn));
        EXPECT_NE(alert.find("The document “" + std::string(file.name) + "” could not be opened."), std::string::npos)
            << alert;
        EXPECT_NE(alert.find(file.reason), std::string::npos) << alert;
        EXPECT_EQ(Document::All().size(), 1u) << "a window for the file";
        EXPECT_EQ(TextOf(), u"") << "the key that answered the alert reached the document";
    }
}

}
