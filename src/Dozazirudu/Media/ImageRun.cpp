// The image run over the media library's graphics importers.

#include "Dozazirudu/Media/ImageRun.h"

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/TempRegions.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Media/MediaLibrary.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwContext.h>
#include <Platform/KyBase.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/SketchaText.h>
#include <Plexa/ThemeText.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <span>
#include <string>
#include <vector>

namespace {

// Embeds images in the text by handing their bytes to the media library's importers, and keeps
// bytes that no importer reads so that they can be shown as a named mark and saved again.
// Importers for data in memory are cached one per type and shared by runs, so each run attaches
// its own bytes before it measures, draws or exports. An image opened from a file gets an importer
// of its own. New content reaches the run as one attribute value that ends in SetImage, where the
// old importer and bytes are given up and the layout learns the new size. Copies and streams work
// on exported bytes or on the file's name.
constexpr UInt32 kImporterAttributeFlags = 3;
/// An extension is copied up to this many bytes, of which the first four are the type.
constexpr SInt32 kMaxExtensionBytes = 255;
/// The type word of bytes that no importer read.
constexpr OSType kUnreadDataType = 0;
/// The bytes of the type word, and of the name's count in a record of unread bytes.
constexpr SInt32 kWordSize = 4;
/// The mark of bytes that no importer read: a square without a name, else the name's room inside the margin.
constexpr SInt16 kUnreadMarkSide = 24;
constexpr SInt16 kUnreadMarkMostWidth = 240;
constexpr SInt16 kUnreadMarkInset = 4;
constexpr float kUnreadMarkNameGray = 0.35F;
constexpr RGBColor kUnreadMarkFrameColor { 0x8000, 0x8000, 0x8000 };
constexpr RGBColor kUnreadMarkNameColor { 0x5999, 0x5999, 0x5999 };

// One importer for each type, filled by GetComponentForType as types are first asked for. Runs
// that draw from it must not close it, since other runs of the type use the same instance.
std::map<OSType, GraphicsImportComponent>* gLoadedTypes = nullptr;

/// The types of every installed importer, then 'JPG '; none when the list cannot be made.
std::span<const UInt32> AllImporterTypes()
{
    UInt32* types = nullptr;
    UInt32 count = 0;
    if (FindAllGIComponents(&types, &count) != noErr)
        return {};
    return { types, count };
}

/// Whether the importer reads its data as an image of its kind, of a size within its limits: bytes that are no
/// such image make no run. noErr, kMvCannotReadDataErr, or memFullErr when memory ran out before it could tell.
OSStatus ReadableStatus(GraphicsImportComponent inImporter)
{
    Boolean readable = false;
    const OSStatus status = Media::GraphicsImportValidate(inImporter, &readable);
    if (status == memFullErr)
        return status;
    return status == noErr && readable ? OSStatus { noErr } : OSStatus { kMvCannotReadDataErr };
}

// Keeps an importer without any list apart from one whose list has no extension, so that
// GetMIMEType can report the two separately. TypeForExtension accepts kFound alone.
enum class ExtensionLookup {
    kNoList,
    kNoExtension,
    kFound
};

/// The first file-name extension that an importer lists; one that cannot be copied is empty.
ExtensionLookup FirstExtension(GraphicsImportComponent inImporter, std::string* outExtension)
{
    // Cleared first, so that the paths which find or copy nothing leave an empty string and not
    // the caller's old text.
    outExtension->clear();
    MvAtomContainer list = nullptr;
    if (Media::GraphicsImportGetMIMETypeList(inImporter, &list) != noErr || list == nullptr)
        return ExtensionLookup::kNoList;
    const MvAtom atom = Media::MvFindChildByID(list, 0, kMvExtensionAtomType, 1, nullptr);
    if (atom != 0) {
        char extension[kMaxExtensionBytes + 1] {};
        SInt32 copied = 0;
        if (Media::MvCopyAtomDataToPtr(list, atom, true, kMaxExtensionBytes, extension, &copied) == noErr)
            outExtension->assign(extension, static_cast<size_t>(std::clamp<SInt32>(copied, 0, kMaxExtensionBytes)));
    }
    // The container is released on both paths, with an atom or without; the text has been copied
    // out by then, and the atom is afterwards merely compared with 0.
    Media::MvDisposeAtomContainer(list);
    return atom != 0 ? ExtensionLookup::kFound : ExtensionLookup::kNoExtension;
}

/// The name of a mark in the small system font, on one line, cut in the middle when it is too long.
PxThemeTextInfo UnreadMarkTextInfo()
{
    // Used both to measure the name in UnreadMarkSize and to draw it in DrawUnreadMark, so that
    // the room reserved matches the text drawn. Fields not set here are zero.
    PxThemeTextInfo info {};
    info.state = kThemeStateActive;
    info.fontID = kThemeSmallSystemFont;
    info.horizontalFlushness = kPxThemeTextHorizontalFlushCenter;
    info.verticalFlushness = kPxThemeTextVerticalFlushCenter;
    info.options = kPxThemeTextBoxOptionDontWrap;
    info.truncationPosition = kPxThemeTextTruncationMiddle;
    info.truncationMaxLines = 1;
    return info;
}

/// The same mark drawn with the current port's pen and text, its name cut in the middle to fit.
void DrawUnreadMarkInPort(const Rect& inFrame, const Rect& inNameBox, KyStringRef inName)
{
    RGBColor savedColor {};
    GetForeColor(&savedColor);
    PenState savedPen {};
    GetPenState(&savedPen);
    // The port may come with any pen mode, pattern or size, so the pen is reset before the frame
    // is drawn; the saved pen and colour are put back at the end.
    PenNormal();
    RGBForeColor(&kUnreadMarkFrameColor);
    FrameRect(&inFrame);
    if (inName != nullptr) {
        // TruncateThemeText shortens the string in place, so it works on a copy and the caller's
        // name stays whole. Without memory for the copy, the frame is drawn alone.
        const auto shown = Adopted(KyStringCreateMutableCopy(nullptr, 0, inName));
        if (shown != nullptr) {
            RGBForeColor(&kUnreadMarkNameColor);
            TruncateThemeText(shown.Get(), kThemeSmallSystemFont, kThemeStateActive,
                static_cast<SInt16>(inNameBox.right - inNameBox.left), truncMiddle, nullptr);
            DrawThemeTextBox(
                shown.Get(), kThemeSmallSystemFont, kThemeStateActive, false, &inNameBox, kThemeTextCentered, nullptr);
        }
    }
    SetPenState(&savedPen);
    RGBForeColor(&savedColor);
}

/// A handle of a size, with room for a picture's header in front when asked.
Handle NewDataHandle(SInt32 inSize, SInt32 inInFront)
{
    // Cleared memory means that the header room in front is already zero, and the reader has to
    // fill in nothing but the picture's bytes after it.
    return NewHandleClear(static_cast<Size>(inSize) + inInFront);
}

}

