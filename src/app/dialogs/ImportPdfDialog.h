#pragma once
/// Import of one page of a PDF file of two or more pages: the user picks the
/// page, may look at a preview of it, and OK imports it on a worker behind a
/// progress window and adds it to the current page. The MTC variant uses
/// the same dialog with its own caption and importer. The importers come
/// from the workspace's importer registry ("pdf", "mtc").

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CQN_VeskObject;
class CQN_VeskObjectImporter;
class CQN_VeskWorkspaceUI;

class CQN_VeskImportPdfDialog : public CQN_Dialog
{
public:
    enum Item : int {
        FirstPage = 2138,
        PreviousPage = 1409,
        PageNumber = 1599,
        PageCount = 2139,
        NextPage = 1410,
        LastPage = 1411,
        Preview = 1169,
        PreviewPane = 2140,
        Flatten = 2313,
    };
    static constexpr int kTemplate = 899;

    CQN_VeskImportPdfDialog(CQN_VeskWorkspaceUI& workspace, const CQN_FilePath& path, int pageCount);
    ~CQN_VeskImportPdfDialog() override;
    [[nodiscard]] static Layout Template();

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// OK: imports the page; the dialog stays open when that fails.
    bool SaveControls() override;
    void DoWork(CQN_DialogWorkerThreadParams& params) override;
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override;

    /// The page shown, 1-based.
    [[nodiscard]] int CurrentPage() const { return currentPage_; }
    /// How many preview imports ran (each page once).
    [[nodiscard]] int PreviewImports() const { return previewImports_; }

protected:
    /// The registry key of the importer ("pdf", or "mtc" for the variant).
    [[nodiscard]] virtual std::string ImporterKey() const { return "pdf"; }
    [[nodiscard]] virtual const char* Caption() const { return "Import PDF"; }

private:
    std::unique_ptr<CQN_VeskObjectImporter> MakeImporter() const;
    void GoToPage(int page);
    void RefreshPreview();
    /// The edit box's number held to 1 .. page count; false when it holds none.
    bool ReadPage(int& page) const;
    void EndDialog(int result);

    CQN_VeskWorkspaceUI& workspace_;
    CQN_FilePath path_;
    int pageCount_;
    int currentPage_ = 1;
    bool previewOn_ = false;
    int previewImports_ = 0;
    bool importing_ = false;
    bool added_ = false;
    std::map<int, std::unique_ptr<CQN_VeskObject>> previews_;
    std::unique_ptr<CQN_VeskObject> imported_; ///< from the worker to its completion
    std::int32_t importStatus_ = 0;            ///< the importer's status of that import

    CQN_ControlButton first_, previous_, next_, last_;
    CQN_ControlEditBox page_;
    CQN_ControlStaticText count_;
    CQN_ControlCheckBox preview_;
    CQN_VeskControlObjectPreview previewPane_;
};

/// The same dialog for MTC files of two or more pages.
class CQN_VeskImportMtcDialog : public CQN_VeskImportPdfDialog
{
public:
    using CQN_VeskImportPdfDialog::CQN_VeskImportPdfDialog;

protected:
    [[nodiscard]] std::string ImporterKey() const override { return "mtc"; }
    [[nodiscard]] const char* Caption() const override { return "Import MTC"; }
};

void RegisterImportPdfDialog();
