#pragma once
/// "Detecting Registration Marks...": the small window that stays open while
/// the cutter's sensor finds the marks on its own. The user clicks OK once
/// the cutter has finished (the caller then asks the driver for the result)
/// or Cancel. It never ends by itself. Borrows the driver and the mark set.

#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/core/Dialog.h"

class CQN_VeskDevice;
class CQN_VeskRegMarksBase;

class CQN_VeskProgressScanMarksDialog : public CQN_Dialog
{
public:
    enum Item : int { Ok = 1750, Bar = 1751, Cancel = 1755 };
    static constexpr int kTemplate = 560;
    [[nodiscard]] static Layout Template();

    CQN_VeskProgressScanMarksDialog(CQN_VeskDevice& driver, CQN_VeskRegMarksBase& marks)
        : driver_(driver), marks_(marks)
    {
    }

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

private:
    CQN_VeskDevice& driver_;
    CQN_VeskRegMarksBase& marks_;
    CQN_ControlButton ok_, cancel_;
    CQN_ControlProgressBar bar_;
};
