// The frame openbox gives our fixed-size dialogs: the actions it allows, read back from the X server, and
// the window each dialog is transient for. A picture of each frame goes to the screenshots folder.
#include "SharedXvfb.h"

#include "lang/DefaultTexts.h"
#include "ui/dialogs/FixedNickSettings.h"
#include "ui/dialogs/NickDialog.h"
#include "ui/dialogs/PreferencesFixture.h"
#include "ui/update/AboutBox.h"
#include "ui/update/UpdateDialog.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <xcb/xcb.h>

namespace murmex {
namespace {

std::u16string DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return std::u16string(text.begin(), text.end());
}

// Showing the update dialog starts a check: it may only ever ask this machine (nothing listens there).
TUpdateCheckOptions LoopbackServer() {
    TUpdateCheckOptions options;
    options.ServerRoot = QStringLiteral("http://127.0.0.1:9/");
    return options;
}

bool Has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class DialogFrameTest : public test::PreferencesFixture {
protected:
    void SetUp() override {
        X = test::SharedXvfb();
        if (X == nullptr)
            GTEST_SKIP() << "Xvfb with openbox could not be started";
    }
    // The actions openbox allows, once it has framed the window.
    std::vector<std::string> AllowedActions(QWidget* window) {
        const auto id = static_cast<std::uint32_t>(window->winId());
        std::vector<std::string> actions;
        // The window manager frames the window in its own time: a bounded wait for it.
        const bool framed = QTest::qWaitFor(
            [&] {
                actions = test::AtomNames(*X, id, "_NET_WM_ALLOWED_ACTIONS");
                return !actions.empty();
            },
            5000);
        EXPECT_TRUE(framed) << "openbox did not frame the window";
        return actions;
    }
    // Sends what openbox's maximise button asks for, then a request it grants (keep above) as a marker:
    // openbox handles them in order, so once the marker shows, the first was answered.
    void AskToMaximize(QWidget* window) {
        const auto id = static_cast<std::uint32_t>(window->winId());
        Ask(id, "_NET_WM_STATE",
            {1, Atom("_NET_WM_STATE_MAXIMIZED_VERT"), Atom("_NET_WM_STATE_MAXIMIZED_HORZ")});
        AwaitAnswer(id);
    }
    // Minimises the window as its minimise button does (the ICCCM request: IconicState), then waits for
    // openbox to have answered it, by the same marker.
    void AskToMinimize(QWidget* window) {
        const auto id = static_cast<std::uint32_t>(window->winId());
        Ask(id, "WM_CHANGE_STATE", {3, 0, 0});
        AwaitAnswer(id);
    }
    void AwaitAnswer(std::uint32_t window) {
        Ask(window, "_NET_WM_STATE", {1, Atom("_NET_WM_STATE_ABOVE"), 0});
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Has(test::AtomNames(*X, window, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"); }, 5000));
    }
    // A request to the window manager about the window, as a client sends it to the root window.
    void Ask(std::uint32_t window, const char* type, std::array<std::uint32_t, 3> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom(type);
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(X->Connection(), 0, X->Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        X->Sync();
    }
    // The height of the frame openbox put around the window (0 when there is none).
    int FrameHeight(std::uint32_t window) {
        xcb_connection_t* c = X->Connection();
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
        if (!tree || tree->parent == tree->root)
            return 0;
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> frame(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, tree->parent), nullptr), &std::free);
        return frame ? frame->height : 0;
    }
    void SavePicture(const QString& name) {
        const QString folder = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/dialog-frames");
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name +
                                                                         QStringLiteral(".png")));
    }
    std::uint32_t Atom(const char* name) {
        const auto cookie =
            xcb_intern_atom(X->Connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(X->Connection(), cookie, nullptr), &std::free);
        return reply ? reply->atom : 0;
    }

    test::TXvfbServer* X = nullptr;
};

