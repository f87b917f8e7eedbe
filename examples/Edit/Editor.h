// The editor's parts: documents in windows, the menus that act on them, and the questions it asks in sheets.
#pragma once

#include <Plexa/Plexa.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The editor's own commands; the rest are the library's.
enum : UInt32 {
    kNewCommand = 'new ',
    kOpenCommand = 'open',
    kSaveCommand = 'save',
    kSaveAsCommand = 'svas',
    kRevertCommand = 'rvrt',
    kPageSetupCommand = 'page',
    kPlainCommand = 'plan',
    kBiggerCommand = 'bigr',
    kSmallerCommand = 'smlr',
    kFindCommand = 'find',
    kFindNextCommand = 'fnxt',
    kFindPreviousCommand = 'fprv',
    kUseSelectionForFindCommand = 'fsel',
    kReplaceCommand = 'frpl',
    kReplaceAllCommand = 'fral',
    /// The encodings that a plain-text file is saved in.
    kUTF8Command = 'eut8',
    kWesternCommand = 'ewin',
    /// Offered only for a document whose file is in UTF-16 of that byte order.
    kUTF16BigEndianCommand = 'eubg',
    kUTF16LittleEndianCommand = 'eult',
    /// The text object's own Edit commands that have no name in the library.
    kUndoCommand = 'undo',
    kRedoCommand = 'redo',
    kSelectAllCommand = 'sall',
    /// A size item's command is this and its size in points in the low byte.
    kSizeCommand = 'sz\0\0',
    /// A style item's command is this and its style bit in the low byte.
    kStyleCommand = 'st\0\0',
};
constexpr UInt32 kCommandKindMask = 0xFFFF0000;
constexpr UInt32 kCommandValueMask = 0x000000FF;
/// Sizes in points are 16.16 numbers.
constexpr int kFixedShift = 16;

/// A style attribute of a value of four bytes at most.
RUVTypeAttributes Attribute(RUVTypeRunAttributes inTag, UInt32 inValue);

/// A rectangle from its left, top, width and height.
constexpr Rect Box(int inLeft, int inTop, int inWidth, int inHeight)
{
    return { SInt16(inTop), SInt16(inLeft), SInt16(inTop + inHeight), SInt16(inLeft + inWidth) };
}

/// A string made from UTF-8, for as long as the object lasts.
class Text {
public:
    explicit Text(const std::string& inText);
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text();

    KyStringRef Get() const { return fString; }

private:
    KyStringRef fString;
};

/// A Ky string's characters in UTF-8.
std::string Utf8(KyStringRef inString);

/// What became of a step with a file: nothing went wrong (no reason), or what did, in words, with the status of
/// the system when it gave one.
struct Outcome {
    std::string reason;
    OSStatus status = noErr;

    bool Failed() const { return !reason.empty(); }
};
/// Why a call of the host about the file failed, from its error number.
Outcome FailedCall(int inError, const std::string& inPath);
/// What a status of the system means, or what failed when the status says nothing more.
Outcome FailedStatus(OSStatus inStatus, const char* inOtherwise = "Something unexpected went wrong.");
/// A file's bytes: none when it cannot be read.
std::string FileBytes(const std::string& inPath);
/// What stood at a path when the editor last read or wrote it, so that a change by another program shows.
struct FileStamp {
    dev_t device = 0;
    ino_t node = 0;
    off_t size = 0;
    timespec modified {};

    bool operator==(const FileStamp& inOther) const;
};
/// The stamp of the file or package at the path: none when nothing stands there.
std::optional<FileStamp> StampOf(const std::string& inPath);
/// Gives the file the bytes as its new contents, once they are whole: by way of a draft beside it that takes its
/// place, or, where no draft can stand there or a draft could not have the file's owner, written over the file with
/// its old contents kept until the new ones are read back whole. A file that the user may not write is left alone,
/// and a failure leaves the old file as it was.
Outcome ReplaceFile(const std::string& inPath, const std::string& inBytes);
/// Writes a package by way of a draft folder beside it that the function fills (given the draft's path) and that then
/// takes its place; a failure removes the draft and leaves the old package as it was.
Outcome ReplacePackage(const std::string& inPath, const std::function<OSStatus(const std::string&)>& inWrite);