CMvGraphicImportRun::CMvGraphicImportRun()
{
    fFileSpec.parID = 0;
}

void CMvGraphicImportRun::IMvGraphicImportRun(CDozazirudu* inOwner)
{
    IGraphicsRun(inOwner);
}

// Makes an empty run for the same text: the owner and fStyleTextObject are taken over, the image
// is not. Returns null when memory is short.
CAttrObject* CMvGraphicImportRun::CreateNew() const
{
    auto* run = new (std::nothrow) CMvGraphicImportRun;
    if (run == nullptr)
        return nullptr;
    run->IMvGraphicImportRun(GetDozazirudu());
    run->fStyleTextObject = fStyleTextObject;
    return run;
}

void CMvGraphicImportRun::GetAttributes(CObjAttributes* ioAttributes) const
{
    CGraphicsRun::GetAttributes(ioAttributes);
    ioAttributes->Add(kAttrGraphicImporter);
}

UInt32 CMvGraphicImportRun::GetAttributeFlags(UInt32 inTag) const
{
    if (inTag == kAttrGraphicImporter)
        return CGraphicsRun::GetAttributeFlags(inTag) | kImporterAttributeFlags;
    return CGraphicsRun::GetAttributeFlags(inTag);
}

void CMvGraphicImportRun::AttributeToBuffer(UInt32 inTag, void* outBuffer) const
{
    if (inTag != kAttrGraphicImporter) {
        CGraphicsRun::AttributeToBuffer(inTag, outBuffer);
        return;
    }
    // Passes the importer and the handle themselves, not copies. A run that receives the value
    // from another run holds the same handle until Assign separates them.
    SetAttrBufferValue(outBuffer, TImageData { fComponentInstance, fImageData, fImageDataType });
}

void CMvGraphicImportRun::BufferToAttribute(UInt32 inTag, const void* inBuffer)
{
    if (inTag != kAttrGraphicImporter) {
        CGraphicsRun::BufferToAttribute(inTag, inBuffer);
        return;
    }
    SetImage(AttrBufferValue<TImageData>(inBuffer));
}

// Takes over the handle it is given and gives up what the run held before. The comparisons let the
// same importer or handle be set again without being closed or disposed first. OwnsImporter is
// asked before any field changes, while it still describes the old image. A shared importer may go
// on naming the old handle, which is why measuring, drawing and exporting begin with AttachData.
void CMvGraphicImportRun::SetImage(const TImageData& inImage)
{
    if (fComponentInstance != nullptr && OwnsImporter() && fComponentInstance != inImage.component)
        Media::CloseGraphicsImporter(fComponentInstance);
    fComponentInstance = inImage.component;
    if (fImageDataType == kMvHandleDataType && fImageData != nullptr && fImageData != inImage.data)
        DisposeHandle(fImageData);
    fImageData = inImage.data;
    fImageDataType = inImage.dataType;
    if (fComponentInstance != nullptr && fImageData != nullptr)
        PX_VERIFY(AttachData(), "ERROR_SETTING_DATA");
    // The new image has its own size, and the layout would otherwise keep the room of the old one.
    // This runs for an empty image too.
    UpdateRunaiBounds();
}

