#pragma once
/// The project files of versions 2 and 3, read and written. Both keep the
/// frame of the later versions (the `vesklund` root, notes, preview, one data
/// element with the pages) but older object layouts:
///
/// - `vesk_data` (early version 2, read only) and `vesk2_data` (version 2,
///   and version 3 files whose data element is `vesk2_data`) keep a page's
///   objects as a tree of `layers` and groups as lists of member ids, and an
///   object's outline as `outlines` with one `pt` element per node;
/// - `vesk3_data` (version 3) keeps them as an `objects` list of object
///   elements with `path_list` outlines, the layout versions 4 to 7 grew from,
///   so its element bodies are those of the later versions.
///
/// A version-3 object reads and writes `vesk3_data` unless it has just read a
/// `vesk2_data` element: the layout flag of its state (`legacyLayout3`)
/// chooses. One format object serves one read or one write, like the later
/// versions; it borrows the document.

#include "project/Vskf.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CQN_VeskObjectGroup;
struct CQN_VeskLayerRecord;

/// The constants of the coordinate offsets that versions 2 and 3 write. They
/// can never change once files exist.
inline constexpr VskfPathKeyConstants kVskfLegacyKeys{.listKeyAddend = 3,
                                                      .pathKeyAddend = 5,
                                                      .pathShiftDisplacement = 2,
                                                      .baseMultiplier = 7,
                                                      .baseMaskX = 0x3F,
                                                      .baseMaskY = 0x7F,
                                                      .nodeMask = 0x3F};

inline constexpr VskfVersionRow kVskfV2{
    .version = 2, .dataElement = "vesk2_data", .pathElement = "path", .keys = kVskfLegacyKeys};
inline constexpr VskfVersionRow kVskfV3{.version = 3,
                                        .dataElement = "vesk3_data",
                                        .pathElement = "path",
                                        .keys = kVskfLegacyKeys,
                                        .olderPoints = true};

/// Reads version-2 files (`vesk_data`, `vesk2_data`) and writes `vesk2_data`.
class CQN_VeskVskfV2 : public CQN_VeskVskf
{
public:
    CQN_VeskVskfV2();

    bool ReadDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned readFlags) override;

    void WriteProjectNotes(const CQN_VeskProjectNotes& notes, CQN_XmlWriter& writer) override;
    bool ReadProjectNotes(CQN_VeskProjectNotes& notes, CQN_XmlNode element) override;
    void WriteProjectHelp(const CQN_VeskProjectNotes&, CQN_XmlWriter&) override {}
    void WriteDocumentData(CQN_VeskDocument& document, CQN_XmlWriter& writer) override;
    bool ReadDocumentData(CQN_VeskDocument& document, const vskf::Element& element) override;
    bool ReadPages(CQN_VeskDocument& document, const vskf::Element& element) override;
    void WritePage(CQN_VeskPage& page, CQN_XmlWriter& writer) override;
    bool ReadPage(CQN_VeskPage& page, const vskf::Element& element) override;

    bool ReadObjectAttributes(CQN_VeskObject& object, CQN_XmlNode element) override;
    void WriteObjectAttributes(CQN_VeskObject& object, CQN_XmlWriter& writer) override;
    void WriteLayerAttributes(CQN_VeskObject&, CQN_XmlWriter&) override {}
    bool ReadLayerAttributes(CQN_VeskObject&, CQN_XmlNode) override { return false; }
    void WriteObject(CQN_VeskObject& object, CQN_XmlWriter& writer) override;
    bool ReadGroup(CQN_VeskObject& object, const vskf::Element& element) override;
    /// A group path written with its guide and text (`objects`); the older
    /// form, member ids only, is refused.
    bool ReadGroupPath(CQN_VeskObjectGroupPath& groupPath, CQN_XmlNode element) override;
    void WriteGroup(CQN_VeskObject& object, CQN_XmlWriter& writer) override;
    void WriteGradientFill(const CQN_VeskObject&, CQN_XmlWriter&) override {}
    bool ReadGradientFill(CQN_VeskGradient&, CQN_XmlNode) override { return false; }
    void WriteTiles(CQN_VeskPage&, CQN_XmlWriter&) override {}
    /// The older picture form; a size that gives no picture gives the 1 x 1 placeholder.
    bool ReadImageData(CQN_VeskObjectImage& image, CQN_XmlNode element) override;

    /// The `outlines` element: every path of the object with one `pt` per
    /// node at its base position, which the readers transform by the
    /// object's transform. The version-2 design file exporter writes its
    /// shapes with it, under an identity transform.
    void WritePathList(CQN_VeskObject& object, CQN_XmlWriter& writer) override;
    /// `outlines`, and `path_list` where a file carries one instead.
    bool ReadPathList(CQN_VeskObject& object, CQN_XmlNode element) override;
    /// Same as `WritePathList`.
    void WriteOutlines(CQN_VeskObject& object, CQN_XmlWriter& writer) { WritePathList(object, writer); }

    // === The layer tree of the older layouts ===================================

    bool ReadDocumentDataEarly(CQN_VeskDocument& document, const vskf::Element& element);
    bool ReadPagesEarly(CQN_VeskDocument& document, const vskf::Element& element);
    bool ReadPageEarly(CQN_VeskPage& page, const vskf::Element& element);
    /// Gathers, for each `group`, the members its `obj` ids name among the page's objects.
    bool ReadGroups(CQN_VeskPage& page, CQN_XmlNode element);

