#pragma once
/// The verbs of vardeno-probe, a developer's tool that drives the real
/// libraries without a window. Each tools/probe/Verbs<Name>.cpp defines
/// RegisterProbeVerbs_<Name>(ProbeVerbs&); the build calls them all.

#include "app/Application.h"
#include "foundation/files/AppFolders.h"
#include "model/font/FontSet.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQN_ImporterRegistry;
class CQN_VeskObject;

struct ProbeContext
{
    std::vector<std::string> args; ///< the words after the verb
    std::ostream& out;
    std::ostream& err;
    /// The importers the program registered, as the window has them.
    const CQN_ImporterRegistry* importers = nullptr;
};

/// A verb answers 0 on success or 1 after writing a clear message to err.
using ProbeVerb = std::function<int(ProbeContext&)>;

class ProbeVerbs
{
public:
    void Add(const std::string& name, const std::string& usage, ProbeVerb verb)
    {
        verbs_[name] = Entry{usage, std::move(verb)};
    }

    struct Entry
    {
        std::string usage;
        ProbeVerb run;
    };
    const std::map<std::string, Entry>& All() const { return verbs_; }

private:
    std::map<std::string, Entry> verbs_;
};

void RegisterProbeVerbsAll(ProbeVerbs& registry);

/// An SVG file's design as the window's import step builds it, at the probe's
/// 96 user units to the inch (the resolution option set so) and in the file's
/// own coordinates, as an import from the command line keeps them. Null with
/// the importer's status when the file gives nothing.
std::unique_ptr<CQN_VeskObject> ImportSvgDesign(const ProbeContext& c, const std::string& path,
                                                std::int32_t& status);

/// The program's fonts, loaded as start-up loads them and lent to the
/// importers for the life of a verb, so that text comes in as outlines. They
/// are loaded when something first asks for them: a file without text is
/// imported without them.
struct StartupFonts
{
    StartupFonts()
    {
        SetProcessFontSetFilledOnUse(&fonts, [](FontSet& set) { LoadStartupFonts(set, GetAppFolders()); });
    }
    ~StartupFonts() { SetProcessFontSet(nullptr); }
    StartupFonts(const StartupFonts&) = delete;
    StartupFonts& operator=(const StartupFonts&) = delete;
    FontSet fonts;
};
