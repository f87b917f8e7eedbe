// Plain-text files with their style resources, UTF-16 files, the classic style scrap and the kinds of files.

#include "Dozazirudu/IO/FileSuites.h"

#include "Dozazirudu/Media/TempFile.h"

#include "Dozazirudu/IO/AttributeValues.h"

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/IO/RichTextBundle.h"
#include "Dozazirudu/IO/UnicodeBytes.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include "Support/ByteStream.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/DateTime.h>
#include <Platform/Fonts.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Plexa/TextDocumentKeys.h>
#include <Plexa/WindowGeometry.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

namespace {

// Stands in for the height, the ascent and the size of a default style entry, and for the font
// size of a settings record when no run covers the start of the text written.
constexpr SInt16 kDefaultStyleSize = 12;
// This number and the next stand for a role rather than a family. PutRunsFromTEStyles swaps them
// for the fonts that the system script names, so a stored 1 or 0 does not reach a run as it is.
constexpr SInt16 kApplicationFont = 1;
constexpr SInt16 kSystemFont = 0;
constexpr SInt16 kDefaultTabSpaces = 15;
constexpr UniChar kByteOrderMark = 0xFEFF;
// What the byte order mark reads as when its two bytes come least significant first, so finding it
// means that every character after it has to be swapped.
constexpr UniChar kSwappedByteOrderMark = 0xFFFE;
/// What a lookup without a handle answers for a fork that holds no resource of the type.
constexpr OSStatus kNoResourceOfTypeErr = -1;

// PutRunsFromTEStyles asks this script for the fonts and the size that stand in for the ones a
// style entry leaves open.
SInt16 SystemScript()
{
    return static_cast<SInt16>(GetScriptVariable(smSystemScript, smSysScript));
}

/// Measures in a port of its own, leaving the current one as it was.
template<typename Measure>
auto MeasureInPort(SInt16 inFont, SInt16 inSize, SInt16 inFace, Measure inMeasure)
{
    // The caller may be in the middle of drawing, so its port is kept here and set again before
    // the new one is disposed of; the other order would leave a disposed port current for a
    // moment. The result is held by value and outlives the port.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    CGrafPtr port = CreateNewPort();
    SetPort(port);
    TextFont(inFont);
    TextSize(inSize);
    TextFace(inFace);
    const auto result = inMeasure();
    SetPort(saved);
    DisposePort(port);
    return result;
}

// Measured in the plain face. RunsToKWSRResource divides the ruler's tab by this width to get the
// tab in spaces.
SInt16 GetSpaceWidth(SInt16 inFont, SInt16 inSize)
{
    return MeasureInPort(inFont, inSize, 0, [] { return CharWidth(' '); });
}

FontInfo FontMetrics(SInt16 inFont, SInt16 inSize, SInt16 inFace)
{
    return MeasureInPort(inFont, inSize, inFace, [] {
        FontInfo info {};
        GetFontInfo(&info);
        return info;
    });
}

// Decides which runs get an entry in the style resource. A run of another class gets none, so to a
// reader its bytes fall under the entry before it.
bool IsTextRunClass(OSType inClassID)
{
    return inClassID == kTSMRunClassID || inClassID == kSkTextRunClassID || inClassID == kUnicodeTextRunClassID;
}

/// Writes the bytes as the current file's resource of that type and ID, over the one there or as a new one.
OSStatus ReplaceResource(ResType inType, ResID inID, const std::vector<UInt8>& inBytes)
{
    OSStatus result = noErr;
    // Get1Resource looks in the current resource file alone, so the caller must have made the
    // target file current with UseResFile. Both writers here do so and set the earlier file back
    // afterwards.
    if (Handle existing = Get1Resource(inType, inID); existing != nullptr) {
        // The old contents are replaced, not added to; a resource that cannot take them is left as it was.
        PX_PROPAGATE(ResizeHandle(existing, static_cast<Size>(inBytes.size())));
        // The handle is dereferenced only after the resize, because resizing may move the block it
        // refers to.
        std::memcpy(*existing, inBytes.data(), inBytes.size());
        // WriteResource writes only a resource marked as changed, so the mark comes first, and its
        // own error is looked at before anything is written.
        ChangedResource(existing);
        if ((result = ResError()) == noErr)
            WriteResource(existing);
    } else if (Handle handle = nullptr; (result = PtrToHand(inBytes.data(), &handle, inBytes.size())) == noErr) {
        // Once AddResource succeeds the handle belongs to the resource file and must not be
        // disposed of here. When it fails the handle is still ours, hence the disposal on that
        // branch alone.
        AddResource(handle, inType, inID, nullptr);
        if ((result = ResError()) != noErr)
            DisposeHandle(handle);
        else
            WriteResource(handle);
    }
    // WriteResource returns no status, so its outcome is picked up from ResError. An earlier error
    // is returned as it stands.
    return result == noErr ? ResError() : result;
}

}

// The classic style scrap.

std::vector<ScrpSTElement> ParseStyleScrap(const UInt8* inBytes, SInt32 inSize)
{
    // A negative size is read as no bytes at all, since the cast to size_t would otherwise turn it
    // into a huge length.
    BigEndianReader reader(inBytes, static_cast<size_t>(std::max<SInt32>(inSize, 0)));
    const SInt16 count = reader.Read<SInt16>();
    // The count comes from outside: only the entries that the bytes hold are taken.
    const SInt32 held = std::max<SInt32>(0, (inSize - 2) / kStoredStyleEntrySize);
    // The count is held between none and what the bytes can carry: a count of 5 over bytes that
    // hold 2 entries gives 2, and a count of -1 gives none. That bounds both the allocation and
    // the loop.
    std::vector<ScrpSTElement> entries(static_cast<size_t>(std::clamp<SInt32>(count, 0, held)));
    for (ScrpSTElement& entry : entries) {
        // The order and the widths are the stored layout and must match StoreStyleScrap field for
        // field: 4 + 2 + 2 + 2 + 1 + 1 + 2 + 6 = 20 bytes an entry.
        entry.scrpStartChar = reader.Read<SInt32>();
        entry.scrpHeight = reader.Read<SInt16>();
        entry.scrpAscent = reader.Read<SInt16>();
        entry.scrpFont = reader.Read<SInt16>();
        entry.scrpFace = reader.Read<UInt8>();
        entry.scrpFacePad = reader.Read<UInt8>();
        entry.scrpSize = reader.Read<SInt16>();
        entry.scrpColor.red = reader.Read<UInt16>();
        entry.scrpColor.green = reader.Read<UInt16>();
        entry.scrpColor.blue = reader.Read<UInt16>();
    }
    return entries;
}

// The inverse of ParseStyleScrap: a 16-bit count, then the entries, most significant byte first.
// The pad byte goes out as 0 whatever the entry holds. The bytes are copied out because the writer
// ends with the function.
std::vector<UInt8> StoreStyleScrap(const std::vector<ScrpSTElement>& inEntries)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(static_cast<SInt16>(inEntries.size()));
    for (const ScrpSTElement& entry : inEntries)
        writer.Write<SInt32>(entry.scrpStartChar)
            .Write<SInt16>(entry.scrpHeight)
            .Write<SInt16>(entry.scrpAscent)
            .Write<SInt16>(entry.scrpFont)
            .Write<UInt8>(entry.scrpFace)
            .Write<UInt8>(0)
            .Write<SInt16>(entry.scrpSize)
            .Write<UInt16>(entry.scrpColor.red)
            .Write<UInt16>(entry.scrpColor.green)
            .Write<UInt16>(entry.scrpColor.blue);
    return { writer.Bytes().begin(), writer.Bytes().end() };
}

