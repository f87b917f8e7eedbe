// The editor program on a virtual X server of the test's own, driven by xdotool: a sentence typed, saved, the last
// window closed, which ends the editor, and the file opened again shows the same, plain text keeps its letters in UTF-8
// and prints into a PDF file, keys type what the server's keyboard layout says, and the shortcut quits. Without Xvfb
// and xdotool it is skipped.

#include "Support/TestFolder.h"
#include "Support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>

namespace {

/// Where the editor puts the first line of its first window's text, below the toolbar, and the middle of that window.
constexpr Rect kFirstLine { 119, 62, 139, 660 };
/// Right of where the caret of an empty document stands.
constexpr Rect kEmptyLine { 119, 74, 139, 660 };
constexpr DwPoint kBelowTheText { 300, 450 };
constexpr Rect kContentMiddle { 340, 370, 341, 371 };
constexpr UInt32 kWhite = 0xFFFFFFFF;
/// Longer than two blinks of the caret, and how often a picture is taken in that time.
constexpr auto kBlinksAndMore = std::chrono::milliseconds(2500);
constexpr auto kLookInterval = std::chrono::milliseconds(40);

/// xdotool types a letter that no key has by binding a spare key code to it for about a quarter of the delay between
/// keys, and a program types the letter only if its X reader asks what the code means before the code is unbound: a
/// binding that is gone cannot be read. On a busy machine the reader may wake some tens of milliseconds late, and
/// several times later in a build with a sanitizer, so the keys come no faster than that.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlowBuildFactor = 3;
#else
constexpr int kSlowBuildFactor = 1;
#endif
constexpr int kSpareKeyDelay = 120 * kSlowBuildFactor;

const char kSentence[] = "The quick brown fox jumps over the lazy dog, 42 times.";

std::string Contents(const std::string& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::vector<UInt32> White(const Rect& inArea)
{
    return std::vector<UInt32>(size_t((inArea.bottom - inArea.top) * (inArea.right - inArea.left)), kWhite);
}

class XEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::IsAvailable())
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        ASSERT_TRUE(fX.Start()) << "the X server did not start";
    }

    /// A path in the test's folder where no file stands yet, though an earlier round of the test left one there.
    static std::string FreshPath(const std::string& inName)
    {
        const std::string path = TestFolder() + "/" + inName;
        std::filesystem::remove(path);
        return path;
    }

    void Do(const std::string& inCommands) const { ASSERT_TRUE(fX.Do(inCommands)) << inCommands; }

    /// Saves with the shortcut, and the file comes to hold what it should.
    void SaveAndExpect(const std::string& inPath, const std::string& inContents) const
    {
        Do("sleep 0.5 key ctrl+s");
        EXPECT_TRUE(XServer::Eventually([&] { return Contents(inPath) == inContents; })) << Contents(inPath);
    }

    /// The editor on a new file, with the environment's settings as given, once its window has come up.
    pid_t LaunchOnNewFile(
        const std::string& inPath, const std::vector<std::pair<std::string, std::string>>& inSettings = {})
    {
        const pid_t editor = fX.Launch("editor", { EDITOR_PATH, inPath }, inSettings);
        EXPECT_TRUE(fX.Shows(kEmptyLine, White(kEmptyLine))) << "the editor's window did not come up";
        return editor;
    }

    /// Types letters that no key of the layout has, each through a spare key.
    void TypeThroughSpareKeys(const std::string& inLetters) const
    {
        Do("type --delay " + std::to_string(kSpareKeyDelay) + " '" + inLetters + "'");
    }

    /// Every picture of an area seen over two blinks of the caret: the caret on and off, and any picture taken while
    /// the program was still drawing, which a busy machine makes likelier.
    std::vector<std::vector<UInt32>> Looks(const Rect& inArea) const
    {
        std::vector<std::vector<UInt32>> looks;
        for (const auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < kBlinksAndMore; std::this_thread::sleep_for(kLookInterval)) {
            std::vector<UInt32> look = fX.Pixels(inArea);
            if (std::ranges::find(looks, look) == looks.end())
                looks.push_back(std::move(look));
        }
        return looks;
    }

    /// The area comes to look as it did in one of the pictures.
    bool ShowsOneOf(const Rect& inArea, const std::vector<std::vector<UInt32>>& inLooks) const
    {
        return XServer::Eventually([&] { return std::ranges::find(inLooks, fX.Pixels(inArea)) != inLooks.end(); });
    }

    /// Puts the caret at the end of the text, where typing left it.
    void ClickBelowTheText() const { Do("mousemove " + XServer::At(kBelowTheText) + " click 1"); }

    /// Quits with the shortcut: the editor ends, and well.
    void Quit(pid_t inEditor)
    {
        Do("key ctrl+q");
        ExpectEnded(inEditor);
    }

    void ExpectEnded(pid_t inEditor)
    {
        int status = -1;
        ASSERT_TRUE(fX.Ended(inEditor, &status)) << "the editor did not quit";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS) << "status " << status;
    }

    XServer fX;
};

