// The spelling plug-in: words found with the Unicode word breaks, checked against the system's dictionaries of
// the chosen language, with the user's learned words kept in a private file and the ignored words of each document.

#include "Dozazirudu/Document/SpellCheckerInterface.h"
#include "SpellingPanel.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyUUID.h>

#include <hunspell/hunspell.h>
#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr char kDictionaryFolder[] = "/usr/share/hunspell/";
constexpr char kDefaultLanguage[] = "en_US";
constexpr char kLearnedWordsFile[] = "Plexa/LearnedWords";
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;
// The word-break statuses of words made of letters.
constexpr int32_t kLetterWordFirst = UBRK_WORD_LETTER;
constexpr int32_t kLetterWordLimit = UBRK_WORD_LETTER_LIMIT;
// The underline: dots of this size, this far apart, in red.
constexpr float kDotSize = 2.0f;
constexpr float kDotPitch = 4.0f;
constexpr float kMarkRed = 0.9f;
constexpr float kMarkGreenBlue = 0.1f;
constexpr KyRange kNotFound = { 0, 0 };
/// The most answers a dictionary remembers before it forgets them all and starts again: enough for the words of any
/// real text, few enough that a text of words all different costs little memory.
constexpr size_t kMostRememberedAnswers = 1 << 15;
/// The longest string whose answer a document remembers: a word as it is typed, or one of a text left.
constexpr size_t kLongestRememberedString = 64;

std::u16string CharactersOf(KyStringRef inString)
{
    std::u16string characters(static_cast<size_t>(KyStringGetLength(inString)), u'\0');
    KyStringGetCharacters(inString, KyRange { 0, static_cast<KyIndex>(characters.size()) },
        reinterpret_cast<UniChar*>(characters.data()));
    return characters;
}

/// The UTF-8 form of the characters, into bytes whose room is kept from one call to the next.
void Utf8Into(std::u16string_view inCharacters, std::string& outBytes)
{
    outBytes.resize(inCharacters.size() * 3 + 1);
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8(outBytes.data(), static_cast<int32_t>(outBytes.size()), &length, inCharacters.data(),
        static_cast<int32_t>(inCharacters.size()), &error);
    outBytes.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
}

std::string Utf8Of(std::u16string_view inCharacters)
{
    std::string bytes;
    Utf8Into(inCharacters, bytes);
    return bytes;
}

std::u16string LowerCase(std::u16string_view inCharacters)
{
    std::u16string lower(inCharacters.size() * 2 + 1, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), inCharacters.data(),
        static_cast<int32_t>(inCharacters.size()), "", &error);
    lower.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
    return lower;
}

KyStringRef StringOfUtf8(const char* inBytes)
{
    return KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inBytes),
        static_cast<KyIndex>(std::char_traits<char>::length(inBytes)), kKyStringEncodingUTF8, false);
}

/// Hashes a string and its views alike, so that a cache is asked with a view and copies the string only to keep it.
template<typename Character>
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::basic_string_view<Character> inText) const
    {
        return std::hash<std::basic_string_view<Character>>()(inText);
    }
};
template<typename Character, typename Answer>
using AnswersOf = std::unordered_map<std::basic_string<Character>, Answer, ViewHash<Character>, std::equal_to<>>;

std::filesystem::path LearnedWordsPath()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        return std::filesystem::path(config) / kLearnedWordsFile;
    const char* home = std::getenv("HOME");
    return home != nullptr && *home == '/' ? std::filesystem::path(home) / ".config" / kLearnedWordsFile
                                           : std::filesystem::path();
}

