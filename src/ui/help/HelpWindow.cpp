#include "ui/help/HelpWindow.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "ui/dialogs/DialogHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace murmex {

namespace {

const QString kEnglishPage = QStringLiteral("english.html");
// Room for the page's widest lines and a good part of it at once; never more than the screen offers.
constexpr QSize kPreferredSize(560, 560);

QString Qs(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

QString HelpPagePath(const QString& helpFolder, const std::string& languageFile) {
    const QDir folder(helpFolder);
    if (!languageFile.empty()) {
        // Language files brought over from Windows may be "Russian.LNG"; the pages we ship are lower case.
        const QString name = QFileInfo(QString::fromStdString(languageFile)).completeBaseName().toLower() +
                             QStringLiteral(".html");
        if (QFileInfo(folder.filePath(name)).isFile())
            return folder.filePath(name);
    }
    return folder.filePath(kEnglishPage);
}

THelpWindow::THelpWindow(QString helpFolder, QWidget* mainForm)
    : QDialog(mainForm, Qt::Window), FHelpFolder(std::move(helpFolder)), FMainForm(mainForm),
      FPage(HelpPagePath(FHelpFolder, {})) {
    setObjectName(QStringLiteral("HelpWindow"));
    setModal(false);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("HelpText"));
    // Our pages hold no links; should one creep in, it must neither open a file here nor reach the network.
    FBrowser->setOpenLinks(false);
    FBrowser->setOpenExternalLinks(false);
    btClose = new QPushButton(this);
    btClose->setObjectName(QStringLiteral("btClose"));
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FBrowser, 1);
    layout->addLayout(buttons);
    setFocusProxy(FBrowser);
}

void THelpWindow::ApplyTexts(const TTextLookup& text, const std::string& languageFile) {
    setWindowTitle(Qs(text(kTextHelpTitle)));
    btClose->setText(Qs(text(kTextHelpClose)));
    FUnreadableText = text(kTextHelpPageUnreadable);
    FPage = HelpPagePath(FHelpFolder, languageFile);
    if (isVisible())
        ShowPage();
}

void THelpWindow::Execute() {
    // A page that could not be read is tried again: it may have been installed since.
    if (FShownPage != FPage || !FPageLoaded)
        ShowPage();
    if (!FPlaced) {
        const QScreen* screen = FMainForm != nullptr ? FMainForm->screen() : QWidget::screen();
        const QSize room = screen != nullptr ? screen->availableGeometry().size() : kPreferredSize;
        resize(std::min(kPreferredSize.width(), room.width()),
               std::min(kPreferredSize.height(), room.height()));
        CenterOverMainForm(this, FMainForm);
        FPlaced = true;
    }
    show();
    raise();
    activateWindow();
    FBrowser->setFocus(Qt::OtherFocusReason);
}

void THelpWindow::ShowPage() {
    FShownPage = FPage;
    QFile file(FPage);
    FPageLoaded = file.open(QIODevice::ReadOnly);
    if (FPageLoaded) {
        FBrowser->setHtml(QString::fromUtf8(file.readAll()));
        return;
    }
    // Plain text: the path is the file system's, not markup.
    FBrowser->setPlainText(Qs(FormatLangTextOrRaw(FUnreadableText, FPage.toStdU16String())));
}

} // namespace murmex
