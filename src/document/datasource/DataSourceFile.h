#pragma once
/// The data files of template data sources. A CSV data file holds its path
/// and the table the CSV reader made of it; CSV sources point to it, and the
/// document's data-file list owns it once added.

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CQN_VeskTemplateDataFileList;
class CQN_VeskTemplateDataSourceCsv;
class CQN_XmlWriter;
class CQN_XmlNode;

/// How a CSV file is split (the trimming is the source's).
struct CQN_CsvOptions
{
    CQN_WideString separator = CQN_WideString(",");
    bool trim = true;
};

/// A delimited text file read as a summary (the first three rows whole and
/// the first three cells of every row) or as a full table. A file is read as
/// UTF-8 when it is valid UTF-8, else as Windows-1252. Comma, semicolon and
/// tab keep empty cells; any other separator text splits at runs of its
/// characters and makes no empty cells.
class CQN_CsvTable
{
public:
    /// True when the file could be read.
    bool LoadSummary(const CQN_FilePath& path, const CQN_CsvOptions& options);
    /// Reads the full table from the table's path, unless it was read within
    /// the current second already; true when rows are available.
    bool LoadRows(const CQN_CsvOptions& options);
    void ClearSummary();
    void ClearRows();

    /// Splits a file's text into its lines and their cells by the
    /// separator's rules; a line of separators only is a line without cells.
    static std::vector<std::vector<CQN_WideString>> SplitRecords(std::u16string_view text,
                                                                 const CQN_WideString& separator);

    CQN_WideString separator = CQN_WideString(",");
    std::array<std::optional<std::vector<CQN_WideString>>, 3> summary_rows;
    std::array<std::optional<std::vector<CQN_WideString>>, 3> summary_columns;
    std::vector<std::vector<CQN_WideString>> rows;
    std::int32_t row_count = 0;
    std::int32_t first_row_cells = 0;
    CQN_FilePath path;
    std::time_t load_time = 0; ///< local seconds of the last full reading
    /// While set, rows read once are kept whatever the clock says: a run of
    /// pages reads its data file once.
    bool hold_rows = false;
};

/// The file name part of a stored path, which may come from another system:
/// after the last "\" for a drive path or a very short one, else after the
/// last of whichever of "\" and "/" the path holds more of ("/" on a tie).
[[nodiscard]] std::string StoredFileName(const std::string& path);

class CQN_VeskTemplateDataSourceFile
{
public:
    CQN_VeskTemplateDataSourceFile();
    virtual ~CQN_VeskTemplateDataSourceFile();
    /// Same kind and, for CSV files, the same path (without case, a trailing
    /// separator ignored).
    [[nodiscard]] virtual bool IsSameFile(const CQN_VeskTemplateDataSourceFile& other) const;
    virtual void GetSampleText(CQN_WideString& out, const CQN_VeskTemplateDataSourceCsv& source) const
    {
        (void)source;
        out.Clear();
    }
    virtual void GetCellValue(CQN_WideString& out, const CQN_VeskTemplateDataSourceCsv& source)
    {
        (void)source;
        out.Clear();
    }
    virtual bool WriteXml(CQN_XmlWriter& writer) const;
    virtual bool ReadXml(const CQN_XmlNode& element);
    /// The file name part of the path, also for a path stored on another
    /// system (see StoredFileName).
    [[nodiscard]] CQN_WideString GetFileName() const;

    std::uint32_t id = 0;
    CQN_WideString name;
    std::int32_t file_kind = 0; ///< 0 CSV
    CQN_FilePath path;
    CQN_VeskTemplateDataFileList* owner = nullptr;
};

class CQN_VeskTemplateDataSourceFileCsv : public CQN_VeskTemplateDataSourceFile
{
public:
    void GetSampleText(CQN_WideString& out, const CQN_VeskTemplateDataSourceCsv& source) const override;
    void GetCellValue(CQN_WideString& out, const CQN_VeskTemplateDataSourceCsv& source) override;

    std::unique_ptr<CQN_CsvTable> table; ///< null until a file was read
};
