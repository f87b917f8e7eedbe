// Editing a cell in place: which cells can be edited, the text, rectangle and font that the browser's edit field
// gets, the cell's own text blanked while the field covers it, and after the session the edited text handed back to
// the client, with the notifications that bracket the session.

#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TextObj.h"

#include "DataBrowser/Browser/Browser.h"
#include "Support/Report.h"

namespace {

constexpr DataBrowserPropertyPart kTextPart = 'text';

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

}

bool TTableCell::PrepEditText(bool inStart) const
{
    const DataBrowserPropertyType type = DataType();
    Rect contentRect = bounds;
    table->CalcBounds(*this, contentRect, kWholeCellPart, false);
    const FontCache::FontStyle fontStyle = CellFontStyle(enabled ? kThemeStateActive : kThemeStateUnavailable);
    PX_CHECK_AS(
        Client().ItemIsEditable(ItemID(), Property()), "table->ClientProxy(). ItemIsEditable(ItemID(), Property())");
    HeldText text;
    StackBasedRefCount_BrowserObj holder;
    bool alreadyOffset = false;
    IBrowser& browser = table->Browser();

    if (inStart) {
        if (type == kCustomPropertyType) {
            Boolean shrinkToFit = true;
            bool accepted = false;
            {
                const SaveFontStateAsNeeded port(fontStyle);
                accepted = Client().PrepEditText(ItemID(), Property(), text.Get(), contentRect, shrinkToFit);
            }
            if (!accepted)
                return false;
        } else if (type == kTextPropertyType) {
            ObtainContent(holder, alreadyOffset, enabled ? kThemeStateActive : kThemeStateUnavailable);
            auto* content = static_cast<TextObj*>(holder.Get());
            if (content == nullptr)
                return false;
            text.Retain(content->OriginalString());
            // The cached object draws no text under the field while the session lasts.
            const_cast<BrowserTextData&>(static_cast<const BrowserTextData&>(content->Data()))._KyStringRef(nullptr);
            CalcHorizontalLayout(&contentRect, type, kTextPart, 0, static_cast<UInt16>(table->GetIconAndTextGap()));
        } else {
            ObtainContent(holder, alreadyOffset, enabled ? kThemeStateActive : kThemeStateUnavailable);
            ReturnContent(holder, alreadyOffset);
            return false;
        }
        // A cell that has no text of its own still opens its session, on an empty one.
        if (text.Get() == nullptr)
            text.Retain(KYSTR(""));
        browser.EditText(text.Get(), contentRect, fontStyle);
        Client().NotifyItemEvent(ItemID(), kEditStartedNotification, nullptr);
        ReturnContent(holder, alreadyOffset);
        return true;
    }

    // The next draw asks the client for the stored value.
    const_cast<ITableData&>(table->TableData()).CachedData(coordinates, nullptr);
    KyStringRef edited = nullptr;
    browser.EditText(edited, contentRect, fontStyle);
    text.Reset(edited);
    if (type == kTextPropertyType || type == kCustomPropertyType) {
        BrowserTextData record(text.Get());
        Client().GetClientData(ItemID(), Property(), record, true);
    }
    Client().NotifyItemEvent(ItemID(), kEditStoppedNotification, nullptr);
    return true;
}
