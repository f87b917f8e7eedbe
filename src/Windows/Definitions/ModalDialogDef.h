// The definitions of modal dialogs and alerts that cannot be moved.
#pragma once

#include "Windows/Definitions/ThemeWindowDef.h"

// Adapts ThemeWindowDef to fixed dialogs by adding feature bits and choosing a theme flavor; the
// alert builds on the dialog in the same way, so it is modal and opaque too.
class ModalDialogDef : public ThemeWindowDef {
public:
    using ThemeWindowDef::ThemeWindowDef;

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<ModalDialogDef, WindowData>(KYSTR("orvel.plexa.window.modal"));
    }

protected:
    UInt32 GetFeatures() override { return ThemeWindowDef::GetFeatures() | kWindowIsModal | kWindowIsOpaque; }
    ThemeWindowType GetWindowFlavor() override { return kThemeDialogWindow; }
};

class ModalAlertDef : public ModalDialogDef {
public:
    using ModalDialogDef::ModalDialogDef;

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<ModalAlertDef, WindowData>(KYSTR("orvel.plexa.window.alert"));
    }

protected:
    // Extends the inherited bits instead of replacing them, so a feature added to the dialog also
    // reaches the alert.
    UInt32 GetFeatures() override { return ModalDialogDef::GetFeatures() | kWindowIsAlert; }
    ThemeWindowType GetWindowFlavor() override { return kThemeAlertWindow; }
};
