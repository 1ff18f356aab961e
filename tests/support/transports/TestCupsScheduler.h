#pragma once
/// A print scheduler of the tests' own: the system's CUPS daemon, started on a
/// socket in a private folder with a raw queue "Cutter", keeping every
/// document it receives. The client library is pointed at it through
/// CUPS_SERVER. Stopped, and the folder removed, when destroyed.

#include <string>
#include <sys/types.h>

class CQN_TestCupsScheduler
{
public:
    CQN_TestCupsScheduler();
    ~CQN_TestCupsScheduler();
    CQN_TestCupsScheduler(const CQN_TestCupsScheduler&) = delete;
    CQN_TestCupsScheduler& operator=(const CQN_TestCupsScheduler&) = delete;

    /// Empty when the scheduler runs; else why it does not (not installed...).
    [[nodiscard]] const std::string& Problem() const { return problem_; }
    /// The bytes of a job's document as the scheduler received them.
    [[nodiscard]] std::string SpooledDocument(int job) const;
    /// Waits until no job of the queue is pending or processing; false after
    /// the wait in seconds passed.
    bool WaitForJobs(int seconds = 20) const;
    /// Completed jobs of the queue with that title.
    [[nodiscard]] int CompletedJobs(const std::string& title) const;

private:
    std::string folder_;
    std::string problem_;
    pid_t pid_ = -1;
};
