#pragma once
/// Writes the cuttable shapes of a page as a version-2 design file: every
/// shape its own layer holding one plain cut shape, outlined as the version-2
/// project format writes outlines. The page goes through the cut's
/// preparation; the page's layers travel sealed under a key derived from
/// values written beside them, so only the program they are handed to reads
/// them. The exported mat size is written back into the options.

#include "formats/ObjectExporter.h"
#include "foundation/crypto/SecretBytes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CQN_VeskObject;
class CQN_VeskVskfV2;
class CQN_XmlWriter;

/// The values from which the seal key of one file is derived.
struct CQN_VeskVesk2Seal
{
    std::uint32_t matF = 0, matC = 0; ///< the file's two random numbers, 1000 to 9999
    std::uint32_t i = 0, j = 0, x = 0, y = 0;
};

class CQN_VeskObjectExporterVesk2 : public CQN_VeskObjectExporter
{
public:
    /// A generator of the file's random numbers; by default one seeded from the system.
    using RandomSource = std::function<std::uint32_t()>;
    CQN_VeskObjectExporterVesk2();
    explicit CQN_VeskObjectExporterVesk2(RandomSource random);
    ~CQN_VeskObjectExporterVesk2() override;

    /// False without a page or when the file cannot be written; a failed
    /// write leaves an existing file as it was.
    [[nodiscard]] bool Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                              CQN_VeskExportOptions& options) override;

    /// The seal values of a file with `shapes` shapes on a page of that name length.
    [[nodiscard]] static CQN_VeskVesk2Seal DeriveSeal(std::uint32_t matF, std::uint32_t matC,
                                                      std::size_t shapes, std::size_t nameLength);
    /// The 32-byte key: PBKDF2-HMAC-SHA256 of "x:y:mat_f:i" with the salt "vesk2"; empty when it fails.
    [[nodiscard]] static SecretBytes SealKeyOf(const CQN_VeskVesk2Seal& seal);
    /// The seal values of the last export.
    [[nodiscard]] const CQN_VeskVesk2Seal& LastSeal() const { return seal_; }

private:
    /// The plain page document: the page and one layer per written shape.
    std::string WritePageDocument(CQN_VeskPage& page, const std::vector<CQN_VeskObject*>& shapes);
    void WriteObject(CQN_VeskObject& object, CQN_XmlWriter& writer, CQN_VeskVskfV2& outlines);

    RandomSource random_;
    CQN_VeskVesk2Seal seal_;
    std::int32_t nextLayerId_ = 1;
    std::int32_t nextShapeId_ = 1;
};