CRunObject* TEScrapStyleToTextObject(const ScrpSTElement& inEntry, CRunObject* ioRun)
{
    // Without a run to change, the suite's default run object is taken and set back to its
    // defaults first, so nothing from an earlier use shows through. The caller must be ready for
    // null when there is no such object.
    if (ioRun == nullptr) {
        ioRun = static_cast<CRunObject*>(CDozaziruduIOSuite::GetDefaultObject(kIORunsType));
        if (ioRun == nullptr)
            return nullptr;
        ioRun->SetDefaults(0, nullptr);
    }
    // Only font, size, face and color are carried over. The entry's height and ascent are left
    // aside, and a run passed in keeps its other attributes.
    SetObjectValue<SInt16>(ioRun, kAttrFont, inEntry.scrpFont);
    SetObjectValue<SInt16>(ioRun, kAttrSize, inEntry.scrpSize);
    SetObjectValue<SInt32>(ioRun, kAttrFace, inEntry.scrpFace);
    SetObjectValue<RGBColor>(ioRun, kAttrColor, inEntry.scrpColor);
    return ioRun;
}

// Fills everything in the entry but scrpStartChar, which the caller has to set, as a run does not
// know where it stands in the text.
void TextObjectToTEScrapStyle(CRunObject* inRun, ScrpSTElement* ioEntry)
{
    PX_CHECK_AS(inRun->IsTextRun(), "textObj->IsTextRun()");
    SInt16 ascent = 0;
    SInt16 descent = 0;
    SInt16 leading = 0;
    UInt32 flags = 0;
    inRun->GetHeightInfo(TCharOffsetRange(-1, -1), &ascent, &descent, &leading, &flags);
    // The entry's height is that of the whole line: an ascent of 12, a descent of 3 and a leading
    // of 1 give 16.
    ioEntry->scrpHeight = static_cast<SInt16>(ascent + descent + leading);
    ioEntry->scrpAscent = ascent;
    GetObjectValue(inRun, kAttrFont, &ioEntry->scrpFont);
    GetObjectValue(inRun, kAttrSize, &ioEntry->scrpSize);
    // The attribute is 32 bits wide and the entry has one byte for it, so the low eight bits are
    // kept.
    if (SInt32 face = 0; GetObjectValue(inRun, kAttrFace, &face))
        ioEntry->scrpFace = static_cast<UInt8>(face & 0xFF);
    ioEntry->scrpFacePad = 0;
    GetObjectValue(inRun, kAttrColor, &ioEntry->scrpColor);
}

// Plain black text in the application font. RunsToSTYLResource starts each entry from this, so an
// attribute that a run does not have still leaves a usable value in the resource.
ScrpSTElement DefaultStyleEntry()
{
    return { 0, kDefaultStyleSize, kDefaultStyleSize, kApplicationFont, 0, 0, kDefaultStyleSize, { 0, 0, 0 } };
}

// The settings record.

KWSRRecord ParseSettingsRecord(const UInt8* inBytes, SInt32 inSize)
{
    // The record is copied into a zeroed buffer of full size before it is read. A short or absent
    // record thus reads as zeros where it ends, and a longer one is cut, so the fields below need
    // no checks of their own. PutSettingsRuns takes such zeros as nothing set for the tab and the
    // window states.
    std::array<UInt8, kStoredSettingsSize> padded {};
    if (inBytes != nullptr && inSize > 0)
        std::memcpy(padded.data(), inBytes, static_cast<size_t>(std::min<SInt32>(inSize, kStoredSettingsSize)));
    BigEndianReader reader(padded.data(), padded.size());
    KWSRRecord record {};
    record.fontSize = reader.Read<SInt16>();
    // The name is a field of fixed width without a length byte. It is taken whole, fill included,
    // and PutSettingsRuns finds its end at the first zero.
    const ByteSpan name = reader.ReadBytes(record.fontName.size());
    std::copy(name.begin(), name.end(), record.fontName.begin());
    record.spaceWidth = reader.Read<SInt16>();
    record.tabWidth = reader.Read<SInt16>();
    for (Rect* rect : { &record.zoomedOut, &record.zoomedIn }) {
        rect->top = reader.Read<SInt16>();
        rect->left = reader.Read<SInt16>();
        rect->bottom = reader.Read<SInt16>();
        rect->right = reader.Read<SInt16>();
    }
    // Two bytes between the rectangles and the date are stepped over. StoreSettingsRecord writes a
    // zero there; leaving out either side would shift every later field by two bytes.
    reader.Read<SInt16>();
    record.lastEditDate = reader.Read<SInt32>();
    record.selectionStart = reader.Read<SInt32>();
    record.selectionEnd = reader.Read<SInt32>();
    record.firstCharOffset = reader.Read<SInt32>();
    record.autoIndent = reader.Read<UInt8>();
    record.showInvisibles = reader.Read<UInt8>();
    return record;
}

// Writes the fields in the order ParseSettingsRecord reads them, with two 16-bit zeros, one before
// the date and one at the end, where the parser keeps nothing.
std::vector<UInt8> StoreSettingsRecord(const KWSRRecord& inRecord)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(inRecord.fontSize).WriteBytes(ByteSpan(inRecord.fontName.data(), inRecord.fontName.size()));
    writer.Write<SInt16>(inRecord.spaceWidth).Write<SInt16>(inRecord.tabWidth);
    for (const Rect* rect : { &inRecord.zoomedOut, &inRecord.zoomedIn })
        writer.Write<SInt16>(rect->top)
            .Write<SInt16>(rect->left)
            .Write<SInt16>(rect->bottom)
            .Write<SInt16>(rect->right);
    writer.Write<SInt16>(0)
        .Write<SInt32>(inRecord.lastEditDate)
        .Write<SInt32>(inRecord.selectionStart)
        .Write<SInt32>(inRecord.selectionEnd)
        .Write<SInt32>(inRecord.firstCharOffset)
        .Write<UInt8>(inRecord.autoIndent)
        .Write<UInt8>(inRecord.showInvisibles)
        .Write<SInt16>(0);
    return { writer.Bytes().begin(), writer.Bytes().end() };
}

// The file suites' common reading.

void CFileIOSuite::Free()
{
    // The input stream belongs to the suite once an initializer has put it here. It is freed, then
    // deleted, and the pointer is cleared so that a second Free finds nothing to let go.
    if (fInStream != nullptr) {
        fInStream->Free();
        delete fInStream;
        fInStream = nullptr;
    }
    CDozaziruduIOSuite::Free();
}

OSStatus CFileIOSuite::ReadInput(std::vector<UInt8>* outBytes) const
{
    outBytes->clear();
    // An empty file is an empty document: a file stream refuses a read at its end, even of nothing.
    if (fInStream == nullptr || fInStream->GetSize() == 0)
        return noErr;
    // The whole input is read from its start wherever the stream stands. The position is put back
    // before the status is returned, so a failed read leaves it where it was too.
    const SInt32 position = fInStream->GetPosition();
    fInStream->SetPosition(0);
    outBytes->resize(static_cast<size_t>(fInStream->GetSize()));
    const OSStatus status = fInStream->ReadBytes(outBytes->data(), fInStream->GetSize(), true);
    fInStream->SetPosition(position);
    return status;
}

// The flags are dropped because Input's caller gets its own from the base class, which reads the
// converted suite.
OSStatus CFileIOSuite::PrepareForInput()
{
    UInt8 flags = 0;
    return ConvertFromPublicScrap(&flags);
}

OSStatus CFileIOSuite::Input(SInt32 inOffset, SInt32 inLength, CObjectsRanges* ioRuns, CObjectsRanges* ioRulers,
    CArray* ioChars, CFormatter* ioFormatter, UInt8* outFlags, SInt32* outCharsCount, CDozazirudu* inClient)
{
    // The foreign file is converted to the engine's format on the first call, and later calls read
    // the result. The mark is set before the conversion, so one that fails is not tried again by
    // the next call.
    if (!fPrepared) {
        fPrepared = true;
        PX_PROPAGATE(PrepareForInput());
    }
    return CDozaziruduIOSuite::Input(
        inOffset, inLength, ioRuns, ioRulers, ioChars, ioFormatter, outFlags, outCharsCount, inClient);
}

