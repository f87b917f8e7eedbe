// A list of tasks: a field to type one, a list of those added, a menu bar, and an alert for an empty task.

#include <Plexa/Plexa.h>

// The program keeps task texts in a fixed array and shows them in a data browser that holds only
// item IDs and asks AnswerCell for the text of a cell. The Add button and the Task menu send the
// same command IDs, so both end in HandleCommand, which calls AddTask or RemoveSelectedTasks.
// These two change the array and the list together, and an item's ID is its array index plus one.
// The event loop runs until the window closes.
enum {
    kAddCommand = 'add ',
    kRemoveCommand = 'rmov',
    kTaskColumn = 'task',
    kFileMenuID = 200,
    kEditMenuID = 201,
    kMostTasks = 1000,
};

// The tasks by item ID less one; a removed task leaves an empty slot, so that the IDs stay as they were.
static KyStringRef sTasks[kMostTasks];
// Slots used so far, not tasks shown: removal leaves it unchanged, so it is both the next free
// index and the last ID given out.
static UInt32 sTaskCount;
static ControlRef sField;
static ControlRef sList;

static OSStatus AnswerCell(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    void* inItemData, Boolean inSetValue)
{
    (void)inBrowser;
    // A call with inSetValue true would store an edited text; cells here can only be read.
    if (inProperty != kTaskColumn || inSetValue)
        return errDataBrowserPropertyNotSupported;
    return SetDataBrowserItemDataText(inItemData, sTasks[inItem - 1]);
}

static void Complain(KyStringRef inError, KyStringRef inExplanation)
{
    DialogRef alert;
    DialogItemIndex hit;
    // The alert is modal, so the caller goes on only once it is dismissed; which button was hit
    // makes no difference.
    if (CreateStandardAlert(kAlertCautionAlert, inError, inExplanation, NULL, &alert) == noErr)
        RunStandardAlert(alert, NULL, &hit);
}

static void AddTask(void)
{
    KyStringRef text = NULL;
    GetControlData(sField, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(text), &text, NULL);
    if (text == NULL || KyStringGetLength(text) == 0) {
        Complain(KYSTR("There is no task to add."), KYSTR("Type the task in the field first."));
    } else if (sTaskCount == kMostTasks) {
        Complain(KYSTR("The list is full."), KYSTR("Remove a task that is done to make room."));
    } else {
        // The array takes its own reference, since the one from the field is released below on
        // every path. With two slots used, the text goes into sTasks[2] and the count becomes 3,
        // which is the new item's ID. The slot has to be filled before the list learns of the ID,
        // because the list may then ask AnswerCell for it.
        sTasks[sTaskCount++] = KyRetain(text);
        const DataBrowserItemID item = sTaskCount;
        AddDataBrowserItems(sList, kDataBrowserRootContainer, 1, &item, kDataBrowserNoProperty);
        RevealDataBrowserItem(sList, item, kTaskColumn, kBrowserRevealWithoutSelecting);
        KyStringRef empty = KYSTR("");
        // Only an accepted task empties the field.
        SetControlData(sField, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(empty), &empty);
    }
    if (text != NULL)
        KyRelease(text);
}

static void RemoveSelectedTasks(void)
{
    Handle items = NewHandle(0);
    if (items == NULL)
        return;
    GetDataBrowserItems(sList, kDataBrowserRootContainer, false, kBrowserItemIsSelected, items);
    // The handle holds packed IDs of four bytes each, so 12 bytes mean three selected items; with
    // no selection the loop does nothing.
    const UInt32 count = (UInt32)(GetHandleSize(items) / sizeof(DataBrowserItemID));
    const DataBrowserItemID* ids = (const DataBrowserItemID*)*items;
    for (UInt32 i = 0; i < count; ++i) {
        // Gives up the reference taken in AddTask; item 5 lives in sTasks[4].
        KyRelease(sTasks[ids[i] - 1]);
        sTasks[ids[i] - 1] = NULL;
    }
    // The IDs are read straight from the handle's memory, so it can be disposed of only after this
    // call.
    RemoveDataBrowserItems(sList, kDataBrowserRootContainer, count, ids, kDataBrowserNoProperty);
    DisposeHandle(items);
}

static OSStatus HandleCommand(EventHandlerCallRef inCall, EventRef inEvent, void* inData)
{
    (void)inCall;
    (void)inData;
    PxCommand command;
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, NULL, sizeof(command), NULL, &command);
    switch (command.commandID) {
    case kAddCommand: AddTask(); return noErr;
    case kRemoveCommand: RemoveSelectedTasks(); return noErr;
    // Leaves other commands, such as Quit, to further handlers.
    default: return eventNotHandledErr;
    }
}

static OSStatus QuitWhenClosed(EventHandlerCallRef inCall, EventRef inEvent, void* inData)
{
    (void)inCall;
    (void)inEvent;
    (void)inData;
    // Ends the loop in main, which then returns.
    QuitApplicationEventLoop();
    return noErr;
}

