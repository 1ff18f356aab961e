// The CSV data files of template data sources, fed any bytes as a ".csv"
// file: the table the data source dialog reads, and a CSV source walking
// its cells by number and by name, down the rows and along the columns,
// under each separator.
#include "FuzzSupport.h"

#include "document/datasource/DataSources.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CQN_FilePath path(fuzz::WriteScratch(data, size, ".csv"));
    for (std::int32_t separator = 0; separator <= 3; ++separator) {
        CQN_VeskTemplateDataSourceCsv source;
        source.separator_choice = separator;
        source.custom_separator = CQN_WideString("|;");
        if (!source.AttachFile(path))
            continue;
        CQN_CsvTable table;
        if (table.LoadSummary(path, source.GetCsvOptions()))
            (void)table.LoadRows(source.GetCsvOptions());
        CQN_WideString value;
        for (int variant = 0; variant < 8; ++variant) {
            source.header_row = (variant & 1) != 0;
            source.header_column = (variant & 2) != 0;
            source.increment_direction = (variant & 4) != 0 ? 1 : 0;
            source.start_column_type = 0;
            source.start_row_type = 0;
            source.start_column = 1 + variant % 3;
            source.start_row = 1 + variant % 2;
            source.GetPreviewText(value);
            source.SetAutoIncrement(true);
            for (const std::int32_t counter : {0, 1, 7}) {
                source.SetCounter(counter);
                source.GetCurrentValue(value);
            }
            // The first cell's text as the name of the start column and row.
            source.GetPreviewText(value);
            source.start_column_type = 1;
            source.start_row_type = 1;
            source.start_column_name = value;
            source.start_row_name = value;
            source.GetPreviewText(value);
            source.GetCurrentValue(value);
            source.data_type = CQN_VeskTemplateDataSourceCsv::DataType::Image;
            (void)source.ResolvePath(value);
            (void)CQN_VeskTemplateDataSourceCsv::ParseColour(value);
            source.data_type = CQN_VeskTemplateDataSourceCsv::DataType::Text;
        }
    }
    return 0;
}
