#pragma once
/// The reply-based reading of registration marks that several HPGL brands
/// share: the driver tells the machine the distances between the four marks
/// and lets its sensor scan them (the scan command), and later asks for the
/// positions the machine measured, which come back as one text reply of
/// five fields ("!1:x,y;" to "!4:x,y;" and "!OK;"). An "@" anywhere in the
/// reply means that the machine found no mark.
///
/// Free functions over the driver, which owns the connection, the clock and
/// the progress interface; the caller keeps the mark set.
#include <array>
#include <cstdint>
#include <string>

class CQN_VeskDeviceHpgl;
class CQN_VeskRegMarksBase;

namespace markreply {

/// ":TB;SN1,1;!1:0,0;" and the three marks relative to the first; the "CO "
/// form for the machines that take it.
[[nodiscard]] std::string ScanCommand(const CQN_VeskRegMarksBase& marks, std::int32_t orientation,
                                      bool coForm);

/// The five fields of a result reply as they arrived.
using Fields = std::array<std::string, 5>;

/// How reading the result ended.
enum class ReplyEnd { Complete, NoMark, LinkFailed, TooLong };

/// Runs the reply's bytes through the field state machine; call it with each
/// piece until it answers something other than `true`. The state lives in
/// the parser.
class ReplyParser
{
public:
    /// True while the reply is not complete; `result` tells how it ended.
    bool Feed(const char* bytes, std::size_t count, ReplyEnd& result);
    [[nodiscard]] const Fields& GetFields() const { return fields_; }

    /// The longest field the reply may carry.
    static constexpr std::size_t kFieldRoom = 64;

private:
    Fields fields_;
    std::size_t current_ = 0;
    bool inside_ = false;
    bool complete_ = false;
};

/// Resets the driver's measured alignment and sends the scan command.
bool SendScan(CQN_VeskDeviceHpgl& driver, const CQN_VeskRegMarksBase& marks, bool coForm);

/// Asks for the result (":OZ;", or "CO OZ;"), reads it and stores the four
/// measured positions in the mark set; the alignment goes into the driver.
/// False when no mark was found, the reply was malformed or too long, or
/// the link failed, fell silent or the user cancelled.
[[nodiscard]] bool ReadResult(CQN_VeskDeviceHpgl& driver, CQN_VeskRegMarksBase& marks, bool coForm);

} // namespace markreply
