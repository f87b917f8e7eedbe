// Documents: a window filled by a text object with its scroll bar, read from a file and saved into one in the form its
// name says, and closed only once the user has said what becomes of its changes.

#include "Editor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

constexpr SInt16 kWidth = 620;
/// The printing library's setting that names the PDF file of a print job.
constexpr const char* kPrintFileSetting = "PLEXA_PRINT_FILE";
constexpr SInt16 kHeight = 440;
constexpr SInt16 kFirstLeft = 60;
constexpr SInt16 kFirstTop = 60;
/// The white space between the text and the edges of its view.
constexpr RUVMargins kMargins { 4, 8, 4, 8 };
/// The object fills the window's port, below the toolbar, with its own scroll bar and grow box.
constexpr RUVFrameOptions kFrameOptions =
    kRUVAlwaysWrapAtViewEdgeMask | kRUVDoFontSubstitutionMask | kRUVWantVScrollBarMask | kRUVDrawGrowIconMask;

/// Every open document, in the order they were opened.
std::vector<Document*>& Documents()
{
    static auto* const documents = new std::vector<Document*>;
    return *documents;
}

/// The form a file is read and written in, from the end of its name: rich text, the engine's own form with every
/// style and picture, UTF-16 or, for any other name, plain text in UTF-8 or the fallback encoding.
struct Form {
    const char* extension;
    KyStringRef documentType;
    KyStringEncoding encoding;
    /// The kind of data that the form's file holds, for the forms that are written whole into data.
    RUVDataType dataType;
    /// What a file of the form holds, as the user is told.
    const char* contents;
};

Form FormOfName(const std::string& inPath)
{
    static const Form kForms[] = {
        { ".rtf", kRUVRTFDocumentType, kKyStringEncodingUTF8, 'RTF ', "rich text" },
        { ".rtfd", kRUVRTFDDocumentType, kKyStringEncodingUTF8, 0, "a rich-text package" },
        { ".rozo", kRUVZOREDocumentType, kKyStringEncodingUTF8, 'rozo', "a document in the text engine’s own form" },
        { ".utxt", kRUVPlainTextDocumentType, kKyStringEncodingUnicode, 0, "UTF-16 text" },
    };
    std::string extension = std::filesystem::path(inPath).extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const Form& form : kForms)
        if (extension == form.extension)
            return form;
    return { ".txt", kRUVPlainTextDocumentType, kKyStringEncodingUTF8, 0, "text" };
}

bool IsUTF16(const Form& inForm)
{
    return inForm.encoding == kKyStringEncodingUnicode;
}

/// Plain text whose name says no encoding: its encoding is the document's.
bool HasOwnEncoding(const Form& inForm)
{
    return inForm.documentType == kRUVPlainTextDocumentType && !IsUTF16(inForm);
}

/// Whether text of the form, in the document's encoding, is UTF-16.
bool IsUTF16Text(const Form& inForm, KyStringEncoding inEncoding)
{
    return IsUTF16(inForm) || (HasOwnEncoding(inForm) && IsUTF16Encoding(inEncoding));
}

/// The options that select a form for the text object's readers and writers, plain text whose name says no encoding
/// in the encoding given; the caller releases them.
KyDictionaryRef OptionsFor(const Form& inForm, KyStringEncoding inEncoding)
{
    // The writer of UTF-16 puts its mark first and the units most significant byte first.
    const KyStringEncoding chosen = IsUTF16Encoding(inEncoding) ? kKyStringEncodingUnicode : inEncoding;
    const SInt32 encoding = SInt32(HasOwnEncoding(inForm) ? chosen : inForm.encoding);
    KyNumberRef number = KyNumberCreate(nullptr, kKyNumberSInt32Type, &encoding);
    const void* keys[] = { kRUVDataOptionDocumentTypeKey, kRUVDataOptionCharacterEncodingKey };
    const void* values[] = { inForm.documentType, number };
    KyDictionaryRef options =
        KyDictionaryCreate(nullptr, keys, values, 2, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    KyRelease(number);
    return options;
}

/// A package's rich text, beside the files of its pictures.
constexpr char kPackageTextName[] = "text.rtf";
constexpr char kRichTextExtension[] = ".rtf";

/// The name of the rich text of a package, as its readers take it: ours, or else the one rich-text file of a package
/// that another program named otherwise. A save writes the text there again, so that no older text stays beside it
/// for the other program to read.
std::string PackageTextName(const std::string& inPackage)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto isRichTextFile = [&](const fs::path& inPath) {
        std::string extension = inPath.extension().string();
        std::ranges::transform(extension, extension.begin(), [](unsigned char inByte) { return std::tolower(inByte); });
        return extension == kRichTextExtension && fs::is_regular_file(fs::symlink_status(inPath, error));
    };
    if (isRichTextFile(fs::path(inPackage) / kPackageTextName))
        return kPackageTextName;
    std::optional<std::string> found;
    for (fs::directory_iterator entry(inPackage, error), end; !error && entry != end; entry.increment(error)) {
        if (!isRichTextFile(entry->path()))
            continue;
        if (found)
            return kPackageTextName;
        found = entry->path().filename().string();
    }
    return found.value_or(kPackageTextName);
}
/// The types of runs of text; a run of any other type is a picture or another embedded object.
constexpr RUVDataType kTextRunTypes[] = { 'utxt', 'TEXT' };

