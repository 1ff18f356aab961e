// The job loop of the cut flow: each job (with the jobs chained to it) is
// cut by the driver on a worker thread while the progress window runs, then
// the result decides what follows.
#include "cutui/flow/CutUI.h"

#include "cutjobs/commands/CutPointMapping.h"
#include "cutjobs/sorter/CutObjectSorter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/ModelSnapshot.h"
#include "cutui/flow/ProgressDialog.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/Device.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include "options/AppOptions.h"
#include "transports/VeskUsb_Base.h"
#include "ui/core/MessageBox.h"

#include <filesystem>
#include <fmt/format.h>
#include <utility>

namespace {

void SetPresetFilter(CQN_VeskCutter* brand, int mode)
{
    if (brand == nullptr)
        return;
    if (CQN_VeskCutMaterialPresetManager* presets = brand->GetMaterialPresets())
        presets->SetTypeFilter(mode);
}

/// One job's cut shapes, ordered by the document's cut order.
std::unique_ptr<CQN_VeskCutObjectSorter> SortJob(CQN_VeskCutJob& job, const CQN_VeskDocument* document,
                                                 CQN_VeskCutter* brand)
{
    std::vector<CQN_VeskObject*> shapes;
    job.CollectCutShapes(shapes, kCollectGiveToolData);
    auto sorter = std::make_unique<CQN_VeskCutObjectSorter>(document, brand);
    sorter->objects = std::move(shapes);
    sorter->job = &job;
    SortStrategy strategy = SortStrategy::RowsDown;
    std::uint32_t options = 0;
    sorter->ResolveOrder(document != nullptr ? document->cut_order : DefaultCutOrderSettings(), strategy,
                         options);
    // Score and creasing lines go before the cut that frees the piece.
    sorter->SortObjects(strategy, options | SortScoreBuckets);
    return sorter;
}

/// Streams an ordered job into the builder, every point through the
/// alignment that the driver's last mark reading measured.
void StreamJob(CQN_VeskCutObjectSorter& sorter, CQN_VeskCutter* brand, const CQN_VeskCutRotation& rotation,
               const MarkReadings& readings, CQN_VeskCommandBuilderBase& builder)
{
    CQN_VeskCutPointMapping mapping;
    mapping.brand = brand;
    mapping.readings = readings;
    mapping.rotation = rotation;
    (void)sorter.EmitCommands(mapping, builder);
}

} // namespace

// --- preparing and taking jobs ------------------------------------------------------

bool CQN_VeskCutUI::RunTheCut()
{
    if (driver_ == nullptr || brand_ == nullptr) {
        EndSession();
        return false;
    }
    // The model may have changed in the cut settings, and for some brands the
    // model decides the driver: cut with the driver of the model chosen last.
    if (driver_->ModelNumber() != brand_->GetModelIndex()) {
        std::unique_ptr<std::string> path;
        if (const std::string* old = driver_->GetOutputPath())
            path = std::make_unique<std::string>(*old);
        if (!FreshDriver(*brand_)) {
            EndSession();
            return false;
        }
        driver_->SetOutputPath(path.get());
    }
    // The list remembers the cut's file; each job's file is named after it.
    if (const std::string* path = driver_->GetOutputPath(); path != nullptr && !path->empty()) {
        const CQN_FilePath file(*path);
        jobList_.SetFilePath(&file);
    } else {
        jobList_.SetFilePath(nullptr);
    }
    return RunCut();
}

bool CQN_VeskCutUI::RunCut()
{
    document_ = host_.GetCutDocument();
    page_ = document_ != nullptr ? document_->current_page : nullptr;
    if (brand_ != nullptr && brand_->GetCurrentSettings() != nullptr) {
        if (jobList_.selectedOnly)
            jobList_.KeepSelectedOnly();
        if (saveToFile_)
            jobList_.DropZIdObjects();
        if (jobList_.tiling && page_ != nullptr)
            jobList_.BuildTileJobs(page_->tile_layout);
        jobList_.RemoveEmptyJobs(jobList_.jobs);
    }
    if (!jobList_.HasOnlyFinitePoints()) {
        ShowErrorBoxFormatted(
            host_.GetCutOwnerWindow(), CQN_WideString("Error"),
            CQN_WideString("A shape to cut has a point that is not a finite number. Nothing "
                           "was sent to the cutting machine."));
        EndSession();
        return false;
    }
    jobIndex_ = 0;
    jobPathNamed_ = false;
    jobsBounds_.reset(); // the jobs of this run
    sessionCount_ = jobList_.CountJobGroups();
    return NextJob();
}

