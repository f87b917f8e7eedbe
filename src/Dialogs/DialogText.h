// The port and edit-record state that a text item's style is put into for one drawing or editing operation.
#pragma once

#include "Dialogs/DialogRecord.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

struct GrafPortInfo {
    ColorPenState state;
    SInt16 portFont;
    SInt16 portFace;
    SInt16 portMode;
    SInt16 portSize;
    SInt16 textFont;
    SInt16 textFace;
    SInt16 textMode;
    SInt16 textSize;
};

void SavePortInfo(_DialogRec* inDialog, GrafPortInfo* outInfo);
void RestorePortInfo(_DialogRec* inDialog, GrafPortInfo* ioInfo, bool inUseCurrentBackground);
void SetUpTextAttributes(_DialogRec* inDialog, SInt16 inIndex, GrafPortInfo* outInfo);
void RestoreTextAttributes(_DialogRec* inDialog, GrafPortInfo* ioInfo);

/// Puts an item's text style in place for the scope.
class [[nodiscard]] ItemTextStyle {
public:
    ItemTextStyle(_DialogRec* inDialog, SInt16 inIndex)
        : fDialog(inDialog)
    {
        SetUpTextAttributes(inDialog, inIndex, &fInfo);
    }
    ItemTextStyle(const ItemTextStyle&) = delete;
    ~ItemTextStyle() { RestoreTextAttributes(fDialog, &fInfo); }

private:
    _DialogRec* fDialog;
    GrafPortInfo fInfo {};
};

/// One item's entry of an item colour table: its flags and its style record, read from the table's bytes.
struct ItemStyleEntry {
    UInt16 flags = 0;
    SInt16 font = 0;
    SInt16 face = 0;
    SInt16 size = 0;
    RGBColor foreColor {};
    RGBColor backColor {};
    SInt16 mode = 0;
};

enum : UInt16 {
    kItemStyleFont = 0x0001,
    kItemStyleFace = 0x0002,
    kItemStyleSize = 0x0004,
    kItemStyleForeColor = 0x0008,
    kItemStyleRelativeSize = 0x0010,
    kItemStyleBackColor = 0x2000,
    kItemStyleMode = 0x4000,
    kItemStyleFontByName = 0x8000,
};

/// The entry of the item at that index, with a named font already looked up; nothing when the table lacks it.
std::optional<ItemStyleEntry> ReadItemStyleEntry(Handle inTable, SInt16 inIndex);
