#pragma once
/// Steps of the whole-file operations that several of their files share.
/// Internal to the project library.

#include "foundation/files/FilePath.h"
#include "foundation/xml/XmlReader.h"

#include <cstdint>
#include <span>
#include <vector>

class CQN_Image;
class CQN_VeskDocument;
class CQN_VeskObject;
struct CQN_VeskProjectNotes;

/// The PNG of a document's preview: the first page on a 240 x 240 card, or
/// with `firstPage` clear the whole mat, for a file of format `version`.
/// Empty when it cannot be drawn.
std::vector<std::uint8_t> RenderPreviewPng(CQN_VeskDocument& document, bool firstPage, int version);

/// The mat, material, orientation, units and tool of a data element.
void ReadDocumentSettings(CQN_VeskDocument& document, CQN_XmlNode element, int version);

namespace vskf {
class Attributes;

/// Where the material read stands to an accepted mat size, which also sets
/// the material: the older layouts read it first, so the mat replaces it;
/// from version 4 on it is read after, so the material saved comes back.
enum class MaterialRead { BeforeMat, AfterMat };
/// The mat size (`mat_wu` or `mat_w` in inches, likewise the height), the
/// material, the orientation and the units of a data element. A refused mat
/// size keeps the document's mat.
void ReadMatAttributes(Attributes& attributes, CQN_VeskDocument& document, MaterialRead material);

/// The raw pixel rows of the older picture forms: `height` rows of `width`
/// pixels at `depth` bits, packed without gaps. One byte a pixel is gray and
/// becomes red, green and blue, so the picture can be stored as PNG. False,
/// with the picture untouched, when the byte count does not match the size or
/// the depth is not 8, 24 or 32.
bool PictureFromRows(std::vector<std::uint8_t> rows, std::int32_t width, std::int32_t height, std::int32_t depth,
                     CQN_Image& picture);
} // namespace vskf

/// Where the attached help files of an opened document are kept while it is open.
CQN_FilePath HelpFolderFor(const CQN_VeskDocument& document);

/// The attachments block: a 16-bit count, a 32-bit length, then per file a
/// one-byte name length, the UTF-8 name, a 32-bit data length and the bytes.
std::vector<std::uint8_t> WriteAttachments(const CQN_VeskProjectNotes& notes);
/// Replaces the attachments by the files of a block, each written into the
/// folder under the last part of its name. False for a block that ends
/// before its counts say; the files read until then stay.
bool ReadAttachments(CQN_VeskProjectNotes& notes, std::span<const std::uint8_t> block,
                     const CQN_FilePath& folder);
/// Writes "index.html" of a text help into the folder, or copies the
/// attached files there; false without help.
bool WriteHelpIndexHtml(const CQN_VeskProjectNotes& notes, const CQN_FilePath& folder);

namespace vskf {
/// Gives every object below `object` an id no object has had, so that pages
/// joining a document cannot repeat the ids of the document's own.
void RenumberTree(CQN_VeskObject& object);
/// Gives a page whose objects were just read a root id above every id read.
/// The root is made before its objects and takes the next free id then, which
/// a file's objects may carry too; objects are found by page and id.
void RenewRootId(CQN_VeskPage& page);
/// Objects the file gives no id, and containers made before the file's ids
/// are all known, must not keep the id they were made with: an object
/// further on may carry it. They wait with the id 0, which no object is
/// given, until their page is read.
void WaitForId(CQN_VeskObject& object);
/// Gives every waiting object of the tree the next free id, in tree order.
void AssignWaitingIds(CQN_VeskObject& tree);
/// Puts every object of a page just read where its transform places it, texts
/// laid out, then builds their decorations again on that geometry. The
/// folders' readers built them before, on outlines not yet placed; a lattice
/// counts as current unless its object is marked changed, so the whole tree
/// is marked for the rebuild.
void PlaceReadObjects(CQN_VeskObject& root);
/// The largest page id of the document, 0 without pages.
[[nodiscard]] std::int32_t HighestPageId(const CQN_VeskDocument& document);
} // namespace vskf
