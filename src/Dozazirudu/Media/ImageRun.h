// CMvGraphicImportRun, the run that embeds one image, decoded and drawn by a graphics importer of the media
// library; it hands its image out and takes it in as public data of the importer's type.
#pragma once

#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Media/MediaCalls.h"

#include <optional>
#include <string>
#include <string_view>

/// The importer attribute: {importer, data, data type}.
constexpr UInt32 kAttrGraphicImporter = 'gico';
/// A picture's public data comes without the file header of this many bytes.
constexpr SInt32 kPictFileHeaderSize = 512;
constexpr OSType kPictureDataType = 'PICT';

/// The value of the importer attribute.
struct TImageData {
    GraphicsImportComponent component;
    Handle data;
    OSType dataType;
};

class CMvGraphicImportRun : public CGraphicsRun {
public:
    CMvGraphicImportRun();
    void IMvGraphicImportRun(CDozazirudu* inOwner);

    CAttrObject* CreateNew() const override;
    CAttrObject* Reference() override;
    void FreeData() override;
    OSType GetClassId() const override { return kGraphicImportRunClassID; }
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    void Assign(const CAttrObject* inSource, Boolean inDuplicate) override;
    UInt32 GetAttributeFlags(UInt32 inTag) const override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;
    OSType GetPublicType() const override;
    OSStatus GetPublicTypes(UInt32** outTypes, UInt32* outCount) override;
    OSStatus ImportPublicData(Handle inData) override;
    OSStatus ImportPublicDataAsType(Handle inData, OSType inType) override;
    /// Keeps bytes that no importer reads, to hand them out again as they came; the run shows a framed mark with
    /// its name in their place. Takes the handle.
    void KeepUnreadData(Handle inData);
    bool HoldsUnreadData() const { return fComponentInstance == nullptr && fImageData != nullptr; }
    OSStatus ExportPublicData(Handle* outData) override;
    void GetDimensions(SInt16* outHeight, SInt16* outWidth) override;
    void DrawInRect(const Rect& inRect) override;

    /// With `inEntire`, the whole of the image's data, file header included.
    OSStatus ExportPublicData(Handle* outData, Boolean inEntire);
    /// The first four bytes of the importer's first file-name extension, or 0.
    UInt32 GetMIMEType() const;
    OSStatus GetImageDataFromFile(const FSSpec& inFile);
    /// The name of the file of a package that the image came in, under which it goes back; empty for none.
    const std::string& GetAttachmentName() const { return fAttachmentName; }
    void SetAttachmentName(std::string inName);
    OSStatus ReadPictDataFromStream(CStream* ioStream);
    void SetStyledTextObject(CDozazirudu* inText) { fStyleTextObject = inText; }
    CDozazirudu* GetStyledTextObject() const { return fStyleTextObject; }
    GraphicsImportComponent GetComponent() const { return fComponentInstance; }

    /// The importer of the process for a type, opened once and kept; null without one, and then the status says
    /// whether there is no importer of the type or memory ran out before one could be had.
    static GraphicsImportComponent GetComponentForType(OSType inType, OSStatus* outStatus = nullptr);
    /// Whether an installed importer reads the type, asked without opening one.
    static Boolean CanImportType(OSType inType);
    /// The type of the installed importer whose first file-name extension this is, in any case; 0 without one.
    static OSType TypeForExtension(std::string_view inExtension);

private:
    ~CMvGraphicImportRun() override = default;
    /// Gives the importer its data again, as other runs share it.
    OSStatus AttachData() const;
    /// A copy of the bytes that no importer read, or none.
    OSStatus CopyUnreadData(Handle* outData) const;
    bool OwnsImporter() const { return fImageData == nullptr && fImageDataType == 0; }
    void SetImage(const TImageData& inImage);
    /// The handle with the data read behind a picture's header.
    OSStatus ReadDataHandle(CStream* ioStream, SInt32 inSize, OSType inType, Handle* outData);
    /// The record of bytes that no importer read: the name's byte count, the name in UTF-8, then the bytes.
    OSStatus WriteUnreadData(CStream* ioStream, Handle inData);
    OSStatus ReadUnreadData(CStream* ioStream, SInt32 inSize);
    /// The size of the mark that stands for bytes no importer read: room for the name, or a small square.
    Point UnreadMarkSize();
    /// Through the engine's drawing context when it has one, else in the current port.
    void DrawUnreadMark(const Rect& inRect);
    CDozazirudu* OwnerText() const { return fStyleTextObject != nullptr ? fStyleTextObject : GetDozazirudu(); }

    GraphicsImportComponent fComponentInstance = nullptr;
    Handle fImageData = nullptr;
    OSType fImageDataType = 0;
    CDozazirudu* fStyleTextObject = nullptr;
    FSSpec fFileSpec {};
    std::string fAttachmentName;
    /// Measured once for the name: the layout asks for the size again and again.
    std::optional<Point> fUnreadMarkSize;
};