// Plain text.

OSStatus CTersaIOSuite::ITersaIOSuite(const FSSpec& inFile, SInt16 inResFork, Boolean inWriteSTYL, Boolean inReset,
    char inLocal, CStream* inStream, Boolean inDataInMemory)
{
    // When set, ConvertFromPublicScrap takes the text alone and looks for no style or settings
    // resource.
    fDataInMemory = inDataInMemory;
    // A local stream is the foreign file to convert: it goes into fInStream, which the suite then
    // owns, and the base class gets none. Any other stream is handed to the base class as the one
    // the suite works on.
    PX_PROPAGATE(IDozaziruduIOSuite(true, inLocal ? nullptr : inStream, inReset, kIOClassicTextType, 0));
    fFileSpec = inFile;
    fInStream = inLocal ? inStream : nullptr;
    fSelRange = { 0, 0 };
    fResForkRef = inResFork;
    fSaveStyleInfoHasSTYLResources = inWriteSTYL;
    SetTextType(kIOClassicTextType);
    return noErr;
}

OSStatus CTersaIOSuite::InitIOSuite(const FSSpec& inFile, OpaqueRUVObject* inDocument, SInt16 inResFork,
    Boolean inWriteSTYL, char inLocal, CStream* inStream, Boolean inReset)
{
    // A suite made this way stands for a file on disk, so the data is not marked as in memory and
    // the file's resources are looked up when it is read.
    PX_PROPAGATE(ITersaIOSuite(inFile, inResFork, inWriteSTYL, inReset, inLocal, inStream, false));
    fDocument = inDocument;
    return noErr;
}

// Null when the suite has no document. Callers then leave the window states out, both on reading
// and on writing.
WindowRef CTersaIOSuite::DocumentWindow() const
{
    return fDocument != nullptr ? fDocument->fWindow : nullptr;
}

// Opens the file's resource fork only for the lookup. With a null outHandle the answer is whether
// the fork holds the type at all, and inID is not used; otherwise the caller receives a handle
// that it must dispose of.
OSStatus CTersaIOSuite::HasResType(ResType inType, Handle* outHandle, ResID inID) const
{
    const ResFileRefNum saved = CurResFile();
    const ResFileRefNum newRef = FSpOpenResFile(&fFileSpec, fsRdPerm);
    PX_REQUIRE_AS(newRef != kResFileNotOpened, "newRef != -1", "FSpOpenResFile_failed", OSStatus(ResError()));
    OSStatus result = noErr;
    if (outHandle == nullptr) {
        result = Count1Resources(inType) > 0 ? OSStatus(noErr) : kNoResourceOfTypeErr;
    } else if ((*outHandle = Get1Resource(inType, inID)) != nullptr) {
        // Detached so that the handle lives on after the fork is closed, which would release a
        // resource still attached to it.
        DetachResource(*outHandle);
    } else {
        // Get1Resource can give null while ResError says noErr; that case is answered as
        // resNotFound, so a null handle does not come back with success.
        result = ResError() != noErr ? ResError() : OSStatus(resNotFound);
    }
    // Opening the fork made it the current resource file. After it is closed, the file that was
    // current before is set again, or the caller's next resource call would go elsewhere.
    CloseResFile(newRef);
    UseResFile(saved);
    return result;
}

// Turns style entries into the suite's run ranges. The entries carry only starts, so each run ends
// where the next one begins and the last one ends with the text. No usable entry means that no
// runs part is added, which is no error.
OSStatus CDozaziruduIOSuite::PutRunsFromTEStyles(const std::vector<ScrpSTElement>& inEntries, SInt32 inTextSize)
{
    // The entries in use end where a start does not move on; one past the text ends them too.
    size_t used = 0;
    // With starts 0, 5, 5, 9 and a text of 10, the second 5 does not move on, so two entries are
    // used, for 0 to 5 and 5 to 10. Taking at least 1 as the text size lets the entry at 0 through
    // for an empty text, which then gets a run of length 0.
    while (used < inEntries.size() && (used == 0 || inEntries[used].scrpStartChar > inEntries[used - 1].scrpStartChar)
        && inEntries[used].scrpStartChar < std::max(inTextSize, 1))
        ++used;
    if (used == 0)
        return noErr;
    const SInt16 script = SystemScript();
    PX_PROPAGATE(NewIOSuiteType(kIORunsType, static_cast<SInt32>(used) * kLocalObjectRangeSize));
    // Taken directly after the part is opened, while its header is the last thing in the data.
    // Once ranges are written DataEnd has moved on and no longer leads back to the header.
    const SInt32 headerPosition = DataEnd() - kDataHeaderSize;
    OSStatus result = noErr;
    SInt32 written = 0;
    for (size_t index = 0; index < used && result == noErr; ++index) {
        // The first run begins at 0 whatever its entry says, so the start of the text is not left
        // without a run.
        const SInt32 start = index == 0 ? 0 : inEntries[index].scrpStartChar;
        const SInt32 end = index + 1 == used ? inTextSize : std::min(inEntries[index + 1].scrpStartChar, inTextSize);
        // A copy, because the font and the size may be replaced below while the caller's entries
        // stay as they are.
        ScrpSTElement entry = inEntries[index];
        Str255 name {};
        // A family that is not installed may lie in no script's range, and its text would find no encoding: it takes
        // the application font, as the application font's own number does.
        if (entry.scrpFont == kApplicationFont
            || (entry.scrpFont != kSystemFont && FMGetFontFamilyName(entry.scrpFont, name) != noErr))
            entry.scrpFont = static_cast<SInt16>(GetScriptVariable(script, smScriptAppFond));
        else if (entry.scrpFont == kSystemFont)
            entry.scrpFont = static_cast<SInt16>(GetScriptVariable(script, smScriptSysFond));
        // A size of 0 stands for the default size, here that of the script's application font.
        if (entry.scrpSize == 0)
            entry.scrpSize = static_cast<SInt16>(GetScriptVariable(script, smScriptAppFondSize));
        CRunObject* run = TEScrapStyleToTextObject(entry, nullptr);
        if (run == nullptr) {
            result = memFullErr;
            break;
        }
        if (auto* unicode = dynamic_cast<CUnicodeTextRun*>(run))
            unicode->MapSkAttributesToRunoAttributes(nullptr);
        // A range that could not be written is not counted, and its run is not the suite's to let go.
        if ((result = PutObjectRange(run, end - start)) != noErr) {
            run->Free();
            break;
        }
        written += kLocalObjectRangeSize;
    }
    // The header announced every entry in use; it gives what was written, the runs that the suite holds.
    fStream->WriteLongAt(headerPosition + 4, written);
    SizeChanged();
    return result;
}

