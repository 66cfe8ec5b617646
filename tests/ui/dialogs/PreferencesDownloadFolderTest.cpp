// The download folder (setting 45) in the Preferences dialog: shown as stored, the default greyed in an
// empty field, Browse... puts the chosen folder in, OK stores it, Cancel and a cancelled Browse keep it.
#include "PreferencesFixture.h"

#include "lang/TextIds.h"
#include "platform/Utf8.h"

namespace murmex::test {
namespace {

using PreferencesDownloadFolderTest = PreferencesFixture;

TEST_F(PreferencesDownloadFolderTest, BrowseFillsTheFieldAndOkStoresIt) {
    TPreferencesDialog& d = *Dialog;
    d.DefaultDownloadFolder = QStringLiteral("/home/ann/Downloads");
    QStringList asked;
    QString answer = QString::fromStdString(Dir.File("incoming"));
    d.ChooseDownloadFolder = [&](const QString& current) {
        asked << current;
        return answer;
    };
    d.LoadFromSettings();
    Open();
    EXPECT_EQ(d.edDownloadFolder->text(), QString()) << "empty: the user's download folder";
    EXPECT_EQ(d.edDownloadFolder->placeholderText(), QStringLiteral("/home/ann/Downloads"));
    EXPECT_EQ(d.lblDownloadFolder->text(), QString::fromStdU16String(Lang.GetLangText(kTextDownloadFolder)));
    EXPECT_EQ(d.btDownloadFolderSelect->text(), QString::fromStdU16String(Lang.GetLangText(kTextBrowse)));

    Click(d.btDownloadFolderSelect);
    EXPECT_EQ(asked, QStringList{QStringLiteral("/home/ann/Downloads")})
        << "the browsing starts where files go";
    EXPECT_EQ(d.edDownloadFolder->text(), answer);
    answer.clear(); // the folder dialog cancelled
    Click(d.btDownloadFolderSelect);
    EXPECT_EQ(asked.last(), QString::fromStdString(Dir.File("incoming")));
    EXPECT_EQ(d.edDownloadFolder->text(), QString::fromStdString(Dir.File("incoming")));
    Click(d.btOK);
    EXPECT_EQ(Settings->Transfers.DownloadFolder(), Utf8ToUtf16(Dir.File("incoming")));
    ASSERT_TRUE(Store->SaveAll());

    Restart();
    Dialog->LoadFromSettings();
    EXPECT_EQ(Dialog->edDownloadFolder->text(), QString::fromStdString(Dir.File("incoming")));
    // Typed and cancelled: the stored folder stays.
    Open();
    TypeInto(Dialog->edDownloadFolder, QStringLiteral("/elsewhere"));
    Click(Dialog->btCancel);
    EXPECT_EQ(Settings->Transfers.DownloadFolder(), Utf8ToUtf16(Dir.File("incoming")));
}

} // namespace
} // namespace murmex::test
