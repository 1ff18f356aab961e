#pragma once
/// Writes small generated HTML pages: the help index page of a project's
/// notes and the like page of design-library items. The page writers put
/// their markup as literal text through `Stream()` and pass every piece of
/// user text through `WriteEscaped`, which makes it safe inside HTML, turns
/// its line breaks into "<br>" and writes each character outside ASCII as one
/// character reference, so the page itself is plain ASCII.
///
/// The file is written in text mode (line feeds become CR LF) and saved
/// through the atomic writer on `Close`.

#include "foundation/files/OFStream.h"

#include <string_view>

class CQN_HtmlWriter : public CQN_FileWriter
{
public:
    CQN_HtmlWriter() = default;

    /// The text, escaped.
    void WriteEscaped(std::u16string_view text);
    /// UTF-8 text, escaped; a byte that is not part of a valid UTF-8
    /// character becomes a reference to the character of its value.
    void WriteEscapedBytes(std::string_view text);

    /// The escaped form of UTF-8 text, as `WriteEscapedBytes` writes it.
    [[nodiscard]] static std::string Escape(std::string_view utf8);
};
