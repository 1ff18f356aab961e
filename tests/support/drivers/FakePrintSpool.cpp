/*
 * Records each accepted print job under a lock, or turns it down with the reason set by the test.
 */
#include "drivers/FakePrintSpool.h"

#include <fstream>

bool CQN_FakePrintSpool::SubmitPdf(const std::string& printer, const std::string& title,
                                   const std::string& pdf, int copies, const std::string& paper,
                                   std::string& error)
{
    // Runs before the lock is taken, so a test can hold a job here while another thread still
    // calls Submissions().
    if (beforeTaking)
        beforeTaking();
    std::lock_guard lock(mutex_);
    // A refused job is neither recorded nor written to the file.
    if (!refuse.empty()) {
        error = refuse;
        return false;
    }
    submissions_.push_back({printer, title, pdf, copies, paper});
    if (!writeTo.empty()) {
        std::ofstream out(writeTo, std::ios::binary | std::ios::trunc);
        out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    }
    return true;
}

std::vector<CQN_FakePrintSpool::Submission> CQN_FakePrintSpool::Submissions() const
{
    std::lock_guard lock(mutex_);
    return submissions_;
}
