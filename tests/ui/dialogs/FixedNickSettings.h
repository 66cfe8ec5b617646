#pragma once
// The nick settings of a user called Quib, in a store in memory only (never loaded or saved), for tests
// that only need a nick dialog to show.
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"

namespace murmex::test {

struct TFixedNickSettings {
    TFixedNickSettings() {
        Settings.Nick.UserName.Set(u"Quib");
        Settings.Nick.UserGender.Set(0);
        Settings.Nick.SaveSettings.Set(true);
        Settings.Nick.ShowNicAtStatusbar.Set(true);
        Settings.Nick.FirstRun.Set(false);
        Settings.History.Enabled.Set(true);
        Settings.History.FileName.Set(u"/home/quib/Quib.history");
    }
    TCodePageInUse CodePage;
    TConfigStore Store{"/nonexistent/settings.reg", CodePage};
    TSettings Settings{Store};
    TNickSettings& Nick = Settings.Nick;
    THistorySettings& History = Settings.History;
};

} // namespace murmex::test
