#pragma once
/// The vector exporters of the main window by file extension (without the
/// dot): SVG, and whatever further formats the program registers at start-up
/// (PDF, FCM, G-code, plot files). Picture exports need no entry: the render
/// writers always serve them. A format without an exporter is not offered.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/ObjectExporter.h"

class CQN_VeskExporterRegistry
{
public:
    using Factory = std::function<std::unique_ptr<CQN_VeskObjectExporter>()>;
    void Register(const std::vector<std::string>& extensions, Factory factory);
    /// A new exporter for the extension (any case), or null.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectExporter> Create(const std::string& extension) const;
    [[nodiscard]] bool Knows(const std::string& extension) const;

private:
    std::map<std::string, Factory> factories_;
};

/// The exporters this build has.
void RegisterExporters(CQN_VeskExporterRegistry& exporters);
