#pragma once
/// Turns an FCM cutting file into a group: one shape per piece, one subpath
/// per path, one circle per stone. The shapes lie where the file puts them;
/// the file's path flags, ids, mat size, name and preview are not carried.

#include "formats/DrawingImporter.h"

class CQN_VeskObjectImporterFcm : public CQN_VeskDrawingImporter
{
public:
    CQN_VeskObjectImporterFcm();
    ~CQN_VeskObjectImporterFcm() override;

    /// The group, or null when the file cannot be opened or is no FCM file.
    /// A damaged file gives what was read before the damage. Flags are not used.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;
};
