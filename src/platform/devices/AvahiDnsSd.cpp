// Service discovery through the Avahi daemon.
#include "platform/devices/DnsSd.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Publishes one service and browses for others through Avahi, whose threaded poll runs the
// callbacks on its own thread. Register and Browse first go through Connect, which sets up the
// poll and client once, and then touch Avahi objects only under the poll lock. A browse hit starts
// a resolver, and its answer is pushed to events_ under mutex_. Push also raises the eventfd, so
// the owner can wait on Descriptor and then call TakeEvents from its own thread.
class AvahiDnsSd final : public CQN_DnsSd
{
public:
    AvahiDnsSd() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    ~AvahiDnsSd() override
    {
        // Stopping the thread first means no callback can run during the teardown, so no lock is
        // taken. The browser and group go before the client, because freeing the client frees
        // whatever still belongs to it, and the poll goes last because the client runs on it.
        if (poll_ != nullptr) {
            avahi_threaded_poll_stop(poll_);
            if (browser_ != nullptr)
                avahi_service_browser_free(browser_);
            if (group_ != nullptr)
                avahi_entry_group_free(group_);
            if (client_ != nullptr)
                avahi_client_free(client_);
            avahi_threaded_poll_free(poll_);
        }
        if (wake_ >= 0)
            close(wake_);
    }

    bool Register(const std::string& type, std::uint16_t port, std::string& error) override
    {
        if (!Connect(error))
            return false;
        avahi_threaded_poll_lock(poll_);
        if (group_ == nullptr)
            group_ = avahi_entry_group_new(client_, nullptr, nullptr);
        bool ok = group_ != nullptr;
        if (ok) {
            // The group is reused between calls. Resetting it drops the earlier entry, so a second
            // Register replaces the service instead of adding another.
            avahi_entry_group_reset(group_);
            const char* name = avahi_client_get_host_name(client_);
            // The null domain and host stand for the daemon's defaults. The commit runs only when
            // the entry was accepted, and nothing is published before it.
            ok = avahi_entry_group_add_service(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                               AvahiPublishFlags(0), name != nullptr ? name : "Vardeno",
                                               type.c_str(), nullptr, nullptr, port, nullptr) == 0 &&
                 avahi_entry_group_commit(group_) == 0;
        }
        // The client's error number is read while the lock is held, before the Avahi thread can
        // change it.
        if (!ok)
            error = avahi_strerror(avahi_client_errno(client_));
        registered_ = ok;
        avahi_threaded_poll_unlock(poll_);
        return ok;
    }

    void Unregister() override
    {
        if (poll_ == nullptr)
            return;
        avahi_threaded_poll_lock(poll_);
        if (group_ != nullptr)
            avahi_entry_group_reset(group_);
        registered_ = false;
        avahi_threaded_poll_unlock(poll_);
    }

    bool IsRegistered() const override { return registered_; }

    bool Browse(const std::string& type, std::string& error) override
    {
        if (!Connect(error))
            return false;
        avahi_threaded_poll_lock(poll_);
        // One browser exists at a time, so browsing for a new type ends the previous browse.
        // Events already queued from it stay in events_.
        if (browser_ != nullptr)
            avahi_service_browser_free(browser_);
        browser_ = avahi_service_browser_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, type.c_str(),
                                             nullptr, AvahiLookupFlags(0), &AvahiDnsSd::OnBrowse, this);
        const bool ok = browser_ != nullptr;
        if (!ok)
            error = avahi_strerror(avahi_client_errno(client_));
        avahi_threaded_poll_unlock(poll_);
        return ok;
    }

    void StopBrowsing() override
    {
        if (poll_ == nullptr)
            return;
        avahi_threaded_poll_lock(poll_);
        if (browser_ != nullptr)
            avahi_service_browser_free(browser_);
        browser_ = nullptr;
        avahi_threaded_poll_unlock(poll_);
    }

    // Readable while pushes are unread. The object keeps ownership and closes it in the
    // destructor.
    int Descriptor() const override { return wake_; }

    std::vector<CQN_DnsSdEvent> TakeEvents() override
    {
        // The counter is cleared before the list is taken. A push landing between the two steps
        // leaves the descriptor readable, which costs at most one wake with an empty list but
        // loses no event. Three pushes make the counter 3, and one read brings it back to 0. With
        // nothing pending the non-blocking read fails at once.
        std::uint64_t value = 0;
        [[maybe_unused]] const ssize_t n = read(wake_, &value, sizeof value);
        const std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    bool Connect(std::string& error)
    {
        if (client_ != nullptr)
            return true;
        // A poll left by an attempt that found no daemon is used again.
        if (poll_ == nullptr)
            poll_ = avahi_threaded_poll_new();
        if (poll_ == nullptr) {
            error = "discovery is not available";
            return false;
        }
        int code = 0;
        // The client is created before the thread starts, so this needs no lock. With no flags
        // set, creation fails when the daemon is not running, and the reason comes back in code
        // since there is no client to ask.
        client_ =
            avahi_client_new(avahi_threaded_poll_get(poll_), AvahiClientFlags(0), nullptr, nullptr, &code);
        if (client_ == nullptr) {
            error = std::string("the discovery daemon was not found: ") + avahi_strerror(code);
            return false;
        }
        if (avahi_threaded_poll_start(poll_) != 0) {
            error = "discovery could not start";
            return false;
        }
        return true;
    }

    void Push(CQN_DnsSdEvent event)
    {
        {
            // The event is stored before the descriptor is raised, so a woken reader finds it. The
            // lock covers the list only.
            const std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
    }

    static void OnBrowse(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                         AvahiLookupResultFlags, void* self)
    {
        auto* owner = static_cast<AvahiDnsSd*>(self);
        // A new service has only a name here; address and port need a resolver. Its pointer is not
        // kept because OnResolve frees it. A removal carries the name alone, so the receiver has
        // to match it by name. Other browser events are ignored.
        if (event == AVAHI_BROWSER_NEW) {
            avahi_service_resolver_new(avahi_service_browser_get_client(browser), interface, protocol, name,
                                       type, domain, AVAHI_PROTO_INET, AvahiLookupFlags(0),
                                       &AvahiDnsSd::OnResolve, owner);
        } else if (event == AVAHI_BROWSER_REMOVE) {
            owner->Push({false, name != nullptr ? name : "", {}, 0});
        }
    }

    static void OnResolve(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol,
                          AvahiResolverEvent event, const char* name, const char*, const char*, const char*,
                          const AvahiAddress* address, uint16_t port, AvahiStringList*,
                          AvahiLookupResultFlags, void* self)
    {
        if (event == AVAHI_RESOLVER_FOUND && address != nullptr) {
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            avahi_address_snprint(text, sizeof text, address);
            static_cast<AvahiDnsSd*>(self)->Push({true, name != nullptr ? name : "", text, port});
        }
        // Freed on success and on failure alike. A resolver left alive would go on reporting
        // changes, so this limits each one to a single answer.
        avahi_service_resolver_free(resolver);
    }

    int wake_ = -1;
    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    AvahiEntryGroup* group_ = nullptr;
    AvahiServiceBrowser* browser_ = nullptr;
    bool registered_ = false;
    std::mutex mutex_;
    std::vector<CQN_DnsSdEvent> events_;
};

} // namespace

std::unique_ptr<CQN_DnsSd> CreateSystemDnsSd()
{
    return std::make_unique<AvahiDnsSd>();
}
