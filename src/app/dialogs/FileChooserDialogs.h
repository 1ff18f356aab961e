#pragma once
/// The main window's file choices with a preview beside the file list, and
/// the two small choosers it hands to other parts of the program.
///
/// - CQN_VeskImportDialog (File > Import): every importable file type, and a
///   pane that draws the selected file as the importer of its format reads
///   it with its size in inches, or shows a project's stored picture or
///   the main window's picture of any other file (pictures by their
///   content).
/// - CQN_VeskOpenVskfDialog (File > Open Project): a pane with the stored
///   picture of the selected project. Its completion handler runs also after
///   Cancel, with the result's OK flag clear.
/// - CQN_VeskChooseFileUI: a file request with one of four filter sets;
///   CQN_VeskSaveFileUI: its save-side twin with two;
///   CQN_VeskChooseFolderUI: a folder request with a result event.
///
/// With the option `disable_open_preview` the two dialogs show no pane.
/// The check boxes' states persist in the options record. Previews are read
/// on the interface thread when the selection changes; a file that cannot
/// be read leaves the last preview on screen with an empty size line.

#include "imaging/Image.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ImageControls.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Event.h"
#include "ui/files/FileDialog.h"

#include <chrono>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskWorkspaceUI;

/// One row of the import dialog's table of file types.
struct CQN_VeskImportFileType
{
    const char* description;
    std::vector<const char*> patterns;
};
/// The twenty rows, in the order the dialog offers them.
[[nodiscard]] const std::vector<CQN_VeskImportFileType>& ImportFileTypes();

/// The pane of both dialogs: check boxes, the picture and the size line.
class CQN_VeskFilePreviewPane : public CQN_Dialog
{
public:
    enum Item : int {
        Preview = 8888,
        ObjectPreview = 8889,
        SizeText = 8890,
        Picture = 8891,
        Outlines = 8892
    };
    static constexpr int kImportTemplate = 8886;
    static constexpr int kProjectTemplate = 8887;

    [[nodiscard]] static Layout ImportTemplate();
    [[nodiscard]] static Layout ProjectTemplate();
    bool AttachControls() override;
    bool OnInitDialog() override { return InitControls(); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// Told of a click on one of the check boxes.
    std::function<void(int item)> checkClicked;

    CQN_ControlCheckBox preview, outlines;
    CQN_VeskControlObjectPreview objects;
    CQN_ControlImage picture;
    CQN_ControlStaticText sizeText;
};

class CQN_VeskImportDialog : public CQN_FileOpenDialog
{
public:
    explicit CQN_VeskImportDialog(CQN_VeskWorkspaceUI& owner);
    ~CQN_VeskImportDialog() override;

    /// Uses the dialog's own table of file types, not the request's filters.
    bool Run(std::unique_ptr<CQN_FileDialogRequest> request, CQN_Dialog* owner, Handler handler) override;
    CQN_Dialog* CreatePreviewPane() override;
    void OnFileSelected(const CQN_FilePath& path) override;
    /// No file of the new folder is selected: the pane shows nothing.
    void OnFolderShown(const CQN_FilePath& folder) override;
    void ClosePreviewPane() override;
    /// The main window's picture of the file (DrawFilePreview of the window).
    bool DrawFilePreview(const CQN_FilePath* path, CQN_DrawingContext& context) override;

    /// The filters of the table whose formats this build reads, after "All
    /// Readable Files"; Run closes the filter text with "All Files".
    [[nodiscard]] CQN_FileFilterList BuildFilters() const;
    [[nodiscard]] CQN_VeskFilePreviewPane* GetPane() const { return pane_.get(); }
    [[nodiscard]] CQN_VeskObject* GetPreviewGroup() const
    {
        return groups_.empty() ? nullptr : groups_.front().get();
    }
    /// How long a preview may read a file on the interface thread.
    std::chrono::milliseconds previewTime{1500};

private:
    void EmptyPreview();
    void ShowGroups();
    void OnCheckClicked(int item);
    /// Shows the file's picture (DrawFilePreview) in the picture view; false
    /// when there is none, leaving the pane as it was.
    bool ShowFilePicture(const CQN_FilePath& path);
    /// The design for the preview, read on the interface thread within the
    /// preview's time; `stopped` tells that the read passed it and gave up.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject>
    ReadDesign(const CQN_FilePath& path, const std::string& extension, bool& stopped) const;