// After the base class has copied the attributes, both runs may hold the same handle or the same
// file importer. This separates them, so that freeing one run does not take the image from the
// other.
void CMvGraphicImportRun::Assign(const CAttrObject* inSource, Boolean inDuplicate)
{
    CGraphicsRun::Assign(inSource, inDuplicate);
    const auto* source = dynamic_cast<const CMvGraphicImportRun*>(inSource);
    if (source == nullptr || source == this)
        return;
    // A copy owns what it holds: its own bytes, and its own importer of a file.
    fStyleTextObject = source->fStyleTextObject;
    SetAttachmentName(source->fAttachmentName);
    if (fImageDataType == kMvHandleDataType && fImageData == source->fImageData && fImageData != nullptr) {
        Handle copy = fImageData;
        if (HandToHand(&copy) != noErr)
            copy = nullptr;
        // Set directly and not through SetImage, which would see a different handle arrive and
        // dispose of the old one, and that one is still the source's.
        fImageData = copy;
        fImageDataType = copy != nullptr ? kMvHandleDataType : 0;
        // Without its own bytes the copy also drops the importer and so becomes an empty run, not
        // one that draws whatever the shared importer was last given.
        if (copy == nullptr)
            fComponentInstance = nullptr;
    } else if (fComponentInstance != nullptr && fComponentInstance == source->fComponentInstance
        && source->OwnsImporter()) {
        // Forgotten before the file is opened again: SetImage would otherwise close this importer,
        // which belongs to the source.
        fComponentInstance = nullptr;
        if (source->fFileSpec.name[0] != 0)
            GetImageDataFromFile(source->fFileSpec);
    }
}

void CMvGraphicImportRun::FreeData()
{
    // An empty image makes SetImage release the bytes and any importer of the run's own. It goes
    // first because SetImage still updates the layout style, which the base class then disposes
    // of.
    SetImage({ nullptr, nullptr, 0 });
    CGraphicsRun::FreeData();
}

// Points the importer at this run's bytes. Two runs of one type share an importer, and whichever
// attached last is the image that it would read, so this must come right before each use. A run
// from a file has no fImageData, and its own importer needs no attaching.
OSStatus CMvGraphicImportRun::AttachData() const
{
    if (fImageData == nullptr)
        return noErr;
    if (fImageDataType == kMvHandleDataType)
        return Media::GraphicsImportSetDataHandle(fComponentInstance, fImageData);
    return Media::GraphicsImportSetDataReference(fComponentInstance, fImageData, fImageDataType);
}

// Opens the importer of a type once and returns the same instance afterwards. The caller does not
// own it. A type that fails to open is not remembered, so the next call tries again.
GraphicsImportComponent CMvGraphicImportRun::GetComponentForType(OSType inType, OSStatus* outStatus)
{
    OSStatus ignored = noErr;
    OSStatus& status = outStatus != nullptr ? *outStatus : ignored;
    // Set in advance, so that a failed allocation of the map leaves through the check below with
    // the right status.
    status = memFullErr;
    if (gLoadedTypes == nullptr)
        gLoadedTypes = new (std::nothrow) std::map<OSType, GraphicsImportComponent>;
    PX_REQUIRE(gLoadedTypes != NULL, nullptr, GraphicsImportComponent { nullptr });
    if (const auto found = gLoadedTypes->find(inType); found != gLoadedTypes->end()) {
        status = noErr;
        return found->second;
    }
    GraphicsImportComponent component = nullptr;
    status = Media::OpenGraphicsImporterForType(inType, &component);
    // A call that succeeds without giving an importer is turned into an error, so that a null
    // result does not come with noErr.
    if (status == noErr && component == nullptr)
        status = kMvNoImporterErr;
    PX_REQUIRE(component != NULL, nullptr, GraphicsImportComponent { nullptr });
    try {
        gLoadedTypes->emplace(inType, component);
    } catch (const std::bad_alloc&) {
        // Kept nowhere, the importer is closed: the next call opens it again.
        Media::CloseGraphicsImporter(component);
        status = memFullErr;
        return nullptr;
    }
    return component;
}

// Asks the importer and does not use a stored type. The result is 0 both without an importer and
// when the question fails; 0 is also the type word of unread bytes, so HoldsUnreadData has to be
// asked to tell them apart.
OSType CMvGraphicImportRun::GetPublicType() const
{
    if (fComponentInstance == nullptr)
        return 0;
    OSType type = 0;
    if (Media::GetGraphicsImporterType(fComponentInstance, &type) != noErr) {
        PX_REPORT("EXIT", nullptr, noErr);
        return 0;
    }
    return type;
}

