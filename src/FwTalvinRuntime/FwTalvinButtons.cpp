// The buttons of a design file: push, bevel, round, check box and radio buttons, radio groups, disclosure controls,
// pop-up buttons and arrows.

#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinContent.h"
#include "FwTalvinRuntime/FwTalvinControl.h"
#include "FwTalvinRuntime/FwTalvinDecoding.h"
#include "FwTalvinRuntime/FwTalvinMenu.h"

#include "Controls/Source/ViewClassSupport.h"
#include "LowMem/FontInput.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <Platform/Files.h>
#include <Plexa/BevelButton.h>
#include <Plexa/CheckBox.h>
#include <Plexa/Controls.h>
#include <Plexa/DisclosureControls.h>
#include <Plexa/International.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/PopupArrow.h>
#include <Plexa/PopupButton.h>
#include <Plexa/PushButton.h>
#include <Plexa/RadioButton.h>
#include <Plexa/RoundButton.h>
#include <Plexa/ThemeButtons.h>
#include <Plexa/ThemeText.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

namespace {

/// A pop-up button's menu id that names no menu: the menu is handed over afterwards.
constexpr MenuID kNoMenuResource = -12345;

// Each class here works in two steps: initWithDecoder reads settings into fields, and
// newControlRef later builds the control from those fields, returning null when creation fails.
// This one makes a push button, with an icon or without, and can make it the window's default or
// cancel button.
class FwTalvinButton : public FwTalvinControl {
public:
    // These numbers are what a design file stores under buttonType, 0 for plain, 1 for default and
    // 2 for cancel, so the order of the names must not change.
    enum ButtonType : SInt32 {
        kPlain,
        FwTalvinButtonTypeDefault,
        kCancel
    };

    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        // The base class decodes first, since the bounds, title and control size used below in
        // newControlRef come from it.
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "buttonType", fButtonType);
        DecodeIntInto(inDecoder, "contentResID", fContentResID);
        DecodeIntInto(inDecoder, "contentType", fContentType);
        DecodeIntInto(inDecoder, "iconPosition", fIconPosition);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        // A content type of 0 means no icon. The icon variant takes its content and alignment at
        // creation, so the choice between the two calls has to be made here.
        if (fContentType != 0) {
            const ControlButtonContentInfo content = ResourceContent(fContentType, fContentResID);
            if (CreatePushButtonWithIconControl(inWindow, &getBounds(), getTitle(), &content,
                    static_cast<ControlPushButtonIconAlignment>(fIconPosition), &control)
                != noErr)
                return nullptr;
        } else if (CreatePushButtonControl(inWindow, &getBounds(), getTitle(), &control) != noErr) {
            return nullptr;
        }
        // This runs before the default or cancel marking and for both kinds of button, since both
        // branches leave their result in the same variable.
        setFontStyleForControlSize(control);
        if (fButtonType != kPlain)
            MarkDefaultOrCancel(inWindow, control);
        return control;
    }

private:
    // The role is recorded twice: the tag tells the control itself, and the window call tells the
    // window which button holds the role. Changing one without the other would let the two
    // disagree.
    void MarkDefaultOrCancel(WindowRef inWindow, ControlRef inControl) const
    {
        const Boolean theTrue = true;
        PX_VERIFY_AS(
            SetViewData(inControl,
                fButtonType == FwTalvinButtonTypeDefault ? kControlPushButtonDefaultTag : kControlPushButtonCancelTag,
                theTrue),
            "::SetControlData(control, kControlEntireControl, fButtonType == FwTalvinButtonTypeDefault ? "
            "kControlPushButtonDefaultTag : kControlPushButtonCancelTag, sizeof(Boolean), (char*)&theTrue) == 0 ");
        if (fButtonType == FwTalvinButtonTypeDefault)
            SetWindowDefaultButton(inWindow, inControl);
        else if (fButtonType == kCancel)
            SetWindowCancelButton(inWindow, inControl);
    }

    // With 0 here and no contentType in the file, newControlRef takes the branch without an icon
    // and fContentResID and fIconPosition go unused.
    SInt32 fContentType = 0;
    SInt32 fContentResID = 0;
    SInt32 fButtonType = kPlain;
    SInt32 fIconPosition = 6;
};