// A settings record describes the text as a whole, so it gives one run and one ruler, both over
// the full length, and then the selection and the window's two zoom states.
OSStatus CTersaIOSuite::PutSettingsRuns(const KWSRRecord& inRecord, SInt32 inTextSize)
{
    PX_PROPAGATE(NewIOSuiteType(kIORunsType, kLocalObjectRangeSize));
    if (CAttrObject* run = GetDefaultObject(kIORunsType)) {
        run->SetDefaults(0, nullptr);
        Str255 name {};
        // Makes a length-prefixed name from the zero-filled field. "Geneva" ends at index 6, so
        // name[0] is 6 and six bytes follow; a name that fills the field has no zero, and the
        // search gives the field's full width.
        const auto nameLength = std::ranges::find(inRecord.fontName, 0) - inRecord.fontName.begin();
        name[0] = static_cast<UInt8>(nameLength);
        std::copy_n(inRecord.fontName.begin(), nameLength, name + 1);
        SInt16 font = 0;
        GetFNum(name, &font);
        SetObjectValue<SInt16>(run, kAttrFont, font);
        SetObjectValue<SInt16>(run, kAttrSize, inRecord.fontSize);
        if (auto* unicode = dynamic_cast<CUnicodeTextRun*>(run))
            unicode->MapSkAttributesToRunoAttributes(nullptr);
        PX_PROPAGATE(PutObjectRange(run, inTextSize));
    }
    PX_PROPAGATE(NewIOSuiteType(kIORulersType, kLocalObjectRangeSize));
    // The record keeps the tab as a number of spaces and the width of one space, and the ruler
    // takes their product: a space of 7 and a tab of 4 give 28. A product that does not fit 16
    // bits is passed over like a 0.
    if (CAttrObject* ruler = GetDefaultObject(kIORulersType)) {
        ruler->SetDefaults(0, nullptr);
        // A tab of 0 keeps the default tab.
        if (const SInt32 tab = inRecord.spaceWidth * inRecord.tabWidth; tab > 0 && tab <= INT16_MAX)
            SetObjectValue<RUVTab>(ruler, kAttrDefaultTab, RUVTab { static_cast<SInt16>(tab), kTabLeft, 0 });
        PX_PROPAGATE(PutObjectRange(ruler, inTextSize));
    }
    fSelRange = TCharOffsetRange(inRecord.selectionStart, inRecord.selectionEnd);
    // A record written without a window holds empty states, which would leave the window nothing to zoom to.
    if (WindowRef window = DocumentWindow(); window != nullptr) {
        if (!EmptyRect(&inRecord.zoomedOut))
            SetWindowUserState(window, &inRecord.zoomedOut);
        if (!EmptyRect(&inRecord.zoomedIn))
            SetWindowStandardState(window, &inRecord.zoomedIn);
    }
    SizeChanged();
    return noErr;
}

// Reads the file's bytes as classic text, then looks for formatting: the style resource first, and
// the settings resource only when the first lookup fails. The flags tell the caller which parts
// were found. A file that has neither resource, or no fork, is still a good text file.
OSStatus CTersaIOSuite::ConvertFromPublicScrap(UInt8* outFlags)
{
    *outFlags = 0;
    std::vector<UInt8> bytes;
    PX_TRY_AS(ReadInput(&bytes), "err == noErr", "GetPublicScrapDataFailed");
    const auto size = static_cast<SInt32>(bytes.size());
    *outFlags = kIOFlagText;
    // Emptied only after the input has been read, so a failed read leaves the suite as it was.
    Empty();
    OSStatus result = PutText(bytes.data(), size, kIOClassicTextType);
    if (result == noErr && !fDataInMemory) {
        Handle resource = nullptr;
        OSStatus lookup = HasResType(kStyleResourceType, &resource, kStyleResourceID);
        if (lookup == noErr) {
            *outFlags = kIOFlagText | kIOFlagRuns;
            std::vector<ScrpSTElement> entries = ParseStyleScrap(
                reinterpret_cast<const UInt8*>(*resource), static_cast<SInt32>(GetHandleSize(resource)));
            // A last entry that starts past the text has nothing to style and is dropped. One that
            // starts exactly at the end stays here, and PutRunsFromTEStyles stops before it unless
            // the text is empty.
            if (!entries.empty() && entries.back().scrpStartChar > size)
                entries.pop_back();
            result = PutRunsFromTEStyles(entries, size);
            DisposeHandle(resource);
            // The style resource holds no selection, so the document opens with the insertion
            // point at its start.
            fSelRange = { 0, 0 };
        } else if ((lookup = HasResType(kSettingsResourceType, &resource, kSettingsResourceID)) == noErr) {
            *outFlags = kIOFlagsAll;
            result = PutSettingsRuns(ParseSettingsRecord(reinterpret_cast<const UInt8*>(*resource),
                                         static_cast<SInt32>(GetHandleSize(resource))),
                size);
            DisposeHandle(resource);
        }
        if (result == noErr && lookup != fnfErr && lookup != eofErr && lookup != resNotFound && lookup != noErr)
            result = lookup;
    }
    SizeChanged();
    // A failure after the text is in would leave text without its runs, so the suite goes back to
    // empty.
    if (result != noErr)
        Empty();
    return result;
}

// Writes the text to the stream and its formatting to the resource fork. The fork is touched only
// after the text has gone out, as the style entries are counted in the bytes that the text came
// to.
OSStatus CTersaIOSuite::Output(
    SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars, UInt8 inFlags)
{
    if (fCanReset)
        fStream->Empty();
    // An empty range leaves an empty stream when the suite may reset it, and the resource fork is
    // not touched.
    if (inLength == 0)
        return noErr;
    PX_REQUIRE(inChars != nullptr && inOffset >= 0 && inOffset + inLength <= inChars->CountElements(), "EXIT",
        OSStatus(paramErr));
    OSStatus result = noErr;
    SInt32 byteCount = 0;
    // The conversion works on copies: the document's runs keep their ends and fonts.
    CArray* chars = nullptr;
    CObjectsRanges* runs = inRuns != nullptr ? CopyObjectsRanges(inRuns, inOffset, inLength) : nullptr;
    const ScopeExit disposing([&] {
        DisposeContainer(chars);
        DisposeContainer(runs);
    });
    // Where each run starts in the document, noted before the translation changes the copied runs
    // to suit the bytes. For a range from 100 with runs at 0 and 12 this holds 100 and 112.
    // RunsToSTYLResource looks these up by run index to ask the display for line heights.
    std::vector<SInt32> characterStarts;
    for (SInt32 index = 0; runs != nullptr && index < runs->CountRanges(); ++index)
        characterStarts.push_back(inOffset + runs->GetRangeStart(index));
    if ((inFlags & kIOFlagText) != 0) {
        result = AllocateOutputContainers(nullptr, nullptr, &chars, sizeof(UniChar));
        if (result == noErr)
            result = chars->ReplaceElements(0, inLength, 0, inChars->GetElementPtr(inOffset));
        TTranslatedText text;
        if (result == noErr)
            result = TranslateRuns(runs, nullptr, chars, kIOClassicTextType, &text, true);
        // The length in bytes, which can differ from inLength because some encodings take two
        // bytes for a character. The style resource counts its offsets in these bytes.
        byteCount = static_cast<SInt32>(text.size());
        if (result == noErr)
            result = fStream->WriteBytes(text.data(), byteCount);
    }
    // The two resources exclude each other in one write. The style resource keeps each text run
    // but no ruler; the settings record keeps the font and the size at the start of the range
    // together with the default tab. It reads the document's own runs, not the copy.
    if (result == noErr && (inFlags & kIOFlagRulers) != 0 && fResForkRef != kNoResourceFork) {
        // Without a fork the styles have nowhere to go, and the text alone is a good plain-text file.
        if (fSaveStyleInfoHasSTYLResources && (inFlags & kIOFlagRuns) != 0 && runs != nullptr)
            result = RunsToSTYLResource(runs, byteCount, characterStarts);
        else
            result = RunsToKWSRResource(inOffset, inRuns, inRulers);
    }
    if (result != noErr)
        EmptyOutput();
    return result;
}

// Gives 0 when there is no document or display to ask; RunsToSTYLResource then falls back on the
// font's own metrics.
SInt16 CTersaIOSuite::LineHeightAt(SInt32 inCharacter) const
{
    CDozaziruduDisplay* display = fDocument != nullptr ? fDocument->fDozazirudu->GetDisplayHandler() : nullptr;
    if (display == nullptr)
        return 0;
    SInt16 height = 0;
    display->CharToPoint(TCharOffset(inCharacter, false), &height);
    return height;
}

