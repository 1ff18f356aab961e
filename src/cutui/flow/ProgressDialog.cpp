/*
 * Carries reports from the cut worker to a modal window and the user's clicks back to the worker.
 * Reports go through OnInterfaceThread, which runs them at once on the interface thread and posts
 * them from any other. Clicks travel the other way as atomic flags such as `paused` and
 * `done_requested`, which the work has to poll. RunWork keeps the work function, OnInitDialog
 * binds the controls before it launches that function, and the modal run ends through
 * SignalWorkDone, Close or an early cancel.
 */
#include "cutui/flow/ProgressDialog.h"

#include "drivers/Device.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

Layout CQN_VeskProgressDialog::Template()
{
    return Window("Cutting With Cutter...",
                  Column({
                      Label(Item::Message).Chars(44).Name("Progress"),
                      Progress(Item::Bar).Name("Progress of the cut"),
                      Buttons({Button(Item::Done, "Done").Hidden(), Button(Item::Rewind, "Rewind").Hidden(),
                               Button(Item::Pause, "Pause"), Button(Item::Cancel, "Cancel")}),
                  }));
}

// `alive_` holds a pointer to this window that posted functions reach through a weak reference, so
// they can tell whether the window still exists. The template is registered here because RunWork
// asks for it by number.
CQN_VeskProgressDialog::CQN_VeskProgressDialog() : alive_(std::make_shared<CQN_VeskProgressDialog*>(this))
{
    GetDialogTemplates().Register(kTemplate, &Template);
    CQN_VeskProgress::Reset();
}

CQN_VeskProgressDialog::~CQN_VeskProgressDialog()
{
    *alive_ = nullptr;
}

void CQN_VeskProgressDialog::OnInterfaceThread(std::function<void()> function)
{
    // The weak reference is copied into the posted function, which may run after the window is
    // gone. It then finds the shared pointer expired or nulled by the destructor and drops the
    // call instead of using a dead `this`.
    std::weak_ptr<CQN_VeskProgressDialog*> weak = alive_;
    auto run = [weak, function = std::move(function)] {
        const auto alive = weak.lock();
        if (alive && *alive != nullptr)
            function();
    };
    if (IsInterfaceThread())
        run();
    else
        PostToInterfaceThread(std::move(run));
}

int CQN_VeskProgressDialog::RunWork(CQN_Dialog* owner, std::function<void()> start)
{
    work_ = std::move(start);
    // Cleared for each run, so the same window can run one job after another and start the work
    // once in each.
    started_ = false;
    return DoModal(kTemplate, owner, kDialogNumber);
}

void CQN_VeskProgressDialog::SignalWorkDone()
{
    OnInterfaceThread([this] {
        // A cancel may already have ended the run with 2 by the time this arrives. The test keeps
        // that result from being replaced by 1.
        if (IsRunningModally() && !HasEnded())
            EndModal(1);
    });
}

bool CQN_VeskProgressDialog::OnInitDialog()
{
    Bind(message_, Item::Message);
    Bind(bar_, Item::Bar);
    Bind(cancel_, Item::Cancel);
    Bind(pause_, Item::Pause);
    Bind(done_, Item::Done);
    Bind(rewind_, Item::Rewind);
    LoadState();
    // The work starts from the event loop of the run, so that its end always
    // finds the window running.
    OnInterfaceThread([this] {
        if (!started_ && work_) {
            started_ = true;
            work_();
        }
    });
    return true;
}

bool CQN_VeskProgressDialog::OnShowWindow(bool /*shown*/)
{
    return false;
}

void CQN_VeskProgressDialog::LoadState()
{
    // Message and position come from stored values, so what was reported before the controls were
    // bound still shows when the window opens.
    message_.SetText(shownMessage_);
    bar_.SetRange(0, 100);
    bar_.SetPos(position_.load());
    cancel_.Enable(cancel_allowed.load());
    done_.Show(false);
    rewind_.Show(false);
    pause_.Enable(pause_allowed.load() && cancel_allowed.load());
    if (pause_hidden.load())
        pause_.Show(false);
    // Requests left from an earlier run are cleared before the work starts; otherwise a new job
    // would begin cancelled or paused.
    SetCancelRequested(false);
    paused = false;
    pause_reenable_pending = false;
    close_when_done = false;
}

