// The classic definitions that are registered by id, and how a control remembers which one it was made from.
#pragma once

#include <Plexa/ControlDefProcs.h>

#include <optional>

struct CustomControlDefinition {
    SInt32 resID;
    ControlDefSpec defSpec;
    ControlCNTLToCollectionUPP conversionProc;
};

/// A proc id is a definition id times this, plus a variant.
constexpr SInt16 kVariantsPerDefinition = 16;

/// The property that holds a control's proc id.
constexpr OSType kControlArchivingCreator = 'arch';
constexpr OSType kControlProcIDTag = 'proc';

/// The CustomControlDefinition in the event that initialises a control from an archive.
constexpr OSType kEventParamCustomControlDefinition = 'cust';
constexpr OSType typeCustomControlDefinition = 'cntl';

/// The variant in the event that initialises a view of a classic procedure, so that its first message has it.
constexpr OSType kEventParamControlVariant = 'cvar';

std::optional<CustomControlDefinition> FindControlDefinition(SInt16 inID);

/// Stores a definition under its id, in place of one stored there before; a null definition takes the id's away.
OSStatus RegisterControlDefinitionInternal(
    SInt16 inID, const ControlDefSpec* inDefinition, ControlCNTLToCollectionUPP inConversionProc);

/// Makes a visible view of a definition that is known to be complete. The parent may be null. A classic procedure
/// is called with the variant from its first message on.
OSStatus CreateCustomControlInternal(ControlRef inParent, const Rect* inBounds, const ControlDefSpec* inDefinition,
    Collection inInitData, ControlRef* outControl, ControlVariant inVariant = 0);