// A bevel button can carry a graphic, a title and a menu. The creation call takes only some of the
// settings, so the alignments, the rounded look and the menu are applied to the finished control.
class FwTalvinBevelButton : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "bevelThickness", fBevelThickness);
        DecodeUnsignedInto(inDecoder, "behavior", fBehavior);
        DecodeIntInto(inDecoder, "contentType", fContentType);
        DecodeIntInto(inDecoder, "contentResID", fContentResID);
        DecodeIntInto(inDecoder, "graphicAlignment", fGraphicAlignment);
        DecodeIntInto(inDecoder, "textPlacement", fTextPlacement);
        DecodeIntInto(inDecoder, "textAlignment", fTextAlignment);
        DecodeIntInto(inDecoder, "textOffset", fTextOffset);
        DecodeIntInto(inDecoder, "graphicXOffset", fGraphicXOffset);
        DecodeIntInto(inDecoder, "graphicYOffset", fGraphicYOffset);
        DecodeIntInto(inDecoder, "menuPlacement", fMenuPlacement);
        DecodeIntInto(inDecoder, "menuBehavior", fMenuBehavior);
        fMenu = DecodeObject<FwTalvinMenu>(inDecoder, KYSTR("menu"));
        DecodeIntInto(inDecoder, "selectedItem", fSelectedItem);
        DecodeBooleanInto(inDecoder, "rounded", fRounded);
    }

    // Lets go of the decoded menu object along with what the base holds. A build after this still
    // gives a bevel button, but one without a menu.
    void DropReferences() override
    {
        FwTalvinControl::DropReferences();
        fMenu = nullptr;
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        // The content is worked out before creation because the creation call takes its address.
        // Unlike the push button, this class passes content whatever its type is.
        const ControlButtonContentInfo content = ResourceContent(fContentType, fContentResID);
        ControlRef control = nullptr;
        if (CreateBevelButtonControl(inWindow, &getBounds(), getTitle(), fBevelThickness, fBehavior, &content, 0,
                static_cast<ControlBevelButtonMenuBehavior>(fMenuBehavior),
                static_cast<ControlBevelButtonMenuPlacement>(fMenuPlacement), &control)
            != noErr)
            return nullptr;
        // The results of these three calls are not checked, so a refused alignment does not stop
        // the build. The offsets are decoded as 32-bit numbers and narrowed to the 16 bits that
        // the calls take.
        SetBevelButtonGraphicAlignment(
            control, fGraphicAlignment, static_cast<SInt16>(fGraphicXOffset), static_cast<SInt16>(fGraphicYOffset));
        SetBevelButtonTextPlacement(control, fTextPlacement);
        SetBevelButtonTextAlignment(control, fTextAlignment, static_cast<SInt16>(fTextOffset));
        // The creation call has no argument for the rounded shape, so it is set through the kind
        // tag afterwards. The value has the type ThemeButtonKind because that is the data the tag
        // carries.
        if (fRounded) {
            const ThemeButtonKind themeButtonKind = kThemeRoundedBevelButton;
            PX_VERIFY_AS(SetViewData(control, kControlBevelButtonKindTag, themeButtonKind),
                "::SetControlData(control, kControlEntireControl , kControlBevelButtonKindTag, "
                "sizeof(ThemeButtonKind), (char*)&themeButtonKind) == 0 ");
        }
        // The creation call was given menu id 0, so a button whose file names no menu stays as
        // created.
        if (fMenu != nullptr)
            AttachMenu(control);
        return control;
    }

