/*
 * Builds and shows a modal about box with a fixed layout: a painted picture at the left, and a
 * panel with banner, version and links at the right. Everything sits at pixel positions inside a
 * scroll body, so a small screen shrinks the window and not the layout. ShowAbout makes the box,
 * sets its caption and blocks until it closes; showing it centres it and takes the focus, which
 * brings key presses to the handler that closes it.
 */
#include "ui/update/AboutBox.h"

#include "lang/TextIds.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/LoneDialogGuard.h"
#include "ui/dialogs/ScreenRoom.h"
#include "ui/dialogs/ScrollBody.h"
#include "ui/update/LinkLabel.h"
#include "ui/update/WebLinks.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace murmex {

namespace {

constexpr int kFooterTop = 288;
// Sized in pixels, not points, so that the text keeps its proportion to the fixed pixel positions
// of the layout.
QFont PixelFont(int pixels) {
    QFont font{QStringLiteral("Verdana")};
    font.setPixelSize(pixels);
    return font;
}

QPixmap RenderSvg(const QString& path, QSize size) {
    QPixmap picture(size);
    // A new pixmap has undefined content; without the fill, the parts the drawing leaves open
    // would show it.
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

// White, then black inset by 10 left and right and 8 top and bottom, the dove centred across and 5 below
// the black area's top.
QPixmap PaintLeftImage(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // For the 177 by 314 picture this is an area of 157 by 298 at (10, 8), and the dove starts at
    // 8 + 5 = 13.
    const QRect black(10, 8, size.width() - 20, size.height() - 16);
    painter.fillRect(black, Qt::black);
    QSvgRenderer dove(QStringLiteral(":/icons/dove.svg"));
    const QSize doveSize = dove.defaultSize();
    const QPixmap doveImage = RenderSvg(QStringLiteral(":/icons/dove.svg"), doveSize);
    painter.drawPixmap((size.width() - doveSize.width()) / 2, black.top() + 5, doveImage);
    return picture;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int pixels) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(PixelFont(pixels));
    QPalette colours = label->palette();
    // The box is white whatever the desktop's colours are, so the text must be black: a dark
    // theme's light text would vanish on it.
    colours.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colours);
    return label;
}

// Right-aligned at its place; widened to the left when the caption needs more room.
void PlaceRightAligned(QLabel* label, int left, int top, int width, int height) {
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    const int wide = std::max(width, needed);
    label->setGeometry(left + width - wide, top, wide, height);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

TAboutBox::TAboutBox(const std::string& ownVersionText, QWidget* mainForm)
    : QDialog(mainForm, kFixedDialogFlags), FMainForm(mainForm) {
    setObjectName(QStringLiteral("FormAbout"));
    TLoneDialogGuard::Install(this);
    setWindowTitle(QStringLiteral("About Murmex Chat"));
    setFocusPolicy(Qt::StrongFocus);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Body = new TScrollBody(this, "Body", "BodyContent");
    QWidget* body = Body->Content();
    // FitScreen uses both Body and FRoom, so it can run only once both exist; FRoom gets it as a
    // callback to fit the box again.
    FRoom = new TScreenRoom(this, mainForm, [this] { FitScreen(); });
    FitScreen();

    LeftImage = new QLabel(body);
    LeftImage->setObjectName(QStringLiteral("LeftImage"));
    LeftImage->setTextFormat(Qt::PlainText);
    LeftImage->setGeometry(0, 0, kLeftImageWidth, kClientHeight);
    // The picture is painted to the label's size, so the geometry has to be set first; the banner
    // below depends on the same order.
    LeftImage->setPixmap(PaintLeftImage(LeftImage->size()));

    PanelMain = new QWidget(body);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelMain->setGeometry(kLeftImageWidth, 0, kClientWidth - kLeftImageWidth, kClientHeight);

    ImageTrademark = new QLabel(PanelMain);
    ImageTrademark->setObjectName(QStringLiteral("ImageTrademark"));
    ImageTrademark->setTextFormat(Qt::PlainText);
    ImageTrademark->setGeometry(17, 8, 360, 40);
    ImageTrademark->setPixmap(RenderSvg(QStringLiteral(":/icons/banner.svg"), ImageTrademark->size()));

    lbVersion = MakeLabel(PanelMain, "lbVersion",
                          QStringLiteral("version ") + QString::fromStdString(ownVersionText), 17);
    lbVersion->setGeometry(16, 65, 369, 40);
    lbVersion->setAlignment(Qt::AlignCenter);

    HomeLink =
        new TLinkLabel(QStringLiteral("www.murmexchat.example"), QLatin1String(kHomePageAddress), PanelMain);
    HomeLink->setObjectName(QStringLiteral("HomeLink"));
    HomeLink->setFont(PixelFont(13));
    PlaceRightAligned(HomeLink, 127, 140, 141, 16);
    SupportLink = new TLinkLabel(QLatin1String(kSupportMailAddress), SupportMailUrl(), PanelMain);
    SupportLink->setObjectName(QStringLiteral("SupportLink"));
    SupportLink->setFont(PixelFont(13));
    PlaceRightAligned(SupportLink, 114, 174, 166, 16);

    // The footer: a notice, the maker's name as a link, a closing text, in one centred row.
    QLabel* notice = MakeLabel(PanelMain, "lbNotice", QStringLiteral("Made with care by"), 11);
    MakerLink = new TLinkLabel(QLatin1String(kMakerName), QLatin1String(kMakerPageAddress), PanelMain);
    MakerLink->setObjectName(QStringLiteral("MakerLink"));
    MakerLink->setFont(PixelFont(11));
    QLabel* closing = MakeLabel(PanelMain, "lbClosing", QStringLiteral("for friendly offices."), 11);
    // Two passes, because the start of the row depends on its total width: the first sizes the
    // labels to their text and adds the widths up, the second places them side by side. A total of
    // 255 in the panel's 395 starts at (395 - 255) / 2 = 70.
    int width = 0;
    for (QLabel* label : {notice, static_cast<QLabel*>(MakerLink), closing}) {
        label->resize(label->fontMetrics().horizontalAdvance(label->text()) + 4,
                      label->fontMetrics().height());
        width += label->width();
    }
    int left = (PanelMain->width() - width) / 2;
    for (QLabel* label : {notice, static_cast<QLabel*>(MakerLink), closing}) {
        label->move(left, kFooterTop);
        left += label->width();
    }
}

void TAboutBox::FitScreen() {
    setFixedSize(Body->Fit(QSize(kClientWidth, kClientHeight), FRoom->ClientRoom()));
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window; the
    // box then stays where the user left it.
    if (!event->spontaneous())
        CenterOverMainForm(this, FMainForm);
    // The box itself takes the focus, not one of its links, so that key presses arrive at
    // keyPressEvent.
    setFocus();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    event->accept();
    reject();
}

void ShowAbout(QWidget* mainForm, const std::function<std::u16string(int)>& text,
               const std::string& ownVersionText) {
    TAboutBox box(ownVersionText, mainForm);
    // Replaces the fixed English title from the constructor with the one in the current language.
    box.setWindowTitle(QString::fromStdU16String(text(kTextAboutTitle)));
    box.exec();
}

} // namespace murmex
