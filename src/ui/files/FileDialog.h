#pragma once
/// File and folder choices. A caller describes what it wants in a request
/// (title, initial folder and name, filters, default extension, several
/// files), hands it to CQN_FileDialog::Run with a completion handler and
/// reads the chosen path or paths from the result when the handler runs,
/// before Run returns. The dialogs keep nothing between uses: one object
/// serves one run. The open-project, import and export dialogs derive from
/// these and reuse the request, result and completion machinery.
///
/// Save dialogs add the default extension to a typed name before they ask
/// whether to replace an existing file. Tests answer the dialogs instead of
/// the user (SetFileDialogResponder).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "ui/core/Dialog.h"
#include "ui/core/Event.h"
#include "ui/files/FileFilters.h"

class CQN_DrawingContext;
class CQN_Image;
class MediaImportManager;

/// Draws the picture into the context's surface, reduced or enlarged to its
/// size with the aspect kept, at the top left or centred; the rest of the
/// surface keeps what it held. False without a surface or a picture.
bool DrawPictureFitted(CQN_DrawingContext& context, CQN_Image picture, bool centred);

/// Which members of a request are set.
namespace FileRequestFlag {
inline constexpr std::uint32_t InitialFolderText = 0x1;
/// Wins over InitialFolderText. A folder chooser also keeps the choice within
/// it; a start folder alone is given as InitialFolderText.
inline constexpr std::uint32_t InitialFolder = 0x2;
inline constexpr std::uint32_t InitialFileName = 0x4;
inline constexpr std::uint32_t Title = 0x8;
inline constexpr std::uint32_t ConfirmCaption = 0x10;
inline constexpr std::uint32_t Filters = 0x80;
inline constexpr std::uint32_t MultipleFiles = 0x100;
inline constexpr std::uint32_t DefaultExtension = 0x200;
} // namespace FileRequestFlag

struct CQN_FileDialogRequest
{
    std::uint32_t flags = 0;
    CQN_WideString defaultExtension; ///< without the dot ("svg")
    CQN_FileFilterList filters;
    /// How the filter text is made from the filters (FilterTextOption bits):
    /// by default the filters and the final zero.
    unsigned filterTextOptions = FilterTextOption::End;
    int initialFilterIndex = 0; ///< counted from 1; 0 selects the first
    CQN_WideString initialFolderText;
    CQN_FilePath initialFolder;
    CQN_FilePath callerPath; ///< for the caller's own use
    CQN_WideString initialFileName;
    CQN_WideString title;
    CQN_WideString confirmCaption;
    std::uint32_t tag = 0;
    std::intptr_t context = 0; ///< read back by completion handlers
};

struct CQN_FileDialogResult
{
    int filterIndex = 0; ///< save dialogs: the filter left selected, from 0
    int formatCode = 0;  ///< save dialogs: formatCodes at filterIndex, else 0
    std::uint32_t tag = 0;
    int fileCount = 0; ///< set when several files were allowed
    CQN_FilePath path;
    std::vector<CQN_FilePath> morePaths;
    bool ok = false;
};

enum class FileDialogMode : int { Save = 0, Open = 1, Folder = 3 };

class CQN_FileDialog : public CQN_Dialog
{
public:
    using Handler = std::function<void(CQN_FileDialog*)>;

    explicit CQN_FileDialog(FileDialogMode mode) : mode_(mode) {}
    ~CQN_FileDialog() override;