/// One dictionary of a language, with the words the user taught it.
class Dictionary {
public:
    explicit Dictionary(const std::string& inLanguage)
    {
        const std::string base = kDictionaryFolder + inLanguage;
        if (std::filesystem::exists(base + ".aff") && std::filesystem::exists(base + ".dic"))
            fHandle = Hunspell_create((base + ".aff").c_str(), (base + ".dic").c_str());
        std::ifstream learned(LearnedWordsPath());
        for (std::string word; std::getline(learned, word);)
            Add(word);
    }
    ~Dictionary()
    {
        if (fHandle != nullptr)
            Hunspell_destroy(fHandle);
    }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    bool IsOpen() const { return fHandle != nullptr; }
    /// Each word is looked up once: texts use their words again and again, and a look-up costs far more than
    /// finding its answer again.
    bool Knows(std::u16string_view inWord)
    {
        if (fHandle == nullptr)
            return true;
        Utf8Into(inWord, fBytes);
        if (const auto answer = fAnswers.find(std::string_view(fBytes)); answer != fAnswers.end())
            return answer->second;
        if (fAnswers.size() >= kMostRememberedAnswers)
            fAnswers.clear();
        const bool knows = Hunspell_spell(fHandle, fBytes.c_str()) != 0;
        fAnswers.emplace(fBytes, knows);
        return knows;
    }
    void Add(const std::string& inWord)
    {
        if (fHandle == nullptr || inWord.empty())
            return;
        Hunspell_add(fHandle, inWord.c_str());
        // The new word may make other answers right too: the forms that the dictionary's rules make from it.
        fAnswers.clear();
    }
    std::vector<std::string> Guesses(const std::string& inWord) const
    {
        std::vector<std::string> guesses;
        if (fHandle == nullptr)
            return guesses;
        char** list = nullptr;
        const int count = Hunspell_suggest(fHandle, &list, inWord.c_str());
        for (int index = 0; index < count; ++index)
            guesses.emplace_back(list[index]);
        Hunspell_free_list(fHandle, &list, count);
        return guesses;
    }

private:
    Hunhandle* fHandle = nullptr;
    /// Whether the dictionary knows each word asked since it last changed.
    AnswersOf<char, bool> fAnswers;
    /// The bytes of the word asked last.
    std::string fBytes;
};

void LearnInDictionary(KyStringRef inWord);

/// The state of the process's one checker: its language, its panel and the ignored words of each document.
struct Checker : SpellingPanelClient {
    std::string language = kDefaultLanguage;
    std::unique_ptr<Dictionary> dictionary = std::make_unique<Dictionary>(kDefaultLanguage);
    SInt32 lastTag = 0;
    std::map<SInt32, std::set<std::u16string>> ignored;
    /// For each document, the answers for the short strings checked from their start since its ignored words and
    /// the dictionary last changed: a text is checked a word at a time, and most texts use their words again.
    std::map<SInt32, AnswersOf<char16_t, KyRange>> answers;
    /// The engine's record, given with each checker object; the panel's requests go through it.
    const CSCCallBacks* callBacks = nullptr;
    SpellingPanel panel { *this };

    bool IsMisspelt(std::u16string_view inWord, SInt32 inTag)
    {
        const auto ignoredWords = ignored.find(inTag);
        if (ignoredWords != ignored.end() && !ignoredWords->second.empty()
            && ignoredWords->second.contains(LowerCase(inWord)))
            return false;
        return !dictionary->Knows(inWord);
    }

    std::vector<std::string> GuessesFor(KyStringRef inWord) override
    {
        return dictionary->Guesses(Utf8Of(CharactersOf(inWord)));
    }
    void Change(KyStringRef inWord) override
    {
        if (callBacks != nullptr && callBacks->change != nullptr)
            callBacks->change(inWord, callBacks->userData);
    }
    void FindNext() override
    {
        if (callBacks != nullptr && callBacks->check != nullptr)
            callBacks->check(callBacks->userData);
    }
    void Ignore(KyStringRef inWord) override
    {
        if (callBacks != nullptr && callBacks->ignore != nullptr)
            callBacks->ignore(inWord, callBacks->userData);
    }
    /// A learned word is also ignored in the document, which takes its marks away there.
    void Learn(KyStringRef inWord) override
    {
        LearnInDictionary(inWord);
        Ignore(inWord);
    }
};

