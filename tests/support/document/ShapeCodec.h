#pragma once
// A page codec for the document tests and benches: it writes shapes, groups
// and layers (ids, names, fill, stroke width, cut style, flags, nodes and line
// fill settings) as text, so that snapshots and autosave records work before the
// project files' page writer is registered. An object whose `name2` holds an
// absolute path stands for a picture that uses that file.

#include "document/undo/PageCodec.h"

#include "model/object/Object.h"

#include <memory>

namespace documentfixtures {

class ShapeCodec : public CQN_VeskPageCodec
{
public:
    bool WritePage(const CQN_VeskPage& page, std::string& out) const override;
    std::unique_ptr<CQN_VeskPage> ReadPage(CQN_VeskDocument& document, std::string_view bytes,
                                           const CQN_VeskMovedAssets& moved) const override;
    bool WriteDocumentData(const CQN_VeskDocument& document, std::string& out) const override;
    bool ReadDocumentData(CQN_VeskDocument& document, std::string_view bytes) const override;
    /// The document data, then every page, in one file.
    bool WriteProject(const CQN_VeskDocument& document, const CQN_FilePath& path) const override;
    std::string ProjectExtension() const override { return "vtest"; }
    void CollectAssetFiles(const CQN_VeskPage& page, std::vector<CQN_FilePath>& out) const override;

    /// Reads what WriteProject wrote into the document; false when damaged.
    static bool ReadProject(const CQN_FilePath& path, CQN_VeskDocument& into);
};

/// Registers a ShapeCodec for the life of the guard.
class CodecGuard
{
public:
    CodecGuard();
    ~CodecGuard();
};

/// A closed rectangle shape; position and size in inches.
std::unique_ptr<CQN_VeskObject> MakeRect(double x, double y, double width, double height);

} // namespace documentfixtures
