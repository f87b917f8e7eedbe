// What the classes of views need again and again: tagged data, the shapes of parts, and a context to draw in.
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "Support/Numeric.h"

#include <Plexa/ThemeButtons.h>

#include <cstring>

/// Answers GetDataSelf with a value. The size is always stored; a null buffer asks for nothing more.
template<typename T>
OSStatus AnswerData(const T& inValue, Size inSize, Size* outActualSize, void* outBuffer)
{
    StoreIfWanted(outActualSize, sizeof(T));
    if (outBuffer == nullptr)
        return noErr;
    if (inSize != sizeof(T))
        return kDataSizeMismatchErr;
    std::memcpy(outBuffer, &inValue, sizeof(T));
    return noErr;
}

/// Takes a value in SetDataSelf. Nothing is stored when the size is wrong or the data is missing.
template<typename T>
OSStatus TakeData(T& outValue, Size inSize, const void* inData)
{
    if (inSize != sizeof(T))
        return kDataSizeMismatchErr;
    if (inData == nullptr)
        return paramErr;
    std::memcpy(&outValue, inData, sizeof(T));
    return noErr;
}

/// A Boolean travels as one byte of any value, which a bool cannot hold.
inline OSStatus TakeData(bool& outValue, Size inSize, const void* inData)
{
    Boolean value = false;
    PX_PROPAGATE(TakeData(value, inSize, inData));
    outValue = value != 0;
    return noErr;
}

/// As TakeData, for a value that goes to a setter.
template<typename T, typename Setter>
OSStatus TakeAndSet(Size inSize, const void* inData, Setter inSetter)
{
    T value {};
    PX_PROPAGATE(TakeData(value, inSize, inData));
    inSetter(value);
    return noErr;
}

/// The caller's side of AnswerData and TakeData.
template<typename T>
OSStatus GetViewData(ControlRef inView, OSType inTag, T* outValue, ControlPartCode inPart = kControlNoPart)
{
    return GetControlData(inView, inPart, inTag, sizeof(T), outValue, nullptr);
}

template<typename T>
OSStatus SetViewData(ControlRef inView, OSType inTag, const T& inValue, ControlPartCode inPart = kControlNoPart)
{
    return SetControlData(inView, inPart, inTag, sizeof(T), &inValue);
}

/// Answers GetPartRegionOrShapeSelf in the form that was asked for.
OSStatus AnswerPartShape(const Shape& inArea, RgnHandle ioRegion, PxShapeRef* outShape);
OSStatus AnswerPartShape(const PxRect& inArea, RgnHandle ioRegion, PxShapeRef* outShape);
/// Answers it with the background of a theme button, which may be more than the bounds. The label names a failure
/// of the theme in the report.
OSStatus AnswerButtonBackground(const PxRect& inBounds, const PxThemeButtonDrawInfo& inInfo, const char* inLabel,
    RgnHandle ioRegion, PxShapeRef* outShape);

/// The context that a hook was given or, when that is null, one for the current port until the end of the scope.
/// It is null if none can be made.
class [[nodiscard]] ViewDrawContext {
public:
    ViewDrawContext(PxView& inView, DwContextRef inGiven)
        : fMaker(inGiven == nullptr ? &inView : nullptr)
        , fContext(inGiven == nullptr ? inView.CreateDrawContext() : inGiven)
    {
    }
    ViewDrawContext(const ViewDrawContext&) = delete;
    ~ViewDrawContext()
    {
        if (fMaker != nullptr && fContext != nullptr)
            fMaker->ReleaseDrawContext(fContext);
    }

    DwContextRef Get() const { return fContext; }
    operator DwContextRef() const { return fContext; }

private:
    PxView* const fMaker;
    const DwContextRef fContext;
};

/// Keeps a subtree from drawing and from being invalidated until the end of the scope.
class [[nodiscard]] DrawingDisabled {
public:
    explicit DrawingDisabled(PxView* inView)
        : fView(inView)
    {
        inView->DisableDrawing();
    }
    DrawingDisabled(const DrawingDisabled&) = delete;
    ~DrawingDisabled()
    {
        if (fView)
            fView->EnableDrawing();
    }

private:
    const ViewWatch fView;
};
