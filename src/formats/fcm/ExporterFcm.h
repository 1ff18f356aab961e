#pragma once
/// Writes designs as FCM cutting files: the cuttable content of a page, or
/// one object on its own (the batch conversion of SVG files). Each top-level
/// object, or a group with everything below it, becomes one piece; each
/// subpath one path; runs of lines and of cubics one segment each; each
/// subpath of a rhinestone object one stone. A small one-bit preview of the
/// design goes with the file. Positions are the places on the mat in
/// hundredths of a millimetre; nothing is mirrored.

#include "formats/ObjectExporter.h"

#include <cstdint>
#include <vector>

class CQN_FileBrotherFcm;
class CQN_FileBrotherFcm_Piece;
class CQN_VeskObject;

class CQN_VeskObjectExporterFcm : public CQN_VeskObjectExporter
{
public:
    /// False when there is no page, the preview cannot be drawn or the file
    /// cannot be written; a failed write leaves an existing file as it was.
    [[nodiscard]] bool Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                              CQN_VeskExportOptions& options) override;
    /// Writes one object the caller keeps; afterwards it belongs to no page
    /// and its top-left corner lies at the origin. False for null or a
    /// failed write.
    [[nodiscard]] virtual bool ExportObject(CQN_VeskObject* object, const CQN_FilePath& path,
                                            CQN_VeskExportOptions& options);

    /// The document's preview, 92 x 100 pixels, as a one-bit BMP file; empty
    /// when it cannot be drawn.
    [[nodiscard]] static std::vector<std::uint8_t> RenderPreviewBitmap(CQN_VeskDocument& document);
    /// Adds the object's geometry to the piece (a new one when null); false
    /// for a null or invisible object.
    static bool AddObjectPieces(CQN_VeskObject* object, CQN_FileBrotherFcm_Piece* piece, CQN_FileBrotherFcm& fcm);

private:
    [[nodiscard]] static bool WriteFile(CQN_FileBrotherFcm& fcm, const CQN_FilePath& path);
};
