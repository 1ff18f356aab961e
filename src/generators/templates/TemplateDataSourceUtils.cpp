#include "generators/templates/TemplateDataSourceUtils.h"

#include "document/Document.h"
#include "document/datasource/DataSourceFile.h"
#include "document/datasource/DataSourceList.h"
#include "document/datasource/DataSources.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "pathops/ObjectUtilsBase.h"

#include <algorithm>
#include <vector>

namespace {

/// Kinds whose own link does not count: they hold the objects that do.
bool IsHolderKind(ObjectKind kind)
{
    return kind == ObjectKind::Group || kind == ObjectKind::Layer || kind == ObjectKind::ClipChild ||
           kind == ObjectKind::GroupLike23 || kind == ObjectKind::GroupLike24;
}

/// One value of the source, and one per reference it expands, following
/// texts that reference texts. A text already being expanded is copied as
/// typed when it is reached again, so it takes nothing more.
void CountSource(CQN_VeskTemplateDataSource& source, std::vector<CQN_VeskTemplateDataSource*>& expanding)
{
    source.SetUsesPerPage(source.GetUsesPerPage() + 1);
    std::vector<CQN_VeskTemplateDataSource*> references;
    if (source.GetReferencedSources(references) == 0)
        return;
    expanding.push_back(&source);
    for (CQN_VeskTemplateDataSource* reference : references) {
        if (std::find(expanding.begin(), expanding.end(), reference) != expanding.end())
            continue;
        CountSource(*reference, expanding);
    }
    expanding.pop_back();
}

} // namespace

void CQN_VeskTemplateDataSourceUtils::CountUses(CQN_VeskDocument& document, CQN_VeskPage& page) const
{
    if (CQN_VeskTemplateDataSourceList* list = document.GetDataSources())
        for (const auto& source : list->sources)
            source->SetUsesPerPage(0);
    if (page.GetRoot() != nullptr)
        CountObject(*page.GetRoot());
}

void CQN_VeskTemplateDataSourceUtils::CountObject(CQN_VeskObject& object) const
{
    for (const auto& child : object.Children())
        CountObject(*child);
    std::uint8_t use = 0;
    CQN_VeskTemplateDataSource* source = object.GetAttachedRecord(&use);
    if (use == 0 || source == nullptr || IsHolderKind(object.GetKind()))
        return;
    std::vector<CQN_VeskTemplateDataSource*> expanding;
    CountSource(*source, expanding);
}

namespace {

/// The object's own linked source, if any, gives it its next value.
void ApplyOwnRecord(CQN_VeskObject& object)
{
    std::uint8_t use = 0;
    if (CQN_VeskTemplateDataSource* source = object.GetAttachedRecord(&use); source != nullptr && use != 0)
        (void)source->ApplyToObject(object);
}

} // namespace

void CQN_VeskTemplateDataSourceUtils::ApplyToTree(CQN_VeskObject& object) const
{
    // Children first: copies are siblings, so they take their values in order.
    for (std::size_t i = 0; i < object.GetChildCount(); ++i)
        ApplyToTree(*object.GetChild(static_cast<int>(i)));
    ApplyOwnRecord(object);
}

namespace {

void AddStartOffset(CQN_VeskDocument& document)
{
    if (CQN_VeskTemplateDataSourceList* list = document.GetDataSources())
        for (const auto& source : list->sources)
            source->AddOffset(document.template_pages.start_record - 1);
}

} // namespace

std::unique_ptr<CQN_VeskPage> CQN_VeskTemplateDataSourceUtils::MakePage(CQN_VeskDocument& document,
                                                                        const CQN_VeskPage& templatePage) const
{
    std::unique_ptr<CQN_VeskPage> page = templatePage.Clone();
    if (page == nullptr || page->GetRoot() == nullptr)
        return nullptr;
    AddStartOffset(document);
    FillPage(document, *page);
    return page;
}

