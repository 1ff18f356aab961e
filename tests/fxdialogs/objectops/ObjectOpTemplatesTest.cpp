// Every object-operation dialog opens unclipped, without overlaps and with
// every box named, as a user would see it.
#include "../../ui/UiTest.h"

#include "fxdialogs/objectops/ObjectOpDialogs.h"
#include "ui/core/DialogTemplates.h"

namespace {

class ObjectOpTemplatesTest : public UiTest
{
};

TEST_F(ObjectOpTemplatesTest, EveryTemplateOpensUnclippedAndApart)
{
    RegisterObjectOpDialogTemplates();
    for (int number : {870, 818, 381, 842, 851, 852, 853, 375, 557, 863, 944, 868, 945, 812, 862}) {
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
