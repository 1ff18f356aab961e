/*
 * Joins a standard output stream to an atomic file writer: Open lends the writer's buffer to the
 * stream, and Close takes it back, then commits or abandons the writer and drops it. While no file
 * is open the stream has no buffer and carries badbit, so a stray write fails instead of getting
 * lost unseen.
 */
#include "foundation/files/OFStream.h"

#include <cerrno>

CQN_OFStream::CQN_OFStream(std::int32_t codePage) : std::ostream(nullptr), codePage_(codePage)
{
    setstate(std::ios::badbit); // nothing to write to until Open
}

CQN_OFStream::~CQN_OFStream()
{
    if (IsOpen())
        Close();
}

bool CQN_OFStream::Open(const CQN_FilePath& path, OpenMode mode, std::int32_t codePage,
                        const CQN_AtomicFileWriter::Options& options)
{
    if (IsOpen())
        Close();
    codePage_ = codePage;
    error_ = 0;
    auto writer = std::make_unique<CQN_AtomicFileWriter>();
    CQN_AtomicFileWriter::Options o = options;
    o.crlf = mode == OpenMode::Text;
    if (!writer->Open(path.GetPathUtf8(), o)) {
        error_ = writer->Error();
        rdbuf(nullptr);
        setstate(std::ios::failbit);
        return false;
    }
    writer_ = std::move(writer);
    rdbuf(writer_->Stream().rdbuf());
    clear();
    return true;
}

bool CQN_OFStream::Close()
{
    if (!writer_) {
        setstate(std::ios::failbit);
        return false;
    }
    flush();
    // Read before rdbuf(nullptr), which resets the state to badbit and would make a good save look
    // failed.
    const bool streamOk = !fail();
    rdbuf(nullptr);
    bool ok = streamOk && writer_->Commit();
    if (!streamOk)
        writer_->Abandon();
    // A stream failure for which the writer holds no errno is reported as EIO.
    error_ = writer_->Error() != 0 ? writer_->Error() : (ok ? 0 : EIO);
    writer_.reset();
    setstate(ok ? std::ios::badbit : std::ios::failbit | std::ios::badbit);
    return ok;
}

bool CQN_FileWriter::Open(const CQN_FilePath& path, const CQN_FileCreationOptions* options, bool replace)
{
    CQN_AtomicFileWriter::Options o;
    o.replace = replace;
    o.permissions = options != nullptr ? options->permissions : 0;
    if (path.IsFolder())
        return false;
    return stream_.Open(path, OpenMode::Text, kCodePageUtf8, o);
}

bool CQN_FileWriter::Close()
{
    // Unlike the stream's own Close, closing with no open file counts as success here.
    if (!stream_.IsOpen())
        return true;
    return stream_.Close();
}
