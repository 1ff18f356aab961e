/*
 * Turns a page into an XML file whose layer data is a second XML document, encrypted and written
 * as Base64. Export prepares the page's objects for cutting, picks those to write and derives the
 * seal from two random numbers; WritePageDocument and WriteObject then build the inner document in
 * memory, which is encrypted and placed in the outer one. The seal must be set before the key is
 * made and reach the file unchanged, since the key is computed from it.
 */
#include "formats/vesk2/ExporterVesk2.h"

#include "formats/CutOutlines.h"
#include "project/legacy/VskfLegacy.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include "foundation/crypto/SealedBuffer.h"
#include "foundation/xml/XmlWriter.h"

#include <fmt/format.h>

#include <random>

namespace {

constexpr const char* kSealSalt = "vesk2";
constexpr std::uint32_t kSealRounds = 10000;
/// The machine and tool the receiving program expects in the data element.
constexpr const char* kHandOverMachine = "cricut";
// Indexed by the numeric value of the document's units, so the order has to follow that enum: 0
// gives in, 1 mm, 2 cm.
constexpr const char* kUnitWords[] = {"in", "mm", "cm"};

// The remainder lies in 0 to 8999, so the sum has exactly four digits: a draw of 12345 leaves 3345
// and gives 4345.
std::uint32_t FourDigits(const CQN_VeskObjectExporterVesk2::RandomSource& random)
{
    return 1000 + random() % 9000;
}

/// Whether a prepared shape goes into the file: no print-and-cut cut lines
/// and nothing that is not cut, unless it clips or masks.
bool Kept(const CQN_VeskObject& object)
{
    // Visibility is tested first, so a hidden object is dropped even when it clips; a visible
    // clipping one is kept whatever its cut style.
    if (!object.IsVisible())
        return false;
    if (object.GetClip() != ClipMode::None)
        return true;
    return object.cutdraw_type != CutStyle::PrintCutCut && object.cutdraw_type != CutStyle::None;
}

std::uint32_t ColorNumber(CQN_Color color)
{
    return color.ToColorRef();
}

} // namespace

CQN_VeskObjectExporterVesk2::CQN_VeskObjectExporterVesk2()
    : random_(
          [generator = std::mt19937(std::random_device{}())]() mutable { return std::uint32_t(generator()); })
{
}

CQN_VeskObjectExporterVesk2::CQN_VeskObjectExporterVesk2(RandomSource random) : random_(std::move(random))
{
}

CQN_VeskObjectExporterVesk2::~CQN_VeskObjectExporterVesk2() = default;

// The products cannot wrap for four-digit inputs. i and j come first because x and y use them. For
// matF 1000, matC 2000, 3 shapes and a name of length 5: i = 31003, j = 34005, x = 2034005 %
// 999983 = 34039, y = 15869003 % 999983 = 869258.
CQN_VeskVesk2Seal CQN_VeskObjectExporterVesk2::DeriveSeal(std::uint32_t matF, std::uint32_t matC,
                                                          std::size_t shapes, std::size_t nameLength)
{
    CQN_VeskVesk2Seal seal;
    seal.matF = matF;
    seal.matC = matC;
    seal.i = (matF * 31u + static_cast<std::uint32_t>(shapes)) % 1000003u;
    seal.j = (matC * 17u + static_cast<std::uint32_t>(nameLength)) % 1000003u;
    seal.x = (matF * matC + seal.j) % 999983u;
    seal.y = (matC * 7919u + seal.i) % 999983u;
    return seal;
}

SecretBytes CQN_VeskObjectExporterVesk2::SealKeyOf(const CQN_VeskVesk2Seal& seal)
{
    // For the example at DeriveSeal this gives "34039:869258:1000:31003". matC and j count only
    // through x and y; another order or number format would give another key.
    std::string password = fmt::format("{}:{}:{}:{}", seal.x, seal.y, seal.matF, seal.i);
    std::optional<SecretBytes> key = DeriveKeyPbkdf2Sha256(password, kSealSalt, kSealRounds);
    for (char& c : password)
        c = 0;
    // Fewer than 32 bytes count as a failure, reported as an empty result that Export detects by
    // its size; a longer key is cut.
    if (!key || key->size() < 32)
        return {};
    key->resize(32);
    return std::move(*key);
}

