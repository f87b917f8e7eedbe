// The value indicators of a design file, and its placards, separators and window headers.

#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinControl.h"
#include "FwTalvinRuntime/FwTalvinDecoding.h"
#include "Support/Numeric.h"

#include <Plexa/ChasingArrows.h>
#include <Plexa/Clock.h>
#include <Plexa/LittleArrows.h>
#include <Plexa/Placard.h>
#include <Plexa/ProgressBar.h>
#include <Plexa/ScrollBar.h>
#include <Plexa/Separator.h>
#include <Plexa/Slider.h>
#include <Plexa/WindowHeader.h>

namespace {

/// The initial, lowest and highest values that several indicators share.
struct Range {
    void Decode(FwXDecoderRef inDecoder)
    {
        DecodeIntInto(inDecoder, "initialValue", initial);
        DecodeIntInto(inDecoder, "minimumValue", minimum);
        DecodeIntInto(inDecoder, "maximumValue", maximum);
    }

    SInt32 initial = 0;
    SInt32 minimum = 0;
    SInt32 maximum = 100;
};

class FwTalvinChasingArrows : public FwTalvinControl {
public:
    static constexpr SInt16 kSmallSide = 16;

    FwTalvinChasingArrows() { fControlSize = FwTalvinChasingArrows::defaultControlSize(); }

    ControlSize defaultControlSize() const override { return kControlSizeSmall; }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        Rect bounds = getBounds();
        if (controlSize() == kControlSizeSmall)
            bounds = { bounds.top, bounds.left, static_cast<SInt16>(bounds.top + kSmallSide),
                static_cast<SInt16>(bounds.left + kSmallSide) };
        ControlRef control = nullptr;
        return MadeView(CreateChasingArrowsControl(inWindow, &bounds, &control), control);
    }
};

class FwTalvinClock : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "clockType", fClockType);
        DecodeBooleanInto(inDecoder, "isEditable", fIsEditable);
        DecodeBooleanInto(inDecoder, "isLive", fIsLive);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlClockFlags flags = 0;
        SetBits(flags, kControlClockFlagLive, fIsLive);
        SetBits(flags, kControlClockFlagDisplayOnly, !fIsEditable);
        ControlRef control = nullptr;
        return MadeView(CreateClockControl(inWindow, &getBounds(), fClockType, flags, &control), control);
    }

private:
    ControlClockType fClockType = 0;
    Boolean fIsEditable = true;
    Boolean fIsLive = false;
};

class FwTalvinLittleArrows : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        fRange.Decode(inDecoder);
        DecodeIntInto(inDecoder, "increment", fIncrement);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(CreateLittleArrowsControl(inWindow, &getBounds(), fRange.initial, fRange.minimum,
                            fRange.maximum, fIncrement, &control),
            control);
    }

private:
    Range fRange;
    SInt32 fIncrement = 1;
};

class FwTalvinProgressBar : public FwTalvinControl {
public:
    /// The size that a progress bar of normal size in a file is given.
    static constexpr ControlSize kFileNormalSize = 2;

    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        fRange.Decode(inDecoder);
        DecodeBooleanInto(inDecoder, "indeterminate", fIndeterminate);
    }

    ControlSize realControlSize() const override
    {
        return controlSize() == kControlSizeNormal ? kFileNormalSize : ControlSize { kControlSizeNormal };
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(CreateProgressBarControl(inWindow, &getBounds(), fRange.initial, fRange.minimum, fRange.maximum,
                            fIndeterminate, &control),
            control);
    }

private:
    Boolean fIndeterminate = true;
    Range fRange;
};

class FwTalvinRelevanceBar : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        fRange.Decode(inDecoder);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(
            CreateRelevanceBarControl(inWindow, &getBounds(), fRange.initial, fRange.minimum, fRange.maximum, &control),
            control);
    }

private:
    Range fRange;
};

class FwTalvinScrollBar : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        fRange.Decode(inDecoder);
        DecodeIntInto(inDecoder, "viewSize", fViewSize);
        DecodeBooleanInto(inDecoder, "isLive", fIsLive);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(CreateScrollBarControl(inWindow, &getBounds(), fRange.initial, fRange.minimum, fRange.maximum,
                            fViewSize, fIsLive, nullptr, &control),
            control);
    }

private:
    Range fRange;
    SInt32 fViewSize = 0;
    Boolean fIsLive = false;
};

class FwTalvinSlider : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "isLive", fIsLive);
        DecodeIntInto(inDecoder, "numTickMarks", fNumTickMarks);
        DecodeIntInto(inDecoder, "orientation", fOrientation);
        fRange.Decode(inDecoder);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(CreateSliderControl(inWindow, &getBounds(), fRange.initial, fRange.minimum, fRange.maximum,
                            static_cast<ControlSliderOrientation>(fOrientation), static_cast<UInt16>(fNumTickMarks),
                            fIsLive, nullptr, &control),
            control);
    }

private:
    Boolean fIsLive = false;
    SInt32 fNumTickMarks = 0;
    SInt32 fOrientation = 0;
    Range fRange;
};

/// A view that takes nothing but its bounds.
template<auto Create>
class FwTalvinPlainView : public FwTalvinControl {
public:
    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(Create(inWindow, &getBounds(), &control), control);
    }
};

using FwTalvinPlacard = FwTalvinPlainView<CreatePlacardControl>;
using FwTalvinSeparator = FwTalvinPlainView<CreateSeparatorControl>;

class FwTalvinWindowHeader : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "listHeader", fIsListHeader);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(CreateWindowHeaderControl(inWindow, &getBounds(), fIsListHeader, &control), control);
    }

private:
    bool fIsListHeader = false;
};

}

const FwMakeFunction makeFwTalvinChasingArrows = MakeFwObject<FwTalvinChasingArrows>;
const FwMakeFunction makeFwTalvinClock = MakeFwObject<FwTalvinClock>;
const FwMakeFunction makeFwTalvinLittleArrows = MakeFwObject<FwTalvinLittleArrows>;
const FwMakeFunction makeFwTalvinProgressBar = MakeFwObject<FwTalvinProgressBar>;
const FwMakeFunction makeFwTalvinRelevanceBar = MakeFwObject<FwTalvinRelevanceBar>;
const FwMakeFunction makeFwTalvinScrollBar = MakeFwObject<FwTalvinScrollBar>;
const FwMakeFunction makeFwTalvinSlider = MakeFwObject<FwTalvinSlider>;
const FwMakeFunction makeFwTalvinPlacard = MakeFwObject<FwTalvinPlacard>;
const FwMakeFunction makeFwTalvinSeparator = MakeFwObject<FwTalvinSeparator>;
const FwMakeFunction makeFwTalvinWindowHeader = MakeFwObject<FwTalvinWindowHeader>;
