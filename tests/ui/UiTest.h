#pragma once
// The fixture of interface tests: the toolkit runs offscreen, message boxes
// and pop-up menus are answered by the test (by default Cancel and nothing),
// so no test waits for a person.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/draw/DrawingContext.h"
#include "ui/controls/DrawnControl.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/Menu.h"
#include "ui/core/MessageBox.h"

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureInterface();
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info);
            return boxAnswer;
        });
        SetPopupMenuResponder([](const CQN_Menu&) { return 0UL; });
        SetExternalOpener([this](const char* address) {
            opened.emplace_back(address);
            return true;
        });
    }
    void TearDown() override
    {
        ProcessPendingEvents();
        SetMessageBoxResponder({});
        SetPopupMenuResponder({});
        SetExternalOpener({});
    }

    /// Runs the dialog modally; the script runs once the run has started.
    int RunModal(CQN_Dialog& dialog, const Layout& layout, std::function<void(CQN_DialogDriver&)> script,
                 CQN_Dialog::ClosedHandler closed = {})
    {
        PostToInterfaceThread([&dialog, script] {
            CQN_DialogDriver driver(dialog);
            script(driver);
        });
        return dialog.DoModalLayout(layout, nullptr, 1, std::move(closed));
    }

    std::vector<MessageBoxInfo> boxes;
    int boxAnswer = 2;
    std::vector<std::string> opened;
};

/// A drawn control's picture at scale 1, as red, green, blue, alpha rows.
inline CQN_DrawingPixels RenderControlPicture(CQN_ControlDrawn& control, int width, int height)
{
    CQN_DrawingContext context;
    EXPECT_TRUE(context.CreateSurface(width, height, DrawingSurfaceKind::Image));
    EXPECT_TRUE(control.RenderTo(context, width, height, 1.0));
    return context.CreateImage();
}

/// The colour at (x, y) of such a picture, packed 0xRRGGBB.
inline std::uint32_t PictureRgb(const CQN_DrawingPixels& p, int x, int y)
{
    const std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * p.width + x) * 4];
    return std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
}
