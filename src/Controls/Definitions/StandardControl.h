// What the classes of standard controls are written with: their creation, their text and their drawing set-up.
#pragma once

#include "Appearance/AppearanceCore/ThemeMetricValues.h"
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "TBObjects/ArchiveKeys.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/ThemeColors.h>

#include <functional>

/// The body of a Create call. The first failure sticks, is reported with its label, and is what Create returns.
///
///     return ControlBuilder(inWindow, inBounds).WithTitle(inTitle).With(kName, value).Create(classID, outControl);
class ControlBuilder {
public:
    ControlBuilder(WindowRef inWindow, const Rect* inBounds, const char* inEventLabel = nullptr,
        const char* inParameterLabel = nullptr);

    /// Takes a name and a value, or a name, a type code and a value.
    template<typename... Parameter>
    ControlBuilder& With(EventParamName inName, const Parameter&... inParameter)
    {
        if (fStatus == noErr)
            fStatus = PX_VERIFY(SetParam(fEvent, inName, inParameter...), fParameterLabel);
        return *this;
    }

    /// A parameter that the class can do without: a failure to store it is reported, and the build goes on.
    template<typename... Parameter>
    ControlBuilder& WithIfStored(EventParamName inName, const Parameter&... inParameter)
    {
        if (fStatus == noErr)
            PX_VERIFY(SetParam(fEvent, inName, inParameter...), fParameterLabel);
        return *this;
    }

    /// A record whose type code is its name. Null adds nothing.
    template<typename Record>
    ControlBuilder& WithRecord(EventParamName inName, const Record* inRecord)
    {
        return inRecord != nullptr ? With(inName, inName, *inRecord) : *this;
    }

    ControlBuilder& WithTitle(KyStringRef inTitle)
    {
        return inTitle != nullptr ? With(kEventParamControlTitle, inTitle) : *this;
    }

    /// The control is visible, and not yet drawn. Nothing is stored on failure. A set-up that would draw a visible
    /// control is done before it is shown.
    OSStatus Create(KyStringRef inClassID, ControlRef* outControl,
        const std::function<void(ControlRef)>& inBeforeShowing = nullptr);

private:
    Ref<EventRef> fEvent;
    OSStatus fStatus;
    const char* fParameterLabel;
};

/// A request for a control's text. The port has the control's font until the end of the scope.
class [[nodiscard]] ControlText {
public:
    enum Purpose {
        kDrawing,  ///< In the current port.
        kMeasuring ///< In the port that is kept for it.
    };

    /// Heeds the variant by which a control takes its window's font, unless told not to.
    ControlText(const PxView& inView, const ControlFontStyleRec& inStyle, ControlPartCode inPressablePart,
        Purpose inPurpose = kDrawing, bool inMayUseWindowFont = true);
    ControlText(const ControlText&) = delete;
    ~ControlText() { RestorePortFontState(fPort, &fSavedFont); }

    /// Whether the control's font could be worked out; if not, the request is the theme's default.
    OSStatus Status() const { return fStatus; }
    /// Gives a control that names no font its class's own.
    void SetDefaultFont(ThemeFontID inFont);
    /// Centred between top and bottom, at the side where the system's lines begin.
    void AlignAsLabel();

    /// On one line. A failure is reported with the label. The baseline counts from the top.
    std::optional<PxSize> Measure(KyStringRef inText, const char* inLabel = nullptr, float* outBaseline = nullptr);
    void Draw(KyStringRef inText, const PxRect& inArea, DwContextRef inContext);

    PxThemeTextInfo info {};

private:
    const SavedPort fSavedPort;
    const GrafPtr fPort;
    FontState fSavedFont {};
    OSStatus fStatus = noErr;
};

bool IsRightToLeft();
bool UsesWindowFont(const PxView& inView);

/// Does nothing for a composited view. Otherwise erases an area to what lies behind the view.
void EraseBehindPortBasedView(PxView& inView, const PxRect& inArea);
/// Has a composited view drawn in the next pass, and draws any other now.
void RedrawView(PxView& ioView);
/// For ApplyBackgroundSelf: the theme's background of one kind in the view's context when its window composites,
/// and of another in the current port when not.
bool ApplyThemeBackground(PxView& inView, const PxRect& inArea, ThemeBackgroundKind inCompositedKind,
    ThemeBackgroundKind inPortKind, DwContextRef inContext);
/// For the ApplyBackgroundSelf of a secondary group box.
bool ApplySecondaryGroupBackground(PxView& inView, const PxRect& inArea, DwContextRef inContext);

/// Takes a font style in SetDataSelf, and keeps only some of its flags.
OSStatus TakeFontStyle(ControlFontStyleRec& outStyle, Size inSize, const void* inData, SInt16 inAllowedFlags);
/// The font style's keys, as a step of a writer or a reader.
void PutFontStyle(ArchiveWriter& ioWriter, const ControlFontStyleRec& inStyle, const char* inLabel);
void GetFontStyle(ArchiveReader& ioReader, ControlFontStyleRec& ioStyle, const char* inLabel);
void PutSubviews(ArchiveWriter& ioWriter, PxView& inView, const char* inLabel);
void GetSubviews(ArchiveReader& ioReader, PxView& ioView, const char* inLabel);

/// The two labels of an ArchiveKey, where they follow the usual pattern.
#define PX_KEY_LABELS(owner, subject) owner "_CantEncode" subject, owner "_CantDecode" subject

/// As AnswerData and TakeData, for the tags that put up with a buffer larger than the value.
template<typename T>
OSStatus AnswerDataLeniently(const T& inValue, Size inSize, Size* outActualSize, void* outBuffer)
{
    return AnswerData(inValue, std::min<Size>(inSize, sizeof(T)), outActualSize, outBuffer);
}

template<typename T>
OSStatus TakeDataLeniently(T& outValue, Size inSize, const void* inData)
{
    return TakeData(outValue, std::min<Size>(inSize, sizeof(T)), inData);
}

/// A set without a buffer changes nothing: the answer to it, of which only the size decides, or none when there is
/// a buffer to take.
template<typename T>
std::optional<OSStatus> SetWithoutBuffer(Size inSize, const void* inData)
{
    if (inData != nullptr)
        return std::nullopt;
    return inSize == sizeof(T) ? noErr : kDataSizeMismatchErr;
}

inline ControlPartCode PartIfInBounds(const PxView& inView, const PxPoint& inPoint, ControlPartCode inPart)
{
    return DwRectContainsPoint(inView.GetBounds(), inPoint) ? inPart : ControlPartCode { kControlNoPart };
}

/// Picks by size variant. Any size but small and mini counts as normal.
template<typename T>
constexpr T ForSize(ControlSize inSize, T inNormal, std::type_identity_t<T> inSmall, std::type_identity_t<T> inMini)
{
    return inSize == kControlSizeSmall ? inSmall : inSize == kControlSizeMini ? inMini : inNormal;
}

constexpr bool IsNormalSmallOrMini(ControlSize inSize)
{
    return inSize == kControlSizeNormal || inSize == kControlSizeSmall || inSize == kControlSizeMini;
}

constexpr const char* YesOrNo(bool inValue)
{
    return inValue ? "Yes" : "No";
}

/// The name of a value that counts from 0, or an empty text.
constexpr const char* NameAt(size_t inIndex, std::initializer_list<const char*> inNames)
{
    return inIndex < inNames.size() ? inNames.begin()[inIndex] : "";
}

/// A reference as a log prints it with %lx.
inline unsigned long Printable(const void* inReference)
{
    return reinterpret_cast<uintptr_t>(inReference);
}
