// The search field: a round single-line text field with a search icon at the left, which opens the search menu or
// is a plain magnifying glass, a cancel icon at the right, and a grey descriptive text while it is empty and not
// being edited.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/EventParameterNames.h>

PX_BEGIN_C

/// The attributes of a search field; PxSearchFieldChangeAttributes takes no other bits.
enum PX_TYPED(OptionBits) {
    kPxSearchFieldAttributesCancel = 1u << 0,     ///< A cancel icon at the right.
    kPxSearchFieldAttributesSearchIcon = 1u << 1, ///< A search icon at the left even without a menu.
    kPxSearchFieldValidAttributes = kPxSearchFieldAttributesCancel | kPxSearchFieldAttributesSearchIcon,
};

/// The events a search field sends to its target when an icon is clicked. Cancel leaves the text as it is:
/// clearing it is the handler's part.
enum PX_TYPED(OSType) {
    kEventClassSearchField = 'srfd',
};
enum PX_TYPED(UInt32) {
    kEventSearchFieldCancelClicked = 1,
    kEventSearchFieldSearchClicked = 2,
};

/// The initialise event's parameters.
enum PX_TYPED(EventParamName) {
    kEventParamSearchFieldAttributes = 'sfat', ///< typeSearchFieldAttributes, UInt32.
    kEventParamSearchMenu = 'sfmn',            ///< typeMenuRef.
    kEventParamSearchDescription = 'sfds',     ///< typeKyStringRef.
};
enum PX_TYPED(OSType) {
    typeSearchFieldAttributes = 'magn',
};

/// Makes a search field in no window, not yet visible, which the caller releases or adds to a view. The bounds, the
/// menu and the text may be NULL. paramErr for no out-parameter.
///
/// To show it, add it to a view of a compositing window, such as the window's root view (GetRootControl), and make
/// it visible (PxViewAddSubview, PxViewSetVisible); the window then owns it. The field is a Unicode text field: it
/// sends the kEventClassTextField events of TextControls.h to its own target (kEventTextDidChange after each change
/// of its text), and its text is read and set with kControlEditTextKyStringTag.
PLEXA_EXPORT OSStatus PxSearchFieldCreate(const PxRect* inBounds, OptionBits inAttributes, MenuRef inSearchMenu,
    KyStringRef inDescriptiveText, PxViewRef* outSearchField);

/// Each call gives paramErr for a view that is no search field or a NULL out-parameter.
/// paramErr for bits outside kPxSearchFieldValidAttributes.
PLEXA_EXPORT OSStatus PxSearchFieldChangeAttributes(
    PxViewRef inSearchField, OptionBits inAttributesToSet, OptionBits inAttributesToClear);
PLEXA_EXPORT OSStatus PxSearchFieldGetAttributes(PxViewRef inSearchField, OptionBits* outAttributes);
/// The field retains the menu; NULL removes it.
PLEXA_EXPORT OSStatus PxSearchFieldSetSearchMenu(PxViewRef inSearchField, MenuRef inSearchMenu);
/// The menu is lent, not retained; NULL when there is none.
PLEXA_EXPORT OSStatus PxSearchFieldGetSearchMenu(PxViewRef inSearchField, MenuRef* outSearchMenu);
/// NULL removes the text.
PLEXA_EXPORT OSStatus PxSearchFieldSetDescriptiveText(PxViewRef inSearchField, KyStringRef inDescription);
/// The caller releases the text; NULL when there is none.
PLEXA_EXPORT OSStatus PxSearchFieldCopyDescriptiveText(PxViewRef inSearchField, KyStringRef* outDescription);

PX_END_C