/// How the lines of a plain-text file end; the text engine ends its paragraphs with a return.
enum class LineEnd {
    kLF,
    kCRLF,
    kCR
};
/// The kind of the first line end of a plain text's bytes, in UTF-8 or UTF-16; LF when there is none.
LineEnd LineEndOf(const std::string& inBytes, bool inIsUTF16);
/// The bytes with each line end (a return, a line feed or both) made one of the kind given.
std::string WithLineEnds(const std::string& inBytes, bool inIsUTF16, LineEnd inKind);

/// The line ends of a plain text as it was read, so that the same text is written with the same ones: of one kind,
/// or, in a text that mixes them, each line's own.
class LineEnds {
public:
    explicit LineEnds(LineEnd inKind = LineEnd::kLF)
        : fKind(inKind)
    {
    }
    /// Those of the bytes, in UTF-8 or UTF-16; a text without any ends its lines with line feeds.
    static LineEnds Of(const std::string& inBytes, bool inIsUTF16);

    /// The kind of the first line end, which new lines take.
    LineEnd Kind() const { return fKind; }
    /// The bytes, in the same form as those read, with each line end (a return, a line feed or both) made as it was
    /// read: the lines that the text still begins and ends with keep their own, a line between them takes the end of
    /// the line read at its place when as many lines lie between as were read there, and any other new lines' end
    /// is the first kind.
    std::string Apply(const std::string& inBytes, bool inIsUTF16) const;

private:
    /// A line of the text read, in units: where it starts, how long it is without its end, and its end.
    struct Line {
        size_t start = 0;
        size_t length = 0;
        LineEnd end = LineEnd::kLF;
    };

    LineEnd fKind;
    /// Only for a text that mixes its line ends: the bytes read and their lines that have an end.
    std::string fBytes;
    bool fIsUTF16 = false;
    std::vector<Line> fLines;
};

/// Plain text is read in UTF-8, in UTF-16 when it begins with the mark of either byte order, and other bytes in the
/// Western encoding of Windows, which has a character for every byte, so that a file of text in another encoding
/// opens and is saved as it was.
constexpr KyStringEncoding kFallbackEncoding = kKyStringEncodingWindowsLatin1;
/// The byte-order mark that some UTF-8 files begin with.
constexpr char kUTF8Mark[] = "\xEF\xBB\xBF";
/// The name of one of the editor's encodings, as the user is told.
std::string EncodingName(KyStringEncoding inEncoding);
bool IsUTF16Encoding(KyStringEncoding inEncoding);
/// The encoding that plain text's bytes are in; none for data that is no text: bytes that are neither UTF-8 nor
/// UTF-16 with its mark, and hold a zero byte or more control characters than text does.
std::optional<KyStringEncoding> EncodingOfBytes(const std::string& inBytes);
/// The units of UTF-16 in the other byte order; a last odd byte stays.
std::string SwappedUnits(std::string inBytes);
/// Whether each of the characters has a code in the encoding.
bool CanEncode(const std::u16string& inText, KyStringEncoding inEncoding);

/// Starts the text engine as the editor wants it, with pictures embedded as images: once, before any document.
void StartTextEngine();

/// One document: its window, the text object that fills it and the file it was read from or saved to.
class Document {
public:
    /// A new window, untitled, or showing the file: null when the file cannot be read. The file takes the place of
    /// a blank window in front.
    static Document* New();
    static Document* Open(const std::string& inPath);
    /// The file named, or a new document that will be saved there when there is no such file yet.
    static Document* OpenOrCreate(const std::string& inPath);
    /// The document of the window, or of the frontmost document window.
    static Document* Of(WindowRef inWindow);
    static Document* Front();
    /// The document that shows the file, whatever spelling of its path either was given: null when none does.
    static Document* Showing(const std::string& inPath);
    static const std::vector<Document*>& All();

    WindowRef Window() const { return fWindow; }
    RUVObject Object() const { return fObject; }
    const std::string& Path() const { return fPath; }
    bool HasChanges() const;
    /// New, with no file, and never changed.
    bool IsBlank() const;
    /// Whether its file is the one at the path, under any spelling.
    bool Shows(const std::string& inPath) const;

