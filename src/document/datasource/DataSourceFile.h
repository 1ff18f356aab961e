#pragma once
/// A CSV data file of a document: its path and the table read from it. CSV
/// sources point to it; the document's data-file list owns it once added.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <vector>

class CQN_VeskTemplateDataFileList;

class CQN_VeskTemplateDataSourceFile
{
public:
    [[nodiscard]] bool IsSameFile(const CQN_VeskTemplateDataSourceFile& other) const
    {
        return path.GetPathUtf8() == other.path.GetPathUtf8();
    }
    /// The file name part of the path.
    [[nodiscard]] CQN_WideString GetFileName() const
    {
        CQN_WideString out;
        path.GetFileNameText(out);
        return out;
    }

    CQN_FilePath path;
    /// Rows of cells, as read.
    std::vector<std::vector<CQN_WideString>> rows;
    CQN_VeskTemplateDataFileList* owner = nullptr;
};
