#pragma once
// Nick settings that never change, for tests that only need a nick dialog to show.
#include "ui/dialogs/NickDialog.h"

namespace murmex::test {

struct TFixedNickSettings : INickSettings {
    std::u16string UserName() const override { return u"Quib"; }
    void SetUserName(const std::u16string&) override {}
    int UserGender() const override { return 0; }
    void SetUserGender(int) override {}
    bool HistoryEnabled() const override { return true; }
    void SetHistoryEnabled(bool) override {}
    std::u16string HistoryFileName() const override { return u"/home/quib/Quib.history"; }
    void SetHistoryFileName(const std::u16string&) override {}
    bool SaveSettings() const override { return true; }
    void SetSaveSettings(bool) override {}
    bool ShowNicAtStatusbar() const override { return true; }
    bool FirstRun() const override { return false; }
};

} // namespace murmex::test