    /// Saves into its file, or asks for one first; then calls the function with whether it was saved.
    void Save(const std::function<void(bool)>& inDone = nullptr);
    void SaveAs(const std::function<void(bool)>& inDone = nullptr);
    /// Whether it has changes since its file was read or saved, which is there to be read again.
    bool CanRevert() const;
    /// Reads its file again in place of the changes, once the user agrees to lose them.
    void Revert();
    Outcome SaveTo(const std::string& inPath);
    /// The encoding that its plain-text file is read and saved in.
    KyStringEncoding Encoding() const { return fEncoding; }
    /// The encoding of its plain-text file as last read or saved.
    KyStringEncoding SavedEncoding() const { return fSavedEncoding; }
    /// Saves its plain text in the encoding from now on, which is a change to save.
    void SetEncoding(KyStringEncoding inEncoding);
    /// Asks for the paper that the document is printed on.
    void PageSetup();
    /// Prints the document into a PDF file beside its own, or in the current folder for a document never saved (the
    /// printing library's setting PLEXA_PRINT_FILE, when given, names another), asking first whether to replace a
    /// file of that name, and says where it went.
    void Print();
    /// Closes the window, asking first in a sheet whether to save its changes; the function hears whether it closed.
    void Close(const std::function<void(bool)>& inDone = nullptr);
    /// Closes the window as the user asked, by its close box or the Close command: as a program of documents does,
    /// the editor quits when that was its last window.
    void CloseAndQuitIfLast();

private:
    /// A new window with the title, in front; only a new document takes a number among the untitled ones.
    static Document* Make(const std::string& inTitle);
    Document(WindowRef inWindow, RUVObject inObject);
    ~Document();
    /// Reads the file; plain text in the encoding that its bytes are in.
    OSStatus Read(const std::string& inPath);
    /// Asks first whether to save in UTF-8 when the document's encoding cannot hold its characters; then saves.
    void SaveInAnEncodingThatHoldsTheText(
        const std::string& inPath, const std::function<void(bool)>& inDone, const std::function<void()>& inSave);
    void SaveAsAnswered(const std::string& inPath, const std::function<void(bool)>& inDone);
    /// Whether another program has put a file at the document's path, or changed the one there, since the editor
    /// last read or wrote it.
    bool ChangedElsewhere() const;
    /// Saves into the document's own file, once the user agrees to save over what another program wrote there.
    void SaveOverOwnFile(const std::string& inFailure, const std::function<void(bool)>& inDone);
    /// Saves into the file, first asking whether to drop the styles that a plain-text file cannot keep, and says in
    /// an alert what failed.
    void SaveAsked(const std::string& inPath, const std::string& inFailure, const std::function<void(bool)>& inDone);
    /// Shows the text as the plain-text file just saved keeps it, as a change that can be undone.
    void ShowAsSaved();
    void Named(const std::string& inPath);
    /// The window's title: the file's name, and the encoding of its plain text when that is not UTF-8.
    void ShowTitle();
    /// The bytes of a plain-text file from those that the text object wrote, with the line ends and the mark that
    /// the file was read with.
    std::string PlainBytes(const std::string& inWritten, bool inIsUTF16) const;
    void Dispose();
    void MarkSaved();
    /// After a save that failed, which the text object may have counted as a save all the same: the file's count moves
    /// as far as the object's moved from the count it had before the save.
    void KeepSavedChanges(ItemCount inChangesBefore);
    void TakeTypingAgain();
    /// The PDF file that the document is printed into.
    std::string PrintFile() const;
    void PrintInto(const std::string& inFile);

    WindowRef fWindow;
    RUVObject fObject;
    std::string fPath;
    /// The file at the path as the editor last read or wrote it.
    std::optional<FileStamp> fStamp;
    /// The font, size and colour of a new document's text.
    RUVTypeAttributes fPlainLooks[3] {};
    RGBColor fPlainColor {};
    /// The line ends of its plain-text file, as read; a new document's are those of Linux.
    LineEnds fLineEnds;
    KyStringEncoding fEncoding = kKyStringEncodingUTF8;
    /// Whether its UTF-8 file began with a byte-order mark, which a save keeps.
    bool fHasMark = false;
    /// The text object's count of changes when the file last took the text.
    ItemCount fSavedChanges = 0;
    KyStringEncoding fSavedEncoding = kKyStringEncodingUTF8;
    bool fAsking = false;
    /// Whether a sheet of printing, its question or its answer, hangs from the window.
    bool fPrintSheet = false;
};

