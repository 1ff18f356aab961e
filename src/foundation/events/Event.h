#pragma once
/// The library's typed event. Controls, dialogs, image filters, worker jobs
/// and the online services expose one per kind of notice; other objects
/// attach handlers (a plain function, a member function of an object, or any
/// callable) and are called when the event fires. The event owns its handler
/// records; they go with `DeleteAllHandlers` or the event.
///
/// With two or more handlers an event is not re-entered: a handler that
/// fires the same event again (directly or through other code) finds it
/// firing and the inner `Fire` returns at once. A lone handler is called
/// directly, even while the event is disabled or firing, so that it may
/// recurse. Handlers run in the order they were attached; callers do not
/// rely on the order. A handler may delete all handlers while it runs.
///
/// No lock: an event is fired on the thread that calls `Fire`, and its owner
/// does not attach or delete handlers while another thread fires it.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class Arg> class TQN_Event
{
public:
    using Handler = std::function<void(Arg)>;

    TQN_Event() = default;
    ~TQN_Event() = default;
    TQN_Event(const TQN_Event&) = delete;
    TQN_Event& operator=(const TQN_Event&) = delete;

    /// A plain function or any callable.
    void AddHandler(Handler handler)
    {
        if (handler)
            handlers_.push_back(std::make_shared<Handler>(std::move(handler)));
    }
    template <class Target> void AddHandler(Target* target, void (Target::*member)(Arg))
    {
        if (target != nullptr && member != nullptr)
            AddHandler(Handler([target, member](Arg arg) { (target->*member)(std::forward<Arg>(arg)); }));
    }

    void Fire(Arg arg)
    {
        if (handlers_.size() == 1) {
            // Held for the call, so the handler may clear the event under itself.
            const std::shared_ptr<Handler> only = handlers_.front();
            (*only)(arg);
            return;
        }
        if (firing_ || !enabled_ || handlers_.empty())
            return;
        firing_ = true;
        const std::vector<std::shared_ptr<Handler>> snapshot = handlers_;
        for (const auto& handler : snapshot)
            (*handler)(arg);
        firing_ = false;
    }

    void DeleteAllHandlers() { handlers_.clear(); }

    [[nodiscard]] bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool IsFiring() const { return firing_; }
    [[nodiscard]] std::size_t HandlerCount() const { return handlers_.size(); }

private:
    bool firing_ = false;
    bool enabled_ = true;
    std::vector<std::shared_ptr<Handler>> handlers_;
};
