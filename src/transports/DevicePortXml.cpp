// The `devport` element of a cutter model's connection settings.
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "transports/Device.h"

void CQN_DevicePort::WriteXml(CQN_XmlWriter& writer) const
{
    writer.PutString("<devport t=\"").PutString(ConnectionKindXmlName(kind)).PutString("\" p=\"");
    writer.PutInt(number).PutString("\" path=\"");
    // The path and the name are free text, so they go through WriteTextString rather than being
    // put as they stand.
    writer.WriteTextString(path);
    writer.PutString("\" n=\"");
    writer.WriteTextString(name);
    writer.PutString("\" />\n");
}

// Starts from the port's present values: an absent or empty t, path or n leaves its field as it
// was.
void CQN_DevicePort::ReadXml(const CQN_XmlNode& element)
{
    CQN_XmlElement attribute;
    if (attribute.LoadAttribute(element, "t")) {
        CQN_WideString text;
        if (attribute.GetText(text) && !text.IsEmpty()) {
            // Looked up through a copy, so kind changes just when the name is known.
            ConnectionKind read = kind;
            if (ConnectionKindFromXmlName(text.ToUtf8(), read))
                kind = read;
        }
    }
    // Has no check for empty text, unlike the others: a p that is present replaces number.
    if (attribute.LoadAttribute(element, "p"))
        number = attribute.GetInt(0);
    CQN_WideString text;
    if (attribute.LoadAttribute(element, "path") && attribute.GetText(text) && !text.IsEmpty())
        path = text;
    text.Clear();
    if (attribute.LoadAttribute(element, "n") && attribute.GetText(text) && !text.IsEmpty())
        name = text;
}
