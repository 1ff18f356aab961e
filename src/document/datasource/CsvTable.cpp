/*
 * Splits delimited text into records and picks from them the cell or sample that a template data
 * source asks for. LoadSummary reads a file, keeps the first three rows and columns and stores the
 * path; LoadRows reads that stored path again for the full rows, so the summary comes first.
 * GetCellValue finds its starting cell through the summary, then takes the value from the full
 * rows, while GetSampleText works from the summary alone. The data file class around the table
 * carries an id, name and path to and from XML and tells whether two entries mean the same file.
 */
#include "document/TreeUtil.h"
#include "document/datasource/DataSourceFile.h"
#include "document/datasource/DataSources.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace {

/// The file's text: UTF-8 when valid (a byte-order mark dropped), else
/// Windows-1252.
std::optional<std::u16string> ReadText(const CQN_FilePath& path)
{
    if (path.IsEmpty())
        return std::nullopt;
    const auto data = path.ReadData();
    if (!data)
        return std::nullopt;
    std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    // UTF-8 is tested first because text in Windows-1252 with accented letters seldom passes as
    // valid UTF-8, while Windows-1252 would accept nearly any bytes. Plain ASCII reads the same
    // either way.
    if (IsValidUtf8(bytes)) {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
            bytes.remove_prefix(3);
        return std::u16string(CQN_WideString::FromUtf8(bytes).View());
    }
    return AnsiToUtf16(bytes);
}

// The whole separator must match: ",;" counts as a custom set of two characters, so its empty
// cells are dropped.
bool KeepsEmptyCells(const CQN_WideString& separator)
{
    const std::u16string_view s = separator.View();
    return s == u"," || s == u";" || s == u"\t";
}

} // namespace

// With "," the line "a,,b" gives "a", "" and "b", and "a," gives "a" and "". With the custom
// separator " |" the line "a | b" gives just "a" and "b". An empty separator makes each line one
// cell, with its quotes kept as text.
std::vector<std::vector<CQN_WideString>> CQN_CsvTable::SplitRecords(std::u16string_view text,
                                                                   const CQN_WideString& separator)
{
    const std::u16string_view delimiters = separator.View();
    // With ",", ";" or a tab one delimiter ends one cell, so an empty cell
    // keeps its column; every character of a custom separator splits and a
    // run of them counts once.
    const bool keepsEmpty = KeepsEmptyCells(separator);
    std::vector<std::vector<CQN_WideString>> records;
    std::vector<CQN_WideString> cells;
    std::u16string cell;
    bool inRecord = false;   // the line holds a character
    bool cellStarted = false; // the cell holds a character or was quoted
    const auto endCell = [&] {
        // cellStarted lets a quoted empty cell survive under a custom separator, where an unquoted
        // one vanishes.
        if (keepsEmpty || cellStarted)
            cells.emplace_back(std::move(cell));
        // The cell may have been moved from, so it is cleared to a known state before the next one
        // is gathered.
        cell.clear();
        cellStarted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // A run of line ends is one, so blank lines disappear.
            if (inRecord) {
                endCell();
                records.push_back(std::move(cells));
                cells.clear();
                inRecord = false;
            }
            continue;
        }
        // Set for separators too, so a line of custom separators alone still ends as a record, one
        // without cells.
        inRecord = true;
        if (!delimiters.empty() && delimiters.find(c) != std::u16string_view::npos) {
            endCell();
        } else if (c == u'"' && !cellStarted && !delimiters.empty()) {
            // A quoted cell runs to its closing quote: separators and line
            // ends inside it are text, and a doubled quote is one quote.
            cellStarted = true;
            // Only a quote at the start of a cell opens quoting. The text "a ""b""" in quotes
            // becomes a "b". The loop stops on the closing quote, and characters after it up to
            // the next separator join the same cell; without a closing quote the cell takes the
            // rest of the text.
            for (++i; i < text.size(); ++i) {
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        cell += u'"';
                        ++i;
                        continue;
                    }
                    break;
                }
                cell += text[i];
            }
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // The last line may lack a line end, so its open cell and record are closed here.
    if (inRecord) {
        endCell();
        records.push_back(std::move(cells));
    }
    return records;
}

void CQN_CsvTable::ClearSummary()
{
    for (auto& r : summary_rows)
        r.reset();
    for (auto& c : summary_columns)
        c.reset();
}

// LoadRows never treats an empty list as loaded, so the next call reads the file again.
void CQN_CsvTable::ClearRows()
{
    rows.clear();
}

