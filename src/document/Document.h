#pragma once
/// One open design document: its pages with the current one, the mat and
/// material set-up, the view and tool state, project notes, template data
/// sources, cut order options, and its undo manager and autosave.
///
/// Ownership: the list of open documents owns its documents; a document owns
/// its pages, undo manager, autosave, notes and data sources. `penObject`
/// and `PendingShape` borrow objects of its pages.
///
/// Units: mat and material sizes are thousandths of an inch (32-bit); the
/// cuttable area, origin, caret and view values are inches. Mat x is the
/// first dimension (`mat_wu`), y the second (`mat_hu`); orientation 1 shows y
/// across, and the fields are never exchanged.

#include "document/CutOrderSettings.h"
#include "document/DocumentTypes.h"
#include "document/page/Page.h"

#include "model/text/ObjectGroupText.h"

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CQN_UndoManager_Vesk;
class CQN_UndoAction_Vesk;
class CQN_VeskObjectImage;
class CQN_VeskAutosave;
class CQN_VeskTemplateDataSourceList;
class CQN_VeskTemplateDataSourceSettings;
class FontSet;
class FontRecord;

/// The process-wide largest material size, in thousandths of an inch and in
/// inches (the dialogs' unit). The mat-size setters accept 1000 up to it.
struct CQN_VeskMaterialLimits
{
    std::int32_t max_width_thou = 72000; ///< largest first dimension (x)
    std::int32_t max_height_thou = 72000; ///< largest second dimension (y)
    double max_width_in = 72.0;
    double max_height_in = 72.0;
};
CQN_VeskMaterialLimits& MaterialLimits();

/// A mat extent in inches as thousandths, truncated toward zero. A product
/// within a hair of a whole thousandth is that thousandth, so a decimal size
/// keeps its digits (8.03 in is 8030, 12.0009 in is 12000). Not a number is 0
/// and sizes past two billion thousandths stop there, for the limits to refuse.
[[nodiscard]] std::int32_t InchesToThousandths(double inches);

/// The project notes of a document, written into the project file.
struct CQN_VeskProjectNotes
{
    CQN_WideString title, author, email, website, notes;
    std::vector<CQN_FilePath> help_files;
    // Stored with the notes by the project files.
    std::int32_t cut_type = 0; ///< 0 cut, 1 print and cut, 2 pattern, 3 font, 4 draw
    CQN_WideString category, description;
    CQN_WideString keywords[4];
    std::uint32_t id = 0;       ///< 0 none
    std::int32_t help_kind = 0; ///< 0 none, 1 text, 2 attached HTML files (`help_files`)
    CQN_WideString help_text;
    /// Whether the side bar shows the notes entry: the help does not count.
    [[nodiscard]] bool HasNotes() const
    {
        return !title.IsEmpty() || !author.IsEmpty() || !email.IsEmpty() || !website.IsEmpty() || !notes.IsEmpty();
    }
};

/// The template page settings of the variable-data page.
struct CQN_VeskTemplatePageSettings
{
    std::int32_t total_pages = 1, start_record = 1, end_record = 1, total_copies = 1;
    std::int32_t columns = 1, rows = 1;
    double column_spacing = 0.5, row_spacing = 0.5; ///< inches
    std::int32_t page_mode = 0;                 ///< 0 all, 1 one page, 2 from-to
    std::int32_t first_page = 0, last_page = 0; ///< indexes from 0
};

class CQN_VeskDocument
{
public:
    /// A document without pages: empty title, a serial number, an undo
    /// manager, the defaults of the options record and of the cut order.
    CQN_VeskDocument();
    /// Deletes the pages, the autosave files and the undo files.
    ~CQN_VeskDocument();
    CQN_VeskDocument(const CQN_VeskDocument&) = delete;
    CQN_VeskDocument& operator=(const CQN_VeskDocument&) = delete;

