// Operations that read a project file without loading its design: the root
// sniffer, the preview picture, the spool data; and the preview's drawing,
// the rewriting of the earlier product's headers and the spool writer.

#include "project/ProjectCutter.h"
#include "project/ProjectPreview.h"
#include "project/Vskf.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"

#include "document/Document.h"
#include "document/mat/MatPreview.h"
#include "document/page/Page.h"
#include "imaging/ThumbnailScaler.h"
#include "imaging/codecs/Png.h"
#include "model/group/ObjectRoot.h"
#include "model/object/DerivedBuilders.h"

#include "foundation/draw/DrawingContext.h"
#include "foundation/files/RegularFile.h"
#include "foundation/strings/DecimalPrefix.h"
#include "foundation/xml/XmlReaderSAX.h"
#include "foundation/xml/XmlWriter.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

using vskf::Next;

namespace {

/// Product codes of the root's version and product values.
struct ProductCode
{
    const char* product;
    std::int32_t major;
    std::int32_t code;
};
constexpr ProductCode kProductCodes[] = {
    {nullptr, 1, 2698}, {nullptr, 2, 2798}, {nullptr, 3, 2898},
    {"vden", 0, 1848},  {"vdenlt", 0, 1944}, {"vdensu", 0, 1946}};

constexpr int kPreviewSize = 240;
constexpr std::uint32_t kPreviewCream = 0x00DBF8FF;
constexpr std::uint32_t kPreviewBorder = 0x00EADAC3;
constexpr std::uint32_t kPreviewCard = 0x00FFFFFF;
constexpr unsigned kPreviewDrawOptions = 7;

struct ExpatDeleter
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

// === Sniffing ======================================================================

void CQN_VeskVskf::OnRootElement(std::string_view name, const char** attributes)
{
    if (name != "vesklund")
        return;
    for (const char** a = attributes; a && a[0]; a += 2) {
        const std::string_view key = a[0];
        const std::string_view value = a[1];
        if (key == "version_major") {
            sniffedMajor_ = ParseDecimalPrefix(value);
            for (const auto& row : kProductCodes)
                if (!row.product && row.major == sniffedMajor_)
                    sniffedProduct_ = row.code;
        } else if (key == "version_minor") {
            sniffedMinor_ = ParseDecimalPrefix(value);
        } else if (key == "product") {
            for (const auto& row : kProductCodes)
                if (row.product && value == row.product)
                    sniffedProduct_ = row.code;
        }
    }
    rootSeen_ = true;
}

bool CQN_VeskVskf::SniffRoot(const CQN_FilePath& path)
{
    rootSeen_ = false;
    if (path.IsEmpty())
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenRegularFileStream(path.GetPathUtf8()), &std::fclose);
    if (!in)
        return false;
    std::unique_ptr<XML_ParserStruct, ExpatDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser)
        return false;
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(
        parser.get(),
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
            static_cast<CQN_VeskVskf*>(self)->OnRootElement(name, attributes);
        },
        [](void*, const XML_Char*) {});
    char block[256];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, in.get());
        const bool last = got < sizeof block;
        if (XML_Parse(parser.get(), block, static_cast<int>(got), last) == XML_STATUS_ERROR)
            return false;
        if (rootSeen_ || last)
            return rootSeen_;
    }
}

bool CQN_VeskVskf::RewriteOldHeader(const CQN_FilePath& path)
{
    if (path.IsEmpty())
        return false;
    const auto data = path.ReadData();
    if (!data)
        return false;
    const std::string text(data->begin(), data->end());
    const std::size_t first = text.find('\n');
    if (first == std::string::npos)
        return false;
    const std::size_t second = text.find('\n', first + 1);
    const std::string line2 = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (line2.find("\"vden\"\"") == std::string::npos)
        return false;
    std::string rewritten = "<xml version=\"1.0\">\n<vesklund version_major=\"1\" version_minor=\"0\" product=\"vden\">\n";
    if (second != std::string::npos)
        rewritten += text.substr(second + 1);
    return path.WriteData(rewritten, true);
}

