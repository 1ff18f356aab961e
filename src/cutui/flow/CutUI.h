#pragma once
/// The one cut flow of the program. Every command that talks to a cutter
/// passes through it: Cut with..., Print-2-Cut..., Laser Cut Preview,
/// Cutter Settings.., the calibration commands and cut jobs that arrive from
/// the local-network companion. For each it chooses from the cutter's
/// driver type the table of family operations (which dialogs the family
/// has and what follows each), makes a fresh driver, loads the current page
/// into its job list, shows the family's dialogs and finally runs the job
/// loop: each job is cut on a worker thread while the modal progress window
/// keeps the interface responsive.
///
/// The main window constructs the flow with itself as host and deletes it
/// when it goes. The flow owns its driver, job list, progress window and
/// cut log; it borrows the brand, which belongs to the catalogue. The flow
/// is a chain of calls on the interface thread: only the modal dialogs and
/// the progress window block, and the worker thread only runs the driver's
/// cut.

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/DriverFactory.h"
#include "cutui/CutHost.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "document/Progress.h"
#include "drivers/CutContext.h"
#include "foundation/log/DebugLog.h"
#include "model/object/Object.h"
#include "pathops/CutPlacement.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CQN_Dialog;
class CQN_VeskCutJob;
class CQN_VeskProgressDialog;
class CQN_VeskCutSettings2Dialog;
class CQN_VeskCutter;
class CQN_VeskCutterSettings;
class CQN_VeskDevice;
class CQN_VeskDocument;
class CQN_VeskPage;
class CQN_VeskModelSnapshot;
class CQN_VeskRegMarksBase;

/// The flags of a cut command and of the session it starts.
namespace CutFlag {
inline constexpr std::uint32_t PrintAndCut = 0x1;
inline constexpr std::uint32_t LaserPreview = 0x2;
inline constexpr std::uint32_t FromLaserCalibration = 0x100;
inline constexpr std::uint32_t OriginCalibration = 0x400;
inline constexpr std::uint32_t CutterSettingsOnly = 0x800;
inline constexpr std::uint32_t CompanionJob = 0x1000;
} // namespace CutFlag

/// The family operations a cutter's driver type has. An absent entry is
/// never called: its command does nothing (Test Cut then cuts at once).
enum class CutFamilyEntry : int {
    Launch = 0,
    ShowCutSettings,
    ShowCutterSetup,
    ShowTestCut,
    ShowPrintAndCut,
    ShowAutoPrintAndCut,
    ShowCalibrate,
    ShowCalibrateEdit,
    ShowMarkCalibrateEdit,
    ShowOriginCalibration,
    ShowSetOrigin,
    ShowReplaceTool,
    Count,
};

/// How a family entry behaves.
enum class CutFamilyOp : std::uint8_t {
    None = 0,     ///< the family has no such dialog
    Standard,     ///< the standard dialog of the entry
    DoesNothing,  ///< present, but answers false without effect
    KnkForce,     ///< the KNK Force dialog of the entry
    Pazzles,      ///< the Pazzles automatic print-and-cut dialog
    Silhouette,   ///< the Silhouette dialog of the entry
    Alternative,  ///< the calibration-offsets dialog run from template 938
};

/// The family table of one driver type, and whether the family keeps a
/// scratch record.
struct CQN_VeskCutFamilyOps
{
    CutFamilyOp entries[static_cast<int>(CutFamilyEntry::Count)] = {};
    bool scratch = false;

    [[nodiscard]] CutFamilyOp operator[](CutFamilyEntry entry) const { return entries[static_cast<int>(entry)]; }
    [[nodiscard]] bool Has(CutFamilyEntry entry) const { return (*this)[entry] != CutFamilyOp::None; }
};

/// The family table of a driver type (1 to 141; any other type has none).
[[nodiscard]] CQN_VeskCutFamilyOps FamilyOpsForDriverType(int driverType);

