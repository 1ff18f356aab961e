#pragma once
/// Files a program reads while it runs: the program text itself, strings and
/// data procedures made into files, and decoding filters over any of these.
/// A stream hands out its bytes on demand, so a filter over the program reads
/// only as far as its data goes and the program goes on right after it.
/// Nothing here opens a file on disk.

#include "formats/postscript/PostscriptContext.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// The bytes behind a file object. Owned by the file (shared with nothing else).
class PostscriptStream
{
public:
    virtual ~PostscriptStream() = default;
    /// The bytes ready to read, empty at the end of the data. Filling may run
    /// a data procedure; a fatal failure in it also ends the data.
    virtual std::string_view Peek(CQN_PostscriptVM_Context& context) = 0;
    /// Takes n of the bytes that `Peek` handed out.
    virtual void Consume(std::size_t n) = 0;
    /// The scanner that reads this stream's bytes as program text, if any.
    virtual CQN_PostscriptVM_Scanner* Scanner() { return nullptr; }
    /// All of the data at once, taken from its source, when it is a stretch
    /// of the program's own text that no decoding changes and of which
    /// nothing has been read yet; that text lasts as long as the run. None
    /// otherwise.
    [[nodiscard]] virtual std::optional<std::string_view> TakeProgramStretch(CQN_PostscriptVM_Context&)
    {
        return std::nullopt;
    }
    /// True once its data turned out not to decode.
    [[nodiscard]] virtual bool Failed() const { return false; }
};

/// A file that reads the text a scanner works on, from where the scanner is:
/// the program, or an eexec section. The scanner must outlive the file's use.
[[nodiscard]] CQN_PostscriptVM_Object PostscriptScannerFile(CQN_PostscriptVM_Scanner& scanner);

/// The bytes ready in a file (its stream, or the source of an image data
/// file); empty at its end.
[[nodiscard]] std::string_view PostscriptFilePeek(CQN_PostscriptVM_Context& context,
                                                  CQN_PostscriptVM_Object_File& file);
/// Takes n peeked bytes; an image data file keeps them as consumed.
void PostscriptFileConsume(CQN_PostscriptVM_Object_File& file, std::size_t n);

/// `filter`: a decoding filter of the name over the source (a file, a string
/// or a data procedure). `count` and `marker` are SubFileDecode's end-of-data
/// count and string; `params` the filter's parameters (CCITTFaxDecode's K,
/// Columns, Rows, BlackIs1, EncodedByteAlign and EndOfLine). A name no decoder here has passes the bytes of a
/// source that a filter or a running file reads undecoded, and over the
/// program reads nothing, its data's end being unknown (the result is
/// `opaque` in both cases); false, with the result unset, for such a name
/// over any other source and for a source of no readable kind.
[[nodiscard]] bool PostscriptMakeFilter(CQN_PostscriptVM_Context& context,
                                        const CQN_PostscriptVM_Object& source, std::string_view name,
                                        std::int32_t count, std::string_view marker,
                                        CQN_PostscriptVM_Object& result,
                                        const CQN_PostscriptVM_Object_Dict* params = nullptr);

/// The scanner that reads the file as program text. A file that has none
/// yet is read to its end and from then on read through a scanner of its own;
/// null when the bytes would pass the run's memory bound (the run then ends).
[[nodiscard]] CQN_PostscriptVM_Scanner* PostscriptFileScanner(CQN_PostscriptVM_Context& context,
                                                              CQN_PostscriptVM_Object_File& file);

/// Runs an executable file: reads its tokens and executes them until its end.
/// It is the current file while it runs.
[[nodiscard]] bool PostscriptRunFile(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object& file);
