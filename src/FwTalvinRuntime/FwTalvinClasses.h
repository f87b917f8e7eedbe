// The make functions of the classes that a design file names, each giving an object with the class's defaults.
#pragma once

#include "FwTalvinRuntime/FwObject.h"

// A const variable at namespace scope is private to its source file unless it is declared extern.
// The sources that define these pointers therefore have to include this header, or the definitions
// would stay local and users of the names would fail to link. A new class needs a line here and a
// definition beside the class.
extern const FwMakeFunction makeFwTalvinWindow;
extern const FwMakeFunction makeFwTalvinRootControl;
extern const FwMakeFunction makeFwTalvinPxLayoutInfo;

extern const FwMakeFunction makeFwTalvinButton;
extern const FwMakeFunction makeFwTalvinBevelButton;
// The check box and the radio button come from one class template, but each has its own make
// function.
extern const FwMakeFunction makeFwTalvinCheckBox;
extern const FwMakeFunction makeFwTalvinRadioButton;
// The group makes its own radio buttons directly, without going through makeFwTalvinRadioButton.
extern const FwMakeFunction makeFwTalvinRadioGroup;
extern const FwMakeFunction makeFwTalvinRoundButton;
extern const FwMakeFunction makeFwTalvinDisclosureButton;
extern const FwMakeFunction makeFwTalvinTriangle;
extern const FwMakeFunction makeFwTalvinPopupButton;
extern const FwMakeFunction makeFwTalvinPopupArrow;

extern const FwMakeFunction makeFwTalvinChasingArrows;
extern const FwMakeFunction makeFwTalvinClock;
extern const FwMakeFunction makeFwTalvinLittleArrows;
extern const FwMakeFunction makeFwTalvinProgressBar;
extern const FwMakeFunction makeFwTalvinRelevanceBar;
extern const FwMakeFunction makeFwTalvinScrollBar;
extern const FwMakeFunction makeFwTalvinSlider;
extern const FwMakeFunction makeFwTalvinPlacard;
extern const FwMakeFunction makeFwTalvinSeparator;
extern const FwMakeFunction makeFwTalvinWindowHeader;

extern const FwMakeFunction makeFwTalvinStaticText;
extern const FwMakeFunction makeFwTalvinEditText;
extern const FwMakeFunction makeFwTalvinComboBox;
extern const FwMakeFunction makeFwTalvinSearchField;
extern const FwMakeFunction makeFwTalvinTextView;
extern const FwMakeFunction makeFwTalvinIcon;
extern const FwMakeFunction makeFwTalvinPicture;
extern const FwMakeFunction makeFwTalvinImageWell;
extern const FwMakeFunction makeFwTalvinImageView;
extern const FwMakeFunction makeFwTalvinPxMovieView;

extern const FwMakeFunction makeFwTalvinDBListView;
extern const FwMakeFunction makeFwTalvinDBListViewColumn;
extern const FwMakeFunction makeFwTalvinDBColumnView;

extern const FwMakeFunction makeFwTalvinCustom;
extern const FwMakeFunction makeFwTalvinPxView;

extern const FwMakeFunction makeFwTalvinGroupBox;
extern const FwMakeFunction makeFwTalvinTab;
extern const FwMakeFunction makeFwTalvinScrollView;
extern const FwMakeFunction makeFwTalvinUserPane;
extern const FwMakeFunction makeFwTalvinSegmentView;
// A segment is not a view: it holds the settings of one part of a segment view, which reads it
// from its array of segments.
extern const FwMakeFunction makeFwTalvinSegment;