bool HoldsObjects(RUVObject inObject)
{
    ItemCount count = 0;
    RUVCountRunsInRange(inObject, 0, kRUVEndOffset, &count);
    for (ItemCount index = 0; index < count; ++index) {
        RUVDataType type = 0;
        if (RUVGetIndexedRunInfoFromRange(inObject, index, 0, kRUVEndOffset, nullptr, nullptr, &type, 0, nullptr)
                == noErr
            && std::ranges::find(kTextRunTypes, type) == std::end(kTextRunTypes))
            return true;
    }
    return false;
}

/// A run's looks that plain text does not keep.
struct Looks {
    UInt32 font = 0, size = 0, style = 0;
    RGBColor color {};

    bool operator==(const Looks& inOther) const
    {
        return font == inOther.font && size == inOther.size && style == inOther.style && color.red == inOther.color.red
            && color.green == inOther.color.green && color.blue == inOther.color.blue;
    }
};

/// The looks of a run of the text: none when it cannot be read.
std::optional<Looks> LooksOfRun(RUVObject inObject, ItemCount inIndex)
{
    Looks looks;
    RUVTypeAttributes attributes[] = { Attribute(kRUVFontAttribute, 0), Attribute(kRUVSizeAttribute, 0),
        Attribute(kRUVStyleAttribute, 0), Attribute(kRUVColorAttribute, 0) };
    attributes[3].size = sizeof(looks.color);
    attributes[3].data.dataPtr = &looks.color;
    RUVDataType type = 0;
    if (RUVGetIndexedRunInfoFromRange(
            inObject, inIndex, 0, kRUVEndOffset, nullptr, nullptr, &type, std::size(attributes), attributes)
        != noErr)
        return std::nullopt;
    looks.font = attributes[0].data.dataValue & 0xFFFF;
    looks.size = attributes[1].data.dataValue;
    looks.style = attributes[2].data.dataValue;
    return looks;
}

/// Whether some run of the text has a style, or other looks than those given (none: than the first run).
bool HoldsOtherLooks(RUVObject inObject, std::optional<Looks> inPlain)
{
    ItemCount count = 0;
    RUVCountRunsInRange(inObject, 0, kRUVEndOffset, &count);
    for (ItemCount index = 0; index < count; ++index) {
        const std::optional<Looks> looks = LooksOfRun(inObject, index);
        if (!looks)
            continue;
        if (looks->style != 0 || (inPlain && !(*looks == *inPlain)))
            return true;
        if (!inPlain)
            inPlain = looks;
    }
    return false;
}

/// Whether plain text would lose some of the text's looks: a picture, a style, or runs of other fonts, sizes or
/// colours than the first.
bool HoldsStyles(RUVObject inObject)
{
    return HoldsObjects(inObject) || HoldsOtherLooks(inObject, std::nullopt);
}

/// What stands for a picture or another embedded object in plain text.
constexpr char16_t kObjectCharacter = u'\uFFFC';

/// Calls the function with the start and the end of each run of the text that is a picture or another embedded
/// object, from the last to the first, so that a change to a run leaves the offsets of those still to come.
void ForEachObjectFromTheEnd(RUVObject inObject, const std::function<void(RUVOffset, RUVOffset)>& inDo)
{
    ItemCount count = 0;
    RUVCountRunsInRange(inObject, 0, kRUVEndOffset, &count);
    for (ItemCount index = count; index-- > 0;) {
        RUVOffset start = 0, end = 0;
        RUVDataType type = 0;
        if (RUVGetIndexedRunInfoFromRange(inObject, index, 0, kRUVEndOffset, &start, &end, &type, 0, nullptr) == noErr
            && std::ranges::find(kTextRunTypes, type) == std::end(kTextRunTypes))
            inDo(start, end);
    }
}

/// Each picture or other embedded object becomes the character that stands for it in plain text.
void ReplaceObjectsWithText(RUVObject inObject)
{
    ForEachObjectFromTheEnd(inObject, [inObject](RUVOffset inStart, RUVOffset inEnd) {
        const std::u16string characters(size_t(inEnd - inStart), kObjectCharacter);
        RUVSetData(inObject, 'utxt', characters.data(), characters.size() * sizeof(char16_t), inStart, inEnd);
    });
}

/// Lets the text draw its selection, or keeps it from drawing it. Hiding the whole text would serve too, but showing it
/// again breaks every line of it once more.
void SetSelectionDrawn(RUVObject inObject, bool inDrawn)
{
    const RUVControlTag tag = kRUVSelectionStateTag;
    RUVControlData data {};
    data.uValue = inDrawn;
    RUVSetRUVObjectControls(inObject, false, 1, &tag, &data);
}

/// Checks the spelling of the whole text as leaving a selection of it does, as typing checks a word: the words in view
/// at once, the others while the program is idle. The selection is not drawn on the way; it ends at the start.
void CheckSpellingOfAll(RUVObject inObject)
{
    SetSelectionDrawn(inObject, false);
    RUVSetSelection(inObject, 0, kRUVEndOffset);
    RUVSetSelection(inObject, 0, 0);
    SetSelectionDrawn(inObject, true);
}

