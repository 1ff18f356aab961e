/*
 * Collects a job in an atomic file writer: Open picks the target and starts the writer, Write adds
 * bytes, and Close commits and drops it. The writer pointer is the open state they share: while it
 * is null, Write fails and Close has nothing to save.
 */
#include "transports/GenericFile.h"

#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/FilePath.h"
#include "transports/TransportLog.h"

#include <cstring>

CQN_VeskDevice_GenericFile::CQN_VeskDevice_GenericFile(CQN_TransportOwner* owner)
    : CQN_VeskDevice_GenericBase(owner)
{
}

CQN_VeskDevice_GenericFile::~CQN_VeskDevice_GenericFile()
{
    // A transport destroyed while still open commits its file here, and a failed save then shows
    // only in the log.
    Close();
}

bool CQN_VeskDevice_GenericFile::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    std::string target = outputPath_;
    if (target.empty()) {
        CQN_FilePath path;
        path.SetOnDesktop("output.plt");
        target = path.GetPathUtf8();
    }
    file_ = std::make_unique<CQN_AtomicFileWriter>();
    if (!file_->Open(target)) {
        TransportLog(log_, "Opening: " + target);
        TransportLog(log_, "Opening failed; " + std::to_string(file_->Error()));
        file_.reset();
        return false;
    }
    // Without a desktop folder the default file lands in the temporary
    // folder; the log is where a transport tells the user which file it wrote.
    TransportLog(log_, "Output file: " + target);
    return true;
}

bool CQN_VeskDevice_GenericFile::Close()
{
    if (!file_)
        return true;
    const bool saved = file_->Commit();
    if (!saved)
        TransportLog(log_,
                     "Saving " + file_->Target() + " failed; " + std::string(std::strerror(file_->Error())));
    // The log line above reads the target and error from the writer, so it is released only now,
    // after a failed commit too; a second Close answers true.
    file_.reset();
    return saved;
}

bool CQN_VeskDevice_GenericFile::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    written = 0;
    if (!file_ || !file_->Write(data, length))
        return false;
    // The count is all or nothing: a write of 512 bytes reports 512, or 0 with false.
    written = length;
    return true;
}

bool CQN_VeskDevice_GenericFile::Read(std::uint8_t*, std::uint32_t, std::uint32_t& count)
{
    count = 0;
    return false;
}
