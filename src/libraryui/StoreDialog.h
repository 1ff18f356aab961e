#pragma once
/// The design store window (template 503): the store's pages open in the
/// desktop's browser at the store's home address, which carries no login
/// value, so that no password reaches the browser or its history. The
/// window says so and opens the store again on request. Modeless, owned by
/// the main window.

#include "ui/controls/Buttons.h"
#include "ui/controls/StaticText.h"
#include "ui/controls/WebBrowser.h"
#include "ui/core/Dialog.h"

#include <string>

class CQN_VeskStoreDialog : public CQN_Dialog
{
public:
    enum Item : int { Message = 5031, Browser = 5032, OpenAgain = 5033 };
    static constexpr int kTemplate = 503;
    static constexpr int kDialogId = 2172;
    /// The store's home page below its base address.
    static constexpr const char* kHomePath = "/store2.php?v2=2";

    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    void SetHomeAddress(std::string address) { home_ = std::move(address); }
    [[nodiscard]] const std::string& GetHomeAddress() const { return home_; }
    /// Hands the home address to the desktop's browser; false without one.
    bool OpenHome();

private:
    std::string home_;
    CQN_WebBrowserControl browser_;
};
