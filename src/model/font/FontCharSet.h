#pragma once
/// The characters a font covers, for font previews. Made on demand by the
/// font record that owns it.

#include "foundation/text/WideString.h"

#include <vector>

class FontRecord;
class FontPackageReader;

class FontCharSet
{
public:
    /// Fills the set from the font's character map; the reader opens a
    /// package font (may be null). A font whose characters cannot be read
    /// gives the codes 0 to 254. Answers the count.
    int LoadFromFont(FontRecord& record, FontPackageReader* reader = nullptr);
    /// The codes 0 to 254, the set used when a preview ignores font ranges.
    void SetFirstCodes();

    std::vector<char16_t> codePoints;
    CQN_WideString faceName;
};