Checker& TheChecker()
{
    static auto* const sChecker = new Checker;
    return *sChecker;
}

/// The word breaks, made once and given each text in turn: making them reads their rules again, which costs more
/// than checking a word, and text is checked a word at a time as it is typed. Null when they cannot be made, as when
/// memory ran short: the next check makes them again.
UBreakIterator* WordBreaks()
{
    static std::atomic<UBreakIterator*> sWords { nullptr };
    return KeptOnceFound(
        sWords,
        []() -> UBreakIterator* {
            UErrorCode error = U_ZERO_ERROR;
            UBreakIterator* words = ubrk_open(UBRK_WORD, "", nullptr, 0, &error);
            if (U_SUCCESS(error))
                return words;
            ubrk_close(words);
            return nullptr;
        },
        ubrk_close);
}

/// The first misspelt word at or after a start, or an empty range; counts the words it passed when asked.
KyRange FirstMisspelling(std::u16string_view inText, SInt32 inStart, SInt32 inTag, SInt32* outWordCount)
{
    UBreakIterator* words = WordBreaks();
    UErrorCode error = U_ZERO_ERROR;
    if (words != nullptr)
        ubrk_setText(words, inText.data(), static_cast<int32_t>(inText.size()), &error);
    if (words == nullptr || U_FAILURE(error))
        return kNotFound;
    SInt32 count = 0;
    KyRange found = kNotFound;
    for (int32_t start = ubrk_first(words), end = ubrk_next(words); end != UBRK_DONE;
         start = end, end = ubrk_next(words)) {
        const int32_t status = ubrk_getRuleStatus(words);
        if (status < kLetterWordFirst || status >= kLetterWordLimit)
            continue;
        ++count;
        if (start >= inStart && TheChecker().IsMisspelt(inText.substr(start, end - start), inTag)) {
            found = KyRange { start, end - start };
            break;
        }
    }
    if (outWordCount != nullptr)
        *outWordCount = count;
    return found;
}

KyArrayRef StringsOf(const std::vector<std::string>& inWords)
{
    KyMutableArrayRef array = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    for (const std::string& word : inWords) {
        KyStringRef string = StringOfUtf8(word.c_str());
        KyArrayAppendValue(array, string);
        KyRelease(string);
    }
    return array;
}

KyStringRef WindowKey()
{
    return KYSTR("window");
}

// The entries of the table.

SInt32 QueryInterface(void* inThis, KyUUIDBytes inInterfaceID, void** outInterface)
{
    KyUUIDRef wanted = CopySpellCheckerUUID(kSpellCheckerInterfaceID);
    const KyUUIDBytes bytes = KyUUIDGetUUIDBytes(wanted);
    KyRelease(wanted);
    const bool matches = std::equal(std::begin(bytes.bytes), std::end(bytes.bytes), std::begin(inInterfaceID.bytes));
    *outInterface = matches ? inThis : nullptr;
    return matches ? noErr : static_cast<SInt32>(paramErr);
}

UInt32 Count(void* /*inThis*/)
{
    return 1;
}

void ShowPanel(void* /*inThis*/)
{
    TheChecker().panel.Show();
}

Boolean IsPanelVisible(void* /*inThis*/)
{
    return TheChecker().panel.IsVisible();
}

void HidePanel(void* /*inThis*/)
{
    TheChecker().panel.Hide();
}

SInt32 UniqueTag(void* /*inThis*/)
{
    return ++TheChecker().lastTag;
}