bool CQN_CsvTable::LoadSummary(const CQN_FilePath& file, const CQN_CsvOptions& options)
{
    // The path is set again only after a successful read, so a failed load leaves it empty.
    path = CQN_FilePath();
    ClearSummary();
    separator = options.separator;
    const auto text = ReadText(file);
    if (!text)
        return false;
    std::int32_t n = 0;
    for (const std::vector<CQN_WideString>& cells : SplitRecords(*text, separator)) {
        for (std::size_t k = 0; k < 3 && k < cells.size(); ++k) {
            if (!summary_columns[k])
                summary_columns[k].emplace();
            // A record with fewer cells adds nothing to the columns it lacks, so a column list can
            // be shorter than row_count.
            summary_columns[k]->push_back(cells[k]);
        }
        if (n < 3)
            summary_rows[std::size_t(n)] = cells;
        ++n;
    }
    row_count = n;
    first_row_cells = summary_rows[0] ? std::int32_t(summary_rows[0]->size()) : 0;
    path = file;
    return true;
}

bool CQN_CsvTable::LoadRows(const CQN_CsvOptions& options)
{
    const std::time_t now = std::time(nullptr);
    // Rows already loaded serve again within the same second, or for as long as hold_rows is set,
    // so fetching many cells in a row does not read the file each time. A changed separator forces
    // a new read, since the cells would be cut differently.
    if (!rows.empty() && (load_time >= now || hold_rows) && options.separator == separator)
        return true;
    rows.clear();
    if (path.IsEmpty())
        return false;
    separator = options.separator;
    const auto text = ReadText(path);
    if (!text)
        return false;
    for (std::vector<CQN_WideString>& cells : SplitRecords(*text, separator)) {
        // Records without cells are dropped. The first summary column has no entry for them
        // either, so a row index found there by name fits this list.
        if (!cells.empty())
            rows.push_back(std::move(cells));
    }
    row_count = std::int32_t(rows.size());
    first_row_cells = rows.empty() ? 0 : std::int32_t(rows.front().size());
    load_time = now;
    return true;
}

// ---------------------------------------------------------------------------
// Data files

