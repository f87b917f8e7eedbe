// The views of a design file that hold others, and the root of a window's tree.

#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinControl.h"

#include <Plexa/Controls.h>
#include <Plexa/Windows.h>

void FwTalvinContainer::initWithDecoder(FwXDecoderRef inDecoder)
{
    FwTalvinControl::initWithDecoder(inDecoder);
    fSubviews = DecodeObject<FwArray>(inDecoder, KYSTR("subviews"));
}

void FwTalvinContainer::DropReferences()
{
    FwTalvinControl::DropReferences();
    fSubviews = nullptr;
}

bool FwTalvinContainer::HasSubviews() const
{
    bool found = false;
    ForEachSubview([&](FwTalvinControl*) { found = true; });
    return found;
}

ControlRef FwTalvinContainer::createControlHierarchy(WindowRef inWindow, ControlRef inParent)
{
    const ControlRef view = FwTalvinControl::createControlHierarchy(inWindow, inParent);
    ForEachSubview([&](FwTalvinControl* inSubview) { Build(inSubview, inWindow, view); });
    return view;
}

void FwTalvinContainer::blowAwayControlRef()
{
    FwTalvinControl::blowAwayControlRef();
    ForEachSubview(Forget);
}

ControlRef FwTalvinRootControl::newControlRef(WindowRef inWindow)
{
    WindowAttributes attributes = 0;
    GetWindowAttributes(inWindow, &attributes);
    ControlRef root = nullptr;
    // A window that already has a root, as one does once any control has been made in it, refuses a second. The
    // build then takes that root, as it takes a compositing window's, so that the root object's settings go to the
    // root that its subviews land in. Only a window that has no root and cannot make one leaves the view null.
    if ((attributes & kWindowCompositingAttribute) != 0 || CreateRootControl(inWindow, &root) != noErr)
        GetRootControl(inWindow, &root);
    return root;
}

const FwMakeFunction makeFwTalvinRootControl = MakeFwObject<FwTalvinRootControl>;
