// The window under a real window manager (tests/app/under-openbox.sh starts
// Xvfb and openbox): the frame counts in the outer size and in the centring,
// the border cannot hide a control, and the window shows the project's icon.
#include "form_fixture.h"
#include "frame_request.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace gatecalc {
namespace {

constexpr QSize kOuterSize{435, 366};
constexpr int kPatience = 10000; // ms: the window manager answers in its own time

// The frame as the window manager reports it now (QWidget's own copy of it
// is brought up to date only when the window moves).
QRect Outer(const QWidget& window)
{
    return window.windowHandle()->frameGeometry();
}

bool HasFrame(const QWidget& window)
{
    return !window.windowHandle()->frameMargins().isNull();
}

std::string Describe(const QWidget& window)
{
    const QRect frame = Outer(window);
    const QRect inside = window.geometry();
    return "frame " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width())
        + "x" + std::to_string(frame.height()) + ", inside " + std::to_string(inside.x()) + ","
        + std::to_string(inside.y()) + " " + std::to_string(inside.width()) + "x" + std::to_string(inside.height());
}

// Within one logical pixel: the frame is reported in device pixels, which a
// scale factor can turn into halves.
bool Near(int a, int b)
{
    return std::abs(a - b) <= 1;
}

bool CentredOn(const QRect& outer, const QRect& area)
{
    return Near(outer.center().x(), area.center().x()) && Near(outer.center().y(), area.center().y());
}

bool HasOuterSize(const QWidget& window)
{
    const QSize outer = Outer(window).size();
    return Near(outer.width(), kOuterSize.width()) && Near(outer.height(), kOuterSize.height());
}

// Asks the window manager, as a user dragging the border would, for a new
// inside size in device pixels.
void AskWindowManagerForSize(const QWidget& window, QSize logical)
{
    const qreal ratio = window.devicePixelRatioF();
    const QStringList args{QStringLiteral("windowsize"), QString::number(window.winId()),
        QString::number(std::lround(logical.width() * ratio)), QString::number(std::lround(logical.height() * ratio))};
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0);
}

class WindowManagerTest : public FormTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through under-openbox.sh";
        FormTest::SetUp();
        ASSERT_TRUE(QTest::qWaitFor([this] { return HasFrame(*form); }, kPatience))
            << "no frame from the window manager: " << Describe(*form);
        // The window is placed again for its frame; the tests start from there.
        [[maybe_unused]] const bool placed = QTest::qWaitFor(
            [this] { return HasOuterSize(*form) && CentredOn(Outer(*form), form->screen()->geometry()); }, kPatience);
    }
};

TEST_F(WindowManagerTest, FrameCountsInTheOuterSizeAndTheCentring)
{
    const QRect screen = form->screen()->geometry();
    EXPECT_TRUE(HasOuterSize(*form)) << Describe(*form);
    EXPECT_TRUE(CentredOn(Outer(*form), screen)) << Describe(*form);
    // The inside gave up what the frame takes, down to no less than the panel.
    EXPECT_LT(form->width(), kOuterSize.width());
    EXPECT_LT(form->height(), kOuterSize.height());
    EXPECT_GE(form->width(), 425);
    EXPECT_GE(form->height(), 337);
}

TEST_F(WindowManagerTest, BorderShrinksNoFurtherThanThePanelAndStillEnlarges)
{
    const QSize before = form->size();
    AskWindowManagerForSize(*form, {100, 100});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() != before; }, kPatience)) << Describe(*form);
    EXPECT_TRUE(Near(form->width(), 425) && Near(form->height(), 337)) << Describe(*form);
    const QRect panel = Control<QFrame>("Panel1").geometry();
    EXPECT_TRUE(form->rect().adjusted(0, 0, 1, 1).contains(panel)) << Describe(*form);

    AskWindowManagerForSize(*form, {600, 500});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->width() > 425; }, kPatience)) << Describe(*form);
    EXPECT_TRUE(Near(form->width(), 600) && Near(form->height(), 500)) << Describe(*form);
    EXPECT_EQ(Control<QFrame>("Panel1").geometry(), panel);
}

TEST_F(WindowManagerTest, WindowCarriesTheProjectIcon)
{
    const QImage icon = form->windowIcon().pixmap(64, 64).toImage();
    ASSERT_FALSE(icon.isNull());
    // The body of the calculator is drawn, the corners stay clear.
    EXPECT_GT(qAlpha(icon.pixel(32, 32)), 200);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);

    // What the window manager and the task bar read from the window.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(form->winId()), QStringLiteral("_NET_WM_ICON")});
    ASSERT_TRUE(xprop.waitForFinished(kPatience));
    const QString property = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    EXPECT_TRUE(property.contains(QStringLiteral("Icon (64 x 64)"))) << property.left(200).toStdString();
}

TEST_F(WindowManagerTest, MessageBoxWithItsFrameIsCentred)
{
    QtMessageBoxes real(QStringLiteral("Gatecalc"));
    QRect seenFrame;
    bool framed = false;
    bool centred = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        watch.stop();
        const QRect area = box->screen()->availableGeometry();
        framed = QTest::qWaitFor([box] { return HasFrame(*box); }, kPatience);
        centred = QTest::qWaitFor([&] { return CentredOn(Outer(*box), area); }, kPatience);
        seenFrame = Outer(*box);
        box->done(0);
    });
    watch.start();
    real.ShowPlain(
        QStringLiteral("Calculation was completed, include files were created...\n"
                       "            Now you can start compilation."));
    EXPECT_TRUE(framed);
    EXPECT_TRUE(centred) << seenFrame.x() << "," << seenFrame.y() << " " << seenFrame.width() << "x"
                         << seenFrame.height();
}

// The window manager frames a window as its properties stand when it is
// asked: one of fixed size gets no resize handle. Asked at once after its size
// was fixed, before Qt has had a chance to send anything, the frame is the one
// the window gets when it is shown.
TEST(FrameRequest, FrameAskedForIsTheOneTheWindowGets)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through under-openbox.sh";
    for (const bool fixed : {true, false}) {
        QWidget window;
        window.resize(300, 100);
        window.winId(); // the native window, not mapped
        QCoreApplication::processEvents(); // Qt has sent all it had so far
        if (fixed)
            window.setFixedSize(300, 100);
        else
            window.setMinimumSize(200, 50);
        const std::optional<QMargins> asked = RequestFrameExtents(*window.windowHandle());
        ASSERT_TRUE(asked) << "no answer from the window manager";
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowHandle()->isExposed(); }, kPatience));
        const std::optional<QMargins> drawn = ReadFrameExtents(*window.windowHandle());
        ASSERT_TRUE(drawn);
        EXPECT_EQ(*asked, *drawn) << (fixed ? "fixed" : "resizable") << ": asked bottom " << asked->bottom()
                                  << ", drawn bottom " << drawn->bottom();
    }
}

} // namespace
} // namespace gatecalc