OSStatus CTersaIOSuite::RunsToSTYLResource(
    const CObjectsRanges* inRuns, SInt32 inByteLength, const std::vector<SInt32>& inCharacterStarts)
{
    const ResFileRefNum saved = CurResFile();
    UseResFile(fResForkRef);
    // A fork that cannot be made current skips the loop and the write, but the way out still sets
    // the saved file back.
    OSStatus result = ResError();
    std::vector<ScrpSTElement> entries;
    for (SInt32 offset = 0; result == noErr && offset < inByteLength;) {
        CAttrObject* object = nullptr;
        SInt32 length = 0;
        const SInt32 index = inRuns->GetNextObjectRange(offset, &object, &length);
        // A gap in the runs ends the scan, and the entries gathered so far are written.
        if (index < 0 || object == nullptr)
            break;
        auto* run = static_cast<CRunObject*>(object);
        if (IsTextRunClass(run->GetClassId())) {
            ScrpSTElement entry = DefaultStyleEntry();
            SInt16 face = 0;
            GetObjectValue(run, kAttrFont, &entry.scrpFont);
            GetObjectValue(run, kAttrSize, &entry.scrpSize);
            if (SInt32 value = 0; GetObjectValue(run, kAttrFace, &value))
                entry.scrpFace = static_cast<UInt8>(value & 0xFF), face = entry.scrpFace;
            GetObjectValue(run, kAttrColor, &entry.scrpColor);
            // Font, size and face must all be settled by now, since the ascent and the fallback
            // height come from this measurement.
            const FontInfo info = FontMetrics(entry.scrpFont, entry.scrpSize, face);
            entry.scrpAscent = info.ascent;
            // The height of the run's line in the document; without a document, the font's own.
            const SInt16 lineHeight = static_cast<size_t>(index) < inCharacterStarts.size()
                ? LineHeightAt(inCharacterStarts[static_cast<size_t>(index)])
                : 0;
            entry.scrpHeight =
                lineHeight > 0 ? lineHeight : static_cast<SInt16>(info.ascent + info.descent + info.leading);
            entry.scrpStartChar = offset;
            entries.push_back(entry);
        }
        // A run that reaches past the text is cut to it: at offset 90 of 100, a run of 20 moves
        // the offset by 10 and the loop ends.
        offset += std::min(length, inByteLength - offset);
    }
    // Written even when there are no entries. The count of 0 then replaces an older resource,
    // whose styles would not fit the new text.
    if (result == noErr)
        result = ReplaceResource(kStyleResourceType, kStyleResourceID, StoreStyleScrap(entries));
    UseResFile(saved);
    return result;
}

OSStatus CTersaIOSuite::RunsToKWSRResource(
    SInt32 inOffset, const CObjectsRanges* inRuns, const CObjectsRanges* inRulers)
{
    const ResFileRefNum saved = CurResFile();
    UseResFile(fResForkRef);
    PX_PROPAGATE(ResError());
    // An existing record is the starting point, so the first character offset, the auto indent and
    // the show invisibles settings, which nothing below works out afresh, survive the save.
    Handle existing = Get1Resource(kSettingsResourceType, kSettingsResourceID);
    KWSRRecord record = existing != nullptr
        ? ParseSettingsRecord(reinterpret_cast<const UInt8*>(*existing), static_cast<SInt32>(GetHandleSize(existing)))
        : KWSRRecord {};
    CAttrObject* run = nullptr;
    SInt32 length = 0;
    // The system script's font stands in when no run covers the start of the range or the run has
    // no font.
    SInt16 font = SystemScriptFont();
    record.fontSize = kDefaultStyleSize;
    if (inRuns != nullptr && inRuns->GetNextObjectRange(inOffset, &run, &length) >= 0 && run != nullptr) {
        GetObjectValue(run, kAttrFont, &font);
        GetObjectValue(run, kAttrSize, &record.fontSize);
    }
    Str255 name {};
    GetFontName(font, name);
    // Cleared first, so that a name shorter than the one before it leaves none of the old letters
    // behind. A longer name is cut to the field.
    record.fontName.fill(0);
    std::copy_n(name + 1, std::min<size_t>(name[0], record.fontName.size()), record.fontName.begin());
    record.spaceWidth = GetSpaceWidth(font, record.fontSize);
    // The tab used when no ruler gives one, in the same unit as the ruler's value. It is turned
    // into whole spaces below: 28 over a space of 7 gives 4, and 30 gives 4 as well.
    RUVTab tab { kDefaultTabSpaces, kTabLeft, 0 };
    CAttrObject* ruler = nullptr;
    if (inRulers != nullptr && inRulers->GetNextObjectRange(inOffset, &ruler, &length) >= 0 && ruler != nullptr)
        GetObjectValue(ruler, kAttrDefaultTab, &tab);
    // A font whose space has no width gives no tab width in spaces.
    record.tabWidth = record.spaceWidth != 0 ? static_cast<SInt16>(tab.value / record.spaceWidth) : 0;
    UInt32 now = 0;
    GetDateTime(&now);
    record.lastEditDate = static_cast<SInt32>(now);
    // Without a window, the states stay as the existing record had them, or empty in a new record,
    // and PutSettingsRuns passes over empty ones.
    if (WindowRef window = DocumentWindow(); window != nullptr) {
        GetWindowUserState(window, &record.zoomedOut);
        GetWindowStandardState(window, &record.zoomedIn);
    }
    TCharOffsetRange selection { 0, 0 };
    if (fDocument != nullptr)
        fDocument->fDozazirudu->GetSelectionRange(&selection);
    record.selectionStart = selection.Start();
    record.selectionEnd = selection.End();
    if (existing == nullptr) {
        record.firstCharOffset = 0;
        record.autoIndent = false;
        record.showInvisibles = false;
    }
    const OSStatus result = ReplaceResource(kSettingsResourceType, kSettingsResourceID, StoreSettingsRecord(record));
    UseResFile(saved);
    return result;
}

// UTF-16 text.

OSStatus CSimpleUnicodeIOSuite::ISimpleUnicodeIOSuite(Boolean inReset, char inLocal, CStream* inStream)
{
    PX_PROPAGATE(IDozaziruduIOSuite(true, inLocal ? nullptr : inStream, inReset, kIOUnicodeTextType, 0));
    fInStream = inLocal ? inStream : nullptr;
    SetTextType(kIOUnicodeTextType);
    return noErr;
}

// UTF-16 files carry text alone, so the file, the document and the resource fork are of no use
// here, and only the stream and its flags are passed on.
OSStatus CSimpleUnicodeIOSuite::InitIOSuite(
    const FSSpec&, OpaqueRUVObject*, SInt16, Boolean, char inLocal, CStream* inStream, Boolean inReset)
{
    return ISimpleUnicodeIOSuite(inReset, inLocal, inStream);
}

OSStatus CSimpleUnicodeIOSuite::ConvertFromPublicScrap(UInt8* outFlags)
{
    *outFlags = kIOFlagText;
    std::vector<UInt8> bytes;
    PX_TRY_AS(ReadInput(&bytes), "err == noErr", "GetPublicScrapDataFailed");
    Empty();
    size_t start = 0;
    // FE FF at the start is skipped. FF FE is skipped too, and the rest is swapped in place to
    // most significant byte first, the order that text without a mark is taken to have. Anything
    // shorter than two bytes has no mark.
    if (bytes.size() >= 2) {
        const auto first = static_cast<UniChar>(bytes[0] << 8 | bytes[1]);
        if (first == kByteOrderMark) {
            start = 2;
        } else if (first == kSwappedByteOrderMark) {
            start = 2;
            // Counted in characters, not bytes: for 7 bytes that begin with FF FE, (7 - 2) / 2 = 2
            // characters are swapped, and the masking below keeps the same 4 bytes.
            SwapUnicodeBytes(bytes.data() + 2, static_cast<SInt32>((bytes.size() - 2) / 2));
        }
    }
    // An odd last byte is no character.
    const size_t size = (bytes.size() - start) & ~size_t(1);
    const OSStatus result = PutText(bytes.data() + start, static_cast<SInt32>(size), kIOUnicodeTextType);
    SizeChanged();
    return result;
}

