/*
 * Reads an FCM file and turns the callbacks of CQN_FileBrotherFcm into drawing calls of the base
 * importer. Import binds the callbacks to itself, directs the drawing into a new group, runs the
 * read and then detaches the group again. Pieces read before damage are kept, whereas cancelling
 * discards everything.
 */
#include "formats/fcm/ImporterFcm.h"

#include "formats/fcm/FileBrotherFcm.h"
#include "foundation/bits/BitReader.h"
#include "model/group/ObjectGroup.h"

namespace {

/// Internal units (1/96 inch) per file unit (0.01 mm).
constexpr double kUnitsPerFileUnit = 96.0 / 2540.0;

// The callbacks are plain function pointers and cannot capture, so the importer travels through
// the user pointer set in Import.
CQN_VeskObjectImporterFcm& Sink(void* user)
{
    return *static_cast<CQN_VeskObjectImporterFcm*>(user);
}

} // namespace

CQN_VeskObjectImporterFcm::CQN_VeskObjectImporterFcm() = default;
CQN_VeskObjectImporterFcm::~CQN_VeskObjectImporterFcm() = default;

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterFcm::Import(const CQN_FilePath& path, uint32_t)
{
    // The callbacks pass file units on unchanged. With this factor 2540 of them, which is one
    // inch, correspond to 96 internal units.
    unitScale = kUnitsPerFileUnit;
    CQN_FileBrotherFcm fcm;
    fcm.callbacks.user = this;
    fcm.callbacks.OnBeginPiece = [](void* user) { Sink(user).AppendShape(); };
    fcm.callbacks.OnEndPiece = [](void* user) { Sink(user).EndShape(); };
    fcm.callbacks.OnMoveTo = [](double x, double y, void* user) { Sink(user).MoveTo(x, y); };
    fcm.callbacks.OnLineTo = [](double x, double y, void* user) { Sink(user).LineTo(x, y); };
    fcm.callbacks.OnCurveTo = [](double x1, double y1, double x2, double y2, double x3, double y3,
                                 void* user) { Sink(user).CurveTo(x1, y1, x2, y2, x3, y3); };
    fcm.callbacks.OnPoint = [](double r, double x, double y, void* user) { Sink(user).AddCircle(r, x, y); };
    fcm.callbacks.IsCancelled = [](void* user) { return Sink(user).ImportCancelled(); };

    CQN_BitReaderLittleEndian reader;
    if (!reader.OpenFile(path, BitReaderOpen::WholeFile))
        return nullptr;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    BeginDrawing(group.get(), path);
    const bool read = fcm.Read(reader);
    reader.CloseFile();
    // A read that stops inside a piece never sends OnEndPiece, so the last subpath is finished
    // here.
    FinishSubpath();
    BeginDrawing(nullptr, path);
    // A file that is not FCM, or breaks before its first piece, yields
    // nothing, and so does a cancelled read.
    if ((!read && group->children.empty()) || ImportCancelled())
        return nullptr;
    ReleaseDrawingHolds(*group);
    group->quorvi_file = path;
    return group;
}
