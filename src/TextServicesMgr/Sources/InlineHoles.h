// Inline input holes: an input method's unconfirmed text, as it sent it and as the application received it, with
// the converters between the two when their encodings differ.
#pragma once

#include "TextServicesMgr/Sources/RangeArrays.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Plexa/Private/TextInputEventsPrivate.h>

#include <algorithm>
#include <span>

/// How the text goes from the input method to the application.
enum class HoleConversion : UInt32 {
    None = 0,
    UnicodeToLegacy = 1, ///< The input method works in Unicode and the document does not.
    LegacyToUnicode = 2, ///< The input method works in a legacy encoding and the document in Unicode.
};

enum class HoleKind : UInt32 {
    InputArea = 1,
    TextRegion = 2
};

/// The offsets of one side that a conversion maps: distinct, above 0, and sorted before the converter sees them.
struct ConversionOffsetsTable {
    ItemCount fAllocCount = 1;
    std::vector<ByteOffset> fOffset; ///< its size is the count in use
};

/// One side of a hole.
struct InlineHoleInfoRec {
    ByteCount fTextLen = 0;
    ByteOffset fCaretPosition = 0;
    SInt16 fCaretStatus = 0;
    std::vector<UInt8> fTextBytes;
    ConversionOffsetsTable fCnvOffsets;
};

/// A side's current text: its bytes up to its length (an update without text keeps the bytes it had, with length 0).
inline std::span<const UInt8> CurrentText(const InlineHoleInfoRec& inSide)
{
    return std::span(inSide.fTextBytes).first(std::min<size_t>(inSide.fTextLen, inSide.fTextBytes.size()));
}

/// The two converters of a hole; which of each direction goes towards the application follows from its conversion.
struct HoleConverters {
    UnicodeToTextInfo fromUnicode = nullptr;
    TextToUnicodeInfo toUnicode = nullptr;
};

struct InlineHoleRec {
    ComponentInstance fInlineHoleOwner = nullptr;
    UInt32 fInlineHoleID = 0;
    HoleKind fInlineHoleKind = HoleKind::InputArea;
    InlineHoleInfoRec fInlineHoleRec[2];
    HoleConversion fIM2AppConvertUnicodeType = HoleConversion::None;
    UnicodeMapping fUMapping {};
    HoleConverters fConverters;
    std::optional<std::vector<UInt8>> fIMTextCache;
    TextEncoding kivEncoding = kNoTextEncoding;
    TextEncoding inputMethodEncoding = kNoTextEncoding;
    InlineHoleRec* fNext = nullptr;

    ~InlineHoleRec();
};

/// The sides of a hole, by shadow type.
constexpr size_t kInputMethodSide = 0;
constexpr size_t kApplicationSide = 1;

OSStatus NewInlineHole(ComponentInstance inOwner, UInt32 inHoleID, HoleKind inKind, InlineHoleRec** outHole);
InlineHoleRec* FindInlineHoleByOwner(ComponentInstance inOwner, UInt32 inHoleID);
InlineHoleRec* FindTSMInlineInputHole(ComponentInstance inOwner);
void RemoveInlineHole(InlineHoleRec* inHole);
void RemoveAllCompInlineHoles(ComponentInstance inOwner);
/// Disposes of every hole that the document still holds, whoever owns it: the holes go with their document.
void RemoveAllDocumentInlineHoles(TSMDocumentID inDocument);
/// Frees a hole that is in no list: its texts, offset tables, cache and converters.
void DisposeInlineHole(InlineHoleRec* inHole);
/// The first hole of a document, through which its list is walked, and its replacement.
InlineHoleRec* GetTSMDocInlineHoleList(TSMDocumentID inDocument);
void SetTSMDocInlineHoleList(TSMDocumentID inDocument, InlineHoleRec* inList);
void CacheIMTextBytes(InlineHoleRec& ioHole, std::span<const UInt8> inText, bool inHasText);

/// The ranges and offsets that travel with one update of the active input area; each may be absent.
struct UpdateRanges {
    std::vector<UInt8>* update = nullptr;  ///< A TextRangeArray of pairs: old range, new range.
    std::vector<UInt8>* hilite = nullptr;  ///< A TextRangeArray.
    std::vector<UInt8>* clauses = nullptr; ///< An OffsetArray.
    TextRange* pin = nullptr;
};

/// Applies one update to one side of the hole of the owner and id, making the hole on the first update. paramErr for
/// a fix length outside -1 to the text's size, before anything changes.
OSStatus DoTSMUpdateActiveInputArea(std::span<const UInt8> inText, bool inHasText, size_t inSide, SInt32 inFixLength,
    const UpdateRanges& inRanges, UInt32 inHoleID, ComponentInstance inOwner, TextEncoding inIMEncoding,
    TextEncoding inAppEncoding, bool inFirstTime);

/// Converts the text and every range and offset of an update into the application's encoding.
OSStatus CvtUpdateFromIMToAppEncodings(std::span<const UInt8> inText, bool inHasText, std::vector<UInt8>& outText,
    SInt32& ioFixLength, ScriptLanguageRecord& ioScript, const UpdateRanges& ioRanges, InlineHoleRec& ioHole);

/// Gives a hole the conversion and the converters that the instance's text type and document call for.
OSStatus SetUpHoleConverters(InlineHoleRec& ioHole, const ComponentInstanceXElem& inElement, TextEncoding inIMEncoding,
    TextEncoding inAppEncoding);
/// Points the hole's converters at the encodings, when they changed.
OSStatus RetargetInlineHole(InlineHoleRec& ioHole, TextEncoding inIMEncoding, TextEncoding inAppEncoding);

/// Converts the application's text into the input method's encoding, through the hole when there is one and
/// otherwise as a new hole of the instance would; the text stays as it is when it cannot be converted.
OSStatus CvtGetRgnFromAppToIMEncodings(std::span<const UInt8> inText, std::vector<UInt8>& outText,
    ComponentInstance inInstance, TextEncoding inIMEncoding, TextEncoding inAppEncoding, InlineHoleRec* inHole);

/// Maps one offset from the input method's text to the application's, or back.
OSStatus CvtGetO2PFromIMToAppEncodings(SInt32& ioOffset, InlineHoleRec& inHole);
OSStatus CvtGetP2OFromAppToIMEncodings(SInt32& ioOffset, InlineHoleRec& inHole);
