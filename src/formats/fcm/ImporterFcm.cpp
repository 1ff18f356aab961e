#include "formats/fcm/ImporterFcm.h"

#include "formats/fcm/FileBrotherFcm.h"
#include "foundation/bits/BitReader.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

namespace {

/// Internal units (1/96 inch) per file unit (0.01 mm).
constexpr double kUnitsPerFileUnit = 96.0 / 2540.0;

CQN_VeskObjectImporterFcm& Sink(void* user) { return *static_cast<CQN_VeskObjectImporterFcm*>(user); }

} // namespace

CQN_VeskObjectImporterFcm::CQN_VeskObjectImporterFcm() = default;
CQN_VeskObjectImporterFcm::~CQN_VeskObjectImporterFcm() = default;

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterFcm::Import(const CQN_FilePath& path, uint32_t)
{
    unitScale = kUnitsPerFileUnit;
    CQN_FileBrotherFcm fcm;
    fcm.callbacks.user = this;
    fcm.callbacks.OnBeginPiece = [](void* user) { Sink(user).BeginShape(); };
    fcm.callbacks.OnEndPiece = [](void* user) { Sink(user).EndShape(); };
    fcm.callbacks.OnMoveTo = [](double x, double y, void* user) { Sink(user).MoveTo(x, y); };
    fcm.callbacks.OnLineTo = [](double x, double y, void* user) { Sink(user).LineTo(x, y); };
    fcm.callbacks.OnCurveTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* user) {
        Sink(user).CurveTo(x1, y1, x2, y2, x3, y3);
    };
    fcm.callbacks.OnPoint = [](double r, double x, double y, void* user) { Sink(user).AddCircle(r, x, y); };

    CQN_BitReaderLittleEndian reader;
    if (!reader.OpenFile(path, BitReaderOpen::WholeFile))
        return nullptr;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group_ = group.get();
    shape_ = nullptr;
    const bool read = fcm.Read(reader);
    reader.CloseFile();
    FinishSubpath();
    group_ = nullptr;
    shape_ = nullptr;
    // A file that is not FCM, or breaks before its first piece, yields nothing.
    if (!read && group->children.empty())
        return nullptr;
    group->UpdateBoundsFromChildren();
    return group;
}

void CQN_VeskObjectImporterFcm::BeginShape()
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape_ = shape.get();
    if (group_ != nullptr)
        (void)group_->AddChild(std::move(shape));
}

void CQN_VeskObjectImporterFcm::EndShape() { FinishSubpath(); }

CQN_VeskPathList* CQN_VeskObjectImporterFcm::GetPathList()
{
    return shape_ != nullptr ? &shape_->GetPathList() : nullptr;
}

void CQN_VeskObjectImporterFcm::FinishSubpath()
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr || list->GetCurrentPath() == nullptr)
        return;
    (void)list->EndPath(PathEndCloseIfEndsMeet);
    shape_->UpdateVisualBounds();
}

void CQN_VeskObjectImporterFcm::MoveTo(double x, double y)
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr)
        return;
    FinishSubpath();
    (void)list->MoveTo(x * unitScale, y * unitScale);
}

void CQN_VeskObjectImporterFcm::LineTo(double x, double y)
{
    if (CQN_VeskPathList* list = GetPathList())
        list->LineTo(x * unitScale, y * unitScale);
}

void CQN_VeskObjectImporterFcm::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr || list->GetCurrentPath() == nullptr)
        return;
    const double s = unitScale;
    list->GetCurrentPath()->CurveTo(x1 * s, y1 * s, x2 * s, y2 * s, x3 * s, y3 * s);
}

void CQN_VeskObjectImporterFcm::AddCircle(double radius, double x, double y)
{
    CQN_VeskPathList* list = GetPathList();
    if (list == nullptr)
        return;
    const double s = unitScale;
    (void)list->AddCircle({x * s - radius * s, y * s - radius * s, x * s + radius * s, y * s + radius * s});
    shape_->UpdateVisualBounds();
}
