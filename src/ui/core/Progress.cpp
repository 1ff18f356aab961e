/*
 * Runs a dialog's job on a worker thread while a modal window on the interface thread shows how
 * far it has got. RunWorker wraps the record's progress handle in an adapter, and the job shows,
 * updates and closes the window through that. The worker's updates are posted as closures that
 * look up the window pointer only when they run, so one that arrives late finds null and does
 * nothing. State and close request sit together under one mutex, which keeps a close that comes
 * before the window from being lost.
 */
#include "ui/core/Progress.h"

#include "ui/color/ColorPicker.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/StaticText.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"

// Run opens its window by template number alone, so this registration has to come before the first
// Run.
void RegisterFrameworkTemplates(CQN_DialogTemplates& templates)
{
    templates.Register(kPleaseWaitTemplate, &CQN_PleaseWaitDialog::Template);
    RegisterColorPickerTemplates(templates);
}

// --- the window --------------------------------------------------------------------

struct CQN_PleaseWaitDialog::Controls
{
    CQN_ControlStaticText text;
    CQN_ControlProgressBar bar;
    CQN_ControlButton cancel;
};

Layout CQN_PleaseWaitDialog::Template()
{
    return Window("Please Wait...", Column({
                                        Label(Text).Wrap().MinSize(320, 0),
                                        Progress(Bar),
                                        Buttons({Button(Cancel, "Cancel")}),
                                    }));
}

CQN_PleaseWaitDialog::CQN_PleaseWaitDialog() : controls_(std::make_unique<Controls>()) {}
// Defined here because unique_ptr needs the complete Controls type to delete it, and the header
// only declares that type.
CQN_PleaseWaitDialog::~CQN_PleaseWaitDialog() = default;

bool CQN_PleaseWaitDialog::OnInitDialog()
{
    // Binding comes first: LoadControls writes the stored settings into the bound controls.
    AttachControls();
    LoadControls();
    return true;
}

bool CQN_PleaseWaitDialog::AttachControls()
{
    Bind(controls_->text, Text);
    Bind(controls_->bar, Bar);
    Bind(controls_->cancel, Cancel);
    return true;
}

bool CQN_PleaseWaitDialog::LoadControls()
{
    controls_->text.SetText(message_);
    if (marquee_) {
        controls_->bar.SetMarquee(true);
    } else {
        controls_->bar.SetMarquee(false);
        controls_->bar.SetRange(minimum_, maximum_);
        controls_->bar.SetPos(0);
    }
    controls_->cancel.Enable(cancelEnabled_);
    return true;
}

bool CQN_PleaseWaitDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id != Cancel)
        return false;
    if (!cancelEnabled_)
        return true; // Escape and the close box do nothing while Cancel is disabled
    // Set before the handler is called, so a handler that asks IsCancelled already gets true. When
    // endOnCancel_ is false the window stays up until a close request ends it, with its button
    // disabled.
    cancelled_ = true;
    if (onCancelled)
        onCancelled();
    controls_->cancel.Enable(false);
    if (endOnCancel_)
        EndModal(Cancel);
    return true;
}

bool CQN_PleaseWaitDialog::OnShowWindow(bool shown)
{
    if (shown && onShown) {
        // Moved out and cleared before the call, so a window shown a second time does not notify
        // again. The explicit null is needed because a moved-from std::function has an unspecified
        // value.
        auto notify = std::move(onShown);
        onShown = nullptr;
        notify();
    }
    return false;
}

void CQN_PleaseWaitDialog::EnableCancel(bool enable)
{
    // Enabling or disabling also forgets an earlier cancel in this window. The handle's own
    // cancelled_ is separate and keeps its value.
    cancelEnabled_ = enable;
    cancelled_ = false;
    controls_->cancel.Enable(enable);
}

void CQN_PleaseWaitDialog::SetRange(int minimum, int maximum)
{
    // Run calls this before the window is open, so the values are kept for LoadControls to put on
    // the bound bar. In marquee mode they are only stored.
    minimum_ = minimum;
    maximum_ = maximum;
    if (!marquee_)
        controls_->bar.SetRange(minimum, maximum);
}