    CQN_VeskWorkspaceUI& owner_;
    std::unique_ptr<CQN_VeskFilePreviewPane> pane_;
    std::vector<std::unique_ptr<CQN_VeskObject>> groups_; ///< at most one: the current preview
    std::vector<CQN_VeskObject*> shown_;
};

class CQN_VeskOpenVskfDialog : public CQN_FileOpenDialog
{
public:
    explicit CQN_VeskOpenVskfDialog(CQN_VeskWorkspaceUI& owner) : owner_(owner) {}
    ~CQN_VeskOpenVskfDialog() override;

    /// Fires the completion event whether the user chose or cancelled;
    /// answers true.
    bool Run(std::unique_ptr<CQN_FileDialogRequest> request, CQN_Dialog* owner, Handler handler) override;
    CQN_Dialog* CreatePreviewPane() override;
    void OnFileSelected(const CQN_FilePath& path) override;
    /// No project of the new folder is selected: the pane shows no picture.
    void OnFolderShown(const CQN_FilePath& folder) override;
    void ClosePreviewPane() override;
    /// Draws the project's stored picture over the whole target (stretched
    /// to its size); true.
    bool DrawThumbnail(const CQN_FilePath& path, CQN_DrawingContext& target);
    /// A file's picture for this dialog is the project's stored one, as
    /// DrawThumbnail draws it; false for no path.
    bool DrawFilePreview(const CQN_FilePath* path, CQN_DrawingContext& context) override
    {
        return path != nullptr && DrawThumbnail(*path, context);
    }

    [[nodiscard]] CQN_VeskFilePreviewPane* GetPane() const { return pane_.get(); }

private:
    CQN_VeskWorkspaceUI& owner_;
    std::unique_ptr<CQN_VeskFilePreviewPane> pane_;
};

/// A file request with one of the program's filter sets, for whoever shows it.
class CQN_VeskChooseFileUI
{
public:
    explicit CQN_VeskChooseFileUI(CQN_VeskWorkspaceUI& owner)
        : owner_(owner), request_(std::make_unique<CQN_FileDialogRequest>())
    {
    }
    virtual ~CQN_VeskChooseFileUI() = default;

    void SetProjectFilters();
    void SetReadableFilters();
    void SetImageFilters();
    void SetFontFilters();

    [[nodiscard]] CQN_FileDialogRequest& GetRequest() { return *request_; }
    [[nodiscard]] std::unique_ptr<CQN_FileDialogRequest> TakeRequest() { return std::move(request_); }
    [[nodiscard]] CQN_VeskWorkspaceUI& GetOwner() const { return owner_; }

private:
    void SetFilters(const char* combined, const std::vector<const char*>& patterns,
                    const std::vector<const char*>& singles);

    CQN_VeskWorkspaceUI& owner_;
    std::unique_ptr<CQN_FileDialogRequest> request_;
};

/// The main window's save-file chooser: a file request with the program's
/// save filter sets, each type on its own row, for whoever shows it.
class CQN_VeskSaveFileUI
{
public:
    explicit CQN_VeskSaveFileUI(CQN_VeskWorkspaceUI& owner)
        : owner_(owner), request_(std::make_unique<CQN_FileDialogRequest>())
    {
    }

    void SetProjectFilters();
    void SetImageFilters();

    [[nodiscard]] CQN_FileDialogRequest& GetRequest() { return *request_; }
    [[nodiscard]] std::unique_ptr<CQN_FileDialogRequest> TakeRequest() { return std::move(request_); }
    [[nodiscard]] CQN_VeskWorkspaceUI& GetOwner() const { return owner_; }

private:
    void SetFilters(const std::vector<const char*>& patterns);

    CQN_VeskWorkspaceUI& owner_;
    std::unique_ptr<CQN_FileDialogRequest> request_;
};

/// A folder request and the event that hands its result on.
class CQN_VeskChooseFolderUI
{
public:
    explicit CQN_VeskChooseFolderUI(CQN_VeskWorkspaceUI& owner)
        : owner_(owner), request_(std::make_unique<CQN_FileDialogRequest>())
    {
    }
    virtual ~CQN_VeskChooseFolderUI() { resultEvent.DeleteAllHandlers(); }

    [[nodiscard]] CQN_FileDialogRequest& GetRequest() { return *request_; }
    [[nodiscard]] CQN_VeskWorkspaceUI& GetOwner() const { return owner_; }

    TQN_UiEvent<CQN_FileDialogResult*> resultEvent;

private:
    CQN_VeskWorkspaceUI& owner_;
    std::unique_ptr<CQN_FileDialogRequest> request_;
};

void RegisterFilePreviewPanes();
