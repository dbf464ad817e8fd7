// The logical layout over a small hand-laid window: scaled places and fonts, owners that move their
// widgets while the window is scaled (shown or hidden), the letterbox, the point mapping; and the
// window placement kept in a settings file.

#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/platform/qt/window_placement.h"

#include "test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace quenmoor;

namespace {

struct Form {
    Form() {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        panel = new QWidget(window.get());
        panel->setGeometry(200, 0, 200, 300);
        button = new QPushButton(QStringLiteral("Go"), panel);
        button->setGeometry(10, 20, 60, 24);
        QFont font = button->font();
        font.setPointSizeF(10);
        button->setFont(font);
        list = new QListWidget(window.get());
        list->setGeometry(0, 0, 100, 80);
        layout = new LogicalLayout(window.get(), QSize(400, 300));
    }
    std::unique_ptr<QWidget> window;
    QWidget* panel;
    QPushButton* button;
    QListWidget* list;
    LogicalLayout* layout;
};

TEST(LogicalLayoutTest, ScalesPlacesAndFontsAndAdoptsLaterPlacesAsLogical) {
    Form form;
    form.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window.get()));
    for (double scale : {1.5, 2.0, 1.0}) {
        SCOPED_TRACE(scale);
        form.window->resize(static_cast<int>(400 * scale), static_cast<int>(300 * scale));
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(form.layout->scale(), scale);
        EXPECT_EQ(form.panel->geometry(), QRect(QPoint(200, 0) * scale, QSize(200, 300) * scale));
        // Children of a plain container are placed in the container's own, scaled, pixels.
        EXPECT_EQ(form.button->geometry(), QRect(QPoint(10, 20) * scale, QSize(60, 24) * scale));
        EXPECT_DOUBLE_EQ(form.button->font().pointSizeF(), 10 * scale);
        EXPECT_EQ(form.layout->logicalFont(form.button).pointSizeF(), 10);
        // The list's own scroll bars and viewport are the list's business.
        EXPECT_EQ(form.list->viewport()->geometry(),
                  form.list->contentsRect().intersected(form.list->viewport()->geometry()));
    }

    form.window->resize(800, 600);
    QCoreApplication::processEvents();
    form.button->setGeometry(30, 40, 50, 20); // the owner's logical place
    QCoreApplication::processEvents();
    EXPECT_EQ(form.layout->logicalGeometry(form.button), QRect(30, 40, 50, 20));
    EXPECT_EQ(form.button->geometry(), QRect(60, 80, 100, 40));
    QFont bigger = form.button->font();
    bigger.setPointSizeF(14);
    form.button->setFont(bigger);
    EXPECT_DOUBLE_EQ(form.button->font().pointSizeF(), 28);

    // A hidden widget moved by its owner, then the window resized before it shows again.
    form.panel->hide();
    form.panel->setGeometry(0, 150, 100, 150);
    form.window->resize(400, 300);
    QCoreApplication::processEvents();
    form.panel->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.panel->geometry(), QRect(0, 150, 100, 150));
    EXPECT_EQ(form.button->geometry(), QRect(30, 40, 50, 20));
}

TEST(LogicalLayoutTest, LetterboxesAWindowOfAnotherAspectAndMapsPointsBothWays) {
    Form form;
    form.window->show();
    form.window->resize(1000, 300);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(form.layout->scale(), 1.0);
    EXPECT_EQ(form.layout->stage(), QRect(300, 0, 400, 300));
    EXPECT_EQ(form.panel->geometry(), QRect(500, 0, 200, 300));
    EXPECT_EQ(form.layout->toWindow(QPointF(10, 20)), QPoint(310, 20));
    EXPECT_EQ(form.layout->toLogical(QPoint(310, 20)), QPointF(10, 20));
    EXPECT_EQ(LogicalLayout::of(form.button), form.layout);

    const QImage shot = form.window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 150), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(995, 150), QColor(Qt::black));
}

// F11 frames a window at a normal size and takes the frame away again; the next window kept under
// the same key opens as the last was left, framed at its place or frameless and maximised.
TEST(WindowFrameTest, F11FramesTheWindowAndTheNextOpensAsTheLastWasLeft) {
    test::TempFolder folder;
    const QString settings = QString::fromStdString((folder.path() / "quenmoor.ini").string());
    const auto frameless = [](const QWidget& window) {
        return window.windowFlags().testFlag(Qt::FramelessWindowHint) &&
               (!window.windowHandle() || window.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    };
    const auto pressF11 = [](QWidget& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F11);
    };
    {
        QWidget window;
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        EXPECT_FALSE(keepWindowFrame(&window, settings, QStringLiteral("Main")));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(frameless(window));
        EXPECT_TRUE(window.isMaximized());

        pressF11(window);
        EXPECT_FALSE(frameless(window));
        EXPECT_FALSE(window.isMaximized());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        window.setGeometry(40, 30, 640, 400);
        QCoreApplication::processEvents();
        window.hide();
    }
    QWidget next;
    next.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    EXPECT_TRUE(keepWindowFrame(&next, settings, QStringLiteral("Main")));
    EXPECT_FALSE(frameless(next));
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.size(), QSize(640, 400));

    pressF11(next);
    EXPECT_TRUE(frameless(next));
    EXPECT_TRUE(next.isMaximized());
    QWidget third;
    EXPECT_FALSE(keepWindowFrame(&third, settings, QStringLiteral("Main")));
    // Another key has nothing kept.
    QWidget other;
    EXPECT_FALSE(keepWindowFrame(&other, settings, QStringLiteral("Other")));
    EXPECT_TRUE(other.windowFlags().testFlag(Qt::FramelessWindowHint));
}

} // namespace
