// The batch conversion of SVG files into FCM files.
#include "formats/fcm/FcmBatchConverter.h"

#include "formats/ObjectExporter.h"
#include "formats/fcm/ExporterFcm.h"
#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

bool IsSvgFileName(const CQN_FilePath& path)
{
    std::string extension = path.GetExtension();
    // tolower takes an unsigned char value because a negative char, such as a byte of a non-ASCII
    // UTF-8 name, would be undefined behaviour.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "svg" || extension == "svgz";
}

FcmBatchConverter::FcmBatchConverter(FcmBatchSettings settings, CQN_FilePath outputFolder)
    : settings_(std::move(settings)), outputFolder_(std::move(outputFolder))
{
}

bool FcmBatchConverter::ConvertFileToFcm(const CQN_FilePath& source, std::size_t index)
{
    // The callback runs before any check, so a file that is refused below has still been announced
    // with its index.
    if (settings_.onFile != nullptr)
        settings_.onFile(index, source, settings_.userData);
    if (!IsSvgFileName(source)) {
        ++failed_;
        return false;
    }
    CQN_VeskObjectImporterSvg importer;
    std::unique_ptr<CQN_VeskObject> object = importer.Import(source, 0);
    if (object == nullptr) {
        ++failed_;
        return false;
    }
    CQN_FilePath output;
    if (settings_.preserveStructure)
        MirrorOutputPath(RootOf(source), source, output);
    else
        output.SetFolderAndName(source.GetFileName(), outputFolder_.GetPathUtf8());
    output.SetExtension("fcm");
    CQN_VeskExportOptions options;
    CQN_VeskObjectExporterFcm exporter;
    // A failed export is added to failed_ but the method still returns true, so only the count
    // tells a caller that the FCM file was not written.
    if (!exporter.ExportObject(object.get(), output, options))
        ++failed_;
    return true;
}

const CQN_FilePath& FcmBatchConverter::RootOf(const CQN_FilePath& source) const
{
    // The first folder that matches wins, so with nested archive folders their order in the list
    // decides which root applies.
    for (const CQN_FilePath& folder : settings_.archiveFolders) {
        std::string text = folder.GetPathUtf8();
        // Comparing with the separator on the end keeps /tmp/a from claiming /tmp/ab/x.svg.
        AddTrailingSeparator(text);
        if (source.GetPathUtf8().starts_with(text))
            return folder;
    }
    return settings_.rootFolder;
}

void FcmBatchConverter::MirrorOutputPath(const CQN_FilePath& root, const CQN_FilePath& source,
                                         CQN_FilePath& result) const
{
    std::string rootText = root.GetPathUtf8();
    AddTrailingSeparator(rootText);
    const std::string& sourceText = source.GetPathUtf8();
    // A source outside the root keeps only its name.
    const std::string relative = sourceText.starts_with(rootText) ? sourceText.substr(rootText.size())
                                                                  : source.GetFileName();
    // With root /in, source /in/a/x.svg and output folder /out, the relative part is a/x.svg and
    // the result /out/a/x.svg. The extension is still the source's here; ConvertFileToFcm changes
    // it afterwards.
    result = outputFolder_;
    result.AppendComponent(relative);
    // Every missing level is made, so files two folders down are written too.
    const std::filesystem::path folder = std::filesystem::path(result.GetPathUtf8()).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        // This call sets the error anew, so a "not found" left by the directory test above is not
        // mistaken for a failed creation.
        std::filesystem::create_directories(folder, error);
        if (error)
            SetLastFileError(error.value());
    }
}

std::size_t FcmBatchConverter::ConvertAll(const std::vector<CQN_FilePath>& files)
{
    // Counting restarts with each run, while direct calls of ConvertFileToFcm keep adding to the
    // same counter.
    failed_ = 0;
    if (settings_.onBegin != nullptr)
        settings_.onBegin(files.size(), settings_.userData);
    // A failed file does not end the run; its result is dropped because failed_ already holds it.
    for (std::size_t i = 0; i < files.size(); ++i)
        (void)ConvertFileToFcm(files[i], i);
    if (settings_.onEnd != nullptr)
        settings_.onEnd(settings_.userData);
    return failed_;
}
