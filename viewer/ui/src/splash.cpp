#include "quenmoor/viewer/ui/splash.h"

#include "quenmoor/viewer/viewer_state.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace quenmoor {

namespace {

constexpr const char* kSplashHint = "click or press any key";

} // namespace

QImage makeSplashPicture(double pixelRatio) {
    QImage image(static_cast<int>(std::lround(320 * pixelRatio)),
                 static_cast<int>(std::lround(240 * pixelRatio)), QImage::Format_RGB32);
    // The painter below works in the picture's 320 × 240 logical pixels.
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // A fundamental and its harmonics as bars, coloured round the hue circle like the matrices.
    const double pi = 4 * std::atan(1.0);
    for (int h = 1; h <= 24; ++h) {
        const int x = 20 + (h - 1) * 12;
        const int height = static_cast<int>(150.0 / std::sqrt(static_cast<double>(h)));
        QColor colour = QColor::fromHslF(std::fmod((h - 1) * 30.0 / 360.0, 1.0), 0.9, 0.5);
        QLinearGradient gradient(x, 200 - height, x, 200);
        gradient.setColorAt(0, colour);
        gradient.setColorAt(1, colour.darker(400));
        painter.fillRect(x, 200 - height, 8, height, gradient);
    }
    // A voiced waveform across the top: the first harmonics summed.
    QPainterPath wave;
    for (int x = 0; x <= 320; ++x) {
        const double t = x / 320.0 * 4 * pi;
        double y = 0;
        for (int h = 1; h <= 6; ++h) y += std::sin(h * t) / h;
        const QPointF point(x, 40 - 18 * y);
        if (x == 0)
            wave.moveTo(point);
        else
            wave.lineTo(point);
    }
    painter.setPen(QPen(QColor(255, 255, 160), 1.5));
    painter.drawPath(wave);

    QFont title(QStringLiteral("Sans Serif"));
    title.setStyleHint(QFont::SansSerif);
    title.setPixelSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 196, 320, 28), Qt::AlignCenter, QStringLiteral("Harmonic Experience"));
    QFont small = title;
    small.setPixelSize(11);
    small.setBold(false);
    painter.setFont(small);
    painter.setPen(QColor(160, 160, 160));
    painter.drawText(QRect(0, 222, 316, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromUtf8(kVersionText));
    painter.drawText(QRect(4, 222, 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(kSplashHint));
    return image;
}

Splash::Splash(QWidget* parent) : QDialog(parent), picture_(makeSplashPicture(devicePixelRatioF())) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QString::fromUtf8(kVersionText));
    // Frameless: with window-manager buttons a user could minimise it, and with it the only window
    // of a program still starting. A tool window stays out of the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setModal(true);
    setToolTip(QString::fromUtf8(kSplashHint));
    setFixedSize(picture_.deviceIndependentSize().toSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void Splash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window without a frame is not always given the keyboard by the window manager.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void Splash::mousePressEvent(QMouseEvent*) {
    dismiss();
}

void Splash::keyPressEvent(QKeyEvent* event) {
    // A modifier alone is half of a key the user is still pressing.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        QDialog::keyPressEvent(event);
        return;
    default:
        dismiss();
    }
}

void Splash::dismiss() {
    hide();
    accept();
}

} // namespace quenmoor
