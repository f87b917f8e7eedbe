// Script systems: their variables and international resources, and legacy text examined, compared and recased.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

enum PX_TYPED(ScriptCode) {
    smAllScripts = -3,
    smCurrentScript = -2,
    smSystemScript = -1,
    smRoman = 0,
    smJapanese = 1,
    smTradChinese = 2,
    smKorean = 3,
    smArabic = 4,
    smHebrew = 5,
    smGreek = 6,
    smCyrillic = 7,
    smRSymbol = 8,
    smDevanagari = 9,
    smGurmukhi = 10,
    smGujarati = 11,
    smOriya = 12,
    smBengali = 13,
    smTamil = 14,
    smTelugu = 15,
    smKannada = 16,
    smMalayalam = 17,
    smSinhalese = 18,
    smBurmese = 19,
    smKhmer = 20,
    smThai = 21,
    smLao = 22,
    smGeorgian = 23,
    smArmenian = 24,
    smSimpChinese = 25,
    smTibetan = 26,
    smMongolian = 27,
    smEthiopic = 28,
    smCentralEuroRoman = 29,
    smVietnamese = 30,
    smExtArabic = 31,
    smUninterp = 32,
    smUnicodeScript = 126,
};

enum PX_TYPED(LangCode) {
    scriptDefLang = -7,
    scriptCurLang = -6,
    currentDefLang = -5,
    currentCurLang = -4,
    systemDefLang = -3,
    systemCurLang = -2,
    langEnglish = 0,
    langHebrew = 10,
    langJapanese = 11,
    langArabic = 12,
    langGreek = 14,
    langTradChinese = 19,
    langThai = 22,
    langKorean = 23,
    langPolish = 25,
    langRussian = 32,
    langSimpChinese = 33
};

enum PX_TYPED(OSStatus) {
    smBadVerb = -1,
    smBadScript = -2
};

/// The script manager's variables.
enum PX_TYPED(SInt16) {
    smVersion = 0,
    smMunged = 2,
    smEnabled = 4,
    smBidirect = 6,
    smFontForce = 8,
    smIntlForce = 10,
    smSysScript = 18,
    smLastScript = 20,
    smKeyScript = 22,
    smHasTwoByteScript = 36, ///< nonzero when a script with two-byte characters is installed
    smGenFlags = 30,         ///< bit 30: the user wants a split caret where directions meet
    smKCHRCache = 38,
    smRegionCode = 40,
    smKeyDisableState = 42,
};

/// The variables of each script. Those named for a family and a size hold the family in the high half.
enum PX_TYPED(SInt16) {
    smScriptVersion = 0,
    smScriptMunged = 2,
    smScriptEnabled = 4,
    smScriptRight = 6,
    smScriptJust = 8,
    smScriptRedraw = 10,
    smScriptSysFond = 12,
    smScriptAppFond = 14,
    smScriptNumber = 16,
    smScriptDate = 18,
    smScriptSort = 20,
    smScriptFlags = 22,
    smScriptToken = 24,
    smScriptEncoding = 26,
    smScriptLang = 28,
    smScriptNumDate = 30,
    smScriptKeys = 32,
    smScriptIcon = 34,
    smScriptMonoFondSize = 78,
    smScriptPrefFondSize = 80,
    smScriptSmallFondSize = 82,
    smScriptSysFondSize = 84,
    smScriptAppFondSize = 86,
    smScriptHelpFondSize = 88,
};

/// The bits of a script's flags (smScriptFlags).
enum PX_TYPED(SInt32) {
    kScriptFlagSingleByte = 2 ///< every character of the script is one byte
};

/// A variable's value (smKCHRCache holds a pointer); 0 for an unknown selector or script.
PLEXA_EXPORT intptr_t GetScriptManagerVariable(SInt16 inSelector);
PLEXA_EXPORT OSErr SetScriptManagerVariable(SInt16 inSelector, intptr_t inValue);
PLEXA_EXPORT SInt32 GetScriptVariable(ScriptCode inScript, SInt16 inSelector);
PLEXA_EXPORT OSErr SetScriptVariable(ScriptCode inScript, SInt16 inSelector, SInt32 inValue);