Boolean CMvGraphicImportRun::CanImportType(OSType inType)
{
    const std::span<const UInt32> types = AllImporterTypes();
    return std::ranges::find(types, inType) != types.end();
}

OSStatus CMvGraphicImportRun::GetPublicTypes(UInt32** outTypes, UInt32* outCount)
{
    PX_REQUIRE_AS(outTypes != nullptr && outCount != nullptr, "types != nil && typeCount != nil", "EXIT_PARAM_ERR",
        OSStatus { paramErr });
    return FindAllGIComponents(outTypes, outCount);
}

// Tries the bytes on the shared importer before the run itself is changed, so a refusal leaves the
// run as it was. On success the run owns inData; on any error the caller still does and has to
// dispose of it, as ReadFromStream and Reference do.
OSStatus CMvGraphicImportRun::ImportPublicDataAsType(Handle inData, OSType inType)
{
    PX_CHECK_MESSAGE(fComponentInstance == nullptr, "fComponentInstance == NULL",
        "fComponentInstance wasn't nill when CMvGraphicImportRun::ImportPublicData was called.");
    OSStatus status = noErr;
    const TImageData image { GetComponentForType(inType, &status), inData, kMvHandleDataType };
    // An importer that memory is short for is no proof that the type has none.
    PX_REQUIRE_AS(image.component != nullptr, "imageData.component != NULL", nullptr,
        OSStatus { status == memFullErr ? status : OSStatus { kMvNoImporterErr } });
    // The importer is shared by the runs of its kind, and forgets bytes that the caller keeps.
    status = Media::GraphicsImportSetDataHandle(image.component, inData);
    if (status == noErr)
        status = ReadableStatus(image.component);
    if (status != noErr) {
        Media::GraphicsImportSetDataHandle(image.component, nullptr);
        return status == memFullErr ? status : OSStatus { kMvCannotReadDataErr };
    }
    SetAttributeValue(kAttrGraphicImporter, &image);
    return noErr;
}

// The run takes over the handle. A null importer beside a handle is how such bytes are stored, and
// ExportPublicData then returns them as they are.
void CMvGraphicImportRun::KeepUnreadData(Handle inData)
{
    const TImageData image { nullptr, inData, kMvHandleDataType };
    SetAttributeValue(kAttrGraphicImporter, &image);
}

void CMvGraphicImportRun::SetAttachmentName(std::string inName)
{
    fAttachmentName = std::move(inName);
    // The size of the mark comes from the name, so the cached one is dropped before the layout is
    // updated. A readable image has a size that does not depend on the name, and its layout is
    // left alone.
    fUnreadMarkSize.reset();
    if (HoldsUnreadData())
        UpdateRunaiBounds();
}

// Measures once and keeps the answer until the name changes, because GetDimensions is asked often
// during layout. A name 100.3 wide and 13 high gives 101 + 8 = 109 by 21, raised to 24; one 300
// wide gives 308, cut to 240. Without a name, or when the text cannot be measured, the mark is a
// square of 24.
Point CMvGraphicImportRun::UnreadMarkSize()
{
    if (fUnreadMarkSize)
        return *fUnreadMarkSize;
    Point size { kUnreadMarkSide, kUnreadMarkSide };
    const auto name = fAttachmentName.empty() ? nullptr : MakeString(fAttachmentName);
    PxThemeTextInfo info = UnreadMarkTextInfo();
    float width = 0, height = 0;
    if (name != nullptr && PxThemeGetTextDimensions(name.Get(), 0, &info, &width, &height, nullptr) == noErr) {
        const SInt32 margin = 2 * kUnreadMarkInset;
        size.h = static_cast<SInt16>(
            std::clamp<SInt32>(static_cast<SInt32>(std::ceil(width)) + margin, kUnreadMarkSide, kUnreadMarkMostWidth));
        size.v =
            static_cast<SInt16>(std::max<SInt32>(static_cast<SInt32>(std::ceil(height)) + margin, kUnreadMarkSide));
    }
    fUnreadMarkSize = size;
    return size;
}

