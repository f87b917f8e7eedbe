// The sheet in which the user customises a toolbar: a palette of the allowed items, the default set, the display
// mode and size. Every change goes straight to the toolbar.
#pragma once

#include "Events/EventOwners.h"

#include <Plexa/Types.h>

#include <memory>

/// What the sheet sends its parent window when the user is done.
constexpr OSType kEventClassToolbarConfigSheet = 'tcfs';
constexpr UInt32 kEventToolbarConfigSheetDone = 1;

class PxToolbarConfigSheet {
public:
    /// Null when the sheet cannot be made. It does not retain the toolbar.
    static std::unique_ptr<PxToolbarConfigSheet> Create(PxToolbarRef inToolbar, WindowRef inParent);
    PxToolbarConfigSheet(WindowRef inWindow, PxToolbarRef inToolbar, WindowRef inParent);
    PxToolbarConfigSheet(const PxToolbarConfigSheet&) = delete;
    virtual ~PxToolbarConfigSheet();

    void Show();
    void Hide();
    WindowRef GetWindowRef() const { return fWindow; }

private:
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inSheet);
    bool HandleCommand(UInt32 inCommand);
    void NotifyCustomizationDone();
    void NoteDisplayModeChanged();
    void NoteDisplaySizeChanged();
    void ReplacePaletteView();
    void ReplaceDefaultView();
    void PrepareForDisplay();

    WindowRef fWindow;
    WindowRef fParent;
    PxToolbarRef fToolbar;
    PxToolbarRef fPaletteToolbar = nullptr;
    ControlRef fPaletteView = nullptr;
    ControlRef fDefaultView = nullptr;
    ControlRef fShowLabel = nullptr;
    ControlRef fDivider = nullptr;
    ControlRef fPopupButton = nullptr;
    ControlRef fOKButton = nullptr;
    ControlRef fDefaultLabel = nullptr;
    ControlRef fSmallIconsCheck = nullptr;
    OwnedEventHandler fToolbarHandlerRef;
};