int CQN_VeskCutUI::ShowJobDialog()
{
    return jobDialog ? jobDialog(*this, jobStart_) : CutCommand::JobCut;
}

bool CQN_VeskCutUI::NextJob()
{
    RestoreJobToolData();
    CQN_VeskCutterSettings* model = brand_ != nullptr ? brand_->GetCurrentSettings() : nullptr;
    if (jobIndex_ == 0 && model != nullptr)
        snapshot_ = std::make_unique<CQN_VeskModelSnapshot>(*model);
    CQN_VeskCutJob* job = nullptr;
    if (jobIndex_ >= 0 && static_cast<std::size_t>(jobIndex_) < jobList_.jobs.size())
        job = jobList_.jobs[static_cast<std::size_t>(jobIndex_)].get();
    currentJob_ = job;
    jobStart_ = jobIndex_;
    ++jobIndex_;
    if (job == nullptr) {
        EndSession();
        return false;
    }
    jobIndex_ += job->CountChainedJobs();
    if (model != nullptr)
        model->SetCurrentToolHolder(job->holder);
    SetPresetFilter(brand_, 0);
    if (sessionCount_ <= 0)
        return StartJob();

    const bool toFile = driver_ != nullptr && driver_->GetOutputPath() != nullptr;
    // Jobs of one group (one colour in several material presets) still run
    // one by one: each writes a file of its own, or the last one's would
    // overwrite the others.
    const bool severalRuns = jobStart_ > 0 || static_cast<std::size_t>(jobIndex_) < jobList_.jobs.size();
    if ((sessionCount_ > 1 || severalRuns) && toFile)
        SetJobOutputPath();
    int result = CutCommand::JobCut;
    if (job->materialPreset) {
        lastPresetJob_ = job->materialPreset.get();
        if (toFile)
            return StartJob();
        result = ShowJobDialog();
    } else if (lastPresetJob_ != nullptr) {
        SetPresetFilter(brand_, 1);
        if (snapshot_ && model != nullptr && &snapshot_->Model() == model)
            snapshot_->Restore();
        if (!toFile)
            result = ShowJobDialog();
    } else {
        if (sessionCount_ <= 1)
            return StartJob();
        if (GetDriverType() == 61 || !saveToFile_)
            result = ShowJobDialog();
    }
    return OnJobDialogResult(result);
}

bool CQN_VeskCutUI::OnJobDialogResult(int command)
{
    if (command == CutCommand::JobCut)
        return StartJob();
    if (command == CutCommand::JobStop)
        jobIndex_ = kStopSession;
    return NextJob();
}

bool CQN_VeskCutUI::StartJob()
{
    if (currentJob_ != nullptr && currentJob_->materialPreset)
        SetPresetFilter(brand_, 2);
    if (currentJob_ != nullptr && currentJob_->toolDataChosen)
        UseJobToolData(*currentJob_);
    ++jobsStarted_;
    FillCutContext();
    return RunJobWithProgress();
}

void CQN_VeskCutUI::UseJobToolData(const CQN_VeskCutJob& job)
{
    // Some drivers take their machine settings (acceleration, tool offset)
    // from the model's holder record rather than from the paths' tool data.
    CQN_VeskCutterSettings* model = brand_ != nullptr ? brand_->GetCurrentSettings() : nullptr;
    const CQN_VeskCutterSettingsToolData* chosen =
        job.kind == CutJobKind::Draw ? job.drawToolData.get() : job.cutToolData.get();
    CQN_VeskCutterSettingsToolData* record =
        model != nullptr ? model->ToolData().GetToolData(job.holder) : nullptr;
    if (chosen == nullptr || record == nullptr || chosen->holderIndex != record->holderIndex)
        return;
    jobSnapshot_ = std::make_unique<CQN_VeskModelSnapshot>(*model);
    record->CopyFrom(*chosen);
}

