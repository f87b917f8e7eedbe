// CResourceSoundRun, the run that embeds a sound: its data is an AIFF or AIFF-C file in the run's temporary file,
// sounds arriving as 'snd ' resources are converted into that form, and the 'snd ' form is rebuilt to play it.
#pragma once

#include "Dozazirudu/Media/GraphicsRun.h"

#include "Support/ByteStream.h"

#include <Platform/Sound.h>

constexpr UInt32 kAttrResourceSound = kResourceSoundRunClassID;
constexpr SInt16 kMvCtrlImageWidth = 100;
constexpr SInt16 kMvCtrlImageHeight = 16;

class CResourceSoundRun : public CFileBasedGraphicsRun {
public:
    static constexpr OSType kSoundFileType = 'sfil';
    static constexpr OSType kSoundClippingType = 'clps';

    /// A new run for the engine with its defaults, owned by the caller; null when there is no memory.
    static CResourceSoundRun* Make(CDozazirudu* inOwner);
    void IResourceSoundRun(CDozazirudu* inOwner);

    CAttrObject* CreateNew() const override;
    CAttrObject* Reference() override;
    OSType GetClassId() const override { return kResourceSoundRunClassID; }
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    UInt32 GetAttributeFlags(UInt32 inTag) const override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;
    void Click(const RunPositionInfo& inPosition, SInt16 inClickCount, Point inWhere, SInt32 inModifiers,
        ClickCommandInfo* outCommand, Rect* outRect) override;
    bool IsPointInside(Point inWhere, const RunPositionInfo& inPosition) override;
    SInt32 GetIdleTime() const override { return fPlaying ? 0 : -1; }
    void Idle(const RunPositionInfo& inPosition) override;
    void SetSel(char inSelected, RunPositionInfo& ioPosition, Boolean inDraw) override;
    OSType GetPublicType() const override { return kSoundDataType; }
    OSStatus ImportPublicData(Handle inData) override;
    OSStatus ExportPublicData(Handle* outData) override;
    void GetDimensions(SInt16* outHeight, SInt16* outWidth) override;
    void DrawInRect(const Rect& inRect) override;

    virtual OSStatus Play();

    OSStatus GetSoundDataFromFile(const FSSpec* inFile);
    OSStatus ReadFromSndFormat(Handle inSound);
    /// Converts a 'snd ' resource of `inSize` bytes, which are only read.
    OSStatus ReadSndFormat(const void* inSound, Size inSize);
    OSStatus ConvertToSndFormat(Handle* outSound);
    OSStatus GetFileForm(OSType* outFormType, SInt32* ioFilePos);
    OSStatus ReadChunk(SInt32* ioFilePos, void* outChunk, SInt32 inCount);
    /// Fills a 64-byte sound header from the data file.
    OSStatus GetAIFFHeader(UInt8* outHeader, SInt32* outSoundOffset, SInt32* outSoundSize);
    void SetOwner(CDozazirudu* inOwner) { fDozazirudu = inOwner; }
    void Stop() { }

    /// Whether the bytes are a 'snd ' resource whose sound this run takes in.
    static bool IsSoundResource(const void* inBytes, Size inSize);
    /// A sound file or a clipping, which keeps its sound as a 'snd ' resource.
    static bool IsSoundResourceFile(OSType inType) { return inType == kSoundFileType || inType == kSoundClippingType; }
    /// Whether system clients, or applications, may have sounds from such files.
    static Boolean DoesClientSupportSound(Boolean inSystem)
    {
        return inSystem ? sSystemSupportsSound : sApplicationSupportsSound;
    }
    static void SetSystemClientSoundSupport(Boolean inSupport) { sSystemSupportsSound = inSupport; }
    static void SetApplicationClientSoundSupport(Boolean inSupport) { sApplicationSupportsSound = inSupport; }
    Rect GetActiveBounds() const { return fActiveBounds; }

    static constexpr OSType kSoundDataType = 'snd ';

protected:
    ~CResourceSoundRun() override = default;

private:
    OSStatus CopyFileData(SInt16 inFileRef);
    OSStatus ReadCommonChunk(ByteSpan inChunk, bool inCompressed, UInt8* outHeader);
    /// Appends samples to the data file with their sign bits flipped.
    OSStatus WriteFlippedSamples(const UInt8* inSamples, size_t inCount);

    Rect fActiveBounds {};
    CDozazirudu* fDozazirudu = nullptr;
    SndChannelPtr fChannel = nullptr;
    Boolean fPlaying = false;

    static inline Boolean sSystemSupportsSound = false;
    static inline Boolean sApplicationSupportsSound = false;
};

/// Exclusive-ors every byte with 0x80: whole 32-bit words, then the last 0 to 3 bytes.
void XOrSndCommands(UInt8* ioBytes, size_t inCount);
