// The workload of a text object: a long document put into a view as large as the window, its end shown.

#include "Workload.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kDocumentLines = 20000;
constexpr int kTextLines = 1000;
constexpr int kKeystrokes = 200;
constexpr SInt16 kWidth = 1000;
constexpr SInt16 kHeight = 600;

std::u16string Lines(int inCount)
{
    std::u16string text;
    for (int i = 0; i < inCount; ++i) {
        const std::string line = "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog\n";
        text.append(line.begin(), line.end());
    }
    return text;
}

/// A window whose content is one text object, drawn when the view is.
class TextWindow {
public:
    explicit TextWindow(SInt16 inWidth = kWidth)
    {
        const Rect kBounds { 60, 20, 60 + kHeight, SInt16(20 + inWidth) };
        CreateNewWindow(kDocumentWindowClass,
            kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &kBounds,
            &fWindow);
        const Rect paneBounds { 0, 0, kHeight, inWidth };
        CreateUserPaneControl(fWindow, &paneBounds, 0, &fPane);
        const PxRect frame { { 0, 0 }, { Float32(inWidth), kHeight } };
        Require(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &fText) == noErr,
            "no text object");
        const auto draw = [](EventHandlerCallRef, EventRef inEvent, void* inWindow) -> OSStatus {
            auto* self = static_cast<TextWindow*>(inWindow);
            DwContextRef context = nullptr;
            GetEventParameter(
                inEvent, kEventParamDwContextRef, typeDwContextRef, nullptr, sizeof(context), nullptr, &context);
            const Rect all { 0, 0, kHeight, self->fWidth };
            if (context != nullptr)
                RUVRedraw(self->fText, context, &all);
            ++self->fPaints;
            return noErr;
        };
        const EventTypeSpec drawEvent { kEventClassControl, kEventControlDraw };
        fWidth = inWidth;
        InstallEventHandler(GetControlEventTarget(fPane), draw, 1, &drawEvent, this, nullptr);
        ShowWindow(fWindow);
        Present(fWindow);
    }
    TextWindow(const TextWindow&) = delete;
    ~TextWindow()
    {
        RUVDeleteObject(fText);
        DisposeWindow(fWindow);
    }

    void Load(const std::u16string& inText)
    {
        RUVSetData(fText, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset);
        RUVSetSelection(fText, kRUVEndOffset, kRUVEndOffset);
        RUVFocus(fText, true);
        PxViewSetNeedsDisplay(fPane, true);
        Present(fWindow);
    }
    bool EndIsShown() const
    {
        Point end {};
        // The last line of text: after the final line feed comes an empty line that holds no character.
        return RUVOffsetToPoint(fText, static_cast<RUVOffset>(RUVDataSize(fText) / 2 - 1), &end) == noErr && end.v >= 0
            && end.v < kHeight;
    }
    /// One character typed at the end of the text through the object's key entry, and the view repainted.
    void Type(char16_t inCharacter)
    {
        const UniChar character = inCharacter;
        RUVPsuedoUnicodeKeyDown(fText, nullptr, &character, sizeof(character));
        PxViewSetNeedsDisplay(fPane, true);
        Present(fWindow);
    }
    bool EndsWith(char16_t inCharacter, int inCount) const
    {
        Handle data = nullptr;
        const auto length = static_cast<RUVOffset>(RUVDataSize(fText) / sizeof(char16_t));
        const RUVOffset start = length > static_cast<RUVOffset>(inCount) ? length - inCount : 0;
        if (RUVGetData(fText, start, kRUVEndOffset, &data) != noErr || data == nullptr)
            return false;
        const std::u16string tail(
            reinterpret_cast<const char16_t*>(*data), static_cast<size_t>(GetHandleSize(data)) / sizeof(char16_t));
        DisposeHandle(data);
        return tail == std::u16string(static_cast<size_t>(inCount), inCharacter);
    }
    int Paints() const { return fPaints; }
    RUVObject Object() const { return fText; }
    ControlRef Pane() const { return fPane; }
    WindowRef Window() const { return fWindow; }
    std::u16string Contents() const
    {
        Handle data = nullptr;
        if (RUVGetData(fText, 0, kRUVEndOffset, &data) != noErr || data == nullptr)
            return {};
        std::u16string contents(
            reinterpret_cast<const char16_t*>(*data), static_cast<size_t>(GetHandleSize(data)) / sizeof(char16_t));
        DisposeHandle(data);
        return contents;
    }
    ItemCount LineCount() const
    {
        ItemCount count = 0;
        RUVGetLineCount(fText, &count);
        return count;
    }

