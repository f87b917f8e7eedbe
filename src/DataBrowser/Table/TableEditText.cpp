// Editing a cell in place: which cells can be edited, the text, rectangle and font that the browser's edit field
// gets, the cell's own text blanked while the field covers it, and after the session the edited text handed back to
// the client, with the notifications that bracket the session.

#include "DataBrowser/Table/IconObj.h"
#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TextObj.h"

#include "DataBrowser/Browser/Browser.h"
#include "Support/Report.h"

namespace {

/// The colour an edited icon-and-text cell stores with its text: black.
constexpr RGBColor kDefaultIconColor { 0, 0, 0 };

/// A string held for the scope.
class [[nodiscard]] HeldText {
public:
    HeldText() = default;
    HeldText(const HeldText&) = delete;
    ~HeldText() { Reset(nullptr); }

    KyStringRef& Get() { return fText; }
    /// Takes a new reference to the string.
    void Retain(KyStringRef inText) { Reset(inText != nullptr ? static_cast<KyStringRef>(KyRetain(inText)) : nullptr); }
    void Reset(KyStringRef inText)
    {
        if (fText != nullptr)
            KyRelease(fText);
        fText = inText;
    }

private:
    KyStringRef fText = nullptr;
};

/// Takes the string out of a content object's text record, so that the object draws no text under the field.
void BlankText(const TextObj& inText)
{
    const_cast<BrowserTextData&>(static_cast<const BrowserTextData&>(inText.Data()))._KyStringRef(nullptr);
}

}

bool TTableCell::PrepEditText(bool inStart) const
{
    const DataBrowserPropertyType type = DataType();
    Rect contentRect = bounds;
    table->CalcBounds(*this, contentRect, kBrowserWholeCellPart, false);
    const FontCache::FontStyle fontStyle = CellFontStyle(enabled ? kThemeStateActive : kThemeStateUnavailable);
    PX_CHECK_AS(
        Client().ItemIsEditable(ItemID(), Property()), "table->ClientProxy(). ItemIsEditable(ItemID(), Property())");
    HeldText text;
    StackBasedRefCount_BrowserObj holder;
    bool alreadyOffset = false;
    IBrowser& browser = table->Browser();

    if (inStart) {
        if (type == kDataBrowserCustomType) {
            Boolean shrinkToFit = true;
            bool accepted = false;
            {
                const SaveFontStateAsNeeded port(fontStyle);
                accepted = Client().PrepEditText(ItemID(), Property(), text.Get(), contentRect, shrinkToFit);
            }
            if (!accepted)
                return false;
        } else if (type == kDataBrowserTextType || type == kDataBrowserIconAndTextType) {
            ObtainContent(holder, alreadyOffset, enabled ? kThemeStateActive : kThemeStateUnavailable, true);
            if (holder.Get() == nullptr)
                return false;
            text.Retain(static_cast<LabelObj*>(holder.Get())->OriginalString());
            // The cached object draws no text under the field while the session lasts.
            if (type == kDataBrowserTextType) {
                BlankText(*static_cast<TextObj*>(holder.Get()));
            } else {
                auto* pair = static_cast<IconAndTextObj*>(holder.Get());
                const_cast<BrowserIconAndTextData&>(static_cast<const BrowserIconAndTextData&>(pair->Data()))
                    ._KyStringRef(nullptr);
                BlankText(pair->Text());
            }
            CalcHorizontalLayout(
                &contentRect, type, kBrowserTextPart, 0, static_cast<UInt16>(table->GetIconAndTextGap()));
        } else {
            ObtainContent(holder, alreadyOffset, enabled ? kThemeStateActive : kThemeStateUnavailable, true);
            ReturnContent(holder, alreadyOffset);
            return false;
        }
        // A cell that has no text of its own still opens its session, on an empty one.
        if (text.Get() == nullptr)
            text.Retain(KYSTR(""));
        if (browser.EditText(text.Get(), contentRect, fontStyle) != noErr) {
            // No session opened: the cell draws the client's text again, and the client hears of no edit.
            holder = nullptr;
            const_cast<ITableData&>(table->TableData()).CachedData(coordinates, nullptr);
            return false;
        }
        Client().NotifyItemEvent(ItemID(), kEditStartedNotification, nullptr);
        ReturnContent(holder, alreadyOffset);
        return true;
    }

    // The next draw asks the client for the stored value.
    const_cast<ITableData&>(table->TableData()).CachedData(coordinates, nullptr);
    KyStringRef edited = nullptr;
    browser.EditText(edited, contentRect, fontStyle);
    text.Reset(edited);
    if (type == kDataBrowserTextType || type == kDataBrowserCustomType) {
        BrowserTextData record(text.Get());
        Client().GetClientData(ItemID(), Property(), record, true);
    } else if (type == kDataBrowserIconAndTextType) {
        BrowserIconAndTextData record(nullptr, text.Get(), kDefaultIconColor, 0, nullptr);
        Client().GetClientData(ItemID(), Property(), record, true);
    }
    Client().NotifyItemEvent(ItemID(), kEditStoppedNotification, nullptr);
    return true;
}
