// A contact that is one of ours says so in its tooltip; a Windows peer's row says nothing new.
#include "lang/DefaultTexts.h"
#include "lang/TextIds.h"
#include "net/ContactList.h"
#include "platform/CodePageInUse.h"
#include "ui/QtPrint.h"
#include "ui/mainwindow/ContactListView.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

QString TooltipOf(const TContactListView& view, const QString& nick) {
    for (int i = 0; i < view.count(); ++i)
        if (view.item(i)->text() == nick)
            return view.item(i)->toolTip();
    ADD_FAILURE() << "no row " << nick.toStdString();
    return {};
}

TEST(ContactTooltip, NamesOursAndTheirExtensionLevel) {
    TCodePageInUse codePage;
    TContactListView view([&codePage]() -> const TAnsiCodec& { return codePage.Codec(); });
    view.SetOursTooltip(
        std::u16string(DefaultTexts[kTextContactOurs].begin(), DefaultTexts[kTextContactOurs].end()));
    TContactList list(codePage);
    list.BindView(&view);
    list.Add("Win", 0);
    list.Add("Ann", 1);
    EXPECT_TRUE(TooltipOf(view, "Ann").isEmpty()) << "not known as ours yet";
    list.SetExtensionLevel("Ann", 1);
    EXPECT_EQ(TooltipOf(view, "Ann"), "Murmex Chat for Linux, extension 1");
    EXPECT_TRUE(TooltipOf(view, "Win").isEmpty());
    // Another language puts its text on every row at once.
    view.SetOursTooltip(u"Murmex Chat für Linux, Erweiterung %s");
    EXPECT_EQ(TooltipOf(view, "Ann"), QString::fromUtf8("Murmex Chat für Linux, Erweiterung 1"));
    list.SetExtensionLevel("Ann", 0);
    EXPECT_TRUE(TooltipOf(view, "Ann").isEmpty());
}

} // namespace
} // namespace murmex