/// -1 when the system script runs right to left, else 0.
PLEXA_EXPORT SInt16 GetSysDirection(void);
/// Sets the process's system direction, 0 left to right or -1 right to left, over the system script's.
PLEXA_EXPORT void SetSysDirection(SInt16 inDirection);

/// The script in whose range of IDs a font family lies. FontToScript answers the system script for one not enabled.
PLEXA_EXPORT ScriptCode Font2RealScript(SInt16 inFamily);
PLEXA_EXPORT ScriptCode FontToScript(SInt16 inFamily);

/// The script of the current port's font, as FontToScript gives it; the system script when there is no port.
PLEXA_EXPORT ScriptCode FontScript(void);

/// How numbers, short dates and times are written: the 'itl0' resource.
typedef struct Intl0Rec {
    char decimalPt, thousSep, listSep, currSym1, currSym2, currSym3;
    UInt8 currFmt, dateOrder, shrtDateFmt;
    char dateSep;
    UInt8 timeCycle, timeFmt;
    char mornStr[4]; ///< The markers and suffixes end at a zero, or after four bytes.
    char eveStr[4];
    char timeSep;
    char time1Suff, time2Suff, time3Suff, time4Suff, time5Suff, time6Suff, time7Suff, time8Suff;
    UInt8 metricSys;
    SInt16 intl0Vers;
} Intl0Rec;
typedef Intl0Rec** Intl0Hndl;

enum PX_TYPED(UInt8) {
    kDateOrderMDY = 0,
    kDateOrderDMY,
    kDateOrderYMD,
    kDateOrderMYD,
    kDateOrderDYM,
    kDateOrderYDM
};
enum PX_TYPED(UInt8) {
    dayLdingZ = 0x20,
    mntLdingZ = 0x40,
    kDateShowsCentury = 0x80
};
enum PX_TYPED(UInt8) {
    timeCycle24 = 0,
    timeCycleZero = 1,
    timeCycle12 = 255
};
enum PX_TYPED(UInt8) {
    secLeadingZ = 0x20,
    minLeadingZ = 0x40,
    hrLeadingZ = 0x80
};
enum PX_TYPED(SInt16) {
    smWordSelectTable = 0,
    smWordWrapTable = 1,
    smNumberPartsTable = 2,
    smUnTokenTable = 3
};

/// The resource 'itl0' + inNumber, which stays the system's, or null. The system has only 'itl0', which follows the
/// user's locale (LC_ALL, LC_TIME, LANG) unless an open resource file has one with ID 0.
PLEXA_EXPORT Handle GetIntlResource(SInt16 inNumber);

/// Where a table lies in a script's 'itl4' resource, whose ID is the script's smScriptToken; a null handle for none.
PLEXA_EXPORT void GetIntlResourceTable(
    ScriptCode inScript, SInt16 inTable, Handle* outHandle, SInt32* outOffset, SInt32* outLength);

enum PX_TYPED(SInt16) {
    smFirstByte = -1,
    smSingleByte = 0,
    smLastByte = 1
};

/// For each byte value, 1 when it begins a two-byte character of the script, else 0; a script that is not installed
/// parses as Roman.
typedef char CharByteTable[256];
PLEXA_EXPORT Boolean FillParseTable(CharByteTable outTable, ScriptCode inScript);

/// What the byte at an offset is; the text must start at a character.
PLEXA_EXPORT SInt16 CharacterByteType(const void* inText, SInt16 inOffset, ScriptCode inScript);

enum PX_TYPED(SInt16) {
    smcTypeMask = 0x000F,
    smcClassMask = 0x0F00,
    smCharPunct = 0,
    smCharAscii = 1,
    smCharExtAscii = 7,
    smPunctNormal = 0,
    smPunctNumber = 0x0100,
    smPunctSymbol = 0x0200,
    smPunctBlank = 0x0300,
    smCharRight = 0x2000,
    smCharUpper = 0x4000,
};

/// The type, class, direction and case of the character at an offset.
PLEXA_EXPORT SInt16 CharacterType(const void* inText, SInt16 inOffset, ScriptCode inScript);

