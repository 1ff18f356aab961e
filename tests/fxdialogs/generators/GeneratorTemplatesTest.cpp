// Every generator dialog and pane opens unclipped, without overlaps and with
// every box named, as a user would see it.
#include "../../ui/UiTest.h"

#include "fxdialogs/FxDialogs.h"
#include "ui/core/DialogTemplates.h"

namespace {

class GeneratorTemplatesTest : public UiTest
{
};

TEST_F(GeneratorTemplatesTest, EveryTemplateOpensUnclippedAndApart)
{
    RegisterGeneratorDialogTemplates();
    for (int number : {987, 1362, 1382, 1383, 1384, 1387, 1369, 388, 1361, 1373, 1374, 1375, 1376, 1377, 1378, 1381}) {
        ASSERT_NE(GetDialogTemplates().Find(number), nullptr) << number;
        CQN_Dialog dialog;
        ASSERT_TRUE(dialog.CreateModelessWindow(number, nullptr, 0)) << number;
        std::string found;
        for (const std::string& problem : CQN_DialogDriver(dialog).CheckLayout())
            found += "\n  " + problem;
        EXPECT_TRUE(found.empty()) << "template " << number << ":" << found;
    }
}

} // namespace