// Draws into the text's context when it has one and into the current port otherwise. Both ways
// frame the room and put the name inside.
void CMvGraphicImportRun::DrawUnreadMark(const Rect& inRect)
{
    if (inRect.right <= inRect.left || inRect.bottom <= inRect.top)
        return;
    const auto name = fAttachmentName.empty() ? nullptr : MakeString(fAttachmentName);
    Rect inside = inRect;
    InsetRect(&inside, kUnreadMarkInset, kUnreadMarkInset);
    // The inset takes 4 from each side, so a mark of 8 or less in either direction has no room for
    // text and is drawn as a bare frame.
    const bool named = name != nullptr && inside.right > inside.left && inside.bottom > inside.top;
    CDozazirudu* text = OwnerText();
    DwContextRef context = text != nullptr ? text->GetDwContextRef() : nullptr;
    if (context == nullptr) {
        DrawUnreadMarkInPort(inRect, inside, named ? name.Get() : nullptr);
        return;
    }
    const Rect bounds = DrawingBoundsOf(text);
    FramePlaceholder(context, inRect, bounds);
    if (!named)
        return;
    DwRect area {};
    ConvertSkRectToDwRect(inside, bounds, &area);
    PxThemeTextInfo info = UnreadMarkTextInfo();
    // Restores the context when the function ends, so the grey fill of the name does not colour
    // what is drawn after it.
    const SavedGState saved(context);
    PxDwContextSetGrayFillColor(context, kUnreadMarkNameGray, 1);
    PX_VERIFY(PxThemeDrawTextBox(name.Get(), &area, &info, context, kPxThemeOrientationInverted));
}

OSStatus CMvGraphicImportRun::ImportPublicData(Handle inData)
{
    return ImportPublicDataAsType(inData, GetPublicType());
}

OSStatus CMvGraphicImportRun::ExportPublicData(Handle* outData)
{
    return ExportPublicData(outData, false);
}

// Returns a new handle that the caller must dispose of. An image may start some way into its data:
// with an offset of 512 and a size of 1000, the plain export reads 1000 bytes from 512, and the
// entire one reads 1512 bytes from 0. Without an importer the unread bytes are copied instead.
OSStatus CMvGraphicImportRun::ExportPublicData(Handle* outData, Boolean inEntire)
{
    *outData = nullptr;
    if (fComponentInstance == nullptr)
        return CopyUnreadData(outData);
    // The importer may still be set to another run's bytes, and the offset and size would then be
    // those of that image.
    PX_TRY_AS(AttachData(), "EXIT", nullptr);
    UInt32 offset = 0, size = 0;
    PX_TRY_AS(Media::GraphicsImportGetDataOffsetAndSize(fComponentInstance, &offset, &size), "EXIT", nullptr);
    if (inEntire) {
        size += offset;
        offset = 0;
    }
    // Size is signed, so a larger count would turn negative in the cast; it is refused as if
    // memory had run out.
    PX_REQUIRE_AS(size <= static_cast<UInt32>(INT32_MAX), "EXIT", nullptr, OSStatus { memFullErr });
    Handle data = NewHandle(static_cast<Size>(size));
    PX_REQUIRE_AS(data != nullptr, "temp!=NULL", nullptr, OSStatus { memFullErr });
    if (const OSStatus status = Media::GraphicsImportReadData(fComponentInstance, *data, offset, size)) {
        DisposeHandle(data);
        PX_REPORT("EXIT", nullptr, status);
        return status;
    }
    *outData = data;
    return noErr;
}

OSStatus CMvGraphicImportRun::CopyUnreadData(Handle* outData) const
{
    *outData = nullptr;
    // Holding nothing is no error: the result is noErr with a null handle, so callers test the
    // handle as well as the status.
    if (fImageData == nullptr || fImageDataType != kMvHandleDataType)
        return noErr;
    Handle copy = fImageData;
    PX_TRY_AS(HandToHand(&copy), "EXIT", nullptr);
    *outData = copy;
    return noErr;
}

// Packs the first four bytes of the importer's first extension into a word, the first byte highest
// and missing ones zero: "JPG" gives 0x4A504700. A longer extension is cut to four.
UInt32 CMvGraphicImportRun::GetMIMEType() const
{
    if (fComponentInstance == nullptr)
        return 0;
    std::string extension;
    switch (FirstExtension(fComponentInstance, &extension)) {
    case ExtensionLookup::kNoList: PX_REPORT("getMIMEType_Err", nullptr, noErr); return 0;
    case ExtensionLookup::kNoExtension: PX_REPORT("fileExtensionAtom", nullptr, noErr); return 0;
    case ExtensionLookup::kFound: break;
    }
    UInt8 bytes[4] {};
    std::memcpy(bytes, extension.data(), std::min<size_t>(extension.size(), 4));
    return static_cast<UInt32>(bytes[0]) << 24 | static_cast<UInt32>(bytes[1]) << 16
        | static_cast<UInt32>(bytes[2]) << 8 | bytes[3];
}

