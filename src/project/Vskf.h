#pragma once
/// Reads and writes project files. One format object serves one file: the
/// reader or writer front (`CQN_VeskVskfReader`, `CQN_VeskVskfWriter`) makes
/// the object of the version that the file's extension names, and the undo,
/// redo and autosave code make a version-6 object for single pages. The
/// object owns its state (`CQN_VeskVskfState`) and borrows the document.
///
/// Versions 4 to 7 share one implementation: the version classes below pick
/// the version's row (`VskfVersionRow`), and the element operations consult
/// it where the layouts differ. The older versions derive from this class and
/// override the element operations whose layout they change.
///
/// Positions in the file are internal units (1/96 inch) unless an element
/// says otherwise; the format object is used by one thread at a time.

#include "project/VskfIo.h"
#include "project/VskfState.h"

#include "foundation/geometry/Matrix.h"
#include "foundation/xml/XmlReader.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string_view>

class CQN_XmlWriter;
class CQN_VeskObject;
class CQN_VeskObjectGlyph;
class CQN_VeskObjectGroupPath;
class CQN_VeskObjectGroupText;
class CQN_VeskObjectHiliteBox;
class CQN_VeskGradient;
class CQN_VeskCutMaterialPreset;
class CQN_VeskPath;
class FontRecord;
class CQN_VeskObjectImage;
class RhinestoneSettings;
class CQN_VeskObjectRhinestone;
class PatternFill;
class CQN_VeskObjectCanvas;
class CQN_VeskLatticeSettings;
class CQN_VeskLineFillSettings;
class CQN_VeskPierceSettings;
class CQN_VeskDocument;
class CQN_VeskPage;
class CQN_VeskSelection;
class CQN_VeskTemplateDataSource;
class CQN_ImagePng;
struct CQN_VeskProjectNotes;

/// Flags of `CQN_VeskVskf::ReadDocument`.
enum VskfReadFlag : unsigned {
    VskfReadFlagMerge = 0x01,       ///< import into the document given, which keeps its mat and notes
    VskfReadFlagAppendPages = 0x02, ///< versions 2 and 3: every page read is appended
    VskfReadFlagUpdatePages = 0x04, ///< versions 2 and 3: pages replace the document's pages of their ids
    VskfReadFlagReplaceEmptyPage = 0x08, ///< with merging: the first page may replace a lone empty page
};

/// Flags of `CQN_VeskVskf::WriteDocument`.
enum VskfWriteFlag : unsigned {
    VskfWritePagePreview = 0x01, ///< the preview shows the first page; clear: the whole mat
    VskfWriteNoNotesFlag = 0x02, ///< no notes, help or data-source list
    VskfWriteNoPreview = 0x04,
    VskfWriteLinkImages = 0x08, ///< pictures linked relative to the project file
    VskfWriteSpool = 0x40,      ///< the spool data element
};

/// What a project written for cutting carries for the program that spools it.
struct CQN_VeskSpoolData
{
    CQN_WideString name, cutter, model, app;
    bool regMarks = false;
    bool directCut = false;
    bool areaValid = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool segmentsX = false;
    double stepX = 0;
    bool segmentsY = false;
    double stepY = 0;
};

/// The constants of the coordinate offsets of path lists. They can never
/// change once files exist: a version's reader uses its writer's values.
struct VskfPathKeyConstants
{
    std::uint32_t listKeyAddend = 1;
    std::uint32_t pathKeyAddend = 1;
    std::uint32_t pathShiftDisplacement = 0;
    std::uint32_t baseMultiplier = 3;
    std::uint32_t baseMaskX = 0xFF;
    std::uint32_t baseMaskY = 0xFF;
    std::uint32_t nodeMask = 0xFF;
};