private:
    // Builds the menu, hands it to the button and then sets the chosen item. When the menu cannot
    // be built, the button is kept and simply has no menu.
    void AttachMenu(ControlRef inControl)
    {
        Ref<MenuRef> menuRef = fMenu->instantiate();
        if (menuRef == nullptr)
            return;
        // The count and a plain copy of the handle are taken before the handover. Later lines use
        // the copy, because the Ref gives up the menu at Leak. If the handover fails, the Ref
        // still holds the menu until this method returns, so the copy stays valid for the calls
        // below.
        const auto count = static_cast<SInt16>(CountMenuItems(menuRef));
        const MenuRef menu = menuRef;
        // The button takes the menu over.
        if (PX_VERIFY_AS(SetViewData(inControl, kControlBevelButtonOwnedMenuRefTag, menu),
                "::SetControlData(control, kControlEntireControl, kControlBevelButtonOwnedMenuRefTag, "
                "sizeof(MenuRef), (char*)&menuRef) == 0 ")
            == noErr)
            static_cast<void>(menuRef.Leak());
        // An empty menu is still handed over, but it has no item to unmark or choose.
        if (count == 0)
            return;
        // Without the multi-value flag, the mark on the chosen item is cleared before the value is
        // set. With the flag, several items may be marked at once, so the marks stay as the menu
        // was built.
        if ((fMenuBehavior & kControlBehaviorMultiValueMenu) == 0)
            SetItemMark(menu, static_cast<MenuItemIndex>(fSelectedItem), 0);
        // A menu of commands keeps no current choice. For example, selectedItem 3 with the command
        // flag gives a menu value of 0, and without the flag it stays 3. The change is made to the
        // field, so it lasts beyond this build.
        if ((fMenuBehavior & kControlBehaviorCommandMenu) != 0 && fSelectedItem != 0)
            fSelectedItem = 0;
        // The tag carries an SInt16, so the 32-bit field is narrowed into a variable of that type
        // first.
        const auto menuValue = static_cast<SInt16>(fSelectedItem);
        PX_VERIFY_AS(SetViewData(inControl, kControlBevelButtonMenuValueTag, menuValue),
            "::SetControlData(control, kControlEntireControl, kControlBevelButtonMenuValueTag, sizeof(SInt16), "
            "&menuValue) == 0 ");
    }

    ControlBevelThickness fBevelThickness = 0;
    ControlBevelButtonBehavior fBehavior = 0;
    // These two defaults belong together: a file that gives neither key asks for the colour icon
    // resource with id 1, not for a button without content.
    SInt32 fContentType = kControlContentCIconRes;
    SInt32 fContentResID = 1;
    ControlButtonGraphicAlignment fGraphicAlignment = 0;
    ControlButtonTextPlacement fTextPlacement = 0;
    ControlButtonTextAlignment fTextAlignment = 1;
    SInt32 fTextOffset = 0;
    SInt32 fGraphicXOffset = 0;
    SInt32 fGraphicYOffset = 0;
    SInt32 fMenuPlacement = 0;
    SInt32 fMenuBehavior = 0;
    Ref<FwTalvinMenu> fMenu;
    // Menu items count from 1, so the default is the first item. AttachMenu may set this to 0.
    SInt32 fSelectedItem = 1;
    Boolean fRounded = false;
};

/// The check box and the radio button, which differ only in their creation call.
template<auto Create>
class FwTalvinMarkButton : public FwTalvinControl {
public:
    // The two keys are the same for both kinds of button, so the template parameter has no part in
    // decoding.
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "initialState", fInitialState);
        DecodeBooleanInto(inDecoder, "autoToggle", fAutoToggle);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        // Create is a template argument, fixed at compile time. A function used for it must take
        // these six arguments in this order and return a status that can be compared with noErr.
        if (Create(inWindow, &getBounds(), getTitle(), fInitialState, fAutoToggle, &control) != noErr)
            return nullptr;
        setFontStyleForControlSize(control);
        return control;
    }

private:
    // The value is passed on as a number, not as a Boolean, because a check box also has a mixed
    // state besides off and on.
    SInt16 fInitialState = 0;
    Boolean fAutoToggle = true;
};

using FwTalvinCheckBox = FwTalvinMarkButton<CreateCheckBoxControl>;
using FwTalvinRadioButton = FwTalvinMarkButton<CreateRadioButtonControl>;