    virtual void NotifyCompleted() { completedEvent.Fire(this); }
    virtual void FreeRequest() { request_.reset(); }
    virtual void FreeResult() { result_.reset(); }
    /// Frees the request and the result; the dialog object belongs to its
    /// owner.
    virtual void Finish();
    /// Shows the dialog; true when the user chose, after the handler ran.
    virtual bool Run(std::unique_ptr<CQN_FileDialogRequest> request, CQN_Dialog* owner, Handler handler);
    /// Draws a picture of a raster file into the context's surface (top
    /// left, aspect kept); true also when it could not be decoded, false for
    /// no path.
    virtual bool DrawFilePreview(const CQN_FilePath* path, CQN_DrawingContext& context);
    /// Finishes a run from a subclass's own controls.
    virtual bool ChooseFile(const CQN_FilePath* path);
    /// A pane shown beside the file list while the toolkit's dialog runs
    /// (the previews of the import and open dialogs), or null for none. The
    /// subclass makes it with CreateModeless and keeps it; the toolkit
    /// adopts its window for the run and lets it go before ClosePreviewPane.
    /// Not asked while tests answer the dialogs.
    virtual CQN_Dialog* CreatePreviewPane() { return nullptr; }
    /// The user selected a file in the list (it is not chosen yet).
    virtual void OnFileSelected(const CQN_FilePath& /*path*/) {}
    /// The list shows another folder, with no file of it selected yet.
    virtual void OnFolderShown(const CQN_FilePath& /*folder*/) {}
    /// The run ended: the pane may go.
    virtual void ClosePreviewPane() {}
    /// No cloud-drive service exists here: these do nothing.
    virtual void AttachGoogleDrive() {}
    virtual void AttachSkyDrive() {}

    [[nodiscard]] FileDialogMode GetMode() const { return mode_; }
    [[nodiscard]] const CQN_FileDialogRequest* GetRequest() const { return request_.get(); }
    [[nodiscard]] CQN_FileDialogResult* GetResult() const { return result_.get(); }
    /// The raster importers DrawFilePreview uses (borrowed; none: no pictures).
    void SetImportManager(const MediaImportManager* manager) { importers_ = manager; }

    TQN_UiEvent<CQN_FileDialog*> completedEvent;
    /// One code per filter, for dialogs that offer several output formats.
    std::vector<std::int32_t> formatCodes;

private:
    FileDialogMode mode_;
    std::unique_ptr<CQN_FileDialogRequest> request_;
    std::unique_ptr<CQN_FileDialogResult> result_;
    const MediaImportManager* importers_ = nullptr;
};

class CQN_FileSaveDialog : public CQN_FileDialog
{
public:
    CQN_FileSaveDialog() : CQN_FileDialog(FileDialogMode::Save) {}
};

class CQN_FileOpenDialog : public CQN_FileDialog
{
public:
    CQN_FileOpenDialog() : CQN_FileDialog(FileDialogMode::Open) {}
};

class CQN_FolderChooseDialog : public CQN_FileDialog
{
public:
    CQN_FolderChooseDialog() : CQN_FileDialog(FileDialogMode::Folder) {}
};

/// Asks the user for a folder, starting in `initialFolder` when it is given;
/// the user may go above it and choose any folder. Empty when the dialog was
/// cancelled or could not be shown.
[[nodiscard]] CQN_FilePath ChooseFolder(CQN_Dialog* owner, const CQN_WideString& title,
                                        const CQN_FilePath& initialFolder = CQN_FilePath());

/// What the user (or a test) chose in the platform dialog.
struct CQN_FileChoice
{
    bool accepted = false;
    std::vector<CQN_FilePath> paths; ///< in the order chosen
    int filterIndex = 0;             ///< from 0
};

/// Tests answer file dialogs instead of the user. Empty: dialogs show.
void SetFileDialogResponder(
    std::function<CQN_FileChoice(const CQN_FileDialogRequest&, FileDialogMode)> responder);

/// The filter text of a request: AppendFilterText of its filters with its
/// filterTextOptions when it carries some, else the fixed "All Files(*.*)"
/// with the pattern "*.*".
[[nodiscard]] CQN_WideString RequestFilterText(const CQN_FileDialogRequest& request);
/// The filters of a filter text (description, zero, aliases, zero, per
/// filter, and a final zero) as the toolkit's dialog takes them: the
/// description and the aliases, each matching without regard to case
/// ("*.[tT][iI][fF]"), "*.*" as "*". A filter without description is
/// described by its aliases.
[[nodiscard]] std::vector<CQN_WideString> ToolkitFilters(std::u16string_view filterText);
