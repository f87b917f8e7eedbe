// The view that lays out and draws the titles of a menu bar. Its parts are the titles, from 1.
#pragma once

#include "Menus/Source/MenuData.h"
#include "Menus/Source/Views/PxMenuView.h"

#include <optional>

class PxMenuBarView : public PxBaseMenuView {
public:
    explicit PxMenuBarView(PxObjectRef inRef);

    static KyStringRef GetClassID();
    static OSStatus Create(const PxRect* inBounds, MenuRef inRootMenu, PxViewRef* outView);

    void InvalidateLayout() { fLayoutInvalid = true; }
    OSStatus GetAvailableSpace(PxRect* outBounds);
    OSStatus GetMenuAtIndex(SInt32 inIndex, MenuRef* outMenu);
    /// The rectangle that the theme gave for the label of the title at a part, while the bar keeps every title's.
    std::optional<PxRect> GetCachedLabelBounds(ControlPartCode inPart) const;

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus Destruct() override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    ControlKind GetKindSelf() override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    OSStatus GetPartBoundsSelf(ControlPartCode inPart, PxRect* outBounds) override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOldFrame, const PxRect& inNewFrame) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;

private:
    struct Title {
        MenuRef menu; ///< Not retained: a menu that leaves the bar must be free to go.
        float contentWidth;
        bool isIcon;
        bool canTruncate;
        float left = 0;
        float width = 0;
        PxRect label {}; ///< Where the theme last put the title's label; current while fLabelsCurrent is set.
    };

    /// Lays the titles out again when the layout is invalid. A failure leaves the bar without titles and the layout
    /// invalid, so that the next request measures again.
    OSStatus EnsureBarLayout();
    OSStatus MeasureTitles();
    void SetTitleExtra(float inTextExtra);
    bool TitlesFit() const;
    void TruncateTitles();

    ControlPartCode CountTitles() const { return static_cast<ControlPartCode>(fTitles.size()); }
    PxRect GetTitleBounds(const Title& inTitle) const;
    void DrawTitle(Title& ioTitle, const PxRect& inBounds, bool inSelected, DwContextRef inContext);

    Ref<MenuData> fRootMenu; ///< Null for the process's own bar; kept while the bar shows it.
    std::vector<Title> fTitles;
    float fLastRight = 0;
    float fCondensedTitleExtra = 0; ///< 0 unless the titles are condensed.
    bool fLayoutInvalid = true;
    /// Every title's label rectangle is kept from the last drawing that drew them all, so that a title that is not
    /// highlighted is drawn without asking the theme again. A new layout forgets them.
    bool fLabelsCurrent = false;
};