/// The commands of the dialogs that the flow acts on.
namespace CutCommand {
inline constexpr int Cut = 1;
inline constexpr int Cancel = 2;
inline constexpr int Calibrate = 1449;
inline constexpr int DetectMarks = 1451;
inline constexpr int PrintAndCut = 1462;
inline constexpr int EditCalibration = 1462;
inline constexpr int JobCut = 1490;
inline constexpr int JobStop = 1491;
inline constexpr int JobSkip = 1493;
inline constexpr int Settings = 1742;
inline constexpr int LaserCutPreview = 1817;
inline constexpr int OriginCalibration = 1840;
inline constexpr int DeviceOriginCalibration = 1845;
inline constexpr int DeviceCut = 1846;
inline constexpr int TestCut = 1905;
inline constexpr int SaveToFile = 1923;
inline constexpr int SetOrigin = 2110;
inline constexpr int ReplaceTool = 2201;
inline constexpr int CalibrateEdit = 2411;
} // namespace CutCommand

/// The job index that stops the session after this run.
inline constexpr int kStopSession = 0xffff;

/// Driver status codes the flow acts on (the driver's error field).
namespace CutStatus {
inline constexpr int None = 0;
inline constexpr int MatNotLoaded = 4;
inline constexpr int Cancelled = 6;
} // namespace CutStatus

/// A cut that runs without windows (the probe, the benches, the tests of
/// whole cuts): what stands in for the user, and what the user was told.
struct CQN_VeskCutWithoutWindows
{
    /// The button that closes the cut settings: Cut, Save to file or
    /// Print-and-Cut (whose own window is then closed with its Cut button).
    int command = CutCommand::Cut;
    /// The file that Save to file writes.
    std::string outputPath;
    /// The texts of every box the session showed, in order.
    std::vector<std::string> messages;
    /// The jobs that reached their end without an error or a cancel.
    int jobsDone = 0;
    int jobsFailed = 0;
};

class CQN_VeskCutUI
{
public:
    explicit CQN_VeskCutUI(CQN_VeskCutHost& host);
    ~CQN_VeskCutUI();
    CQN_VeskCutUI(const CQN_VeskCutUI&) = delete;
    CQN_VeskCutUI& operator=(const CQN_VeskCutUI&) = delete;

    // --- entry points -------------------------------------------------------
    /// Cut with... (flags 0), Print-2-Cut... (1), Laser Cut Preview (2),
    /// Cutter Settings.. (0x800).
    bool RunCutCommand(CQN_VeskCutter& brand, std::uint32_t flags);
    /// Laser Calibration Setup...; false.
    bool OpenLaserCalibration(CQN_VeskCutter& brand);
    /// Origin Calibration Setup...; false.
    bool OpenOriginCalibration(CQN_VeskCutter& brand);
    /// A job of the local-network companion, the machine's own commands for
    /// the brand; false while another cut runs, for an empty job, or when
    /// no driver can be made.
    bool StartCutWithProgress(CQN_VeskCutter& brand, std::shared_ptr<const CQN_VeskRawJob> job);

    // --- answers of the dialogs -------------------------------------------------
    /// The command that ended the cut settings dialog.
    bool OnCutSettingsResult(int command);
    void OnSetupDialogClosed(int result);
    void OnPrintAndCutResult(int result);
    void OnCalibrateResult(int result);
    void OnCalibrateEditClosed(int result);
    void OnMarkCalibrateEditClosed(int result);
    void OnOriginCommand(int command);
    void OnDeviceCommand(int command);
    /// The cut flow runs again with its current flags; true.
    bool RerunCut();
    /// The job dialog's answer: Cut, Stop, or anything else skips the job.
    bool OnJobDialogResult(int command);

    // --- the job loop -----------------------------------------------------------
    /// Prepares the list and starts the job loop; true.
    bool RunCut();
    /// Takes the next job, or ends the session (false).
    bool NextJob();
    bool StartJob();
    /// Runs one job behind the progress window, then evaluates it.
    bool RunJobWithProgress();
    /// The progress window ended with 1 (the work ended) or 2 (cancelled).
    bool OnCutFinished(int result);

    /// Cut with... as the Cut button runs it, with nothing shown: the cut
    /// settings dialog is made and loaded as for the user but stays hidden
    /// and is closed by `run.command`, each job runs on the worker with no
    /// progress window, and every box is recorded in `run` and answered with
    /// the button that ends the session. True when every job was sent whole.
    bool RunCutWithoutWindows(CQN_VeskCutter& brand, CQN_VeskCutWithoutWindows& run);

    /// Moves the carriage over the area of the built jobs (Area Test).
    bool RunAreaTest();

