// With a larger interface font, as a desktop's settings may give it, every
// dialog and pane lays out from its fonts' metrics: no label or box cuts its
// text, no control lies outside its parent and no pane is squeezed below its
// contents.
#include "objectops/ObjectOpsTest.h"

#include <QApplication>
#include <QFont>

#include "foundation/system/SystemInfo.h"
#include "fxdialogs/FxDialogs.h"
#include "fxdialogs/datasource/TemplateDialog.h"
#include "fxdialogs/datasource/TemplateSections.h"
#include "ui/core/DialogTemplates.h"

namespace {

class LargerFontLayoutTest : public ObjectOpsTest
{
protected:
    void SetUp() override
    {
        ObjectOpsTest::SetUp();
        RegisterFxDialogTemplates();
        RegisterGeneratorDialogTemplates();
        font_ = QApplication::font();
        QFont large = font_;
        large.setPointSize(13);
        QApplication::setFont(large);
        // A small laptop's screen less a 32-pixel panel.
        screen_ = SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
            out = {0, 32, 1366, 768};
            return true;
        });
    }
    void TearDown() override
    {
        (void)SetMonitorWorkAreaSource(screen_);
        QApplication::setFont(font_);
        ObjectOpsTest::TearDown();
    }

    static std::string Problems(CQN_Dialog& dialog)
    {
        std::string found;
        for (const std::string& problem : CQN_DialogDriver(dialog).CheckLayout())
            found += "\n  " + problem;
        return found;
    }

private:
    QFont font_;
    MonitorWorkAreaSource screen_;
};

TEST_F(LargerFontLayoutTest, EveryDataSourcePaneShowsWhole)
{
    using T = CQN_VeskTemplateDialog;
    T dialog(host, *host.GetCurrentDocument());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        for (const auto& [type, name] : std::initializer_list<std::pair<int, const char*>>{
                 {T::CodePane, "Code"}, {T::CsvPane, "CSV"}, {T::DatePane, "Date"}, {T::TextPane, "Text"}}) {
            driver.Choose(T::TypeList, type);
            ASSERT_NE(dialog.CurrentPane(), nullptr) << name;
            EXPECT_EQ(Problems(dialog), "") << name;
            int width = 0, height = 0, needWidth = 0, needHeight = 0;
            ASSERT_TRUE(dialog.CurrentPane()->GetClientSize(width, height));
            ASSERT_TRUE(dialog.CurrentPane()->GetMinimumContentSize(needWidth, needHeight));
            EXPECT_GE(width, needWidth) << name << " pane is narrower than its contents";
            EXPECT_GE(height, needHeight) << name << " pane is lower than its contents";
        }
        driver.Click(T::Ok);
    });
}

TEST_F(LargerFontLayoutTest, EffectAndGeneratorDialogsShowWhole)
{
    // Offset, shadow, puzzle, QR code, the image filters, the transforms,
    // bar codes, rhinestones and the copies preview.
    for (const int number : {870, 818, 812, 945, 891, 897, 896, 895, 851, 852, 853, 987, 388, 1369}) {
        ASSERT_NE(GetDialogTemplates().Find(number), nullptr) << number;
        CQN_Dialog dialog;
        ASSERT_TRUE(dialog.CreateModelessWindow(number, nullptr, 0)) << number;
        EXPECT_EQ(Problems(dialog), "") << "template " << number;
        dialog.DestroyModeless();
    }
}

} // namespace
