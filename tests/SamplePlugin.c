// A contextual-menu plug-in with two commands, which leaves the ID of the chosen one in the environment. With
// SAMPLE_PLUGIN_MORE set it also offers records whose titles come in other forms, or not at all.

#define _POSIX_C_SOURCE 200809L

#include <Plexa/ContextualMenus.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void AddCommand(OvDescList* ioList, const char* inTitle, SInt32 inCommandID)
{
    // Null until it is made, as it stays when there is no memory to make it.
    OvDesc record;
    OvInitializeDesc(&record);
    OvCreateList(NULL, 0, true, &record);
    OvPutParamPtr(&record, keyContextualMenuName, typeChar, inTitle, (Size)strlen(inTitle));
    OvPutParamPtr(&record, keyContextualMenuCommandID, typeSInt32, &inCommandID, sizeof(inCommandID));
    OvPutDesc(ioList, 0, &record);
    OvDisposeDesc(&record);
}

/// A record with a title of any type, or none for a null title, and the given attributes.
static void AddRecord(OvDescList* ioList, DescType inType, const void* inTitle, Size inSize, SInt32 inAttributes)
{
    OvDesc record;
    OvInitializeDesc(&record);
    OvCreateList(NULL, 0, true, &record);
    if (inTitle != NULL)
        OvPutParamPtr(&record, keyContextualMenuName, inType, inTitle, inSize);
    if (inAttributes != 0)
        OvPutParamPtr(&record, keyContextualMenuAttributes, typeSInt32, &inAttributes, sizeof(inAttributes));
    OvPutDesc(ioList, 0, &record);
    OvDisposeDesc(&record);
}

/// A styled text as a record of its bytes, under a type that is not the record's; with its script when one is given.
static void AddStyledRecord(OvDescList* ioList, DescType inType, const char* inText, const SInt16* inScript)
{
    OvDesc styled, flattened, record;
    OvCreateList(NULL, 0, true, &styled);
    OvPutParamPtr(&styled, 'ktxt', typeChar, inText, (Size)strlen(inText));
    if (inScript != NULL) {
        const SInt16 writingCode[] = { *inScript, 0 };
        OvPutParamPtr(&styled, 'psct', 'intl', writingCode, sizeof(writingCode));
    }
    OvCoerceDesc(&styled, inType, &flattened);
    OvCreateList(NULL, 0, true, &record);
    OvPutParamDesc(&record, keyContextualMenuName, &flattened);
    OvPutDesc(ioList, 0, &record);
    OvDisposeDesc(&record);
    OvDisposeDesc(&flattened);
    OvDisposeDesc(&styled);
}

static void AddMoreRecords(OvDescList* ioList)
{
    enum {
        kSeparatorAttribute = 0x40
    };
    static const UInt16 kThree[] = { 'T', 'r', 'i' };
    static const UInt8 kScriptedText[] = { 0, 0, 0, 0, 'S', 'c', 'r' };
    AddRecord(ioList, typeUnicodeText, kThree, sizeof(kThree), 0);
    AddRecord(ioList, typeChar, NULL, 0, kSeparatorAttribute);
    AddRecord(ioList, 'zzzz', "Odd", 3, kSeparatorAttribute);
    AddRecord(ioList, typeChar, NULL, 0, 0);
    AddRecord(ioList, typeIntlText, kScriptedText, 4, 0);
    AddRecord(ioList, typeIntlText, kScriptedText, sizeof(kScriptedText), 0);
    static const SInt16 kRoman = 0;
    AddStyledRecord(ioList, 'STXT', "Sty", &kRoman);
    AddStyledRecord(ioList, 0x74545854, "Alt", NULL);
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
    if (getenv("SAMPLE_PLUGIN_MORE") != NULL)
        AddMoreRecords(outCommands);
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
