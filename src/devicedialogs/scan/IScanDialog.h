#pragma once
/// "DORSK i-Scan": turns a photograph of a printed sheet on the mat into a
/// picture of the sheet at its true size. The user chooses the photo; a
/// worker runs the i-Scan analysis behind the "Please Wait" window (it finds
/// the sheet's marks and straightens the photo); OK makes the result the
/// current page's scanned sheet, which the marks of a camera-reading cutter
/// then frame, and switches the marks on the mat on. "Remove" takes the
/// page's scanned sheet away. Only one result is kept.
///
/// The main window runs it through its launcher; borrows the panel host.

#include "imaging/Image.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ImageControls.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Progress.h"

#include <atomic>
#include <memory>

class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;

class CQN_VeskDorskIScanDialog : public CQN_Dialog
{
public:
    enum Item : int { Preview = 1760, Photo = 2464, FileName = 2465, Choose = 2462, Remove = 2463 };
    static constexpr int kTemplate = 996;
    static constexpr int kCommand = 33634;
    [[nodiscard]] static Layout Template();

    explicit CQN_VeskDorskIScanDialog(CQN_VeskPanelHost& host);
    ~CQN_VeskDorskIScanDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    void UpdateControls() override;
    void DoWork(CQN_DialogWorkerThreadParams& params) override;
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override;

    /// Reads the photo and analyses it; false (nothing changes) when no
    /// picture reader takes the file.
    bool LoadImage(const CQN_FilePath& path);
    /// Makes the object the one result, shown in the preview.
    void AcceptResult(std::unique_ptr<CQN_VeskObject> result);
    /// OK: the result becomes the page's scanned sheet; nothing without one.
    bool Apply();
    void RemoveScan();
    [[nodiscard]] bool HasResult() const { return result_ != nullptr; }

private:
    void ChooseImage();
    [[nodiscard]] CQN_VeskPage* CurrentPage() const;

    CQN_VeskPanelHost& host_;
    CQN_VeskControlObjectPreview preview_;
    CQN_ControlImage photoView_;
    CQN_ControlStaticText fileName_;
    CQN_ControlButton remove_;
    CQN_Image photo_;
    CQN_DialogWorkerThreadParams worker_;
    std::unique_ptr<CQN_VeskObject> analysed_; ///< the worker's result until OnWorkDone
    std::atomic<bool> analysisFailed_{false};
    std::unique_ptr<CQN_VeskObject> result_;
    std::vector<CQN_VeskObject*> shown_;
};
