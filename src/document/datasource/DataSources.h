#pragma once
/// The four kinds of template data source: counter codes and texts built of
/// other sources, dates, and CSV cells (text, image file or colour).

#include "document/datasource/DataSourceFile.h"
#include "document/datasource/DataSourceList.h"

#include <cstdint>
#include <functional>

/// A code whose trailing number counts up by the counter ("A-0041" gives
/// "A-41" at 0 and "A-50" at 9). Numbers of any length count exactly.
class CQN_VeskTemplateDataSourceCode : public CQN_VeskTemplateDataSource
{
public:
    CQN_VeskTemplateDataSourceCode();
    void CopyFrom(const CQN_VeskTemplateDataSource& other) override;
    [[nodiscard]] bool AcceptsObject(const CQN_VeskObject& object) const override;
    bool ApplyToObject(CQN_VeskObject& object) override;
    void GetDefinitionText(CQN_WideString& out) const override { out = code; }
    void GetPreviewText(CQN_WideString& out) override;
    bool WriteXml(CQN_XmlWriter& writer) const override;
    bool ReadXml(const CQN_XmlNode& element) override;

    CQN_WideString code;
};

/// A template text in which "{name}" stands for the current value of that
/// source of the same list. A reference that would lead back to a text being
/// expanded is copied as typed.
class CQN_VeskTemplateDataSourceText : public CQN_VeskTemplateDataSource
{
public:
    CQN_VeskTemplateDataSourceText();
    void CopyFrom(const CQN_VeskTemplateDataSource& other) override;
    [[nodiscard]] bool AcceptsObject(const CQN_VeskObject& object) const override;
    bool ApplyToObject(CQN_VeskObject& object) override;
    void GetDefinitionText(CQN_WideString& out) const override { out = text; }
    void GetPreviewText(CQN_WideString& out) override;
    bool WriteXml(CQN_XmlWriter& writer) const override;
    bool ReadXml(const CQN_XmlNode& element) override;
    int GetReferencedSources(std::vector<CQN_VeskTemplateDataSource*>& out) override;

    CQN_WideString text;

private:
    bool expanding_ = false;
};

/// A calendar date of a source, with its time of day.
struct CQN_VeskDate
{
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

/// Today's or a stored date, moved by the counter in years, months or days,
/// written by a pattern of tokens such as "{YYYY}" and "{mm}".
class CQN_VeskTemplateDataSourceDate : public CQN_VeskTemplateDataSource
{
public:
    enum class Unit : std::int32_t { Years = 0, Months = 1, Days = 2 };

    CQN_VeskTemplateDataSourceDate();
    void CopyFrom(const CQN_VeskTemplateDataSource& other) override;
    void CopySettings(const CQN_VeskTemplateDataSourceDate& other);
    [[nodiscard]] bool AcceptsObject(const CQN_VeskObject& object) const override;
    bool ApplyToObject(CQN_VeskObject& object) override;
    void GetDefinitionText(CQN_WideString& out) const override;
    void GetPreviewText(CQN_WideString& out) override;
    bool WriteXml(CQN_XmlWriter& writer) const override;
    bool ReadXml(const CQN_XmlNode& element) override;

    /// The current local date with start type 1, else the stored one.
    void GetStartDate(CQN_VeskDate& out) const;
    /// The pattern of a format code; unchanged for a code above 6.
    void GetFormatPattern(CQN_WideString& out, std::int32_t formatCode) const;
    /// The date moved by n units (calendar days, months or years; the day is
    /// kept within the month).
    static CQN_VeskDate Move(const CQN_VeskDate& from, Unit unit, std::int64_t n);
    /// The pattern with every token replaced.
    static CQN_WideString Format(const CQN_WideString& pattern, const CQN_VeskDate& date);

    std::int32_t format_code = 1;
    CQN_WideString custom_pattern;
    std::int32_t start_type = 1; ///< 0 the stored date, 1 now
    std::uint8_t month = 1, day = 1;
    std::uint16_t year = 1970;
    std::uint8_t hour = 0, minute = 0, second = 0;
    Unit unit = Unit::Days;
    /// Replaces the clock in tests: the "now" of start type 1.
    std::function<CQN_VeskDate()> now;
};

/// Cells of a CSV file, one per use, walking down a column or along a row.
class CQN_VeskTemplateDataSourceCsv : public CQN_VeskTemplateDataSource
{
public:
    enum class DataType : std::int32_t { Colour = 0, Image = 1, Text = 2 };

    CQN_VeskTemplateDataSourceCsv();
    void CopyFrom(const CQN_VeskTemplateDataSource& other) override;
    void CopySettings(const CQN_VeskTemplateDataSourceCsv& other);
    [[nodiscard]] bool AcceptsObject(const CQN_VeskObject& object) const override;
    bool ApplyToObject(CQN_VeskObject& object) override;
    void GetDefinitionText(CQN_WideString& out) const override;
    void GetPreviewText(CQN_WideString& out) override;
    void GetCurrentValue(CQN_WideString& out) override;
    bool WriteXml(CQN_XmlWriter& writer) const override;
    bool ReadXml(const CQN_XmlNode& element) override;
    [[nodiscard]] virtual CQN_CsvOptions GetCsvOptions() const;

    /// A cell naming an image file as a path: pieces at "/" and "\",
    /// ".." up, "{home}", "{documents}", "{desktop}", "{project}" and
    /// "{drive}" keywords.
    [[nodiscard]] CQN_FilePath ResolvePath(const CQN_WideString& value) const;
    /// "#0a0", "00AA00": RGB; any other length is black.
    static CQN_Color ParseColour(const CQN_WideString& value);
    /// Makes a data file of the path and reads its summary.
    bool AttachFile(const CQN_FilePath& path);
    /// When the data file has no table: a file of its stored name in the
    /// folder of the project file becomes its file once its summary reads, as
    /// when a project is moved together with its data. True when the source
    /// has a table afterwards.
    bool FindDataFileBeside(const CQN_FilePath& project);
    [[nodiscard]] CQN_VeskTemplateDataSourceFileCsv* CsvFile() const;

    std::int32_t separator_choice = 1; ///< 0 custom, 1 comma, 2 semicolon, 3 tab
    CQN_WideString custom_separator;
    std::int32_t start_column_type = 0; ///< 0 by number, 1 by name
    std::int32_t start_column = 1;
    CQN_WideString start_column_name;
    std::int32_t start_row_type = 0;
    std::int32_t start_row = 1;
    CQN_WideString start_row_name;
    bool header_row = false;
    bool header_column = false;
    bool trim = true;
    DataType data_type = DataType::Text;
    std::int32_t case_type = 0;           ///< 0 as is, 1 upper, 2 lower
    std::int32_t increment_direction = 0; ///< 0 down the rows, 1 along the columns
};

/// For each missing data file with a found replacement (missing, found): every
/// CSV source of the list that used it reads the replacement; on success its
/// data file takes the table and the new path. Answers how many sources moved.
int RelinkMissingDataFiles(CQN_VeskTemplateDataSourceList& list,
                           const std::vector<std::pair<CQN_FilePath, CQN_FilePath>>& replacements);