// Returns the first type whose importer lists the extension first, or 0. Case is ignored but the
// length must agree, so "jpg" matches "JPG" and "jpeg" does not. Importers opened for the search
// are closed again and do not enter gLoadedTypes.
OSType CMvGraphicImportRun::TypeForExtension(std::string_view inExtension)
{
    const auto sameLetters = [](char inOne, char inOther) {
        // tolower is defined for unsigned char values and EOF; a plain char above 127 may be
        // negative, hence the casts.
        return std::tolower(static_cast<unsigned char>(inOne)) == std::tolower(static_cast<unsigned char>(inOther));
    };
    for (const UInt32 type : AllImporterTypes()) {
        GraphicsImportComponent importer = nullptr;
        if (Media::OpenGraphicsImporterForType(type, &importer) != noErr || importer == nullptr)
            continue;
        std::string extension;
        const bool matches = FirstExtension(importer, &extension) == ExtensionLookup::kFound
            && std::ranges::equal(extension, inExtension, sameLetters);
        Media::CloseGraphicsImporter(importer);
        if (matches)
            return type;
    }
    return 0;
}

// Opens an importer for this file alone and checks it before the run changes; an unreadable file
// closes it again. The image value has no handle, since the importer reads the file itself.
OSStatus CMvGraphicImportRun::GetImageDataFromFile(const FSSpec& inFile)
{
    GraphicsImportComponent component = nullptr;
    const OSErr err = Media::GetGraphicsImporterForFile(&inFile, &component);
    PX_REQUIRE_AS(err == noErr && component != nullptr, "err == noErr", "EXIT_ERROR",
        OSStatus { err != noErr ? err : OSErr { kMvNoImporterErr } });
    if (const OSStatus status = ReadableStatus(component); status != noErr) {
        Media::CloseGraphicsImporter(component);
        return status;
    }
    const TImageData image { component, nullptr, 0 };
    SetAttributeValue(kAttrGraphicImporter, &image);
    // Recorded after success, because Assign and Reference open the image again by this name and
    // would otherwise find a file that was refused.
    fFileSpec = inFile;
    return noErr;
}

// Outside drag and drop the run is shared by counting. During a drag a separate run is made from
// the file or from exported bytes. When no new run can be allocated, the shared one is returned;
// when its image cannot be had, the new run is returned without it.
CAttrObject* CMvGraphicImportRun::Reference()
{
    CDozazirudu* text = OwnerText();
    if (text == nullptr || !text->IsDragNDropMode())
        return CGraphicsRun::Reference();
    auto* copy = static_cast<CMvGraphicImportRun*>(CreateNew());
    if (copy == nullptr)
        return CGraphicsRun::Reference();
    copy->SetAttachmentName(fAttachmentName);
    if (fFileSpec.name[0] != 0) {
        copy->GetImageDataFromFile(fFileSpec);
        return copy;
    }
    Handle data = nullptr;
    if (ExportPublicData(&data) != noErr || data == nullptr) {
        PX_REPORT("EXIT", nullptr, noErr);
        return copy;
    }
    const OSType type = GetPublicType();
    // Tested before the type is used: unread bytes have no importer to try them on, so they pass
    // to the copy as they are, and the copy owns the handle from then on.
    if (HoldsUnreadData()) {
        copy->KeepUnreadData(data);
        return copy;
    }
    // A picture is exported from behind its file header, while the importer expects the header in
    // front. The handle is enlarged and a blank header put before the bytes.
    if (type == kPictureDataType) {
        const Size size = GetHandleSize(data);
        if (const OSErr error = ResizeHandle(data, size + kPictFileHeaderSize); error != noErr) {
            // Without room for the header the copy stays empty, as when the data cannot be had at all.
            DisposeHandle(data);
            PX_REPORT("EXIT", nullptr, error);
            return copy;
        }
        // The old and new places overlap when the picture is longer than the header, so memmove is
        // needed. It must also come before the header is zeroed, or the picture's first bytes
        // would be lost.
        std::memmove(*data + kPictFileHeaderSize, *data, static_cast<size_t>(size));
        std::memset(*data, 0, kPictFileHeaderSize);
    }
    if (copy->ImportPublicDataAsType(data, type) != noErr)
        DisposeHandle(data);
    return copy;
}

// Both results are zero from the start, so a run without an image, or one whose size cannot be
// read, takes up just the selection margin that GetScaledDimensions adds.
void CMvGraphicImportRun::GetDimensions(SInt16* outHeight, SInt16* outWidth)
{
    *outHeight = 0;
    *outWidth = 0;
    if (HoldsUnreadData()) {
        const Point size = UnreadMarkSize();
        *outHeight = size.v;
        *outWidth = size.h;
        return;
    }
    if (fComponentInstance == nullptr)
        return;
    // A size that memory is too short to read leaves the run short: the room that it is given is not its own.
    if (const OSStatus attached = AttachData(); attached != noErr) {
        PX_REPORT("ERROR_SETTING_DATA", nullptr, noErr);
        fRanShort = fRanShort || attached == memFullErr;
        return;
    }
    // The natural bounds, not the importer's bounds rectangle: an importer is shared by all the images of its type,
    // and drawing sets its rectangle to each target in turn, so only the natural bounds are this image's own size.
    Rect bounds {};
    if (const OSStatus read = Media::GraphicsImportGetNaturalBounds(fComponentInstance, &bounds); read != noErr) {
        fRanShort = fRanShort || read == memFullErr;
        return;
    }
    *outHeight = static_cast<SInt16>(bounds.bottom - bounds.top);
    *outWidth = static_cast<SInt16>(bounds.right - bounds.left);
}

