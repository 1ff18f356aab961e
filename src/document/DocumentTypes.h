#pragma once
/// Codes and small records shared by the documents, pages, undo and autosave.
/// Stored codes keep their values.

#include <cstdint>

#include "options/MatOrientation.h" // the mat orientation; dimension fields are never exchanged

/// A document's display unit (`CQN_VeskDocument::units`).
enum class DocumentUnit : std::int32_t { Inch = 0, Millimetre = 1, Centimetre = 2 };

/// The unit of a custom mat size entry; note the order differs from
/// DocumentUnit, as the settings file has always stored it.
enum class MatSizeUnit : std::int32_t { Inch = 0, Centimetre = 1, Millimetre = 2 };

/// What the undo manager is doing; Edit > Undo and Edit > Redo set 1 and 2
/// before the current tool finishes.
enum class UndoMode : std::int32_t { Idle = 0, UndoCommand = 1, RedoCommand = 2, Undoing = 3, Redoing = 4 };

/// Registration-mark placement of a page ("n", "r", "a" in project files).
enum class MarkPlacement : std::int32_t { Default = 0, Relative = 1, Absolute = 2 };

/// Flags of `CQN_VeskPage::AddObject`.
enum AddObjectFlag : unsigned {
    AddNextLayerColor = 0x1, ///< give the object the page's next layer colour
    AddIntoSelectedLayer = 0x2, ///< append to the layer that holds the last selected object
};

/// Flags of `CQN_VeskDataList::AddDocument`.
enum AddDocumentFlag : unsigned {
    AddDocumentName = 0x1,        ///< name it "Untitled-<lowest free number>"
    AddDocumentKeepCurrent = 0x2, ///< leave the current document current
};

/// Flags of `CQN_VeskPage::DeleteEmptyContainers`.
enum EmptyContainerFlag : unsigned { EmptyGroups = 0x1, EmptyLayers = 0x2, EmptyTexts = 0x4 };

/// The process-wide count of document changes is the model's `ChangeCounter`
/// (one unsigned value): commands reset it, edit, and commit their undo step
/// only when it moved.
void BumpDocumentChangeCounter();
