// The rich-text bundle's five entry points: rich text, flattened rich text and rich-text files or packages read
// into a text, its run descriptions and its document information, and written from them.

#include "RichText.h"

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <new>
#include <utility>

// The entry points answer memFullErr when an allocation fails: no exception leaves the bundle.
#define RICH_TEXT_EXPORT extern "C" __attribute__((visibility("default")))

namespace fs = std::filesystem;

namespace {

// The same value as a wrong argument gets, so a caller cannot tell bytes that are not rich text
// from an unusable parameter by the status alone.
constexpr OSStatus kNotRichTextErr = paramErr;
// The answer for a failed open, write, close or folder creation, except where FailureOf finds that
// memory ran short.
constexpr OSStatus kCannotWriteErr = ioErr;
/// The largest file read whole.
constexpr std::uintmax_t kMaxFileSize = 256u << 20;
// The size of PathOf's buffer, closing NUL included. A path that does not fit yields no path,
// which the entry points report as paramErr.
constexpr size_t kMaxPathBytes = 4096;
// Both extensions are in small letters and with their dot, because they are compared with what
// LowerExtension returns. A capital letter here would never match.
constexpr char kPackageExtension[] = ".rtfd";
constexpr char kTextExtension[] = ".rtf";

/// The keys of the document's information, as the bundle names them and as a text object may hand them in.
constexpr std::array<std::pair<const char*, const char*>, 7> kInfoKeyAliases { {
    { "BzTitleDocumentAttribute", "ruvDocumentAttributeTitleKey" },
    { "BzCompanyDocumentAttribute", "ruvDocumentAttributeCompanyNameKey" },
    { "BzSubjectDocumentAttribute", "ruvDocumentAttributeSubjectKey" },
    { "BzAuthorDocumentAttribute", "ruvDocumentAttributeAuthorKey" },
    { "BzCommentDocumentAttribute", "ruvDocumentAttributeCommentKey" },
    { "BzEditorDocumentAttribute", "ruvDocumentAttributeEditorKey" },
    { "BzCopyrightDocumentAttribute", "ruvDocumentAttributeCopyrightKey" },
} };

// Holds one reference that the caller of a Create function has to release, and releases it when
// the scope ends, so the early returns below need no cleanup of their own. T is deduced from the
// argument, as in Owned key(Key(inKey)).
template<typename T>
class Owned {
public:
    // Takes over the reference without retaining it. An object obtained from a Get function must
    // not be passed in, since the destructor would release a reference that nobody took.
    explicit Owned(T inObject = nullptr)
        : fObject(inObject)
    {
    }
    ~Owned()
    {
        // Null is a normal state here: a failed creation, an output that was not asked for, or an
        // object already given away by Leak.
        if (fObject != nullptr)
            KyRelease(fObject);
    }
    // Two holders of one reference would release it twice.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T Get() const { return fObject; }
    // Gives the reference to the caller and leaves null behind, so the destructor then does
    // nothing. It is the last step on the successful paths; until then a failure releases the
    // half-built object.
    T Leak() { return std::exchange(fObject, nullptr); }

private:
    T fObject;
};

// The caller owns the result and must release it, and must expect null. It also serves for values
// such as font names and attachment names, not just for dictionary keys.
KyStringRef Key(const char* inKey)
{
    return KyStringCreateWithCString(nullptr, inKey, kKyStringEncodingUTF8);
}

/// Whether the value now stands under the key: a key or a value that memory was too short to make, or a dictionary
/// that could not grow, leaves it out.
[[nodiscard]] bool SetValue(KyMutableDictionaryRef ioDictionary, const char* inKey, const void* inValue)
{
    // The key can be released on return because the dictionaries from NewDictionary retain their
    // keys and values.
    const Owned key(Key(inKey));
    if (key.Get() == nullptr || inValue == nullptr)
        return false;
    KyDictionarySetValue(ioDictionary, key.Get(), inValue);
    // Compares pointers, not contents: the dictionary retains the very object it is given, so any
    // other answer means that the store did not take place. Setting a value has no status of its
    // own to ask.
    return KyDictionaryGetValue(ioDictionary, key.Get()) == inValue;
}

[[nodiscard]] bool SetNumber(KyMutableDictionaryRef ioDictionary, const char* inKey, double inValue)
{
    // A number that could not be created is null here, and SetValue turns that into false, so no
    // separate check is needed.
    const Owned number(KyNumberCreate(nullptr, kKyNumberDoubleType, &inValue));
    return SetValue(ioDictionary, inKey, number.Get());
}

[[nodiscard]] bool SetInteger(KyMutableDictionaryRef ioDictionary, const char* inKey, SInt32 inValue)
{
    const Owned number(KyNumberCreate(nullptr, kKyNumberSInt32Type, &inValue));
    return SetValue(ioDictionary, inKey, number.Get());
}

// The result is borrowed from the dictionary: it must not be released, and it is valid while the
// dictionary holds it. Its type is unchecked, so callers compare type IDs before they use it.
const void* GetValue(KyDictionaryRef inDictionary, const char* inKey)
{
    const Owned key(Key(inKey));
    return KyDictionaryGetValue(inDictionary, key.Get());
}

// False when the key is absent or holds something other than a number, so that callers keep their
// default. Integers are read as doubles too, which lets one reader serve what SetInteger and
// SetNumber store.
bool GetNumber(KyDictionaryRef inDictionary, const char* inKey, double* outValue)
{
    const void* value = GetValue(inDictionary, inKey);
    return value != nullptr && KyGetTypeID(value) == KyNumberGetTypeID()
        && KyNumberGetValue(static_cast<KyNumberRef>(value), kKyNumberDoubleType, outValue);
}

// Callers cast whatever a dictionary holds to a string reference, so the type check here is what
// keeps a number or an array under a text key from being used as a string. Null and other types
// give an empty string.
std::string UTF8Of(KyStringRef inString)
{
    if (inString == nullptr || KyGetTypeID(inString) != KyStringGetTypeID())
        return {};
    const KyIndex length = KyStringGetLength(inString);
    // Four bytes for each UTF-16 unit is more than enough: a single unit takes at most three bytes
    // in UTF-8, and a surrogate pair takes four for its two units. The extra byte is for the
    // closing NUL.
    std::vector<char> bytes(static_cast<size_t>(length) * 4 + 1);
    if (!KyStringGetCString(inString, bytes.data(), static_cast<KyIndex>(bytes.size()), kKyStringEncodingUTF8))
        return {};
    // The string is built up to the first NUL, which drops the unused rest of the buffer. Text
    // with a NUL inside it ends there, so document text goes through UnitsOf instead.
    return bytes.data();
}

std::u16string UnitsOf(KyStringRef inString)
{
    if (inString == nullptr || KyGetTypeID(inString) != KyStringGetTypeID())
        return {};
    // The length counts UTF-16 units, not characters, the same measure that the runs use for their
    // locations and lengths. The string must have its full size before the units are copied into
    // it.
    std::u16string units(static_cast<size_t>(KyStringGetLength(inString)), u'\0');
    KyStringGetCharacters(
        inString, KyRangeMake(0, static_cast<KyIndex>(units.size())), reinterpret_cast<UniChar*>(units.data()));
    return units;
}

// Passes the length explicitly, so NUL units inside the text are kept. The caller owns the result,
// which is null when it could not be made.
KyStringRef StringOf(const std::u16string& inUnits)
{
    return KyStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(inUnits.data()), static_cast<KyIndex>(inUnits.size()));
}

