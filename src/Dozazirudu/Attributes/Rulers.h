// Paragraph formats: the ruler protocol that the formatter and the line layer ask for blanks and tab widths, the
// basic ruler (justification, direction, default tab and the layout controls) and the advanced ruler with its tab
// stops, indent and margins.
#pragma once

#include "Dozazirudu/Attributes/AttrObject.h"

#include <Plexa/UnicodeTextObjects.h>

struct TLineHeightInfo;

/// The attributes of the rulers. The numeric tags are the layout service's own line controls.
enum : UInt32 {
    kAttrJustification = 'just',
    kAttrDefaultTab = 'dtab',
    kAttrLineWidth = 1,
    kAttrLineRotation = 2,
    kAttrJustificationFactor = 4,
    kAttrFlushFactor = 5,
    kAttrLineLayoutOptions = 7,
    kAttrBaseDirection = 'bdir',
    kAttrTabs = 'tabs',
    kAttrIndent = 'ndnt',
    kAttrLeftMargin = 'lMrg',
    kAttrRightMargin = 'rMrg',
};

/// Justifications of a ruler.
enum : char {
    kJustDefault = 0,
    kJustLeft = 1,
    kJustRight = 2,
    kJustCenter = 4,
    kJustFull = 8,
    kJustForcedFull = 16,
};

constexpr char kDirectionLeftToRight = 0;
constexpr char kDirectionRightToLeft = -1;
/// The user's line-direction preference.
constexpr char kDirectionUserPreference = 1;
constexpr char kDirectionNotSet = 3;
/// The justification byte's top bit: the buffer holds a RulerSettings.
constexpr UInt8 kJustSettingsFlag = 0x80;

/// 2.30 fractions of the layout service.
constexpr SInt32 kFractOne = 0x40000000;
constexpr SInt32 kFractHalf = 0x20000000;
constexpr SInt32 kRulerValueNotSet = -1;
/// The line option that leaves the last line of a paragraph unjustified.
constexpr UInt32 kLineOptionLastLineUnjustified = 32;

/// Kinds of tab stops.
enum : char {
    kTabLeft = 0,
    kTabCenter = 1,
    kTabRight = 2,
};

/// The engine-wide default tab: 30 pixels, left.
extern RUVTab gDefaultTab;

struct Ttab {
    SInt16 value;
    char kind;
    UInt8 alignChar;

    /// A right stop without an alignment character takes the system script's decimal point.
    void Set(SInt16 inValue, char inKind, UInt8 inAlignChar);
    bool operator==(const Ttab& inOther) const = default;
};

/// A tab whose width depends on the text after it.
struct TPendingTab {
    Boolean valid;
    Ttab theTab;
    Fixed tabWidth;
};

union RUVSettings {
    char justData;
    SInt16 tabData;
};

/// The extended form of the 'just' value, marked by the top bit of its first byte.
struct RulerSettings {
    RUVSettings ruvInfo;
    char runaTag;
    char runaValue;
    SInt32 lineWidth;
};

/// The stops of an advanced ruler, in ascending order of position.
class CTabs : public CArray {
public:
    void ITabs();
    SInt16 CountTabs() const { return static_cast<SInt16>(CountElements()); }
    Ttab GetIndTab(SInt16 inIndex) const;
    void SetIndTab(SInt16 inIndex, Ttab inTab);
    OSStatus InsertTab(Ttab inTab);
    void RemoveTab(SInt16 inIndex);
    /// True with the index of a stop at the position; else false with the index of the first stop beyond it.
    bool SearchTab(SInt16 inPosition, SInt16* outIndex) const;
    /// The stop nearest the position, or -1.
    SInt16 SearchNearestTab(SInt16 inPosition) const;
    /// The first stop beyond the start, scaled, or a default stop of the interval.
    Ttab WidthToTab(Fixed inStart, char inDirection, SInt16 inDefaultInterval, SInt16 inNumer, SInt16 inDenom) const;
    Fixed GetTabWidth(Fixed inStart, char inDirection, SInt16 inDefaultInterval, TPendingTab* outPending,
        SInt16 inNumer, SInt16 inDenom) const;
    Fixed CalcPendingTabWidth(const TPendingTab& inPending, Fixed inTrailingWidth, Fixed inRemainingWidth) const;
    bool IsEqual(const CTabs* inOther) const;
    /// A list with the same stops; none when memory runs out.
    CTabs* Duplicate() const;
    /// Frees and deletes a list.
    static void Dispose(CTabs* inTabs);
};

