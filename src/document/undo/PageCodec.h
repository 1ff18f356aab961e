#pragma once
/// The page writer and reader of the project files, as undo, redo and
/// autosave use them. The project file library, above this one, implements
/// it and registers it when the program registers its services; without one,
/// snapshot steps and autosave report failure and item steps still work.
///
/// A page read back must keep the ids of its page and of every object,
/// since undo items and recorded selections name them by id.

#include "foundation/files/FilePath.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CQN_VeskDocument;
class CQN_VeskPage;

/// Picture and pattern files that a page names but that now lie elsewhere:
/// the path as the page names it (UTF-8) to the file to read instead. An
/// autosave record read in a later run puts its copies into that run's
/// asset folder.
using CQN_VeskMovedAssets = std::map<std::string, CQN_FilePath>;

class CQN_VeskPageCodec
{
public:
    virtual ~CQN_VeskPageCodec() = default;
    /// One page with all it holds, as bytes.
    [[nodiscard]] virtual bool WritePage(const CQN_VeskPage& page, std::string& out) const = 0;
    /// A new page of the document from bytes `WritePage` made, reading the
    /// files of `moved` from their new place; null on failure.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskPage>
    ReadPage(CQN_VeskDocument& document, std::string_view bytes, const CQN_VeskMovedAssets& moved) const = 0;
    /// The document's own data (mat, units, notes, data sources), no pages.
    [[nodiscard]] virtual bool WriteDocumentData(const CQN_VeskDocument& document,
                                                 std::string& out) const = 0;
    [[nodiscard]] virtual bool ReadDocumentData(CQN_VeskDocument& document, std::string_view bytes) const = 0;
    /// Writes a whole project file of the current version.
    [[nodiscard]] virtual bool WriteProject(const CQN_VeskDocument& document,
                                            const CQN_FilePath& path) const = 0;
    /// The extension of the files `WriteProject` writes, without the dot.
    [[nodiscard]] virtual std::string ProjectExtension() const = 0;
    /// The picture and pattern files (and their display copies) the page's
    /// objects refer to.
    virtual void CollectAssetFiles(const CQN_VeskPage& page, std::vector<CQN_FilePath>& out) const
    {
        (void)page;
        (void)out;
    }
};

/// The registered codec, or null.
[[nodiscard]] const CQN_VeskPageCodec* GetPageCodec();
/// Replaces the registered codec; null removes it.
void RegisterPageCodec(std::unique_ptr<CQN_VeskPageCodec> codec);

/// Shared pictures and patterns live in temporary files with reference
/// counts; the model's asset store answers through these hooks. An undo
/// action holds a reference on every file it names, so that deleting the
/// last object does not delete a picture a step can bring back.
struct CQN_VeskAssetReferences
{
    std::function<void(const CQN_FilePath&)> acquire;
    std::function<void(const CQN_FilePath&)> release;
};
CQN_VeskAssetReferences& AssetReferences();
