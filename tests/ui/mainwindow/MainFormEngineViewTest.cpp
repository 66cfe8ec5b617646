// The window's implementations of the engine's interfaces: the contact list view fed by a real contact
// list, and the message editor as the send paths see it.
#include "net/ChatDatagram.h"
#include "net/ContactList.h"
#include "platform/CodePageInUse.h"
#include "ui/QtPrint.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace murmex {
namespace {

TEST(MainEngineViewTest, ContactRowsFollowTheListItsFlagsAndItsOrder) {
    TCodePageInUse codePage;
    codePage.Choose(1252); // a page that holds the ë
    TContactListView view([&codePage]() -> const TAnsiCodec& { return codePage.Codec(); });
    TContactList list(codePage);
    list.BindView(&view);
    const std::string zoe = codePage.ToAnsi(u"Zo\u00eb"); // a code-page nick, not UTF-8
    list.Add("bob", gnMale);
    list.Add(zoe, gnFemale);
    list.Add("anna", gnFemale);
    list.Add("robot", gnUndefined);
    // By gender: undefined goes before a male, but meets a female by nick (ordinal bytes: "Z" < "a" < "r").
    EXPECT_EQ(view.Nicks(), (QStringList{QString::fromUtf8("Zo\u00eb"), "anna", "robot", "bob"}));
    ASSERT_NE(view.RowContact(QString::fromUtf8("Zo\u00eb")), nullptr);
    EXPECT_EQ(view.RowContact(QString::fromUtf8("Zo\u00eb"))->Nick, zoe);

    list.SortByNick();
    EXPECT_EQ(view.Nicks(), (QStringList{"Zo\u00eb", "anna", "bob", "robot"})) << "ordinal, upper case first";
    list.SetHidden("bob", true);
    EXPECT_EQ(view.RowIcon("bob"), 3);
    list.SetIgnored("anna", true);
    EXPECT_EQ(view.RowIcon("anna"), 6);
    EXPECT_TRUE(view.RowContact("anna")->Ignored);
    list.Remove("bob");
    EXPECT_EQ(view.Nicks(), (QStringList{"Zo\u00eb", "anna", "robot"}));
    list.ClearAll();
    EXPECT_TRUE(view.Nicks().isEmpty());
    list.Add("<b>x</b>", gnMale);
    EXPECT_EQ(view.Nicks(), QStringList{"<b>x</b>"}) << "a nick is text, never markup";
    list.BindView(nullptr);
}

TEST(MainEngineViewTest, EditorAnchorsTheHintAtItsTopRightCorner) {
    QWidget window;
    window.resize(300, 200);
    auto* editor = new TMessageEditor(&window);
    editor->setGeometry(20, 100, 250, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const TEditorAnchor anchor = editor->HintAnchor();
    const QPoint topRight = editor->mapToGlobal(QPoint(editor->width(), 0));
    EXPECT_EQ(anchor.Right, topRight.x());
    EXPECT_EQ(anchor.Top, topRight.y());
    EXPECT_EQ(anchor.Width, 250);
}

} // namespace
} // namespace murmex
