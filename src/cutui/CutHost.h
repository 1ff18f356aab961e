#pragma once
/// How the cut flow and its dialogs reach the main window. The cut library
/// sits below the application, so it never names the main window's class:
/// the main window implements this interface and hands itself to the cut
/// flow (CQN_VeskCutUI) when it constructs it. Every operation runs on the
/// interface thread.
///
/// The cut flow owns its driver, job list and progress window; the host
/// owns the documents, the canvas, the panels, the menus and the options.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <string>

class CQN_Dialog;
class CQN_VeskAppOptions;
class CQN_VeskCutJobList;
class CQN_VeskCutter;
class CQN_VeskDocument;

/// The document's mat area that a cut loads, in inches: two ranges, the
/// first range then the second (the mat orientation decides which runs
/// across the machine).
struct CQN_VeskCutArea
{
    double first0 = 0;
    double first1 = 12.0;
    double second0 = 0;
    double second1 = 12.0;
};

class CQN_VeskCutHost
{
public:
    virtual ~CQN_VeskCutHost() = default;

    // --- what the cut works on --------------------------------------------------
    /// The window every cut dialog is modal to; null runs them without owner.
    [[nodiscard]] virtual CQN_Dialog* GetCutOwnerWindow() = 0;
    /// The current document, or null when none is open.
    [[nodiscard]] virtual CQN_VeskDocument* GetCutDocument() = 0;
    /// The options record the cut reads and writes (cut jobs, messages).
    [[nodiscard]] virtual CQN_VeskAppOptions& GetCutOptions() = 0;
    /// The installation's edition value (the installer file's `bundle`), as
    /// start-up read it; every host answers it from there.
    [[nodiscard]] virtual int GetEditionValue() const;
    /// The folder the cutter preset files are written to.
    [[nodiscard]] virtual std::string GetCutterPresetFolder() const = 0;
    /// The password of the local-network server, which the companion's
    /// pass code takes; empty when none is set.
    [[nodiscard]] virtual CQN_WideString GetLocalNetworkPassword() const = 0;

    // --- job preparation and messages ------------------------------------------
    /// Loads the current document's current page into the list with the
    /// user's simplify and colour-grouping choices, over the cut area.
    virtual bool PrepareCutJobList(CQN_VeskCutter& cutter, CQN_VeskCutJobList& list, const CQN_VeskCutArea& area) = 0;
    /// Tells the user what a cut result code means (0 shows nothing).
    virtual void ShowCutError(int driverType, int code, CQN_Dialog* owner) = 0;
    /// The cutting machine could not be reached.
    virtual void ShowCutterNotFound(int driverType, CQN_Dialog* owner) = 0;
    /// No device of the kind was found at all.
    virtual void ShowDeviceNotFound(CQN_Dialog* owner) = 0;

    // --- what the main window shows -----------------------------------------------
    /// A cut session ended: the design's cut data goes and the canvas repaints.
    virtual void OnCutFinished() = 0;
    virtual void RefreshCanvas() = 0;
    /// The cutter model changed in the cut settings: the properties panel
    /// and the mat-size menu follow the new model.
    virtual void OnCutterModelChanged() = 0;
    /// The cut settings closed: the style section of the properties panel
    /// shows the cut styles again.
    virtual void RefreshStyleSection() = 0;
    /// The user's cutter list changed: it is saved with the options, the My
    /// Cutter menu rebuilt and the current cutter applied to the window.
    virtual void OnCutterListChanged() = 0;
    /// Mat size of the current document in thousandths of an inch.
    virtual void SetCutMatSize(int first, int second) = 0;
    /// File > Print for the current document, asked by the print-and-cut
    /// dialogs' "Print..."; false when nothing was printed.
    virtual bool Print() { return false; }
};