protected:
    explicit CQN_VeskVskfV2(const VskfVersionRow& row);
    bool IsOutlineElement(CQN_XmlNode element) const override;
    /// Always for version 2; for version 3 while its layout flag is 0.
    [[nodiscard]] bool InLayout2() const override { return true; }

    bool ReadLayers(CQN_VeskObject& parent, const vskf::Element& element, bool readCurrent);
    bool ReadLayer(CQN_VeskObject& parent, const vskf::Element& element);
    bool ReadLayerObjects(CQN_VeskObject& parent, const vskf::Element& element,
                          const CQN_VeskLayerRecord& record);
    bool ReadLayerFolder(CQN_VeskObject& parent, const vskf::Element& element);
    /// The container of a folder; `startLength` takes the start length of a
    /// group path container.
    std::unique_ptr<CQN_VeskObject> ReadFolderObjects(std::vector<std::int32_t>& memberIds,
                                                      const vskf::Element& element, double& startLength);
    /// A group of member ids; version 2 also notes each member for `PlaceInPendingGroup`.
    std::unique_ptr<CQN_VeskObjectGroup> ReadGroupOfIds(std::vector<std::int32_t>& memberIds,
                                                        CQN_XmlNode element, bool pending);
    std::unique_ptr<CQN_VeskObject> ReadGroupPathOfIds(std::vector<std::int32_t>& memberIds,
                                                       CQN_XmlNode element, double& startLength);
    /// Containers of the layer tree, and the page's root, are made before
    /// the file's ids are all known, which may take their ids: they wait with
    /// the id 0, which no object is given, until the page is read
    /// (`AssignWaitingIds`), and groups never gather them.
    static void WaitForId(CQN_VeskObject& object);
    static void AssignWaitingIds(CQN_VeskObject& tree);
    /// Puts an object that a pending group lists into that group (or, for a
    /// layer, its first child); false when the object is still to be placed.
    bool PlaceInPendingGroup(std::unique_ptr<CQN_VeskObject>& object);
    /// Pending groups inside objects that are dropped are no longer waited for.
    void ForgetPendingGroupsIn(const CQN_VeskObject& tree);
    /// Whether a `group_path` element holds its guide and text, as the
    /// writers put it, rather than the member ids of the older form.
    [[nodiscard]] static bool HoldsObjectList(CQN_XmlNode groupPath);
    /// The object an element of a layer's or group's list makes, unread.
    std::unique_ptr<CQN_VeskObject> CreateLayerObject(std::string_view name);
    /// Adds a layer's or folder's object to its parent, through a pending group in version 2.
    void PlaceLayerObject(CQN_VeskObject& parent, std::unique_ptr<CQN_VeskObject> object);

    /// The page's objects as `layers`, one `layer` (or `layer_folder`) per
    /// top-level object, which the layer reader makes a top-level object again.
    void WriteLayers(CQN_VeskPage& page, CQN_XmlWriter& writer);
    void WriteLayerOf(CQN_VeskObject& object, CQN_XmlWriter& writer);
    /// The outline writer of the older layout.
    void WriteOutlinesOf(CQN_VeskObject& object, CQN_XmlWriter& writer);
    bool ReadOutlines(CQN_VeskObject& object, CQN_XmlNode element);

    void FinishDocument(CQN_VeskDocument& document);
    /// Puts a page read into the document as the read options say; false when it is dropped.
    bool PlacePage(CQN_VeskDocument& document, std::unique_ptr<CQN_VeskPage> page, std::int32_t& current);
    void ReadPageHead(CQN_VeskPage& page, CQN_XmlNode element, bool wholeColor);
    void WritePageHead(CQN_VeskPage& page, CQN_XmlWriter& writer);

    struct ReadOptions
    {
        bool addToDocument = false; ///< the pages join the open document, which keeps its mat and notes
        bool appendPages = false;   ///< every page read is appended
        bool updatePages = false;   ///< pages replace the document's pages of their ids
    };
    ReadOptions options_;
    bool pagePlaced_ = false;       ///< a page of the file being read has joined the document
    std::int32_t currentLayer_ = 0; ///< the `current` of the last `layers` read; nothing uses it
};