OSStatus CSimpleUnicodeIOSuite::Output(SInt32 inOffset, SInt32 inLength, CObjectsRanges* /*inRuns*/,
    CObjectsRanges* /*inRulers*/, CArray* inChars, UInt8 /*inFlags*/)
{
    if (fCanReset)
        fStream->Empty();
    // Not even the mark is written for an empty range; ReadInput takes a file without bytes as an
    // empty document.
    if (inLength == 0)
        return noErr;
    PX_REQUIRE(inChars != nullptr && inOffset >= 0 && inOffset + inLength <= inChars->CountElements(), "EXIT",
        OSStatus(paramErr));
    const auto* chars = static_cast<const UniChar*>(inChars->GetElementPtr(inOffset));
    // A mark that already opens the text is skipped, because one is written in front in any case
    // and the file would otherwise begin with two.
    if (chars[0] == kByteOrderMark) {
        ++chars;
        --inLength;
    }
    const auto mark = StoredUnicode(&kByteOrderMark, 1);
    const auto text = StoredUnicode(chars, inLength);
    OSStatus result = fStream->WriteBytes(mark.data(), static_cast<SInt32>(mark.size()));
    if (result == noErr)
        result = fStream->WriteBytes(text.data(), static_cast<SInt32>(text.size()));
    if (IsEndOfData(result))
        return noErr;
    if (result != noErr)
        EmptyOutput();
    return result;
}

// Rich text.

OSStatus CRichTextFormatIOSuite::InitIOSuite(const FSSpec& inFile, OpaqueRUVObject* inDocument, SInt16, Boolean,
    char inLocal, CStream* inStream, Boolean inReset)
{
    PX_PROPAGATE(IDozaziruduIOSuite(true, inLocal ? nullptr : inStream, inReset, kIOClassicTextType, 0));
    fInStream = inLocal ? inStream : nullptr;
    fFileSpec = inFile;
    fClientDoc = inDocument;
    SetTextType(kIOClassicTextType);
    return noErr;
}

OSStatus CRichTextAndMultimediaIOSuite::InitIOSuite(const FSSpec& inFile, OpaqueRUVObject* inDocument, SInt16 inResFork,
    Boolean inWriteSTYL, char inLocal, CStream* inStream, Boolean inReset)
{
    // With this set, ConvertFromPublicScrap passes the file's URL on to CopyRTFData, while plain
    // rich text passes none.
    fWithAttachments = true;
    return CRichTextFormatIOSuite::InitIOSuite(inFile, inDocument, inResFork, inWriteSTYL, inLocal, inStream, inReset);
}

OSStatus CRichTextFormatIOSuite::ReadRichTextData(
    KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes) const
{
    // The input is read where the stream keeps it, so that a long document is not held twice while it is read.
    char* bytes = nullptr;
    const SInt32 size = fInStream != nullptr ? fInStream->GetSize() : 0;
    const SInt32 position = fInStream != nullptr ? fInStream->GetPosition() : 0;
    if (fInStream != nullptr) {
        fInStream->SetPosition(0);
        // A failed load returns before the guard below exists, so only bytes that were really
        // loaded are unloaded.
        PX_PROPAGATE(fInStream->Load(size, &bytes));
    }
    const ScopeExit unload([&] {
        if (fInStream != nullptr) {
            fInStream->Unload(bytes);
            fInStream->SetPosition(position);
        }
    });
    // The data object borrows the loaded bytes, and the null allocator keeps it from freeing them.
    // It is declared after the guard and so destroyed before the guard unloads the bytes; swapping
    // the two would leave it pointing at memory that is gone.
    const auto data =
        Adopted(KyDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<const UInt8*>(bytes), size, kKyAllocatorNull));
    PX_REQUIRE(data != nullptr, "ReadRTFDocument_Err", OSStatus(memFullErr));
    // Data may hold the flattened form with attachments as well as plain rich text.
    if (CallReadRTFDData(data.Get(), outText, outRuns, outAttributes) == noErr)
        return noErr;
    // Reached when the bytes are not in the flattened form, and this reader's status is then the
    // answer.
    return CallReadRTFData(data.Get(), outText, outRuns, outAttributes);
}

// The file is read by its URL when the spec names one that exists, and otherwise the stream is
// read. With neither, the flags stay 0 and the status is noErr, as there is nothing to convert.
OSStatus CRichTextFormatIOSuite::ConvertFromPublicScrap(UInt8* outFlags)
{
    *outFlags = 0;
    KyStringRef text = nullptr;
    KyArrayRef runs = nullptr;
    KyDictionaryRef attributes = nullptr;
    FSRef ref;
    KyURLRef file = fFileSpec.name[0] != 0 && FSpMakeFSRef(&fFileSpec, &ref) == noErr
        ? KyURLCreateFromFSRef(nullptr, &ref)
        : nullptr;
    PX_REQUIRE_AS(file != nullptr || fInStream != nullptr, "rtfURL != NULL", "ReadRTFDocument_Err", OSStatus(noErr));
    const auto owned = Adopted(file);
    OSStatus status =
        file != nullptr ? CallReadRTFDoc(file, &text, &runs, &attributes) : ReadRichTextData(&text, &runs, &attributes);
    // Adopted before the status is looked at, so whatever a failed reader had already given out is
    // released as well.
    const auto ownedText = Adopted(text);
    const auto ownedRuns = Adopted(runs);
    const auto ownedAttributes = Adopted(attributes);
    PX_TRY_AS(status, "status == noErr", "ReadRTFDocument_CallReadRTFDoc_Err");
    // Rich text without characters is an empty document: an empty text, which takes no runs.
    if (text == nullptr || KyStringGetLength(text) == 0) {
        Empty();
        SetLocal(true);
        status = PutStoredUnicode({});
        SizeChanged();
        if (status == noErr)
            *outFlags = kIOFlagText;
        return status;
    }
    // CopyRTFData fills the suite from the text, the runs and the attributes. The flags are raised
    // only after it succeeds, so a caller does not look for text after a failure.
    status = CopyRTFData(runs, text, attributes, fClientDoc, fWithAttachments ? file : nullptr);
    if (status == noErr)
        *outFlags = kIOFlagText;
    return status;
}

OSStatus CRichTextFormatIOSuite::Output(
    SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars, UInt8 inFlags)
{
    // An empty document is rich text too: one without runs.
    PX_REQUIRE_AS(inLength >= 0, "len >= 0", "WriteRTFDocument_Err", OSStatus(paramErr));
    PX_REQUIRE_AS(inRuns != nullptr, "runs != NULL", "WriteRTFDocument_Err", OSStatus(paramErr));
    PX_REQUIRE_AS(inChars != nullptr && inOffset >= 0 && inOffset + inLength <= inChars->CountElements(),
        "chars != NULL", "WriteRTFDocument_Err", OSStatus(paramErr));
    // Only a caller whose options ask for the form with attachments needs a document that has some: a bundle saved
    // for its file type holds whatever the document holds.
    PX_REQUIRE_AS(!IOSuiteDataOptionsHasFileType(kRUVRTFDDocumentType) || fDocumentHasAttachments,
        "fClientDoc->ContainsEmbeddedMedia()", "WriteRTFDocument_Err", OSStatus(paramErr));
    // The stream is emptied only after the checks above, so a refused call leaves its content
    // alone.
    if (fCanReset)
        fStream->Empty();
    // Rich text without its characters has no meaning, so a call that does not ask for text writes
    // nothing.
    if ((inFlags & kIOFlagText) == 0)
        return noErr;
    // Memory that runs short on the way makes a step fail in its own words, a missing file or entry point, say: the
    // write answers what it ran out of.
    const MemoryShortageWatch shortage;
    // Both rich text suites share this path and differ only in CallZOREFileBundle, which decides
    // where the result goes.
    const OSStatus status = WriteRichText(inOffset, inLength, inRuns, inRulers, inChars);
    return status != noErr && shortage.Happened() ? OSStatus(memFullErr) : status;
}

