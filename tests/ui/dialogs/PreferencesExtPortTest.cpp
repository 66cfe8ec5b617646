// The extension port's own field on the Network tab: automatic (ext_port 0) or a port as on the wire,
// loaded and stored through the settings, the line of the port on the wire and the restart note following it.
#include "PreferencesFixture.h"

namespace murmex::test {
namespace {

using PreferencesExtPortTest = PreferencesFixture;

enum class TExtAction { None, Untick, UntickAndType, Tick };

struct TExtRow {
    int Stored;
    bool Automatic;    // as loaded
    const char* Shown; // the field as loaded
    TExtAction Action;
    int StoredAfter;
};

// 9567 is 24357 on the wire, so automatic is 24358.
TEST_F(PreferencesExtPortTest, FieldLoadsAndStoresExtPortAndComesBackAfterARestart) {
    const TExtRow rows[] = {
        {0, true, "24358 ", TExtAction::None, 0},
        {30000, false, "30000 ", TExtAction::None, 30000},
        {0, true, "24358 ", TExtAction::UntickAndType, 31000},
        {0, true, "24358 ", TExtAction::Untick, 24358}, // the port automatic gave, now named
        {30000, false, "30000 ", TExtAction::Tick, 0},
        {70000, true, "24358 ", TExtAction::None, 0}, // no port: automatic, as the session treats it
    };
    for (const TExtRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.Stored) + " " + std::to_string(static_cast<int>(row.Action)));
        Store->SetInt(ciExtPort, row.Stored);
        Store->SaveAll();
        Restart();
        Open();
        TPreferencesDialog& d = *Dialog;
        EXPECT_EQ(d.cExtPortAuto->isChecked(), row.Automatic);
        EXPECT_EQ(d.seExtPort->isEnabled(), !row.Automatic);
        EXPECT_EQ(d.seExtPort->Text(), QLatin1String(row.Shown));
        if (row.Action == TExtAction::Untick || row.Action == TExtAction::UntickAndType)
            SetChecked(d.cExtPortAuto, false);
        if (row.Action == TExtAction::UntickAndType)
            TypeInto(d.seExtPort, QStringLiteral("31000"));
        if (row.Action == TExtAction::Tick)
            SetChecked(d.cExtPortAuto, true);
        Click(d.btOK);
        EXPECT_EQ(Store->GetInt(ciExtPort), row.StoredAfter);

        Store->SaveAll();
        Restart();
        Open();
        EXPECT_EQ(Dialog->cExtPortAuto->isChecked(), row.StoredAfter == 0);
        if (row.StoredAfter != 0) {
            EXPECT_EQ(Dialog->seExtPort->Text(), QString::number(row.StoredAfter) + u' ');
        }
        Click(Dialog->btCancel);
    }
}

TEST_F(PreferencesExtPortTest, CancelLeavesExtPortAsItWas) {
    Store->SetInt(ciExtPort, 30000);
    Open();
    Dialog->LoadFromSettings();
    SetChecked(Dialog->cExtPortAuto, true);
    Click(Dialog->btCancel);
    EXPECT_EQ(Store->GetInt(ciExtPort), 30000);
}

// The line names the port the extension would take with what the fields hold, as they change.
TEST_F(PreferencesExtPortTest, LineOfTheExtensionPortFollowsBothFields) {
    Open();
    TPreferencesDialog& d = *Dialog;
    const auto line = [](const char* port) {
        return QStringLiteral("Murmex Chat peers also talk on UDP port ") + QLatin1String(port);
    };
    EXPECT_EQ(d.lblExtensionPort->text(), line("24358"));
    TypeInto(d.sePort, QStringLiteral("9568")); // 24613 on the wire
    EXPECT_EQ(d.lblExtensionPort->text(), line("24614"));
    SetChecked(d.cExtPortAuto, false);
    EXPECT_EQ(d.seExtPort->Text(), QStringLiteral("24614 "));
    TypeInto(d.seExtPort, QStringLiteral("30000"));
    EXPECT_EQ(d.lblExtensionPort->text(), line("30000"));
    TypeInto(d.sePort, QStringLiteral("9567")); // a named port stays where it is
    EXPECT_EQ(d.lblExtensionPort->text(), line("30000"));
    TypeInto(d.seExtPort, QStringLiteral("1e6")); // brought into range, as stored
    EXPECT_EQ(d.lblExtensionPort->text(), line("65535"));
    SetChecked(d.cExtPortAuto, true);
    EXPECT_FALSE(d.seExtPort->isEnabled());
    EXPECT_EQ(d.lblExtensionPort->text(), line("24358"));
}

struct TRestartRow {
    int StoredExt; // ext_port at start
    int Unticked;  // -1: the box left as loaded; 0: ticked; else unticked with this port typed
    bool Shown;
};

// The extension's socket opens at start too: a change of its port on the wire asks for the restart.
TEST_F(PreferencesExtPortTest, RestartNoteCoversTheExtensionPort) {
    const TRestartRow rows[] = {
        {0, -1, false},        {0, 24358, false}, // named, but the same port on the wire
        {0, 30000, true},      {30000, -1, false},
        {30000, 0, true},      {24358, 0, false}, // automatic gives the port in use
        {30000, 30000, false},
    };
    for (const TRestartRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.StoredExt) + " " + std::to_string(row.Unticked));
        Store->SetInt(ciExtPort, row.StoredExt);
        Store->SaveAll();
        Restart();
        Open();
        TPreferencesDialog& d = *Dialog;
        if (row.Unticked == 0) {
            SetChecked(d.cExtPortAuto, true);
        } else if (row.Unticked > 0) {
            SetChecked(d.cExtPortAuto, false);
            TypeInto(d.seExtPort, QString::number(row.Unticked));
        }
        EXPECT_EQ(d.lblYouHaveToRestart->isVisibleTo(d.tsNetwork), row.Shown);
        const QString kept = row.StoredExt == 0 ? QStringLiteral("24358") : QString::number(row.StoredExt);
        EXPECT_EQ(d.lblYouHaveToRestart->text().section(u'\n', 2),
                  QStringLiteral("Until the restart the extension stays on UDP port ") + kept + u'.');
    }
}

} // namespace
} // namespace murmex::test
