// Making a control from a classic proc id, or from a template resource.
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Source/Classic/ControlRegistry.h"
#include "Controls/Source/Classic/StandardProcIDs.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Collections.h>
#include <Plexa/Controls.h>

#include <cstring>

namespace {

constexpr ResType kControlTemplateResourceType = 'CNTL';

ControlVariant VariantOf(SInt16 inProcID)
{
    return inProcID & (kVariantsPerDefinition - 1);
}

/// Some applications pass the address of an object of theirs in place of a title.
bool IsToleratedBogusTitle(ConstStr255Param inTitle)
{
    constexpr std::string_view kObjectMark = "objd";
    return std::strncmp(reinterpret_cast<const char*>(inTitle), kObjectMark.data(), kObjectMark.size()) == 0
        && ShouldTolerateBogusTitlesInNewControl();
}

void FinishStandardControl(
    const StandardControl& inMade, const ClassicControlRequest& inRequest, ConstStr255Param inTitle, bool inVisible)
{
    const ControlRef control = inMade.control;
    SetControlVariant(control, VariantOf(inRequest.procID));
    SetControlVisibility(control, false, false);
    if (inMade.needsValues) {
        SetControlValue(control, inRequest.value);
        SetControlMinimum(control, inRequest.minimum);
        SetControlMaximum(control, inRequest.maximum);
    }
    if (inMade.needsTitle && inRequest.title != nullptr)
        SetControlTitle(control, inTitle);
    SetControlReference(control, inRequest.refCon);
    if (inVisible)
        SetControlVisibility(control, true, true);
}

ControlRef CreateRegisteredControl(const ClassicControlRequest& inRequest, ConstStr255Param inTitle, bool inVisible)
{
    const auto definition = FindControlDefinition(inRequest.procID / kVariantsPerDefinition);
    PX_REQUIRE(definition.has_value(), "CantFindCustomDefSpec", ControlRef {});
    const Owned<Collection, DisposeCollection> data(NewCollection());
    PX_REQUIRE(data != nullptr, "CantAllocateCollection", ControlRef {});

    if (definition->conversionProc != nullptr) {
        const OSStatus status =
            InvokeControlCNTLToCollectionUPP(inRequest.bounds, inRequest.value, inVisible, inRequest.maximum,
                inRequest.minimum, inRequest.procID, inRequest.refCon, inTitle, data, definition->conversionProc);
        if (PX_VERIFY(status, "CantConvertCNTLToCollection") != noErr)
            return nullptr;
    }
    // The definition learns its variant with its first message, as when the same control is unarchived.
    const ControlRef parent = CreateRootIfNotComposited(inRequest.window);
    ControlRef control = nullptr;
    if (CreateCustomControlInternal(
            parent, inRequest.bounds, &definition->defSpec, data, &control, VariantOf(inRequest.procID))
        != noErr)
        return nullptr;
    SetControlProperty(
        control, kControlArchivingCreator, kControlProcIDTag, sizeof(inRequest.procID), &inRequest.procID);
    SetControlVariant(control, VariantOf(inRequest.procID));
    return control;
}

}

ControlRef NewControl(WindowRef inWindow, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible,
    SInt16 inValue, SInt16 inMinimum, SInt16 inMaximum, SInt16 inProcID, PxRefCon inRefCon)
try {
    Ref<KyStringRef> title;
    if (inTitle != nullptr) {
        title = Adopted(TBStringCreateWithPascalString(inTitle, GetApplicationTextEncoding(), true));
        PX_REQUIRE(title != nullptr || IsToleratedBogusTitle(inTitle), "CantCreateKyTitle", ControlRef {});
    }

    ClassicControlRequest request { inWindow, inBounds, title, inValue, inMinimum, inMaximum, inProcID, inRefCon };
    const std::optional<StandardControl> standard = CreateStandardControl(request);
    if (!standard)
        return CreateRegisteredControl(request, inTitle, inVisible);
    if (standard->control != nullptr)
        FinishStandardControl(*standard, request, inTitle, inVisible);
    return standard->control;
}
PX_CATCH(nullptr)

ControlRef GetNewControl(SInt16 inResourceID, WindowRef inWindow)
try {
    BigEndianReader reader(BytesOfControlResource(kControlTemplateResourceType, inResourceID));
    const Rect bounds = reader.Read<Rect>();
    const SInt16 value = reader.Read<SInt16>();
    const bool visible = reader.Read<UInt8>() != 0;
    reader.Skip(1);
    const SInt16 maximum = reader.Read<SInt16>(), minimum = reader.Read<SInt16>(), procID = reader.Read<SInt16>();
    const SInt32 refCon = reader.Read<SInt32>();
    Str255 title {};
    reader.ReadCountedString(title);
    if (!reader.Ok())
        return nullptr;

    const ControlRef control = NewControl(inWindow, &bounds, title, false, value, minimum, maximum, procID, refCon);
    if (control != nullptr && visible)
        ShowControl(control);
    return control;
}
PX_CATCH(nullptr)