// Every property that matters is set on the importer again for each drawing: the bytes, the port,
// the rectangle and, when drawing to a port, the clip. A shared importer comes with those of the
// image drawn before.
void CMvGraphicImportRun::DrawInRect(const Rect& inRect)
{
    GrafPtr saved = nullptr;
    GetPort(&saved);
    // The port that was current on entry is put back on each way out, since the drawing calls may
    // change it.
    const auto restore = [saved] { SetPort(saved); };
    if (HoldsUnreadData())
        DrawUnreadMark(inRect);
    if (fComponentInstance == nullptr)
        return restore();
    if (AttachData() != noErr) {
        PX_REPORT("ERROR_SETTING_DATA", nullptr, noErr);
        return restore();
    }
    CDozazirudu* text = OwnerText();
    GrafPtr port = text != nullptr ? text->GetTextPort() : nullptr;
    // The importer is shared by the images of its type and keeps the port that the last of them gave it, which may be
    // gone: an image of no text's port draws in the current one.
    if (PX_VERIFY(Media::GraphicsImportSetGWorld(fComponentInstance, port, nullptr)) != noErr)
        return restore();
    Rect bounds {};
    if (PX_VERIFY(Media::GraphicsImportGetBoundsRect(fComponentInstance, &bounds)) != noErr)
        return restore();
    // The rectangle is set just when it differs from the one the importer has, and a failure to
    // set it ends the drawing.
    if (!EqualRect(&bounds, &inRect) && PX_VERIFY(Media::GraphicsImportSetBoundsRect(fComponentInstance, &inRect)))
        return restore();
    // A composited text without a port draws through its context: the importer makes an image,
    // which is placed in view coordinates and released after drawing, as a created object belongs
    // to its creator.
    if (port == nullptr && text != nullptr && text->IsCompositing()) {
        DwContextRef context = text->GetDwContextRef();
        if (context == nullptr) {
            PX_REPORT("context != NULL", nullptr, noErr);
            return restore();
        }
        DwImageRef image = nullptr;
        if (PX_VERIFY(Media::GraphicsImportCreateDwImage(fComponentInstance, &image, 0)) != noErr || image == nullptr)
            return restore();
        Rect view {};
        text->GetViewRect(&view);
        DwRect area {};
        ConvertSkRectToDwRect(inRect, view, &area);
        DwContextDrawImage(context, area, image);
        KyRelease(image);
        return restore();
    }
    RgnHandle clip = TempRegions().GetRegion();
    if (clip != nullptr) {
        // The importer is given the current port's clip explicitly, so the image does not paint
        // over what the port has clipped away.
        GetClip(clip);
        PX_VERIFY(Media::GraphicsImportSetClip(fComponentInstance, clip));
    }
    PX_VERIFY(Media::GraphicsImportDraw(fComponentInstance));
    if (clip != nullptr) {
        // The clip is taken from the importer before the region goes back to the pool; a shared
        // importer would otherwise keep a region that others reuse.
        Media::GraphicsImportSetClip(fComponentInstance, nullptr);
        TempRegions().DoneWithRegion(clip);
    }
    restore();
}

// The engine's own stream.

OSStatus CMvGraphicImportRun::WriteToStream(CStream* ioStream)
{
    // Writes after the base data a length, the type and the bytes. The length counts the type
    // word: 1000 bytes of image are written as 1004, the type, then the bytes. A length of 0
    // stands alone and means no image.
    PX_PROPAGATE(CGraphicsRun::WriteToStream(ioStream));
    Handle data = nullptr;
    if (ExportPublicData(&data) != noErr) {
        PX_REPORT("WRITE_ZERO", nullptr, noErr);
        // An image that cannot be exported is written as a zero length, so the rest of the stream
        // can still be read.
        data = nullptr;
    }
    if (data != nullptr && HoldsUnreadData()) {
        const OSStatus status = WriteUnreadData(ioStream, data);
        DisposeHandle(data);
        return status;
    }
    const SInt32 size = data != nullptr ? static_cast<SInt32>(GetHandleSize(data)) + kWordSize : 0;
    OSStatus status = ioStream->WriteLong(size);
    if (status == noErr && size != 0) {
        status = ioStream->WriteLong(static_cast<SInt32>(GetPublicType()));
        if (status == noErr)
            status = ioStream->WriteBytes(*data, size - kWordSize);
    }
    if (data != nullptr)
        DisposeHandle(data);
    return status;
}

