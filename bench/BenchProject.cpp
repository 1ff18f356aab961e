// Speed goals of project files: opening a large design costs little more
// than parsing its XML (our parser and xmllint alike), saving no more than
// opening, and both grow in proportion to the design, for layers of circles
// and for the curved paths of one import.
#include "BenchSuite.h"
#include "BenchDesigns.h"
#include "BenchPrograms.h"

#include "project/VskfFront.h"
#include "project/legacy/VskfLegacy.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"

#include "foundation/xml/XmlReader.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

/// What the design holds: circles in layers of 100, or the curved outlines
/// of one import.
enum class Design { Circles, ImportedCurves };

/// A document with `count` small curved shapes.
std::unique_ptr<CQN_VeskDocument> MakeDesign(int count, Design design = Design::Circles)
{
    auto document = std::make_unique<CQN_VeskDocument>();
    CQN_VeskPage* page = document->AppendPage(std::make_unique<CQN_VeskPage>(document.get()));
    document->SetCurrentPage(page);
    if (design == Design::ImportedCurves) {
        // The whole import arrives as one object and goes straight under the root, without the
        // layers used for circles.
        if (std::unique_ptr<CQN_VeskObject> imported = benchdesigns::ImportedCurves(count))
            page->GetRoot()->AddChild(std::move(imported));
        return document;
    }
    std::unique_ptr<CQN_VeskObjectGroupFolder> layer;
    for (int i = 0; i < count; ++i) {
        if (!layer)
            layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        // A grid of 100 columns, 20 units apart, with circles 10 wide so that neighbours do not
        // touch. The integer division picks the row: shape 250 lands at x = 1000, y = 40.
        const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
        shape->GetPathList().AddCircle({x, y, x + 10, y + 10});
        layer->AddChild(std::move(shape));
        // A layer is handed over when it is full or the shapes run out. Moving it leaves the
        // pointer null, which makes the next pass start a new layer; 2,000 shapes give 20 layers
        // and 20,000 give 200.
        if (layer->GetChildCount() == 100 || i + 1 == count)
            page->GetRoot()->AddChild(std::move(layer));
    }
    return document;
}