private:
    WindowRef fWindow = nullptr;
    ControlRef fPane = nullptr;
    RUVObject fText = nullptr;
    SInt16 fWidth = kWidth;
    int fPaints = 0;
};

void Load()
{
    const int lines = Scaled(kDocumentLines);
    const std::u16string document = Lines(lines);
    TextWindow window;
    Report(lines, [&] { window.Load(document); });
    Require(window.LineCount() > static_cast<ItemCount>(lines), "lines not laid out");
    Require(window.EndIsShown(), "end not shown");
    Require(window.Paints() > kRuns, "frames skipped");
}

const Workload sLoad("load", Load);

/// The same load of a document ten times as long, and then of the usual one, each printed after its name: a line
/// of the one should cost what a line of the other does.
void LoadLarge()
{
    constexpr int kLarger = 10;
    for (const auto& [name, count] :
        { std::pair { "large", kLarger * kDocumentLines }, std::pair { "usual", kDocumentLines } }) {
        const int lines = Scaled(count);
        const std::u16string document = Lines(lines);
        TextWindow window;
        std::printf("%s ", name);
        Report(lines, [&] { window.Load(document); });
        Require(window.LineCount() > static_cast<ItemCount>(lines), "lines not laid out");
        Require(window.EndIsShown(), "end not shown");
    }
}

const Workload sLoadLarge("load-large", LoadLarge);

void Type()
{
    TextWindow window;
    window.Load(Lines(kTextLines));
    const int keystrokes = Scaled(kKeystrokes);
    const int paintsBefore = window.Paints();
    Report(keystrokes, [&] {
        for (int i = 0; i < keystrokes; ++i)
            window.Type(u'x');
    });
    Require(window.Paints() - paintsBefore >= kRuns * keystrokes, "frames skipped");
    Require(window.EndsWith(u'x', kRuns * keystrokes), "text not typed");
    Require(window.EndIsShown(), "end not shown");
}

const Workload sType("type", Type);

/// Keystrokes at the end of a document of about a megabyte, and then of a few kilobytes, each printed after its
/// name: the one should cost what the other does. Both fill the view, so that each repaint draws as much.
void TypeLarge()
{
    constexpr int kSmallLines = 100;
    const int keystrokes = Scaled(kKeystrokes);
    for (const auto& [name, lines] : { std::pair { "large", kDocumentLines }, std::pair { "small", kSmallLines } }) {
        TextWindow window;
        window.Load(Lines(lines));
        std::printf("%s ", name);
        Report(keystrokes, [&] {
            for (int i = 0; i < keystrokes; ++i)
                window.Type(u'x');
        });
        Require(window.EndsWith(u'x', kRuns * keystrokes), "text not typed");
        Require(window.EndIsShown(), "end not shown");
    }
}

const Workload sTypeLarge("type-large", TypeLarge);

}

namespace {

/// The same keystrokes, typed into an edit field that holds the document: each goes the field's road to the text,
/// as a text-input event at the focused field.
void TypeInField()
{
    constexpr Rect kBounds { 60, 20, 60 + kHeight, 20 + kWidth };
    WindowRef window = nullptr;
    CreateNewWindow(kDocumentWindowClass,
        kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &kBounds,
        &window);
    const Rect fieldBounds { 4, 4, SInt16(kHeight - 4), SInt16(kWidth - 4) };
    const std::u16string lines = Lines(kTextLines);
    const KyStringRef document = KyStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(lines.data()), static_cast<KyIndex>(lines.size()));
    ControlRef field = nullptr;
    Require(CreateEditUnicodeTextControl(window, &fieldBounds, document, false, nullptr, &field) == noErr, "no field");
    KyRelease(document);
    ShowWindow(window);
    SetKeyboardFocus(window, field, kControlEditTextPart);
    const ControlEditTextSelectionRec end { 0x7FFF, 0x7FFF };
    SetControlData(field, kControlNoPart, kControlEditTextSelectionTag, sizeof(end), &end);
    Present(window);
    const int keystrokes = Scaled(kKeystrokes);
    const UniChar character = 'x';
    Report(keystrokes, [&] {
        for (int i = 0; i < keystrokes; ++i) {
            EventRef event = nullptr;
            CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, 0, 0, &event);
            SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, sizeof(character), &character);
            SendEventToEventTarget(event, GetControlEventTarget(field));
            ReleaseEvent(event);
            Present(window);
        }
    });
    UInt32 count = 0;
    GetControlData(field, kControlNoPart, kControlEditTextCharCountTag, sizeof(count), &count, nullptr);
    Require(count == lines.size() + static_cast<size_t>(kRuns * keystrokes), "text not typed");
    DisposeWindow(window);
}

