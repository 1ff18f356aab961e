// Descriptor watches over the toolkit's socket notifiers.
#include "ui/core/DescriptorWatch.h"

#include <QSocketNotifier>

#include <poll.h>

// Calls back when a file descriptor becomes readable or writable, using Qt socket notifiers. Watch
// keeps one entry per descriptor, with a notifier for each requested direction; both share one
// callback, which receives the descriptor and the poll flag that fired. Drop switches the
// notifiers off and leaves their deletion to the event loop.
struct CQN_DescriptorWatch::Entry
{
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
};

CQN_DescriptorWatch::CQN_DescriptorWatch() = default;
CQN_DescriptorWatch::~CQN_DescriptorWatch() = default;

void CQN_DescriptorWatch::Watch(int fd, short events, Ready ready)
{
    // A new watch replaces the old one, flags included: POLLIN followed by POLLOUT leaves only the
    // write notifier.
    Drop(fd);
    auto entry = std::make_unique<Entry>();
    // The callback may drop this very watch: the notifier is then deleted
    // later by the toolkit, not while it is delivering.
    auto shared = std::make_shared<Ready>(std::move(ready));
    const auto make = [&](QSocketNotifier::Type type, short revents) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, type);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [shared, fd, revents] { (*shared)(fd, revents); });
        return notifier;
    };
    if ((events & POLLIN) != 0)
        entry->read = make(QSocketNotifier::Read, POLLIN);
    if ((events & POLLOUT) != 0)
        entry->write = make(QSocketNotifier::Write, POLLOUT);
    watches_[fd] = std::move(entry);
}

void CQN_DescriptorWatch::Drop(int fd)
{
    const auto found = watches_.find(fd);
    if (found == watches_.end())
        return;
    for (std::unique_ptr<QSocketNotifier>* notifier : {&found->second->read, &found->second->write})
        if (*notifier != nullptr) {
            (*notifier)->setEnabled(false);
            notifier->release()->deleteLater();
        }
    watches_.erase(found);
}

void CQN_DescriptorWatch::DropAll()
{
    // Drop erases the entry, so the first one is looked up afresh on each pass.
    while (!watches_.empty())
        Drop(watches_.begin()->first);
}
