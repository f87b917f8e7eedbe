// The floating list of strings that opens under a text field: a help-class window with one list-view data browser
// in it. The list owns the strings and, once it is first shown or measured, the window and the browser; its owner
// decides when it opens and closes, where it goes and how large it is.
#pragma once

#include "Controls/Definitions/Text/UnicodeTextObject.h"
#include "Controls/Source/PxViewInternal.h"

#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/EventTimers.h>
#include <Plexa/WindowGroups.h>

#include <unordered_map>

class PxComboBox;

/// The events by which the keyword editor's list tells its view that a row was selected or chosen.
enum : OSType {
    kEventClassTextDataList = 'txdl',
};
enum : UInt32 {
    kEventTextDataListItemSelected = 1,
    kEventTextDataListItemChosen = 2,
};

/// How the list scrolls by behaviour.
enum class ListScrollBehavior {
    kHome = 0,
    kEnd = 1,
    kPageUp = 2,
    kPageDown = 3
};

/// How Home, End, Page Up and Page Down scroll a shown list.
ListScrollBehavior ScrollBehaviorForKey(UInt32 inCharCode);

/// The one-shot timer that runs a completion a pause after the last typed key: made on first arming, armed again by
/// each typed key, disarmed by any other.
void ArmCompletionTimer(
    EventLoopTimerRef& ioTimer, bool inArm, EventTimerInterval inDelay, EventLoopTimerUPP inProc, void* inUserData);

/// Puts a string selected in the list into a field, leaving what the user typed in front of the selection unselected
/// when the string begins with it, and selecting the rest. The status is that of replacing the text; when it was
/// replaced, the status of selecting goes to `outSelected`, if given.
OSStatus PutListStringInField(TControlText& ioText, KyStringRef inString, OSStatus* outSelected = nullptr);

/// The strings' order: case-insensitive, localised and numeric.
KyComparisonResult CompareListStrings(KyStringRef inLeft, KyStringRef inRight);

/// What the combo box's list and the keyword editor's list share. The browser's rows are the strings in the order
/// of the array; a row's item id is its index plus one, so that the browser keeps no copy of any string.
class TStringListWindow {
public:
    TStringListWindow(PxView* inOwner, KyArrayRef inList);
    TStringListWindow(const TStringListWindow&) = delete;
    TStringListWindow& operator=(const TStringListWindow&) = delete;
    virtual ~TStringListWindow();

    OSStatus SetList(KyArrayRef inList);
    OSStatus InsertItemAtIndex(KyIndex inIndex, KyStringRef inString);
    OSStatus AppendItem(KyStringRef inString, KyIndex* outIndex);
    OSStatus RemoveItemAtIndex(KyIndex inIndex);
    KyArrayRef GetList() const { return fList; }
    KyIndex GetItemCount() const { return KyArrayGetCount(fList); }
    OSStatus GetItemAtIndex(KyIndex inIndex, KyStringRef* outString) const;

    OSStatus Show(Point inGlobalTopLeft);
    OSStatus Hide();
    bool IsVisible() const;
    void Draw();
    OSStatus SetDimensions(UInt16 inWidth, UInt16 inHeight);
    /// Any output may be null, but not all.
    OSStatus GetDimensions(UInt16* outIdealWidth, UInt16* outRowHeight, Rect* outScrollBarInset);
    OSStatus ScrollList(SInt32 inVerticalDelta, SInt32 inHorizontalDelta);
    OSStatus ScrollList(ListScrollBehavior inBehavior);
    virtual OSStatus RevealItem(KyStringRef inString, bool inSelect);
    /// Selects the string before or after the selected one, staying at either end; the first when none is selected.
    OSStatus SelectNeighbour(bool inUp);
    void SetAutoSort(bool inOn);
    bool IsAutoSortEnabled() const { return fAutoSort; }
    OSStatus SetFontStyle(const ControlFontStyleRec& inStyle);
    OSStatus SetSize(ControlSize inSize);
    KyStringRef GetSelectionString() const { return fSelectedItem; }
    /// The first string, in the list's order, that begins with the given one; null when there is none.
    KyStringRef GetClosestFitString(KyStringRef inString) const;

    OSStatus AttachToParentWindow(bool inAttach);
    bool IsAttachedToParent() const;

protected:
    /// The browser's reports: a row became selected, or was chosen.
    virtual OSStatus ItemSelected(KyStringRef inString) = 0;
    virtual OSStatus ItemChosen(KyStringRef inString) = 0;
    /// What a subclass adds to a new window.
    virtual void SetUpWindow(WindowRef inWindow) = 0;