void CQN_VeskCutUI::RestoreJobToolData()
{
    if (jobSnapshot_) {
        jobSnapshot_->Restore();
        jobSnapshot_.reset();
    }
}

/// The ordered jobs of the current context.
struct CQN_VeskSortedJobs
{
    std::size_t index = 0;
    /// The origin corner the order was worked out from: a driver that turns
    /// the corner between two runs of a job has the job ordered again.
    int originCorner = -1;
    std::vector<std::unique_ptr<CQN_VeskCutObjectSorter>> sorters;
};

void CQN_VeskCutUI::FillCutContext()
{
    context_ = {};
    CQN_VeskCutterSettings* model = brand_ != nullptr ? brand_->GetCurrentSettings() : nullptr;
    if (rawJob_ != nullptr) {
        context_.rawJob = rawJob_;
    } else {
        for (const auto& job : jobList_.jobs)
            context_.jobNames.push_back(job->name.ToUtf8());
        context_.currentJob = static_cast<std::size_t>(std::max(0, jobList_.IndexOf(currentJob_)));
        context_.outputNamesJob = jobPathNamed_;
        // A driver that measures a job before it streams it builds the job
        // twice; the order is worked out once and kept for the cut.
        sortedJobs_ = std::make_shared<CQN_VeskSortedJobs>();
        context_.buildJob = [this, sorted = sortedJobs_](std::size_t index,
                                                         CQN_VeskCommandBuilderBase& builder) {
            if (index >= jobList_.jobs.size())
                return;
            const int corner = brand_ != nullptr ? brand_->GetOriginCorner() : 0;
            if (sorted->index != index || sorted->originCorner != corner || sorted->sorters.empty()) {
                sorted->sorters.clear();
                sorted->index = index;
                sorted->originCorner = corner;
                CQN_VeskCutJob* job = jobList_.jobs[index].get();
                const int chained = job->CountChainedJobs();
                for (int i = 0; i <= chained && job != nullptr; ++i, job = jobList_.GetNextJob(job))
                    sorted->sorters.push_back(SortJob(*job, document_, brand_));
            }
            // The marks are read once the driver has started the job, so the
            // alignment is taken as the job is built, not when it is prepared.
            const MarkReadings readings = driver_ != nullptr ? driver_->measured : MarkReadings{};
            for (const auto& sorter : sorted->sorters)
                StreamJob(*sorter, brand_, placement_.rotation, readings, builder);
        };
    }
    // The drivers hand the pair to their builders as the job list's two
    // choices, `mirrorY` first: that is "Mirror H", which each family maps
    // onto its own axes (the HPGL family mirrors its y, the design's width).
    context_.mirrorY = jobList_.mirrorHorizontal;
    context_.mirrorX = jobList_.mirrorVertical;
    context_.placementBounds = PlacementBounds();
    context_.copiesEnabled = jobList_.copiesEnabled;
    context_.copyRows = jobList_.copyRows;
    context_.copyColumns = jobList_.copyColumns;
    context_.copySpacingX = jobList_.copySpacingX;
    context_.copySpacingY = jobList_.copySpacingY;
    if (document_ != nullptr) {
        context_.matWidth = document_->mat_wu / 1000.0;
        context_.matHeight = document_->mat_hu / 1000.0;
        context_.orientation = static_cast<std::int32_t>(document_->orientation);
    }
    if (model != nullptr)
        context_.copyDirection = static_cast<std::int32_t>(model->GetFamilyCode());
}

