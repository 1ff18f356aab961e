#pragma once
/// Turns an FCM cutting file into a group: one shape per piece, one subpath
/// per path, one circle per stone. The shapes lie where the file puts them;
/// the file's path flags, ids, mat size, name and preview are not carried.
/// The drawing operations are the sink that other cutting-file readers
/// report to as well.

#include "formats/ObjectImporter.h"

class CQN_VeskObjectGroup;
class CQN_VeskPathList;

class CQN_VeskObjectImporterFcm : public CQN_VeskObjectImporter
{
public:
    CQN_VeskObjectImporterFcm();
    ~CQN_VeskObjectImporterFcm() override;

    /// The group, or null when the file cannot be opened or is no FCM file.
    /// A damaged file gives what was read before the damage. Flags are not used.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;

    // The drawing sink, in file units times the unit scale.
    virtual void AddCircle(double radius, double x, double y);
    virtual void MoveTo(double x, double y);
    virtual void LineTo(double x, double y);
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    /// The current shape's own path list, or null before the first shape.
    virtual CQN_VeskPathList* GetPathList();
    virtual void BeginShape();
    virtual void EndShape();

private:
    void FinishSubpath();

    CQN_VeskObjectGroup* group_ = nullptr; ///< the running import's result, owned by it
    CQN_VeskObject* shape_ = nullptr;
};