/// What distinguishes one layout version from another where only values differ.
struct VskfVersionRow
{
    int version = 0;              ///< 4 to 7; 0 for a bare object that reads previews and help only
    const char* dataElement = ""; ///< "vesk4_data" or "vesk5_data"
    const char* pathElement = ""; ///< "path" or "pth"
    VskfPathKeyConstants keys;
    /// The points text of the oldest `path_list` outlines: "Z" closes a path
    /// only when its ends meet, and a pair cut off after its comma reads 0
    /// for the missing number.
    bool olderPoints = false;
};

inline constexpr VskfVersionRow kVskfV4{
    .version = 4,
    .dataElement = "vesk4_data",
    .pathElement = "path",
    .keys = {.pathShiftDisplacement = 1, .baseMaskX = 0x7F, .baseMaskY = 0x7F}};
inline constexpr VskfVersionRow kVskfV5{
    .version = 5, .dataElement = "vesk5_data", .pathElement = "pth", .keys = {}};
inline constexpr VskfVersionRow kVskfV6{
    .version = 6, .dataElement = "vesk5_data", .pathElement = "pth", .keys = {}};
inline constexpr VskfVersionRow kVskfV7{
    .version = 7, .dataElement = "vesk5_data", .pathElement = "pth", .keys = {}};

/// Last error codes of a whole-file operation.
enum class VskfError : std::int32_t {
    None = 0,
    NotLoadable = 1,      ///< not XML, no element, or the layout of another version
    CannotWrite = 7,      ///< the output cannot be opened or written
    NoWritableFormat = 8, ///< recorded by the save command for an extension without a writer
};

class CQN_VeskVskf
{
public:
    /// A bare object: reads previews and help pages, nothing else.
    CQN_VeskVskf();
    virtual ~CQN_VeskVskf();
    CQN_VeskVskf(const CQN_VeskVskf&) = delete;
    CQN_VeskVskf& operator=(const CQN_VeskVskf&) = delete;

    [[nodiscard]] int GetVersion() const { return row_.version; }
    [[nodiscard]] const VskfVersionRow& Row() const { return row_; }
    [[nodiscard]] CQN_VeskVskfState& State() { return state_; }
    [[nodiscard]] const CQN_VeskVskfState& State() const { return state_; }
    [[nodiscard]] VskfError GetLastError() const { return lastError_; }
    /// Records the outcome of a whole-file operation that its caller ended.
    void SetLastError(VskfError error) { lastError_ = error; }
    /// errno of a failed write (`CannotWrite`), 0 otherwise.
    [[nodiscard]] int GetSystemError() const { return systemError_; }
    [[nodiscard]] std::int32_t GetLayoutMark() const { return layoutMark_; }

    /// Seeds the keys of the path lists written from now on. Saves draw fresh
    /// keys so that two saves of a design differ; tests fix them.
    void SeedKeys(std::uint32_t seed) { keys_.seed(seed); }

    // === Whole files ==========================================================
    // Reading leaves an open document as it was when the file cannot be read.

