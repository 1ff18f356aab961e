#pragma once
/// The interface's typed event: a list of handlers that a control or dialog
/// calls when something happened to it (a value stepped, a tab chosen, a
/// modal run ended). Handlers run in the order they were connected.
///
/// Firing works on a copy of the list, so a handler may disconnect others,
/// connect new ones or destroy the object that owns the event: nothing of the
/// event is touched after the first handler has been called. Events belong to
/// the interface thread.

#include <functional>
#include <utility>
#include <vector>

template <class Arg>
class TQN_UiEvent
{
public:
    using Handler = std::function<void(Arg)>;

    /// Adds a handler; the answer identifies it for Disconnect.
    int Connect(Handler handler)
    {
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    /// Makes the handler the only one (none for an empty handler).
    void ConnectOnly(Handler handler)
    {
        DeleteAllHandlers();
        if (handler)
            Connect(std::move(handler));
    }
    void Disconnect(int token)
    {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    void DeleteAllHandlers() { handlers_.clear(); }
    [[nodiscard]] bool HasHandlers() const { return !handlers_.empty(); }

    /// Moves the handlers into another event, leaving this one empty.
    void MoveHandlersTo(TQN_UiEvent& other)
    {
        other.handlers_ = std::move(handlers_);
        other.lastToken_ = lastToken_;
        handlers_.clear();
    }

    void Fire(Arg argument) const
    {
        if (handlers_.empty())
            return;
        const auto copy = handlers_;
        for (const auto& entry : copy)
            if (entry.second)
                entry.second(argument);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastToken_ = 0;
};