const Workload sTypeInField("type-field", TypeInField);

}

namespace {

/// A line of a long document holds the word once, between these.
constexpr std::u16string_view kLineStart = u"Line of the document, with a ";
constexpr std::u16string_view kLineEnd = u" in it and more words to fill it up.\n";
constexpr std::u16string_view kSought = u"caf\u00e9";
constexpr std::u16string_view kReplacement = u"coffee house";
constexpr int kPlaces = 60000;

/// Replace All as the editor does it: every place of a word replaced as one change; and that change undone. The
/// figure is for both, in microseconds a place.
void ReplaceAll()
{
    const int places = Scaled(kPlaces);
    std::u16string document, replaced;
    std::vector<KyRange> ranges;
    for (int line = 0; line < places; ++line) {
        document.append(kLineStart);
        replaced.append(kLineStart).append(kReplacement).append(kLineEnd);
        ranges.push_back({ static_cast<KyIndex>(document.size()), static_cast<KyIndex>(kSought.size()) });
        document.append(kSought).append(kLineEnd);
    }
    TextWindow window;
    window.Load(document);
    const RUVObject text = window.Object();
    Report(places, [&] {
        RUVSetDataInRanges(text, reinterpret_cast<const UniChar*>(kReplacement.data()), kReplacement.size(),
            ranges.data(), ranges.size());
        Require(RUVDataSize(text) == replaced.size() * sizeof(char16_t), "not replaced");
        RUVUndo(text);
    });
    Require(window.Contents() == document, "not undone");
    RUVRedo(text);
    Require(window.Contents() == replaced, "not redone");
}

const Workload sReplaceAll("replace-all", ReplaceAll);

}

namespace {

/// The words that the lines of a document are made of, at random, and the one of them that is replaced.
constexpr std::u16string_view kWords[] = { u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta", u"eta",
    u"theta" };
constexpr std::u16string_view kWordSought = u"epsilon";
constexpr std::u16string_view kWordReplacement = u"EPS";
constexpr int kWordsALine = 12;
constexpr int kWordLines = 15000;
/// As wide as the editor's window: the lines do not surely fit it unmeasured, so that each paragraph is broken.
constexpr SInt16 kEditorWidth = 600;

/// Lines of words drawn at random, the same on every run, and the places of the sought word in them.
std::pair<std::u16string, std::vector<KyRange>> WordLines(int inLines)
{
    std::minstd_rand random(1);
    std::u16string text;
    std::vector<KyRange> places;
    for (int line = 0; line < inLines; ++line) {
        for (int word = 0; word < kWordsALine; ++word) {
            const std::u16string_view chosen = kWords[random() % std::size(kWords)];
            if (chosen == kWordSought)
                places.push_back({ static_cast<KyIndex>(text.size()), static_cast<KyIndex>(chosen.size()) });
            text.append(chosen).append(word + 1 < kWordsALine ? u" " : u"\n");
        }
    }
    return { std::move(text), std::move(places) };
}

/// Replace All of one word in a document of lines of words at random, most of which hold it, and its undo; in the
/// usual document and in one ten times as long, each printed after its name, in microseconds a place for both: a
/// place of the one should cost what a place of the other does.
void ReplaceAllLarge()
{
    constexpr int kLarger = 10;
    for (const auto& [name, count] :
        { std::pair { "large", kLarger * kWordLines }, std::pair { "usual", kWordLines } }) {
        const auto [document, places] = WordLines(Scaled(count));
        TextWindow window(kEditorWidth);
        window.Load(document);
        const RUVObject text = window.Object();
        const auto shrunk =
            static_cast<ByteCount>(document.size() - places.size() * (kWordSought.size() - kWordReplacement.size()));
        std::printf("%s ", name);
        Report(static_cast<int>(places.size()), [&] {
            RUVSetDataInRanges(text, reinterpret_cast<const UniChar*>(kWordReplacement.data()), kWordReplacement.size(),
                places.data(), places.size());
            Require(RUVDataSize(text) == shrunk * sizeof(char16_t), "not replaced");
            RUVUndo(text);
        });
        Require(window.Contents() == document, "not undone");
    }
}

const Workload sReplaceAllLarge("replace-all-large", ReplaceAllLarge);

}

