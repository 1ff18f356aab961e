#pragma once
// The canvas of CanvasFixture shown in a window of its own (800 x 600,
// offscreen), as the main window shows it: the toolkit delivers its events
// and draws its pictures. The view is scrolled as in CanvasFixture.

#include <QWidget>

#include "CanvasFixture.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/Layout.h"
#include "ui/qt/QtSupport.h"

struct CanvasWindowFixture : CanvasFixture
{
    static constexpr int kTemplate = 990611;
    static constexpr int kMatItem = 1001;

    struct MatWindow : CQN_Dialog
    {
        explicit MatWindow(CQN_VeskControlMatUI& canvas) : canvas(canvas) {}
        bool OnInitDialog() override { return Bind(canvas, kMatItem); }
        CQN_VeskControlMatUI& canvas;
    };
    static Layout Template() { return Column({Canvas(kMatItem, "mat").MinSize(800, 600).Fixed()}); }

    CanvasWindowFixture()
    {
        EXPECT_TRUE(EnsureInterface());
        GetDialogTemplates().Register(kTemplate, &Template);
        EXPECT_TRUE(window.CreateModelessWindow(kTemplate, nullptr, 0));
        EXPECT_TRUE(window.Show(true));
        ProcessPendingEvents();
        canvas.SetMatSize(12, 12, MatLandscape);
        host.ScrollCanvasTo(1926, 1926);
        widget = WidgetOf(canvas);
    }
    ~CanvasWindowFixture() override
    {
        window.Show(false);
        ProcessPendingEvents();
    }

    MatWindow window{canvas};
    QWidget* widget = nullptr;
};
