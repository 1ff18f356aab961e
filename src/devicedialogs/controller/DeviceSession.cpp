/*
 * Holds the steps device dialogs share around a cutter: connecting, building jobs, choosing a file
 * and scanning registration marks. Connection and job failures are shown to the user here, so a
 * caller only has to stop on false. The scan runs on a worker thread while the progress window is
 * up, and both sides share one MarkScan on the caller's stack.
 */
#include "devicedialogs/controller/DeviceSession.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutui/CutHost.h"
#include "cutui/flow/ProgressDialog.h"
#include "document/Document.h"
#include "drivers/Device.h"
#include "foundation/jobs/WorkerThread.h"
#include "model/object/Object.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

#include <atomic>
#include <memory>

CQN_VeskCutContext DocumentCutContext(const CQN_VeskDocument* document)
{
    CQN_VeskCutContext context;
    context.orientation = 1;
    if (document != nullptr) {
        // The document keeps its mat size in thousandths, so a width of 12000 becomes 12.0 in the
        // context.
        context.orientation = static_cast<std::int32_t>(document->orientation);
        context.matWidth = document->mat_wu / 1000.0;
        context.matHeight = document->mat_hu / 1000.0;
    }
    return context;
}

bool ConnectForDialog(CQN_VeskDevice& driver, const CQN_VeskDocument* document, CQN_VeskCutHost& host,
                      int driverType, CQN_Dialog* owner)
{
    if (driver.Connect(DocumentCutContext(document), driver.progress))
        return true;
    // The error code is read from the driver after the failed attempt, so nothing else may use the
    // driver in between.
    host.ShowCutError(driverType, static_cast<int>(driver.error), owner);
    return false;
}

int DriverTypeOf(const CQN_VeskCutter* brand)
{
    return brand != nullptr ? static_cast<int>(brand->GetBrandId()) : 0;
}

bool BuildPrintCutJobs(CQN_VeskCutJobList* jobList, CQN_VeskCutter* brand, CQN_Dialog* owner)
{
    if (jobList == nullptr)
        return true;
    CQN_VeskCutJobOptions options;
    // A positive job count is not enough: the list must also hold objects to cut, or the user gets
    // the message and the caller false.
    if (jobList->BuildJobs(options, brand) <= 0 || !jobList->HasCutObjects()) {
        ShowErrorBoxFormatted(owner, CQN_WideString("Error"), CQN_WideString("There are no shapes to Cut"));
        return false;
    }
    return true;
}

CQN_FilePath ChooseFileToOpen(CQN_Dialog& owner, const CQN_WideString& title, const CQN_WideString& group,
                              const CQN_WideStringList& patterns, bool allFiles, bool eachPatternAlone)
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Filters | FileRequestFlag::Title;
    request->title = title;
    (void)AddFileFilterGroup(request->filters, group, patterns);
    if (eachPatternAlone)
        for (const CQN_WideString& pattern : patterns)
            (void)AddFileFilterByPattern(request->filters, pattern);
    if (allFiles)
        (void)AddAllFilesFilter(request->filters);
    CQN_FileOpenDialog chooser;
    CQN_FilePath path;
    (void)chooser.Run(std::move(request), &owner, [&path](CQN_FileDialog* dialog) {
        // The callback writes to a local of this function, so it must have run before the return.
        // A cancelled dialog leaves the path empty.
        if (dialog->GetResult() != nullptr && dialog->GetResult()->ok)
            path = dialog->GetResult()->path;
    });
    chooser.Finish();
    return path;
}

namespace {

/// What the scan thread is given: the caller's driver, marks and window.
struct MarkScan
{
    CQN_VeskDevice* driver = nullptr;
    CQN_VeskRegMarksBase* marks = nullptr;
    CQN_VeskProgressDialog* progress = nullptr;
    // Written by the scan thread and read by the caller once the thread has ended; stays false if
    // the thread never started.
    std::atomic<bool> read{false};
};

} // namespace

bool ReadMarksWithProgress(CQN_VeskDevice& driver, CQN_VeskRegMarksBase& marks, CQN_Dialog* owner)
{
    CQN_VeskProgressDialog progress;
    return ReadMarksWithProgress(driver, marks, owner, progress);
}

bool ReadMarksWithProgress(CQN_VeskDevice& driver, CQN_VeskRegMarksBase& marks, CQN_Dialog* owner,
                           CQN_VeskProgressDialog& progress)
{
    progress.SetMessage(CQN_WideString("Scanning..."));
    MarkScan scan;
    scan.driver = &driver;
    scan.marks = &marks;
    scan.progress = &progress;
    // Released at once, so the thread starts straight away; its finishing
    // tells this side that the thread no longer touches the marks or the window.
    const auto signal = std::make_shared<CQN_ThreadSignal>();
    signal->Release();
    bool started = false;
    // Kept so that the driver gets its earlier progress target back; the scan's window may be
    // destroyed soon after the return.
    CQN_VeskProgress* previous = driver.progress;
    driver.SetProgress(&progress);
    progress.RunWork(owner, [&] {
        auto params = std::make_unique<CQN_ThreadParams>();
        params->userData = &scan;
        params->signal = signal;
        started = CQN_Thread::Start(std::move(params), [](CQN_ThreadParams& p) {
            auto& job = *static_cast<MarkScan*>(p.userData);
            // The result is stored before the window is told that the work is done, so it is in
            // place when the window closes.
            job.read = job.driver->ReadRegMarks(*job.marks);
            job.progress->SignalWorkDone();
        });
        // With no thread to report the end, the window is told here; otherwise it would wait for
        // work that never began.
        if (!started)
            progress.SignalWorkDone();
    });
    // The window can close while the thread is still in its last statements. Waiting keeps the
    // scan data alive until then, and the driver's progress target is restored only afterwards.
    if (started)
        signal->WaitForFinish();
    driver.SetProgress(previous);
    return scan.read.load();
}