std::optional<std::array<double, 4>> CQN_VeskCutUI::PlacementBounds()
{
    // One colour's job is placed by its own commands; the jobs of materials,
    // holders and tiles keep their places to each other.
    if (currentJob_ == nullptr || currentJob_->Has(CutJobColor) || brand_ == nullptr)
        return std::nullopt;
    if (!jobsBounds_) {
        jobsBounds_.emplace();
        if (CQN_VeskBounds all; jobList_.GetBounds(all))
            *jobsBounds_ = all;
    }
    if (!*jobsBounds_)
        return std::nullopt;
    CQN_VeskBounds box = **jobsBounds_;
    if (currentJob_->isTile) {
        const std::int32_t* tile = currentJob_->tileRect;
        box = {std::max(box.x0, double(tile[0])), std::max(box.y0, double(tile[1])),
               std::min(box.x1, double(tile[2])), std::min(box.y1, double(tile[3]))};
    }
    CQN_VeskCutPointMapping mapping;
    mapping.brand = brand_;
    mapping.rotation = placement_.rotation;
    std::array<double, 4> steps{};
    bool first = true;
    for (const auto& [x, y] :
         {std::pair{box.x0, box.y0}, {box.x1, box.y0}, {box.x0, box.y1}, {box.x1, box.y1}}) {
        double u = 0, v = 0;
        mapping.ToDevice(x, y, u, v);
        steps = first ? std::array<double, 4>{u, v, u, v}
                      : std::array<double, 4>{std::min(steps[0], u), std::min(steps[1], v),
                                              std::max(steps[2], u), std::max(steps[3], v)};
        first = false;
    }
    return steps;
}

bool CQN_VeskCutUI::RunAreaTest()
{
    if (driver_ == nullptr || jobList_.jobs.empty())
        return false;
    currentJob_ = jobList_.jobs.front().get();
    jobsBounds_.reset();
    FillCutContext();
    const bool ok = driver_->AreaTest(context_);
    driver_->Release();
    return ok;
}

// --- running a job --------------------------------------------------------------------

bool CQN_VeskCutUI::RunJobWithProgress()
{
    if (driver_ == nullptr) {
        EndSession();
        return false;
    }
    JoinWorker();
    workerResult_ = false;
    workerDone_ = false;
    // A send or a wait for the machine ends on the run's cancel request, so
    // that a machine that stopped reading cannot hold a cancelled cut.
    CQN_VeskUsb_Base* connection = driver_->Connection();
    if (windowless_ != nullptr) {
        // The same worker, with nothing shown while it runs.
        if (!quietProgress_)
            quietProgress_ = std::make_unique<CQN_VeskProgress>();
        quietProgress_->Reset();
        if (connection != nullptr)
            connection->SetCancel(&quietProgress_->CancelToken());
        worker_ = std::thread([this] { RunCutOnWorker(); });
        JoinWorker();
        if (connection != nullptr)
            connection->SetCancel(nullptr);
        return OnCutFinished(1);
    }
    if (!progress_)
        progress_ = std::make_unique<CQN_VeskProgressDialog>();
    progress_->Reset();
    if (connection != nullptr)
        connection->SetCancel(&progress_->CancelToken());
    int result = progress_->RunWork(host_.GetCutOwnerWindow(),
                                    [this] { worker_ = std::thread([this] { RunCutOnWorker(); }); });
    if (!worker_.joinable()) {
        // The window could not run, so neither did the work.
        workerDone_ = true;
        result = 2;
    }
    // The driver stops at its next check after a cancel; it and the job list
    // are freed only once the worker has ended.
    JoinWorker();
    if (connection != nullptr)
        connection->SetCancel(nullptr);
    if (result != 1)
        result = 2;
    return OnCutFinished(result);
}

CQN_VeskProgress* CQN_VeskCutUI::ProgressReport()
{
    if (windowless_ != nullptr)
        return quietProgress_.get();
    return progress_.get();
}

void CQN_VeskCutUI::RunCutOnWorker()
{
    if (onWorkerStart)
        onWorkerStart();
    CQN_VeskProgress* progress = ProgressReport();
    const bool ok =
        context_.rawJob ? driver_->SendRawJob(context_, progress) : driver_->Cut(context_, progress);
    // A cancel cuts a waiting send or connection short, which the driver
    // sees as a failure of the machine; the user cancelled all the same.
    if (!ok && progress != nullptr && progress->cancel_requested.load())
        driver_->error = DriverError::Cancelled;
    if (sortedJobs_)
        sortedJobs_->sorters.clear(); // a later machine operation orders the job again
    workerResult_ = ok;
    workerDone_ = true;
    if (progress_ != nullptr && windowless_ == nullptr)
        progress_->SignalWorkDone();
}

void CQN_VeskCutUI::JoinWorker()
{
    if (worker_.joinable())
        worker_.join();
}

