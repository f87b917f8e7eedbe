// The sheet in which the user customises a toolbar.
#pragma once

#include <Plexa/Types.h>

#include <memory>

/// What the sheet sends its parent window when the user is done.
constexpr OSType kEventClassToolbarConfigSheet = 'tcfs';
constexpr UInt32 kEventToolbarConfigSheetDone = 1;

class PxToolbarConfigSheet {
public:
    /// Null when the sheet cannot be made. It does not retain the toolbar.
    static std::unique_ptr<PxToolbarConfigSheet> Create(PxToolbarRef inToolbar, WindowRef inParent);
    virtual ~PxToolbarConfigSheet() = default;

    void Show();
    void Hide();
    WindowRef GetWindowRef() const;
};
