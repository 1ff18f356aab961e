#pragma once
// The fixture of the object-operation dialog tests: a panel host with one
// page in inches, a page codec for the snapshots of undo steps, and helpers
// that place shapes and read their bounds in inches.

#include "../../ui/UiTest.h"
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoManager.h"
#include "model/object/Object.h"
#include "panels/FakePanelHost.h"

class ObjectOpsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Steps that keep a snapshot of the page write it into the undo folder.
        const std::string folder = ::testing::TempDir() + "objectops-undo";
        host.GetCurrentDocument()->GetUndoManager().SetFolder(CQN_FilePath(folder));
    }

    CQN_VeskPage& Page() { return *host.GetCurrentPage(); }

    /// A rectangle in inches, on the page and selected.
    CQN_VeskObject* AddSelectedRect(double x, double y, double width, double height)
    {
        auto rect = documentfixtures::MakeRect(x, y, width, height);
        CQN_VeskObject* object = rect.get();
        EXPECT_TRUE(Page().AddObject(std::move(rect)));
        Page().GetSelection().Add(object);
        return object;
    }

    /// The object's bounds in inches.
    static CQN_VeskBounds InchBounds(CQN_VeskObject& object)
    {
        const CQN_VeskBounds b = object.GetBounds();
        return {b.x0 / 96, b.y0 / 96, b.x1 / 96, b.y1 / 96};
    }

    /// How many objects the page's three preview lists hold.
    std::size_t PreviewCount()
    {
        std::size_t count = 0;
        for (const auto& list : Page().pending)
            count += list.size();
        return count;
    }

    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
};