/// The characters of the text as plain text has them, each object's among them.
std::u16string PlainTextOf(RUVObject inObject)
{
    std::u16string text;
    RUVOffset textEnd = RUVOffset(RUVDataSize(inObject) / sizeof(char16_t));
    const auto addText = [&](RUVOffset inStart, RUVOffset inEnd) {
        Handle data = nullptr;
        if (inStart < inEnd && RUVGetData(inObject, inStart, inEnd, &data) == noErr && data != nullptr) {
            text.insert(0, reinterpret_cast<const char16_t*>(*data), size_t(GetHandleSize(data)) / sizeof(char16_t));
            DisposeHandle(data);
        }
    };
    ForEachObjectFromTheEnd(inObject, [&](RUVOffset inStart, RUVOffset inEnd) {
        addText(inEnd, textEnd);
        text.insert(0, size_t(inEnd - inStart), kObjectCharacter);
        textEnd = inStart;
    });
    addText(0, textEnd);
    return text;
}

/// The text in a form of one file, plain text whose name says no encoding in the encoding given, as the engine
/// writes it: noErr, or the status of the failure.
OSStatus WriteForm(RUVObject inObject, const Form& inForm, KyStringEncoding inEncoding, std::string* outBytes)
{
    KyDataRef data = nullptr;
    OSStatus status = noErr;
    if (inForm.documentType != kRUVPlainTextDocumentType)
        status = RUVFlattenObjectToKyDataRef(inObject, inForm.dataType, &data);
    else if (RUVDataSize(inObject) > 0) {
        // Plain text is written as a range, which the form's encoding chooses, and an empty one is refused.
        KyMutableDataRef range = KyDataCreateMutable(nullptr, 0);
        KyDictionaryRef options = OptionsFor(inForm, inEncoding);
        status = RUVWriteRangeToKyData(inObject, 0, kRUVEndOffset, options, nullptr, range, nullptr);
        KyRelease(options);
        data = range;
    }
    outBytes->clear();
    if (data != nullptr) {
        outBytes->assign(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), size_t(KyDataGetLength(data)));
        KyRelease(data);
    }
    return status;
}

KyURLRef NewURL(const std::string& inPath, bool inIsFolder)
{
    return KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(inPath.c_str()), KyIndex(inPath.size()), inIsFolder);
}

/// Whether the path leads to a file or a folder: what else stands in a folder, a device, a pipe or a socket, may
/// give bytes without end or none until another program writes, so it is never read.
bool IsFileOrFolder(const std::string& inPath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(inPath, error) || std::filesystem::is_directory(inPath, error);
}

/// Why a file could not be read: it is not there, it is a folder, a device or a pipe, it holds no text, or what it
/// holds is not what its name says.
Outcome ReadFailure(const std::string& inPath, OSStatus inStatus)
{
    const Form form = FormOfName(inPath);
    std::error_code error;
    if (!std::filesystem::exists(inPath, error))
        return FailedStatus(fnfErr);
    if (form.documentType != kRUVRTFDDocumentType && std::filesystem::is_directory(inPath, error))
        return FailedCall(EISDIR, inPath);
    if (!IsFileOrFolder(inPath))
        return { "It is a device, a pipe or a socket, not a file." };
    if (HasOwnEncoding(form) && !EncodingOfBytes(FileBytes(inPath)))
        return { "It holds binary data, not text." };
    constexpr OSStatus kNotOfTheForm[] = { paramErr, eofErr, kRUVUnsupportedDataTypeErr };
    if (std::ranges::find(kNotOfTheForm, inStatus) != std::end(kNotOfTheForm))
        return { std::string("It does not hold ") + form.contents + ", as its name says.", inStatus };
    return FailedStatus(inStatus);
}

std::string UntitledName()
{
    static int sCount = 0;
    return ++sCount == 1 ? "Untitled" : "Untitled " + std::to_string(sCount);
}

/// Whether the event is the font panel's choice of a typeface.
bool ChoosesTypeface(EventRef inEvent)
{
    UInt32 font = 0;
    return GetEventClass(inEvent) == kEventClassFont && GetEventKind(inEvent) == kEventFontSelection
        && GetEventParameter(inEvent, kEventParamFontPanelFont, typeUInt32, nullptr, sizeof(font), nullptr, &font)
        == noErr;
}

/// After the text object has taken an event, the window shows whether the document has changes. The event may have
/// closed the document, so it is looked up again by its window.
OSStatus FollowChanges(EventHandlerCallRef inCall, EventRef inEvent, void* inWindow)
{
    // A typeface chosen in the font panel has its own weight and slant: the bold and italic styles would draw
    // another face over it, so they go in the same change.
    const Document* chooser = ChoosesTypeface(inEvent) ? Document::Of(static_cast<WindowRef>(inWindow)) : nullptr;
    if (chooser != nullptr)
        RUVBeginActionGroup(chooser->Object(), kRUVActionChangeFont);
    OSStatus status = CallNextEventHandler(inCall, inEvent);
    // The font panel's choices are taken by the text object's handler on the application, which is the window's
    // next target: it is handed the event here, so that the change is seen.
    if (status == eventNotHandledErr && GetEventClass(inEvent) == kEventClassFont)
        status = SendEventToEventTarget(inEvent, GetApplicationEventTarget());
    if (chooser != nullptr && Document::Of(static_cast<WindowRef>(inWindow)) == chooser) {
        RemoveStyles(chooser->Object(), kFaceBold | kFaceItalic);
        RUVEndActionGroup(chooser->Object());
    }
    if (const Document* document = Document::Of(static_cast<WindowRef>(inWindow)))
        SetWindowModified(document->Window(), document->HasChanges());
    return status;
}

