#pragma once
/// The program's start-up, run and exit. `RunApplication` is the whole of
/// main: it starts the interface, prepares the folders, registers the file
/// formats, builds the main window, handles the command line, runs the event
/// loop and shuts down. The exit step runs also when start-up failed, and the
/// process then ends with a non-zero code.

#include <string>
#include <string_view>
#include <vector>

#include "app/ProjectFiles.h"
#include "formats/ObjectImporter.h"

/// Exit codes of the process.
enum class ExitCode : int { Ok = 0, InterfaceFailed = 2, FoldersFailed = 3, WindowFailed = 4 };

/// What the command line asks for. Only the first two arguments after the
/// program count; switches compare exactly.
struct CQN_VeskCommandLine
{
    enum class Kind { None, OpenProject, OpenAnyProject, ReadIntoCurrent, ImportIntoCurrent, ImportNamed };
    Kind kind = Kind::None;
    std::string path; ///< the file, or for ImportNamed the plain name given
};

/// Reads the arguments (argv[0] is the program). A bare path opens when it
/// names an existing file of a project extension; "/o" opens any path; "/ii"
/// reads a project into the current document or imports an SVG; "/i" names
/// an SVG of the import folder, refused when the name is not a plain file
/// name (no folder part, not "." or "..").
[[nodiscard]] CQN_VeskCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

/// The language code at the start of "Setup_Lang.xml": up to ten bytes, cut
/// at the first byte that is not a letter, "_" or "-", so that the code is
/// safe inside file names. Empty when the file starts with anything else.
[[nodiscard]] std::string LanguageCodeFromSetupFile(std::string_view bytes);

/// Fills the importers and project file functions with what this build has.
void RegisterAppServices(CQN_ImporterRegistry& importers, CQN_VeskProjectFiles& projectFiles);
/// The path operations' builders that live above them: the offset builder
/// of derived shapes and the tracer that offsets (and the 3D extrude) use
/// for pictures. Rhinestone layouts are not built yet, so no stone splitter
/// is registered and break apart leaves layouts whole.
void RegisterPathOperationServices();

/// Hooks of start-up for tests: the exit step, called once whatever happened.
struct CQN_VeskApplicationHooks
{
    void (*onExit)(int code) = nullptr;
    /// Tests keep the toolkit running for the tests that follow.
    bool shutdownInterface = true;
    /// Tests stop before the event loop: start-up then ends with the exit step.
    bool runEventLoop = true;
};

/// The program: answers the process's exit code.
int RunApplication(int argc, char** argv, const CQN_VeskApplicationHooks& hooks = {});
