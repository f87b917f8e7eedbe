// Actions, their when elements and the terminators: the keys whose result depends on the keys typed before them.

#include "Keyboards/Source/Compiler/UchrElements.h"
#include "Support/KyValues.h"

#include <Platform/KyString.h>

#include <algorithm>

namespace Uchr {

namespace {

constexpr const char* kNoneState = "none";

/// Digits read as a number that cannot overflow; a state this large fails the state limit later.
SInt64 DigitsValue(const std::string& inDigits)
{
    constexpr SInt64 kCeiling = INT32_MAX;
    SInt64 value = 0;
    for (const char digit : inDigits)
        value = std::min(value * 10 + (digit - '0'), kCeiling);
    return value;
}

}

OSStatus XMLKeyboard::AddAction(const std::string& inName, std::unique_ptr<XMLAction> inAction)
{
    if (!actions)
        actions.emplace();
    if (actions->contains(inName))
        return UchrLog("More than one action with name \"%@\"\n", inName), kFailed;
    inAction->index = static_cast<SInt32>(nextAvailableActionIndex++);
    actionsByIndex.push_back(inAction.get());
    actions->emplace(inName, std::move(inAction));
    return noErr;
}

OSStatus XMLActions::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (inInfo->isEmpty)
        return UchrLog("actions element cannot be empty\n"), kFailed;
    return XMLElement::Parse(inTree, inInfo);
}

OSStatus XMLActions::ParseAttribute(const std::string& inName, KyStringRef)
{
    UchrLog("Unknown attribute \"%@\" on actions element\n", inName);
    return kFailed;
}

OSStatus XMLActions::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "action")
        return UchrLog("Unexpected element \"%@\" in actions element\n", inTag), kFailed;
    auto action = std::make_unique<XMLAction>(keyboard);
    if (const OSStatus status = action->Parse(inTree, inInfo); status != noErr)
        return status;
    if (!action->name)
        return UchrLog("Global action must have a name\n"), kFailed;
    const std::string name = *action->name;
    return keyboard.AddAction(name, std::move(action));
}

XMLAction::~XMLAction() = default;

OSStatus XMLAction::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (inInfo->isEmpty)
        return UchrLog("action element cannot be empty\n"), kFailed;
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    if (!stateEntries)
        return UchrLog("action element cannot be empty\n"), kFailed;
    return noErr;
}

OSStatus XMLAction::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName != "id")
        return UchrLog("Unknown attribute \"%@\" on action element\n", inName), kFailed;
    name = ToStdString(inValue);
    return noErr;
}

OSStatus XMLAction::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "when")
        return UchrLog("Unexpected element \"%@\" in action element\n", inTag), kFailed;
    auto when = std::make_unique<XMLWhen>(keyboard);
    if (const OSStatus status = when->Parse(inTree, inInfo); status != noErr)
        return status;
    hasRangeEntries = hasRangeEntries || when->isRange;
    if (!stateEntries)
        stateEntries.emplace();
    stateEntries->push_back(std::move(when));
    return noErr;
}

OSStatus XMLWhen::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName == "state") {
        curState = ToStdString(inValue);
    } else if (inName == "next") {
        nextState = ToStdString(inValue);
    } else if (inName == "output") {
        charData = CreateProcessedOutputString(inValue, keyboard, false);
    } else if (inName == "through") {
        curStateEnd = KyStringGetIntValue(inValue);
        isRange = true;
    } else if (inName == "multiplier") {
        deltaMultiplier = static_cast<SInt16>(KyStringGetIntValue(inValue));
        isRange = true;
    } else {
        return UchrLog("Unknown attribute \"%@\" on when element\n", inName), kFailed;
    }
    return noErr;
}

OSStatus XMLWhen::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (!inInfo->isEmpty)
        return UchrLog("when element must be empty\n"), kFailed;
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    if (!curState)
        return UchrLog("when element must have state attribute\n"), kFailed;

    OSStatus status = noErr;
    const auto fail = [&](const char* inMessage) {
        UchrLog(inMessage);
        status = kFailed;
    };
    if (*curState == kNoneState)
        curStateStart = 0;
    else if (IsNumeric(*curState))
        curStateStart = DigitsValue(*curState);
    else
        keyboard.namedStates.try_emplace(*curState, -1);
    const bool numericState = curStateStart >= 0;
    if (curStateStart == 0 && isRange)
        fail("when element specifies state \"none\" (zero) and is a range\n");
    if (curStateStart != 0 && nextState)
        isRange = true;
    if (HasThrough() && !numericState)
        fail("when element specifying a range must specify state numerically\n");
    if (numericState && HasThrough() && *curStateEnd < curStateStart)
        fail("when element has invalid range\n");
    // The states are small, the multiplier 16 bits: this stays far inside 64 bits.
    if (deltaMultiplier < 0)
        fail("when element has a negative multiplier\n");

    SInt64 highest = std::max(curStateEnd.value_or(0), curStateStart);
    const bool numericNext = nextState && IsNumeric(*nextState);
    if (numericNext) {
        nextStateNum = DigitsValue(*nextState);
        const SInt64 span = HasThrough() && numericState ? *curStateEnd - curStateStart : 0;
        highest = std::max(highest, nextStateNum + span * deltaMultiplier);
    }
    if (nextState && !numericNext && HasThrough() && *curStateEnd != curStateStart)
        fail("when element specifying range must have numeric next state\n");
    if (highest >= keyboard.nextAvailableState)
        keyboard.nextAvailableState = highest + 1;
    const bool plainStep = !HasThrough() && deltaMultiplier == 1;
    if (isRange && !plainStep && charData && charData->size() > 1)
        fail("when element with range or multiplier cannot have anonymous character sequence\n");
    return status;
}

OSStatus XMLWhen::ResolveState()
{
    if (curStateStart < 0) {
        const auto found = keyboard.namedStates.find(*curState);
        if (found == keyboard.namedStates.end() || found->second <= 0)
            return UchrLog("Reference to undefined state \"%@\"\n", *curState), kFailed;
        curStateStart = found->second;
    }
    if (nextState && !IsNumeric(*nextState)) {
        const auto found = keyboard.namedStates.find(*nextState);
        if (found == keyboard.namedStates.end())
            return UchrLog("Reference to undefined next state \"%@\"\n", *nextState), kFailed;
        nextStateNum = found->second;
    }
    return noErr;
}

OSStatus XMLTerminators::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (inInfo->isEmpty)
        return UchrLog("terminators element cannot be empty\n"), kFailed;
    return XMLElement::Parse(inTree, inInfo);
}

OSStatus XMLTerminators::ParseAttribute(const std::string& inName, KyStringRef)
{
    UchrLog("Unknown attribute \"%@\" on terminators element\n", inName);
    return kFailed;
}

OSStatus XMLTerminators::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "when")
        return UchrLog("Unexpected element \"%@\" in terminators element\n", inTag), kFailed;
    auto when = std::make_unique<XMLWhen>(keyboard);
    if (const OSStatus status = when->Parse(inTree, inInfo); status != noErr)
        return status;
    if (when->isRange || when->curStateStart == 0 || !when->charData)
        return UchrLog("non-terminal or state 0 when element in terminators section\n"), kFailed;
    keyboard.terminators->push_back(std::move(when));
    return noErr;
}

}