/// Where a command arrow takes the caret from the selection's start, which is then selected again: the start or the end
/// of the line, as the line runs on the screen.
RUVOffset LineEndTowards(RUVObject inObject, bool inLeft)
{
    RUVOffset start = 0, end = 0;
    RUVGetSelection(inObject, &start, &end);
    RUVSetSelection(inObject, start, start);
    EventRecord arrow {};
    arrow.what = keyDown;
    arrow.message = inLeft ? kLeftArrowCharCode : kRightArrowCharCode;
    arrow.modifiers = cmdKey;
    RUVKeyDown(inObject, &arrow);
    RUVOffset reached = 0, ignored = 0;
    RUVGetSelection(inObject, &reached, &ignored);
    RUVSetSelection(inObject, start, end);
    return reached;
}

/// Home and End go to the start and the end of the line, whichever way it runs, and Ctrl-Home and Ctrl-End (the
/// command key is the control key here) to the start and the end of the text; with the shift key they take the
/// selection there.
OSStatus GoToEnds(EventHandlerCallRef, EventRef inEvent, void* inDocument)
{
    UInt32 character = 0, modifiers = 0;
    if (!TypedKeyOf(inEvent, &character, &modifiers))
        return eventNotHandledErr;
    const bool toStart = character == kHomeCharCode;
    if (!toStart && character != kEndCharCode)
        return eventNotHandledErr;
    const RUVObject object = static_cast<Document*>(inDocument)->Object();
    const bool extends = (modifiers & shiftKey) != 0;
    if ((modifiers & (cmdKey | controlKey)) == 0) {
        // The command arrows go to the line's ends as they lie on the screen; the start is the lesser offset.
        const RUVOffset left = LineEndTowards(object, true);
        const RUVOffset right = LineEndTowards(object, false);
        const bool toLeft = toStart == (left < right);
        EventRecord arrow {};
        arrow.what = keyDown;
        arrow.message = toLeft ? kLeftArrowCharCode : kRightArrowCharCode;
        arrow.modifiers = extends ? EventModifiers(cmdKey | shiftKey) : EventModifiers(cmdKey);
        RUVKeyDown(object, &arrow);
        return noErr;
    }
    RUVOffset start = 0, end = 0;
    RUVGetSelection(object, &start, &end);
    if (toStart)
        RUVSetSelection(object, 0, extends ? end : 0);
    else
        RUVSetSelection(object, extends ? start : kRUVEndOffset, kRUVEndOffset);
    RUVShowSelection(object, !toStart);
    return noErr;
}

/// The standard handler zooms the window, and the text object follows a resize only by itself: bound to the window
/// again, it takes the window's new size and draws on its new pixels.
OSStatus FollowZoom(EventHandlerCallRef, EventRef, void* inDocument)
{
    const auto* document = static_cast<const Document*>(inDocument);
    RUVBindObjectToWindowRef(document->Object(), document->Window());
    return eventNotHandledErr;
}

OSStatus CloseRequested(EventHandlerCallRef, EventRef, void* inDocument)
{
    static_cast<Document*>(inDocument)->CloseAndQuitIfLast();
    return noErr;
}

WindowRef NewWindow()
{
    // New windows cascade down and to the right, and start again at the top after a few.
    constexpr SInt16 kCascadeStep = 22;
    constexpr size_t kCascadeCount = 8;
    const SInt16 step = SInt16(kCascadeStep * (Documents().size() % kCascadeCount));
    const Rect bounds { SInt16(kFirstTop + step), SInt16(kFirstLeft + step), SInt16(kFirstTop + step + kHeight),
        SInt16(kFirstLeft + step + kWidth) };
    WindowRef window = nullptr;
    constexpr WindowAttributes kAttributes =
        kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute | kWindowToolbarButtonAttribute;
    CreateNewWindow(kDocumentWindowClass, kAttributes, &bounds, &window);
    return window;
}

}

void StartTextEngine()
{
    RUVInitDozazirudu(nullptr, 0, kRUVWantGraphicsSupportMask);
}

Text::Text(const std::string& inText)
    : fString(KyStringCreateWithCString(nullptr, inText.c_str(), kKyStringEncodingUTF8))
{
}

Text::~Text()
{
    if (fString != nullptr)
        KyRelease(fString);
}

std::string Utf8(KyStringRef inString)
{
    if (inString == nullptr)
        return {};
    const KyIndex length = KyStringGetMaximumSizeForEncoding(KyStringGetLength(inString), kKyStringEncodingUTF8) + 1;
    std::string text(size_t(length), '\0');
    KyStringGetCString(inString, text.data(), length, kKyStringEncodingUTF8);
    text.resize(std::strlen(text.c_str()));
    return text;
}

