#include "model/font/FontCharSet.h"

#include "model/font/FontRecord.h"
#include "model/font/SystemFontFaces.h"

void FontCharSet::SetFirstCodes()
{
    codePoints.clear();
    for (char16_t c = 0; c < 255; ++c)
        codePoints.push_back(c);
}

int FontCharSet::LoadFromFont(FontRecord& record, FontPackageReader* reader)
{
    faceName = record.GetFaceName();
    codePoints.clear();
    // A font file is read from its own character map; an installed font from
    // the file that draws it.
    const FontFaceHandle face =
        record.IsFileFont() ? record.GetFreeTypeFace(reader) : FindSystemFace(record.GetLogFont());
    if (face != nullptr)
        codePoints = FaceCoveredCharacters(face);
    if (codePoints.empty())
        SetFirstCodes();
    return int(codePoints.size());
}