int CQN_PleaseWaitDialog::GetPos() const { return controls_->bar.GetPos(); }
void CQN_PleaseWaitDialog::SetPos(int position) { controls_->bar.SetPos(position); }

// --- the handle ---------------------------------------------------------------------

/// What the worker and the interface thread share. Posted updates hold it,
/// so they stay valid after the handle has gone.
struct CQN_ProgressHUD::Shared
{
    // Moves forward only: NotShown, Showing, Gone, or straight to Gone when no window appears.
    // Neither the state nor closeRequested is set back, so a handle serves one run.
    enum class State { NotShown, Showing, Gone };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::NotShown;
    bool closeRequested = false;
    CQN_PleaseWaitDialog* dialog = nullptr; ///< interface thread only

    void SetState(State next)
    {
        {
            const std::lock_guard lock(mutex);
            state = next;
        }
        changed.notify_all();
    }
};

CQN_ProgressHUD::CQN_ProgressHUD(ProgressHudParams params)
    : params_(std::move(params)), shared_(std::make_shared<Shared>())
{
}

CQN_ProgressHUD::~CQN_ProgressHUD() = default;

bool CQN_ProgressHUD::Run()
{
    cancelled_ = false;
    {
        const std::lock_guard lock(shared_->mutex);
        // The close request came before the window. None is built, and the step to Gone wakes a
        // worker that waits for the window.
        if (shared_->closeRequested) {
            shared_->state = Shared::State::Gone;
            shared_->changed.notify_all();
            return true;
        }
    }
    CQN_PleaseWaitDialog dialog;
    if (!params_.message.IsEmpty())
        dialog.SetMessage(params_.message);
    dialog.SetMarquee(params_.marquee);
    dialog.SetRange(params_.rangeMinimum, params_.rangeMaximum);
    dialog.onCancelled = [this] {
        cancelled_ = true;
        if (params_.onCancelled)
            params_.onCancelled();
    };
    std::shared_ptr<Shared> shared = shared_;
    // The dialog lives on Run's stack. Capturing it by reference works because this handler fires
    // while DoModal is still running.
    dialog.onShown = [shared, &dialog] {
        bool close = false;
        {
            const std::lock_guard lock(shared->mutex);
            shared->dialog = &dialog;
            shared->state = Shared::State::Showing;
            // Read under the same lock that sets Showing. A concurrent Close therefore either
            // finds Showing and posts the end itself, or has left its request to be seen here.
            close = shared->closeRequested;
        }
        shared->changed.notify_all();
        // Posted rather than called, so the dialog is not ended from inside its own show
        // notification.
        if (close)
            PostToInterfaceThread([shared] {
                if (shared->dialog != nullptr && !shared->dialog->HasEnded())
                    shared->dialog->EndWithResult(1);
            });
    };
    dialog.DoModal(kPleaseWaitTemplate, params_.owner, 0);
    cancelled_ = cancelled_.load() || dialog.IsCancelled();
    {
        // The pointer is cleared before the dialog is destroyed on return, so updates still queued
        // skip it. Gone also releases the worker when DoModal came back without ever showing the
        // window.
        const std::lock_guard lock(shared_->mutex);
        shared_->dialog = nullptr;
        shared_->state = Shared::State::Gone;
    }
    shared_->changed.notify_all();
    return true;
}

bool CQN_ProgressHUD::Close()
{
    std::shared_ptr<Shared> shared = shared_;
    {
        const std::lock_guard lock(shared->mutex);
        shared->closeRequested = true;
        // Before the window shows, the stored request is enough: Run or onShown picks it up. After
        // Gone there is nothing left to end.
        if (shared->state != Shared::State::Showing)
            return true;
    }
    PostToInterfaceThread([shared] {
        if (shared->dialog != nullptr && !shared->dialog->HasEnded())
            shared->dialog->EndWithResult(1);
    });
    return true;
}