/// The files of one goal, in a private temporary folder of their own that is
/// removed with them when the goal ends.
class ProjectFiles
{
public:
    // The process id in the name keeps two benches running at once out of each other's files.
    ProjectFiles()
        : folder_(std::filesystem::temp_directory_path() /
                  ("vardeno-bench-project-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder_);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
    ~ProjectFiles()
    {
        // With an error code the removal reports failure without throwing a filesystem error,
        // which must not leave a destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would delete the
    // files under the other.
    ProjectFiles(const ProjectFiles&) = delete;
    ProjectFiles& operator=(const ProjectFiles&) = delete;

    // Delegating creates the folder first. From then on the object counts as constructed, so the
    // destructor removes the folder even if the rest of this constructor throws.
    explicit ProjectFiles(Design design) : ProjectFiles() { design_ = design; }
    /// Files of an older version, by their extension ("vskf3").
    explicit ProjectFiles(std::string extension) : ProjectFiles()
    {
        // The older formats are registered before any file of this object can be written or read.
        RegisterLegacyProjectFormats23();
        extension_ = std::move(extension);
    }

    [[nodiscard]] Design Kind() const { return design_; }

    // Only composes a name, such as bench-project-2000.vdn6, and creates nothing. The extension in
    // it is the one thing handed to the writer and reader that differs between versions.
    std::string ScratchFile(int count) const
    {
        return (folder_ / ("bench-project-" + std::to_string(count) + "." + extension_)).string();
    }

    /// The design saved once, for the readers to open.
    const std::string& SavedDesign(int count)
    {
        // An empty string means not saved yet. Map entries stay where they are when others are
        // added, so the returned reference remains valid while further counts are saved.
        auto& path = saved_[count];
        if (path.empty()) {
            path = ScratchFile(count);
            auto document = MakeDesign(count, design_);
            (void)CQN_VeskVskfWriter().Write(CQN_FilePath(path), *document,
                                             VskfWritePagePreview | VskfWriteNoPreview);
        }
        return path;
    }

private:
    std::filesystem::path folder_;
    // The count alone is enough as key, because one object keeps to one design and one extension.
    std::map<int, std::string> saved_;
    Design design_ = Design::Circles;
    std::string extension_ = "vdn6";
};

// The file is made before the clock starts, so building and saving the design are not counted.
// Each timed run fills a new document and also destroys it, so no run profits from an earlier one.
double OpenSeconds(ProjectFiles& files, int count)
{
    const std::string& path = files.SavedDesign(count);
    return BenchSuite::Seconds([&] {
        CQN_VeskDocument document;
        (void)CQN_VeskVskfReader().Read(CQN_FilePath(path), document, 0);
    });
}

// Given the same files object and count as OpenSeconds, this reads the very same file, which makes
// the two times comparable.
double ParseSeconds(ProjectFiles& files, int count)
{
    const std::string& path = files.SavedDesign(count);
    return BenchSuite::Seconds([&] {
        CQN_XmlReader reader;
        (void)reader.LoadFromFile(CQN_FilePath(path));
    });
}

/// xmllint checking the file without building anything; negative when it
/// fails.
double XmllintSeconds(ProjectFiles& files, int count)
{
    // The argument list, and with it the saved file, is complete before the process is started, so
    // only xmllint's own run is timed.
    return benchprograms::Seconds({"xmllint", "--noout", files.SavedDesign(count)});
}

// Builds its own document outside the timing and does not touch the saved designs, hence the const
// reference.
double SaveSeconds(const ProjectFiles& files, int count)
{
    auto document = MakeDesign(count, files.Kind());
    // The added suffix keeps this output apart from the file SavedDesign writes for the same
    // count.
    const std::string path = files.ScratchFile(count) + ".saved.vdn6";
    return BenchSuite::Seconds([&] {
        (void)CQN_VeskVskfWriter().Write(CQN_FilePath(path), *document, VskfWritePagePreview | VskfWriteNoPreview);
    });
}

} // namespace

void RegisterBench_Project(BenchSuite& suite)
{
    suite.Add("project: opening 20,000 shapes against parsing the file alone", 3.0, [] {
        ProjectFiles files;
        // Held in a variable because the order in which function arguments are evaluated is not
        // fixed. This way opening is measured first, and parsing then finds the file already
        // saved.
        const double open = OpenSeconds(files, 20000);
        return BenchSuite::TimeRatio(open, "opening", ParseSeconds(files, 20000), "parsing");
    });
    suite.Add("project: saving 20,000 shapes against opening them", 1.0, [] {
        ProjectFiles files;
        const double save = SaveSeconds(files, 20000);
        return BenchSuite::TimeRatio(save, "saving", OpenSeconds(files, 20000), "opening");
    });
    // Growth in proportion gives a ratio near 10, so 15 leaves room for noise, while quadratic
    // growth would give about 100.
    suite.Add("project: opening ten times the shapes (2,000 to 20,000)", 15.0, [] {
        ProjectFiles files;
        const double large = OpenSeconds(files, 20000);
        return BenchSuite::TimeRatio(large, "20,000", OpenSeconds(files, 2000), "2,000");
    });
    suite.Add("project: saving ten times the shapes (2,000 to 20,000)", 15.0, [] {
        ProjectFiles files;
        const double large = SaveSeconds(files, 20000);
        return BenchSuite::TimeRatio(large, "20,000", SaveSeconds(files, 2000), "2,000");
    });
    suite.Add("project: opening a version-3 file of 20,000 shapes against parsing the file alone", 3.0, [] {
        ProjectFiles files("vskf3");
        const double open = OpenSeconds(files, 20000);
        return BenchSuite::TimeRatio(open, "opening", ParseSeconds(files, 20000), "parsing");
    });
    suite.Add("project: opening a version-3 file of ten times the shapes (2,000 to 20,000)", 15.0, [] {
        ProjectFiles files("vskf3");
        const double large = OpenSeconds(files, 20000);
        return BenchSuite::TimeRatio(large, "20,000", OpenSeconds(files, 2000), "2,000");
    });
    suite.Add("project: opening 20,000 curved paths of one import against xmllint --noout", 2.0, [] {
        ProjectFiles files(Design::ImportedCurves);
        // The baseline is negative when xmllint fails. Dividing by it would give a negative ratio
        // below the limit, so that case returns 1e9 instead and opening is not measured.
        const double baseline = XmllintSeconds(files, 20000);
        return baseline > 0 ? BenchSuite::TimeRatio(OpenSeconds(files, 20000), "opening", baseline, "xmllint")
                            : 1e9;
    });
    suite.Add("project: opening ten times the curved paths of one import (20,000 to 200,000)", 12.0, [] {
        ProjectFiles files(Design::ImportedCurves);
        // The larger design is timed first; both files lie in the same folder under names that
        // differ by count.
        const double large = OpenSeconds(files, 200000);
        return BenchSuite::TimeRatio(large, "200,000", OpenSeconds(files, 20000), "20,000");
    });
    suite.Add("project: saving ten times the curved paths of one import (2,000 to 20,000)", 15.0, [] {
        ProjectFiles files(Design::ImportedCurves);
        const double large = SaveSeconds(files, 20000);
        return BenchSuite::TimeRatio(large, "20,000", SaveSeconds(files, 2000), "2,000");
    });
}