    /// Streams the file to its root element; true when it is the project root.
    virtual bool SniffRoot(const CQN_FilePath& path);
    [[nodiscard]] std::int32_t GetSniffedMajor() const { return sniffedMajor_; }
    [[nodiscard]] std::int32_t GetSniffedMinor() const { return sniffedMinor_; }
    [[nodiscard]] std::int32_t GetSniffedProduct() const { return sniffedProduct_; }
    virtual bool ReadDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned readFlags);
    /// Writes beside the file and replaces it only when complete.
    virtual bool WriteDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned writeFlags);
    /// The picture of the preview element, streamed from the head of the file.
    virtual bool ReadPreviewImage(const CQN_FilePath& path, CQN_ImagePng& image);
    /// Finds the help element and writes its page or files into the folder.
    virtual bool ReadProjectHelpFromFile(const CQN_FilePath& path, const CQN_FilePath& folder,
                                         CQN_VeskProjectNotes& notes);
    virtual bool ReadSpoolDataFromFile(const CQN_FilePath& path, CQN_VeskSpoolData& spool);
    /// Turns a file of the earlier product into a version-1 file.
    virtual bool RewriteOldHeader(const CQN_FilePath& path);
    virtual void WriteSpoolData(CQN_VeskDocument& document, CQN_XmlWriter& writer);

    // === Document elements ======================================================

    virtual void WriteProjectNotes(const CQN_VeskProjectNotes& notes, CQN_XmlWriter& writer);
    virtual bool ReadProjectNotes(CQN_VeskProjectNotes& notes, CQN_XmlNode element);
    virtual void WriteProjectHelp(const CQN_VeskProjectNotes& notes, CQN_XmlWriter& writer);
    /// The help text and attached files; the files go into `folder`.
    virtual bool ReadProjectHelp(CQN_VeskProjectNotes& notes, CQN_XmlNode element,
                                 const CQN_FilePath& folder);
    virtual void WriteDocumentData(CQN_VeskDocument& document, CQN_XmlWriter& writer);
    virtual bool ReadDocumentData(CQN_VeskDocument& document, const vskf::Element& element);
    /// The data element without the pages: the document's own settings.
    void WriteDocumentSettings(CQN_VeskDocument& document, CQN_XmlWriter& writer);
    virtual bool ReadPages(CQN_VeskDocument& document, const vskf::Element& element);
    virtual void WritePage(CQN_VeskPage& page, CQN_XmlWriter& writer);
    virtual bool ReadPage(CQN_VeskPage& page, const vskf::Element& element);
    virtual void WriteSelection(CQN_VeskPage& page, CQN_XmlWriter& writer);
    virtual bool ReadSelection(CQN_VeskPage& page, CQN_XmlNode element);
    virtual void WriteGuides(CQN_VeskPage& page, CQN_XmlWriter& writer);
    virtual bool ReadGuides(CQN_VeskPage& page, CQN_XmlNode element);
    virtual void WriteTemplateDataSourceList(CQN_VeskDocument& document, CQN_XmlWriter& writer);
    /// Adds the sources of the element to the document's list; false without a list.
    virtual bool ReadTemplateDataSourceList(CQN_VeskDocument& document, CQN_XmlNode element);
    virtual void WriteTemplateDataSourceLink(CQN_VeskObject& object, CQN_XmlWriter& writer);
    /// Links the object to the source named by the element, or to none; answers it.
    virtual CQN_VeskTemplateDataSource* ReadTemplateDataSourceLink(CQN_VeskObject& object,
                                                                   CQN_XmlNode element);
    /// The page's template (version 5 on): its settings and, inside, the
    /// template object as a `group_canvas` element. Nothing without one.
    virtual void WriteCanvas(CQN_VeskPage& page, CQN_XmlWriter& writer);
    /// A template object found first in the element's objects becomes the
    /// page's template, placed by the settings read; anything else is dropped.
    virtual bool ReadCanvas(CQN_VeskPage& page, CQN_XmlNode element);
    virtual void WriteGroupCanvas(CQN_VeskObjectCanvas& canvas, CQN_XmlWriter& writer);
    virtual bool ReadGroupCanvas(CQN_VeskObjectCanvas& canvas, CQN_XmlNode element);
    virtual void WriteTiles(CQN_VeskPage& page, CQN_XmlWriter& writer);
    virtual bool ReadTiles(CQN_VeskPage& page, CQN_XmlNode element);
    /// Selects the objects the page's selection element named, in its order.
    void ApplyPendingSelection(CQN_VeskSelection& selection);

    // === Objects ================================================================
    // Every reader answers whether the element was read; a false answer makes
    // the caller drop the object. Readers work on objects that have no parent yet.

    virtual void WriteObject(CQN_VeskObject& object, CQN_XmlWriter& writer);
    /// The object an element of this name holds, unread: a shape for a name of no other kind.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> MakeObjectOfElement(std::string_view name) const;
    /// The object of the element's name, read; null when its reader refused it.
    virtual std::unique_ptr<CQN_VeskObject> CreateObject(std::string_view name, const vskf::Element& element);
    virtual bool ReadObject(CQN_VeskObject& object, const vskf::Element& element);
    /// Reads an object of any kind; `ReadObject` bounds the nesting around it.
    bool ReadObjectOfKind(CQN_VeskObject& object, const vskf::Element& element);
    /// Appends a `shape` or `group` written directly inside a container,
    /// unless it lies past the nesting limit.
    void ReadDirectMember(CQN_VeskObject& parent, const vskf::Element& element, bool group);
    /// Objects nested deeper are skipped as malformed.
    static constexpr int kMaxObjectDepth = 256;
    /// Appends the objects of an `objects` element to the parent; always true.
    virtual bool ReadObjects(CQN_VeskObject& parent, const vskf::Element& element);

    virtual void WriteObjectAttributes(CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadObjectAttributes(CQN_VeskObject& object, CQN_XmlNode element);
    virtual void WriteLayerAttributes(CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadLayerAttributes(CQN_VeskObject& object, CQN_XmlNode element);
    virtual void WriteTransform(const CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadTransform(CQN_VeskObject& object, CQN_XmlNode element);
    /// The version-7 `rotate_origin` element: the position code by its
    /// keyword ("c", "tl" ... "br"; a code outside 0 to 9 writes an empty
    /// one) and the point in inches. Reading keeps the code for a keyword it
    /// does not know and takes the point.
    virtual void WriteRotateOrigin(const CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadRotateOrigin(CQN_VeskObject& object, CQN_XmlNode element);
    /// Reads the nine entries into a matrix the caller filled; nine -1 give the identity.
    virtual bool ReadMatrix(CQN_Matrix& matrix, CQN_XmlNode element);

    virtual void WritePathList(CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadPathList(CQN_VeskObject& object, CQN_XmlNode element);
    /// One path element; answers the path the points made, or null.
    virtual CQN_VeskPath* ReadPath(CQN_VeskObject& object, CQN_XmlNode element, std::uint32_t listKey);
    /// Parses one points text into the object's paths; answers the path the
    /// last "M" began, or null for an empty or malformed text.
    virtual CQN_VeskPath* ParsePathPoints(CQN_VeskObject& object, std::u16string_view points,
                                          std::uint32_t listKey, std::uint32_t pathKey);

    virtual void WriteShape(CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadShape(CQN_VeskObject& object, CQN_XmlNode element);
    virtual void WriteGroup(CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadGroup(CQN_VeskObject& object, const vskf::Element& element);
    virtual void WriteGroupFolder(CQN_VeskObject& folder, CQN_XmlWriter& writer);
    virtual bool ReadGroupFolder(CQN_VeskObject& folder, const vskf::Element& element);
    virtual void WriteObjectRef(CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadObjectChildren(CQN_VeskObject& object, CQN_XmlNode element);
    /// An `obj` reference of the older layer lists: the id joins the group's members.
    virtual void ReadObjectRef(std::vector<std::int32_t>& memberIds, CQN_XmlNode element);

    virtual void WriteGlyph(CQN_VeskObjectGlyph& glyph, CQN_XmlWriter& writer);
    virtual bool ReadGlyph(CQN_VeskObjectGlyph& glyph, CQN_XmlNode element);
    virtual bool ReadGlyphTransform(CQN_VeskObjectGlyph& glyph, CQN_XmlNode element);
    virtual bool ReadGlyphPathTransform(CQN_VeskObjectGlyph& glyph, CQN_XmlNode element);
    virtual bool ReadGlyphChildren(CQN_VeskObjectHiliteBox& box, CQN_XmlNode element);
    virtual void WriteFont(const FontRecord& font, CQN_XmlWriter& writer);
    virtual bool ReadFont(FontRecord& font, CQN_XmlNode element);
    virtual void WriteText(CQN_VeskObjectGroupText& text, CQN_XmlWriter& writer);
    virtual bool ReadText(CQN_VeskObjectGroupText& text, CQN_XmlNode element);
    virtual void WriteGroupPath(CQN_VeskObject& groupPath, CQN_XmlWriter& writer);
    virtual bool ReadGroupPath(CQN_VeskObjectGroupPath& groupPath, CQN_XmlNode element);

    virtual void WriteRhinestone(const RhinestoneSettings& settings, CQN_XmlWriter& writer);
    virtual bool ReadRhinestone(RhinestoneSettings& settings, CQN_XmlNode element);
    /// A rhinestone object standing alone (versions 6 and 7): its stone path
    /// and settings; reading makes the stone again from them.
    virtual void WriteRhinestoneShape(CQN_VeskObjectRhinestone& object, CQN_XmlWriter& writer);
    virtual bool ReadRhinestoneShape(CQN_VeskObjectRhinestone& object, CQN_XmlNode element);
    virtual void WriteLattice(const CQN_VeskLatticeSettings& settings, CQN_XmlWriter& writer);
    virtual bool ReadLattice(CQN_VeskLatticeSettings& settings, CQN_XmlNode element);
    /// Versions 4 and 5 keep spacing, angle, cross hatch and the two flags
    /// only; later ones all 13 values.
    virtual void WriteLineFill(const CQN_VeskLineFillSettings& settings, CQN_XmlWriter& writer);
    virtual bool ReadLineFill(CQN_VeskLineFillSettings& settings, CQN_XmlNode element);
    virtual void WritePierce(const CQN_VeskPierceSettings& settings, CQN_XmlWriter& writer);
    virtual bool ReadPierce(CQN_VeskPierceSettings& settings, CQN_XmlNode element);
    virtual void WriteImage(CQN_VeskObjectImage& image, CQN_XmlWriter& writer);
    virtual bool ReadImage(CQN_VeskObjectImage& image, CQN_XmlNode element);
    /// The older image form: `img_src` names the file, `img_data` holds raw pixel rows.
    virtual bool ReadImageData(CQN_VeskObjectImage& image, CQN_XmlNode element);
    /// The `pattern_fill` element of an object's pattern fill; nothing
    /// without one. Page snapshots name the temporary files; files carry
    /// the picture's bytes.
    virtual void WritePatternFill(const CQN_VeskObject& object, CQN_XmlWriter& writer);
    /// Fills a new record; false, with the detail code set, without an
    /// element. A record whose files are gone keeps its tiling.
    virtual bool ReadPatternFill(PatternFill& pattern, CQN_XmlNode element);
    /// The older form with raw pixel rows in `img_data`.
    virtual bool ReadPatternData(PatternFill& pattern, CQN_XmlNode element);
    virtual void WriteGradientFill(const CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadGradientFill(CQN_VeskGradient& gradient, CQN_XmlNode element);
    virtual void WriteCutPreset(const CQN_VeskObject& object, CQN_XmlWriter& writer);
    virtual bool ReadCutPreset(CQN_VeskCutMaterialPreset& preset, CQN_XmlNode element);

protected:
    explicit CQN_VeskVskf(const VskfVersionRow& row);

    /// Whether objects are read or written in the older layout of versions 2
    /// and 3 (`vesk2_data`), whose elements differ from those of the later
    /// versions in a few rules.
    [[nodiscard]] virtual bool InLayout2() const { return false; }
    /// Whether glyphs bring their line numbers: only in the version-3 object
    /// layout. Elsewhere the text reader numbers the lines by their line feeds.
    [[nodiscard]] bool ReadsGlyphLines() const { return GetVersion() == 3 && !InLayout2(); }

    /// Opens the file to be read forward and gives its top element; a null
    /// element, with the error NotLoadable, when it cannot be read.
    vskf::Element OpenForwardRead(const CQN_FilePath& path, CQN_XmlStreamReader& reader);
    /// Pages that a file adds to an open document carry its name: " (name)".
    static void NameAddedPages(CQN_VeskDocument& document, const CQN_FilePath& path);
    /// What follows the head of a page element in every layout that lists
    /// its objects: tiles, selection, the objects and the end tag.
    void WritePageContents(CQN_VeskPage& page, CQN_XmlWriter& writer);

    /// The settings children that shapes, glyphs and generic objects write
    /// after their paths, in file order.
    void WriteSettingsChildren(CQN_VeskObject& object, CQN_XmlWriter& writer);
    /// Reads one settings child (`rhinestone` ... `cmpreset`) into the object;
    /// false when the name is none of them.
    bool ReadSettingsChild(CQN_VeskObject& object, CQN_XmlNode child);
    /// A shape's or glyph's `gradient_fill` in the older layout, which that
    /// layout does not read: only a generic object takes its gradient there.
    [[nodiscard]] bool IsOlderLayoutGradient(CQN_XmlNode child) const
    {
        return InLayout2() && child.IsNamed("gradient_fill");
    }
    /// Rhinestone, lattice, line-fill and pierce settings of the object, in file order.
    void WriteDecorations(CQN_VeskObject& object, CQN_XmlWriter& writer);
    /// Reads a `rhinestone`, `lattice`, `linefill` or `pierce` child into the object;
    /// false for any other name.
    bool ReadDecoration(CQN_VeskObject& object, CQN_XmlNode child);
    /// The style and rhinestones brought up to date once the paths are in place.
    void FinishObject(CQN_VeskObject& object);

    /// The next list and path keys of the coordinate offsets.
    std::uint32_t DrawListKey();
    std::uint32_t DrawPathKey();

    CQN_VeskVskfState state_;
    bool rootSeen_ = false;
    std::int32_t sniffedMajor_ = 0;
    std::int32_t sniffedMinor_ = 0;
    std::int32_t sniffedProduct_ = 0;
    VskfError lastError_ = VskfError::None;
    int systemError_ = 0;
    std::int32_t layoutMark_ = -1;
    bool writePages_ = true; ///< the data element holds the pages
    int objectDepth_ = 0;    ///< objects being read around the current one
    /// The object the last `ReadObject` left out for its numbers; borrowed,
    /// compared only.
    const CQN_VeskObject* droppedObject_ = nullptr;

    /// Handler of the root sniffer: records version and product of `vesklund`.
    void OnRootElement(std::string_view name, const char** attributes);
    /// Whether a child element carries the object's outline in this layout.
    [[nodiscard]] virtual bool IsOutlineElement(CQN_XmlNode element) const
    {
        return element.IsNamed("path_list");
    }

private:
    bool ReadPointPair(std::u16string_view text, std::size_t& at, double& x, double& y);
    bool ReadNodeTypeLetter(std::u16string_view text, std::size_t& at, int& nodeType);

    VskfVersionRow row_;
    std::minstd_rand keys_;
    std::uint32_t baseX_ = 0; ///< base offset pair of the path being read
    std::uint32_t baseY_ = 0;
};

class CQN_VeskVskfV4 final : public CQN_VeskVskf
{
public:
    CQN_VeskVskfV4() : CQN_VeskVskf(kVskfV4) {}
};

class CQN_VeskVskfV5 final : public CQN_VeskVskf
{
public:
    CQN_VeskVskfV5() : CQN_VeskVskf(kVskfV5) {}
};

class CQN_VeskVskfV6 final : public CQN_VeskVskf
{
public:
    CQN_VeskVskfV6() : CQN_VeskVskf(kVskfV6) {}
};

/// Reads only: no factory chooses it for writing.
class CQN_VeskVskfV7 final : public CQN_VeskVskf
{
public:
    CQN_VeskVskfV7() : CQN_VeskVskf(kVskfV7) {}
};