/// Change the case of text in place.
PLEXA_EXPORT void LowercaseText(void* ioText, SInt16 inLength, ScriptCode inScript);
PLEXA_EXPORT void UppercaseText(void* ioText, SInt16 inLength, ScriptCode inScript);

/// Compare Roman counted strings; the order is -1, 0 or 1.
PLEXA_EXPORT SInt16 RelString(
    ConstStr255Param inFirst, ConstStr255Param inSecond, Boolean inCaseSensitive, Boolean inDiacriticSensitive);
PLEXA_EXPORT Boolean EqualString(
    ConstStr255Param inFirst, ConstStr255Param inSecond, Boolean inCaseSensitive, Boolean inDiacriticSensitive);
/// 0 when the two texts hold the same bytes, 1 otherwise. The international resource, which may be null, is unused.
PLEXA_EXPORT SInt16 IdenticalText(
    const void* inFirst, const void* inSecond, SInt16 inFirstLength, SInt16 inSecondLength, Handle inIntlParam);

/// Order, as -1, 0 or 1: the system script first and the others by code; languages by code; texts by script, then
/// by language, then as a dictionary would. The Sys form ignores what the application has set.
PLEXA_EXPORT SInt16 ScriptOrder(ScriptCode inFirst, ScriptCode inSecond);
PLEXA_EXPORT SInt16 LanguageOrder(LangCode inFirst, LangCode inSecond);
PLEXA_EXPORT SInt16 TextOrder(const void* inFirst, const void* inSecond, SInt16 inFirstLength, SInt16 inSecondLength,
    ScriptCode inFirstScript, ScriptCode inSecondScript, LangCode inFirstLanguage, LangCode inSecondLanguage);
PLEXA_EXPORT SInt16 IUTextOrderSys(const void* inFirst, const void* inSecond, SInt16 inFirstLength,
    SInt16 inSecondLength, ScriptCode inFirstScript, ScriptCode inSecondScript, LangCode inFirstLanguage,
    LangCode inSecondLanguage);

/// Order, as -1, 0 or 1, of two counted strings: by script, by language, then as a dictionary would.
PLEXA_EXPORT SInt16 StringOrder(ConstStr255Param inFirst, ConstStr255Param inSecond, ScriptCode inFirstScript,
    ScriptCode inSecondScript, LangCode inFirstLanguage, LangCode inSecondLanguage);

/// A script's international resource 'itl0' + inNumber of id inID, or for -1 the one that the script's variables
/// name (numbers 0, 1, 2 and 4); null for none. Every installed script has a sorting resource 'itl2'.
PLEXA_EXPORT Handle IUGetItlScript(SInt16 inNumber, ScriptCode inScript, SInt16 inID);

/// Order, as -1, 0 or 1, of two texts by a sorting resource, case and accents not counting; by the user's
/// dictionary order when the resource is not one.
PLEXA_EXPORT SInt16 IUMagWPString(
    const void* inFirst, const void* inSecond, SInt16 inFirstLength, SInt16 inSecondLength, Handle inItl2);

/// The script services' language map and script map, as words: the highest code, the default, then for each code
/// from 0 an order and the language's script (the script's language). They live as long as the process.
PLEXA_EXPORT const SInt16* LMGetLangMapPtr(void);
PLEXA_EXPORT const SInt16* LMGetScriptMapPtr(void);

/// The installed scripts in the script services' order, as words: the count, then the script codes.
PLEXA_EXPORT const SInt16* LMGetItlSysCachePtr(void);

/// The application's restriction of key switching: a state code, which becomes the smKeyDisableState variable, the
/// allowed scripts as bits, and the Unicode script's flags.
PLEXA_EXPORT void LMSetKeyboardSwitchingState(UInt8 inState, UInt32 inScripts, UInt32 inUnicode);

/// Convert between a number and its decimal digits.
PLEXA_EXPORT void NumToString(SInt32 inNumber, StringPtr outString);
PLEXA_EXPORT void StringToNum(ConstStr255Param inString, SInt32* outNumber);