namespace {

// Milliseconds of the steady clock cut to 32 bits, which wrap after about 49 days; the value
// serves as an initial id, not as a time.
std::uint32_t Tick()
{
    return std::uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Gives a form for comparison only: "/Data/List.CSV/" becomes "/data/list.csv".
std::string Normalised(const CQN_FilePath& p)
{
    std::string s = p.GetPathUtf8();
    while (!s.empty() && (s.back() == '\\' || s.back() == '/'))
        s.pop_back();
    CQN_WideString w = CQN_WideString::FromUtf8(s);
    w.ToLower();
    return w.ToUtf8String();
}

} // namespace

CQN_VeskTemplateDataSourceFile::CQN_VeskTemplateDataSourceFile() : id(Tick()) {}
CQN_VeskTemplateDataSourceFile::~CQN_VeskTemplateDataSourceFile() = default;

bool CQN_VeskTemplateDataSourceFile::IsSameFile(const CQN_VeskTemplateDataSourceFile& other) const
{
    // Paths matter only for kind 0; two entries of the same other kind are equal whatever their
    // paths.
    return file_kind == other.file_kind && (file_kind != 0 || Normalised(path) == Normalised(other.path));
}

std::string StoredFileName(const std::string& path)
{
    char separator = '/';
    // The length test comes first so that the comparison at position 1 stays within the string.
    // Beyond drive paths the more frequent separator wins, and a tie goes to '/':
    // "\\srv\share\a.csv" gives "a.csv".
    if (path.size() < 4 || path.compare(1, 2, ":\\") == 0)
        separator = '\\';
    else if (std::count(path.begin(), path.end(), '\\') > std::count(path.begin(), path.end(), '/'))
        separator = '\\';
    const std::size_t last = path.rfind(separator);
    return last == std::string::npos ? path : path.substr(last + 1);
}

CQN_WideString CQN_VeskTemplateDataSourceFile::GetFileName() const
{
    CQN_WideString out;
    path.GetFileNameText(out);
    // A path written on another system keeps its own separators.
    if (out.ToUtf8String().find('\\') != std::string::npos)
        out = CQN_WideString::FromUtf8(StoredFileName(path.GetPathUtf8()));
    return out;
}

bool CQN_VeskTemplateDataSourceFile::WriteXml(CQN_XmlWriter& w) const
{
    w.PutString("<template_dsrc_file i=\"");
    w.PutString(std::to_string(id));
    w.PutString("\" n=\"");
    w.WriteEscaped(name.ToUtf8String(), true);
    w.PutString("\" p=\"");
    w.WriteEscaped(path.GetPathUtf8(), true);
    w.PutString("\" />\n");
    return true;
}

bool CQN_VeskTemplateDataSourceFile::ReadXml(const CQN_XmlNode& e)
{
    // An absent attribute leaves its field as it was. An id that does not parse becomes 0, and a
    // larger number keeps its low 32 bits.
    if (auto v = e.GetAttribute("i")) {
        std::int64_t n = 0;
        std::from_chars(v->data(), v->data() + v->size(), n);
        id = std::uint32_t(n);
    }
    if (auto v = e.GetAttribute("n"))
        name = CQN_WideString::FromUtf8(*v);
    if (auto v = e.GetAttribute("p"))
        path = CQN_FilePath(*v);
    return true;
}

namespace {

/// The start column and row of a source in the table (-1 for a name that no
/// cell carries). A name found is the exact column or row.
void StartCell(const CQN_VeskTemplateDataSourceCsv& s, const CQN_CsvTable* table, int& c, int& r, bool& cByName,
               bool& rByName)
{
    // Names are looked up in the first summary row or column by exact match, and the first of
    // several equal names wins. A null table is allowed here, so callers may test it afterwards.
    c = s.start_column;
    r = s.start_row;
    cByName = s.start_column_type == 1;
    rByName = s.start_row_type == 1;
    if (cByName) {
        c = -1;
        if (table && table->summary_rows[0])
            for (std::size_t i = 0; i < table->summary_rows[0]->size(); ++i)
                if ((*table->summary_rows[0])[i] == s.start_column_name) {
                    c = int(i);
                    break;
                }
    }
    if (rByName) {
        r = -1;
        if (table && table->summary_columns[0])
            for (std::size_t i = 0; i < table->summary_columns[0]->size(); ++i)
                if ((*table->summary_columns[0])[i] == s.start_row_name) {
                    r = int(i);
                    break;
                }
    }
}

} // namespace

void CQN_VeskTemplateDataSourceFileCsv::GetCellValue(CQN_WideString& out, const CQN_VeskTemplateDataSourceCsv& s)
{
    int c = 0, r = 0;
    bool cByName = false, rByName = false;
    StartCell(s, table.get(), c, r, cByName, rByName);
    out.Clear();
    if (!table)
        return;
    if (!table->LoadRows(s.GetCsvOptions()))
        return;
    // The counter is added before the shift to a zero-based index. Start row 2 with counter 3
    // gives 5, then index 4 without a header row; with one, index 5 stands, as the header takes
    // index 0. A name found at index 4 with counter 2 gives 6, unshifted.
    if (s.GetAutoIncrement()) {
        if (s.increment_direction == 0)
            r += s.GetCounter();
        else
            c += s.GetCounter();
    }
    // A number counts from 1 (after a header); a name found is its own place.
    if (!rByName && !s.header_row)
        r -= 1;
    if (!cByName && !s.header_column)
        c -= 1;
    // Records can differ in width, so the column is checked against its own row; a place outside
    // the table leaves the text empty.
    if (r >= 0 && std::size_t(r) < table->rows.size() && c >= 0 && std::size_t(c) < table->rows[std::size_t(r)].size())
        out = table->rows[std::size_t(r)][std::size_t(c)];
}

// Shows cells along the direction of increment from the three summary rows or columns, so the file
// is not read. A header takes one of the three places, leaving at most two samples.
void CQN_VeskTemplateDataSourceFileCsv::GetSampleText(CQN_WideString& out, const CQN_VeskTemplateDataSourceCsv& s) const
{
    int c = 0, r = 0;
    bool cByName = false, rByName = false;
    StartCell(s, table.get(), c, r, cByName, rByName);
    out.Clear();
    if (!table)
        return;
    std::vector<CQN_WideString> taken;
    if (s.increment_direction == 0) {
        const int k = cByName ? c : c - 1;
        if (k >= 0)
            for (int row = s.header_row ? 1 : 0; row < 3; ++row)
                if (const auto& cells = table->summary_rows[std::size_t(row)]; cells && std::size_t(k) < cells->size())
                    taken.push_back((*cells)[std::size_t(k)]);
    } else {
        const int k = rByName ? r : r - 1;
        // value_or stands in an empty list when the table has no first column, so the bounds test
        // fails instead of reading an absent value.
        if (k >= 0 && std::size_t(k) < table->summary_columns[0].value_or(std::vector<CQN_WideString>{}).size())
            for (int col = s.header_column ? 1 : 0; col < 3; ++col)
                if (const auto& cells = table->summary_columns[std::size_t(col)];
                    cells && std::size_t(k) < cells->size())
                    taken.push_back((*cells)[std::size_t(k)]);
    }
    for (std::size_t i = 0; i < taken.size(); ++i)
        out = i == 0 ? taken[i] : out + CQN_WideString(",") + taken[i];
}