TEST_F(DialogFrameTest, FixedSizeDialogsCanBeMovedAndClosedButNotResizedOrMaximized) {
    QWidget mainForm;
    mainForm.resize(580, 470);
    mainForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm));
    test::TFixedNickSettings nickSettings;
    struct TRow {
        const char* Name;
        bool WithMainForm; // the nick dialog may come before the main window
        std::function<std::unique_ptr<QDialog>(QWidget*)> Make;
    };
    const auto nickDialog = [&](QWidget* parent) {
        auto dialog =
            std::make_unique<TNickDialog>(nickSettings.Nick, nickSettings.History, TNickHistoryHooks{},
                                          CodePage.Codec(), QSize(92, 24), parent);
        dialog->ApplyTexts(DefaultText);
        return std::unique_ptr<QDialog>(std::move(dialog));
    };
    const TRow rows[] = {
        {"nick-dialog-first-start", false, nickDialog},
        {"nick-dialog", true, nickDialog},
        {"update-dialog", true,
         [](QWidget* parent) {
             return std::make_unique<TUpdateDialog>(DefaultText, TVersionNumbers{1, 0, 0, 1}, QSize(92, 24),
                                                    parent, LoopbackServer());
         }},
        {"about-box", true,
         [](QWidget* parent) { return std::make_unique<TAboutBox>("1.0 (build 1)", parent); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        mainForm.setVisible(row.WithMainForm);
        std::unique_ptr<QDialog> dialog = row.Make(row.WithMainForm ? &mainForm : nullptr);
        dialog->setModal(true);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const std::vector<std::string> actions = AllowedActions(dialog.get());
        EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
        EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_MOVE"));
        EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_RESIZE"));
        EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
        EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
        const std::uint32_t owner =
            test::WindowProperty(*X, static_cast<std::uint32_t>(dialog->winId()), "WM_TRANSIENT_FOR");
        if (row.WithMainForm)
            EXPECT_EQ(owner, static_cast<std::uint32_t>(mainForm.winId()));
        else
            EXPECT_NE(owner, 0u) << "a dialog without a main window still belongs to the program";
        SavePicture(QString::fromLatin1(row.Name));
        // The maximise button openbox may still draw does nothing.
        const QSize before = dialog->size();
        AskToMaximize(dialog.get());
        QApplication::processEvents();
        EXPECT_EQ(dialog->size(), before);
        EXPECT_FALSE(Has(test::AtomNames(*X, static_cast<std::uint32_t>(dialog->winId()), "_NET_WM_STATE"),
                         "_NET_WM_STATE_MAXIMIZED_VERT"));
    }
}

// openbox keeps a minimise button on every dialog. A dialog with no window of ours on the screen (the nick
// dialog of a first start) would vanish without a taskbar entry to come back from: it stays up; one over
// the shown main window goes down with it, as the window manager does it.
TEST_F(DialogFrameTest, ADialogWithoutAShownMainWindowIsNotMinimized) {
    QWidget mainForm;
    mainForm.resize(580, 470);
    test::TFixedNickSettings nickSettings;
    const struct {
        const char* Name;
        bool MainFormShown;
        bool StaysUp;
    } rows[] = {{"no main window", false, true}, {"over the main window", true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        mainForm.setVisible(row.MainFormShown);
        if (row.MainFormShown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm));
        }
        TNickDialog dialog(nickSettings.Nick, nickSettings.History, TNickHistoryHooks{}, CodePage.Codec(),
                           QSize(92, 24), &mainForm);
        dialog.ApplyTexts(DefaultText);
        dialog.setModal(true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_FALSE(AllowedActions(&dialog).empty());
        AskToMinimize(&dialog);
        const auto id = static_cast<std::uint32_t>(dialog.winId());
        // Either way the window manager minimises first; a bounded wait for what follows.
        const bool up = QTest::qWaitFor([&] { return X->IsViewable(id) && !dialog.isMinimized(); }, 3000);
        EXPECT_EQ(up, row.StaysUp);
        if (row.StaysUp) {
            EXPECT_FALSE(Has(test::AtomNames(*X, id, "_NET_WM_STATE"), "_NET_WM_STATE_HIDDEN"));
            // openbox animates the return; the picture waits until the frame holds the whole dialog.
            EXPECT_TRUE(QTest::qWaitFor([&] { return FrameHeight(id) > dialog.height(); }, 3000));
            dialog.repaint();
            QApplication::processEvents();
            SavePicture(QStringLiteral("nick-dialog-after-minimise"));
        } else
            EXPECT_FALSE(X->IsViewable(static_cast<std::uint32_t>(mainForm.winId())))
                << "the main window went down with its dialog";
    }
}

TEST_F(DialogFrameTest, ThePreferencesDialogCannotBeResizedOrMaximized) {
    Open();
    const std::vector<std::string> actions = AllowedActions(Dialog.get());
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_RESIZE"));
    EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    SavePicture(QStringLiteral("preferences"));
}

} // namespace
} // namespace murmex