TEST_F(XEditorTest, ATypedSentenceIsSavedAndOpensAgainUnchanged)
{
    const std::string path = FreshPath("typed.txt");
    const pid_t editor = fX.Launch("editor", { EDITOR_PATH, path });
    ASSERT_TRUE(fX.Shows(kEmptyLine, White(kEmptyLine))) << "the editor's window did not come up";

    Do(std::string("type --delay 20 '") + kSentence + "'");
    ASSERT_TRUE(fX.Changes(kEmptyLine, White(kEmptyLine))) << "the typing did not show";
    Do("key ctrl+s");
    EXPECT_TRUE(XServer::Eventually([&] { return Contents(path) == kSentence; })) << Contents(path);
    ClickBelowTheText();
    const std::vector<std::vector<UInt32>> typed = Looks(kFirstLine);

    // Closing the last window quits; the file is opened again in a new editor's blank window.
    Do("key ctrl+w");
    ExpectEnded(editor);
    const pid_t again = fX.Launch("editor", { EDITOR_PATH });
    ASSERT_TRUE(fX.Shows(kEmptyLine, White(kEmptyLine))) << "the editor's window did not come up";
    Do("key ctrl+o");
    // The question of a path comes up with its field focused and empty.
    Do("sleep 0.5 type --delay 10 '" + path + "'");
    Do("key Return");
    ASSERT_TRUE(fX.Changes(kEmptyLine, White(kEmptyLine))) << "the file did not open in the blank window";
    // Once the sheet that asked for the path has gone.
    Do("sleep 1");
    ClickBelowTheText();
    EXPECT_TRUE(ShowsOneOf(kFirstLine, typed)) << "the opened file does not show what was typed";
    EXPECT_EQ(Contents(path), kSentence);

    Quit(again);
}

TEST_F(XEditorTest, PlainTextIsReadAndSavedAsUtf8)
{
    const std::string path = FreshPath("letters.txt");
    const std::string printed = FreshPath("letters.pdf");
    const std::string letters = "café αβγ €\nЖ";
    std::ofstream(path, std::ios::binary) << letters;
    const pid_t editor = fX.Launch("editor", { EDITOR_PATH, path });
    ASSERT_TRUE(fX.Shows(kContentMiddle, White(kContentMiddle))) << "the editor's window did not come up";
    ASSERT_TRUE(fX.Changes(kEmptyLine, White(kEmptyLine))) << "the file did not open";
    // The caret stands at the start of the text that was read.
    Do("type --delay 20 'ok '");
    Do("key ctrl+s");
    EXPECT_TRUE(XServer::Eventually([&] { return Contents(path) == "ok " + letters; })) << Contents(path);
    // Printing goes into a PDF file beside the document, and a sheet that Return closes says so.
    Do("key ctrl+p");
    EXPECT_TRUE(XServer::Eventually([&] { return Contents(printed).starts_with("%PDF"); }));
    Do("sleep 0.5 key Return");
    Quit(editor);
}

TEST_F(XEditorTest, KeysTypeWhatTheServersLayoutSays)
{
    const std::string path = FreshPath("layouts.txt");
    const pid_t editor = LaunchOnNewFile(path);
    // xdotool binds a spare key for a moment to each letter that the layout lacks, and types it there: at a pace that
    // a slow build reads before the spare keys come round again.
    const std::string letters = "Grüße, καλημέρα, привет zy";
    Do("type --delay 40 '" + letters + "'");
    Do("key ctrl+s");
    ASSERT_TRUE(XServer::Eventually([&] { return Contents(path) == letters; })) << Contents(path);
    // In the German layout z and y trade places, and ü and ß have keys of their own; its dead keys and the compose
    // key on AltGr make letters of sequences. A dead key before a blank types its accent, and before a key that it
    // does not go with, the accent and that key's character.
    ASSERT_TRUE(fX.SetKeyboardLayout("de -option compose:ralt"));
    Do("sleep 0.5 type --delay 20 ' zyüß'");
    Do("key --delay 20 dead_acute e dead_circumflex o dead_acute space Multi_key o e dead_circumflex x");
    SaveAndExpect(path, letters + " zyüßéô´œ^x");
    Quit(editor);
}

TEST_F(XEditorTest, TheOptionKeyTypesTheLayoutsThirdLevelOrWhereItHasNoneTheBuiltInAccents)
{
    const std::string path = FreshPath("option.txt");
    ASSERT_TRUE(fX.SetKeyboardLayout("us"));
    const pid_t editor = LaunchOnNewFile(path);
    // The US layout gives Alt no level: it types the built-in layout's five accents as dead keys.
    Do("key --delay 20 alt+u u alt+e e alt+grave a alt+i i alt+n n alt+e space alt+u q alt+s");
    const std::string accented = "üéàîñ´¨qs";
    SaveAndExpect(path, accented);
    // The German layout's own third level stays its own.
    ASSERT_TRUE(fX.SetKeyboardLayout("de"));
    Do("sleep 0.5 key --delay 20 ISO_Level3_Shift+q alt+q ISO_Level3_Shift+e");
    SaveAndExpect(path, accented + "@@€");
    Quit(editor);
}

