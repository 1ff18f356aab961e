#pragma once
/// The program's start-up, run and exit. `RunApplication` is the whole of
/// main: it takes the application object, starts the interface, and hands
/// over to the object's three steps: initialise (folders, setup files, the
/// cutter catalogue, the options and the edition's defaults), run (the
/// splash, the update check, the main window, the command line and the event
/// loop) and exit. The exit step runs also when start-up failed, and the
/// process then ends with a non-zero code.

#include <string>
#include <string_view>
#include <vector>

#include "app/ProjectFiles.h"
#include "formats/ObjectImporter.h"

/// Exit codes of the process.
enum class ExitCode : int { Ok = 0, InterfaceFailed = 2, FoldersFailed = 3, WindowFailed = 4, InitializeFailed = 5 };

/// What the command line asks for. Only the first two arguments after the
/// program count; switches compare exactly.
class CQN_AppFolders;
class FontSet;
class FontPackageReader;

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
class CQN_VeskWorkspaceUI;
/// Does what the command line asks of the main window, once it is shown.
void HandleCommandLine(CQN_VeskWorkspaceUI& window, const CQN_VeskCommandLine& line);

/// Fills the importers and project file functions with what this build has.
void RegisterAppServices(CQN_ImporterRegistry& importers, CQN_VeskProjectFiles& projectFiles);

/// The fonts of a run as start-up loads them: the downloaded and the user's
/// own font files, the installed system fonts and the program's own, sorted.
void LoadStartupFonts(FontSet& fonts, const CQN_AppFolders& folders, FontPackageReader* packages = nullptr);
/// The path operations' builders that live above them: the offset and
/// line-fill builders of derived shapes, the tracer that offsets (and the 3D
/// extrude) use for pictures, and the stone placement, builder and splitter
/// of rhinestone layouts.
void RegisterPathOperationServices();

/// Hooks of start-up for tests: the exit step, called once whatever happened.
struct CQN_VeskApplicationHooks
{
    void (*onExit)(int code) = nullptr;
    /// Tests keep the toolkit running for the tests that follow.
    bool shutdownInterface = true;
    /// Tests stop before the event loop: start-up then ends with the exit step.
    bool runEventLoop = true;
    /// Tests give the window their seams as soon as it is made, before the
    /// command line is handled.
    void (*onWindowMade)(CQN_VeskWorkspaceUI& window) = nullptr;
    /// Tests look at the window once start-up is done, before the event loop.
    void (*onStarted)(CQN_VeskWorkspaceUI& window) = nullptr;
};

/// The process's application object: its three steps and what they share.
/// GetApplication makes it on first use with the program's own steps; the
/// entry point deletes it after the exit step (ReleaseApplication). Tests may
/// replace the steps before RunApplication.
class CQN_Application
{
public:
    using InitializeStep = bool (*)(CQN_Application& app);
    using RunStep = int (*)(CQN_Application& app);
    using ExitStep = void (*)(CQN_Application& app);

    virtual ~CQN_Application() = default;
    /// The object's own start-up, run once by InitApplication; true.
    virtual bool Initialize() { return true; }
    [[nodiscard]] bool IsInitialized() const { return initialized_; }

    InitializeStep initialize = nullptr;
    RunStep run = nullptr;
    ExitStep exit = nullptr;

    /// The command line, argv[0] first.
    std::vector<std::string> arguments;
    int argc = 0;
    char** argv = nullptr;
    /// What the process answers; a failing step sets its code.
    int exitCode = 0;
    CQN_VeskApplicationHooks hooks;

private:
    friend bool InitApplication(CQN_Application& app);
    bool initialized_ = false;
};

/// The application object, made on the first call with the program's steps.
[[nodiscard]] CQN_Application* GetApplication();
/// Deletes the object; the next GetApplication makes a new one.
void ReleaseApplication();
/// Starts the interface and runs the object's Initialize once; false when
/// the interface cannot start.
[[nodiscard]] bool InitApplication(CQN_Application& app);

/// The program: answers the process's exit code.
int RunApplication(int argc, char** argv, const CQN_VeskApplicationHooks& hooks = {});