Document::Document(WindowRef inWindow, RUVObject inObject)
    : fWindow(inWindow)
    , fObject(inObject)
{
    Documents().push_back(this);
    // The object's own handlers are on the window too: this one, installed after them, hears each event first.
    static const EventTypeSpec kChanges[] = { { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
        { kEventClassCommand, kEventCommandProcess }, { kEventClassMouse, kEventMouseUp },
        { kEventClassFont, kEventFontSelection } };
    InstallEventHandler(GetWindowEventTarget(fWindow), FollowChanges, std::size(kChanges), kChanges, fWindow, nullptr);
    static const EventTypeSpec kKeys[] = { { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent } };
    InstallEventHandler(GetWindowEventTarget(fWindow), GoToEnds, 1, kKeys, this, nullptr);
    static const EventTypeSpec kClose[] = { { kEventClassWindow, kEventWindowClose } };
    InstallEventHandler(GetWindowEventTarget(fWindow), CloseRequested, 1, kClose, this, nullptr);
    static const EventTypeSpec kZoomed[] = { { kEventClassWindow, kEventWindowZoomed } };
    InstallEventHandler(GetWindowEventTarget(fWindow), FollowZoom, 1, kZoomed, this, nullptr);
    RUVSetCommandEventSupport(Object(),
        kRUVSupportEditCommandProcessing | kRUVSupportEditCommandUpdating | kRUVSupportSpellingCommandProcessing
            | kRUVSupportSpellingCommandUpdating | kRUVSupportFontCommandProcessing);
    RUVSetActionNameMapper(Object(), NameUndoItem, nullptr);
    RUVSetSpellCheckAsYouType(Object(), true);
    static RUVMargins sMargins = kMargins;
    const RUVControlTag tags[] = { kRUVMarginsTag };
    RUVControlData data[1] {};
    data[0].marginsPtr = &sMargins;
    RUVSetRUVObjectControls(Object(), false, 1, tags, data);
    fPlainLooks[0] = Attribute(kRUVFontAttribute, 0);
    fPlainLooks[1] = Attribute(kRUVSizeAttribute, 0);
    fPlainLooks[2] = Attribute(kRUVColorAttribute, 0);
    fPlainLooks[2].size = sizeof(fPlainColor);
    fPlainLooks[2].data.dataPtr = &fPlainColor;
    RUVContinuousFlags flags = 0;
    RUVGetContinuousTypeAttributes(Object(), &flags, std::size(fPlainLooks), fPlainLooks);
}

Document::~Document()
{
    std::erase(Documents(), this);
}

Document* Document::New()
{
    return Make(UntitledName());
}

Document* Document::Make(const std::string& inTitle)
{
    const WindowRef window = NewWindow();
    if (window == nullptr)
        return nullptr;
    // The toolbar comes first, so that the object's frame is the content below it.
    SetWindowToolbar(window, EditorToolbar());
    ShowHideWindowToolbar(window, true, false);
    RUVObject object = nullptr;
    if (RUVNewObject(nullptr, window, nullptr, kFrameOptions, 0, 0, kRUVTextEncodingUnicode, &object, nullptr, nullptr)
        != noErr) {
        DisposeWindow(window);
        return nullptr;
    }
    auto* document = new Document(window, object);
    SetWindowTitleWithKyString(window, Text(inTitle).Get());
    ShowWindow(window);
    RUVFocus(object, true);
    return document;
}

Document* Document::Open(const std::string& inPath)
{
    if (Document* shown = Showing(inPath)) {
        SelectWindow(shown->fWindow);
        return shown;
    }
    // A new window in front that has no file and was never changed gives its place to the file.
    Document* blank = Front();
    if (blank != nullptr && !blank->IsBlank())
        blank = nullptr;
    Document* document = Make(std::filesystem::path(inPath).filename().string());
    if (document == nullptr)
        return nullptr;
    if (const OSStatus status = document->Read(inPath); status != noErr) {
        document->Dispose();
        Complain("The document “" + std::filesystem::path(inPath).filename().string() + "” could not be opened.",
            ReadFailure(inPath, status));
        return nullptr;
    }
    if (blank != nullptr) {
        Rect place {};
        GetWindowBounds(blank->fWindow, kWindowStructureRgn, &place);
        SetWindowBounds(document->fWindow, kWindowStructureRgn, &place);
        blank->Dispose();
    }
    return document;
}

Document* Document::OpenOrCreate(const std::string& inPath)
{
    // A file yet to be made that a window is already named for comes forward there, as a file that is there does.
    std::error_code error;
    if (std::filesystem::exists(inPath, error) || Showing(inPath) != nullptr)
        return Open(inPath);
    Document* document = Make(std::filesystem::path(inPath).filename().string());
    if (document != nullptr)
        document->Named(inPath);
    return document;
}

Document* Document::Of(WindowRef inWindow)
{
    const auto found = std::ranges::find(Documents(), inWindow, &Document::fWindow);
    return found != Documents().end() ? *found : nullptr;
}

Document* Document::Front()
{
    // The Find panel may stand in front of the documents.
    for (WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, true); window != nullptr;
         window = GetNextWindowOfClass(window, kDocumentWindowClass, true)) {
        if (Document* document = Of(window))
            return document;
    }
    return nullptr;
}

Document* Document::Showing(const std::string& inPath)
{
    const auto found =
        std::ranges::find_if(Documents(), [&](const Document* inDocument) { return inDocument->Shows(inPath); });
    return found != Documents().end() ? *found : nullptr;
}

bool Document::Shows(const std::string& inPath) const
{
    std::error_code error;
    return inPath == fPath || (!fPath.empty() && std::filesystem::equivalent(inPath, fPath, error));
}

const std::vector<Document*>& Document::All()
{
    return Documents();
}

bool Document::HasChanges() const
{
    return RUVGetChangeCount(Object()) != fSavedChanges || fEncoding != fSavedEncoding;
}

bool Document::IsBlank() const
{
    return fPath.empty() && RUVGetChangeCount(Object()) == 0 && !fAsking;
}

