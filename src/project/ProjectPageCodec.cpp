#include "project/ProjectPageCodec.h"

#include "project/Vskf.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"

#include "document/Document.h"
#include "document/page/Page.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "model/image/ImageFileCache.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectTypes.h"
#include "model/pattern/PatternFill.h"

namespace {

CQN_XmlWriterOptions MemoryOptions()
{
    CQN_XmlWriterOptions options;
    options.header = false;
    options.exactNumbers = true; // a step gives the page back as it was
    return options;
}

void CollectPictureFiles(const CQN_VeskObject& object, std::vector<CQN_FilePath>& out)
{
    const auto add = [&out](const CQN_FilePath& file) {
        if (!file.IsEmpty())
            out.push_back(file);
    };
    if (object.GetKind() == ObjectKind::Image) {
        const auto& image = static_cast<const CQN_VeskObjectImage&>(object);
        add(image.GetStoredFile());
        add(image.GetThumbnailFile());
    }
    if (object.side.Get().pattern_fill) {
        add(object.side.Get().pattern_fill->stored_file);
        add(object.side.Get().pattern_fill->thumbnail_file);
    }
    for (const auto& child : object.Children())
        CollectPictureFiles(*child, out);
}

/// The table that counts the users of a stored picture or pattern file. A
/// thumbnail goes with its picture's count and has none of its own, and a
/// count taken on it in a table that does not know it would delete it when
/// the step lets go.
ImageFileRefs* TableHolding(const CQN_FilePath& file)
{
    if (PatternFileCache().GetCount(file) > 0)
        return &PatternFileCache();
    if (ImageFileCache().GetCount(file) > 0)
        return &ImageFileCache();
    return nullptr;
}

} // namespace

void CQN_VeskProjectPageCodec::CollectAssetFiles(const CQN_VeskPage& page,
                                                 std::vector<CQN_FilePath>& out) const
{
    if (page.GetRoot() != nullptr)
        CollectPictureFiles(*page.GetRoot(), out);
}

bool CQN_VeskProjectPageCodec::WritePage(const CQN_VeskPage& page, std::string& out) const
{
    CQN_VeskVskfV6 format;
    format.State().writeFlags = VskfWriteFlagsSnapshot | VskfWriteDataIds;
    format.State().document = page.GetDocument();
    CQN_XmlWriterMemory writer;
    (void)writer.OpenMemory(MemoryOptions());
    // The writers change nothing; they take the page as the element writers do.
    format.WritePage(const_cast<CQN_VeskPage&>(page), writer);
    writer.Close();
    out.assign(writer.Text());
    return true;
}

std::unique_ptr<CQN_VeskPage> CQN_VeskProjectPageCodec::ReadPage(CQN_VeskDocument& document,
                                                                 std::string_view bytes,
                                                                 const CQN_VeskMovedAssets& moved) const
{
    CQN_XmlReader reader;
    if (!reader.LoadFromMemory(bytes))
        return nullptr;
    CQN_XmlNode element = reader.GetRoot();
    if (!element.IsNamed("page"))
        element = element.FindChild("page");
    if (!element)
        return nullptr;
    CQN_VeskVskfV6 format;
    format.State().document = &document;
    format.State().readFlags = VskfReadKeepEmptyTexts | VskfReadPageSnapshot;
    format.State().movedAssets = &moved;
    auto page = std::make_unique<CQN_VeskPage>(&document);
    if (!format.ReadPage(*page, element))
        return nullptr;
    return page;
}

bool CQN_VeskProjectPageCodec::WriteDocumentData(const CQN_VeskDocument& document, std::string& out) const
{
    CQN_VeskVskfV6 format;
    CQN_XmlWriterMemory writer;
    (void)writer.OpenMemory(MemoryOptions());
    writer.PutString("<vesk_document>\n");
    format.WriteProjectNotes(document.notes, writer);
    // The writers change nothing; they take the document as the element writers do.
    // The data sources come before the settings and pages, as in a project
    // file, so that the pages read back find the sources they link to.
    format.WriteTemplateDataSourceList(const_cast<CQN_VeskDocument&>(document), writer);
    // The help page travels whole, its attached files inline, as in a project
    // file: the folder they live in goes with the run that made the record.
    format.WriteProjectHelp(document.notes, writer);
    format.WriteDocumentSettings(const_cast<CQN_VeskDocument&>(document), writer);
    writer.PutString("</vesk_document>\n");
    writer.Close();
    out.assign(writer.Text());
    return true;
}

bool CQN_VeskProjectPageCodec::ReadDocumentData(CQN_VeskDocument& document, std::string_view bytes) const
{
    CQN_XmlReader reader;
    if (!reader.LoadFromMemory(bytes))
        return false;
    CQN_XmlNode top = reader.GetRoot();
    CQN_XmlNode data = top.FindChild(kVskfV6.dataElement);
    if (!data)
        return false;
    CQN_VeskVskfV6 format;
    if (CQN_XmlNode notes = top.FindChild("project_notes"))
        format.ReadProjectNotes(document.notes, notes);
    if (CQN_XmlNode sources = top.FindChild("template_dsrc_list"))
        (void)format.ReadTemplateDataSourceList(document, sources);
    if (CQN_XmlNode help = top.FindChild("project_help"))
        (void)format.ReadProjectHelp(document.notes, help, HelpFolderFor(document));
    ReadDocumentSettings(document, data, kVskfV6.version);
    document.UpdateCuttableArea();
    return true;
}

bool CQN_VeskProjectPageCodec::WriteProject(const CQN_VeskDocument& document, const CQN_FilePath& path) const
{
    CQN_VeskVskfV6 format;
    return format.WriteDocument(path, const_cast<CQN_VeskDocument&>(document), VskfWritePagePreview);
}

void RegisterProjectPageCodec()
{
    RegisterPageCodec(std::make_unique<CQN_VeskProjectPageCodec>());
    // Undo steps hold the pictures their snapshots name: an image or a
    // pattern fill that takes a new picture must not delete the one that
    // Undo brings back.
    AssetReferences().acquire = [](const CQN_FilePath& file) {
        if (ImageFileRefs* table = TableHolding(file))
            table->AddRef(file, CQN_FilePath());
    };
    AssetReferences().release = [](const CQN_FilePath& file) {
        if (ImageFileRefs* table = TableHolding(file))
            table->Release(file);
    };
}