/// A number format as StringToFormatRec compiles it: how many digits stand on each side of the decimal point,
/// always or only where they count, and whether the whole part is grouped by thousands.
typedef struct NumberFormatRec {
    UInt8 version;
    UInt8 integerZeros;
    UInt8 fractionZeros;
    UInt8 fractionDigits;
    Boolean groupsThousands;
} NumberFormatRec;

typedef SInt16 NumberFormatStatus;
enum PX_TYPED(SInt16) {
    fFormatOK = 0,
    fFormatEmpty,         ///< the format has no digit places
    fFormatUnknownSymbol, ///< a character that is neither a digit place nor a symbol of the number parts
    fFormatTwoDecimalPoints,
    fFormatTooManyDigits,  ///< more places than a double holds digits
    fFormatBadNumberParts, ///< no table, one too short, or one without its version or its symbols
    fFormatNotCompiled,    ///< no record, or one that StringToFormatRec did not make
    fFormatValueNotFinite,
    fFormatTextTooLong ///< the number needs more than 255 characters
};

/// Compiles a format of digit places, '0' for one always shown and '#' for one shown where it counts, with the
/// decimal point and the thousands separator of a number parts table (the 172 bytes that GetIntlResourceTable
/// finds as smNumberPartsTable). The record is left as it was unless the answer is fFormatOK.
PLEXA_EXPORT NumberFormatStatus StringToFormatRec(
    ConstStr255Param inFormat, const void* inParts, SInt32 inPartsLength, NumberFormatRec* outFormat);

/// Writes a number by a compiled format, rounded to its decimal places (a tie to the even digit), with the symbols of
/// the number parts. On any answer but fFormatOK the string is empty.
PLEXA_EXPORT NumberFormatStatus ExtendedToString(
    double inValue, const NumberFormatRec* inFormat, const void* inParts, SInt32 inPartsLength, Str255 outString);

/// The international cache: per script, copies of its 'itl0', 'itl1', 'itlb' and 'itlc' resources as stored
/// (big-endian), taken from the resources when a script is first asked for. Part of a copy is read or written at
/// an offset; paramErr when the range lies outside it, resNotFound for a script without that resource.
PLEXA_EXPORT OSStatus IntlGetCache(ScriptCode inScript, ResType inType, SInt32 inOffset, Size* ioSize, void* outBuffer);
PLEXA_EXPORT OSStatus IntlSetCache(
    ScriptCode inScript, ResType inType, SInt32 inOffset, Size inSize, const void* inBytes);

/// Runs the registered initialisation of the cache's values once; answers whether it has run before.
PLEXA_EXPORT Boolean IntlIsInitIntlValueDone(void);

/// The whole cache as one block, which the caller disposes of with DisposePtr; null and 0 when it holds nothing.
PLEXA_EXPORT void IntlGetInitValues(Ptr* outBlock, Size* outSize);
/// Replaces the cache by a block that IntlGetInitValues made; paramErr, and the cache as it was, for a block that
/// is not one.
PLEXA_EXPORT OSStatus IntlSetInitValues(const void* inBlock, Size inSize);

/// What the script services above the platform give it when the library is loaded.
typedef struct ScriptHLProcs {
    SInt16 (*getFontFromPort)(void);
    ScriptCode (*getFontScript)(SInt16 inFamily);
    OSStatus (*initialize)(void);
    OSStatus (*initIntlValue)(void);
    void (*swapKeyboard)(void);
    /// Given once the high-level initialisation has run: the scripts that have fonts, each slot given its first
    /// family, and whether a family can be used.
    UInt32 (*getScriptFontFlags)(SInt16* ioFontArray);
    Boolean (*scriptFontValidator)(SInt16 inFontID);
} ScriptHLProcs;

/// Keeps the procedures. The high-level initialisation runs once, as the international values are first asked for.
PLEXA_EXPORT void SMRegisterHighLevelProcs(const ScriptHLProcs* inProcs);
PLEXA_EXPORT const ScriptHLProcs* SMGetHighLevelProcs(void);

/// The scripts that some installed font family can show, as bits 0 to 31.
PLEXA_EXPORT UInt32 FOGetFontFamilyScriptFlags(void);

PX_END_C
