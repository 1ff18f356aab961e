#pragma once
// A canvas on a fake main window, 800 x 600 at zoom 1, with a document of a
// 12 x 12 inch mat whose one page is current. The view is scrolled so that
// the mat's face (inch 0, 0) lies at window pixel (62, 62).

#include "model/guides/SnapGuides.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "canvas/ControlMatUI.h"
#include "canvas/FakeCanvasHost.h"
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "options/AppOptions.h"

struct CanvasFixture : ::testing::Test
{
    CanvasFixture()
    {
        document.SetMatSize(12000, 12000);
        document.orientation = MatOrientation::Horizontal;
        page = document.AddNewPage();
        host.document = &document;
        host.canvas = &canvas;
        canvas.SetClientSize(800, 600, 1.0);
        canvas.SetMatSize(12, 12, MatLandscape);
        canvas.SetMaterialSize(12, 12, MatLandscape);
        host.ScrollCanvasTo(1926, 1926);
    }
    ~CanvasFixture() override
    {
        GetAppOptions() = saved;
        SnapSettings() = CQN_VeskSnapSettings{};
    }

    /// The colour (r, g, b) of a window pixel as shown.
    std::array<int, 3> Pixel(CQN_DrawingContext& surface, int x, int y)
    {
        const std::uint8_t* p = surface.GetData() + y * surface.GetStride() + 4 * x;
        return {p[2], p[1], p[0]};
    }
    std::array<int, 3> Shown(int x, int y) { return Pixel(canvas.GetWindowSurface(), x, y); }

    /// A rectangle added to the page (inches), selected when asked.
    CQN_VeskObject* AddRect(double x, double y, double w, double h, bool select = false)
    {
        auto shape = documentfixtures::MakeRect(x, y, w, h);
        CQN_VeskObject* raw = shape.get();
        (void)page->AddObject(std::move(shape));
        if (select)
            page->GetSelection().Add(raw);
        return raw;
    }

    CQN_VeskAppOptions saved = GetAppOptions();
    documentfixtures::CodecGuard codec;
    CQN_VeskDocument document;
    CQN_VeskPage* page = nullptr;
    FakeCanvasHost host;
    CQN_VeskControlMat canvas{host};
};
