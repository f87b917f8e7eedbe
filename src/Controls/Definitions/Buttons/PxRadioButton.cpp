// The radio button, which a click turns on and never off.

#include "Controls/Definitions/Buttons/PxMarkButton.h"
#include "Support/CallGuard.h"

#include <Platform/Collections.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/RadioButton.h>

namespace {

// Defines a push-on button whose drawing, size and archive form rest on the shared mark button
// base. Creation arrives either through Initialize, with event parameters, or through
// InitializeFromArchive, and both decide there whether the button may take the mixed value. The
// theme kind and the height are each picked by the button's current size, so the two must be
// changed together. Turning the other buttons off is not done here but by the radio group that
// holds the button.
constexpr ArchiveKey<bool> kAutoToggleKey { "PxAutoToggle", PX_KEY_LABELS("PxRadioButton", "AutoToggle") };

class PxRadioButton : public PxMarkButton {
public:
    explicit PxRadioButton(PxObjectRef inRef)
        : PxMarkButton(inRef, kControlKindRadioButton)
    {
    }

    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxRadioButton, PxView>(KYSTR("orvel.PxRadioButton"), "PxRadioButton");
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        PX_PROPAGATE(PxMarkButton::Initialize(inEvent));
        // The mixed value is allowed only when the creator gave no maximum; a given maximum,
        // whatever it is, is left as the limit.
        const auto data = GetParamOrZero<Collection>(inEvent, kEventParamInitCollection);
        if (data != nullptr
            && GetCollectionItemInfo(data, kControlCollectionTagMaximum, 0, nullptr, nullptr, nullptr)
                == collectionItemNotFoundErr)
            AllowMixedValue();
        return noErr;
    }

    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        // The base asks for the behaviours, which depend on this.
        ArchiveReader reader(inArchive);
        reader.Get(kAutoToggleKey, fAutoToggles);
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxRadioButton_CantInitializePxView");
        GetFontStyle(reader, fFontStyle, "PxRadioButton_CantDecodeFontStyle");
        // Unlike Initialize, this looks for no given maximum: every button read from an archive
        // may be mixed.
        AllowMixedValue();
        return reader.Status();
    }

    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxRadioButton_CantEncodeSuperClass");
        ArchiveWriter writer(inArchive);
        // Only false is written, so an archive without the key stands for a button that toggles by
        // itself.
        writer.PutUnless(kAutoToggleKey, fAutoToggles, true);
        PutFontStyle(writer, fFontStyle, "PxRadioButton_CantEncodeFontStyleData");
        return writer.Status();
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override { PrintSettings(ioLog, "PxRadioButton"); }
    // The radio group ties itself to a subview by this behaviour; without it the button would
    // still be numbered, but neither followed nor chosen when added.
    UInt32 GetBehaviors() override { return PxMarkButton::GetBehaviors() | kControlHasRadioBehavior; }

private:
    KyStringRef GetRole() override { return KYSTR("AXRadioButton"); }
    bool ClipsTitle() const override { return true; }
    PxThemeButtonDrawInfo GetThemeButtonDrawInfo() override
    {
        return MakeDirectedDrawInfo(
            ForSize(GetSizeInternal(), kThemeRadioButton, kThemeSmallRadioButton, kThemeMiniRadioButton));
    }
    ThemeMetric HeightMetric() const override
    {
        return ForSize(GetSizeInternal(), kThemeMetricRadioButtonHeight, kThemeMetricSmallRadioButtonHeight,
            kThemeMetricMiniRadioButtonHeight);
    }
};

}

PX_BUILT_IN_CLASS(_PxRadioButtonRegisterClass, PxRadioButton)

OSStatus CreateRadioButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, SInt32 inValue,
    Boolean inAutoToggles, ControlRef* outControl)
try {
    return MarkButtonBuilder(inWindow, inBounds, inTitle, inValue, inAutoToggles)
        .Create(PxRadioButton::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
