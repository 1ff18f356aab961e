#pragma once
/// Two small dialogs in which the user jogs the head for a machine task:
///
/// - "Set Origin": the head (or its laser pointer) goes to the point that
///   becomes the cut's new origin; OK ends the machine's job there.
/// - "Replace Tool": the head lifts the tool of the model's holder for the
///   user to take out, then lowers the new one.
///
/// Without a connection both show "Cutting Machine Not Found" and keep OK
/// disabled; every ending releases the driver. Made by the device dialog
/// registry for the cut flow; borrow the host, brand, document and driver.

#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/controller/ControllerDialogBase.h"
#include "ui/controls/Buttons.h"

class CQN_VeskDeviceHpgl;

class CQN_VeskHpglSetOriginDialog : public CQN_VeskHpglControllerDialogBase
{
public:
    enum Item : int { ReadoutY = 2108, ReadoutX = 2109, Reset = 2267 };
    static constexpr int kTemplate = 886;
    [[nodiscard]] static Layout Template();

    CQN_VeskHpglSetOriginDialog(const CQN_VeskDeviceDialogRequest& request, CQN_VeskDeviceHpgl& driver);

    bool OnInitController() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnOk() override;
    void OnCancel() override;
    void OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags) override;
    void Finish(int code);

private:
    CQN_VeskDeviceDialogRequest request_;
    CQN_VeskDeviceHpgl& driver_;
    CQN_ControlStaticText readoutX_, readoutY_;
    CQN_ControlButton reset_, ok_;
};

class CQN_VeskHpglReplaceToolDialog : public CQN_VeskHpglControllerDialogBase
{
public:
    enum Step : int { Remove = 0, Insert = 1 };
    static constexpr int kTemplate = 911;
    [[nodiscard]] static Layout Template();

    CQN_VeskHpglReplaceToolDialog(const CQN_VeskDeviceDialogRequest& request, CQN_VeskDeviceHpgl& driver);

    bool OnInitController() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnOk() override;
    void OnCancel() override;
    void OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags) override;
    void GoToStep(int step);
    void Finish(int code);
    [[nodiscard]] int GetStep() const { return step_; }

private:
    void ShowIntro();

    CQN_VeskDeviceDialogRequest request_;
    CQN_VeskDeviceHpgl& driver_;
    CQN_ControlButton ok_;
    int step_ = Remove;
    int side_ = 0; ///< the model's holder: 0 left, 1 right
};