void CQN_ProgressHUD::SetRange(int minimum, int maximum)
{
    // Stored as well as posted: an update that runs before the window exists is dropped, and Run
    // then takes the range from params_.
    params_.rangeMinimum = minimum;
    params_.rangeMaximum = maximum;
    std::shared_ptr<Shared> shared = shared_;
    PostToInterfaceThread([shared, minimum, maximum] {
        if (shared->dialog != nullptr)
            shared->dialog->SetRange(minimum, maximum);
    });
}

void CQN_ProgressHUD::SetPos(int position)
{
    // GetPos answers from this atomic, so it gives the newest reported value even before the bar
    // has moved.
    position_ = position;
    std::shared_ptr<Shared> shared = shared_;
    PostToInterfaceThread([shared, position] {
        if (shared->dialog != nullptr)
            shared->dialog->SetPos(position);
    });
}

void CQN_ProgressHUD::EnableCancel(bool enable)
{
    std::shared_ptr<Shared> shared = shared_;
    auto apply = [shared, enable] {
        if (shared->dialog != nullptr)
            shared->dialog->EnableCancel(enable);
    };
    // With the window open on this thread the button changes before the call returns. The thread
    // test comes first because the dialog pointer belongs to the interface thread.
    if (IsInterfaceThread() && shared->dialog != nullptr)
        apply();
    else
        PostToInterfaceThread(apply);
}

void CQN_ProgressHUD::SetEndOnCancel(bool end)
{
    std::shared_ptr<Shared> shared = shared_;
    PostToInterfaceThread([shared, end] {
        if (shared->dialog != nullptr)
            shared->dialog->SetEndOnCancel(end);
    });
}

bool CQN_ProgressHUD::IsShowing() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->state == Shared::State::Showing;
}

CQN_PleaseWaitDialog* CQN_ProgressHUD::GetDialog() const { return shared_->dialog; }

void CQN_ProgressHUD::WaitUntilShownOrGone()
{
    std::unique_lock lock(shared_->mutex);
    // The predicate returns at once if the state has already moved on, and goes back to waiting
    // after a spurious wake-up.
    shared_->changed.wait(lock, [this] { return shared_->state != Shared::State::NotShown; });
}

// --- the run --------------------------------------------------------------------------

namespace {

/// The progress window of a dialog's run as its background job sees it. The
/// run's record owns the window; the job only borrows it.
class HudJobWindow final : public CQN_JobProgressWindow
{
public:
    explicit HudJobWindow(CQN_ProgressHUD& hud) : hud_(hud) {}

    void ShowModal() override { (void)hud_.Run(); }
    void WaitUntilVisible() override { hud_.WaitUntilShownOrGone(); }
    void Close() override { (void)hud_.Close(); }
    void SetPos(std::int32_t position) override { hud_.SetPos(position); }
    [[nodiscard]] bool IsCancelled() const override { return hud_.IsCancelled(); }

private:
    CQN_ProgressHUD& hud_;
};

} // namespace

void CQN_Dialog::RunWorker(CQN_DialogWorkerThreadParams& params)
{
    CQN_WorkerThreadParams& job = params.job;
    // The record is reused, so it is reset before handlers are added; those of an earlier run must
    // not fire again.
    job.Reset();
    job.owner = this;
    if (params.progress != nullptr)
        job.progress = std::make_unique<HudJobWindow>(*params.progress);
    // The work goes to params.dialog, the completion to this dialog. With a null params.dialog the
    // work is skipped but the completion still runs.
    job.workEvent.AddHandler([&params](CQN_WorkerThreadParams*) {
        if (params.dialog != nullptr)
            params.dialog->DoWork(params);
    });
    job.completionEvent.AddHandler([this, &params](CQN_WorkerThreadParams*) {
        // The cancel flag outlives the window: the job read it while it ran.
        params.progress.reset();
        // params.progress is null by now, so whatever OnWorkDone needs to know about a cancel must
        // have been put into the record by DoWork.
        OnWorkDone(params);
    });
    job.Run();
    job.Reset();
}
