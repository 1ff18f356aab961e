/*
 * Takes one page from a scanner into a picture after asking the user which device to use.
 * AcquireScan drives the steps in a fixed order: open the manager, run the chooser over the listed
 * devices, select the source, then let a ScanJob fetch the page behind a progress window. The
 * chosen device name is what passes from the chooser to the scanner. Once opened, the manager is
 * closed on each return path, and the page is checked against its own size before its pixels reach
 * the picture.
 */
#include "ui/scan/ScanDialogs.h"

#include "imaging/Image.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"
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
        // The scanner learns of a cancel by calling this function; without a progress window it
        // always answers no.
        scanned = scanner_.Acquire(page, [hud] { return hud != nullptr && hud->IsCancelled(); });
        cancelled = hud != nullptr && hud->IsCancelled();
    }
    CQN_ScannedPage page;
    bool scanned = false;
    bool cancelled = false; ///< by the user, who then needs no message

private:
    CQN_Scanner& scanner_;
};

std::string DeviceLabel(const CQN_ScannerDevice& device)
{
    std::string text = device.vendor;
    if (!device.model.empty())
        text += (text.empty() ? "" : " ") + device.model;
    // Vendor and model are joined by a space when both are known; with neither, the device name
    // serves as the label.
    return text.empty() ? device.name : text;
}

/// The label of each device; two of one model also show their names, so
/// that the user can tell them apart.
std::vector<CQN_WideString> DeviceTexts(const std::vector<CQN_ScannerDevice>& devices)
{
    std::vector<std::string> labels;
    for (const CQN_ScannerDevice& device : devices)
        labels.push_back(DeviceLabel(device));
    std::vector<CQN_WideString> texts;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const bool shared = std::count(labels.begin(), labels.end(), labels[i]) > 1;
        // The name is added only when it differs from the label, so a device known by name alone
        // does not read "name (name)".
        texts.emplace_back(shared && labels[i] != devices[i].name ? labels[i] + " (" + devices[i].name + ")"
                                                                  : labels[i]);
    }
    return texts;
}

void TellUser(CQN_Dialog* owner, std::uint32_t icon, const char* text)
{
    MessageBoxRequest box;
    InitMessageBoxRequest(box, owner, icon, {}, nullptr);
    (void)ShowMessageBox(box, CQN_WideString("Scan"), CQN_WideString(text));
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
    // Added in the order of devices_, because SaveControls uses the selected row as an index into
    // it.
    for (const CQN_WideString& text : DeviceTexts(devices_))
        (void)list_.AddString(text);
    (void)list_.SetCurSel(devices_.empty() ? -1 : 0);
    return true;
}

bool CQN_ScannerChooserDialog::SaveControls()
{
    const int index = list_.GetCurSel();
    // With an empty list the selection is -1, so no choice is stored.
    if (index < 0 || index >= static_cast<int>(devices_.size()))
        return false;
    // Keeps the name and not the label shown, since SelectSource is given this string.
    choice_ = devices_[static_cast<std::size_t>(index)].name;
    return true;
}

void RegisterScanDialogTemplates()
{
    GetDialogTemplates().Register(CQN_ScannerChooserDialog::kTemplate, &CQN_ScannerChooserDialog::Template);
}

bool AcquireScan(CQN_Dialog* owner, CQN_Scanner& scanner, CQN_Image& picture)
{
    if (!scanner.OpenManager()) {
        TellUser(owner, MessageBoxStyle::IconInformation, "No scanner was found.");
        return false;
    }
    // The template has to be registered before DoModal asks for it by number.
    RegisterScanDialogTemplates();
    CQN_ScannerChooserDialog chooser(scanner.ListDevices());
    if (chooser.DoModal(CQN_ScannerChooserDialog::kTemplate, owner, CQN_ScannerChooserDialog::kTemplate) !=
        kIdOk) {
        scanner.CloseManager();
        return false;
    }
    if (!scanner.SelectSource(chooser.GetChoice())) {
        scanner.CloseManager();
        TellUser(owner, MessageBoxStyle::IconError, "The scanner could not be opened.");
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
    // Three bytes per pixel are expected: 2550 by 3300 needs exactly 25245000. The first factor is
    // widened to size_t so that the product is not computed in int.
    if (!job.scanned || page.width <= 0 || page.height <= 0 ||
        page.rgb.size() != static_cast<std::size_t>(page.width) * page.height * 3) {
        // A user who cancelled gets no message; any other failure is reported.
        if (!job.cancelled)
            TellUser(owner, MessageBoxStyle::IconError, "The scan could not be completed.");
        return false;
    }
    // 24 bits match the three bytes per pixel checked above.
    if (!picture.TakePixels(page.rgb, page.width, page.height, 24))
        return false;
    // A page without a known resolution leaves the picture's own setting alone.
    if (page.dpi > 0)
        picture.SetResolution(page.dpi, page.dpi);
    return true;
}