// A round button shows an icon or nothing. It has no title: the creation call takes the bounds, a
// size and the content.
class FwTalvinRoundButton : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "size", fButtonSize);
        DecodeIntInto(inDecoder, "iconCreator", fIconCreatorCode);
        DecodeIntInto(inDecoder, "iconType", fIconTypeCode);
        DecodeIntInto(inDecoder, "contentType", fIconContentType);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        // The union starts out zeroed, so the content is well defined even when no icon is loaded
        // below.
        ControlButtonContentInfo content { fIconContentType, {} };
        // The Ref is declared outside the condition so that the icon reference stays held through
        // the creation call. Declared inside the if, it would be released before the button is
        // made.
        Ref<IconRef> icon;
        // The icon is looked up only for the icon reference type. When the lookup fails, the
        // button is still created, with a null icon reference in its content.
        if (fIconContentType == kControlContentIconRef
            && GetIconRef(kOnSystemDisk, fIconCreatorCode, fIconTypeCode, icon.Out()) == noErr)
            content.u.iconRef = icon;
        ControlRef control = nullptr;
        return MadeView(CreateRoundButtonControl(inWindow, &getBounds(), fButtonSize, &content, &control), control);
    }

private:
    ControlRoundButtonSize fButtonSize = 0;
    // This code and the type code below only matter when fIconContentType is
    // kControlContentIconRef, as newControlRef does not read them otherwise.
    ResType fIconCreatorCode = 'kivs';
    ResType fIconTypeCode = 'caut';
    SInt16 fIconContentType = 0;
};

// The disclosure button takes no title, so a title in the file has no effect on the creation call,
// unlike in FwTalvinTriangle.
class FwTalvinDisclosureButton : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        // The file stores a Boolean while the control takes a 32-bit value, so the field ends up
        // as 0 for closed or 1 for open.
        DecodeBooleanInto(inDecoder, "value", fValue);
        DecodeBooleanInto(inDecoder, "autoToggle", fAutoToggles);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(CreateDisclosureButtonControl(inWindow, &getBounds(), fValue, fAutoToggles, &control), control);
    }

private:
    SInt32 fValue = 0;
    Boolean fAutoToggles = true;
};

// A disclosure triangle can draw its title beside itself, and its state in the file is the
// opposite of the control's value.
class FwTalvinTriangle : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "collapsed", fCollapsed);
        DecodeBooleanInto(inDecoder, "autoToggle", fAutoToggle);
        DecodeIntInto(inDecoder, "orientation", fOrientation);
        DecodeBooleanInto(inDecoder, "drawTitle", fDrawTitle);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        // The file says whether the triangle is collapsed, while the control's value says whether
        // it is open, so the flag is turned round: collapsed true gives 0 and collapsed false
        // gives 1.
        if (CreateDisclosureTriangleControl(inWindow, &getBounds(),
                static_cast<ControlDisclosureTriangleOrientation>(fOrientation), getTitle(), fCollapsed ? 0 : 1,
                fDrawTitle, fAutoToggle, &control)
            != noErr)
            return nullptr;
        return control;
    }

private:
    // Collapsed by default, which newControlRef passes on as the value 0.
    Boolean fCollapsed = true;
    SInt16 fOrientation = 0;
    Boolean fAutoToggle = true;
    Boolean fDrawTitle = false;
};

// A pop-up arrow is only a drawn arrow, with no title, menu or value: its orientation and size go
// to the creation call as decoded.
class FwTalvinPopupArrow : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "orientation", fPopupArrowOrientation);
        DecodeIntInto(inDecoder, "size", fPopupArrowSize);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(
            CreatePopupArrowControl(inWindow, &getBounds(), fPopupArrowOrientation, fPopupArrowSize, &control),
            control);
    }

private:
    ControlPopupArrowOrientation fPopupArrowOrientation = 0;
    ControlPopupArrowSize fPopupArrowSize = 0;
};