/// Asks in a sheet of the window (none: a window of its own) for a file's path; the function gets it unless the
/// user cancels.
void AskForPath(WindowRef inParent, const std::string& inQuestion, const std::string& inSuggestion,
    const std::function<void(const std::string&)>& inAnswer);
/// Asks in a sheet whether to save the document's changes before it closes: the function hears the answer.
enum class SaveAnswer {
    kSave,
    kDontSave,
    kCancel
};
void AskToSave(WindowRef inWindow, const std::string& inName, const std::function<void(SaveAnswer)>& inAnswer);
/// Asks in a sheet whether a file that exists is to be replaced: the function hears whether it is.
void AskToReplace(WindowRef inWindow, const std::string& inName, const std::function<void(bool)>& inAnswer);
/// Asks in a sheet whether the document's changes are to be thrown away for what its file holds: the function hears
/// whether they are.
void AskToRevert(WindowRef inWindow, const std::string& inName, const std::function<void(bool)>& inAnswer);
/// Asks in a sheet whether to save over a file that another program changed: the function hears whether to.
void AskToSaveOverChanges(WindowRef inWindow, const std::string& inName, const std::function<void(bool)>& inAnswer);
/// Asks in a sheet whether the document is to be saved as plain text, without its styles: the function hears whether
/// it is.
void AskToDropStyles(WindowRef inWindow, const std::string& inName, const std::function<void(bool)>& inAnswer);
/// Asks in a sheet whether the document is to be saved in UTF-8, since its encoding cannot hold all its characters:
/// the function hears whether it is.
void AskToSaveInUTF8(WindowRef inWindow, const std::string& inName, const std::string& inEncodingName,
    const std::function<void(bool)>& inAnswer);
/// Tells the user in an alert what failed and why.
void Complain(const std::string& inWhat, const Outcome& inWhy);
/// Tells the user in a sheet which PDF file the document was printed into, and in which folder: that of its own
/// file, or for a document never saved the one that the editor started in; the function hears that it was seen.
void TellWherePrinted(
    WindowRef inWindow, const std::string& inFile, bool inNeverSaved, const std::function<void()>& inSeen);

/// A window of the editor's own, with the dialog background, and the views it is made of; each view is shown in the
/// window's content.
WindowRef NewPanel(WindowClass inClass, WindowAttributes inAttributes, const Rect& inBounds);
PxViewRef AddToContent(WindowRef inWindow, PxViewRef inView);
PxViewRef AddLabel(WindowRef inWindow, const Rect& inBounds, const std::string& inText);
PxViewRef AddField(WindowRef inWindow, const Rect& inBounds, const std::string& inText);
PxViewRef AddButton(WindowRef inWindow, const Rect& inBounds, KyStringRef inTitle, UInt32 inCommand);
/// A field's text, and a new text for it, all selected.
std::string FieldText(PxViewRef inField);
void SetFieldText(PxViewRef inField, const std::string& inText);
/// Selects all of the field's text, so that what the user types next takes its place.
void SelectAllOfField(PxViewRef inField);
/// The command that a command event carries.
UInt32 CommandOf(EventRef inEvent);
/// The character and the modifiers of the key that a text-input event for a key carries; false when it carries none.
bool TypedKeyOf(EventRef inEvent, UInt32* outCharacter, UInt32* outModifiers);

/// The toolbar of every document window.
PxToolbarRef EditorToolbar();
/// The line of the Find panel that says how many places Replace All replaced.
constexpr ControlID kFindReportID { 'find', 1 };
/// The Find panel's commands: showing it, finding and replacing in the document; false for any other.
bool DoFindCommand(UInt32 inCommand, Document* inDocument);

/// The menu bar and the commands of its menus.
void InstallMenus();
/// Plain text: each run of the selection loses the styles it has, as one change.
void MakePlain(RUVObject inObject);
/// Each run of the selection loses those of the styles that it has, the selection kept.
void RemoveStyles(RUVObject inObject, UInt32 inStyles);
/// The name of the Undo or the Redo item for the action that it would take back or do again.
KyStringRef NameUndoItem(KyStringRef inActionKey, UInt32 inCommand, void* inUnused);
/// Fills a document with the sample: several scripts, right-to-left text, styles and a picture.
void FillWithSample(RUVObject inObject);
