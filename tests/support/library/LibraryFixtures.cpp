/*
 * Supplies the library tests with a folder layout, SVG designs, text file access and package
 * specs. PackageSpec draws on the others: TinyPng gives the preview, and SquareSvg the contents
 * for kinds other than fonts and patterns. Nothing is kept between calls except the constant
 * picture bytes; the state lies in the files below the caller's root.
 */
#include "library/LibraryFixtures.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace libraryfixtures {

CQN_AppFolders MakeFolders(const std::string& root)
{
    namespace fs = std::filesystem;
    // Deletes whatever an earlier run left below the root, so the root must be a folder whose
    // contents can be lost.
    fs::remove_all(root);
    CQN_AppFolders folders;
    // Each folder is created, parents included, before it is registered, so code given these
    // folders finds them on disk.
    const auto slot = [&](AppFolder which, const std::string& name) {
        const std::string path = root + "/" + name;
        fs::create_directories(path);
        folders.Set(which, CQN_FilePath(path));
    };
    slot(AppFolder::UserData, "user");
    slot(AppFolder::Data, "user/Data");
    slot(AppFolder::Designs, "user/My Designs");
    slot(AppFolder::DesignDownloads, "user/Design Downloads");
    slot(AppFolder::FontDownloads, "user/Font Downloads");
    slot(AppFolder::PatternDownloads, "user/Pattern Downloads");
    slot(AppFolder::ProjectDownloads, "user/Project Downloads");
    slot(AppFolder::FirstDesignShop, "user/Shop Designs");
    slot(AppFolder::SecondDesignShop, "user/Web Designs");
    slot(AppFolder::Fonts, "user/My Fonts");
    slot(AppFolder::Patterns, "user/My Patterns");
    slot(AppFolder::Mats, "user/My Mats");
    slot(AppFolder::Projects, "user/My Projects");
    slot(AppFolder::ShapeProjects, "user/KWD Projects");
    // These two lie beside the user folder, not in it, so a scan of the user data does not meet
    // them.
    slot(AppFolder::Test, "tmp/dtest");
    slot(AppFolder::ProcessAssets, "tmp/assets");
    return folders;
}

std::string SquareSvg(const std::string& title, const std::vector<std::string>& keywords)
{
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"1in\" viewBox=\"0 0 96 96\">\n"
                      "  <path id=\"square\" d=\"M 0 0 L 96 0 L 96 96 L 0 96 Z\" fill=\"#ff0000\"/>\n";
    // Either a title or one keyword is enough to bring in the element; with neither, the design
    // carries no metadata at all. The strings go in as they are, so they must already be valid as
    // attribute text, without quotes, ampersands or angle brackets.
    if (!title.empty() || !keywords.empty()) {
        svg += "  <vesk_meta title=\"" + title + "\" artist=\"\" category=\"\" description=\"\"><keywords>";
        for (const auto& keyword : keywords)
            svg += "<kw val=\"" + keyword + "\"/>";
        svg += "</keywords></vesk_meta>\n";
    }
    return svg + "</svg>\n";
}

void WriteText(const CQN_FilePath& path, const std::string& text)
{
    std::ofstream out(path.GetPathUtf8(), std::ios::binary);
    out << text;
}

std::string ReadText(const CQN_FilePath& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path.GetPathUtf8(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::uint8_t> TinyPng()
{
    // 2 x 2 RGB, every pixel white (made with ImageMagick).
    static const std::uint8_t png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a,
        0x73, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xfc, 0xff, 0xff, 0x3f,
        0x03, 0x03, 0x03, 0x13, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x00, 0x24, 0x06, 0x03, 0x01, 0xbd,
        0x1e, 0xe3, 0xba, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return {std::begin(png), std::end(png)};
}

std::string_view MagicOf(DigiKind kind)
{
    // Monogram packages share the magic of every kind not named here.
    switch (kind) {
    case DigiKind::Design: return "DVESK";
    case DigiKind::Font: return "FVESK";
    case DigiKind::Pattern: return "PVESK";
    default: return "MVESK";
    }
}

DigiPackageSpec PackageSpec(DigiKind kind, const std::string& title, std::uint32_t id)
{
    DigiPackageSpec spec;
    spec.kind = kind;
    spec.fileId = id;
    // A pattern takes two ids in a row: id 10 also uses 11, so patterns that must not overlap need
    // ids at least two apart.
    spec.secondId = kind == DigiKind::Pattern ? id + 1 : 0;
    spec.title = CQN_WideString(title);
    spec.artist = CQN_WideString("Ann");
    spec.category = CQN_WideString("Cards");
    spec.keywords = {CQN_WideString("one"), CQN_WideString("two")};
    spec.preview = TinyPng();
    std::string contents;
    // Font contents are only a line of text that differs by title, not a loadable font. A
    // pattern's contents are the same PNG as its preview. The square is made without title or
    // keywords, so these stand in the spec alone.
    switch (kind) {
    case DigiKind::Font: contents = "font bytes of " + title; break;
    case DigiKind::Pattern: contents.assign(spec.preview.begin(), spec.preview.end()); break;
    default: contents = SquareSvg(); break;
    }
    spec.contents.assign(contents.begin(), contents.end());
    return spec;
}

} // namespace libraryfixtures
