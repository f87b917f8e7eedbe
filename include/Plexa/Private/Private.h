// The calls that Plexa exports for its sibling libraries, with the public interface.
#pragma once

#include <Plexa/Plexa.h>

#include <Plexa/Private/AccessibilityPrivate.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ContainerViewPrivate.h>
#include <Plexa/Private/DragPrivate.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/FwXCoderPrivate.h>
#include <Plexa/Private/FwXDecoderPrivate.h>
#include <Plexa/Private/HelpTagsPrivate.h>
#include <Plexa/Private/InterfaceFilesPrivate.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/Private/ListsPrivate.h>
#include <Plexa/Private/MenuBarPrivate.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/Private/PerformancePrivate.h>
#include <Plexa/Private/PxObjectPrivate.h>
#include <Plexa/Private/PxShapePrivate.h>
#include <Plexa/Private/PxTypePrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextEditPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/ThemeTextPrivate.h>
#include <Plexa/Private/ToolbarPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Private/WindowFramesPrivate.h>
#include <Plexa/Private/WindowGeometryPrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/Private/WindowTransitionsPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