OSStatus CRichTextFormatIOSuite::WriteRichText(
    SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars)
{
    // The descriptions are made by the suite's own writer: a copy of the range in a suite of its own.
    CDozaziruduIOSuite described;
    // Covers the early returns. The function also frees the suite by hand further down, so this
    // second Free has to find nothing left to do.
    const ScopeExit freed([&described] { described.Free(); });
    PX_PROPAGATE(described.IDozaziruduIOSuite(true, nullptr, true, kIOUnicodeTextType, 0));
    // The rulers go along for the alignment that every run is described with.
    const UInt8 parts = kIOFlagText | kIOFlagRuns | (inRulers != nullptr ? kIOFlagRulers : 0);
    // An empty range skips the writer and gets an empty array of runs instead, so the bundle still
    // receives an array and not null.
    OSStatus status = inLength > 0 ? described.Output(inOffset, inLength, inRuns, inRulers, inChars, parts) : noErr;
    KyMutableArrayRef runs = nullptr;
    if (status == noErr && inLength == 0)
        runs = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    else if (status == noErr)
        status = described.ConvertRunsToKyArray(&runs);
    // The suite's copy of the range is let go as soon as the array holds the descriptions, so that
    // it does not take up memory while the bundle writes.
    described.Free();
    const auto ownedRuns = Adopted(runs);
    const auto text = Adopted(KyStringCreateWithCharacters(
        nullptr, static_cast<const UniChar*>(inChars->GetElementPtr(inOffset)), static_cast<KyIndex>(inLength)));
    if (status == noErr)
        status = CallZOREFileBundle(text.Get(), runs);
    // A failed write leaves no partial output on the stream.
    if (status != noErr)
        EmptyOutput();
    return status;
}

OSStatus CRichTextAndMultimediaIOSuite::CallZOREFileBundle(KyStringRef inText, KyArrayRef inRuns)
{
    // The flattened form is one block of bytes and goes onto the stream like other output.
    // Otherwise the bundle is written at the document's own path, and the stream receives nothing.
    if (fWritesFlattened) {
        KyDataRef flattened = nullptr;
        PX_PROPAGATE(CallFlattenRTFDoc(inText, inRuns, GetIODocAttributes(), &flattened));
        PX_REQUIRE_AS(flattened != nullptr, "flattened != NULL", "callZOREFileBundle_Err", OSStatus(memFullErr));
        const auto owned = Adopted(flattened);
        return fStream->WriteBytes(KyDataGetBytePtr(flattened), static_cast<SInt32>(KyDataGetLength(flattened)));
    }
    FSRef ref;
    // FSpMakeFSRef succeeds only for a file or folder that exists, so the document must have been
    // created before a bundle can be written in its place.
    const auto file = Adopted(FSpMakeFSRef(&fFileSpec, &ref) == noErr ? KyURLCreateFromFSRef(nullptr, &ref) : nullptr);
    PX_REQUIRE_AS(file != nullptr, "rtfURL != NULL", "callZOREFileBundle_Err", OSStatus(paramErr));
    UInt8 path[PATH_MAX] = {};
    PX_REQUIRE_AS(KyURLGetFileSystemRepresentation(file.Get(), true, path, sizeof path), "rtfURL != NULL",
        "callZOREFileBundle_Err", OSStatus(memFullErr));
    return WriteBundleInPlaceOf(reinterpret_cast<const char*>(path), inText, inRuns);
}

namespace {

/// Removes a file or a folder with what it holds, as far as memory allows.
void RemoveQuietly(const std::filesystem::path& inPath) noexcept
try {
    // The error code takes in ordinary failures, such as a path that is not there. Building it can
    // still run out of memory, and an exception leaving a noexcept function would end the program,
    // so the shortage is caught and noted.
    std::error_code error;
    std::filesystem::remove_all(inPath, error);
} catch (const std::bad_alloc&) {
    NoteMemoryShortage();
}

/// A new URL of a path, for the caller to release; none when memory is short.
KyURLRef CopyURLOfPath(const std::filesystem::path& inPath, bool inIsFolder)
{
    // Held in a variable of its own because the call below reads the bytes through a pointer.
    const std::string path = inPath.string();
    return KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), static_cast<KyIndex>(path.size()), inIsFolder);
}

}

OSStatus CRichTextAndMultimediaIOSuite::WriteBundleInPlaceOf(
    const std::filesystem::path& inDocument, KyStringRef inText, KyArrayRef inRuns)
{
    namespace fs = std::filesystem;
    // The bundle writes its files one by one over those that are there: a write that fails half way would leave a
    // document of neither the old text nor the new. It writes beside the document, and what it wrote takes the
    // document's place only once it is whole. The names keep the document's extension, which tells the bundle the form.
    const std::string hidden = "." + inDocument.stem().string();
    // For "Notes.rtfd" the names are ".Notes", the suffix and ".rtfd". Both stand in the
    // document's own folder, so the renames below stay on one volume and move no contents.
    const fs::path fresh = inDocument.parent_path() / (hidden + kFreshSuffix + inDocument.extension().string());
    const fs::path old = inDocument.parent_path() / (hidden + kOldSuffix + inDocument.extension().string());
    // Clears what an interrupted save may have left under this name, so the bundle starts from
    // nothing.
    RemoveQuietly(fresh);
    // Every return before the Dismiss below removes the unfinished copy, and the document itself
    // has not been changed by it.
    ScopeExit dropFresh([&] { RemoveQuietly(fresh); });
    std::error_code error;
    // The URL says folder or file as the document now is, since nothing stands at the new path yet
    // that could tell.
    const auto freshURL = Adopted(CopyURLOfPath(fresh, fs::is_directory(inDocument, error)));
    PX_REQUIRE_AS(freshURL != nullptr, "rtfURL != NULL", "callZOREFileBundle_Err", OSStatus(memFullErr));
    PX_PROPAGATE(CallWriteRTFDoc(freshURL.Get(), inText, inRuns, nullptr));
    // The old name has to be free, because a folder cannot be renamed onto one that still holds
    // files.
    RemoveQuietly(old);
    fs::rename(inDocument, old, error);
    PX_REQUIRE_AS(!error, "err == noErr", "callZOREFileBundle_Err", OSStatus(ioErr));
    // Between the two renames no document stands under its own name. If the second one fails, the
    // old document is moved back, and the guard removes the new copy.
    fs::rename(fresh, inDocument, error);
    if (error) {
        fs::rename(old, inDocument, error);
        PX_REPORT("err == noErr", "callZOREFileBundle_Err", ioErr);
        return ioErr;
    }
    // The new copy has taken the document's place and nothing is left at its first path, so the
    // guard has no more work.
    dropFresh.Dismiss();
    // The document is saved: an old copy that memory is too short to remove goes at the next save.
    RemoveQuietly(old);
    return noErr;
}