KyRange CheckInDocument(void* /*inThis*/, KyStringRef inString, SInt32 inStart, KyStringRef /*inLanguage*/,
    Boolean inWrap, SInt32 inTag, SInt32* outWordCount)
{
    if (inString == nullptr)
        return kNotFound;
    // A string made over characters held elsewhere is read where they are.
    std::u16string copy;
    const auto* direct = reinterpret_cast<const char16_t*>(KyStringGetCharactersPtr(inString));
    if (direct == nullptr)
        copy = CharactersOf(inString);
    const std::u16string_view text =
        direct != nullptr ? std::u16string_view(direct, size_t(KyStringGetLength(inString))) : copy;
    const bool remembered = inStart <= 0 && outWordCount == nullptr && text.size() <= kLongestRememberedString;
    auto& answers = TheChecker().answers[inTag];
    if (remembered)
        if (const auto answer = answers.find(text); answer != answers.end())
            return answer->second;
    KyRange found = FirstMisspelling(text, std::max<SInt32>(inStart, 0), inTag, outWordCount);
    if (found.length == 0 && inWrap && inStart > 0)
        found = FirstMisspelling(text, 0, inTag, nullptr);
    if (remembered) {
        if (answers.size() >= kMostRememberedAnswers)
            answers.clear();
        answers.emplace(text, found);
    }
    return found;
}

KyRange CheckString(void* inThis, KyStringRef inString, SInt32 inStart)
{
    return CheckInDocument(inThis, inString, inStart, nullptr, false, 0, nullptr);
}

SInt32 CountWords(void* /*inThis*/, KyStringRef inString, KyStringRef /*inLanguage*/)
{
    SInt32 count = 0;
    if (inString != nullptr) {
        const std::u16string text = CharactersOf(inString);
        FirstMisspelling(text, static_cast<SInt32>(text.size()) + 1, 0, &count);
    }
    return count;
}

void ShowWord(void* /*inThis*/, KyStringRef inWord)
{
    TheChecker().panel.ShowWord(inWord);
}

void IgnoreWord(void* /*inThis*/, KyStringRef inWord, SInt32 inTag)
{
    if (inWord == nullptr)
        return;
    TheChecker().ignored[inTag].insert(LowerCase(CharactersOf(inWord)));
    TheChecker().answers.erase(inTag);
}

KyArrayRef IgnoredWords(void* /*inThis*/, SInt32 inTag)
{
    std::vector<std::string> words;
    for (const std::u16string& word : TheChecker().ignored[inTag])
        words.push_back(Utf8Of(word));
    return StringsOf(words);
}

void SetIgnoredWords(void* /*inThis*/, KyArrayRef inWords, SInt32 inTag)
{
    auto& words = TheChecker().ignored[inTag];
    words.clear();
    for (KyIndex index = 0; inWords != nullptr && index < KyArrayGetCount(inWords); ++index)
        words.insert(LowerCase(CharactersOf(static_cast<KyStringRef>(KyArrayGetValueAtIndex(inWords, index)))));
    TheChecker().answers.erase(inTag);
}

KyArrayRef GuessesForWord(void* /*inThis*/, KyStringRef inWord)
{
    return StringsOf(inWord != nullptr ? TheChecker().dictionary->Guesses(Utf8Of(CharactersOf(inWord)))
                                       : std::vector<std::string>());
}

KyArrayRef Completions(
    void* /*inThis*/, KyRange /*inRange*/, KyStringRef /*inString*/, KyStringRef /*inLanguage*/, SInt32 /*inTag*/)
{
    return StringsOf({});
}

void CloseDocument(void* /*inThis*/, SInt32 inTag)
{
    TheChecker().ignored.erase(inTag);
    TheChecker().answers.erase(inTag);
}

KyStringRef GetLanguage(void* /*inThis*/)
{
    return StringOfUtf8(TheChecker().language.c_str());
}

