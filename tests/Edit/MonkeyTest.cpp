// Random editing in a document window: typing, deleting, moving and extending the selection, styles, cut and paste,
// long runs of undo and redo, and saves in every form between them. The sanitizers judge the memory; each run of undos
// and the redos after it must give back the text that it began with, and each save in the engine's own form must read
// back as the document's text. PLEXA_MONKEY_STEPS and PLEXA_MONKEY_SEED make a longer or another run.

#include "EditorFixture.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

int Setting(const char* inName, int inUsual)
{
    const char* value = std::getenv(inName);
    return value != nullptr ? std::atoi(value) : inUsual;
}

constexpr const char* kWords[] = { "word ", "The quick brown fox ", "a", "Z", "12345", "jumps over ", "-", "XYZ" };
constexpr UInt32 kStyles[] = { kStyleCommand | kFaceBold, kStyleCommand | kFaceItalic, kStyleCommand | kFaceUnderline };
constexpr const char* kForms[] = { "rozo", "rtf", "rtfd", "txt" };
constexpr int kRichText = 1;
constexpr int kRichTextPackage = 2;
/// At most this many undos in a run, a few more than the list keeps.
constexpr int kLongestRun = 40;

/// What a run did, for the line that a long run prints at its end.
struct Counts {
    int steps = 0;
    int undos = 0;
    int redos = 0;
    int saves[std::size(kForms)] {};
    int readBack = 0;
};

class EditMonkeyTest : public EditorFixture, public testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // A spelling mark keeps its place over a span that an edit replaced, so it may come to lie across a
        // paragraph's end, where the layout gives no bounds for its underline, and says so.
        AlsoExpect({ "src/Dozazirudu/Unicode/UnicodeDozazirudu.cpp: Plexa: status == noErr && count > 0" });
    }

    int Below(int inLimit) { return static_cast<int>(fRandom() % static_cast<unsigned>(inLimit)); }

    /// A key with or without shift, or with the command key: the caret keys, both deletions and a return.
    void AnyKey()
    {
        constexpr UInt16 kKeys[] = { kVirtualKeyLeftArrow, kVirtualKeyRightArrow, kVirtualKeyUpArrow,
            kVirtualKeyDownArrow, kVirtualKeyDelete, kVirtualKeyForwardDelete, kVirtualKeyReturn, kVirtualKeyHome,
            kVirtualKeyEnd };
        constexpr DwSEventFlags kModifiers[] = { 0, 0, kDwSFlagShift, kDwSFlagShift, kDwSFlagCommand,
            DwSEventFlags(kDwSFlagCommand | kDwSFlagShift) };
        fDesk.Key(kKeys[Below(std::size(kKeys))], kModifiers[Below(std::size(kModifiers))]).Run();
    }

    void AnySelection()
    {
        const auto length = RUVOffset(TextOf().size());
        const auto start = RUVOffset(Below(int(length) + 1));
        RUVSetSelection(Object(), start, start + RUVOffset(Below(int(length - start) + 1)));
    }

    void Save()
    {
        const int form = Below(std::size(kForms));
        // The rich-text writer takes no empty text.
        if (TextOf().empty() && (form == kRichText || form == kRichTextPackage))
            return;
        const std::string path = TestFolder() + "/monkey." + kForms[form];
        ASSERT_FALSE(fDocument->SaveTo(path).Failed()) << path;
        ++fCounts.saves[form];
        if (form != 0)
            return;
        // Read into a document of its own, which leaves this one in front.
        RUVObject read = nullptr;
        const PxRect frame { { 0, 0 }, { 400, 300 } };
        ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &read), noErr);
        const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(path.c_str()), KyIndex(path.size()), false));
        EXPECT_EQ(RUVSetDataFromKyURLRef(read, url.Get(), 0, 0), noErr);
        EXPECT_EQ(TextOf(read), TextOf()) << "step " << fCounts.steps;
        RUVDeleteObject(read);
        ++fCounts.readBack;
    }

    /// Undoes a run of edits, saving now and then between the steps, and redoes as many.
    void UndoAndRedo()
    {
        const std::u16string before = TextOf();
        int undone = 0;
        for (const int run = Below(kLongestRun) + 1; undone < run && RUVCanUndo(Object(), nullptr); ++undone) {
            Shortcut(kVirtualKeyZ);
            SaveNowAndThen();
        }
        for (int redo = 0; redo < undone; ++redo) {
            EXPECT_TRUE(RUVCanRedo(Object(), nullptr)) << "step " << fCounts.steps << ", redo " << redo;
            Shortcut(kVirtualKeyZ, true);
            SaveNowAndThen();
        }
        fCounts.undos += undone;
        fCounts.redos += undone;
        EXPECT_EQ(TextOf(), before) << "step " << fCounts.steps;
    }

    void SaveNowAndThen()
    {
        if (Below(8) == 0)
            Save();
    }

    void AddStep()
    {
        switch (Below(14)) {
        case 0:
        case 1:
        case 2: fDesk.Type(kWords[Below(std::size(kWords))]).Run(); break;
        case 3:
        case 4: AnyKey(); break;
        case 5: AnySelection(); break;
        case 6: Command(kStyles[Below(std::size(kStyles))]); break;
        case 7: Command(Below(2) != 0 ? kSelectAllCommand : kPlainCommand); break;
        case 8: Shortcut(kVirtualKeyX); break;
        case 9: Shortcut(Below(2) != 0 ? kVirtualKeyV : kVirtualKeyC); break;
        case 10:
        case 11: UndoAndRedo(); break;
        case 12: Shortcut(kVirtualKeyZ, Below(2) != 0); break;
        default: Save();
        }
        ++fCounts.steps;
    }

    const unsigned fSeed = static_cast<unsigned>(Setting("PLEXA_MONKEY_SEED", 0)) + GetParam();
    std::mt19937 fRandom { fSeed };
    Counts fCounts;
};

TEST_P(EditMonkeyTest, EditsUndoneRedoneAndSavedKeepTheDocument)
{
    const int steps = Setting("PLEXA_MONKEY_STEPS", 200);
    while (fCounts.steps < steps && !HasFailure())
        AddStep();
    std::printf("Seed %u: %d steps, %d undos, %d redos, saves %d rozo (%d read back), %d rtf, %d rtfd, %d txt\n", fSeed,
        fCounts.steps, fCounts.undos, fCounts.redos, fCounts.saves[0], fCounts.readBack, fCounts.saves[1],
        fCounts.saves[2], fCounts.saves[3]);
    EXPECT_GT(fCounts.undos, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditMonkeyTest, testing::Values(1u, 2u, 3u));

}