// Spreads a colour over three keys, such as ForegroundColorRed, ForegroundColorGreen and
// ForegroundColorBlue. A failure may leave some of them set; DescribeRun then discards the whole
// dictionary.
[[nodiscard]] bool SetColor(
    KyMutableDictionaryRef ioDictionary, const std::string& inPrefix, const RichText::Color& inColor)
{
    return SetNumber(ioDictionary, (inPrefix + "Red").c_str(), inColor.red)
        && SetNumber(ioDictionary, (inPrefix + "Green").c_str(), inColor.green)
        && SetNumber(ioDictionary, (inPrefix + "Blue").c_str(), inColor.blue);
}

std::optional<RichText::Color> GetColor(KyDictionaryRef inDictionary, const std::string& inPrefix)
{
    // Channels start at 0 and a missing one stays there: a dictionary with just ForegroundColorRed
    // set to 1 gives pure red. With none of the three keys there is no colour at all, which
    // differs from black.
    RichText::Color color;
    bool found = false;
    for (auto [suffix, channel] :
        { std::pair { "Red", &color.red }, std::pair { "Green", &color.green }, std::pair { "Blue", &color.blue } })
        found |= GetNumber(inDictionary, (inPrefix + suffix).c_str(), channel);
    return found ? std::optional(color) : std::nullopt;
}

