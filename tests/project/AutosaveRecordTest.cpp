// Autosave records of project pages read back in a later run of the program:
// the pictures and patterns the pages hold come back from the record's own
// copies, once the run that made them and the user's files are gone.

#include "project/ProjectPageCodec.h"

#include "document/Document.h"
#include "document/autosave/Autosave.h"
#include "document/page/Page.h"
#include "foundation/files/AppFolders.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/group/ObjectRoot.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/pattern/PatternFill.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "project-recovery-tests" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

/// The process asset folder of another run for the life of the object.
class RunAssets
{
public:
    explicit RunAssets(const fs::path& folder) : before_(GetAppFolders().Get(AppFolder::ProcessAssets))
    {
        fs::create_directories(folder);
        GetAppFolders().Set(AppFolder::ProcessAssets, CQN_FilePath(folder.string()));
    }
    ~RunAssets() { GetAppFolders().Set(AppFolder::ProcessAssets, before_); }
    RunAssets(const RunAssets&) = delete;
    RunAssets& operator=(const RunAssets&) = delete;

private:
    CQN_FilePath before_;
};

CQN_Image Picture(int width, int height, std::uint8_t red)
{
    CQN_Image picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int i = 0; i < width * height; ++i) {
        picture.Pixels()[i * 3] = red;
        picture.Pixels()[i * 3 + 1] = 10;
        picture.Pixels()[i * 3 + 2] = 20;
    }
    return picture;
}

} // namespace

TEST(ProjectRecovery, PicturesAndPatternsComeBackFromTheRecordInALaterRun)
{
    RegisterProjectPageCodec();
    const fs::path root = Scratch("later-run");
    const fs::path users = root / "users.png";
    const CQN_Image userPicture = Picture(3, 2, 200);
    ASSERT_TRUE(PngWriteToFile(3, 2, 24, userPicture.Pixels(), users.string()));

    CQN_FilePath record(root.string() + "/record");
    // The document of the run that dies is never closed: its record stays.
    CQN_VeskDocument document;
    {
        // That run's pictures live in its own asset folder.
        RunAssets dying(root / "Assets" / "100");
        CQN_VeskPage* page = document.AddNewPage();
        auto image = std::make_unique<CQN_VeskObjectImage>();
        ASSERT_TRUE(image->LoadFromFile(CQN_FilePath(users.string())));
        ASSERT_TRUE(page->GetRoot()->AddChild(std::move(image)));

        const CQN_Image patternPicture = Picture(2, 1, 90);
        PatternFill pattern;
        ASSERT_TRUE(pattern.StoreData(PngEncodeToMemory(patternPicture), 2, patternPicture, false));
        pattern.pixel_width = 2;
        pattern.pixel_height = 1;
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->path_list.AddRect(0, 0, 96, 96);
        ASSERT_TRUE(shape->SetPatternFill(&pattern));
        shape->SetFillType(FillType::Pattern);
        ASSERT_TRUE(page->GetRoot()->AddChild(std::move(shape)));

        document.autosave_folder = record;
        CQN_VeskAutosave autosave(&document);
        ASSERT_TRUE(autosave.WriteSnapshot(true));
    }
    // The next start removes the dead run's folder; the user's file is gone too.
    fs::remove_all(root / "Assets" / "100");
    fs::remove(users);

    RunAssets next(root / "Assets" / "200");
    CQN_VeskDocument recovered;
    const bool read = CQN_VeskAutosave::ReadRecord(record, recovered);
    document.autosave_folder = CQN_FilePath();
    ASSERT_TRUE(read);
    ASSERT_EQ(recovered.PageCount(), 1u);
    const CQN_VeskObject* pageRoot = recovered.GetPage(0)->GetRoot();
    ASSERT_EQ(pageRoot->GetChildCount(), 2u);

    const auto* image = dynamic_cast<const CQN_VeskObjectImage*>(pageRoot->GetChild(0));
    ASSERT_NE(image, nullptr);
    CQN_Image decoded;
    ASSERT_TRUE(image->DecodeStoredImage(decoded));
    ASSERT_EQ(decoded.Width(), 3);
    ASSERT_EQ(decoded.Height(), 2);
    EXPECT_EQ(decoded.Pixels()[0], 200);
    EXPECT_TRUE(fs::path(image->GetStoredFile().GetPathUtf8())
                    .string()
                    .rfind((root / "Assets" / "200").string(), 0) == 0)
        << "the picture is a file of this run: " << image->GetStoredFile().GetPathUtf8();

    const CQN_VeskObject* shape = pageRoot->GetChild(1);
    ASSERT_TRUE(shape->side.Get().pattern_fill);
    CQN_Image tile;
    ASSERT_TRUE(shape->side.Get().pattern_fill->DecodeImage(tile));
    ASSERT_EQ(tile.Width(), 2);
    EXPECT_EQ(tile.Pixels()[0], 90);
    EXPECT_TRUE(shape->side.Get().pattern_fill->stored_file.GetPathUtf8().rfind(
                    (root / "Assets" / "200").string(), 0) == 0)
        << shape->side.Get().pattern_fill->stored_file.GetPathUtf8();
}
