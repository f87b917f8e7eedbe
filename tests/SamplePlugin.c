// A contextual-menu plug-in with two commands, which leaves the ID of the chosen one in the environment.

#define _POSIX_C_SOURCE 200809L

#include <Plexa/ContextualMenus.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void AddCommand(OvDescList* ioList, const char* inTitle, SInt32 inCommandID)
{
    OvDesc record;
    OvCreateList(NULL, 0, true, &record);
    OvPutParamPtr(&record, keyContextualMenuName, typeChar, inTitle, (Size)strlen(inTitle));
    OvPutParamPtr(&record, keyContextualMenuCommandID, typeSInt32, &inCommandID, sizeof(inCommandID));
    OvPutDesc(ioList, 0, &record);
    OvDisposeDesc(&record);
}

static SInt32 QueryInterface(void* inInstance, KyUUIDBytes inInterfaceID, void** outInterface)
{
    (void)inInterfaceID;
    *outInterface = inInstance;
    return noErr;
}

static UInt32 Count(void* inInstance)
{
    return inInstance != NULL;
}

static OSStatus ExamineContext(void* inInstance, const OvDesc* inContext, OvDescList* outCommands)
{
    (void)inInstance, (void)inContext;
    AddCommand(outCommands, "First", 11);
    AddCommand(outCommands, "", 99);
    AddCommand(outCommands, "Second", 22);
    return noErr;
}

static OSStatus HandleSelection(void* inInstance, OvDesc* inContext, SInt32 inCommandID)
{
    (void)inInstance, (void)inContext;
    char text[16];
    snprintf(text, sizeof(text), "%d", inCommandID);
    return setenv("SAMPLE_PLUGIN_CHOICE", text, true);
}

PLEXA_EXPORT void* MakeSamplePlugin(KyAllocatorRef inAllocator, KyUUIDRef inType)
{
    static const ContextualMenuInterfaceStruct kTable = { NULL, QueryInterface, Count, Count, ExamineContext,
        HandleSelection, NULL };
    static const ContextualMenuInterfaceStruct* sInstance = &kTable;
    (void)inAllocator, (void)inType;
    return &sInstance;
}