TEST_F(XEditorTest, LettersThatNoKeyHasTypeExactlyInEachOfTwoProgramsThatFollowTheSameKeymap)
{
    // Both programs see each binding of a spare key, and share the user's caches, but only the one in front gets the
    // presses; each has keys of its own for the letters.
    const std::string first = FreshPath("first.txt");
    const pid_t behind = LaunchOnNewFile(first);
    TypeThroughSpareKeys("αβγδε");
    ASSERT_TRUE(fX.Changes(kEmptyLine, White(kEmptyLine))) << "the typing did not show";
    const std::string second = FreshPath("second.txt");
    const pid_t front = fX.Launch("front", { EDITOR_PATH, second });
    Do("search --sync --pid " + std::to_string(front));
    ASSERT_TRUE(fX.Shows(kEmptyLine, White(kEmptyLine))) << "the second editor's window did not come up";
    std::string letters;
    for (int round = 0; round < 3; ++round)
        letters += "üß€éñ αβγ ";
    TypeThroughSpareKeys(letters);
    SaveAndExpect(second, letters);
    Do("search --sync --pid " + std::to_string(behind) + " --class plexa windowraise");
    ClickBelowTheText();
    TypeThroughSpareKeys(letters);
    SaveAndExpect(first, "αβγδε" + letters);
    Quit(behind);
}

TEST_F(XEditorTest, KeysTypedWhileALongFileOpensAndWhileItsWordsAreCheckedAllArrive)
{
    // Lines of made-up words, each in no dictionary: opening them takes a while, and so does checking them all.
    constexpr int kLines = 4000;
    constexpr int kWordsALine = 12;
    const std::string consonants = "bcdfghjklmnpqrstvwxz";
    std::string text;
    for (int word = 0; word < kLines * kWordsALine; ++word) {
        for (int letters = word + 1000; letters > 0; letters /= int(consonants.size()))
            text += consonants[size_t(letters) % consonants.size()];
        text += (word + 1) % kWordsALine == 0 ? '\n' : ' ';
    }
    const std::string path = FreshPath("long.txt");
    std::ofstream(path, std::ios::binary) << text;
    const pid_t editor = fX.Launch("editor", { EDITOR_PATH, path });
    // Typed as soon as the editor's window is there, before its text shows.
    Do("search --sync --pid " + std::to_string(editor));
    Do("type --delay 20 'ab'");
    ASSERT_TRUE(fX.Changes(kEmptyLine, White(kEmptyLine))) << "the file did not open";
    // Leaving a selection of the whole text checks all its words; the keys typed meanwhile go in where they were typed.
    Do("sleep 0.5 key ctrl+a Left type --delay 20 'cd'");
    SaveAndExpect(path, "cdab" + text);
    Quit(editor);
}

TEST_F(XEditorTest, ManyLettersThatNoKeyHasTypeExactlyWhileTheEditorFallsBehind)
{
    const std::string path = FreshPath("burst.txt");
    const pid_t editor = LaunchOnNewFile(path);
    // Twice as many letters as there are spare keys, each bound for a moment, typed faster than the editor takes the
    // first of them, while it loads their font: every key types what was bound when it was pressed, which the X server
    // answers at the press, however late the X reader asks.
    const std::string letters = "東西南北春夏秋冬赤青黄白黒緑紫金銀銅鉄鉛錫亜水硫炭素窒酸光影";
    Do("type --delay 20 '" + letters + "'");
    SaveAndExpect(path, letters);
    Quit(editor);
}

TEST_F(XEditorTest, LettersThatNoKeyHasTypeExactlyThoughWhatEachKeyMeantIsLongInComing)
{
    // What each key meant waits for the reader for longer than a quick look would, over more keys than a few dozen
    // questions held at the server would last for: the reader does not give up and ask after it late, when the key
    // means another letter.
    const std::string path = FreshPath("held.txt");
    const pid_t editor = LaunchOnNewFile(path, { { "PLEXA_X_WITNESS_DELAY", "1000" } });
    const std::string letters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    Do("type --delay 20 '" + letters + "'");
    SaveAndExpect(path, letters);
    Quit(editor);
}

TEST_F(XEditorTest, LettersThatNoKeyHasTypeExactlyThoughTheReaderWakesLongAfterEachOfThem)
{
    // The X reader waits before each event that it reads for longer than xdotool keeps a spare key bound: what each
    // key meant must be known without asking after it.
    const std::string path = FreshPath("late.txt");
    const pid_t editor = LaunchOnNewFile(path, { { "PLEXA_X_READER_DELAY", "30" } });
    const std::string letters = "αβγδεζηθικλμνξοπρστυφχψω";
    Do("type --delay 20 '" + letters + "'");
    SaveAndExpect(path, letters);
    Quit(editor);
}

}
