#pragma once
/// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the HTTP clients. It
/// listens on a port the system picks, serves one connection at a time on a
/// thread of its own, answers each request with what the test's handler
/// returns, closes the connection after each response, and records every
/// request it received. It stops when destroyed.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct LoopbackRequest
{
    std::string method;
    std::string target; ///< path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body; ///< de-chunked when sent in chunks

    /// The first header of that name, ignoring case; empty when missing.
    std::string Header(std::string_view name) const;
};

struct LoopbackResponse
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// Sends only this many body bytes (the Content-Length still announces
    /// the whole body), then closes: a transfer that breaks off.
    std::size_t cutAfter = std::string::npos;
    /// Sends this many body bytes, then waits for `Release` before the rest.
    std::size_t holdAfter = std::string::npos;
    /// Sends the raw text instead of a response built from the fields above.
    std::string raw;
};

class LoopbackHttpServer
{
public:
    using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port_; }
    /// "http://127.0.0.1:PORT" followed by the path.
    std::string Url(std::string_view path = "/") const;
    std::vector<LoopbackRequest> Requests() const;
    /// Lets a held response go on.
    void Release();

private:
    void Serve();
    void ServeConnection(int fd);
    bool WaitReadable(int fd) const;

    Handler handler_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    bool stopping_ = false;
    bool released_ = false;
    mutable std::mutex mutex_;
    std::condition_variable releasedChanged_;
    std::vector<LoopbackRequest> requests_;
    std::thread thread_;
};
