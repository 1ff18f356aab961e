#pragma once
// A fake main window whose current page holds two small pictures, one of
// them inside a group, both selected: the grey pixel 100 at (0, 0) and the
// red 200, 50, 50 at (1, 0).
#include <gtest/gtest.h>

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoManager.h"
#include "fxdialogs/FxDialogs.h"
#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "panels/FakePanelHost.h"
#include "project/ProjectPageCodec.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Gallery.h"
#include "ui/core/Interface.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace fxfixtures {

inline std::unique_ptr<CQN_VeskObjectImage> SmallPicture(double x)
{
    CQN_Image picture;
    EXPECT_TRUE(picture.Create(40, 20, 24));
    for (int y = 0; y < 20; ++y)
        for (int i = 0; i < 40; ++i) {
            std::uint8_t* p = picture.Pixels() + y * picture.RowBytes() + i * 3;
            const bool red = (i % 2) == 1;
            p[0] = red ? 200 : 100;
            p[1] = red ? 50 : 100;
            p[2] = red ? 50 : 100;
        }
    auto image = std::make_unique<CQN_VeskObjectImage>();
    EXPECT_TRUE(image->SetImage(picture, ImageStoreNew | ImageRender));
    image->Translate(x, 0, TransformStore);
    return image;
}

class PicturePage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureInterface());
        RegisterProjectPageCodec();
        RegisterFxDialogTemplates();
        Reset();
    }

    /// The page again as it started, with nothing to undo.
    void Reset()
    {
        host.CloseAll();
        host.AddDocument();
        // Undo snapshots go to a folder of the document's own, as the window's documents have.
        static int serial = 0;
        CQN_FilePath folder = UndoRootFolder();
        folder.AppendComponent("fxdialogs_" + std::to_string(++serial));
        std::filesystem::create_directories(folder.GetPathUtf8());
        Document().GetUndoManager().SetFolder(folder);
        CQN_VeskPage& page = Page();
        auto top = SmallPicture(0.5);
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->AddChild(SmallPicture(2));
        CQN_VeskObject* first = top.get();
        CQN_VeskObject* second = group.get();
        ASSERT_TRUE(page.AddObject(std::move(top), 0, nullptr));
        ASSERT_TRUE(page.AddObject(std::move(group), 0, nullptr));
        Selection().Clear();
        Selection().Add(first);
        Selection().Add(second);
    }

    CQN_VeskDocument& Document() { return *host.GetCurrentDocument(); }
    CQN_VeskPage& Page() { return *host.GetCurrentPage(); }
    CQN_VeskSelection& Selection() { return Page().GetSelection(); }

    /// The grey and the red pixel of every picture on the page, in page order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> PagePixels()
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        std::function<void(CQN_VeskObject&)> visit = [&](CQN_VeskObject& object) {
            if (object.GetKind() == ObjectKind::Image) {
                CQN_Image decoded;
                std::uint32_t grey = 0, red = 0;
                EXPECT_TRUE(static_cast<CQN_VeskObjectImage&>(object).DecodeStoredImage(decoded));
                EXPECT_TRUE(decoded.GetPixel(0, 0, grey));
                EXPECT_TRUE(decoded.GetPixel(1, 0, red));
                found.emplace_back(grey, red);
            }
            for (const auto& child : object.Children())
                visit(*child);
        };
        visit(*Page().GetRoot());
        return found;
    }

    panelfixtures::FakePanelHost host;
};

} // namespace fxfixtures