Boolean SetLanguage(void* /*inThis*/, KyStringRef inLanguage)
{
    if (inLanguage == nullptr)
        return false;
    const std::string language = Utf8Of(CharactersOf(inLanguage));
    // Only a plain language name may name a dictionary file.
    if (language.empty()
        || language.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-") != std::string::npos)
        return false;
    auto dictionary = std::make_unique<Dictionary>(language);
    if (!dictionary->IsOpen())
        return false;
    TheChecker().language = language;
    TheChecker().dictionary = std::move(dictionary);
    TheChecker().answers.clear();
    return true;
}

void SetWordField(void* /*inThis*/, KyStringRef inWord)
{
    TheChecker().panel.SetFieldWord(inWord);
}

void LearnWord(void* /*inThis*/, KyStringRef inWord)
{
    LearnInDictionary(inWord);
}

void LearnInDictionary(KyStringRef inWord)
{
    if (inWord == nullptr)
        return;
    const std::string word = Utf8Of(CharactersOf(inWord));
    if (word.empty() || word.find('\n') != std::string::npos)
        return;
    TheChecker().dictionary->Add(word);
    TheChecker().answers.clear();
    const std::filesystem::path path = LearnedWordsPath();
    if (path.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    ::chmod(path.parent_path().c_str(), kPrivateFolderMode);
    std::ofstream(path, std::ios::app) << word << '\n';
    ::chmod(path.c_str(), kPrivateFileMode);
}

CSCSpellCheckerRef CreateChecker(void* /*inThis*/, WindowRef inWindow, const CSCCallBacks* inCallBacks)
{
    TheChecker().callBacks = inCallBacks;
    KyMutableDictionaryRef checker =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    const auto address = static_cast<SInt64>(reinterpret_cast<intptr_t>(inWindow));
    KyNumberRef window = KyNumberCreate(nullptr, kKyNumberSInt64Type, &address);
    KyDictionarySetValue(checker, WindowKey(), window);
    KyRelease(window);
    return checker;
}

OSStatus ActivateChecker(void* /*inThis*/, CSCSpellCheckerRef inChecker, SInt32 /*inTag*/)
{
    return inChecker != nullptr ? noErr : paramErr;
}

void MarkText(void* /*inThis*/, DwContextRef inContext, DwRect inRect)
{
    if (inContext == nullptr)
        return;
    DwContextSaveGState(inContext);
    DwContextSetRGBFillColor(inContext, kMarkRed, kMarkGreenBlue, kMarkGreenBlue, 1.0f);
    const double y = inRect.origin.y + (inRect.size.height - kDotSize) / 2;
    for (double x = inRect.origin.x; x + kDotSize <= inRect.origin.x + inRect.size.width; x += kDotPitch)
        DwContextFillRect(inContext, DwRectMake(x, y, kDotSize, kDotSize));
    DwContextRestoreGState(inContext);
}

WindowRef WindowOf(void* /*inThis*/, CSCSpellCheckerRef inChecker)
{
    SInt64 address = 0;
    const auto window = static_cast<KyNumberRef>(
        inChecker != nullptr ? KyDictionaryGetValue(static_cast<KyDictionaryRef>(inChecker), WindowKey()) : nullptr);
    if (window == nullptr || !KyNumberGetValue(window, kKyNumberSInt64Type, &address))
        return nullptr;
    return reinterpret_cast<WindowRef>(static_cast<intptr_t>(address));
}

const CSCSpellCheckerStruct kTable = { nullptr, QueryInterface, Count, Count, ShowPanel, IsPanelVisible, HidePanel,
    UniqueTag, CheckInDocument, CheckString, CountWords, ShowWord, IgnoreWord, IgnoredWords, SetIgnoredWords,
    GuessesForWord, Completions, CloseDocument, GetLanguage, SetLanguage, SetWordField, LearnWord, CreateChecker,
    ActivateChecker, ActivateChecker, MarkText, WindowOf };

}

extern "C" __attribute__((visibility("default"))) void* MakeSpellChecker(
    KyAllocatorRef /*inAllocator*/, KyUUIDRef /*inType*/)
{
    static const CSCSpellCheckerStruct* sInstance = &kTable;
    return &sInstance;
}
