#pragma once
/// The work step of the main window's import job, free of any window, so
/// that the window, the probe and the tests import a file alike: the
/// importer that the pattern chooses, with the window's defaults (a PDF's
/// page from the flags, the PDF fallbacks of Illustrator and EPS files).

#include "formats/ObjectImporter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CQN_FilePath;
class CQN_VeskObject;

/// The job pattern that File > Import takes a design file of this
/// lower-case extension by ("*.pes" for a PEC file, "*.pdf", "*.mtc"), or
/// empty for what it does not import through a job: projects, SVG, PNG and
/// other pictures, and unknown extensions.
[[nodiscard]] std::string ImportJobPattern(const std::string& extension);

/// What an SVG import found of a registration-mark frame: the margins from
/// the design to the frame on each side, in inches.
struct CQN_ImportedFrame
{
    bool found = false;
    double left = 0, top = 0, right = 0, bottom = 0;
};

/// Imports the file with the importer of the pattern. For "*.pdf" and
/// "*.mtc" the flags are the page, counted from 0. An Illustrator file that
/// yields nothing, and an EPS file that holds a PDF (status 12), import as
/// page 0 of a PDF. `status` receives the importer's status of a failed
/// import (`kImportTooLarge` for a file past the budget, `kImportCancelled`
/// when the cancel check, which every importer made here is given, ended it).
/// For "*.svg", `frame` (when given) receives the file's frame margins.
[[nodiscard]] std::unique_ptr<CQN_VeskObject>
RunImportStep(const CQN_ImporterRegistry& importers, const CQN_FilePath& path, const std::string& pattern,
              unsigned flags, std::int32_t& status, const std::function<bool()>& cancelled = {},
              CQN_ImportedFrame* frame = nullptr);