bool CQN_VeskProgressDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Item::Cancel:
    case kIdCancel: // Escape and the close box
        if (!cancel_allowed.load())
            return true; // the button is disabled until the work allows a cancel
        cancel_allowed = false;
        cancel_.Enable(false);
        pause_.Enable(false);
        SetCancelRequested(true);
        // While the work is busy the window stays open after a cancel and closes when the work
        // signals its end, so the run then answers 1, not 2. Callers must read the cancel request
        // to tell the two apart.
        if (!busy.load())
            EndModal(2);
        return true;
    case Item::Pause:
        if (!pause_allowed.load())
            return true;
        pause_.Enable(false);
        // The first click turns `paused` from false to true and the label to Resume; the second
        // turns both back. The button stays disabled after each click until OnPaused reports that
        // the work has reacted.
        paused = !paused.load();
        pause_reenable_pending = true;
        pause_.SetWindowText(CQN_WideString(paused.load() ? "Resume" : "Pause"));
        return true;
    case Item::Done:
        if (!done_shown.load())
            return true;
        done_requested = true;
        done_shown = false;
        done_.Enable(false);
        cancel_.Enable(false);
        pause_.Enable(false);
        return true;
    case Item::Rewind:
        if (!rewind_shown.load())
            return true;
        rewind_shown = false;
        rewind_requested = true;
        rewind_.Enable(false);
        cancel_.Enable(false);
        pause_.Enable(false);
        return true;
    default:
        return false;
    }
}

// --- the report ------------------------------------------------------------------

void CQN_VeskProgressDialog::Reset()
{
    CQN_VeskProgress::Reset();
}

void CQN_VeskProgressDialog::SetMessageId(int stringId)
{
    const char* text = DriverMessageText(static_cast<DriverMessage>(stringId));
    // The driver's own text wins; the interface string of the same number is used when that text
    // is null or empty.
    SetMessage(text != nullptr && *text != '\0' ? CQN_WideString(text) : LoadUiString(static_cast<std::uint32_t>(stringId)));
}

void CQN_VeskProgressDialog::SetMessage(const CQN_WideString& text)
{
    OnInterfaceThread([this, text] {
        // `shownMessage_` is written here on the interface thread, where LoadState also reads it,
        // so it needs no lock.
        shownMessage_ = text;
        message_.SetText(text);
    });
}

void CQN_VeskProgressDialog::SetRange(int low, int high)
{
    OnInterfaceThread([this, low, high] { bar_.SetRange(low, high); });
}

void CQN_VeskProgressDialog::SetPosition(int position)
{
    position_ = position;
    OnInterfaceThread([this, position] { bar_.SetPos(position); });
}

void CQN_VeskProgressDialog::Step(int delta)
{
    // `fetch_add` answers the old value, so adding `delta` gives this step's own result: from 40,
    // a step of 5 shows 45, even when another thread steps at the same time.
    const int position = position_.fetch_add(delta) + delta;
    OnInterfaceThread([this, position] { bar_.SetPos(position); });
}

void CQN_VeskProgressDialog::EnableCancel(bool flag)
{
    CQN_VeskProgress::EnableCancel(flag);
    OnInterfaceThread([this, flag] { cancel_.Enable(flag); });
}

void CQN_VeskProgressDialog::EnablePause(bool flag)
{
    CQN_VeskProgress::EnablePause(flag);
    // The button follows the flag as the base class left it, not the argument.
    const bool enabled = pause_allowed.load();
    OnInterfaceThread([this, enabled] { pause_.Enable(enabled); });
}

void CQN_VeskProgressDialog::ShowDone(bool flag)
{
    CQN_VeskProgress::ShowDone(flag);
    OnInterfaceThread([this, flag] {
        done_.Show(flag);
        done_.Enable(flag);
    });
}

void CQN_VeskProgressDialog::ShowRewind(bool flag)
{
    CQN_VeskProgress::ShowRewind(flag);
    OnInterfaceThread([this, flag] {
        rewind_.Show(flag);
        rewind_.Enable(flag);
    });
}

void CQN_VeskProgressDialog::HidePause()
{
    CQN_VeskProgress::HidePause();
    OnInterfaceThread([this] { pause_.Show(false); });
}

void CQN_VeskProgressDialog::Close()
{
    OnInterfaceThread([this] {
        if (IsRunningModally() && !HasEnded())
            EndModal(1);
    });
}

void CQN_VeskProgressDialog::OnPaused()
{
    // The exchange lets one call through per click, so work that calls this in a loop does not
    // post an event each time.
    if (!pause_reenable_pending.exchange(false))
        return;
    OnInterfaceThread([this] { pause_.Enable(true); });
}
