#include "ui/scan/ScanDialogs.h"

#include "imaging/Image.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Progress.h"

#include <algorithm>

namespace {

/// The worker's host: the scan runs in its DoWork.
class ScanJob : public CQN_Dialog
{
public:
    explicit ScanJob(CQN_Scanner& scanner) : scanner_(scanner) {}
    void DoWork(CQN_DialogWorkerThreadParams& params) override
    {
        CQN_ProgressHUD* hud = params.progress.get();
        if (hud != nullptr)
            hud->EnableCancel(true);
        scanned = scanner_.Acquire(page, [hud] { return hud != nullptr && hud->IsCancelled(); });
    }
    CQN_ScannedPage page;
    bool scanned = false;

private:
    CQN_Scanner& scanner_;
};

CQN_WideString DeviceText(const CQN_ScannerDevice& device)
{
    std::string text = device.vendor;
    if (!device.model.empty())
        text += (text.empty() ? "" : " ") + device.model;
    if (text.empty())
        text = device.name;
    return CQN_WideString(text);
}

} // namespace

Layout CQN_ScannerChooserDialog::Template()
{
    return Window("Select Scanner", Column({
        Form({{"Scanner:", DropDown(Item::Devices).Chars(30)}}),
        OkCancel(),
    }));
}

bool CQN_ScannerChooserDialog::AttachControls()
{
    (void)Bind(list_, Item::Devices);
    return true;
}

bool CQN_ScannerChooserDialog::LoadControls()
{
    for (const CQN_ScannerDevice& device : devices_)
        (void)list_.AddString(DeviceText(device));
    (void)list_.SetCurSel(devices_.empty() ? -1 : 0);
    return true;
}

bool CQN_ScannerChooserDialog::SaveControls()
{
    const int index = list_.GetCurSel();
    if (index < 0 || index >= static_cast<int>(devices_.size()))
        return false;
    choice_ = devices_[static_cast<std::size_t>(index)].name;
    return true;
}

void RegisterScanDialogTemplates()
{
    GetDialogTemplates().Register(CQN_ScannerChooserDialog::kTemplate, &CQN_ScannerChooserDialog::Template);
}

bool AcquireScan(CQN_Dialog* owner, CQN_Scanner& scanner, CQN_Image& picture)
{
    if (!scanner.OpenManager())
        return false;
    RegisterScanDialogTemplates();
    CQN_ScannerChooserDialog chooser(scanner.ListDevices());
    if (chooser.DoModal(CQN_ScannerChooserDialog::kTemplate, owner, CQN_ScannerChooserDialog::kTemplate) != kIdOk ||
        !scanner.SelectSource(chooser.GetChoice())) {
        scanner.CloseManager();
        return false;
    }
    ScanJob job(scanner);
    CQN_DialogWorkerThreadParams params;
    params.dialog = &job;
    ProgressHudParams hud;
    hud.owner = owner;
    hud.message = CQN_WideString("Scanning...");
    params.progress = std::make_unique<CQN_ProgressHUD>(hud);
    job.RunWorker(params);
    scanner.CloseManager();
    const CQN_ScannedPage& page = job.page;
    if (!job.scanned || page.width <= 0 || page.height <= 0 ||
        page.rgb.size() != static_cast<std::size_t>(page.width) * page.height * 3)
        return false;
    if (!picture.TakePixels(page.rgb, page.width, page.height, 24))
        return false;
    if (page.dpi > 0)
        picture.SetResolution(page.dpi, page.dpi);
    return true;
}
