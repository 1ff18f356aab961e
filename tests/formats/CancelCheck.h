#pragma once
// A cancel check for importers that says yes from its n-th question on, and
// the test that the import then ended at once with the cancelled status.
#include "formats/ObjectImporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace fixture {

struct CancelAfter
{
    explicit CancelAfter(int questions) : n(questions) {}

    /// Gives the importer the check.
    void Attach(CQN_VeskObjectImporter& importer) { Attach(importer.cancelled); }
    /// Fills a reader's cancel check.
    void Attach(std::function<bool()>& check)
    {
        check = [this] {
            if (++asked < n)
                return false;
            if (asked == n)
                at = std::chrono::steady_clock::now();
            return true;
        };
    }

    /// The import has returned: it asked exactly n times (never again after
    /// the yes), gave up within a second of it and says it was cancelled.
    void ExpectEndedAtOnce(const CQN_VeskObjectImporter& importer) const
    {
        EXPECT_EQ(importer.importStatus, kImportCancelled);
        ExpectEndedAtOnce();
    }
    /// The same for a reader whose status its caller checks.
    void ExpectEndedAtOnce() const
    {
        const auto after = std::chrono::steady_clock::now() - at;
        EXPECT_EQ(asked, n);
        EXPECT_LT(after, std::chrono::seconds(1));
    }

    int n;
    int asked = 0;
    std::chrono::steady_clock::time_point at;
};

} // namespace fixture
