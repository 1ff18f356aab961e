#pragma once
// What the filters' own files share: the size test of the two-image form and
// the settings' attributes in the filters' XML form (the writer closes the
// previous attribute's value and leaves this one's open).

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "imaging/Image.h"

namespace filtersupport {

/// Both images hold pixels of the same width and height.
inline bool SameSize(const CQN_Image& a, const CQN_Image& b)
{
    return a.HasPixels() && b.HasPixels() && a.Width() == b.Width() && a.Height() == b.Height();
}

/// The integer attribute, or the current value when the element lacks it.
inline int ReadIntAttribute(const CQN_XmlNode& element, const char* name, int current)
{
    CQN_XmlElement value;
    if (!value.LoadAttribute(element, name))
        return current;
    return value.GetInt(0);
}

/// The floating-point attribute, or the current value when the element lacks it.
inline double ReadDoubleAttribute(const CQN_XmlNode& element, const char* name, double current)
{
    CQN_XmlElement value;
    if (!value.LoadAttribute(element, name))
        return current;
    return value.GetDouble(0);
}

/// Closes the open value and opens the named attribute's.
inline void OpenAttribute(CQN_XmlWriter& writer, const char16_t* name)
{
    writer.PutWideString(u"\" ");
    writer.PutWideString(name);
    writer.PutWideString(u"=\"");
}

} // namespace filtersupport