// A pop-up button depends on its menu: where a bevel button goes on without one, this class makes
// no control at all.
class FwTalvinPopupButton : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "selectedItem", fSelectedItem);
        DecodeBooleanInto(inDecoder, "variableWith", fVariableWidth);
        DecodeIntInto(inDecoder, "titleJustification", fTitleJustification);
        fMenu = DecodeObject<FwTalvinMenu>(inDecoder, KYSTR("menu"));
    }

    // Once the menu object has been let go, newControlRef returns null, so the button must be
    // built before this is called.
    void DropReferences() override
    {
        FwTalvinControl::DropReferences();
        fMenu = nullptr;
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        // The menu is built before the control so that a missing or failed menu ends the build
        // while there is no control to dispose of.
        Ref<MenuRef> menuRef = fMenu != nullptr ? fMenu->instantiate() : nullptr;
        if (menuRef == nullptr)
            return nullptr;
        ControlRef outControl = nullptr;
        // The button is created with an id that stands for no menu, then gets the built menu
        // through the owned menu tag below.
        if (CreatePopupButtonControl(inWindow, &getBounds(), getTitle(), kNoMenuResource, fVariableWidth, -1,
                static_cast<SInt16>(fTitleJustification), 0, &outControl)
            != noErr)
            return nullptr;
        // The menu is counted, and its handle copied, before ownership moves, as in the bevel
        // button's AttachMenu. Leak runs only when the button has accepted the menu; otherwise the
        // Ref releases it on return.
        const auto count = static_cast<SInt16>(CountMenuItems(menuRef));
        const MenuRef menu = menuRef;
        if (PX_VERIFY_AS(SetViewData(outControl, kControlPopupButtonOwnedMenuRefTag, menu),
                "::SetControlData(outControl, kControlEntireControl, kControlPopupButtonOwnedMenuRefTag, "
                "sizeof(MenuRef), (char*)&menuRef) == 0 ")
            == noErr)
            static_cast<void>(menuRef.Leak());
        // With no items there is no valid choice, so an empty menu leaves the button's maximum and
        // value as creation set them.
        if (count != 0)
            Select(outControl, menu, count);
        // This comes last because it changes the font of the menu as well as that of the button.
        if (!isNormalSizeControl())
            UseFontOfSize(outControl, menu);
        return outControl;
    }

private:
    // Makes the chosen item the control's value. The control is hidden while its maximum and value
    // change, so that neither change draws it, and it is visible at the end whatever its state was
    // before. The final argument of the visibility calls turns drawing off.
    void Select(ControlRef inControl, MenuRef inMenu, SInt16 inCount)
    {
        SetControlVisibility(inControl, false, false);
        // The maximum must go in before the value, because a control limits its value to its
        // range. With an old maximum of 1, item 4 would be cut to 1.
        SetControlMaximum(inControl, inCount);
        if (fSelectedItem > 0)
            SetItemMark(inMenu, static_cast<MenuItemIndex>(fSelectedItem), 0);
        else
            fSelectedItem = 1;
        // The choice is kept between 1 and the number of items: in a menu of five, 0 or a negative
        // number becomes 1 and 8 becomes 5. The result is stored in the field, so a later build
        // starts from it.
        fSelectedItem = std::min<SInt32>(fSelectedItem, inCount);
        SetControlValue(inControl, static_cast<SInt16>(fSelectedItem));
        SetControlVisibility(inControl, true, false);
    }

    // Gives the button the font for its size and its menu a matching one. The menu gets the same
    // small font size whether the control is small or mini.
    void UseFontOfSize(ControlRef inControl, MenuRef inMenu) const
    {
        setFontStyleForControlSize(inControl);
        SInt16 size = 0;
        Style style = 0;
        // Only the size is used from this call, so the name is not asked for and the style is
        // dropped. The font family comes from LMGetSysFontFam instead.
        GetThemeFont(
            kThemeSmallSystemFont, static_cast<ScriptCode>(GetApplicationTextEncoding()), nullptr, &size, &style);
        SetMenuFont(inMenu, LMGetSysFontFam(), static_cast<UInt16>(size));
    }

    SInt32 fSelectedItem = 1;
    Boolean fVariableWidth = false;
    SInt32 fTitleJustification = 255;
    Ref<FwTalvinMenu> fMenu;
};

