#pragma once
/// What every device dialog does with the machine around its own steps:
/// the cut context of the document for a connection, the not-found report,
/// and the driver type the host's messages are chosen by.

#include "drivers/CutContext.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

class CQN_Dialog;
class CQN_VeskCutHost;
class CQN_VeskCutJobList;
class CQN_VeskCutter;
class CQN_VeskDevice;
class CQN_VeskDocument;
class CQN_VeskProgressDialog;
class CQN_VeskRegMarksBase;

/// A context without jobs on the document's mat (12 x 12 inches, turned,
/// without a document).
[[nodiscard]] CQN_VeskCutContext DocumentCutContext(const CQN_VeskDocument* document);

/// Opens the machine for the dialog's operations; a failure is reported
/// through the host with the driver's error code, and answers false.
bool ConnectForDialog(CQN_VeskDevice& driver, const CQN_VeskDocument* document, CQN_VeskCutHost& host,
                      int driverType, CQN_Dialog* owner);

/// The driver type of the brand (its brand number), which the host's
/// messages are chosen by; 0 without a brand.
[[nodiscard]] int DriverTypeOf(const CQN_VeskCutter* brand);

/// Builds the print-and-cut's jobs; false after telling the user when
/// there is nothing to cut. No job list is no failure.
bool BuildPrintCutJobs(CQN_VeskCutJobList* jobList, CQN_VeskCutter* brand, CQN_Dialog* owner);

/// The file the user chose in an open-file dialog over the owner with one
/// filter group, then when asked a filter of each of its patterns alone,
/// then "All Files" when asked; empty when cancelled.
[[nodiscard]] CQN_FilePath ChooseFileToOpen(CQN_Dialog& owner, const CQN_WideString& title,
                                            const CQN_WideString& group, const CQN_WideStringList& patterns,
                                            bool allFiles, bool eachPatternAlone = false);

/// Reads the registration marks on a thread of its own while the
/// "Scanning..." progress window shows over the owner; the driver reports
/// to that window meanwhile. Returns once the thread has ended; true when
/// the marks were read.
[[nodiscard]] bool ReadMarksWithProgress(CQN_VeskDevice& driver, CQN_VeskRegMarksBase& marks,
                                         CQN_Dialog* owner);
/// The same in a progress window of the caller's kind.
[[nodiscard]] bool ReadMarksWithProgress(CQN_VeskDevice& driver, CQN_VeskRegMarksBase& marks, CQN_Dialog* owner,
                                         CQN_VeskProgressDialog& progress);