    // --- family dialogs ---------------------------------------------------------------
    /// Whether the family has the entry and its dialog can be shown now
    /// (the device dialogs of a family exist only once registered).
    [[nodiscard]] bool CanShow(CutFamilyEntry entry) const;
    /// Calls the family entry; false when it is absent or shows nothing.
    bool Call(CutFamilyEntry entry);

    // --- factories of the family's dialogs -------------------------------------------
    [[nodiscard]] std::unique_ptr<CQN_VeskCutSettings2Dialog> CreateCutSettingsDialog();
    /// The request for a device dialog of the current session.
    [[nodiscard]] CQN_VeskDeviceDialogRequest MakeDeviceDialogRequest(CQN_VeskDeviceDialogChoice choice);

    // --- state ----------------------------------------------------------------
    [[nodiscard]] CQN_VeskCutHost& GetHost() const { return host_; }
    [[nodiscard]] CQN_VeskCutter* GetBrand() const { return brand_; }
    [[nodiscard]] CQN_VeskDevice* GetDriver() const { return driver_.get(); }
    [[nodiscard]] CQN_VeskDocument* GetDocument() const { return document_; }
    [[nodiscard]] CQN_VeskCutJobList& GetJobList() { return jobList_; }
    [[nodiscard]] std::uint32_t GetFlags() const { return flags_; }
    [[nodiscard]] int GetDriverType() const;
    [[nodiscard]] const CQN_VeskCutFamilyOps& GetFamily() const { return family_; }
    /// The alignment record the print-and-cut dialogs of the current cutter
    /// and model share, for the families that keep one; null for the others.
    [[nodiscard]] CQN_VeskCutFamilyScratch* GetScratch();
    [[nodiscard]] CQN_VeskCutJob* GetCurrentJob() const { return currentJob_; }
    [[nodiscard]] int GetJobIndex() const { return jobIndex_; }
    [[nodiscard]] int GetSessionCount() const { return sessionCount_; }
    [[nodiscard]] int GetJobsStarted() const { return jobsStarted_; }
    [[nodiscard]] int GetErrorCount() const { return errorCount_; }
    [[nodiscard]] bool IsSaveToFile() const { return saveToFile_; }
    [[nodiscard]] const CQN_VeskCutArea& GetMatArea() const { return matArea_; }
    /// The progress window of the run under way, or null.
    [[nodiscard]] CQN_VeskProgressDialog* GetProgress() const { return progress_.get(); }
    /// Whether a cut session is open (between an entry point and its end).
    [[nodiscard]] bool IsSessionOpen() const { return sessionOpen_; }
    /// The cut settings dialog set this when the user chose another model.
    void SetMatChanged() { matChanged_ = true; }
    [[nodiscard]] CQN_DebugLog& GetCutLog() { return cutLog_; }

    /// Shows the job dialog of a session with several jobs and answers its
    /// command; the cut-by-colour pane's library replaces it. Without one
    /// every job is cut.
    std::function<int(CQN_VeskCutUI&, int jobIndex)> jobDialog;

    /// Runs a dialog modally over the main window from its template and
    /// answers its result (-1 for no dialog); tests replace it.
    std::function<int(CQN_Dialog& dialog, int templateNumber, int dialogNumber)> runDialog;

    /// Called on the worker thread before the driver's cut; tests use it.
    std::function<void()> onWorkerStart;

private:
    friend class CQN_VeskProgressDialog;

    bool BeginCut(CQN_VeskCutter& brand, std::uint32_t flags);
    bool FreshDriver(CQN_VeskCutter& brand);
    void SelectFamilyCallbacks(CQN_VeskCutter& brand);
    void PrepareMatArea();
    /// Back to no mark correction, here and in the driver.
    void ResetCutTransform();
    bool RunCutWithFlags(std::uint32_t flags);
    /// Runs the cut of the current settings: the output path, then RunCut.
    bool RunTheCut();
    /// Whether the driver's run aligns the cut to the marks (print-and-cut),
    /// or writes them into the file it saves.
    void SetDriverPrintAndCut(bool on);
    void OnLoadMatAnswer(int answer);
    void OnRepeatCutAnswer(int answer);
    void SetJobOutputPath();
    /// The job dialog's answer for the current job (Cut when none is registered).
    int ShowJobDialog();
    /// Gives the model's record of the job's holder the values the job dialog
    /// chose for the job, so that the driver's machine settings follow them
    /// for this run; `RestoreJobToolData` puts the record back.
    void UseJobToolData(const CQN_VeskCutJob& job);
    void RestoreJobToolData();
    void EndSession();
    /// Waits for the worker of the last run to end, without limit.
    void JoinWorker();
    void DeleteDriver();
    void InfoBox(const char* text);
    /// What places the current job on the machine, when not its own commands.
    [[nodiscard]] std::optional<std::array<double, 4>> PlacementBounds();
    /// Lays the model's marks out for the current page.
    void LayOutMarks(CQN_VeskRegMarksBase& marks);
    int RunDeviceDialog(const CQN_VeskDeviceDialogChoice& choice);
    bool ShowCutSettings();
    bool ShowCutterSetup();
    bool ShowTestCut();