// The group and its buttons are made at different times: newControlRef makes an empty group, and
// postCreateControl fills it with a grid of radio buttons and chooses one. The chosen button is
// the group's value, counted from 1.
class FwTalvinRadioGroup : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "numRows", fNumRows);
        DecodeIntInto(inDecoder, "numCols", fNumCols);
        DecodeIntInto(inDecoder, "selectedRow", fSelectedRow);
        DecodeIntInto(inDecoder, "selectedCol", fSelectedCol);
        // The control size gives the spacing first, 2 for normal, 3 for small and 1 for mini, and
        // an intercellHeight in the file then replaces it. The base must already have decoded the
        // size, and the order of these two lines must stay.
        fIntercellHeight = controlSize() == kControlSizeSmall ? 3 : controlSize() == kControlSizeMini ? 1 : 2;
        DecodeIntInto(inDecoder, "intercellHeight", fIntercellHeight);
        fRadioTitles = DecodeObject<FwArray>(inDecoder, KYSTR("radioTitles"));
    }

    // Without the titles, postCreateControl returns before making buttons, so a group built after
    // this stays empty.
    void DropReferences() override
    {
        FwTalvinControl::DropReferences();
        fRadioTitles = nullptr;
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        return MadeView(CreateRadioGroupControl(inWindow, &getBounds(), &control), control);
    }

    void postCreateControl(WindowRef inWindow, ControlRef inControl) override
    {
        FwTalvinControl::postCreateControl(inWindow, inControl);
        // A file may ask for any number of buttons: a grid larger than any window holds is refused.
        if (fRadioTitles == nullptr || fNumRows <= 0 || fNumCols <= 0 || fNumRows * fNumCols > kMostButtons)
            return;
        // The buttons have to be in the group before its value is set, since the value refers to
        // one of them.
        MakeButtons(inWindow, inControl);
        const SInt32 count = fNumRows * fNumCols;
        // Turns a row and column, both counted from 1, into a position that runs down each column
        // in turn, the order in which MakeButtons adds the buttons. With 3 rows and 2 columns, row
        // 2 of column 2 gives 2 + 1 * 3 = 5.
        SInt32 selected = fSelectedRow + (fSelectedCol - 1) * fNumRows;
        // A position past the last button falls back to the first: row 3 of column 3 in a 3 by 2
        // grid gives 9, which is more than 6, so 1 is used.
        if (selected > count)
            selected = 1;
        // Hidden without drawing while the value changes, then shown again, also without drawing.
        SetControlVisibility(inControl, false, false);
        SetControlValue(inControl, static_cast<SInt16>(selected));
        SetControlVisibility(inControl, true, false);
    }

