#pragma once
/// Text files of the program (SVG and HTML output, presets, pen sets, dialog
/// logs) are written as bytes through an output stream that carries the code
/// page its owner writes in (65001, UTF-8, in every use); wide text reaches it
/// already converted (WideToUtf8). Both streams save through the atomic
/// writer: the file appears, replacing the old one, only when Close (or the
/// destructor) finds that every write succeeded, and Close reports failure.
///
/// Text mode writes each line feed as carriage return and line feed, the form
/// these files have always had; binary mode writes bytes as given.

#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/FilePath.h"

#include <cstdint>
#include <memory>
#include <ostream>

inline constexpr std::int32_t kCodePageUtf8 = 65001;

enum class OpenMode { Text, Binary };

class CQN_OFStream : public std::ostream
{
public:
    explicit CQN_OFStream(std::int32_t codePage = kCodePageUtf8);
    /// Closes (and so saves) the file when it is open.
    ~CQN_OFStream() override;
    CQN_OFStream(const CQN_OFStream&) = delete;
    CQN_OFStream& operator=(const CQN_OFStream&) = delete;

    /// Starts writing the file; the stream state is cleared on success and
    /// the fail state set on failure. Answers whether the file is open.
    bool Open(const CQN_FilePath& path, OpenMode mode, std::int32_t codePage = kCodePageUtf8,
              const CQN_AtomicFileWriter::Options& options = {});
    [[nodiscard]] bool IsOpen() const { return writer_ != nullptr && writer_->IsOpen(); }
    /// Saves the file. False (and the fail state) when any write, the flush
    /// or the replacement failed; the old file is then whole.
    bool Close();
    [[nodiscard]] std::int32_t CodePage() const { return codePage_; }
    /// errno of the first failure.
    [[nodiscard]] int Error() const { return error_; }

private:
    std::unique_ptr<CQN_AtomicFileWriter> writer_;
    std::int32_t codePage_;
    int error_ = 0;
};

/// A writer object owning a stream, with the program's file-creation rules
/// (replace or keep an existing file, optional access for all users). The
/// HTML writer derives from it.
class CQN_FileWriter
{
public:
    CQN_FileWriter() = default;
    virtual ~CQN_FileWriter() = default;
    CQN_FileWriter(const CQN_FileWriter&) = delete;
    CQN_FileWriter& operator=(const CQN_FileWriter&) = delete;

    /// False when the file exists and replace is clear (it stays as it was),
    /// or when it cannot be written. Text mode.
    [[nodiscard]] virtual bool Open(const CQN_FilePath& path, const CQN_FileCreationOptions* options,
                                    bool replace);
    /// Saves the file; false when anything written failed.
    virtual bool Close();

    std::ostream& Stream() { return stream_; }

protected:
    CQN_OFStream stream_{kCodePageUtf8};
};
