// The button and image classes that the registry finds by their identifiers.

#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "TBObjects/PxObjectClass.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>

#include <gtest/gtest.h>

#include <vector>

// Calls the registration entry point of each class and checks that it reports nothing, that it
// returns the expected identifier, and that every class listed for it can be looked up afterwards.
// The rows are independent of each other, and a failure names the identifier concerned.
TEST(ButtonRegistrationTest, EachEntryPointRegistersItsClassesWithoutAReport)
{
    const struct {
        KyStringRef (*entryPoint)();
        // Must not be empty, as back() is called on it. The check box's entry point registers two
        // classes and answers with the second, orvel.PxCheckBoxGroup.
        std::vector<const char*> classIDs; ///< The last one is the answer.
    } rows[] = {
        { _PxPushButtonRegisterClass, { "orvel.PxPushButton" } },
        { _PxCheckBoxRegisterClass, { "orvel.PxCheckBox", "orvel.PxCheckBoxGroup" } },
        { _PxRoundButtonRegisterClass, { "orvel.PxRoundButton" } },
        { _PxRadioButtonRegisterClass, { "orvel.PxRadioButton" } },
        { _PxRadioGroupRegisterClass, { "orvel.PxRadioGroup" } },
        { _PxPopupButtonRegisterClass, { "orvel.PxPopupButton" } },
        { _PxBevelButtonRegisterClass, { "orvel.PxBevelButton" } },
        { _PxDisclosureButtonRegisterClass, { "orvel.PxDisclosureButton" } },
        { _PxDisclosureTriangleRegisterClass, { "orvel.PxDisclosureTriangle" } },
        { _PxIconViewRegisterClass, { "orvel.PxIconView" } },
        { _PxImageWellRegisterClass, { "orvel.PxImageWell" } },
    };
    for (const auto& row : rows) {
        const ReportLog log;
        const KyStringRef answer = row.entryPoint();
        // Counted before the lookups below, so only reports made by the registration matter.
        EXPECT_EQ(log.Reports().size(), 0u) << row.classIDs.back();
        EXPECT_EQ(ToStdString(answer), row.classIDs.back());
        for (const char* classID : row.classIDs)
            EXPECT_NE(PxObjectClass::Lookup(MakeString(classID), false), nullptr) << classID;
    }
}
