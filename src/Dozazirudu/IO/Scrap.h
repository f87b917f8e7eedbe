// The clipboard suites: CDozaziruduScrap keeps a copied range as a local suite and promises its flavours on the
// clipboard pasteboard, producing each when it is asked for, and on paste finds what the pasteboard offers;
// CDozaziruduTEScrap converts between the engine's runs and the public text flavours ('TEXT' with 'styl', 'utxt'
// with 'ustl', rich text) besides the engine's own.
#pragma once

#include "Dozazirudu/IO/FileSuites.h"
#include "Support/FunctionRef.h"

#include <Platform/KyData.h>
#include <Platform/Memory.h>
#include <Platform/Pasteboard.h>

#include <optional>

struct OpaqueRUVObject;

enum : OSType {
    kScrapTextFlavor = 'TEXT',
    kScrapUnicodeFlavor = 'utxt',
    kScrapExternalUnicodeFlavor = 'ut16',
    kScrapStyleFlavor = 'styl',
    kScrapUnicodeStyleFlavor = 'ustl',
    kScrapPictureFlavor = 'PICT',
    kScrapMovieFlavor = 'moov',
    kScrapPublicMovieFlavor = 'MooV',
    kScrapSoundFlavor = 'snd ',
    /// The one item that a copy puts on the pasteboard.
    kScrapItemID = 'zore',
    /// Asks ExportAllText_new for every text flavour.
    kScrapAllTextFlavors = 1,
};

/// The pasteboard's identifier of a flavour, which the caller releases.
KyStringRef MapTypeToFileTypeString(OSType inFlavor);
/// The flavour of an identifier; every movie and sound identifier gives 'moov', an unknown one 0.
OSType MapFlavorStringToOSType(KyStringRef inIdentifier);
/// Whether an object's kind can go out on the clipboard under a flavour of its own. A reader asks by identifier, and
/// is given the kind that the identifier maps back to: a kind that shares its identifier with another (a sound, under
/// the movies' identifier) or that has none of its own (an image under the generic one) travels in the engine's own
/// flavour alone.
bool CanKeepPromiseOf(OSType inType);

class CDozaziruduScrap : public CDozaziruduIOSuite {
public:
    /// A local suite of Unicode text, for the clipboard or a drag.
    OSStatus IDozaziruduScrap(CStream* inStream, Boolean inResetPosition);
    void Free() override;
    OSStatus Input(SInt32 inOffset, SInt32 inLength, CObjectsRanges* ioRuns, CObjectsRanges* ioRulers, CArray* ioChars,
        CFormatter* ioFormatter, UInt8* outFlags, SInt32* outCharsCount, CDozazirudu* inClient) override;

    /// Writes the range without rulers; with the promise, promises the flavours of what was written.
    virtual OSStatus Output(SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers,
        CArray* inChars, UInt8 inFlags, Boolean inPromise);
    using CDozaziruduIOSuite::Output;
    virtual OSStatus ConvertToPublicScrap(UInt8* outFlags);
    virtual OSStatus ConvertToPublicScrap(UInt8* outFlags, OSType inFlavor);
    virtual OSStatus ExportROZOToPublicScrap(UInt8* outFlags);
    virtual OSStatus ExportPictureToPublicScrap(UInt8* outFlags);
    virtual OSStatus ConvertFromPublicScrap(UInt8* outFlags);
    virtual OSStatus PrepareForInput() { return noErr; }
    virtual OSStatus ExportTextToPublicScrap(OSType inFlavor);
    virtual OSStatus ExportSTYLToPublicScrap();
    virtual OSStatus ExportMediaToPublicScrap(OSType inFlavor);
    virtual OSStatus ExportRTFDToPublicScrap(UInt8* outFlags, OSType inFlavor);
    virtual OSStatus ScrapPromiseProc();
    virtual OSStatus OutputForFilter(Handle* outData, UInt32 inEncoding);
    virtual OSStatus IsPublicScrapDataAvail(OSType inFlavor);
    virtual OSStatus GetPublicScrapDataSize(OSType inFlavor, SInt32* outSize);
    /// A copy of the flavour's data for the caller to release, or none.
    virtual KyDataRef GetPublicScrapKyDataRef(OSType inFlavor);
    virtual OSStatus GetPublicScrapData(OSType inFlavor, Handle ioData);
    /// Puts the bytes, or promises the flavour for a null source or a length of -1.
    virtual OSStatus PutPublicScrapData(OSType inFlavor, const void* inSource, SInt32 inLength);
    virtual OSStatus PutPublicScrapData(KyDataRef inData, OSType inFlavor);
    virtual OSStatus EmptyPublicScrap();
    virtual OSStatus PublicScrapToRun(CRunObject** outRun);
    /// The text flavours; the classic-scrap suite makes them.
    virtual OSStatus ExportAllText_new(OSType /*inFlavor*/, UInt8* /*outFlags*/) { return noErr; }
    virtual OSStatus ConvertTextRunsToRunaiStyle() { return noErr; }