    // === Pages ====================================================================

    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskPage>>& Pages() const { return pages; }
    [[nodiscard]] std::size_t PageCount() const { return pages.size(); }
    [[nodiscard]] CQN_VeskPage* GetPage(std::size_t index) const
    {
        return index < pages.size() ? pages[index].get() : nullptr;
    }
    [[nodiscard]] CQN_VeskPage* GetCurrentPage() const { return current_page; }
    /// A listed page becomes current; null clears the current page.
    void SetCurrentPage(CQN_VeskPage* page);
    /// Index of the current page; 0 when there is none or it is not listed.
    [[nodiscard]] int GetCurrentPageIndex() const;
    [[nodiscard]] int IndexOfPage(const CQN_VeskPage* page) const;
    [[nodiscard]] CQN_VeskPage* FindPageById(std::int32_t pageId) const;
    /// A positive id that no listed page carries: the next page id when it is
    /// free, else the lowest free one. The next page id moves past it.
    std::int32_t TakePageId();
    /// The next page id after pages up to `pageId`: one more, at least 1, and
    /// the largest id itself at the top of the range, where `TakePageId`
    /// looks for a free one.
    [[nodiscard]] static std::int32_t PageIdAfter(std::int32_t pageId);
    /// A new empty page of this document, appended and made current.
    CQN_VeskPage* AddNewPage(CQN_UndoAction_Vesk* action = nullptr);
    /// Appends the page, makes it current and counts a change.
    CQN_VeskPage* AppendPage(std::unique_ptr<CQN_VeskPage> page);
    /// Inserts the page at the index (clamped), makes it current.
    CQN_VeskPage* InsertPage(std::unique_ptr<CQN_VeskPage> page, std::size_t index);
    /// Takes a listed page out; the page before it (or the first) becomes
    /// current when it was. Null when not listed.
    std::unique_ptr<CQN_VeskPage> TakePage(CQN_VeskPage* page);
    /// Puts `page` in place of the listed page with that id (current when the
    /// old one was) and deletes the old one; false, nothing changed, without.
    bool ReplacePage(std::unique_ptr<CQN_VeskPage> page, std::int32_t pageId);
    /// Removes a page with a DeletePage item; the page before it becomes
    /// current; the only page is replaced by a new empty page (an AddPage
    /// item). Without an action the page is destroyed. False when not listed.
    bool DeletePage(CQN_VeskPage* page, CQN_UndoAction_Vesk* action);
    /// Moves the page at `from` to `to` (below 0 counts as 0; moving forwards
    /// inserts at to - 1); false only for equal indexes. Sets the changed mark.
    bool MovePage(int from, int to);
    /// A copy of the page after it, made current; sets the changed mark.
    CQN_VeskPage* DuplicatePage(CQN_VeskPage* page, CQN_UndoAction_Vesk* action = nullptr);
    /// Deletes every page and clears the current page.
    void DeleteAllPages();
    /// "Page %d" with the page counter. The readers that merge a file add its
    /// page-name suffix themselves.
    void MakePageName(CQN_WideString& out) const;
    /// The next colour of the page-colour cycle.
    CQN_Color NextPageColor();
    /// What the next new page takes: its id, name number and colour. A page
    /// made only to stand in for one the document holds (a restored undo
    /// snapshot, a preview) gives them back, so the next page is named on.
    struct PageCounters
    {
        std::int32_t nextId = 1, nameNumber = 1, colour = 0;
    };
    [[nodiscard]] PageCounters GetPageCounters() const { return {next_page_id, page_name_number, color_index}; }
    void SetPageCounters(const PageCounters& c)
    {
        next_page_id = c.nextId;
        page_name_number = c.nameNumber;
        color_index = c.colour;
    }

    // === Reset and naming =========================================================

    /// Counters 1, 1, 0; autosave file deleted; mat 12000 x 12000, orientation
    /// 1, set-up integers 1, 0, 0, 0; arrow tool; cuttable area and origin
    /// from the cutter; all pages deleted.
    void Reset();
    /// Counters 1, 1, 0; all pages deleted; notes cleared.
    void Clear();
    /// Empties the file path; the title becomes "Untitled".
    void ResetTitle();
    /// Keeps the path; the title becomes its file name without extension.
    void SetFilePath(const CQN_FilePath& path);
    [[nodiscard]] const CQN_FilePath& GetFilePath() const { return file_path; }

    // === Mat ======================================================================

    /// False, nothing changed, unless 1000 <= x <= max width and
    /// 1000 <= y <= max height; stores both and their requested copies.
    bool SetMatSize(std::int32_t x, std::int32_t y);
    /// Inches times 1000, truncated (a decimal size keeps its last thousandth).
    bool SetMatSizeInches(double x, double y);
    /// The y extent first: stored as x = second, y = first.
    bool SetMatSizeSwapped(double y, double x);
    bool SetMatSizeSwappedInt(std::int32_t y, std::int32_t x);
    bool SetMatSizeSwappedThousandths(std::int32_t y, std::int32_t x) { return SetMatSizeSwappedInt(y, x); }
    /// The requested extents in inches, exchanged under orientation 1.
    void GetMatSizeInches(double& a, double& b) const;
    /// Mat size less the current cutter's margins.
    void UpdateCuttableArea();
    /// Stores the orientation; when it changed, marks the mark set changed,
    /// and with `rotate` turns every page's layers -90 (new orientation 1) or
    /// +90 degrees and moves them back onto the mat.
    void SetMatOrientation(MatOrientation value, bool rotate);
    /// The machine's start point on the mat by the cutter's origin corner.
    void GetCutterOriginPoint(double& x, double& y) const;
    void GetMachineStartPoint(double& x, double& y) const { GetCutterOriginPoint(x, y); }

    // === Autosave and ids ======================================================

    /// Records this process's id and sets the autosave folder to the base
    /// folder joined with "_veskauto_<pid>".
    void SetAutosaveFolder(const CQN_FilePath& base);
    /// The flag of CollectZIds and CollectZ2Ids that asks the current page only.
    static constexpr unsigned kCurrentPageOnly = 2;
    /// z-ids (z2-ids) of every page (or of the current one), sorted, without
    /// duplicates.
    void CollectZIds(std::vector<std::uint32_t>& out, unsigned flags = 0) const;
    void CollectZ2Ids(std::vector<std::uint32_t>& out, unsigned flags = 0) const;