OSStatus Document::Read(const std::string& inPath)
{
    const Form form = FormOfName(inPath);
    std::error_code error;
    if (!std::filesystem::exists(inPath, error))
        return fnfErr;
    if (!IsFileOrFolder(inPath))
        return paramErr;
    const bool isPlain = form.documentType == kRUVPlainTextDocumentType;
    const bool isFile = std::filesystem::is_regular_file(inPath, error);
    const std::string bytes = isPlain && isFile ? FileBytes(inPath) : std::string();
    // Bytes that are no text at all are read as UTF-8 too, which refuses them unless their name makes them a
    // picture.
    if (HasOwnEncoding(form))
        fEncoding = EncodingOfBytes(bytes).value_or(kKyStringEncodingUTF8);
    // An empty file is an empty document, which none of the readers takes.
    const bool isEmpty = isFile && std::filesystem::file_size(inPath, error) == 0;
    if (isEmpty) {
        // Any text there was goes, as when a revert reads an empty file.
        RUVSetData(Object(), 'utxt', u"", 0, 0, kRUVEndOffset);
    } else {
        KyURLRef url = NewURL(inPath, form.documentType == kRUVRTFDDocumentType);
        KyDictionaryRef options = OptionsFor(form, fEncoding);
        const OSStatus status = RUVReadFromKyURL(Object(), 0, kRUVEndOffset, options, url, nullptr);
        KyRelease(options);
        KyRelease(url);
        if (status != noErr)
            return status;
    }
    if (isPlain) {
        fLineEnds = LineEnds::Of(bytes, IsUTF16Text(form, fEncoding));
        fHasMark = HasOwnEncoding(form) && fEncoding == kKyStringEncodingUTF8 && bytes.starts_with(kUTF8Mark);
    }
    CheckSpellingOfAll(Object());
    RUVClearUndo(Object());
    Named(inPath);
    return noErr;
}

void Document::Named(const std::string& inPath)
{
    fPath = inPath;
    fStamp = StampOf(inPath);
    ShowTitle();
    MarkSaved();
}

void Document::ShowTitle()
{
    std::string title = std::filesystem::path(fPath).filename().string();
    if (HasOwnEncoding(FormOfName(fPath)) && fEncoding != kKyStringEncodingUTF8)
        title += " — " + EncodingName(fEncoding);
    SetWindowTitleWithKyString(fWindow, Text(title).Get());
}

void Document::SetEncoding(KyStringEncoding inEncoding)
{
    fEncoding = inEncoding;
    if (!fPath.empty())
        ShowTitle();
    SetWindowModified(fWindow, HasChanges());
}

void Document::KeepSavedChanges(ItemCount inChangesBefore)
{
    // The file did not take the text, which stands as far from the file as it did before the save.
    fSavedChanges = UInt32(fSavedChanges + RUVGetChangeCount(Object()) - inChangesBefore);
}

void Document::MarkSaved()
{
    fSavedChanges = RUVGetChangeCount(Object());
    fSavedEncoding = fEncoding;
    SetWindowModified(fWindow, false);
}

std::string Document::PlainBytes(const std::string& inWritten, bool inIsUTF16) const
{
    const std::string bytes = fLineEnds.Apply(inWritten, inIsUTF16);
    if (inIsUTF16)
        return fEncoding == kKyStringEncodingUTF16LE ? SwappedUnits(bytes) : bytes;
    return fHasMark && fEncoding == kKyStringEncodingUTF8 ? kUTF8Mark + bytes : bytes;
}

Outcome Document::SaveTo(const std::string& inPath)
{
    // The writer of packages puts pictures beside the text and takes only a text that has some: a package without
    // them holds its rich text alone.
    const bool isPackage = FormOfName(inPath).documentType == kRUVRTFDDocumentType;
    const bool isBundle = isPackage && HoldsObjects(Object());
    const std::string textName = isPackage ? PackageTextName(inPath) : std::string();
    // A failed save may have written over the file and put its old contents back: that is no other program's change.
    const bool fileWasOurs = inPath == fPath && !ChangedElsewhere();
    std::string target = inPath;
    if (isPackage && !isBundle) {
        std::error_code error;
        if (!std::filesystem::create_directory(inPath, error) && error)
            return FailedCall(error.value(), inPath);
        target = (std::filesystem::path(inPath) / textName).string();
    }
    const Form form = FormOfName(target);
    std::string written;
    Outcome outcome;
    // A write through the text object may count its text as saved, whether or not the file then takes it.
    const ItemCount changesBefore = RUVGetChangeCount(Object());
    if (isBundle)
        outcome = ReplacePackage(target, [&](const std::string& inDraft) {
            KyURLRef url = NewURL(inDraft, true);
            KyDictionaryRef options = OptionsFor(form, fEncoding);
            const OSStatus status = RUVWriteRangeToKyURL(Object(), 0, kRUVEndOffset, options, nullptr, url);
            KyRelease(options);
            KyRelease(url);
            const std::filesystem::path draft(inDraft);
            if (status == noErr && textName != kPackageTextName
                && std::rename((draft / kPackageTextName).c_str(), (draft / textName).c_str()) != 0)
                return OSStatus(ioErr);
            return status;
        });
    else if (const OSStatus status = WriteForm(Object(), form, fEncoding, &written); status != noErr) {
        KeepSavedChanges(changesBefore);
        return FailedStatus(status);
    } else {
        // The engine ends its paragraphs with returns, and the file's lines end as they did when it was read.
        if (form.documentType == kRUVPlainTextDocumentType)
            written = PlainBytes(written, IsUTF16Text(form, fEncoding));
        outcome = ReplaceFile(target, written);
    }
    if (outcome.Failed()) {
        KeepSavedChanges(changesBefore);
        if (fileWasOurs)
            fStamp = StampOf(fPath);
        return outcome;
    }
    // The file now holds the lines as written, which the next save compares its lines with.
    if (form.documentType == kRUVPlainTextDocumentType)
        fLineEnds = LineEnds::Of(written, IsUTF16Text(form, fEncoding));
    Named(inPath);
    return outcome;
}

