#include "formats/embroidery/ImporterEmbroidery.h"

#include "formats/DrawingImporter.h"
#include "formats/embroidery/EmbroideryReader.h"
#include "formats/embroidery/FileBrotherPes.h"
#include "foundation/geometry/Matrix.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <array>

namespace {

constexpr double kUnitsPerInch = 96.0;
constexpr double kStrokeWidth = 0.8;
constexpr double kMiterLimit = 0.1;
/// The vertical mirror of the formats whose y points up.
constexpr CQN_Matrix kMirror(1.0, 0.0, 0.0, -1.0, 0.0, 0.0);

template <bool (CQN_FileEmbroideryReader::*Read)(const CQN_FilePath&)>
bool ReadWith(const CQN_FilePath& path, const CQN_EmbroideryCallbacks& callbacks, bool& tooLarge)
{
    CQN_FileEmbroideryReader reader;
    reader.callbacks = callbacks;
    const bool read = (reader.*Read)(path);
    tooLarge = reader.status == CQN_FileEmbroideryReader::kStatusTooLarge;
    return read;
}

bool ReadPes(const CQN_FilePath& path, const CQN_EmbroideryCallbacks& callbacks, bool& tooLarge)
{
    CQN_FileBrotherPes reader;
    reader.callbacks = callbacks;
    const bool read = reader.Read(path);
    tooLarge = reader.status == CQN_FileBrotherPes::kStatusTooLarge;
    return read;
}

constexpr std::array<EmbroideryFormat, 8> kEmbroideryFormats{{
    {"dst", ReadWith<&CQN_FileEmbroideryReader::ReadDst>, true},
    {"exp", ReadWith<&CQN_FileEmbroideryReader::ReadExp>, true},
    {"hus", ReadWith<&CQN_FileEmbroideryReader::ReadHus>, true},
    {"jef", ReadWith<&CQN_FileEmbroideryReader::ReadJef>, true},
    {"pes", ReadPes, false},
    {"sew", ReadWith<&CQN_FileEmbroideryReader::ReadSew>, true},
    {"vip", ReadWith<&CQN_FileEmbroideryReader::ReadVip>, true},
    {"xxx", ReadWith<&CQN_FileEmbroideryReader::ReadXxx>, true},
}};

CQN_VeskObjectImporterEmbroidery& Sink(void* context)
{
    return *static_cast<CQN_VeskObjectImporterEmbroidery*>(context);
}

} // namespace

std::span<const EmbroideryFormat> EmbroideryFormats()
{
    return kEmbroideryFormats;
}

const EmbroideryFormat* FindEmbroideryFormat(std::string_view key)
{
    for (const EmbroideryFormat& format : kEmbroideryFormats)
        if (key == format.key)
            return &format;
    return nullptr;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterEmbroidery::Import(const CQN_FilePath& path, uint32_t)
{
    unitScale = kUnitsPerInch / 25.4;
    shape_ = nullptr;
    inBlock_ = false;
    points_ = 0;
    jumpX_ = jumpY_ = 0;
    importStatus = 0;
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    layer->name = CQN_WideString::FromUtf8(path.GetFileName());
    folder_ = layer.get();

    CQN_EmbroideryCallbacks callbacks;
    callbacks.context = this;
    callbacks.BeginBlock = [](void* c) { Sink(c).OnBeginBlock(); };
    callbacks.EndBlock = [](void* c) { Sink(c).OnEndBlock(); };
    callbacks.SetColor = [](std::uint32_t colour, void* c) { Sink(c).OnColor(colour); };
    callbacks.Jump = [](double x, double y, void* c) { Sink(c).OnJump(x, y); };
    callbacks.Stitch = [](double x, double y, void* c) { Sink(c).OnStitch(x, y); };
    callbacks.IsCancelled = [](void* c) { return Sink(c).ImportCancelled(); };
    bool tooLarge = false;
    const bool read = format_.read(path, callbacks, tooLarge);
    if (tooLarge)
        importStatus = kImportTooLarge;
    folder_ = nullptr;
    shape_ = nullptr;
    if (!read || ImportCancelled())
        return nullptr;
    // A file that sews nothing is no design, as for the other importers: an
    // empty layer would be added to the page without a word.
    if (layer->Children().empty())
        return nullptr;
    // The nodes were placed mirrored as they were made (`OnStitch`), so the
    // mirror is only recorded in each shape's transform: the stitches of a
    // large file are not read a second time. PES and PEC point down as they are.
    if (format_.mirrorY) {
        layer->MarkModified();
        for (const auto& shape : layer->Children())
            shape->ApplyMatrixToPaths(kMirror, TransformStore | TransformMatrixOnly);
    }
    ReleaseDrawingHolds(*layer);
    layer->quorvi_file = path;
    return layer;
}

void CQN_VeskObjectImporterEmbroidery::OnBeginBlock()
{
    inBlock_ = true;
    shape_ = nullptr;
    blockColoured_ = false;
    points_ = 0;
}

void CQN_VeskObjectImporterEmbroidery::OnColor(std::uint32_t colour)
{
    blockColour_ = colour;
    blockColoured_ = true;
    if (shape_ == nullptr)
        return;
    CQN_Color stroke;
    stroke.SetFromColorRef(colour);
    shape_->SetStrokeColor(stroke);
}

void CQN_VeskObjectImporterEmbroidery::OnJump(double x, double y)
{
    points_ = 0;
    jumpX_ = x;
    jumpY_ = y;
}

void CQN_VeskObjectImporterEmbroidery::OnStitch(double x, double y)
{
    if (!inBlock_)
        return;
    if (shape_ == nullptr) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->GetPathList().SetHold(true); // the bounds follow once, when the import ends
        // Stitches are thread lines: a closed run is drawn in its thread's
        // colour, not filled over.
        shape->SetFillType(FillType::None);
        if (blockColoured_) {
            CQN_Color stroke;
            stroke.SetFromColorRef(blockColour_);
            shape->SetStrokeColor(stroke);
        }
        shape_ = shape.get();
        (void)folder_->AddChild(std::move(shape));
    }
    CQN_VeskPathList& list = shape_->GetPathList();
    // The base position is the file's; the current one is already under the
    // mirror that the shape's transform records, as the matrix would place it.
    const auto nodeAt = [this](double px, double py) {
        CQN_VeskPathNode node(px * kUnitsPerInch, py * kUnitsPerInch);
        if (format_.mirrorY)
            node.y = kMirror.Apply(CQN_Point(node.bx, node.by)).y;
        return node;
    };
    if (points_ < 1) {
        // The run's first stitch is sewn from where the needle stands.
        FinishRun();
        (void)list.MoveToNode(nodeAt(jumpX_, jumpY_));
    }
    list.LineToNode(nodeAt(x, y));
    ++points_;
}

void CQN_VeskObjectImporterEmbroidery::FinishRun()
{
    CQN_VeskPathList& list = shape_->GetPathList();
    if (list.GetCurrentPath() == nullptr)
        return;
    (void)list.EndPath(PathEndCloseIfEndsMeet);
}

void CQN_VeskObjectImporterEmbroidery::OnEndBlock()
{
    inBlock_ = false;
    if (shape_ == nullptr)
        return;
    FinishRun();
    (void)shape_->SetStrokeWidth(kStrokeWidth);
    (void)shape_->SetMiterLimit(kMiterLimit);
}
