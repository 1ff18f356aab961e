#pragma once
/// Base of every importer that turns a design file of another format into
/// design objects. One importer object serves one import: construct,
/// optionally SetSourcePath, Import (or ImportPage), take the group, destroy.

#include "foundation/files/FilePath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQN_VeskObject;

/// Flags of an import; each importer reads the bits it knows.
enum ImportFlag : uint32_t {
    ImportKeepCoordinates = 0x8, ///< without it the result's top-left moves to the origin
    ImportSvgAt72 = 0x20,        ///< SVG user units are 72 to the inch (wins over 96)
    ImportSvgAt96 = 0x40,        ///< SVG user units are 96 to the inch
    ImportNoImages = 0x80,
    ImportFlattenPage = 0x100,
    ImportDropRegMarks = 0x200, ///< delete the registration-mark object instead of keeping it
    ImportKeepEmptyGroups = 0x400,
    ImportPreview = 0x800,
    ImportPlainGroup = 0x2000, ///< several top-level objects come in a group, not a layer
};

/// The import status of a file refused as too large for one import.
inline constexpr int32_t kImportTooLarge = 1001;
/// What one import may take into memory: a file whose content would pass it
/// is refused with `kImportTooLarge` as it is read, before it is built.
inline constexpr std::size_t kImportBudgetBytes = std::size_t{256} << 20;
/// The import status of an import the user cancelled.
inline constexpr int32_t kImportCancelled = 1002;
/// The import status of a file refused at a bound other than memory: its
/// elements nest too deep, or its program runs longer than an import may.
/// It is reported as a file that cannot be read.
inline constexpr int32_t kImportRefused = 1003;

class CQN_VeskObjectImporter
{
public:
    virtual ~CQN_VeskObjectImporter() = default;
    /// The new group, or null when the file cannot be read or yields nothing.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags);
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObject> ImportPage(const CQN_FilePath& path, int page,
                                                                     uint32_t flags);
    [[nodiscard]] virtual bool TestFile(const CQN_FilePath& path);
    /// Joins each shape with the shapes whose bounds lie inside it.
    virtual bool MergeCompoundShapes(CQN_VeskObject* group);
    virtual void SetSourcePath(const CQN_FilePath& path) { sourcePath_ = path; }

    uint32_t importFlags = 0;
    /// Why the last import gave nothing; `kImportTooLarge` when the file
    /// passed the import's memory budget.
    int32_t importStatus = 0;
    double unitScale = 72.0; ///< internal units per file unit
    /// Asked by every importer once per element, command or stitch batch of
    /// its reading; true ends the import with null and `kImportCancelled`.
    /// Called on the importing thread.
    std::function<bool()> cancelled;

    /// True once the cancel check has asked this import to end (it is asked
    /// again until it does); the import status then reads `kImportCancelled`.
    [[nodiscard]] bool ImportCancelled();

protected:
    CQN_FilePath sourcePath_;

private:
    bool cancelSeen_ = false;
};

/// Marks the filled copy of a shape whose stroke, and cut, follow an unfilled
/// outline of its own: the fill is drawn and printed but not cut, so that no
/// side is cut twice. A copy that is neither printed nor cut stays so; a
/// print-and-cut cut line, which is not printed, is left out of both.
void LeaveFillUncut(CQN_VeskObject& fill);

/// The importers by file extension. The application registers the formats it
/// has at start-up; lookups ignore case.
class CQN_ImporterRegistry
{
public:
    using Factory = std::function<std::unique_ptr<CQN_VeskObjectImporter>()>;
    void Register(const std::vector<std::string>& extensions, Factory factory);
    /// A new importer for the extension (without the dot), or null.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectImporter> Create(const std::string& extension) const;
    [[nodiscard]] bool Knows(const std::string& extension) const;

private:
    std::map<std::string, Factory> factories_;
};
