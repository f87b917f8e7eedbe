// The class of views that a classic definition procedure drives: it turns control events into numbered messages.
#pragma once

#include "Controls/Source/PxViewInternal.h"

class ClassicCDEFAdapter : public PxView {
public:
    explicit ClassicCDEFAdapter(PxObjectRef inRef);

    static KyStringRef GetClassID();

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindClassicDefinition }; }

private:
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inControl);
};