class CRulerObject : public CAttrObject {
public:
    virtual Fixed GetLineLeftBlanks(char inDirection, Boolean inFirstLine, SInt16 inNumer, SInt16 inDenom) const = 0;
    virtual Fixed GetLineRightBlanks(char inDirection, Boolean inFirstLine, SInt16 inNumer, SInt16 inDenom) const = 0;
    virtual Fixed GetTabWidth(
        Fixed inStart, char inDirection, TPendingTab* outPending, SInt16 inNumer, SInt16 inDenom) const = 0;
    virtual void AdjustLineHeight(TLineHeightInfo* ioHeight) const = 0;
    virtual Fixed CalcPendingTabWidth(
        const TPendingTab& inPending, Fixed inTrailingWidth, Fixed inRemainingWidth) const = 0;
};

class CBasicRuler : public CRulerObject {
public:
    static CBasicRuler* Make();
    void IBasicRuler() { IAttrObject(); }

    CAttrObject* CreateNew() const override;
    OSType GetClassId() const override { return kBasicRulerClassID; }
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    /// The extra data points to a direction, or is none.
    void SetDefaults(SInt32 inMessage, void* inExtra) override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override;
    UInt32 GetAttributeFlags(UInt32 inTag) const override;
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;

    Fixed GetLineLeftBlanks(char, Boolean, SInt16, SInt16) const override { return 0; }
    Fixed GetLineRightBlanks(char, Boolean, SInt16, SInt16) const override { return 0; }
    Fixed GetTabWidth(
        Fixed inStart, char inDirection, TPendingTab* outPending, SInt16 inNumer, SInt16 inDenom) const override;
    void AdjustLineHeight(TLineHeightInfo*) const override { }
    Fixed CalcPendingTabWidth(
        const TPendingTab& inPending, Fixed inTrailingWidth, Fixed inRemainingWidth) const override;

    char GetJust() const { return fJust; }
    char GetDirection() const { return fDirection; }
    RUVTab GetDefaultTab() const { return fDefaultTab; }
    SInt32 GetLineWidth() const { return fLineWidth; }
    SInt32 GetJustificationValue() const { return fJustificationValue; }
    SInt32 GetLineFlushValue() const { return fLineFlushValue; }
    UInt32 GetLineLayoutOptions() const { return fLineLineLayoutOptionsValue; }

protected:
    CBasicRuler() = default;
    void SetJustification(UInt8 inByte, const void* inBuffer);
    void SetFlush(SInt32 inFlush);
    /// Reads the optional extension after the default tab and sets the direction from it (not set without one).
    OSStatus ReadDirectionExtension(CStream* ioStream);

    char fJust = kJustLeft;
    char fDirection = kDirectionNotSet;
    RUVTab fDefaultTab = gDefaultTab;
    SInt32 fLineWidth = kRulerValueNotSet;
    SInt32 fJustificationValue = kRulerValueNotSet;
    SInt32 fLineFlushValue = kRulerValueNotSet;
    UInt32 fLineLineLayoutOptionsValue = 0;
};

class CAdvancedRuler : public CBasicRuler {
public:
    static CAdvancedRuler* Make();
    void IAdvancedRuler() { IBasicRuler(); }

    CAttrObject* CreateNew() const override;
    OSType GetClassId() const override { return kAdvancedRulerClassID; }
    void FreeData() override;
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    /// Always takes a copy of the source's tab list, which belongs to the source alone.
    void Assign(const CAttrObject* inSource, Boolean inDuplicate) override;
    void SetDefaults(SInt32 inMessage, void* inExtra) override;
    OSStatus CloneAttribute(UInt32 inTag, void* outBuffer) const override;
    void UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous) override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override;
    UInt32 GetAttributeFlags(UInt32 inTag) const override;
    OSStatus WriteToStream(CStream* ioStream) override;
    OSStatus ReadFromStream(CStream* ioStream) override;

    Fixed GetLineLeftBlanks(char inDirection, Boolean inFirstLine, SInt16 inNumer, SInt16 inDenom) const override;
    Fixed GetLineRightBlanks(char inDirection, Boolean inFirstLine, SInt16 inNumer, SInt16 inDenom) const override;
    Fixed GetTabWidth(
        Fixed inStart, char inDirection, TPendingTab* outPending, SInt16 inNumer, SInt16 inDenom) const override;
    Fixed CalcPendingTabWidth(
        const TPendingTab& inPending, Fixed inTrailingWidth, Fixed inRemainingWidth) const override;

    const CTabs* GetTabs() const { return fTabs; }
    SInt16 GetIndent() const { return fIndent; }

private:
    CAdvancedRuler() = default;
    void TakeTabs(CTabs* inTabs);

    CTabs* fTabs = nullptr;
    SInt16 fIndent = 0;
    SInt16 fLeftMarg = 0;
    SInt16 fRightMarg = 0;
};

/// Ruler update messages of the 'tabs' attribute.
enum : SInt32 {
    kTabsRemoveStop = 1,
    kTabsInsertStop = 2,
    kTabsReplaceStop = 4,
};