    // === Fonts and data sources ===================================================

    /// Every text of every page adds its fonts to the set.
    void CollectUsedFonts(FontSet& fonts) const;
    /// Applies the map from face names to fonts to the texts of every page.
    void ReplaceFonts(const std::map<CQN_WideString, const FontRecord*>& faces);
    /// Clears the data-source links of every page's objects that no longer
    /// hold (flag true: all of them).
    void ValidateDataSourceLinks(bool dropAll);
    /// The object's descendants first, then the object.
    void ClearDataSourceLinks(CQN_VeskObject* object, bool dropAll);
    void UnlinkDataSources(CQN_VeskObject* object, bool dropAll) { ClearDataSourceLinks(object, dropAll); }
    /// The document's template data sources (made with the document).
    [[nodiscard]] CQN_VeskTemplateDataSourceList* GetDataSources() const { return data_sources; }

    // === Undo and the modified state ============================================

    [[nodiscard]] CQN_UndoManager_Vesk& GetUndoManager() const { return *undo_manager; }
    [[nodiscard]] CQN_VeskAutosave* GetAutosave() const { return autosave.get(); }
    /// Modified when the undo position differs from the saved one, or the
    /// changed mark is set.
    [[nodiscard]] bool IsModified() const;
    /// After a save: the current undo position becomes the saved one.
    void MarkSaved();
    void SetChanged(bool flag) { changed = flag; }

    // === Fields ======================================================================

    std::vector<std::unique_ptr<CQN_VeskPage>> pages;
    CQN_VeskPage* current_page = nullptr;

    std::int32_t mat_wu = 12000; ///< mat x (first dimension)
    std::int32_t mat_hu = 12000; ///< mat y (second dimension)
    std::int32_t material_wu = 12000; ///< requested size = saved copies of the mat size
    std::int32_t material_hu = 12000;
    MatOrientation orientation = MatOrientation::Vertical;
    std::int32_t size_choice = 1; ///< 0 12 x 6, 1 12 x 12, 2 24 x 12 inches
    std::int32_t material_left = 0;
    std::int32_t material_top = 0;
    std::int32_t material_unit = 0;
    double cut_left = 0, cut_right = 12, cut_top = 0, cut_bottom = 12; ///< inches
    double origin_x = 0, origin_y = 0;                               ///< inches

    std::int32_t next_page_id = 1;
    std::int32_t page_name_number = 1;
    std::int32_t color_index = 0;
    CQN_WideString page_name_suffix; ///< " (file)" while pages come from a merged file

    DocumentUnit units = DocumentUnit::Inch;
    double zoom = 1.0;
    double view_x = 0, view_y = 0; ///< saved view, mat inches
    std::int32_t tool_id = 0;      ///< 0 arrow, 1 node, 2 text, ...
    std::int32_t device_type = 0;  ///< the brand's mat background number
    std::int32_t input_flags = 0;
    TextCaretPoint caret;
    TextCaretPoint caret_saved;
    TextKind text_kind = TextKind::Plain; ///< kind of the texts that typing starts
    CQN_VeskObject* PendingShape = nullptr;
    CQN_VeskObject* penObject = nullptr;
    std::int32_t penNodeCount = 0;
    bool penStateStale = false;
    bool cut_job_option = false;
    CQN_WideString spool_app; ///< the program that spools a project file written for cutting
    bool direct_cut = false;  ///< a spooled project is cut without asking

    CQN_WideString title;
    CQN_FilePath file_path;
    CQN_VeskProjectNotes notes;
    std::int32_t serial = 0;
    bool saved = false;
    bool changed = false;
    std::int64_t saved_undo_position = 0; ///< undo position at the last save

    std::uint32_t process_id = 0;
    CQN_FilePath autosave_folder;
    CQN_FilePath autosave_file;

    CQN_VeskCutOrderSettings cut_order;
    CQN_VeskTemplatePageSettings template_pages;
    CQN_VeskTemplateDataSourceList* data_sources = nullptr; ///< registered under the serial number
    std::unique_ptr<CQN_VeskTemplateDataSourceSettings> template_dsrc_settings;
    std::unique_ptr<CQN_UndoManager_Vesk> undo_manager;
    std::unique_ptr<CQN_VeskAutosave> autosave;
};

/// A picture file that a project named but that was not found, with the
/// file the user chose in its place and the image objects that named it
/// (borrowed; they belong to the document's pages).
struct CQN_VeskImageRelink
{
    CQN_FilePath replacement;
    std::vector<CQN_VeskObjectImage*> users;
};

/// Every user of a replaced file loads the replacement into its frame
/// (position and size kept). Entries without a replacement are passed over.
/// Answers how many objects took their picture; a document that changed
/// counts as changed.
int RelinkMissingImages(CQN_VeskDocument& document, const std::vector<CQN_VeskImageRelink>& relinks);