void Document::Save(const std::function<void(bool)>& inDone)
{
    if (fPath.empty())
        return SaveAs(inDone);
    const std::string name = std::filesystem::path(fPath).filename().string();
    SaveOverOwnFile("The document “" + name + "” could not be saved.", inDone);
}

void Document::SaveOverOwnFile(const std::string& inFailure, const std::function<void(bool)>& inDone)
{
    const auto save = [this, inFailure, inDone] { SaveAsked(fPath, inFailure, inDone); };
    if (!ChangedElsewhere())
        return save();
    AskToSaveOverChanges(fWindow, std::filesystem::path(fPath).filename().string(), [save, inDone](bool inAgreed) {
        if (inAgreed)
            save();
        else if (inDone)
            inDone(false);
    });
}

bool Document::ChangedElsewhere() const
{
    const std::optional<FileStamp> now = StampOf(fPath);
    return now && now != fStamp;
}

void Document::SaveAsked(
    const std::string& inPath, const std::string& inFailure, const std::function<void(bool)>& inDone)
{
    const bool isPlain = FormOfName(inPath).documentType == kRUVPlainTextDocumentType;
    const auto save = [this, inPath, inFailure, inDone, isPlain] {
        const Outcome outcome = SaveTo(inPath);
        if (outcome.Failed())
            Complain(inFailure, outcome);
        else if (isPlain)
            ShowAsSaved();
        if (inDone)
            inDone(!outcome.Failed());
    };
    const auto saveAsPlain = [this, inPath, inDone, save] { SaveInAnEncodingThatHoldsTheText(inPath, inDone, save); };
    if (!isPlain || !HoldsStyles(Object()))
        return isPlain ? saveAsPlain() : save();
    AskToDropStyles(fWindow, std::filesystem::path(inPath).filename().string(), [saveAsPlain, inDone](bool inDrop) {
        if (inDrop)
            saveAsPlain();
        else if (inDone)
            inDone(false);
    });
}

void Document::SaveInAnEncodingThatHoldsTheText(
    const std::string& inPath, const std::function<void(bool)>& inDone, const std::function<void()>& inSave)
{
    if (!HasOwnEncoding(FormOfName(inPath)) || CanEncode(PlainTextOf(Object()), fEncoding))
        return inSave();
    AskToSaveInUTF8(fWindow, std::filesystem::path(inPath).filename().string(), EncodingName(fEncoding),
        [this, inDone, inSave](bool inAgreed) {
            if (inAgreed) {
                SetEncoding(kKyStringEncodingUTF8);
                inSave();
            } else if (inDone)
                inDone(false);
        });
}

void Document::ShowAsSaved()
{
    // The window shows the text as the file keeps it, in the looks of a new document, with the selection where it
    // was: one change, which Undo takes back.
    const Looks plain { fPlainLooks[0].data.dataValue & 0xFFFF, fPlainLooks[1].data.dataValue, 0, fPlainColor };
    if (!HoldsObjects(Object()) && !HoldsOtherLooks(Object(), plain))
        return;
    RUVOffset start = 0, end = 0;
    RUVGetSelection(Object(), &start, &end);
    RUVBeginActionGroup(Object(), kRUVActionChangeStyle);
    ReplaceObjectsWithText(Object());
    RUVSetSelection(Object(), 0, kRUVEndOffset);
    RemoveStyles(Object(), ~UInt32(0));
    RUVSetTypeAttributes(Object(), std::size(fPlainLooks), fPlainLooks, 0, kRUVEndOffset);
    RUVEndActionGroup(Object());
    RUVSetSelection(Object(), start, end);
    MarkSaved();
}

bool Document::CanRevert() const
{
    std::error_code error;
    return !fPath.empty() && HasChanges() && std::filesystem::exists(fPath, error);
}

void Document::Revert()
{
    if (!CanRevert())
        return;
    const std::string name = std::filesystem::path(fPath).filename().string();
    AskToRevert(fWindow, name, [this, name](bool inRevert) {
        if (!inRevert)
            return;
        // The encoding chosen since is a change that the revert takes back, unless the file cannot be read.
        const KyStringEncoding chosen = fEncoding;
        if (const OSStatus status = Read(fPath); status != noErr) {
            fEncoding = chosen;
            return Complain("The document “" + name + "” could not be reverted.", ReadFailure(fPath, status));
        }
        MarkSaved();
    });
}