bool CQN_VeskCutUI::OnCutFinished(int result)
{
    const CQN_VeskProgress* report = ProgressReport();
    const bool cancelRequested = report != nullptr && report->cancel_requested.load();
    const int status = driver_ != nullptr ? static_cast<int>(driver_->error) : 0;
    const bool ok = workerResult_.load();
    const int type = GetDriverType();
    // A cancel shows as such whatever the driver answered: some drivers end a
    // cancelled cut with success and no status.
    const bool cancelled =
        status == CutStatus::Cancelled || (status == CutStatus::None && (result == 2 || cancelRequested));
    if (windowless_ != nullptr)
        ++(ok && !cancelled ? windowless_->jobsDone : windowless_->jobsFailed);

    if ((flags_ & CutFlag::CompanionJob) != 0) {
        // The user's model comes back, whatever the companion's job made current.
        if (brand_ != nullptr && brand_->GetModelIndex() != companionModelIndex_)
            brand_->SetModelIndex(companionModelIndex_);
        progress_.reset();
        if (cancelled)
            InfoBox("Cutting session was cancelled");
        else if (!ok) {
            if (status != 0)
                ++errorCount_;
            host_.ShowCutError(type, status != 0 ? status : 1, host_.GetCutOwnerWindow());
        } else
            InfoBox("Cutting data was sent to the cutting machine");
        EndSession();
        return !cancelled;
    }

    const bool wasPreview = previewPass_;
    previewPass_ = false;
    if (cancelled) {
        InfoBox("Cutting session was cancelled");
        jobIndex_ = kStopSession;
        NextJob();
        return false;
    }
    if (status == CutStatus::MatNotLoaded) {
        MessageBoxRequest request;
        InitMessageBoxRequest(request, host_.GetCutOwnerWindow(),
                              MessageBoxStyle::IconWarning | MessageBoxStyle::YesNoCancel, {}, nullptr);
        request.customYes = request.customNo = true;
        request.yesCaption = CQN_WideString("Continue");
        request.noCaption = CQN_WideString("Load Mat");
        int answer = kIdCancel;
        request.completion = [&answer](int value) { answer = value; };
        ShowMessageBox(
            request, CQN_WideString("Load Mat"),
            CQN_WideString("Please load the mat. If the mat is already loaded, you may click Continue."));
        OnLoadMatAnswer(answer);
        return false;
    }
    if (!ok) {
        if (status != 0)
            ++errorCount_;
        // A failure without a code of its own still tells the user it failed.
        host_.ShowCutError(type, status != 0 ? status : 1, host_.GetCutOwnerWindow());
        jobIndex_ = kStopSession;
        NextJob();
        return true;
    }
    CQN_VeskCutterSettings* model = brand_ != nullptr ? brand_->GetCurrentSettings() : nullptr;
    if (wasPreview && model != nullptr &&
        (model->cutmode == static_cast<std::int32_t>(CutMode::Origin) ||
         model->cutmode == static_cast<std::int32_t>(CutMode::Center))) {
        flags_ = 0;
        RunCutWithFlags(0);
        return true;
    }
    const bool showSent = host_.GetCutOptions().show_cut_data_sent_window;
    if (sessionCount_ > 1) {
        if (type == 113 || type == 114) {
            NextJob();
        } else if (saveToFile_) {
            if (jobsStarted_ >= sessionCount_)
                InfoBox("File has been saved");
            NextJob();
        } else {
            if (showSent)
                InfoBox("Cutting data was sent to the cutting machine");
            NextJob();
        }
        return true;
    }
    if (type == 42 || type == 47) {
        if (model != nullptr && ++printAndCutSheet_ <= std::max(1, model->pages))
            RunCutWithFlags(CutFlag::PrintAndCut);
        else
            EndSession(); // the last sheet ends the session
        return true;
    }
    if (type == 77 && driver_ != nullptr && driver_->printAndCutMode != 0) {
        MessageBoxRequest request;
        InitMessageBoxRequest(request, host_.GetCutOwnerWindow(),
                              MessageBoxStyle::IconInformation | MessageBoxStyle::OkCancel, {}, nullptr);
        request.customCancel = true;
        request.cancelCaption = CQN_WideString("Repeat Cut");
        int answer = kIdOk;
        request.completion = [&answer](int value) { answer = value; };
        ShowMessageBox(request, CQN_WideString("Cut Session"),
                       CQN_WideString("Cutting data was sent to the cutting machine"));
        OnRepeatCutAnswer(answer);
        return true;
    }
    if (wasPreview && (flags_ & CutFlag::PrintAndCut) != 0) {
        if (CQN_VeskCutFamilyScratch* record = GetScratch())
            record->printAndCutRepeat = true;
        RunCutWithFlags(flags_);
        return true;
    }
    if (saveToFile_)
        InfoBox("File has been saved");
    else if (showSent)
        InfoBox("Cutting data was sent to the cutting machine");
    NextJob();
    return true;
}