/// Reads version-3 files (`vesk3_data`, `vesk2_data`) and writes `vesk3_data`.
class CQN_VeskVskfV3 final : public CQN_VeskVskfV2
{
public:
    CQN_VeskVskfV3();

    void WriteProjectHelp(const CQN_VeskProjectNotes& notes, CQN_XmlWriter& writer) override
    {
        CQN_VeskVskf::WriteProjectHelp(notes, writer);
    }

    void WritePage(CQN_VeskPage& page, CQN_XmlWriter& writer) override;
    bool ReadPage(CQN_VeskPage& page, const vskf::Element& element) override;

    void WriteLayerAttributes(CQN_VeskObject& object, CQN_XmlWriter& writer) override
    {
        CQN_VeskVskf::WriteLayerAttributes(object, writer);
    }
    bool ReadLayerAttributes(CQN_VeskObject& object, CQN_XmlNode element) override
    {
        return CQN_VeskVskf::ReadLayerAttributes(object, element);
    }
    void WriteObject(CQN_VeskObject& object, CQN_XmlWriter& writer) override;
    bool ReadGroup(CQN_VeskObject& object, const vskf::Element& element) override;
    bool ReadGroupPath(CQN_VeskObjectGroupPath& groupPath, CQN_XmlNode element) override;
    void WriteGroup(CQN_VeskObject& object, CQN_XmlWriter& writer) override;
    void WriteGradientFill(const CQN_VeskObject& object, CQN_XmlWriter& writer) override
    {
        CQN_VeskVskf::WriteGradientFill(object, writer);
    }
    bool ReadGradientFill(CQN_VeskGradient& gradient, CQN_XmlNode element) override
    {
        return CQN_VeskVskf::ReadGradientFill(gradient, element);
    }
    void WriteTiles(CQN_VeskPage& page, CQN_XmlWriter& writer) override
    {
        CQN_VeskVskf::WriteTiles(page, writer);
    }

    /// `path_list` in the version-3 layout, `outlines` in the older one.
    void WritePathList(CQN_VeskObject& object, CQN_XmlWriter& writer) override;

    /// 1 while the `vesk3_data` layout is read or written, 0 for `vesk2_data`.
    [[nodiscard]] std::int32_t GetLayoutFlag() const { return state_.legacyLayout3; }

protected:
    [[nodiscard]] bool InLayout2() const override { return state_.legacyLayout3 == 0; }
};

/// Registers the makers of the version-2 and version-3 classes with the
/// project reader and writer fronts.
void RegisterLegacyProjectFormats23();
