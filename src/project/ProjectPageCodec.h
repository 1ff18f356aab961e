#pragma once
/// The page writer and reader that undo, redo and autosave use, over the
/// version-6 project format. Pictures and patterns are written by their
/// temporary files (the data-id form), since a snapshot is read back while
/// those files exist. `RegisterProjectPageCodec` installs it; the program
/// calls it when it registers its services.

#include "document/undo/PageCodec.h"

class CQN_VeskProjectPageCodec final : public CQN_VeskPageCodec
{
public:
    [[nodiscard]] bool WritePage(const CQN_VeskPage& page, std::string& out) const override;
    [[nodiscard]] std::unique_ptr<CQN_VeskPage> ReadPage(CQN_VeskDocument& document, std::string_view bytes,
                                                         const CQN_VeskMovedAssets& moved) const override;
    [[nodiscard]] bool WriteDocumentData(const CQN_VeskDocument& document, std::string& out) const override;
    [[nodiscard]] bool ReadDocumentData(CQN_VeskDocument& document, std::string_view bytes) const override;
    /// A version-6 file with a first-page preview, as an ordinary save writes it.
    [[nodiscard]] bool WriteProject(const CQN_VeskDocument& document,
                                    const CQN_FilePath& path) const override;
    [[nodiscard]] std::string ProjectExtension() const override { return "vdn6"; }
    /// The stored files and display copies of the page's pictures and pattern fills.
    void CollectAssetFiles(const CQN_VeskPage& page, std::vector<CQN_FilePath>& out) const override;
};

void RegisterProjectPageCodec();
