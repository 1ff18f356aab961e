#pragma once
/// The cut-to-file transport: the machine's bytes go unchanged into
/// "output.plt" on the user's desktop (the temporary folder when there is no
/// desktop folder), made anew at every opening; the log names the file. The
/// file appears when the transport closes, complete, through the atomic
/// writer; a failed write or save answers false.

#include "transports/GenericBase.h"

#include <memory>
#include <string>

class CQN_AtomicFileWriter;

class CQN_VeskDevice_GenericFile : public CQN_VeskDevice_GenericBase
{
public:
    explicit CQN_VeskDevice_GenericFile(CQN_TransportOwner* owner);
    ~CQN_VeskDevice_GenericFile() override;

    [[nodiscard]] bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override { return true; }
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    /// Saves the file; false when the save failed.
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t*, std::uint32_t, std::uint32_t& count) override;

    /// The file that Open writes; the desktop's "output.plt" unless set.
    void SetOutputPath(std::string path) { outputPath_ = std::move(path); }
    [[nodiscard]] const std::string& GetOutputPath() const { return outputPath_; }

private:
    std::string outputPath_;
    std::unique_ptr<CQN_AtomicFileWriter> file_;
};