namespace {

constexpr RUVCommandEventSupportOptions kSpelling =
    kRUVSupportEditCommandProcessing | kRUVSupportSpellingCommandProcessing | kRUVSupportSpellingCommandUpdating;
constexpr int kDistinctLetters = 10;
constexpr int kLetterStep = 20;

/// Lines of words that are all different and in no dictionary.
std::u16string DistinctWordLines(int inLines)
{
    std::u16string text;
    for (int word = 0; word < inLines * kWordsALine; ++word) {
        for (int letters = word + 1; letters > 0; letters /= kLetterStep)
            text += static_cast<char16_t>(u'q' + letters % kDistinctLetters);
        text += (word + 1) % kWordsALine == 0 ? u'\n' : u' ';
    }
    return text;
}

/// Leaving a selection of the whole text, which checks the spelling of each of its words: in lines of a few words
/// again and again, and in as many lines of words each used once, each printed after its name, in microseconds a
/// word. A word used again should cost far less than a word seen for the first time.
void LeaveSelection()
{
    const int lines = Scaled(kWordLines);
    for (const auto& [name, document] :
        { std::pair { "repeated", WordLines(lines).first }, std::pair { "distinct", DistinctWordLines(lines) } }) {
        TextWindow window(kEditorWidth);
        const RUVObject text = window.Object();
        // The spelling commands come to the object through its view.
        Require(RUVSetEventTarget(text, reinterpret_cast<PxObjectRef>(window.Pane())) == noErr, "no target");
        Require(RUVSetCommandEventSupport(text, kSpelling) == noErr, "no spelling");
        window.Load(document);
        std::printf("%s ", name);
        Report(lines * kWordsALine, [&] {
            RUVSetSelection(text, 0, kRUVEndOffset);
            RUVSetSelection(text, 0, 0);
        });
        Require(RUVGetSpellCheckAsYouType(text), "not checked");
    }
}

const Workload sLeaveSelection("leave-selection", LeaveSelection);

}