void Document::SaveAs(const std::function<void(bool)>& inDone)
{
    KyStringRef title = nullptr;
    CopyWindowTitleAsKyString(fWindow, &title);
    // A new document is offered a name in the current folder, in rich text.
    const std::string suggestion =
        fPath.empty() ? (std::filesystem::current_path() / (Utf8(title) + ".rtf")).string() : fPath;
    if (title != nullptr)
        KyRelease(title);
    AskForPath(fWindow, "Save As:", suggestion, [this, inDone](const std::string& inPath) {
        // The document's own file, under any spelling of its name, is saved over as Save does, asking first where
        // another program changed it.
        const std::string failure = "The document could not be saved as “" + inPath + "”.";
        const auto refuse = [&failure, &inDone](const Outcome& inWhy) {
            Complain(failure, inWhy);
            if (inDone)
                inDone(false);
        };
        if (Shows(inPath))
            return SaveOverOwnFile(failure, inDone);
        // Another window's text would stand in for the file that it shows, and its next save would undo this one.
        if (Showing(inPath) != nullptr)
            return refuse(Outcome { "“" + std::filesystem::path(inPath).filename().string()
                + "” is open in another window. Close that window first, or save under another name." });
        // Only a package is a folder: no file takes a folder's place, so there is nothing to ask.
        std::error_code error;
        if (FormOfName(inPath).documentType != kRUVRTFDDocumentType && std::filesystem::is_directory(inPath, error))
            return refuse(FailedCall(EISDIR, inPath));
        if (!std::filesystem::exists(inPath, error))
            return SaveAsAnswered(inPath, inDone);
        // The path's sheet has gone by now, so that this one can hang from the window.
        AskToReplace(
            fWindow, std::filesystem::path(inPath).filename().string(), [this, inPath, inDone](bool inReplace) {
                if (inReplace)
                    SaveAsAnswered(inPath, inDone);
                else if (inDone)
                    inDone(false);
            });
    });
}

void Document::SaveAsAnswered(const std::string& inPath, const std::function<void(bool)>& inDone)
{
    SaveAsked(inPath, "The document could not be saved as “" + inPath + "”.", inDone);
}

std::string Document::PrintFile() const
{
    if (const char* chosen = std::getenv(kPrintFileSetting); chosen != nullptr && *chosen != '\0')
        return chosen;
    if (!fPath.empty())
        return std::filesystem::path(fPath).replace_extension(".pdf").string();
    KyStringRef title = nullptr;
    CopyWindowTitleAsKyString(fWindow, &title);
    const std::string name = Utf8(title);
    if (title != nullptr)
        KyRelease(title);
    return (std::filesystem::current_path() / (name + ".pdf")).string();
}

void Document::Print()
{
    if (fPrintSheet)
        return;
    const std::string file = PrintFile();
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return PrintInto(file);
    fPrintSheet = true;
    AskToReplace(fWindow, std::filesystem::path(file).filename().string(), [this, file](bool inReplace) {
        fPrintSheet = false;
        if (inReplace)
            PrintInto(file);
    });
}

void Document::PrintInto(const std::string& inFile)
{
    const char* given = std::getenv(kPrintFileSetting);
    const std::optional<std::string> before = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
    setenv(kPrintFileSetting, inFile.c_str(), 1);
    const OSStatus status = RUVPrint(fObject);
    if (before)
        setenv(kPrintFileSetting, before->c_str(), 1);
    else
        unsetenv(kPrintFileSetting);
    TakeTypingAgain();
    if (status == userCanceledErr)
        return;
    if (status == noErr) {
        fPrintSheet = true;
        return TellWherePrinted(
            fWindow, std::filesystem::absolute(inFile).string(), fPath.empty(), [this] { fPrintSheet = false; });
    }
    const std::filesystem::path file(inFile);
    std::error_code error;
    Complain("The document could not be printed into “" + file.filename().string() + "”.",
        std::filesystem::is_directory(file.parent_path(), error)
            ? FailedStatus(status, "The file could not be written.")
            : FailedCall(ENOENT, file.string()));
}

void Document::PageSetup()
{
    const OSStatus status = RUVPageSetup(fObject);
    TakeTypingAgain();
    if (status != noErr && status != userCanceledErr)
        Complain("The page setup could not be changed.", FailedStatus(status));
}

void Document::TakeTypingAgain()
{
    // The text object gives up the focus to the printing dialogs, and takes it back only when its window is
    // activated again, which a dialog that does not show never brings.
    if (IsWindowActive(fWindow))
        RUVFocus(fObject, true);
}

void Document::Close(const std::function<void(bool)>& inDone)
{
    if (fAsking)
        return;
    // The sheet that hangs from the window speaks for the document, and its answer comes back to it: the window
    // closes only once that sheet has gone.
    if (PxWindowIsDocumentModalTarget(fWindow, nullptr)) {
        SysBeep(1);
        if (inDone)
            inDone(false);
        return;
    }
    if (!HasChanges()) {
        Dispose();
        if (inDone)
            inDone(true);
        return;
    }
    fAsking = true;
    KyStringRef title = nullptr;
    CopyWindowTitleAsKyString(fWindow, &title);
    AskToSave(fWindow, Utf8(title), [this, inDone](SaveAnswer inAnswer) {
        fAsking = false;
        switch (inAnswer) {
        case SaveAnswer::kSave:
            Save([this, inDone](bool inSaved) {
                if (inSaved)
                    Dispose();
                if (inDone)
                    inDone(inSaved);
            });
            return;
        case SaveAnswer::kDontSave:
            Dispose();
            if (inDone)
                inDone(true);
            return;
        case SaveAnswer::kCancel:
            if (inDone)
                inDone(false);
            return;
        }
    });
    if (title != nullptr)
        KyRelease(title);
}

void Document::CloseAndQuitIfLast()
{
    Close([](bool inClosed) {
        if (inClosed && All().empty())
            QuitApplicationEventLoop();
    });
}

void Document::Dispose()
{
    RUVDeleteObject(fObject);
    DisposeWindow(fWindow);
    delete this;
}
