#pragma once
/// One object through a project format's element dispatch, in memory: written
/// as its element, and read back from an element the way an objects list
/// reads it.

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "project/Vskf.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

/// What `write` puts into an XML writer in memory, without a header.
inline std::string WriteXmlInMemory(const std::function<void(CQN_XmlWriter&)>& write)
{
    CQN_XmlWriterMemory writer;
    CQN_XmlWriterOptions options;
    options.header = false;
    EXPECT_TRUE(writer.OpenMemory(options));
    write(writer);
    writer.Close();
    return std::string(writer.Text());
}

inline std::string WriteObjectXml(CQN_VeskVskf& format, CQN_VeskObject& object)
{
    return WriteXmlInMemory([&](CQN_XmlWriter& writer) { format.WriteObject(object, writer); });
}

inline std::unique_ptr<CQN_VeskObject> ReadObjectXml(CQN_VeskVskf& format, const std::string& xml)
{
    CQN_XmlReader reader;
    EXPECT_TRUE(reader.LoadFromMemory("<objects>" + xml + "</objects>"));
    CQN_XmlNode element = reader.GetRoot().FirstElementChild();
    return format.CreateObject(element.Name(), element);
}