namespace {

/// Words of a long document of prose, each spelt right, among which the sought word stands now and then.
constexpr std::u16string_view kProse[] = { u"the", u"house", u"stood", u"at", u"end", u"of", u"a", u"long", u"street",
    u"where", u"children", u"played", u"every", u"evening", u"and", u"their", u"mothers", u"called", u"them", u"home",
    u"for", u"supper", u"under", u"old", u"trees", u"that", u"lined", u"road", u"nobody", u"remembered", u"who",
    u"planted", u"window", u"garden", u"letter", u"morning", u"quiet", u"river", u"bridge", u"market", u"bread",
    u"little", u"table", u"music", u"summer", u"winter", u"yellow", u"friend" };
constexpr std::u16string_view kProseSought = u"caf\u00e9";
constexpr std::u16string_view kProseReplacement = u"coffee";
/// A paragraph holds from the fewest words to as many more, and a word is the sought one once in so many: some
/// 40,000 paragraphs of 240 characters, 66,000 places of the word.
constexpr int kProseParagraphs = 40000;
constexpr unsigned kFewestWords = 20;
constexpr unsigned kMoreWords = 41;
constexpr unsigned kOneSoughtIn = 24;
/// The run loop counts as idle once a slice of it takes less of the processor than this share.
constexpr EventTimeout kSlice = 0.1;
constexpr double kIdleShare = 0.02;

/// The syllables of made-up words, and how many such words a varied text draws on: as many as a long document of
/// many subjects uses, more than the common words of prose.
constexpr std::u16string_view kSyllables[] = { u"ba", u"ce", u"di", u"fo", u"gu", u"ha", u"je", u"ki", u"lo", u"mu",
    u"na", u"pe", u"ri", u"so", u"tu", u"va", u"we", u"xi", u"yo", u"zu" };
constexpr unsigned kVariedWords = 30000;

/// One of the common words, or of a vocabulary of made-up words as large as a varied document's.
std::u16string WordOf(std::minstd_rand& ioRandom, bool inVaried)
{
    if (!inVaried)
        return std::u16string(kProse[ioRandom() % std::size(kProse)]);
    std::u16string word;
    for (unsigned index = ioRandom() % kVariedWords + std::size(kSyllables); index > 0; index /= std::size(kSyllables))
        word.append(kSyllables[index % std::size(kSyllables)]);
    return word;
}

/// Paragraphs of prose at random, the same on every run, and the places of the sought word in them.
std::pair<std::u16string, std::vector<KyRange>> Prose(int inParagraphs, bool inVaried)
{
    std::minstd_rand random(1);
    std::u16string text;
    std::vector<KyRange> places;
    for (int paragraph = 0; paragraph < inParagraphs; ++paragraph) {
        const unsigned words = kFewestWords + random() % kMoreWords;
        for (unsigned word = 0; word < words; ++word) {
            if (random() % kOneSoughtIn == 0) {
                places.push_back({ static_cast<KyIndex>(text.size()), static_cast<KyIndex>(kProseSought.size()) });
                text.append(kProseSought);
            } else {
                text.append(WordOf(random, inVaried));
            }
            text.append(word + 1 < words ? u" " : u"\n");
        }
    }
    return { std::move(text), std::move(places) };
}

/// The seconds of the processor that the work takes, and the run loop after it until it is idle: the checks of
/// spelling that the work leaves for idle turns count too.
double SecondsToIdle(const std::function<void()>& inWork)
{
    const std::clock_t start = std::clock();
    inWork();
    for (;;) {
        const std::clock_t before = std::clock();
        RunCurrentEventLoop(kSlice);
        if (double(std::clock() - before) / CLOCKS_PER_SEC < kIdleShare * kSlice)
            break;
    }
    return double(std::clock() - start) / CLOCKS_PER_SEC;
}

/// Replace All of a word in some ten megabytes of prose, checked for spelling as the editor checks it, then its Undo
/// and its Redo: each step is printed after its name, in seconds of the processor until the loop is idle again.
void ReplaceAllSteps(bool inVaried)
{
    const auto [document, places] = Prose(Scaled(kProseParagraphs), inVaried);
    std::u16string replaced;
    size_t from = 0;
    for (const KyRange& place : places) {
        replaced.append(document, from, static_cast<size_t>(place.location) - from).append(kProseReplacement);
        from = static_cast<size_t>(place.location) + kProseSought.size();
    }
    replaced.append(document, from);
    TextWindow window(kEditorWidth);
    const RUVObject text = window.Object();
    Require(RUVSetEventTarget(text, reinterpret_cast<PxObjectRef>(window.Pane())) == noErr, "no target");
    Require(RUVSetCommandEventSupport(text, kSpelling) == noErr, "no spelling");
    Require(RUVSetSpellCheckAsYouType(text, true) == noErr, "no spelling as one types");
    std::printf("%zu characters, %zu places\n", document.size(), places.size());
    const auto step = [&](const char* inName, const std::function<void()>& inWork) {
        std::printf("%s %.3f\n", inName, SecondsToIdle([&] {
            inWork();
            PxViewSetNeedsDisplay(window.Pane(), true);
            Present(window.Window());
        }));
        std::fflush(stdout);
    };
    step("open", [&] { window.Load(document); });
    step("replace", [&] {
        RUVSetDataInRanges(text, reinterpret_cast<const UniChar*>(kProseReplacement.data()), kProseReplacement.size(),
            places.data(), places.size());
    });
    Require(window.Contents() == replaced, "not replaced");
    step("undo", [&] { RUVUndo(text); });
    Require(window.Contents() == document, "not undone");
    step("redo", [&] { RUVRedo(text); });
    Require(window.Contents() == replaced, "not redone");
}

/// In prose of common words, and in prose of many words, each printed after its name.
void ReplaceAllStepsInProse()
{
    for (const auto& [name, varied] : { std::pair { "common", false }, std::pair { "varied", true } }) {
        std::printf("%s: ", name);
        ReplaceAllSteps(varied);
    }
}

const Workload sReplaceAllSteps("replace-all-steps", ReplaceAllStepsInProse);

}