    OSStatus ClearSelection();
    PxView* Owner() const { return fOwner; }
    WindowRef ListWindow() const { return fListWindow; }
    ControlRef ListBrowser() const { return fListDB; }
    KyIndex IndexOfString(KyStringRef inString) const;

    KyStringRef fSelectedItem = nullptr;

private:
    OSStatus LazyInit();
    void ConstructDisplay();
    OSStatus CreateListWindow();
    OSStatus CreateListBrowser();
    OSStatus AddAllItems();
    OSStatus SetGlobalPosition(Point inGlobalTopLeft);
    OSStatus AdjustScrollBars();
    void Invalidate();
    void SortList();
    /// After the array changed under rows that already exist: the browser gets the rows it lacks, or loses those it
    /// has too many, and shows every row's string afresh.
    OSStatus SyncRowsWithList(KyIndex inOldCount);
    /// Whether the array took a string put in at a place; memFullErr when it had no room for it.
    OSStatus TookString(KyIndex inOldCount) const;
    /// Takes out again a string just put in, for a shortage of memory that came after it; answers memFullErr.
    OSStatus TakeBack(KyIndex inAt);
    /// The rows after a string was put in; when they cannot follow, the string is taken out again.
    OSStatus SyncRowsWithNewString(KyIndex inAt, KyIndex inOldCount);
    /// Takes the highlight off every row, as the strings under the rows have changed.
    OSStatus DeselectAllRows();
    /// The widest string in the views font. Strings are measured as they come, so that opening a long list costs
    /// no more than a short one; only a removal has them all measured again, when the width is next asked for.
    UInt16 WidestStringWidth();
    void MeasureIntoCache(KyStringRef inString);
    KyIndex FirstEqualIndex(KyStringRef inString, KyIndex inAt);

    static OSStatus ItemDataProc(
        ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioItemData, Boolean);
    static Boolean ItemCompareProc(ControlRef, DataBrowserItemID, DataBrowserItemID, DataBrowserPropertyID);
    static void ItemNotificationProc(
        ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*);
    static TStringListWindow* FromBrowser(ControlRef inBrowser);
    KyStringRef StringOfItem(DataBrowserItemID inItem) const;

    KyMutableArrayRef fList = nullptr;
    PxView* const fOwner;
    WindowRef fListWindow = nullptr;
    WindowRef fParentWindow = nullptr;
    WindowGroupRef fWindowGroup = nullptr;
    WindowGroupRef fParentGroup = nullptr;
    ControlRef fListDB = nullptr;
    bool fAutoSort = false;
    bool fWidthKnown = false;
    UInt16 fWidestString = 0;
    /// The first index of each string's hash, while only appends have changed the strings.
    std::unordered_map<KyHashCode, KyIndex> fFirstIndexOfHash;
    bool fIndexKnown = false;
};

/// The combo box's list, which reports to its combo box by direct calls.
class TComboBoxList : public TStringListWindow {
public:
    TComboBoxList(PxComboBox* inComboBox, KyArrayRef inList);
    ~TComboBoxList() override;

    WindowRef GetWindow() const { return ListWindow(); }
    ControlRef GetDBView() const { return ListBrowser(); }
    OSStatus ClearSelection() { return TStringListWindow::ClearSelection(); }

protected:
    OSStatus ItemSelected(KyStringRef inString) override;
    OSStatus ItemChosen(KyStringRef inString) override;
    void SetUpWindow(WindowRef inWindow) override;

private:
    PxComboBox* const fComboBox;
};

/// The keyword editor's list, which reports to its owner view by events.
class TTextDataList : public TStringListWindow {
public:
    TTextDataList(PxView* inParentView, KyArrayRef inList);
    ~TTextDataList() override;

    OSStatus RevealItem(KyStringRef inString, bool inSelect) override;

protected:
    OSStatus ItemSelected(KyStringRef inString) override;
    OSStatus ItemChosen(KyStringRef inString) override;
    void SetUpWindow(WindowRef inWindow) override;

private:
    OSStatus SendListEvent(UInt32 inKind);
    static OSStatus PxComboBoxListEventHandlerProc(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    OSStatus HandleAccessibilityEvent(EventRef inEvent);

    EventHandlerRef fWindowHandler = nullptr;
};