// === Preview ===

void InitPreviewRenderStyle(CQN_VeskPreviewStyle& style)
{
    style.card = true;
    style.drawOptions = static_cast<std::int32_t>(kPreviewDrawOptions);
    style.background = CQN_Color::FromRgb(1.0, 248.0 / 255, 219.0 / 255);
}

bool RenderProjectPreview(const CQN_VeskPreviewStyle& style, CQN_VeskDocument& document, CQN_DrawingContext& context)
{
    ++context.saveDepth;
    const CQN_DrawRect whole{0, 0, context.GetWidth(), context.GetHeight()};
    CQN_DrawRect inside;
    if (style.card) {
        context.Clear(kPreviewCream);
        context.FillRoundedRect(whole, 10, kPreviewBorder);
        inside = {10, 10, whole.right - 10, whole.bottom - 10};
        context.FillRoundedRect(inside, 8, kPreviewCard);
    } else {
        CQN_Color background = style.background;
        context.Clear(background.ToColorRef());
        inside = {4, 4, whole.right - 4, whole.bottom - 4};
    }
    CQN_VeskPage* page = document.GetPage(0);
    CQN_VeskObjectRoot* root = page ? page->GetRoot() : nullptr;
    const CQN_VeskPreviewDrawing& drawing = PreviewDrawing();
    if (root && root->IsVisible() && drawing.collect && drawing.draw) {
        std::vector<CQN_VeskObject*> objects;
        if (root->GetClip() == ClipMode::Parent || root->GetClip() == ClipMode::Mask)
            objects.push_back(root);
        else
            drawing.collect(*root, 0, objects);
        if (!objects.empty())
            drawing.draw(objects, context, inside, static_cast<unsigned>(style.drawOptions),
                         style.lineColor ? &*style.lineColor : nullptr);
    }
    --context.saveDepth;
    return true;
}

std::vector<std::uint8_t> RenderPreviewPng(CQN_VeskDocument& document, bool firstPage, int version)
{
    if (!firstPage) {
        CQN_VeskMatPreviewContext preview;
        preview.draw_mat = true;
        const double savedZoom = document.zoom;
        const double savedView = MatViewZoom;
        document.zoom = 0.5;
        MatViewZoom = 0.5;
        double width = document.mat_wu / 1000.0, height = document.mat_hu / 1000.0;
        // The surface set-up turns a portrait mat itself; versions 4 on
        // hand it the sizes already exchanged as well.
        if (version >= 4 && document.orientation == MatOrientation::Vertical)
            std::swap(width, height);
        std::vector<std::uint8_t> png;
        if (SetUpMatPreviewSurface(preview, width, height, document.orientation == MatOrientation::Horizontal,
                                   document))
            png = PngEncodeSurfaceThumbnail(preview.context, CQN_ImageThumbnailScaler());
        if (savedZoom > 0.01 && savedZoom < 100) {
            document.zoom = savedZoom;
            MatViewZoom = savedView;
        }
        return png;
    }
    CQN_DrawingContext context;
    if (!context.CreateSurface(kPreviewSize, kPreviewSize, DrawingSurfaceKind::Image))
        return {};
    CQN_VeskPreviewStyle style;
    InitPreviewRenderStyle(style);
    RenderProjectPreview(style, document, context);
    return PngEncodeSurfaceThumbnail(context, CQN_ImageThumbnailScaler());
}

bool CQN_VeskVskf::ReadPreviewImage(const CQN_FilePath& path, CQN_ImagePng& image)
{
    CQN_XmlReaderSAX reader;
    if (!reader.Open(path))
        return false;
    for (CQN_XmlSaxElement* element = reader.ReadElement(); element; element = reader.ReadElement()) {
        if (!element->IsNamed("preview"))
            continue;
        std::uint32_t count = 0;
        const auto bytes = element->DecodeDataAttribute(&count);
        if (count == 0)
            return false;
        return DecodePngFromMemory(image, bytes.data(), count);
    }
    return false;
}

