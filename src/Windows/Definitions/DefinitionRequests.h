// The requests that the window object sends its definition, each as a window event.
#pragma once

#include <Plexa/WindowDefinitions.h>

struct ProxyDragImageInfo;
class WindowData;

/// A request without parameters, which is not sent when no handler takes its kind.
OSStatus SendSimpleDefProcEvent(WindowData* inWindow, UInt32 inKind, bool inSendToAll);

void InitWindowDefinition(WindowData* inWindow);
void DisposeWindowDefinition(WindowData* inWindow);

/// Part wNoHit is the whole frame.
void DrawWindowDefinition(WindowData* inWindow, WindowDefPartCode inPart);
void DrawWindowDefinitionInCurrentPort(WindowData* inWindow, WindowDefPartCode inPart);
void DrawWindowDefinitionGrowBox(WindowData* inWindow);

WindowDefPartCode HitTestWindowDefinition(WindowData* inWindow, Point inWindowPoint);
OSStatus GetWindowDefinitionRegion(WindowData* inWindow, WindowRegionCode inCode, RgnHandle ioRegion);
OSStatus GetWindowDefinitionGrowImageRegion(WindowData* inWindow, const Rect* inGrowRect, RgnHandle ioRegion);
OSStatus GetWindowDefinitionFrameMetrics(WindowData* inWindow, Rect* outMetrics);
UInt32 WindowDefinitionGetGrowSides(WindowData* inWindow, Point inGlobalPoint);

void StateChangedWindowDefinition(WindowData* inWindow, UInt32 inFlags);
void ModifiedWindowDefinition(WindowData* inWindow, bool inModified);
void DragHiliteWindowDefinition(WindowData* inWindow, bool inHilite);
/// A width that the definition leaves out stays as it was; the answer says whether a definition took the request.
OSStatus MeasureTitleWindowDefinition(
    WindowData* inWindow, bool inIsUnicode, SInt16* ioFullTitleWidth, SInt16* ioTextWidth, bool* outAnswered = nullptr);
void WindowDefinitionSetupDragProxyImage(WindowData* inWindow, ProxyDragImageInfo* ioImage);

OSStatus WindowDefSetToolbar(WindowData* inWindow, PxToolbarRef inToolbar);
OSStatus WindowDefShowToolbar(WindowData* inWindow, bool inAnimate);
OSStatus WindowDefHideToolbar(WindowData* inWindow, bool inAnimate);
bool WindowDefIsToolbarVisible(WindowData* inWindow);

bool ShouldRecalcRegions(WindowData* inWindow, const Rect* inOriginalStructure, const Rect* inCurrentStructure);

/// Asks the definition for its regions and passes them on to the ports, the views and the server.
OSStatus CalculateWindowRegions(WindowData* inWindow, bool inKeepTopLeft);

/// The definition registered for a resource id, if there is one.
bool GetWindowDefSpec(SInt16 inResID, WindowDefSpec* outSpec);
/// As RegisterWindowDefinition, for any id.
OSStatus RegisterSystemWindowDefinition(SInt16 inResID, const WindowDefSpec* inSpec);
