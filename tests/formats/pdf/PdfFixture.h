#pragma once
// Small PDF files written by hand for the reader and importer tests: the
// objects are given as text, the cross-reference table is computed.

#include "foundation/files/FilePath.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace pdffixture {

/// A stream object's text: the dictionary entries and the data, Flate-compressed when asked.
inline std::string Stream(const std::string& entries, const std::string& data, bool flate = false)
{
    std::string bytes = data;
    std::string filter;
    if (flate) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        bytes.resize(size);
        compress(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size()));
        bytes.resize(size);
        filter = " /Filter /FlateDecode";
    }
    return "<< " + entries + filter + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes +
           "\nendstream";
}

/// A document whose objects are numbered from 1 in order; object 1 is the catalogue.
inline std::string Document(const std::vector<std::string>& objects)
{
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

/// One page of the given content, resources (dictionary text) and page entries;
/// further objects are numbered from 5.
inline std::string OnePage(const std::string& content, const std::string& resources = "<< >>",
                           const std::vector<std::string>& extra = {}, const std::string& pageEntries = "",
                           bool flate = false)
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + resources +
            " /Contents 4 0 R " + pageEntries + " >>",
        Stream("", content, flate),
    };
    objects.insert(objects.end(), extra.begin(), extra.end());
    return Document(objects);
}

/// Pages of the given contents.
inline std::string Pages(const std::vector<std::string>& contents)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (size_t i = 0; i < contents.size(); ++i) {
        const size_t page = 3 + 2 * i;
        kids += std::to_string(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                          " 0 R >>");
        objects.push_back(Stream("", contents[i]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>";
    return Document(objects);
}

/// Writes the bytes to a file of the test's temporary folder.
inline CQN_FilePath Write(const std::string& name, const std::string& bytes)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return CQN_FilePath(path);
}

} // namespace pdffixture
