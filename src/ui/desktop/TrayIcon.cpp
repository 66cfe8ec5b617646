#include "ui/desktop/TrayIcon.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

#include <algorithm>
#include <utility>

namespace murmex {

namespace {

// Trays ask for icons from 16 to 64 pixels; each size has its own badge, so the count stays legible.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};

QString CountText(int count) {
    return count > TTrayIcon::kMaxShownCount ? QStringLiteral("%1+").arg(TTrayIcon::kMaxShownCount)
                                             : QString::number(count);
}

} // namespace

TTrayIcon::TTrayIcon(QIcon programIcon, QObject* parent)
    : QObject(parent), FProgramIcon(std::move(programIcon)), FMenu(std::make_unique<QMenu>()) {
    FMenu->setObjectName(QStringLiteral("TrayMenu"));
    FShow = FMenu->addAction(QString());
    FShow->setObjectName(QStringLiteral("miTrayShow"));
    FMenu->addSeparator();
    FExit = FMenu->addAction(QString());
    FExit->setObjectName(QStringLiteral("miTrayExit"));
    FExit->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));
    connect(FShow, &QAction::triggered, this, [this] {
        if (OnShow)
            OnShow();
    });
    connect(FExit, &QAction::triggered, this, [this] {
        if (OnExit)
            OnExit();
    });

    FIcon = new QSystemTrayIcon(FProgramIcon, this);
    FIcon->setContextMenu(FMenu.get());
    connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && OnToggle)
            OnToggle();
    });
}

TTrayIcon::~TTrayIcon() {
    // The tray's icon goes before its menu.
    delete FIcon;
}

void TTrayIcon::SetEnabled(bool on) {
    FEnabled = on;
    UpdateVisibility();
}

void TTrayIcon::SetSuppressed(bool suppressed) {
    FSuppressed = suppressed;
    UpdateVisibility();
}

bool TTrayIcon::IsShown() const {
    return FIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::UpdateVisibility() {
    // Without a tray Qt would keep the request and show the icon the moment one appears, perhaps while
    // the window is hidden: the icon is asked for only where it can be seen now.
    const bool show = Wanted() && QSystemTrayIcon::isSystemTrayAvailable();
    if (show != FIcon->isVisible())
        FIcon->setVisible(show);
    if (!show)
        FMenu->hide();
}

void TTrayIcon::SetUnread(int count) {
    if (count == FUnread)
        return;
    FUnread = count;
    FIcon->setIcon(Icon());
}

void TTrayIcon::SetToolTip(const QString& text) {
    FIcon->setToolTip(text);
}

QString TTrayIcon::ToolTip() const {
    return FIcon->toolTip();
}

void TTrayIcon::SetTexts(const QString& show, const QString& exit) {
    FShow->setText(show);
    FExit->setText(exit);
}

QIcon TTrayIcon::Icon() const {
    if (FUnread <= 0)
        return FProgramIcon;
    QIcon icon;
    for (int size : kIconSizes)
        icon.addPixmap(BadgePixmap(FProgramIcon, FUnread, size));
    return icon;
}

QPixmap TTrayIcon::BadgePixmap(const QIcon& programIcon, int count, int size) {
    QPixmap pixmap = programIcon.pixmap(QSize(size, size), 1.0);
    if (pixmap.isNull()) {
        pixmap = QPixmap(size, size);
        pixmap.fill(Qt::transparent);
    }
    if (count <= 0)
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = CountText(count);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(7, size * 9 / 16));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // A round badge for one digit, a pill for more, in the lower right corner where trays leave the
    // picture's own corner free.
    const int height = std::max(8, size * 5 / 8);
    const int width = std::min(size, std::max(height, metrics.horizontalAdvance(text) + height / 2));
    const QRectF badge(size - width, size - height, width, height);
    QPainterPath path;
    path.addRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), height / 2.0, height / 2.0);
    painter.fillPath(path, QColor(0xD0, 0x20, 0x20));
    painter.setPen(QPen(Qt::white, std::max(1.0, size / 32.0)));
    painter.drawPath(path);
    painter.drawText(badge, Qt::AlignCenter, text);
    return pixmap;
}

} // namespace murmex
