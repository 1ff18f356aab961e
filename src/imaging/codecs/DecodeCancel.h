#pragma once
/// The user's Cancel as a picture codec meets it. The codec calls Poll once
/// per row it decodes (or encodes); every few rows that asks the caller's
/// check, and once the check says yes the work ends with nothing and the
/// check is not asked again. Borrows the check, which is called on the
/// working thread.

#include <cstdint>
#include <functional>

class CQN_DecodeCancel
{
public:
    explicit CQN_DecodeCancel(const std::function<bool()>& check) : check_(check) {}

    /// True when the work must end now; `rows` is how many rows the codec is
    /// about to do.
    [[nodiscard]] bool Poll(uint64_t rows = 1)
    {
        if (seen_)
            return true;
        if (!check_)
            return false;
        const bool ask = asked_ == 0 || pending_ >= kRowsPerQuestion;
        pending_ += rows;
        if (!ask)
            return false;
        pending_ = rows;
        ++asked_;
        seen_ = check_();
        return seen_;
    }

    /// Whether the check said yes.
    bool Seen() const { return seen_; }

private:
    /// A question costs little against a row, and 16 rows of the widest
    /// picture decode in well under a second.
    static constexpr uint64_t kRowsPerQuestion = 16;

    const std::function<bool()>& check_;
    uint64_t pending_ = 0; ///< rows begun since the last question
    uint64_t asked_ = 0;
    bool seen_ = false;
};
