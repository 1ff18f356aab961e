// Start-up: the command line, the language code of the setup file and the
// exit code of a failed start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "app/Application.h"

namespace {

std::string TempFile(const char* name)
{
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    std::ofstream(path) << "x";
    return path;
}

} // namespace

TEST(CommandLineTest, ChoosesTheActionByItsArguments)
{
    using Kind = CQN_VeskCommandLine::Kind;
    const std::string saved = TempFile("Design.vdn6");
    const std::string older = TempFile("Older.VSKF5");
    const std::string newest = TempFile("Newest.vskf7");
    const std::string picture = TempFile("Picture.svg");
    struct Case
    {
        std::vector<std::string> arguments;
        Kind kind;
        std::string path;
    };
    for (const auto& [arguments, kind, path] : std::initializer_list<Case>{
             {{"vardeno"}, Kind::None, ""},
             {{"vardeno", saved}, Kind::OpenProject, saved},      // the extension the program saves
             {{"vardeno", older}, Kind::OpenProject, older},      // extensions ignore case
             {{"vardeno", newest}, Kind::None, ""},               // not a bare-path extension
             {{"vardeno", "/missing/a.vdn6"}, Kind::None, ""},    // missing files do nothing
             {{"vardeno", "/o", newest}, Kind::OpenAnyProject, newest},
             {{"vardeno", "/O", newest}, Kind::None, ""},         // switches compare exactly
             {{"vardeno", "/ii", saved}, Kind::ReadIntoCurrent, saved},
             {{"vardeno", "/ii", picture}, Kind::ImportIntoCurrent, picture},
             {{"vardeno", "/ii", "a.pdf"}, Kind::None, ""},
             {{"vardeno", "/i", "shape"}, Kind::ImportNamed, "shape"},
             {{"vardeno", "/i", "../../etc/passwd"}, Kind::None, ""}, // names never leave the folder
             {{"vardeno", "/i", ".."}, Kind::None, ""},
         }) {
        const CQN_VeskCommandLine line = ParseCommandLine(arguments);
        EXPECT_EQ(line.kind, kind) << arguments.back();
        EXPECT_EQ(line.path, path) << arguments.back();
    }
}

TEST(LanguageCodeTest, StopsAtTheFirstByteThatCannotBeInAFileName)
{
    for (const auto& [bytes, code] : std::initializer_list<std::pair<std::string_view, std::string>>{
             {"de_DE\r\n", "de_DE"},
             {"pt-BR", "pt-BR"},
             {"fr/../../x", "fr"},
             {"abcdefghijklmn", "abcdefghij"}, // ten bytes at most
             {"\nen", ""},
             {"", ""},
         })
        EXPECT_EQ(LanguageCodeFromSetupFile(bytes), code) << bytes;
}

namespace {
int g_exitCode = -1;
}

TEST(ApplicationTest, FailedStartUpEndsWithNonZeroCodeAndRunsTheExitStep)
{
    // No data folder can be made below a plain file.
    const std::string blocker = TempFile("not-a-folder");
    const std::string documents = std::getenv("XDG_DOCUMENTS_DIR");
    setenv("XDG_DOCUMENTS_DIR", (blocker + "/Documents").c_str(), 1);
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    CQN_VeskApplicationHooks hooks;
    hooks.onExit = [](int code) { g_exitCode = code; };
    hooks.shutdownInterface = false;
    hooks.runEventLoop = false;
    const int code = RunApplication(1, argv, hooks);
    EXPECT_EQ(code, static_cast<int>(ExitCode::FoldersFailed));
    EXPECT_EQ(g_exitCode, code);

    // With its folders the same start-up succeeds.
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    g_exitCode = -1;
    EXPECT_EQ(RunApplication(1, argv, hooks), 0);
    EXPECT_EQ(g_exitCode, 0);
}