// The length counts two words, the name and the data: a name of 9 bytes and 100 bytes of data give
// 4 + 4 + 9 + 100 = 117. The inner count is needed to tell where the name ends.
OSStatus CMvGraphicImportRun::WriteUnreadData(CStream* ioStream, Handle inData)
{
    const auto nameSize = static_cast<SInt32>(fAttachmentName.size());
    const auto dataSize = static_cast<SInt32>(GetHandleSize(inData));
    PX_PROPAGATE(ioStream->WriteLong(kWordSize + kWordSize + nameSize + dataSize));
    PX_PROPAGATE(ioStream->WriteLong(static_cast<SInt32>(kUnreadDataType)));
    PX_PROPAGATE(ioStream->WriteLong(nameSize));
    PX_PROPAGATE(ioStream->WriteBytes(fAttachmentName.data(), nameSize));
    return ioStream->WriteBytes(*inData, dataSize);
}

// inSize is what remains after the type word. For a record of length 117 it is 113; a name count
// of 9 leaves 113 - 4 - 9 = 100 bytes of data.
OSStatus CMvGraphicImportRun::ReadUnreadData(CStream* ioStream, SInt32 inSize)
{
    SInt32 nameSize = 0;
    if (inSize < kWordSize)
        return paramErr;
    PX_PROPAGATE(ioStream->ReadLong(&nameSize));
    // The count comes from outside: the name lies within its record, and within what the stream holds.
    if (nameSize < 0 || nameSize > inSize - kWordSize || nameSize > ioStream->GetRemainingBytes())
        return paramErr;
    std::string name(static_cast<size_t>(nameSize), '\0');
    PX_PROPAGATE(ioStream->ReadBytes(name.data(), nameSize, true));
    Handle data = nullptr;
    PX_PROPAGATE(ReadDataHandle(ioStream, inSize - kWordSize - nameSize, kUnreadDataType, &data));
    // The bytes are set before the name, so that SetAttachmentName finds unread data and gives the
    // layout the size of the named mark.
    KeepUnreadData(data);
    SetAttachmentName(std::move(name));
    return noErr;
}

// Reads inSize bytes into a new handle that the caller owns. A picture gets zeroed room for its
// file header in front, because the stream holds the picture without it, so that handle is longer
// than inSize by kPictFileHeaderSize.
OSStatus CMvGraphicImportRun::ReadDataHandle(CStream* ioStream, SInt32 inSize, OSType inType, Handle* outData)
{
    *outData = nullptr;
    // The length is checked against what the stream holds before anything is made for it.
    if (inSize < 0 || inSize > ioStream->GetRemainingBytes())
        return paramErr;
    const SInt32 inFront = inType == kPictureDataType ? kPictFileHeaderSize : 0;
    Handle data = NewDataHandle(inSize, inFront);
    if (data == nullptr)
        return memFullErr;
    if (const OSStatus status = ioStream->ReadBytes(*data + inFront, inSize, true)) {
        DisposeHandle(data);
        return status;
    }
    *outData = data;
    return noErr;
}

OSStatus CMvGraphicImportRun::ReadFromStream(CStream* ioStream)
{
    PX_PROPAGATE(CGraphicsRun::ReadFromStream(ioStream));
    SInt32 size = 0;
    PX_PROPAGATE(ioStream->ReadLong(&size));
    // Zero is what WriteToStream writes for a run without an image, so the run stays empty; a
    // length from 1 to 3 could not hold even the type word and is refused.
    if (size == 0)
        return noErr;
    if (size < kWordSize)
        return paramErr;
    SInt32 type = 0;
    PX_TRY_AS(ioStream->ReadLong(&type), "EXIT", nullptr);
    // Bytes of no type are those that no importer read: they are kept as they came, with their name.
    if (static_cast<OSType>(type) == kUnreadDataType)
        return ReadUnreadData(ioStream, size - kWordSize);
    Handle data = nullptr;
    PX_PROPAGATE(ReadDataHandle(ioStream, size - kWordSize, static_cast<OSType>(type), &data));
    // The handle goes to the run on success alone, so a refused image is disposed of here and its
    // status passed on.
    const OSStatus status = ImportPublicDataAsType(data, static_cast<OSType>(type));
    if (status != noErr)
        DisposeHandle(data);
    return status;
}

// Reads a form without a type word: the length counts the picture's bytes alone, and the type is
// taken to be a picture. ReadFromStream cannot read this form, as it would take the first bytes
// for a type.
OSStatus CMvGraphicImportRun::ReadPictDataFromStream(CStream* ioStream)
{
    PX_PROPAGATE(CGraphicsRun::ReadFromStream(ioStream));
    SInt32 size = 0;
    PX_PROPAGATE(ioStream->ReadLong(&size));
    Handle data = nullptr;
    PX_PROPAGATE(ReadDataHandle(ioStream, size, kPictureDataType, &data));
    const OSStatus status = ImportPublicDataAsType(data, kPictureDataType);
    if (status != noErr)
        DisposeHandle(data);
    return status;
}