static void AddItem(MenuRef inMenu, KyStringRef inTitle, UInt32 inCommand, char inKey)
{
    MenuItemIndex index;
    AppendMenuItemTextWithKyString(inMenu, inTitle, 0, inCommand, &index);
    // False says that the key is a character, not a virtual key code.
    SetMenuItemCommandKey(inMenu, index, false, (UInt16)inKey);
}

static void AddMenus(void)
{
    MenuRef file, edit;
    CreateNewMenu(kFileMenuID, 0, &file);
    SetMenuTitleWithKyString(file, KYSTR("Task"));
    AddItem(file, KYSTR("Add"), kAddCommand, 'N');
    AddItem(file, KYSTR("Remove Selected"), kRemoveCommand, 'D');
    // Zero puts the menu after those already in the bar, so Edit follows Task. The bar keeps its
    // own reference, which is why ours can go.
    InsertMenu(file, 0);
    ReleaseMenu(file);

    // The focused field answers the standard edit commands by itself.
    CreateNewMenu(kEditMenuID, 0, &edit);
    SetMenuTitleWithKyString(edit, KYSTR("Edit"));
    AddItem(edit, KYSTR("Cut"), kPxCommandCut, 'X');
    AddItem(edit, KYSTR("Copy"), kPxCommandCopy, 'C');
    AddItem(edit, KYSTR("Paste"), kPxCommandPaste, 'V');
    InsertMenu(edit, 0);
    ReleaseMenu(edit);
}

static void AddList(WindowRef inWindow)
{
    const Rect bounds = { 50, 20, 290, 380 };
    if (CreateDataBrowserControl(inWindow, &bounds, kDataBrowserListView, &sList) != noErr)
        return;
    // The version must be set before the init call, which reads it to know which layout to fill
    // in.
    DataBrowserCallbacks callbacks = { kBrowserCallbacksVersion };
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = AnswerCell;
    SetDataBrowserCallbacks(sList, &callbacks);

    DataBrowserListViewColumnDesc column = { 0 };
    column.propertyDesc.propertyID = kTaskColumn;
    column.propertyDesc.propertyType = kDataBrowserTextType;
    column.propertyDesc.propertyFlags = kListViewSortableColumn;
    column.headerBtnDesc.version = kBrowserHeaderDescVersion;
    column.headerBtnDesc.minimumWidth = 100;
    column.headerBtnDesc.maximumWidth = 600;
    column.headerBtnDesc.titleString = KYSTR("Task");
    column.headerBtnDesc.initialOrder = kIncreasingOrder;
    AddDataBrowserListViewColumn(sList, &column, kBrowserColumnAtTheEnd);
    // Leaves 16 of the list's 360 points for the vertical scroll bar.
    SetDataBrowserTableViewNamedColumnWidth(sList, kTaskColumn, 344);
    SetDataBrowserHasScrollBars(sList, false, true);
    // The style a list starts with shows no selection unless a column is its selection column.
    SetDataBrowserTableViewHiliteStyle(sList, kBrowserHiliteFilledRows);
}

int main(void)
{
    const Rect bounds = { 120, 160, 430, 560 };
    const WindowAttributes attributes =
        kWindowCompositingAttribute | kWindowStandardHandlerAttribute | kWindowCloseBoxAttribute;
    WindowRef window;
    if (CreateNewWindow(kDocumentWindowClass, attributes, &bounds, &window) != noErr)
        return 1;
    SetWindowTitleWithKyString(window, KYSTR("Tasks"));
    AddMenus();

    const Rect fieldBounds = { 20, 20, 36, 290 };
    CreateEditUnicodeTextControl(window, &fieldBounds, KYSTR(""), false, NULL, &sField);
    const Rect buttonBounds = { 18, 300, 38, 380 };
    ControlRef add;
    if (CreatePushButtonControl(window, &buttonBounds, KYSTR("Add"), &add) == noErr) {
        SetControlCommandID(add, kAddCommand);
        // The default button lets Return add the task just typed.
        SetWindowDefaultButton(window, add);
    }
    AddList(window);
    SetKeyboardFocus(window, sField, kControlEditTextPart);

    const EventTypeSpec command = { kEventClassCommand, kEventCommandProcess };
    // On the application target the handler receives commands from the menu bar as well as from
    // the button.
    InstallEventHandler(GetApplicationEventTarget(), HandleCommand, 1, &command, NULL, NULL);
    const EventTypeSpec closed = { kEventClassWindow, kEventWindowClosed };
    InstallEventHandler(GetWindowEventTarget(window), QuitWhenClosed, 1, &closed, NULL, NULL);
    ShowWindow(window);
    RunApplicationEventLoop();
    return 0;
}
