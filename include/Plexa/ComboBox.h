// The combo box: a single-line text field with a button that opens a list of strings below it. Typing can complete
// the text from the list and open the list by itself.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/EventParameterNames.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindComboBox = 'cbbx',
};

/// The attributes of a combo box: the options of PxComboBoxCreate and PxComboBoxChangeAttributes.
enum PX_TYPED(OptionBits) {
    kPxComboBoxAutoCompletionAttribute = 1u << 0, ///< Complete the typed text from the list, selecting the tail.
    kPxComboBoxAutoDisclosureAttribute = 1u << 1, ///< Open the list after typing.
    kPxComboBoxAutoSortAttribute = 1u << 2,       ///< Keep the list sorted, numbers by their value.
    /// Size the list's window from its strings and item count. Without it, and with the six visible rows of a new
    /// box, the list stays 0 by 0 until kPxComboBoxListWidthTag and kPxComboBoxListHeightTag size it: it opens with
    /// nothing to see.
    kPxComboBoxAutoSizeListAttribute = 1u << 3,
    kPxComboBoxStandardAttributes =
        kPxComboBoxAutoCompletionAttribute | kPxComboBoxAutoDisclosureAttribute | kPxComboBoxAutoSizeListAttribute,
};

/// The tags of a combo box, beside those of a Unicode edit field.
enum PX_TYPED(ResType) {
    kPxComboBoxListTag = 'cbls',            ///< KyArrayRef of KyStringRef: the strings; a set copies them.
    kPxComboBoxListWidthTag = 'cblw',       ///< UInt32: the list's width in pixels.
    kPxComboBoxListHeightTag = 'cblh',      ///< UInt32: the list's height in pixels.
    kPxComboBoxNumVisibleItemsTag = 'cbni', ///< UInt32: how many rows the list shows.
};

/// The event a combo box sends when a row of its list becomes selected.
enum PX_TYPED(OSType) {
    kEventClassPxComboBox = 'pxcb',
};
enum PX_TYPED(UInt32) {
    kEventComboBoxListItemSelected = 1,
};
enum PX_TYPED(EventParamName) {
    kEventParamComboBoxList = 'cbls',                  ///< typeKyArrayRef: the strings given at creation.
    kEventParamComboBoxListSelectedItemIndex = 'cbli', ///< typeKyIndex: the string's index, -1 when not found.
};

/// Makes a combo box in no window, not yet visible, which the caller releases or adds to a view. The text, the
/// style and the strings may be NULL. paramErr for no bounds or no out-parameter.
PLEXA_EXPORT OSStatus PxComboBoxCreate(const PxRect* inBounds, KyStringRef inText, const ControlFontStyleRec* inStyle,
    KyArrayRef inList, OptionBits inAttributes, PxViewRef* outComboBox);

/// Each call gives paramErr for a view that is no combo box, a NULL required pointer or an index out of range.
PLEXA_EXPORT ItemCount PxComboBoxGetItemCount(PxViewRef inComboBox);
/// An index at or past the end appends, as does any index while the list is kept sorted.
PLEXA_EXPORT OSStatus PxComboBoxInsertTextItemAtIndex(PxViewRef inComboBox, KyIndex inIndex, KyStringRef inText);
/// The index is where the string ended up; it may be NULL.
PLEXA_EXPORT OSStatus PxComboBoxAppendTextItem(PxViewRef inComboBox, KyStringRef inText, KyIndex* outIndex);
/// The caller releases the string.
PLEXA_EXPORT OSStatus PxComboBoxCopyTextItemAtIndex(PxViewRef inComboBox, KyIndex inIndex, KyStringRef* outString);
PLEXA_EXPORT OSStatus PxComboBoxRemoveItemAtIndex(PxViewRef inComboBox, KyIndex inIndex);
/// paramErr when the two words are equal.
PLEXA_EXPORT OSStatus PxComboBoxChangeAttributes(
    PxViewRef inComboBox, OptionBits inAttributesToSet, OptionBits inAttributesToClear);
PLEXA_EXPORT OSStatus PxComboBoxGetAttributes(PxViewRef inComboBox, OptionBits* outAttributes);
PLEXA_EXPORT Boolean PxComboBoxIsListVisible(PxViewRef inComboBox);
/// An empty list is never shown.
PLEXA_EXPORT OSStatus PxComboBoxSetListVisible(PxViewRef inComboBox, Boolean inVisible);

PX_END_C