    /// The cut settings dialog made hidden and closed with the command of the
    /// windowless run; answers that command, or Cancel when it stays open.
    int RunCutSettingsHidden(CQN_VeskCutSettings2Dialog& dialog);
    /// The progress report of the run under way (the window's, or the quiet
    /// one of a windowless run).
    [[nodiscard]] CQN_VeskProgress* ProgressReport();

    /// The worker's work: the driver's cut of the current context.
    void RunCutOnWorker();
    /// Fills the driver's context for the current job.
    void FillCutContext();

    CQN_VeskCutHost& host_;
    CQN_VeskCutter* brand_ = nullptr;
    /// The brand's model index when a companion's job started.
    int companionModelIndex_ = 0;
    DevicePtr driver_;
    CQN_VeskDocument* document_ = nullptr;
    CQN_VeskPage* page_ = nullptr;
    std::uint32_t flags_ = 0;
    CQN_VeskCutFamilyOps family_;
    /// The alignment records by cutter (brand id) and model index, zeroed
    /// with the flow and kept while it lives, so that a later print-and-cut
    /// on the same cutter and model resumes at the marks it measured before,
    /// and never at marks another cutter measured.
    std::map<std::pair<std::uint32_t, int>, CQN_VeskCutFamilyScratch> markRecords_;
    CQN_VeskCutJobList jobList_;
    /// The box of all jobs of the run (internal units), worked out once a run.
    std::optional<std::optional<CQN_VeskBounds>> jobsBounds_;
    CQN_VeskCutArea matArea_;
    CQN_DebugLog cutLog_;
    std::unique_ptr<CQN_VeskProgressDialog> progress_;
    /// Set while a windowless run is under way.
    CQN_VeskCutWithoutWindows* windowless_ = nullptr;
    std::unique_ptr<CQN_VeskProgress> quietProgress_;
    CQN_VeskCutContext context_;
    /// The order of the current context's job, shared with its build step.
    std::shared_ptr<struct CQN_VeskSortedJobs> sortedJobs_;

    CQN_VeskCutJob* currentJob_ = nullptr;
    /// The companion's job of the session under way; null for other cuts.
    std::shared_ptr<const CQN_VeskRawJob> rawJob_;
    const CQN_VeskCutMaterialPreset* lastPresetJob_ = nullptr;
    int sessionCount_ = 0;
    int jobIndex_ = 0;
    /// The index of the current job, the first of its chain.
    int jobStart_ = 0;
    /// The model as it was before the first job; put back when the session ends.
    std::unique_ptr<CQN_VeskModelSnapshot> snapshot_;
    /// The model before the current job's own tool data were given to it.
    std::unique_ptr<CQN_VeskModelSnapshot> jobSnapshot_;
    int jobsStarted_ = 0;
    int errorCount_ = 0;
    bool saveToFile_ = false;
    bool matChanged_ = false;
    bool sessionOpen_ = false;
    bool previewPass_ = false;
    /// Where the cut lands: the rotation for the mat orientation and the
    /// mark alignment, reset when a cut without marks is confirmed.
    CQN_VeskCutPlacement placement_;
    int printAndCutSheet_ = 0;
    /// The session's jobs are saved one file each, named by SetJobOutputPath.
    bool jobPathNamed_ = false;

    /// The run's worker and its result; the worker sets `workerDone` last.
    std::thread worker_;
    std::atomic<bool> workerResult_{false};
    std::atomic<bool> workerDone_{true};
};
