// vardeno-probe VERB [ARGS...]: runs one verb and exits 0, or 1 with a message.
#include "ProbeVerbs.h"

#include "app/Application.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    // The program's own services, so that shapes derived from line fills,
    // rhinestones and offsets are built and cut as in the window.
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    ProbeVerbs verbs;
    RegisterProbeVerbsAll(verbs);
    if (argc < 2 || std::string(argv[1]) == "help" || std::string(argv[1]) == "--help") {
        std::cout << "usage: vardeno-probe VERB [ARGS...]\n\nverbs:\n";
        for (const auto& [name, entry] : verbs.All())
            std::cout << "  " << name << " " << entry.usage << "\n";
        return argc < 2 ? 1 : 0;
    }
    const auto found = verbs.All().find(argv[1]);
    if (found == verbs.All().end()) {
        std::cerr << "vardeno-probe: unknown verb '" << argv[1] << "' (try 'vardeno-probe help')\n";
        return 1;
    }
    ProbeContext context{{argv + 2, argv + argc}, std::cout, std::cerr, &importers};
    try {
        return found->second.run(context) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "vardeno-probe: " << argv[1] << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << "vardeno-probe: " << argv[1] << ": unexpected failure\n";
    }
    return 1;
}
