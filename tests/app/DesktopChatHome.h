#pragma once
// The home of a real murmex-chat on a test's X server: its runtime, settings and data folders in a
// temporary folder, and a settings file of a returning user Ann on the loopback segment at the port given.
#include "persist/ConfigStore.h"
#include "platform/CodePageInUse.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace murmex::test {

inline void SeedDesktopChatHome(const TTempDir& home, int port,
                                const std::function<void(TConfigStore&)>& more = {}) {
    mkdir(home.File("run").c_str(), 0700);
    mkdir(home.File("config").c_str(), 0700);
    mkdir(home.File("config/Quorvane Software").c_str(), 0700);
    TCodePageInUse codePage;
    TConfigStore config(home.File("config/Quorvane Software/Murmex Chat.reg"), codePage);
    config.OpenKey(kSettingsKeyPath);
    config.LoadAll();
    config.SetBool(ciSaveSettings, true);
    config.SetBool(ciFirstRun, false);
    config.SetStr(ciUserName, u"Ann");
    config.SetStr(ciBroadcastIp, u"127.255.255.255");
    config.SetInt(ciUdpPort, port);
    config.SetBool(ciHistoryEnabled, false);
    if (more)
        more(config);
    ASSERT_TRUE(config.SaveAll());
}

} // namespace murmex::test
