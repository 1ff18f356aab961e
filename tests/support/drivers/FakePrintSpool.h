#pragma once
/// A print queue of the tests: it keeps each document handed to it, and can
/// write it to a file so that a tool outside the program can look at the
/// printed page. It can also refuse every document.

#include "drivers/printer/DevicePrinter.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CQN_FakePrintSpool final : public CQN_VeskPrintSpool
{
public:
    struct Submission
    {
        std::string printer;
        std::string title;
        std::string pdf;
        int copies = 1;
        std::string paper; ///< the media asked for; empty for the queue's default
    };

    bool SubmitPdf(const std::string& printer, const std::string& title, const std::string& pdf, int copies,
                   const std::string& paper, std::string& error) override;

    /// What was submitted, in order (a copy: a print may be finishing on another thread).
    [[nodiscard]] std::vector<Submission> Submissions() const;

    /// Each accepted document is also written here when not empty.
    std::string writeTo;
    /// Refuse every document with this reason when not empty.
    std::string refuse;
    /// Called before a document is taken, on the thread that hands it over
    /// (a test holds the hand-over there).
    std::function<void()> beforeTaking;

private:
    mutable std::mutex mutex_;
    std::vector<Submission> submissions_;
};
