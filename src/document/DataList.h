#pragma once
/// The list of open documents with the current one, the workspace font set
/// and the print set-up. The application's list is the first registered one
/// not marked secondary; tools and panels reach the current document through
/// it. A list owns its documents.

#include "document/Document.h"

#include "model/font/FontSet.h"

#include <memory>
#include <vector>

/// The printer choice the canvas and the print-area marks read (inches).
struct CQN_VeskPrintSetup
{
    CQN_WideString printer_name;
    double paper_width = 8.5, paper_height = 11.0;
    double margin_left = 0.25, margin_top = 0.25, margin_right = 0.25, margin_bottom = 0.25;
    std::int32_t orientation = 0; ///< 0 portrait, 1 landscape
};

class CQN_VeskDataList
{
public:
    /// Registers the list; the font set's recent-font capacity becomes 20.
    explicit CQN_VeskDataList(bool secondary = false);
    ~CQN_VeskDataList();
    CQN_VeskDataList(const CQN_VeskDataList&) = delete;
    CQN_VeskDataList& operator=(const CQN_VeskDataList&) = delete;

    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskDocument>>& Documents() const { return documents; }
    [[nodiscard]] std::size_t Count() const { return documents.size(); }
    [[nodiscard]] CQN_VeskDocument* GetCurrent() const { return current; }
    void SetCurrent(CQN_VeskDocument* document);
    [[nodiscard]] int IndexOf(const CQN_VeskDocument* document) const;

    /// Appends the document (AddDocumentFlag) and gives it its undo folder;
    /// from now on it keeps 500 undo steps. Answers the document.
    CQN_VeskDocument* AddDocument(std::unique_ptr<CQN_VeskDocument> document, unsigned flags = AddDocumentName);
    /// "Untitled-%d" with the lowest number no open title of that form uses.
    void NextUntitledName(CQN_WideString& out) const;
    /// Removes and deletes the document with that serial number; the one
    /// before it (or the first) becomes current. False when none has it.
    bool CloseDocument(std::int32_t serial);
    /// As `CQN_VeskDocument::MovePage`.
    bool MoveDocument(int from, int to);
    /// The open document saved at that path (compared with case), or null.
    [[nodiscard]] CQN_VeskDocument* FindByPath(const CQN_FilePath& path) const;
    [[nodiscard]] CQN_VeskDocument* FindBySerial(std::int32_t serial) const;

    std::vector<std::unique_ptr<CQN_VeskDocument>> documents;
    CQN_VeskDocument* current = nullptr;
    FontSet fonts;
    bool fonts_changed = false;
    CQN_VeskPrintSetup print_setup;
    bool secondary = false;
};

/// The application's list: the first registered list not marked secondary,
/// or null.
[[nodiscard]] CQN_VeskDataList* GetDataList();
/// The current document of the application's list, or null.
[[nodiscard]] CQN_VeskDocument* GetCurrentDocument();
