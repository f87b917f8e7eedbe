// What the filters of text services' requests share, whichever form the request has: the setup that finds the
// text types of the asking instance, and the conversions through the inline holes.
#pragma once

#include "TextServicesMgr/Sources/InlineHoles.h"

#include <optional>
#include <vector>

constexpr SInt32 kRegionClassInBody = 2;
constexpr SInt32 kRegionClassInActiveInputArea = 3;
/// The text-region requests: 1 to 3 carry a leading edge, 2 to 4 a range; 4 makes a new hole and 5 answers only
/// with a range.
constexpr UInt32 kTextRegionRequestFirst = 1;
constexpr UInt32 kTextRegionRequestWithRangeFirst = 2;
constexpr UInt32 kTextRegionRequestWithEdgeLast = 3;
constexpr UInt32 kTextRegionRequestNewHole = 4;
constexpr UInt32 kTextRegionRequestRangeOnly = 5;

struct TextTypes {
    EventParamType inputMethod;
    EventParamType application;
};

/// What the get-text and text-region filters need of the asking instance: a null one stands for the active
/// document and a Unicode input method.
struct GetTextSetup {
    TextTypes types {};
    TSMDocumentID document = nullptr;
};

OSStatus SetupUpdateActiveInputAreaEvent(ComponentInstance inInstance, TextTypes& outTypes, bool inTouchDocument);
OSStatus SetupGetTextEvent(ComponentInstance inInstance, GetTextSetup& outSetup);
OSStatus SetupControlTextRegionEvent(ComponentInstance inInstance, GetTextSetup& outSetup);

/// Whether a fix length and the arrays of ranges and offsets hold what their counts say, and their new ranges lie
/// within the text.
bool IsUpdateSound(SInt32 inFixLength, const std::optional<std::vector<UInt8>>& inUpdate,
    const std::optional<std::vector<UInt8>>& inHilite, const std::optional<std::vector<UInt8>>& inClauses,
    size_t inTextSize);

OSStatus ConvertUpdateActiveInputAreaEvent(ComponentInstance inInstance, UInt32 inHoleID,
    const std::vector<UInt8>& inText, bool inHasText, std::vector<UInt8>& outText, SInt32& ioFixLength,
    ScriptLanguageRecord& ioScript, const UpdateRanges& ioRanges, TextEncoding inIMEncoding,
    TextEncoding inAppEncoding);

/// The document's text for the asking instance, in the input method's encoding. The hole of the owner is used only
/// when the owner is the one that asks.
OSStatus ConvertGetTextEvent(ComponentInstance inOwner, ComponentInstance inInstance, UInt32 inHoleID,
    const std::vector<UInt8>& inText, std::optional<std::vector<UInt8>>& outText, TextEncoding inIMEncoding,
    TextEncoding inAppEncoding, TSMDocumentID inDocument);

/// Makes the hole that request 4 asks for, and converts the region's text, when there is any, for the instance.
OSStatus ConvertControlTextRegionEvent(UInt32 inRequest, ComponentInstance inOwner, ComponentInstance inInstance,
    UInt32 inHoleID, const std::optional<std::vector<UInt8>>& inText, std::optional<std::vector<UInt8>>& outText,
    TextEncoding inIMEncoding, TextEncoding inAppEncoding, TSMDocumentID inDocument);

/// Map an offset into the owner's hole from the input method's text to the application's, or back; without such a
/// hole the offset stays.
OSStatus ConvertOffsetToPosEvent(ComponentInstance inOwner, UInt32 inHoleID, SInt32& ioOffset);
OSStatus ConvertPosToOffsetEvent(ComponentInstance inOwner, UInt32 inHoleID, SInt32& ioOffset);