    PasteboardRef GetCurrPublicScrap();
    /// The identifier under which the pasteboard offers a flavour, retained for the caller, and its item.
    bool GetStringAndPasteBoardItemIDForOSType(OSType inFlavor, KyStringRef* outIdentifier, PasteboardItemID* outItem);
    /// The first registered run class, in registry order, of which the pasteboard offers a public type.
    OSStatus GetPublicScrapIORun(CRunObject** outPrototype, OSType* outType);
    virtual Boolean IsPublicScrapPastable();
    Boolean CanPaste() { return IsPublicScrapPastable(); }
    OSStatus GetScrapType(OSType* outType);
    OSStatus ScrapPromiseKeeperCallback(PasteboardRef inPasteboard, OSType inFlavor);
    void MakeGoodOnPromises();
    OpaqueRUVObject* GetClientDocumentObject() const { return fClientObject; }
    void SetClientDocumentObject(OpaqueRUVObject* inObject) { fClientObject = inObject; }

protected:
    /// The suite's text and runs, read again for an export; the caller disposes of both.
    OSStatus ReadTextAndRuns(CArray** outChars, CObjectsRanges** outRuns);
    /// Makes flavours, each of which is put whole or, once memory has run short during the making, refused.
    OSStatus MakeFlavorsWhole(FunctionRef<OSStatus()> inMaking);
    /// Whether memory has run short since the flavours being made began, so that a put must refuse them.
    bool MemoryRanShortForFlavors() const;

    PasteboardRef fLastScrap = nullptr;
    void* fScrapPromiseKeeperUPP = nullptr;
    OpaqueRUVObject* fClientObject = nullptr;
    /// While flavours are made, the count of memory shortages when their making began.
    std::optional<MemoryShortageWatch> fShortageSinceRequest;
};

class CDozaziruduTEScrap : public CDozaziruduScrap {
public:
    OSStatus IDozaziruduTEScrap(CStream* inStream, Boolean inResetPosition)
    {
        return IDozaziruduScrap(inStream, inResetPosition);
    }
    OSStatus ConvertToPublicScrap(UInt8* outFlags) override;
    using CDozaziruduScrap::ConvertToPublicScrap;
    OSStatus ConvertFromPublicScrap(UInt8* outFlags) override;
    OSStatus ExportAllText_new(OSType inFlavor, UInt8* outFlags) override;
    OSStatus ConvertTextRunsToRunaiStyle() override;
    OSStatus PutRunsFromUSTLStyle(KyDataRef inData);
    /// Takes data of the engine's own format, from another process or a drag, as the suite's content.
    OSStatus TakeOwnFormat(KyDataRef inData, UInt8* outFlags);
    OSStatus GetRTF(UInt8* outFlags);
    OSStatus UnicodeConvertFromPublicScrap(UInt8* outFlags);
    OSStatus UsualSkConvertFromPublicScrap(UInt8* outFlags);

private:
    /// The own format, each object's data and every text flavour, put at once.
    OSStatus PutEveryFlavor(UInt8* outFlags);
};