OSStatus CRichTextFormatIOSuite::CallZOREFileBundle(KyStringRef inText, KyArrayRef inRuns)
{
    // Rich text goes out as rich text that other programs read: the bundle writes it into a private file, whose
    // bytes go onto the stream. The reader still takes the flattened form that earlier writes left.
    auto* file = new (std::nothrow) CDozaziruduTempFile;
    PX_REQUIRE_AS(file != nullptr, "tempFile != NULL", "callZOREFileBundle_Err", OSStatus(memFullErr));
    file->IDozaziruduTempFile();
    // The file goes however the write ends, also when memory runs out in the middle of it.
    const ScopeExit freed([file] { file->Free(); });
    // From here each step runs only while the status is good, so the first failure is the one
    // returned and the steps after it are passed over.
    OSStatus status = file->Create(nullptr);
    FSSpec spec {};
    file->GetSpec(&spec);
    FSRef ref;
    if (status == noErr)
        status = FSpMakeFSRef(&spec, &ref);
    const auto url = Adopted(status == noErr ? KyURLCreateFromFSRef(nullptr, &ref) : nullptr);
    if (status == noErr && url == nullptr)
        status = memFullErr;
    if (status == noErr) {
        // Document attributes are optional: with none set, null goes to the writer.
        const auto attributes =
            Adopted(GetIODocAttributes() != nullptr ? ConvertToBzDocAttributes(GetIODocAttributes()) : nullptr);
        status = CallWriteRTFDoc(url.Get(), inText, inRuns, attributes.Get());
    }
    SInt32 size = 0;
    if (status == noErr)
        status = file->GetSize(&size);
    std::vector<UInt8> bytes(static_cast<size_t>(std::max<SInt32>(size, 0)));
    // A file without bytes is not read, as a read at the end of a file can be refused even when it
    // asks for nothing.
    if (status == noErr && size > 0)
        status = file->Read(0, bytes.data(), size);
    if (status == noErr)
        status = fStream->WriteBytes(bytes.data(), size);
    return status;
}

// Kinds of files.

namespace {

/// A name's characters in the classic Roman encoding, one byte each ('?' for one it has no code for); the bytes as
/// they are when they are no UTF-8.
std::string RomanBytesOf(std::string_view inName)
{
    const auto name = Adopted(KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inName.data()),
        static_cast<KyIndex>(inName.size()), kKyStringEncodingUTF8, false));
    // No string can be made from bytes that are not valid UTF-8, and the name is then used byte
    // for byte.
    if (name == nullptr)
        return std::string(inName);
    const KyRange whole { 0, KyStringGetLength(name) };
    // The encoding takes one byte a character, so the string's length is room enough; the result
    // is cut afterwards to the bytes really used.
    std::string bytes(static_cast<size_t>(whole.length), '\0');
    KyIndex used = 0;
    KyStringGetBytes(name, whole, kKyStringEncodingRoman, '?', false, reinterpret_cast<UInt8*>(bytes.data()),
        static_cast<KyIndex>(bytes.size()), &used);
    bytes.resize(static_cast<size_t>(used));
    return bytes;
}

}

// Gives the type a file's extension stands for, or 0 when the name tells nothing. Known extensions
// come from the table, and any other of up to four characters becomes a type of its own.
OSType GetFileExtensionAsType(std::string_view inFileName)
{
    // The last dot counts, so "notes.old.txt" has the extension "txt".
    const size_t dot = inFileName.rfind('.');
    if (dot == std::string_view::npos)
        return 0;
    // The extension's characters count, not the bytes of their UTF-8 form: "über" is four, as "txt" is three.
    const std::string roman = RomanBytesOf(inFileName.substr(dot + 1));
    const std::string_view extension = roman;
    // A slash means that the dot belongs to a folder in a path: "a.b/c" would give "b/c", which is
    // no extension. More than four characters do not fit a type.
    if (extension.empty() || extension.size() > 4 || extension.find('/') != std::string_view::npos)
        return 0;
    // The comparison minds case, so only the spellings listed are known: "txt" and "TXT" give
    // 'TEXT', while "Txt" falls through and becomes 'Txt '.
    static constexpr std::pair<std::string_view, OSType> kTable[] = { { "txt", 'TEXT' }, { "TXT", 'TEXT' },
        { "text", 'TEXT' }, { "Text", 'TEXT' }, { "TEXT", 'TEXT' }, { "trsx", 'TEXT' }, { "TRSX", 'TEXT' },
        { "trsr", 'TEXT' }, { "trsa", 'TEXT' }, { "TRSA", 'TEXT' }, { "c", 'TEXT' }, { "h", 'TEXT' }, { "m", 'TEXT' },
        { "mm", 'TEXT' }, { "cp", 'TEXT' }, { "cpp", 'TEXT' }, { "htm", 'TEXT' }, { "html", 'TEXT' },
        { "utxt", 'utxt' }, { "UTXT", 'utxt' }, { "uni", 'utxt' }, { "UNI", 'utxt' }, { "ucs", 'utxt' },
        { "rtf", kRichTextType }, { "RTF", kRichTextType }, { "rozo", kIOSuiteDataType }, { "ROZO", kIOSuiteDataType },
        { "ruv", kIOSuiteDataType }, { "RUV", kIOSuiteDataType }, { "zore", kIOSuiteDataType },
        { "ZORE", kIOSuiteDataType } };
    for (const auto& [known, type] : kTable)
        if (extension == known)
            return type;
    // Packs the characters first to last and fills up with spaces: "js" becomes 'js  '.
    OSType type = 0;
    for (size_t index = 0; index < 4; ++index)
        type = type << 8 | (index < extension.size() ? static_cast<UInt8>(extension[index]) : ' ');
    // An extension made of spaces alone would give a blank type, which counts as none.
    return type == '    ' ? 0 : type;
}

// Guesses a file's kind from its first bytes and its length, with plain text as the answer when
// nothing else fits.
OSType HeuristicFileType(const UInt8* inFirstBytes, SInt32 inCount, SInt32 inFileLength)
{
    // A document of the engine's own format without links: its size word, its text chunk, its selection record.
    constexpr SInt32 kSelectionRecordSize = 16;
    if (inCount >= 8) {
        const std::vector<UInt8> first(inFirstBytes, inFirstBytes + 8);
        const auto word = [&](size_t inAt) {
            return static_cast<UInt32>(first[inAt]) << 24 | first[inAt + 1] << 16 | first[inAt + 2] << 8
                | first[inAt + 3];
        };
        // The size word must account for the file exactly: for a length of 1020 it has to be 1020
        // - 4 - 16 = 1000. The sum is done in 64 bits, so a file shorter than 20 bytes gives a
        // negative number, which no unsigned word can match. The text type that must follow makes
        // a chance match unlikely.
        if (static_cast<SInt64>(word(0)) == static_cast<SInt64>(inFileLength) - 4 - kSelectionRecordSize
            && (word(4) == kIOClassicTextType || word(4) == kIOUnicodeTextType))
            return kIOSuiteDataType;
    }
    return kIOClassicTextType;
}

OSType PeekTextType(const UInt8* inFirstBytes, SInt32 inCount)
{
    constexpr UInt8 kRichTextStart[] = { '{', '\\', 'r', 't', 'f' };
    // The Unicode reader takes the mark of either byte order; least significant first is how Windows writes it.
    const bool isMarked = inCount >= 2
        && ((inFirstBytes[0] == 0xFE && inFirstBytes[1] == 0xFF)
            || (inFirstBytes[0] == 0xFF && inFirstBytes[1] == 0xFE));
    // The mark is looked for first, and it alone decides; unmarked UTF-16 is not recognized here
    // and comes out as classic text.
    if (isMarked)
        return kIOUnicodeTextType;
    // Needs all five bytes, so a file that holds only part of the opening is plain text.
    if (inCount >= 5 && std::equal(std::begin(kRichTextStart), std::end(kRichTextStart), inFirstBytes))
        return kRichTextType;
    return kIOClassicTextType;
}

// Replaces the content of an open file with the whole stream, read from its start. The stream is
// left wherever that read ends, not where it stood before.
OSStatus WriteStreamToFile(CStream* inStream, SInt16 inRefNum)
{
    const SInt32 size = inStream->GetSize();
    std::vector<UInt8> bytes(static_cast<size_t>(size));
    inStream->SetPosition(0);
    PX_PROPAGATE(inStream->ReadBytes(bytes.data(), size, true));
    PX_PROPAGATE(SetFPos(inRefNum, fsFromStart, 0));
    SInt32 count = size;
    PX_PROPAGATE(FSWrite(inRefNum, &count, bytes.data()));
    // The length is set last: a new text of 300 bytes over an old file of 500 would otherwise keep
    // the old last 200. A write that fails returns earlier and leaves the length alone.
    return SetEOF(inRefNum, size);
}