// From the model to the engine's objects.

KyMutableDictionaryRef NewDictionary()
{
    // The type callbacks make the dictionary retain what is put in and compare keys by content, so
    // a key string made afresh for a lookup finds the entry stored under an equal one.
    return KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
}

/// An array of the stops, or null when memory is too short for any of it.
KyArrayRef TabStopsOf(const std::vector<double>& inStops)
{
    Owned stops(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    if (stops.Get() == nullptr)
        return nullptr;
    for (const double stop : inStops) {
        const Owned number(KyNumberCreate(nullptr, kKyNumberDoubleType, &stop));
        if (number.Get() == nullptr)
            return nullptr;
        KyArrayAppendValue(stops.Get(), number.Get());
    }
    // Appending reports no failure, so the count is compared at the end: three stops given but two
    // held means that an append failed, and the partial array is released rather than returned.
    return KyArrayGetCount(stops.Get()) == static_cast<KyIndex>(inStops.size()) ? stops.Leak() : nullptr;
}

/// Sets what a run says beside its place and alignment; false when memory ran short for any of it.
bool DescribeStyle(KyMutableDictionaryRef ioRun, const RichText::Style& inStyle)
{
    const auto setText = [ioRun](const char* inKey, const std::string& inText) {
        if (inText.empty())
            return true;
        const Owned text(Key(inText.c_str()));
        return SetValue(ioRun, inKey, text.Get());
    };
    // Bit 1 is italic and bit 2 is bold, so bold italic text gives 3. StyleOf takes the same bits
    // apart, and the two must change together.
    const SInt32 traits = (inStyle.italic ? 1 : 0) | (inStyle.bold ? 2 : 0);
    // Null stands for two cases, no stops and a failed array. The last condition below tells them
    // apart by asking whether the style has stops: an empty list passes, while a null array for a
    // list with stops fails.
    const Owned stops(inStyle.tabStops.empty() ? nullptr : TabStopsOf(inStyle.tabStops));
    // The chain stops at the first failure. Properties that the text does not state are left out
    // instead of being stored as zero, since StyleOf reads a missing Kern or Ligature as unstated
    // and the mere presence of Underline as underlined.
    return setText("FontName", inStyle.fontName) && setText("FontKind", inStyle.fontKind)
        && SetNumber(ioRun, "PointSize", inStyle.pointSize) && (traits == 0 || SetInteger(ioRun, "FontTraits", traits))
        && (!inStyle.underline || SetInteger(ioRun, "Underline", 1))
        && (!inStyle.foreground || SetColor(ioRun, "ForegroundColor", *inStyle.foreground))
        && (!inStyle.background || SetColor(ioRun, "BackgroundColor", *inStyle.background))
        && (!inStyle.kerningInhibit || SetNumber(ioRun, "Kern", *inStyle.kerningInhibit))
        && (!inStyle.ligatures || SetInteger(ioRun, "Ligature", *inStyle.ligatures ? 1 : 0))
        && (inStyle.tabStops.empty() || SetValue(ioRun, "TabStops", stops.Get()));
}

/// Sets an attachment's name and the data that the document holds for it under that name; false when memory ran
/// short for either.
bool DescribeAttachment(KyMutableDictionaryRef ioRun, const std::string& inName, const RichText::Document& inDocument)
{
    const Owned name(Key(inName.c_str()));
    if (!SetValue(ioRun, "AttachmentFileName", name.Get()))
        return false;
    const auto found = inDocument.attachments.find(inName);
    if (found == inDocument.attachments.end())
        return true;
    const Owned data(KyDataCreate(nullptr, found->second.data(), static_cast<KyIndex>(found->second.size())));
    if (data.Get() == nullptr)
        return false;
    KyDictionarySetValue(ioRun, name.Get(), data.Get());
    return KyDictionaryGetValue(ioRun, name.Get()) == data.Get();
}

/// A run's description, whole, or null when memory is too short for any of it.
KyDictionaryRef DescribeRun(const RichText::Run& inRun, const RichText::Document& inDocument)
{
    Owned run(NewDictionary());
    const RichText::Style& style = inRun.style;
    // The null check comes first because the setters use the dictionary without testing it. A run
    // with an attachment gets its place, length and alignment but no font or colours, since it
    // stands for a character that is not drawn as text.
    const bool whole = run.Get() != nullptr && SetInteger(run.Get(), "Location", static_cast<SInt32>(inRun.location))
        && SetInteger(run.Get(), "Length", static_cast<SInt32>(inRun.length))
        && SetInteger(run.Get(), "Alignment", style.alignment)
        && (style.attachment.empty() ? DescribeStyle(run.Get(), style)
                                     : DescribeAttachment(run.Get(), style.attachment, inDocument));
    return whole ? run.Leak() : nullptr;
}

KyArrayRef DescribeRuns(const RichText::Document& inDocument)
{
    Owned runs(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    if (runs.Get() == nullptr)
        return nullptr;
    for (const RichText::Run& run : inDocument.runs) {
        // The array retains the description, so this reference can go at the end of each pass.
        const Owned description(DescribeRun(run, inDocument));
        if (description.Get() == nullptr)
            return nullptr;
        KyArrayAppendValue(runs.Get(), description.Get());
    }
    // As with the tab stops, a count that falls short shows an append that failed. A document
    // without runs gives an empty array, not null.
    return KyArrayGetCount(runs.Get()) == static_cast<KyIndex>(inDocument.runs.size()) ? runs.Leak() : nullptr;
}

// Writes out whatever keys the document's information holds, without consulting the alias table.
// No information gives an empty dictionary; null is kept for a failure.
KyDictionaryRef DescribeInformation(const RichText::Document& inDocument)
{
    Owned attributes(NewDictionary());
    if (attributes.Get() == nullptr)
        return nullptr;
    for (const auto& [key, value] : inDocument.info) {
        const Owned text(StringOf(value));
        if (!SetValue(attributes.Get(), key.c_str(), text.Get()))
            return nullptr;
    }
    return attributes.Leak();
}

/// Hands the document out as the objects asked for, all of them or, when memory runs short for any, none.
OSStatus Export(
    const RichText::Document& inDocument, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
{
    // Everything is built before any output is written, so an early return leaves the caller's
    // variables untouched and the holders release what was made. A null output pointer means not
    // wanted: nothing is built for it and its null is no failure.
    Owned text(outText != nullptr ? StringOf(inDocument.text) : nullptr);
    Owned runs(outRuns != nullptr ? DescribeRuns(inDocument) : nullptr);
    Owned attributes(outAttributes != nullptr ? DescribeInformation(inDocument) : nullptr);
    if ((outText != nullptr && text.Get() == nullptr) || (outRuns != nullptr && runs.Get() == nullptr)
        || (outAttributes != nullptr && attributes.Get() == nullptr))
        return memFullErr;
    // From here nothing can fail. Each object handed out carries a reference that the caller must
    // release.
    if (outText != nullptr)
        *outText = text.Leak();
    if (outRuns != nullptr)
        *outRuns = runs.Leak();
    if (outAttributes != nullptr)
        *outAttributes = attributes.Leak();
    return noErr;
}

// From the engine's objects to the model.

std::string UniqueName(const std::string& inName, const RichText::Document& inDocument)
{
    // The name of the package's own text is refused because WritePackage stores the rich text
    // under it in the same folder, and an attachment of that name would overwrite it.
    std::string name = RichText::IsPlainFileName(inName) && inName != RichText::kTextEntryName ? inName : "attachment";
    // Attachments are keyed by name, so two pictures both called photo.png would share one entry.
    // The second becomes 2-photo.png and the third 3-photo.png. The number goes in front, which
    // leaves the extension as it was.
    for (int number = 2; inDocument.attachments.contains(name); ++number)
        name = std::to_string(number) + "-" + inName;
    return name;
}

// Reads back the keys that DescribeStyle writes. Missing or mistyped entries leave the Style
// defaults, so a run with no style keys at all is still usable.
RichText::Style StyleOf(KyDictionaryRef inRun)
{
    RichText::Style style;
    style.fontName = UTF8Of(static_cast<KyStringRef>(GetValue(inRun, "FontName")));
    style.fontKind = UTF8Of(static_cast<KyStringRef>(GetValue(inRun, "FontKind")));
    // A size of zero or less is ignored and the default of 12 points stays.
    if (double size = 0; GetNumber(inRun, "PointSize", &size) && size > 0)
        style.pointSize = size;
    if (double traits = 0; GetNumber(inRun, "FontTraits", &traits)) {
        style.italic = (static_cast<SInt32>(traits) & 1) != 0;
        style.bold = (static_cast<SInt32>(traits) & 2) != 0;
    }
    style.underline = GetValue(inRun, "Underline") != nullptr;
    style.foreground = GetColor(inRun, "ForegroundColor");
    style.background = GetColor(inRun, "BackgroundColor");
    // Out-of-range values are pulled to the nearest valid one: 7 becomes 3 (justified) and -1
    // becomes 0 (left).
    if (double alignment = 0; GetNumber(inRun, "Alignment", &alignment))
        style.alignment = std::clamp(static_cast<int>(alignment), 0, 3);
    if (double inhibit = 0; GetNumber(inRun, "Kern", &inhibit))
        style.kerningInhibit = std::clamp(inhibit, 0.0, 1.0);
    if (double ligatures = 0; GetNumber(inRun, "Ligature", &ligatures))
        style.ligatures = ligatures != 0;
    if (const void* stops = GetValue(inRun, "TabStops"); stops != nullptr && KyGetTypeID(stops) == KyArrayGetTypeID())
        for (KyIndex index = 0; index < KyArrayGetCount(static_cast<KyArrayRef>(stops)); ++index) {
            const void* stop = KyArrayGetValueAtIndex(static_cast<KyArrayRef>(stops), index);
            // An element that is not a number is passed over; the stops around it are kept in
            // their order.
            if (double value = 0; stop != nullptr && KyGetTypeID(stop) == KyNumberGetTypeID()
                && KyNumberGetValue(static_cast<KyNumberRef>(stop), kKyNumberDoubleType, &value))
                style.tabStops.push_back(value);
        }
    return style;
}

// Fills the document from the caller's objects. Only a missing or mistyped text makes it fail.
// Missing runs or attributes count as none, and a faulty run is skipped while the rest is still
// taken.
bool Import(KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes, RichText::Document* outDocument)
{
    if (inText == nullptr || KyGetTypeID(inText) != KyStringGetTypeID())
        return false;
    RichText::Document& document = *outDocument;
    // The text has to be in place before the runs, since their bounds are checked against its
    // length.
    document.text = UnitsOf(inText);
    const KyIndex count = inRuns != nullptr && KyGetTypeID(inRuns) == KyArrayGetTypeID() ? KyArrayGetCount(inRuns) : 0;
    for (KyIndex index = 0; index < count; ++index) {
        const void* value = KyArrayGetValueAtIndex(inRuns, index);
        if (value == nullptr || KyGetTypeID(value) != KyDictionaryGetTypeID())
            continue;
        const auto run = static_cast<KyDictionaryRef>(value);
        double location = 0, length = 0;
        // The sum is formed in double, so large values cannot wrap round as 32-bit ones could. In
        // a text of 10 units, location 8 with length 3 reaches 11 and the run is dropped, while
        // location 10 with length 0 is kept.
        if (!GetNumber(run, "Location", &location) || !GetNumber(run, "Length", &length) || location < 0 || length < 0
            || location + length > static_cast<double>(document.text.size()))
            continue;
        RichText::Run stretch { static_cast<uint32_t>(location), static_cast<uint32_t>(length), StyleOf(run) };
        const std::string name = UTF8Of(static_cast<KyStringRef>(GetValue(run, "AttachmentFileName")));
        const void* data = GetValue(run, "AttachmentData");
        // Both a name and data of the right type are needed. With one of them missing, the run
        // stays an ordinary stretch of styled text.
        if (!name.empty() && data != nullptr && KyGetTypeID(data) == KyDataGetTypeID()) {
            stretch.style.attachment = UniqueName(name, document);
            const auto bytes = static_cast<KyDataRef>(data);
            const UInt8* start = KyDataGetBytePtr(bytes);
            // The bytes are copied, so the document does not depend on the caller's data object
            // afterwards. UniqueName has just made sure that the name is unused, so this always
            // starts a new entry.
            document.attachments[stretch.style.attachment].assign(start, start + KyDataGetLength(bytes));
        }
        document.runs.push_back(std::move(stretch));
    }
    if (inAttributes != nullptr && KyGetTypeID(inAttributes) == KyDictionaryGetTypeID())
        for (const auto& [key, alias] : kInfoKeyAliases) {
            const void* value = GetValue(inAttributes, key);
            // The alias is tried only when the bundle's own key is absent. A value of the wrong
            // type under the own key is ignored and does not bring the alias into play. Either way
            // the text is stored under the own key.
            if (value == nullptr)
                value = GetValue(inAttributes, alias);
            if (value != nullptr && KyGetTypeID(value) == KyStringGetTypeID())
                document.info[key] = UnitsOf(static_cast<KyStringRef>(value));
        }
    return true;
}

// Files and packages.

std::optional<fs::path> PathOf(KyURLRef inURL)
{
    // The path is read out as a NUL-terminated string in the file system's own encoding, and the
    // true argument resolves a relative URL against its base.
    std::array<UInt8, kMaxPathBytes> path {};
    const MemoryShortageWatch shortage;
    if (inURL == nullptr || !KyURLGetFileSystemRepresentation(inURL, true, path.data(), path.size())) {
        // A URL whose path memory was too short to read out is no wrong argument.
        if (shortage.Happened())
            throw std::bad_alloc();
        return std::nullopt;
    }
    return fs::path(reinterpret_cast<const char*>(path.data()));
}

/// The status of a failed call of the system: memory that ran short is told from a failure of the disk.
OSStatus FailureOf(int inError)
{
    // The two overloads exist because the POSIX calls report errno values and the filesystem
    // library reports error codes; both lead to the same two statuses.
    return inError == ENOMEM ? OSStatus { memFullErr } : kCannotWriteErr;
}

OSStatus FailureOf(const std::error_code& inError)
{
    return inError == std::errc::not_enough_memory ? OSStatus { memFullErr } : kCannotWriteErr;
}

/// An open file, closed however the scope ends.
class OpenFile {
public:
    explicit OpenFile(int inFile)
        : fFile(inFile)
    {
    }
    ~OpenFile()
    {
        // A failed open gives -1, which must not be closed. Close leaves the same value behind, so
        // the file is not closed a second time, when its number might already belong to another
        // open file.
        if (fFile >= 0)
            close(fFile);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Get() const { return fFile; }
    /// Closes it now; the failure of the close, which may be the failure of a write, or 0.
    int Close() { return close(std::exchange(fFile, -1)) == 0 ? 0 : errno; }

private:
    int fFile;
};

/// A regular file's bytes; links are not followed, so a package cannot name a file outside itself, and nothing waits
/// on a file that is not a regular one. The file is read straight into its bytes, so that only they need memory.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& inPath)
{
    const OpenFile file(open(inPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info { };
    // The checks are made on the open file rather than on the path, so they hold for the very file
    // that is read. A file of exactly 256 MB still passes. A caller gets no reason for a refusal,
    // just no bytes.
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // One read may return fewer bytes than asked for, so the loop goes on from where the last
        // one stopped. A read that a signal interrupted has moved nothing and is simply repeated.
        const ssize_t count = read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += static_cast<size_t>(count);
    }
    // If the file shrank after its size was taken, the reading ends early, and this cuts off the
    // zero bytes that were never filled. Bytes added after that moment are not read.
    bytes.resize(done);
    return bytes;
}

/// Writes the file whole, through no buffer of its own; noErr, or the failure.
OSStatus WriteFile(const fs::path& inPath, const void* inBytes, size_t inSize)
{
    // An existing file is emptied at once. The mode 0666 applies to a new file and is narrowed by
    // the process's umask.
    OpenFile file(open(inPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0)
        return FailureOf(errno);
    const auto* bytes = static_cast<const char*>(inBytes);
    for (size_t done = 0; done < inSize;) {
        const ssize_t count = write(file.Get(), bytes + done, inSize - done);
        if (count < 0 && errno == EINTR)
            continue;
        // errno means something only after a negative count. A write that takes no bytes is
        // reported as an input/output error, which also keeps the loop from running forever.
        if (count <= 0)
            return FailureOf(count < 0 ? errno : EIO);
        done += static_cast<size_t>(count);
    }
    // Some file systems report a failed write only at the close, so it is done here, where its
    // result can be returned, and not left to the destructor, which drops it.
    const int closed = file.Close();
    return closed == 0 ? OSStatus { noErr } : FailureOf(closed);
}

/// A name's extension in small letters.
std::string LowerExtension(const fs::path& inName)
{
    // The extension includes its dot: Notes.RTFD gives .rtfd. A name that consists of .rtf alone
    // has no extension by the library's rules and gives an empty string.
    std::string extension = inName.extension().string();
    // std::tolower is undefined for negative values, so each byte is taken as an unsigned char.
    std::ranges::transform(extension, extension.begin(), [](unsigned char inByte) { return std::tolower(inByte); });
    return extension;
}

bool IsRichTextFileName(const fs::path& inName)
{
    return LowerExtension(inName) == kTextExtension;
}

/// Whether a document of the name is a package, whatever the letter case of its extension.
bool IsPackageName(const fs::path& inName)
{
    return LowerExtension(inName) == kPackageExtension;
}

/// The package's rich text: the file that this bundle names so, or else the package's one rich-text file, as a
/// package that another program made may name it. None where the package has neither, or several of the others.
std::optional<fs::path> TextFileOfPackage(const fs::path& inFolder)
{
    std::error_code error;
    const fs::path own = inFolder / RichText::kTextEntryName;
    // The status is that of the entry itself, so a link under this name does not count; ReadFile
    // would refuse to open it anyway.
    if (fs::is_regular_file(fs::symlink_status(own, error)))
        return own;
    std::optional<fs::path> found;
    // The constructor and increment set the error afresh, so the error that a missing text.rtf
    // leaves behind does not stop the loop.
    for (fs::directory_iterator entry(inFolder, error), end; !error && entry != end; entry.increment(error)) {
        if (!IsRichTextFileName(entry->path().filename()) || !fs::is_regular_file(entry->symlink_status(error)))
            continue;
        // With two candidates nothing tells which one is the document, so neither is chosen.
        if (found)
            return std::nullopt;
        found = entry->path();
    }
    // A folder that memory was too short to list is not one without rich text.
    if (error == std::errc::not_enough_memory)
        throw std::bad_alloc();
    return error ? std::nullopt : found;
}

OSStatus ReadPackage(const fs::path& inFolder, RichText::Document* outDocument)
{
    const auto file = TextFileOfPackage(inFolder);
    const auto text = file ? ReadFile(*file) : std::nullopt;
    // Tells the reader which names in the text are real files of this folder. The package's text
    // file is excluded so that it cannot become an attachment of itself, and lstat keeps links
    // out, in line with ReadFile. The file is dereferenced safely because Read runs only when
    // there is text, and so a file.
    const RichText::FileCheck hasFile = [&](const std::string& inName) {
        struct stat info { };
        return inName != file->filename() && lstat((inFolder / inName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    };
    if (!text || !RichText::Read(*text, outDocument, hasFile))
        return kNotRichTextErr;
    // Read leaves the names in the runs, and the data is fetched here. The name comes from the
    // document, so it must be a plain file name before it is joined to the folder; one like
    // ../notes is skipped. A file that cannot be read is no failure of the package.
    for (const RichText::Run& run : outDocument->runs)
        if (const std::string& name = run.style.attachment; RichText::IsPlainFileName(name))
            if (auto bytes = ReadFile(inFolder / name))
                outDocument->attachments[name] = std::move(*bytes);
    return noErr;
}

OSStatus WritePackage(const fs::path& inFolder, const RichText::Document& inDocument)
{
    std::error_code error;
    // A folder that is already there is no error. Files in it that this document does not name are
    // left alone.
    fs::create_directories(inFolder, error);
    if (error)
        return FailureOf(error);
    const std::string text = RichText::Write(inDocument);
    // noErr is zero, so the branch is taken only for a failure. The text goes first and names its
    // attachments, whose data follows as separate files.
    if (const OSStatus status = WriteFile(inFolder / RichText::kTextEntryName, text.data(), text.size()))
        return status;
    for (const auto& [name, bytes] : inDocument.attachments)
        if (RichText::IsPlainFileName(name))
            if (const OSStatus status = WriteFile(inFolder / name, bytes.data(), bytes.size()))
                return status;
    return noErr;
}

/// The data's own bytes, read in place.
std::span<const uint8_t> BytesOf(KyDataRef inData)
{
    // Nothing is copied, so the span is valid only while the data object lives; the entry points
    // use it within the call that was given the object.
    return { KyDataGetBytePtr(inData), static_cast<size_t>(KyDataGetLength(inData)) };
}

OSStatus Deliver(bool inRead, const RichText::Document& inDocument, KyStringRef* outText, KyArrayRef* outRuns,
    KyDictionaryRef* outAttributes)
{
    // When the reading failed, the outputs are left as they were and the document, which may be
    // half filled, is not used.
    return inRead ? Export(inDocument, outText, outRuns, outAttributes) : kNotRichTextErr;
}

}

RICH_TEXT_EXPORT OSStatus ZOREFile_ReadRTFData(
    KyDataRef inData, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
try {
    if (inData == nullptr || KyGetTypeID(inData) != KyDataGetTypeID())
        return paramErr;
    RichText::Document document;
    // The document is passed by reference, so Deliver sees what Read put in, whichever argument is
    // evaluated first.
    return Deliver(RichText::Read(BytesOf(inData), &document), document, outText, outRuns, outAttributes);
} catch (const std::bad_alloc&) {
    return memFullErr;
}

RICH_TEXT_EXPORT OSStatus ZOREFile_ReadRTFDData(
    KyDataRef inData, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
try {
    if (inData == nullptr || KyGetTypeID(inData) != KyDataGetTypeID())
        return paramErr;
    RichText::Document document;
    return Deliver(RichText::ReadFlattened(BytesOf(inData), &document), document, outText, outRuns, outAttributes);
} catch (const std::bad_alloc&) {
    return memFullErr;
}

RICH_TEXT_EXPORT OSStatus ZOREFile_ReadRTFDoc(
    KyURLRef inFile, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
try {
    const auto path = PathOf(inFile);
    if (!path)
        return paramErr;
    RichText::Document document;
    std::error_code error;
    // The choice between package and single file rests on what is on disk, not on the extension.
    // If the path cannot be examined, the answer is false and ReadFile below decides the outcome.
    if (fs::is_directory(*path, error)) {
        if (const OSStatus status = ReadPackage(*path, &document))
            return status;
        return Deliver(true, document, outText, outRuns, outAttributes);
    }
    const auto bytes = ReadFile(*path);
    // Covers a file that is missing, cannot be opened, is not a regular one or is over the size
    // limit. Bytes that were read but are not rich text get kNotRichTextErr from Deliver instead.
    if (!bytes)
        return fnfErr;
    // A file may hold the flattened form as well as plain rich text.
    const bool read = RichText::ReadFlattened(*bytes, &document) || RichText::Read(*bytes, &document);
    return Deliver(read, document, outText, outRuns, outAttributes);
} catch (const std::bad_alloc&) {
    return memFullErr;
}

RICH_TEXT_EXPORT OSStatus ZOREFile_WriteRTFDoc(
    KyURLRef inFile, KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes)
try {
    const auto path = PathOf(inFile);
    RichText::Document document;
    // Nothing is written until the path and the text have both been accepted, so a wrong argument
    // does not empty an existing file.
    if (!path || !Import(inText, inRuns, inAttributes, &document))
        return paramErr;
    // Here the extension decides, since the target may not exist yet: Letter.rtfd becomes a
    // folder, while a name with any other extension becomes a single file.
    if (IsPackageName(*path))
        return WritePackage(*path, document);
    // A single file has no folder beside it to hold attachments, so their data goes into the text
    // itself.
    const std::string text = RichText::Write(document, RichText::Attachments::Inside);
    return WriteFile(*path, text.data(), text.size());
} catch (const std::bad_alloc&) {
    return memFullErr;
}

RICH_TEXT_EXPORT OSStatus ZOREFile_FlattenRTFDoc(
    KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes, KyDataRef* outData)
try {
    RichText::Document document;
    // The output pointer is tested first, before any work is done on the import.
    if (outData == nullptr || !Import(inText, inRuns, inAttributes, &document))
        return paramErr;
    const std::vector<uint8_t> flattened = RichText::WriteFlattened(document);
    *outData = KyDataCreate(nullptr, flattened.data(), static_cast<KyIndex>(flattened.size()));
    // A failed creation leaves null in the caller's variable. On success the caller owns the data
    // object, which has its own copy of the bytes, and must release it.
    return *outData != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
} catch (const std::bad_alloc&) {
    return memFullErr;
}
