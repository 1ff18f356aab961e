#pragma once
/// Watches file descriptors from the interface thread's event loop: the
/// callback runs on that thread whenever the descriptor is ready to read
/// (or, for a write watch, to write). Servers that never block on their own
/// (the tablet server) are driven this way. A watch lasts until it is
/// dropped or the watcher is destroyed. Interface thread only.

#include <functional>
#include <map>
#include <memory>

class CQN_DescriptorWatch
{
public:
    /// Poll event bits as poll() reports them (POLLIN, POLLOUT).
    using Ready = std::function<void(int fd, short revents)>;

    CQN_DescriptorWatch();
    ~CQN_DescriptorWatch();
    CQN_DescriptorWatch(const CQN_DescriptorWatch&) = delete;
    CQN_DescriptorWatch& operator=(const CQN_DescriptorWatch&) = delete;

    /// Watches the descriptor for the events (POLLIN and, or, POLLOUT),
    /// replacing an earlier watch of it.
    void Watch(int fd, short events, Ready ready);
    void Drop(int fd);
    void DropAll();
    [[nodiscard]] bool IsWatched(int fd) const { return watches_.contains(fd); }

private:
    struct Entry;
    std::map<int, std::unique_ptr<Entry>> watches_;
};
