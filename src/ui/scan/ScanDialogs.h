#pragma once
/// Scanning one page for a dialog that needs a picture (the scan-and-cut
/// sheet): the device chooser and the progress window around a
/// CQN_Scanner, which brings no interface of its own. The scan runs on a
/// worker; Cancel in the progress window ends it without a picture.

#include "platform/devices/Scanner.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"

class CQN_Image;

/// The small chooser of the devices a scanner access found.
class CQN_ScannerChooserDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 2480;
    enum class Item : int { Devices = 100 };
    static Layout Template();

    explicit CQN_ScannerChooserDialog(std::vector<CQN_ScannerDevice> devices) : devices_(std::move(devices)) {}
    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    bool SaveControls() override;

    /// The device chosen on OK.
    [[nodiscard]] const std::string& GetChoice() const { return choice_; }

private:
    std::vector<CQN_ScannerDevice> devices_;
    CQN_ControlDropList list_;
    std::string choice_;
};

/// Opens the scanner access, lets the user choose a device and scans one
/// page in colour into a 24-bit picture at the device's resolution. False,
/// with nothing else asked of the scanner, when the access has no device;
/// false when the user cancels the choice or the scan, or the scan fails.
[[nodiscard]] bool AcquireScan(CQN_Dialog* owner, CQN_Scanner& scanner, CQN_Image& picture);

/// The chooser's template, for the registry.
void RegisterScanDialogTemplates();
