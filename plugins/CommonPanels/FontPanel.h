// The font panel: a floating window that lists the font families, the typefaces of the chosen family and the sizes,
// shows the font and size of the selection it was told of, and sends the user's choices to that selection's target.
#pragma once

#include "FontCatalog.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/Types.h>

#include <optional>

class FontPanel {
public:
    /// The panel's views, by their identifiers in its window.
    static constexpr OSType kViewSignature = 'fpnl';
    static constexpr ControlID kFamilyListID = { kViewSignature, 1 };
    static constexpr ControlID kFaceListID = { kViewSignature, 2 };
    static constexpr ControlID kSizeListID = { kViewSignature, 3 };
    static constexpr ControlID kSizeFieldID = { kViewSignature, 4 };

    /// The one panel of the application; its window is made when it is first shown.
    static FontPanel& Shared();

    /// Shows the panel when it is hidden, hides it when it is shown; hiding tells the target that it closed.
    OSStatus ShowHide();
    bool IsVisible() const;
    /// Shows the font and size that all the styles share, or none where they differ or there are no styles.
    OSStatus SetSelection(OSType inStyleType, UInt32 inCount, void* inStyles, EventTargetRef inTarget);

private:
    FontPanel() = default;
    static OSStatus WindowHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inPanel);
    static OSStatus ListHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inList);
    static OSStatus FieldHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inPanel);
    bool Make();
    ControlRef AddList(const Rect& inBounds, const ControlID& inID);
    void Hide();
    void ListClicked(ControlRef inList);
    void FamilyChosen(size_t inFamily);
    void FaceChosen(size_t inFace);
    void SizeChosen(SInt16 inSize);
    void SizeTyped();
    /// Shows the shown family's faces, the shown face and size selected.
    void ShowFamilies();
    void ShowFaces();
    void ShowSize();
    /// Sends the target a selection of a font, a size or both.
    void SendSelection(std::optional<RunaFontID> inFont, std::optional<SInt16> inSize) const;
    void SendClosed() const;
    EventTargetRef Target() const;

    WindowRef fWindow = nullptr;
    ControlRef fFamilyList = nullptr;
    ControlRef fFaceList = nullptr;
    ControlRef fSizeList = nullptr;
    ControlRef fSizeField = nullptr;
    std::vector<FontFamily> fFamilies;
    /// What the panel shows as chosen; none where the selection has no one font or size.
    std::optional<size_t> fFamily;
    std::optional<size_t> fFace;
    std::optional<SInt16> fSize;
    EventTargetRef fTarget = nullptr;
};