void CQN_VeskCutUI::OnLoadMatAnswer(int answer)
{
    if (driver_ != nullptr)
        driver_->error = DriverError::None;
    if (answer == kIdYes) {
        if ((flags_ & CutFlag::LaserPreview) != 0)
            previewPass_ = true;
        if (driver_ != nullptr)
            (void)driver_->SetMatLoaded(true);
        jobIndex_ = jobStart_; // the same job, from the first of its chain
        NextJob();
    } else if (answer == kIdNo) {
        // The machine loads the mat, then the command starts over.
        if (driver_ != nullptr && driver_->Connect(context_, nullptr)) {
            (void)driver_->LoadMaterial();
            (void)driver_->Release();
        }
        RunCutWithFlags(flags_);
    } else {
        InfoBox("Cutting session was cancelled");
        jobIndex_ = kStopSession;
        NextJob();
    }
}

void CQN_VeskCutUI::OnRepeatCutAnswer(int answer)
{
    if (answer == kIdCancel)
        jobIndex_ = jobStart_; // Repeat Cut: the job again, from the first of its chain
    NextJob();
}

void CQN_VeskCutUI::SetJobOutputPath()
{
    const CQN_FilePath* remembered = jobList_.GetFilePath();
    if (!saveToFile_ || remembered == nullptr || driver_ == nullptr)
        return;
    const std::filesystem::path chosen(remembered->GetPathUtf8());
    std::string name = chosen.stem().string() + fmt::format("_J{}", jobIndex_).substr(0, 64);
    if (currentJob_ != nullptr && !currentJob_->name.IsEmpty())
        name += FileNamePart(currentJob_->name.ToUtf8()); // a preset name may hold path separators
    const std::string path = (chosen.parent_path() / (name + chosen.extension().string())).string();
    driver_->SetOutputPath(&path);
    jobPathNamed_ = true;
}

void CQN_VeskCutUI::EndSession()
{
    JoinWorker();
    DeleteDriver();
    SetPresetFilter(brand_, 0);
    RestoreJobToolData();
    if (snapshot_) {
        snapshot_->Restore();
        snapshot_.reset();
    }
    jobList_.Reset();
    currentJob_ = nullptr;
    rawJob_.reset();
    lastPresetJob_ = nullptr;
    progress_.reset();
    const bool wasOpen = sessionOpen_;
    sessionOpen_ = false;
    if (wasOpen)
        host_.OnCutFinished();
}

// --- the local-network companion --------------------------------------------------------

bool CQN_VeskCutUI::StartCutWithProgress(CQN_VeskCutter& brand, std::shared_ptr<const CQN_VeskRawJob> job)
{
    if (progress_ != nullptr || sessionOpen_ || job == nullptr || job->blocks.empty())
        return false;
    flags_ = CutFlag::CompanionJob;
    if (!FreshDriver(brand))
        return false;
    sessionOpen_ = true;
    progress_ = std::make_unique<CQN_VeskProgressDialog>();
    SelectFamilyCallbacks(brand);
    flags_ = CutFlag::CompanionJob;
    companionModelIndex_ = brand.GetModelIndex();
    rawJob_ = std::move(job);
    sessionCount_ = 1;
    jobIndex_ = 0;
    page_ = document_ != nullptr ? document_->current_page : nullptr;
    FillCutContext();
    RunJobWithProgress();
    return true;
}
