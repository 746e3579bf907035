/*
 * Draws the simulated receiver's two pictures from a ReceiverModel with QPainter: the on-screen
 * display and a full-frame test picture. renderOsd chooses which helpers run from the model's
 * screen, and each helper paints one element at fixed screen coordinates. The left-hand menu is
 * painted before any right-hand panel, and the direct-mode badge is painted last so that it stays
 * on top. The helpers share the painter's pen and font, so each one sets them just before it
 * draws.
 */
#include "sim/OsdRenderer.h"

#include <QFont>
#include <QPainter>
#include <array>

#include "sim/OsdGeometry.h"

namespace nimbrel::sim {

namespace {

constexpr QRgb kPanel = 0xFF10204A;
constexpr QRgb kTitleBar = 0xFF2050A0;
constexpr QRgb kBorder = 0xFF4A7BD0;
constexpr QRgb kHighlight = 0xFFF0C000;
constexpr QRgb kText = 0xFFFFFFFF;
constexpr QRgb kDimText = 0xFFB8C4D8;
// Opaque black: the wire cannot carry it, so it exercises the near-black rule.
constexpr QRgb kBlackText = 0xFF000000;

// The two columns have equal width. The menu spans x 60 to 350 and the right-hand panels span 380
// to 670, which stays inside the 720-pixel width.
constexpr int kMenuLeft = 60;
constexpr int kMenuTop = 60;
constexpr int kMenuWidth = 290;
constexpr int kRightLeft = 380;
constexpr int kRightWidth = 290;
constexpr int kTitleHeight = 40;
constexpr int kMenuRow = 40;
constexpr int kListRow = 30;

// Antialiasing is switched off for each font as well as in the painter's render hints, so text
// keeps hard edges either way.
QFont osdFont(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The whole rect is filled with the border colour and the inset body is painted over it, which
// leaves a 2-pixel frame. The title bar is kTitleHeight - 2 tall and starts inside the frame, so
// it ends exactly kTitleHeight below the panel's top. This call leaves a bold 20-pixel font set,
// so callers must set their own font afterwards.
void panel(QPainter& p, const QRect& r, const QString& title) {
    p.fillRect(r, QColor::fromRgba(kBorder));
    p.fillRect(r.adjusted(2, 2, -2, -2), QColor::fromRgba(kPanel));
    const QRect bar(r.left() + 2, r.top() + 2, r.width() - 4, kTitleHeight - 2);
    p.fillRect(bar, QColor::fromRgba(kTitleBar));
    p.setFont(osdFont(20, true));
    p.setPen(QColor::fromRgba(kText));
    p.drawText(bar.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
}

// Draws in whatever font the caller set. The highlight is inset 4 pixels at the sides and 2 at the
// top and bottom, so highlights in adjacent rows never touch.
void row(QPainter& p, const QRect& r, const QString& text, bool highlighted) {
    if (highlighted) p.fillRect(r.adjusted(4, 2, -4, -2), QColor::fromRgba(kHighlight));
    p.setPen(QColor::fromRgba(highlighted ? kBlackText : kText));
    p.drawText(r.adjusted(16, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void infoBar(QPainter& p, const ReceiverModel& model) {
    const QRect bar(40, 440, 640, 100);
    p.fillRect(bar, QColor::fromRgba(kBorder));
    p.fillRect(bar.adjusted(2, 2, -2, -2), QColor::fromRgba(kPanel));
    const QRect number(54, 454, 72, 72);
    p.fillRect(number, QColor::fromRgba(kHighlight));
    p.setPen(QColor::fromRgba(kBlackText));
    p.setFont(osdFont(36, true));
    p.drawText(number, Qt::AlignCenter, QString::number(model.channel()));
    p.setPen(QColor::fromRgba(kText));
    p.setFont(osdFont(26, true));
    p.drawText(QRect(142, 452, 420, 34), Qt::AlignVCenter | Qt::AlignLeft, model.channelName());
    p.setPen(QColor::fromRgba(kDimText));
    p.setFont(osdFont(18));
    p.drawText(QRect(142, 488, 420, 24), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Now: ") + model.programmeTitle());
    p.drawText(QRect(560, 452, 104, 34), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("20:15"));
    const QRect progress(142, 518, 420, 10);
    p.fillRect(progress, QColor::fromRgba(kDimText));
    p.fillRect(progress.adjusted(1, 1, -1, -1), QColor::fromRgba(kTitleBar));
    // The filled width depends only on the channel. Channel 1 gives 7 % 10 + 1 = 8, so 418 * 8 /
    // 11 = 304 of the 418 inner pixels are filled. The factor is at most 10, so the bar never
    // fills completely.
    const int done = (progress.width() - 2) * (model.channel() * 7 % 10 + 1) / 11;
    p.fillRect(QRect(progress.left() + 1, progress.top() + 1, done, progress.height() - 2),
               QColor::fromRgba(kHighlight));
}

void menu(QPainter& p, const ReceiverModel& model) {
    const int items = static_cast<int>(ReceiverModel::kMenuItems.size());
    // The height is the title, plus one 40-pixel row per item, plus 8 pixels of margin: 40 + 5 *
    // 40 + 8 = 248.
    panel(p, QRect(kMenuLeft, kMenuTop, kMenuWidth, kTitleHeight + items * kMenuRow + 8),
          QStringLiteral("Main Menu"));
    p.setFont(osdFont(20));
    for (int i = 0; i < items; ++i) {
        const QRect r(kMenuLeft, kMenuTop + kTitleHeight + 4 + i * kMenuRow, kMenuWidth, kMenuRow);
        // The row equal to menuIndex stays highlighted while a right-hand panel is open beside the
        // menu.
        row(p, r, QLatin1String(ReceiverModel::kMenuItems[static_cast<size_t>(i)]),
            i == model.menuIndex());
    }
}

void channelList(QPainter& p, const ReceiverModel& model) {
    panel(p, QRect(kRightLeft, kMenuTop, kRightWidth, kTitleHeight + kChannelCount * kListRow + 8),
          QStringLiteral("Channel List"));
    p.setFont(osdFont(18));
    for (int i = 0; i < kChannelCount; ++i) {
        const QRect r(kRightLeft, kMenuTop + kTitleHeight + 4 + i * kListRow, kRightWidth,
                      kListRow);
        row(p, r,
            QStringLiteral("%1  %2").arg(i + 1, 2).arg(
                QLatin1String(kChannelNames[static_cast<size_t>(i)])),
            i == model.listIndex());
    }
}

void page(QPainter& p, const ReceiverModel& model) {
    const QRect r(kRightLeft, kMenuTop, kRightWidth, 180);
    // The title indexes kMenuItems with menuIndex, so menuIndex must be 0..4; the model's wrapping
    // keeps it in that range.
    panel(p, r, QLatin1String(ReceiverModel::kMenuItems[static_cast<size_t>(model.menuIndex())]));
    p.setFont(osdFont(17));
    p.setPen(QColor::fromRgba(kDimText));
    p.drawText(
        r.adjusted(16, kTitleHeight + 10, -12, -12),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        QStringLiteral(
            "Nothing to set up here: this receiver is a simulator.\n\nEXIT closes the menu."));
}

void directModeBadge(QPainter& p) {
    const QRect badge(560, 24, 120, 32);
    p.fillRect(badge, QColor(0xC0, 0x20, 0x20));
    p.setPen(QColor::fromRgba(kText));
    p.setFont(osdFont(18, true));
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("DIRECT"));
}

}  // namespace

QImage renderOsd(const ReceiverModel& model) {
    QImage image(kScreenWidth, kScreenHeight, QImage::Format_ARGB32);
    // The image starts fully transparent, so every pixel that no helper paints shows the TV
    // picture.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    switch (model.screen()) {
        case ReceiverModel::Screen::Live:
            infoBar(p, model);
            break;
        case ReceiverModel::Screen::Menu:
            menu(p, model);
            break;
        // Submenu screens redraw the menu first, and their panel is then painted into the
        // right-hand column.
        case ReceiverModel::Screen::ChannelList:
            menu(p, model);
            channelList(p, model);
            break;
        case ReceiverModel::Screen::Page:
            menu(p, model);
            page(p, model);
            break;
    }
    if (model.directMode()) directModeBadge(p);
    return image;
}

QImage renderTestPicture(const ReceiverModel& model) {
    // RGB32 has no alpha, so this picture is opaque everywhere, unlike the OSD.
    QImage image(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    QPainter p(&image);
    constexpr std::array<QRgb, 8> bars{0xFFC0C0C0, 0xFFC0C000, 0xFF00C0C0, 0xFF00C000,
                                       0xFFC000C0, 0xFFC00000, 0xFF0000C0, 0xFF000000};
    // Eight bars of 720 / 8 = 90 pixels each fill rows 0..329.
    const int barWidth = kScreenWidth / static_cast<int>(bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        p.fillRect(static_cast<int>(i) * barWidth, 0, barWidth, 330, QColor::fromRgba(bars[i]));
    }
    QLinearGradient grey(0, 0, kScreenWidth, 0);
    grey.setColorAt(0, Qt::black);
    grey.setColorAt(1, Qt::white);
    p.fillRect(0, 330, kScreenWidth, 60, grey);
    QLinearGradient hue(0, 0, kScreenWidth, 0);
    // The stops sit every 60 degrees. The seventh stop wraps to hue 0, so both ends of the ramp
    // are the same red.
    for (int i = 0; i <= 6; ++i) hue.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 230));
    p.fillRect(0, 390, kScreenWidth, 60, hue);
    p.fillRect(0, 450, kScreenWidth, kScreenHeight - 450, QColor(0x20, 0x20, 0x30));

    // Antialiasing is switched on only now, after the flat bands, for the circle and the text.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 4));
    // The circle is centred at (360, 230) with radius 150, so it spans rows 80..380 and the label
    // is drawn over it.
    p.drawEllipse(QPoint(kScreenWidth / 2, 230), 150, 150);
    const QRect label(150, 150, 420, 110);
    p.fillRect(label, Qt::white);
    p.setPen(Qt::black);
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(40);
    big.setBold(true);
    p.setFont(big);
    p.drawText(label.adjusted(0, 8, 0, -50), Qt::AlignCenter,
               QStringLiteral("CH %1").arg(model.channel()));
    big.setPixelSize(30);
    p.setFont(big);
    p.drawText(label.adjusted(0, 56, 0, -6), Qt::AlignCenter, model.channelName());
    p.setPen(Qt::white);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(22);
    p.setFont(small);
    p.drawText(QRect(0, 470, kScreenWidth, 40), Qt::AlignCenter,
               QStringLiteral("Captured frame - ") + model.programmeTitle());
    return image;
}

}  // namespace nimbrel::sim