void CQN_VeskObjectExporterVesk2::WriteObject(CQN_VeskObject& object, CQN_XmlWriter& w,
                                              CQN_VeskVskfV2& outlines)
{
    // A text gets no layer of its own: each child is written as a separate object, recursively,
    // with its own layer.
    if (object.GetKind() == ObjectKind::Text) {
        for (const auto& child : object.Children())
            if (child)
                WriteObject(*child, w, outlines);
        return;
    }
    if (object.GetKind() == ObjectKind::Image)
        return;
    const CQN_VeskPathList* effective = object.GetEffectivePathList(EffectivePaths::All);
    // Returning before the id counters are touched keeps layer and shape ids consecutive when an
    // object has no outline.
    if (effective == nullptr || effective->GetCount() == 0)
        return;
    // The outline as drawn, written at its positions under an identity transform.
    CQN_VeskObjectShape shape;
    shape.path_list.AppendCopiesOf(effective);
    for (std::size_t p = 0; p < shape.path_list.GetCount(); ++p)
        for (CQN_VeskPathNode& node : shape.path_list.GetPath(p)->Nodes())
            node.SetBoth(node.x, node.y);
    const std::uint32_t color = ColorNumber(object.fill_color);
    w.PutString("<layer id=\"").PutInt(nextLayerId_++);
    w.PutString("\" stype=\"shape\" name=\""), w.WriteTextString(object.name);
    w.PutString("\" color=\"").PutUInt(color);
    w.PutString("\" selected=\"false\" visible=\"true\" locked=\"true\" expanded=\"false\" >\n");
    w.PutString("<objects>\n");
    w.PutString("<shape id=\"").PutInt(nextShapeId_++);
    w.PutString("\" name=\""), w.WriteTextString(object.name);
    w.PutString("\" library=\""), w.WriteTextString(object.name2);
    w.PutString("\" fill_type=\"color\" fill_color=\"").PutUInt(color);
    w.PutString(
        "\" cutdraw_type=\"cut\" style=\"normal\" selected=\"false\" visible=\"true\" locked=\"true\" "
        "weld=\"false\" perm_group=\"false\" path_object=\"false\" rotate_type=\"angle\" >\n");
    w.PutString("<transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" />\n");
    outlines.WriteOutlines(shape, w);
    w.PutString("</shape>\n</objects>\n</layer>\n");
}

std::string CQN_VeskObjectExporterVesk2::WritePageDocument(CQN_VeskPage& page,
                                                           const std::vector<CQN_VeskObject*>& shapes)
{
    CQN_XmlWriterMemory w;
    CQN_XmlWriterOptions options;
    if (!w.OpenMemory(options))
        return {};
    nextLayerId_ = nextShapeId_ = 1;
    CQN_VeskVskfV2 outlines;
    // One outline writer, seeded once, serves all shapes of the page; the seed is the third number
    // an export draws, after matF and matC.
    outlines.SeedKeys(random_());
    w.PutString("<pages current=\"0\">\n");
    w.PutString("<page id=\"1\" name=\""), w.WriteTextString(page.name);
    w.PutString("\" color=\"").PutUInt(ColorNumber(page.color)).PutString("\" >\n");
    w.PutString("<layers>\n");
    for (CQN_VeskObject* shape : shapes)
        WriteObject(*shape, w, outlines);
    w.PutString("</layers>\n</page>\n</pages>\n");
    if (!w.Close())
        return {};
    return std::string(w.Text());
}

bool CQN_VeskObjectExporterVesk2::Export(CQN_VeskDocument* document, CQN_VeskPage* page,
                                         const CQN_FilePath& path, CQN_VeskExportOptions& options)
{
    if (document == nullptr || page == nullptr || path.IsEmpty())
        return false;
    CQN_VeskCutObjectPreprocessor preprocessor;
    preprocessor.CollectFromPage(page);
    CQN_VeskCutPreprocessOptions steps; // the area 0 to 12 inches on both axes
    steps.simplifyThreshold = 0.2;
    steps.autoSimplify = false;
    steps.weld = true;
    steps.crop = false;
    steps.dashes = true;
    preprocessor.Process(steps);
    std::vector<CQN_VeskObject*> prepared, kept;
    preprocessor.GetObjectsFiltered(prepared, 0);
    for (CQN_VeskObject* object : prepared)
        if (object && Kept(*object))
            kept.push_back(object);
    SetExportMatSize(*document, options);

    const std::uint32_t matF = FourDigits(random_), matC = FourDigits(random_);
    // The count is that of the kept objects, not of the layers written: a text counts once however
    // many children it has, and an object without paths counts too.
    seal_ = DeriveSeal(matF, matC, kept.size(), page->name.View().size());
    std::string plain = WritePageDocument(*page, kept);
    const SecretBytes key = SealKeyOf(seal_);
    std::vector<std::uint8_t> sealed;
    // The tests run left to right: an empty document or a missing key ends the chain before 32
    // bytes are taken from key.data().
    const bool closed =
        !plain.empty() && key.size() == 32 &&
        EncryptSealedBuffer(SealKey(key.data(), 32),
                            std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()),
                            sealed);
    const std::size_t plainLength = plain.size();
    for (char& c : plain)
        c = 0;
    if (!closed)
        return false;

    // The output is opened only now, so a failure to build, derive or encrypt returns without
    // touching the path.
    CQN_XmlWriter w;
    CQN_XmlWriterOptions writerOptions;
    if (!w.Open(path, writerOptions, true))
        return false;
    w.PutString("<vesklund version_major=\"2\" version_minor=\"44\">\n");
    // The file keeps the mat in its stored order, whatever the orientation.
    w.PutString("<vesk2_data mat_w=\"").PutDouble(document->mat_wu / 1000.0);
    w.PutString("\" mat_h=\"").PutDouble(document->mat_hu / 1000.0);
    w.PutString("\" mat_orientation=\"")
        .PutString(document->orientation == MatOrientation::Vertical ? "vertical" : "horizontal");
    w.PutString("\" mat_units=\"");
    const auto unit = static_cast<int>(document->units);
    if (unit >= 0 && unit <= 2)
        w.PutString(kUnitWords[unit]);
    // From here to y the values must be the ones the key came from: the password is rebuilt from
    // x, y, mat_f and i.
    w.PutString("\" mat_f=\"").PutUInt(matF);
    w.PutString("\" mat_c=\"").PutUInt(matC);
    w.PutString("\" cut_machine=\"").PutString(kHandOverMachine);
    w.PutString("\" tool_type=\"arrow\" >\n");
    w.PutString("<page_data name=\""), w.WriteTextString(page->name);
    w.PutString("\" i=\"").PutUInt(seal_.i);
    w.PutString("\" j=\"").PutUInt(seal_.j);
    w.PutString("\" x=\"").PutUInt(seal_.x);
    w.PutString("\" y=\"").PutUInt(seal_.y).PutString("\" />\n");
    // d1 is the inner document's length in bytes before encryption; d2 is Base64 because raw bytes
    // cannot stand in an XML attribute.
    w.PutString("<layers_data d1=\"").PutUInt(static_cast<std::uint32_t>(plainLength));
    w.PutString("\" d2=\"");
    w.WriteBase64(sealed);
    w.PutString("\"/>\n");
    w.PutString("</vesk2_data>\n</vesklund>\n");
    return w.Close();
}
