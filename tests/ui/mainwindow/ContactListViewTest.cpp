// The contact view's order against the plain rule it replaces: after every addition the rows, in their
// present order, get a stable insertion sort. The gender order is not transitive, so only following that
// rule step by step gives the same rows.
#include "ui/mainwindow/ContactListView.h"
#include "net/ChatDatagram.h"
#include "net/ContactList.h"
#include "platform/CodePageInUse.h"
#include "ui/QtPrint.h"

#include <gtest/gtest.h>
#include <random>

namespace murmex {
namespace {

// The rows as the old view kept them: appended, then the whole list sorted again.
struct TReference {
    std::vector<TContact> Rows;
    TContactSortMode Mode = TContactSortMode::ByGender;

    void Sort() {
        std::vector<const TContact*> order;
        for (const TContact& row : Rows)
            order.push_back(&row);
        TContactList::SortForView(order, Mode);
        std::vector<TContact> sorted;
        for (const TContact* row : order)
            sorted.push_back(*row);
        Rows = sorted;
    }
    TContact* Find(const std::string& nick) {
        for (TContact& row : Rows)
            if (row.Nick == nick)
                return &row;
        return nullptr;
    }
    QStringList Nicks() const {
        QStringList nicks;
        for (const TContact& row : Rows)
            nicks << QString::fromStdString(row.Nick);
        return nicks;
    }
};

struct TScript {
    const char* Name;
    unsigned Seed;
    int Steps;
    int Nicks; // few nicks: many removals, re-additions and flag changes
};

class ContactListViewOrder : public ::testing::TestWithParam<TScript> {};

TEST_P(ContactListViewOrder, MatchesSortingEverythingAfterEachAddition) {
    const TScript& script = GetParam();
    std::mt19937 random(script.Seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TCodePageInUse codePage;
    TContactListView view([&codePage]() -> const TAnsiCodec& { return codePage.Codec(); });
    TContactList list(codePage);
    list.BindView(&view);
    TReference reference;
    for (int step = 0; step < script.Steps; ++step) {
        const std::string nick = std::string(1, "Aa_"[pick(3)]) + std::to_string(pick(script.Nicks));
        const int action = pick(20);
        if (action < 12) {
            const auto gender = static_cast<std::uint8_t>(pick(3));
            if (list.Add(nick, gender)) {
                TContact added;
                added.Nick = nick;
                added.Gender = gender;
                reference.Rows.push_back(added);
                reference.Sort();
            }
        } else if (action < 14) {
            list.Remove(nick);
            std::erase_if(reference.Rows, [&](const TContact& row) { return row.Nick == nick; });
        } else if (action < 17) {
            const bool flag = pick(2) == 1;
            if (list.SetHidden(nick, flag))
                reference.Find(nick)->Hidden = flag;
        } else if (action < 19) {
            const bool flag = pick(2) == 1;
            if (list.SetIgnored(nick, flag))
                reference.Find(nick)->Ignored = flag;
        } else {
            reference.Mode = pick(4) == 0 ? TContactSortMode::ByNick : TContactSortMode::ByGender;
            if (reference.Mode == TContactSortMode::ByNick)
                list.SortByNick();
            else
                list.SortByGender();
            reference.Sort();
        }
        ASSERT_EQ(view.Nicks(), reference.Nicks()) << "step " << step;
        for (const TContact& row : reference.Rows)
            ASSERT_EQ(view.RowIcon(QString::fromStdString(row.Nick)), TContactList::IconIndex(row))
                << row.Nick;
    }
    EXPECT_EQ(view.count(), static_cast<int>(list.Count()));
}

// A thousand refresh replies of one segment, and long scripts over a handful of nicks, where flags change
// under the rows and the non-transitive gender order meets the same nicks again and again.
INSTANTIATE_TEST_SUITE_P(Scripts, ContactListViewOrder,
                         ::testing::Values(TScript{"ManyNicks", 7, 1500, 1000},
                                           TScript{"FewNicks", 11, 3000, 12},
                                           TScript{"SomeNicks", 23, 3000, 60}),
                         [](const auto& entry) { return std::string(entry.param.Name); });

// A full list gives a place to a newcomer by removing the contact silent longest: the view loses that row
// and gains the new one, so it never holds more rows than the list's bound.
TEST(ContactListViewBound, FollowsAFullListsChanges) {
    TCodePageInUse codePage;
    TContactListView view([&codePage]() -> const TAnsiCodec& { return codePage.Codec(); });
    long long now = 0;
    TContactList list(
        codePage, [&now] { return now; }, 4);
    list.BindView(&view);
    for (int i = 0; i < 40; ++i) {
        now += TContactList::kTalkingMs;
        list.Add("n" + std::to_string(i), static_cast<std::uint8_t>(i % 3));
        ASSERT_EQ(view.count(), static_cast<int>(list.Count())) << i;
    }
    QStringList expected;
    for (std::size_t i = 0; i < list.Count(); ++i)
        expected << QString::fromStdString(list.Item(i).Nick);
    QStringList shown = view.Nicks();
    expected.sort();
    shown.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(view.count(), 4);
}

} // namespace
} // namespace murmex
