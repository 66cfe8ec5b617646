#pragma once
// Stands in for the desktop's browser and mail program: QDesktopServices hands it every address of the
// schemes it holds while it lives.
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace murmex::test {

class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    TUrlCatcher() {
        for (const QString& scheme : Schemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~TUrlCatcher() override {
        for (const QString& scheme : Schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    const QStringList Schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                              QStringLiteral("file"), QStringLiteral("javascript")};
    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened << url; }
};

} // namespace murmex::test