void CQN_VeskTemplateDataSourceUtils::FillPage(const CQN_VeskDocument& document, CQN_VeskPage& page) const
{
    const CQN_VeskTemplatePageSettings& settings = document.template_pages;
    CQN_VeskObject& root = *page.GetRoot();
    std::vector<std::vector<CQN_VeskObject*>> cells; // the copies of each cell, bottom first
    if (settings.total_copies > 0) {
        CQN_VeskSelection& selection = page.GetSelection();
        page.SelectAll(true); // locked and hidden objects stay once, where they are
        const std::vector<CQN_VeskObject*> originals = selection.Objects();
        if (!originals.empty()) {
            (void)selection.MoveTo(settings.column_spacing, settings.row_spacing);
            CQN_VeskBounds box;
            (void)selection.GetBounds(box);
            const double x0 = box.x0 / 96, y0 = box.y0 / 96;
            const double w = (box.x1 - box.x0) / 96, h = (box.y1 - box.y0) / 96;
            // The grid starts a tenth of an inch from the page's left and top.
            constexpr double kEdge = 0.1;
            int made = 0;
            for (int row = 0; row < settings.rows && made < settings.total_copies; ++row)
                for (int column = 0; column < settings.columns && made < settings.total_copies;
                     ++column, ++made) {
                    // Each cell stacks its copies as the template stacks its objects.
                    cells.emplace_back();
                    for (CQN_VeskObject* source : originals) {
                        CQN_VeskObject& original = *source;
                        std::unique_ptr<CQN_VeskObject> copy = original.Clone(CloneGeometry, AttrAll);
                        if (copy == nullptr)
                            continue;
                        double left = 0, top = 0;
                        original.GetPosition(left, top);
                        const double x = left - x0 + kEdge + column * (w + settings.column_spacing);
                        const double y = top - y0 + kEdge + row * (h + settings.row_spacing);
                        CQN_VeskObject* placed = copy.get();
                        (void)placed->MoveTo(x, y);
                        placed->RebuildDerived();
                        if (page.AddObject(std::move(copy))) {
                            (void)placed->MoveTo(x, y);
                            cells.back().push_back(placed);
                        }
                    }
                }
            // The copies are not selected: only the template objects go.
            selection.Clear();
            for (CQN_VeskObject* original : originals)
                selection.Add(original);
            (void)page.DeleteSelection();
        }
    }
    root.ApplyIdentity(TransformBake);
    if (cells.empty()) {
        ApplyToTree(root);
    } else {
        // The objects that stayed (locked or hidden) come before the copies
        // and read first; then the cells in turn, each from its top object
        // down, so that the values go where they always went.
        std::size_t copies = 0;
        for (const auto& cell : cells)
            copies += cell.size();
        const std::size_t stayed = root.GetChildCount() - std::min(copies, root.GetChildCount());
        for (std::size_t i = 0; i < stayed; ++i)
            ApplyToTree(*root.GetChild(static_cast<int>(i)));
        for (const auto& cell : cells)
            for (auto it = cell.rbegin(); it != cell.rend(); ++it)
                ApplyToTree(**it);
        ApplyOwnRecord(root);
    }
    page.GetSelection().Clear();
    (void)CQN_VeskObjectUtilsBase::RemoveEmptyTexts(&root);
    root.ApplyIdentity(0);
}

bool CQN_VeskTemplateDataSourceUtils::MakePages(CQN_VeskDocument& document) const
{
    CQN_VeskPage* templatePage = document.GetCurrentPage();
    if (templatePage == nullptr)
        return false;
    CountUses(document, *templatePage);
    const CQN_VeskTemplatePageSettings& settings = document.template_pages;
    CQN_VeskTemplateDataSourceList* list = document.GetDataSources();
    // Image cells that name their file by the project's folder resolve
    // against the project as it is now named, as in the copies preview.
    if (list != nullptr)
        list->project_path = document.GetFilePath();
    // "All" runs from the first page; "Page" and "From" from the page entered.
    const std::int32_t first = settings.page_mode == 0 ? 0 : settings.first_page;
    if (list != nullptr)
        for (const auto& source : list->sources) {
            source->SetUsesPerPage(source->GetUsesPerPage() * settings.total_copies);
            source->SeekRecord(first);
        }
    std::int32_t count = 1;
    if (settings.page_mode == 0)
        count = settings.total_pages;
    else if (settings.page_mode == 2)
        count = settings.last_page - settings.first_page + 1;
    // The counters then run on from page to page: the start offset once.
    AddStartOffset(document);
    // Each data file is read once for the whole run.
    std::vector<CQN_CsvTable*> held;
    if (list != nullptr)
        for (const auto& source : list->sources)
            if (auto* csv = dynamic_cast<CQN_VeskTemplateDataSourceCsv*>(source.get()))
                if (CQN_VeskTemplateDataSourceFileCsv* file = csv->CsvFile(); file != nullptr && file->table) {
                    (void)file->table->LoadRows(csv->GetCsvOptions()); // as it is now
                    file->table->hold_rows = true;
                    held.push_back(file->table.get());
                }
    for (std::int32_t n = 0; n < count; ++n) {
        std::unique_ptr<CQN_VeskPage> page = templatePage->Clone();
        if (page == nullptr || page->GetRoot() == nullptr)
            continue;
        FillPage(document, *page);
        (void)document.AppendPage(std::move(page));
    }
    for (CQN_CsvTable* table : held)
        table->hold_rows = false;
    return true;
}