// === Spool data ==========================================================================

void CQN_VeskVskf::WriteSpoolData(CQN_VeskDocument& document, CQN_XmlWriter& w)
{
    CQN_VeskProjectCutter* cutter = GetProjectCutter();
    CQN_VeskSpoolRegMarks marks;
    const bool haveMarks = cutter && cutter->GetRegMarkLayout(marks);
    w.PutString("<spool_data name=\"");
    if (CQN_VeskPage* page = document.GetPage(0))
        w.WriteTextString(page->name);
    Next(w, "app"), w.WriteTextString(document.spool_app);
    Next(w, "directcut"), w.PutBool(document.direct_cut);
    if (haveMarks) {
        Next(w, "directcut_regmark_l"), w.PutDouble(marks.left);
        Next(w, "directcut_regmark_t"), w.PutDouble(marks.top);
        Next(w, "directcut_regmark_r"), w.PutDouble(marks.right);
        Next(w, "directcut_regmark_b"), w.PutDouble(marks.bottom);
        Next(w, "directcut_regmark_segx"), w.PutBool(marks.segmentsX);
        Next(w, "directcut_regmark_segx_step"), w.PutDouble(marks.stepX);
        Next(w, "directcut_regmark_segy"), w.PutBool(marks.segmentsY);
        Next(w, "directcut_regmark_segy_step"), w.PutDouble(marks.stepY);
    }
    Next(w, "regmark"), w.PutBool(haveMarks);
    Next(w, "cutter"), w.WriteTextString(cutter ? cutter->GetCompanyName() : CQN_WideString());
    Next(w, "model"), w.WriteTextString(cutter ? cutter->GetModelName() : CQN_WideString());
    w.PutString("\" />\n");
}

bool CQN_VeskVskf::ReadSpoolDataFromFile(const CQN_FilePath& path, CQN_VeskSpoolData& spool)
{
    CQN_XmlReaderSAX reader;
    if (!reader.Open(path))
        return false;
    CQN_XmlSaxElement* element = reader.ReadElement();
    while (element && !element->IsNamed("spool_data"))
        element = reader.ReadElement();
    if (!element)
        return false;
    if (const char* marks = element->FindAttribute("regmark"))
        spool.regMarks = std::string_view(marks) == "true";
    const std::pair<const char*, CQN_WideString*> texts[] = {
        {"name", &spool.name}, {"cutter", &spool.cutter}, {"model", &spool.model}, {"app", &spool.app}};
    for (const auto& [name, field] : texts) {
        const char* value = element->FindAttribute(name);
        if (!value)
            return false;
        field->AssignUtf8(value);
    }
    if (const char* direct = element->FindAttribute("directcut"))
        spool.directCut = ParseXmlBool(direct);
    auto single = [&](const char* name, double& out) {
        const char* value = element->FindAttribute(name);
        if (value)
            out = static_cast<float>(ParseXmlDouble(value, 0));
        return value != nullptr;
    };
    spool.areaValid = false;
    if (single("directcut_regmark_l", spool.left) && single("directcut_regmark_r", spool.right) &&
        single("directcut_regmark_t", spool.top) && single("directcut_regmark_b", spool.bottom))
        spool.areaValid = spool.directCut;
    const char* segX = element->FindAttribute("directcut_regmark_segx");
    spool.segmentsX = segX && ParseXmlBool(segX);
    single("directcut_regmark_segx_step", spool.stepX);
    const char* segY = element->FindAttribute("directcut_regmark_segy");
    spool.segmentsY = segY && ParseXmlBool(segY);
    single("directcut_regmark_segy_step", spool.stepY);
    return true;
}