private:
    // The limit is on the product, so 32 by 32 is allowed and 32 by 33, which is 1056, is not. The
    // 16-bit factors are widened to int before multiplying, so even 32767 * 32767 = 1073676289
    // does not overflow the test.
    static constexpr SInt32 kMostButtons = 1024;

    /// Borrowed; "" where the titles lack a row, a column or a string.
    KyStringRef radioTitle(SInt32 inColumn, SInt32 inRow) const
    {
        // The outer array holds rows and each row holds its columns, although the column comes
        // first among the parameters. The caller must have checked that fRadioTitles is not null.
        // An entry of another class makes the cast give null, which counts as a missing row.
        const auto* row = static_cast<size_t>(inRow) < fRadioTitles->objects.size()
            ? dynamic_cast<const FwArray*>(fRadioTitles->objects[static_cast<size_t>(inRow)].Get())
            : nullptr;
        const auto* title = row != nullptr && static_cast<size_t>(inColumn) < row->objects.size()
            ? dynamic_cast<const FwString*>(row->objects[static_cast<size_t>(inColumn)].Get())
            : nullptr;
        return title != nullptr && title->string != nullptr ? title->string.Get() : KYSTR("");
    }

    // Lays the buttons out in equal columns and fixed row heights. The caller has checked that the
    // row and column counts are positive, which the division below relies on.
    void MakeButtons(WindowRef inWindow, ControlRef inControl) const
    {
        const SInt16 buttonHeight = controlSize() == kControlSizeNormal ? 18
            : controlSize() == kControlSizeSmall                        ? 15
                                                                        : 12;
        Rect bounds = getBounds();
        WindowAttributes attributes = 0;
        GetWindowAttributes(inWindow, &attributes);
        // In a compositing window a subview is placed relative to its parent, so the grid starts
        // at 0, 0. A group with top 40, left 20, bottom 100 and right 220 becomes 0, 0, 60, 200.
        // In other windows the group's own coordinates are kept.
        if ((attributes & kWindowCompositingAttribute) != 0)
            bounds = { 0, 0, static_cast<SInt16>(bounds.bottom - bounds.top),
                static_cast<SInt16>(bounds.right - bounds.left) };
        // The division drops any remainder: 200 wide in 3 columns gives 66 each and leaves 2
        // unused at the right. An inverted rectangle gives a width of 0 instead of a negative one.
        const SInt32 cellWidth = std::max(0, (bounds.right - bounds.left) / fNumCols);

        ControlFontStyleRec style = FontStyleOf(inControl);
        style.font = static_cast<SInt16>(style.font | fFontStyle);
        // Negative font numbers name the control fonts and others are theme font ids, so the sign
        // decides which flag applies. The flags are replaced, not added to, so only the font of
        // this record takes effect.
        style.flags = fFontStyle < 0 ? kControlUseFontMask : kControlUseThemeFontIDMask;
        // Columns must be the outer loop: the order of creation is the order in the group, and
        // postCreateControl computes the selected position from it.
        for (SInt32 x = 0; x < fNumCols; ++x) {
            const SInt32 left = bounds.left + x * cellWidth;
            SInt32 top = bounds.top;
            for (SInt32 y = 0; y < fNumRows; ++y) {
                const Rect cell { ToCoordinate(top), ToCoordinate(left), ToCoordinate(top + buttonHeight),
                    ToCoordinate(left + cellWidth) };
                ControlRef outRadio = nullptr;
                // A button that cannot be created is skipped, and the rest of the grid is still
                // built at its usual places.
                if (CreateRadioButtonControl(inWindow, &cell, radioTitle(x, y), 0, true, &outRadio) == noErr)
                    ConfigureButton(inControl, outRadio, style);
                // The step is the height plus the gap, so small buttons with the default spacing
                // start at 0, 18 and 36.
                top += fIntercellHeight + buttonHeight;
            }
        }
    }

    // The order matters: the size comes first, then the font for that size, and last the file's
    // own font style, which therefore wins over the size's font.
    void ConfigureButton(ControlRef inGroup, ControlRef inRadio, const ControlFontStyleRec& inStyle) const
    {
        if (!isNormalSizeControl()) {
            const ControlSize theControlSize = controlSize();
            PX_VERIFY_AS(SetViewData(inRadio, kControlSizeTag, theControlSize),
                "SetControlData(outRadio, kControlEntireControl, kControlSizeTag, sizeof(unsigned short), "
                "&theControlSize) == 0 ");
            setFontStyleForControlSize(inRadio);
        }
        if (fFontStyle != kNoFontStyle)
            SetControlFontStyle(inRadio, &inStyle);
        // The button joins the group only after it has been configured. Without this step it would
        // not be one of the choices that the group's value counts.
        PxViewAddSubview(inGroup, inRadio);
    }

    SInt16 fNumRows = 2;
    SInt16 fNumCols = 1;
    SInt16 fSelectedRow = 1;
    SInt16 fSelectedCol = 1;
    SInt16 fIntercellHeight = 2;
    Ref<FwArray> fRadioTitles;
};

}

// The classes above are in an unnamed namespace, so other sources create them through these
// pointers. Their declarations in FwTalvinClasses.h must be included here, because a const at
// namespace scope is otherwise private to its source and the linker would not find it.
const FwMakeFunction makeFwTalvinButton = MakeFwObject<FwTalvinButton>;
const FwMakeFunction makeFwTalvinBevelButton = MakeFwObject<FwTalvinBevelButton>;
const FwMakeFunction makeFwTalvinCheckBox = MakeFwObject<FwTalvinCheckBox>;
const FwMakeFunction makeFwTalvinRadioButton = MakeFwObject<FwTalvinRadioButton>;
const FwMakeFunction makeFwTalvinRadioGroup = MakeFwObject<FwTalvinRadioGroup>;
const FwMakeFunction makeFwTalvinRoundButton = MakeFwObject<FwTalvinRoundButton>;
const FwMakeFunction makeFwTalvinDisclosureButton = MakeFwObject<FwTalvinDisclosureButton>;
const FwMakeFunction makeFwTalvinTriangle = MakeFwObject<FwTalvinTriangle>;
const FwMakeFunction makeFwTalvinPopupButton = MakeFwObject<FwTalvinPopupButton>;
const FwMakeFunction makeFwTalvinPopupArrow = MakeFwObject<FwTalvinPopupArrow>;
