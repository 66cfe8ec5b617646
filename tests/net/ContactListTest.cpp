/*
 * Checks how the contact list treats nicks, flags, icons, order, a full list and copies, without a
 * window. A recording view bound to a list receives its changes and, when told to resort, orders
 * its own items with the list's static SortForView. The static functions are also tested alone, on
 * contacts built by hand. Where the list is full, time is a plain counter the test moves, so which
 * contact has been silent longest follows from small numbers. Each list is given a code page
 * object that outlives it.
 */
#include "net/ContactList.h"

#include "platform/CodePageInUse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace murmex {
namespace {

// A list view in miniature: keeps items with their icons, sorts them as the window's view would.
class TRecordingView final : public IContactView {
public:
    // Holds a copy of the contact, so it shows what the view was last told and not what the list
    // holds now.
    struct TItem {
        TContact Contact;
        int Icon;
    };
    void ItemAdded(const TContact& contact, int iconIndex) override { Items.push_back({contact, iconIndex}); }
    void ItemRemoved(const std::string& nick) override {
        std::erase_if(Items, [&](const TItem& item) { return item.Contact.Nick == nick; });
    }
    // Replaces the whole item, not just its icon, so that a change which leaves the icon alone,
    // such as a new extension level, arrives too. The item keeps its position.
    void ItemIconChanged(const TContact& contact, int iconIndex) override {
        for (auto& item : Items)
            if (item.Contact.Nick == contact.Nick)
                item = {contact, iconIndex};
    }
    void Cleared() override { Items.clear(); }
    void SetSortMode(TContactSortMode mode) override { Mode = mode; }
    // Sorts pointers to the contacts, then builds the new items in that order, carrying over each
    // icon by nick.
    void Resort() override {
        ++Resorts;
        std::vector<const TContact*> order;
        for (const auto& item : Items)
            order.push_back(&item.Contact);
        TContactList::SortForView(order, Mode);
        std::vector<TItem> sorted;
        for (const TContact* contact : order)
            sorted.push_back({*contact, IconOf(contact->Nick)});
        // Items may be replaced only here: until now the pointers in order lead into it and IconOf
        // reads the icons from it.
        Items = std::move(sorted);
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> nicks;
        for (const auto& item : Items)
            nicks.push_back(item.Contact.Nick);
        return nicks;
    }
    // Gives -1 for a nick the view does not hold, which is no icon index the tests expect.
    int IconOf(const std::string& nick) const {
        for (const auto& item : Items)
            if (item.Contact.Nick == nick)
                return item.Icon;
        return -1;
    }

    std::vector<TItem> Items;
    TContactSortMode Mode = TContactSortMode::ByGender;
    // Counts sorts, so a test can tell a change that reorders the view from one that only repaints
    // an item.
    int Resorts = 0;
};

// Builds a contact without a list, so the nick is neither cut nor checked for duplicates.
TContact Contact(std::string nick, std::uint8_t gender, bool hidden = false, bool ignored = false) {
    TContact c;
    c.Nick = std::move(nick);
    c.Gender = gender;
    c.Hidden = hidden;
    c.Ignored = ignored;
    return c;
}

TEST(ContactList, NicksAreUniqueByExactComparisonAndCutTo32) {
    TCodePageInUse codePage;
    TContactList list(codePage);
    EXPECT_TRUE(list.Add("bob", 0));
    EXPECT_TRUE(list.Add("Bob", 1));
    // A refused duplicate leaves the first entry as it was: the gender stays 0 and does not become
    // 2.
    EXPECT_FALSE(list.Add("bob", 2));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Find("bob")->Gender, 0);
    EXPECT_EQ(list.Find("BOB"), nullptr);

    const std::string forty(40, 'x');
    EXPECT_TRUE(list.Add(forty, 0));
    // Find compares the nick as given and does not cut it, so a caller with a longer nick must
    // look for its first 32 bytes.
    EXPECT_EQ(list.Find(forty), nullptr);
    ASSERT_NE(list.Find(forty.substr(0, 32)), nullptr);
    EXPECT_FALSE(list.Add(forty + "y", 0)) << "the same after the cut";
    const TContact* fresh = list.Find("Bob");
    EXPECT_FALSE(fresh->Ignored);
    EXPECT_FALSE(fresh->Hidden);
}

TEST(ContactList, NicksAreCutBetweenCharactersOfThePageChosenLater) {
    TCodePageInUse codePage;
    TContactList list(codePage);
    // Chosen after the list was made, so the list must ask for the page when it cuts and not
    // remember the one it started with.
    codePage.Choose(932);
    // 31 single bytes and a two-byte character make 33. A cut at 32 would keep half of the
    // character, so 31 bytes remain.
    const std::string nick = std::string(31, 'x') + codePage.ToAnsi(u"\u65E5");
    ASSERT_EQ(nick.size(), 33u);
    EXPECT_TRUE(list.Add(nick, 0));
    EXPECT_NE(list.Find(std::string(31, 'x')), nullptr) << "the two-byte character goes whole";
}

// Gender 2 gives icon 0, gender 0 gives 2 and other values, 7 included, give 4; hidden adds one.
// Ignored overrides all of this with 6.
TEST(ContactList, IconIndexByGenderHiddenAndIgnored) {
    struct TRow {
        std::uint8_t Gender;
        bool Hidden, Ignored;
        int Icon;
    } rows[] = {
        {2, false, false, 0}, {2, true, false, 1}, {0, false, false, 2}, {0, true, false, 3},
        {1, false, false, 4}, {1, true, false, 5}, {7, false, false, 4}, {7, true, false, 5},
        {0, true, true, 6},   {1, false, true, 6}, {2, true, true, 6},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TContactList::IconIndex(Contact("n", row.Gender, row.Hidden, row.Ignored)), row.Icon)
            << int(row.Gender) << row.Hidden << row.Ignored;
}

// In gender order the nick decides unless one of the rules for undefined contacts applies. Bytes
// compare as unsigned: 0xE9 is 233 and follows 'z', 122, where a signed char would put it first.
// Equal nicks give 0 in gender order but -1 in nick order, so "less than zero" there does not mean
// that two items differ.
TEST(ContactList, CompareItemsInBothOrders) {
    const auto byGender = TContactSortMode::ByGender;
    const auto byNick = TContactSortMode::ByNick;
    struct TRow {
        const char* Name;
        TContact A, B;
        TContactSortMode Mode;
        int Expected;
    } rows[] = {
        {"hidden undefined after visible undefined", Contact("a", 2, true), Contact("z", 2), byGender, 1},
        {"visible undefined before hidden undefined", Contact("z", 2), Contact("a", 2, true), byGender, -1},
        {"undefined before visible male", Contact("z", 2), Contact("a", 0), byGender, -1},
        {"hidden undefined before visible male", Contact("z", 2, true), Contact("a", 0), byGender, -1},
        {"visible male after undefined", Contact("a", 0), Contact("z", 2, true), byGender, 1},
        {"hidden male against undefined goes by nick", Contact("a", 0, true), Contact("z", 2), byGender, -1},
        {"female against male goes by nick", Contact("b", 1), Contact("a", 0), byGender, 1},
        {"ignored goes by nick", Contact("a", 2, false, true), Contact("b", 2), byGender, -1},
        {"equal nicks in gender order", Contact("a", 1), Contact("a", 1), byGender, 0},
        {"upper case before lower case", Contact("Zed", 0), Contact("abe", 0), byNick, -1},
        {"greater nick", Contact("b", 0), Contact("a", 0), byNick, 1},
        {"prefix first", Contact("ab", 0), Contact("abc", 0), byNick, -1},
        {"equal nicks in nick order", Contact("a", 0), Contact("a", 0), byNick, -1},
        {"bytes above 127 after ASCII", Contact("\xE9", 0), Contact("z", 0), byNick, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TContactList::CompareItems(row.A, row.B, row.Mode), row.Expected) << row.Name;
}

TEST(ContactList, ViewMirrorsAddsRemovesAndIcons) {
    TRecordingView view;
    TCodePageInUse codePage;
    TContactList list(codePage);
    list.BindView(&view);
    list.Add("mike", 0);
    list.Add("zu", 2);
    list.Add("adam", 0);
    list.Add("bu", 2);
    list.SetHidden("bu", true);
    list.Add("fran", 1);
    // Five adds bring one sort each. Hiding "bu" brought none; its flag first counts in the sort
    // made when "fran" is added.
    EXPECT_EQ(view.Resorts, 5);
    // Undefined first (visible before hidden), then males; the female sorts against males by nick.
    EXPECT_EQ(view.Order(), (std::vector<std::string>{"zu", "bu", "adam", "fran", "mike"}));

    // A flag changes the icon but not the position until the next sort.
    EXPECT_TRUE(list.SetHidden("mike", true));
    // Ignored covers the hidden icon without clearing the hidden flag, so icon 3 comes back once
    // it is taken off.
    EXPECT_TRUE(list.SetIgnored("mike", true));
    EXPECT_EQ(view.IconOf("mike"), 6);
    EXPECT_TRUE(list.SetIgnored("mike", false));
    EXPECT_EQ(view.IconOf("mike"), 3);
    EXPECT_EQ(view.Resorts, 5);
    EXPECT_FALSE(list.SetHidden("nobody", true));

    // The view sorts by the mode it was last given, so the mode has to reach it before the call to
    // resort.
    list.SortByNick();
    EXPECT_EQ(view.Mode, TContactSortMode::ByNick);
    EXPECT_EQ(view.Order(), (std::vector<std::string>{"adam", "bu", "fran", "mike", "zu"}));

    list.Remove("nobody");
    EXPECT_EQ(view.Items.size(), 5u);
    list.Remove("fran");
    EXPECT_EQ(view.Order(), (std::vector<std::string>{"adam", "bu", "mike", "zu"}));
    EXPECT_EQ(list.Find("fran"), nullptr);

    list.ClearAll();
    EXPECT_TRUE(view.Items.empty());
    EXPECT_EQ(list.Count(), 0u);
}

// A sort such as std::sort requires a consistent order and may do anything without one. The test
// therefore asks only that no contact is lost or doubled and that neighbours are in order, not for
// one particular sequence.
TEST(ContactList, SortForViewCopesWithTheIntransitiveGenderOrder) {
    // undy < adam (undefined before male), adam < fran and fran < undy (by nick): a cycle.
    std::vector<TContact> contacts;
    for (int i = 0; i < 40; ++i)
        contacts.push_back(
            Contact(std::string(1, char('a' + i % 26)) + std::to_string(i), std::uint8_t(i % 3)));
    // Pointers are taken only once contacts is complete, since its growth would move the elements.
    std::vector<const TContact*> order;
    for (const auto& c : contacts)
        order.push_back(&c);
    TContactList::SortForView(order, TContactSortMode::ByGender);
    ASSERT_EQ(order.size(), contacts.size());
    // Sorting the pointers brings equal ones together, so std::unique reaches the end only if no
    // contact appears twice.
    std::vector<const TContact*> unique(order);
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "every contact once";
    // Adjacent items never break the rules.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(TContactList::CompareItems(*order[i - 1], *order[i], TContactSortMode::ByGender), 0);
}

TEST(ContactList, CopyToReplacesTargetKeepingFlagsAndOrder) {
    TCodePageInUse codePage;
    TContactList list(codePage);
    list.Add("b", 0);
    list.Add("a", 1);
    list.SetIgnored("a", true);
    list.SetHidden("b", true);

    TContactList snapshot(codePage);
    snapshot.Add("stale", 2);
    list.CopyTo(snapshot);
    ASSERT_EQ(snapshot.Count(), 2u);
    // Items are numbered in the order they were added, "b" before "a", and the copy keeps that
    // order.
    EXPECT_EQ(snapshot.Item(0).Nick, "b");
    EXPECT_TRUE(snapshot.Item(0).Hidden);
    EXPECT_TRUE(snapshot.Item(1).Ignored);
    EXPECT_EQ(snapshot.Find("stale"), nullptr);

    // The copy is independent of the original.
    list.ClearAll();
    EXPECT_TRUE(snapshot.Find("a")->Ignored);
}

TEST(ContactList, KnowsWhichContactsAreOurs) {
    TRecordingView view;
    TCodePageInUse codePage;
    TContactList list(codePage);
    list.BindView(&view);
    for (const char* nick : {"win1", "ours", "win2"})
        list.Add(nick, 0);
    EXPECT_EQ(list.CountNotOurs(), 3u);
    EXPECT_TRUE(list.SetExtensionLevel("ours", 1));
    EXPECT_FALSE(list.SetExtensionLevel("absent", 1));
    EXPECT_TRUE(list.Find("ours")->Ours());
    EXPECT_FALSE(list.Find("win1")->Ours());
    EXPECT_EQ(list.CountNotOurs(), 2u);
    // The view hears of it, for the tooltip.
    ASSERT_EQ(view.Items.size(), 3u);
    for (const auto& item : view.Items) {
        EXPECT_EQ(item.Contact.ExtensionLevel, item.Contact.Nick == "ours" ? 1 : 0) << item.Contact.Nick;
        // All three contacts have the same gender and no flags, so one icon serves for all; the
        // extension level plays no part in it.
        EXPECT_EQ(item.Icon, TContactList::IconIndex(*list.Find("win1"))) << "the icon stays";
    }
    TContactList copy(codePage);
    list.CopyTo(copy);
    EXPECT_TRUE(copy.Find("ours")->Ours());
}

// A full list: a newcomer takes the place of the contact heard least recently once that one has been silent
// for the talking time, and stays out while everybody talks; the view hears of each change.
TEST(ContactList, FullListKeepsTheContactsThatTalk) {
    const TCodePageInUse codePage;
    long long now = 0;
    // The list reads the time from the counter through the lambda, and the last argument limits it
    // to three contacts.
    TContactList list(
        codePage, [&now] { return now; }, 3);
    TRecordingView view;
    list.BindView(&view);
    int full = 0;
    list.OnFull = [&full] { ++full; };
    for (const char* nick : {"ann", "bob", "cid"})
        ASSERT_TRUE(list.Add(nick, 0));
    EXPECT_EQ(full, 0);

    // One millisecond short of the limit for "bob" and "cid", both last heard at 0, so nobody can
    // be replaced.
    now = TContactList::kTalkingMs - 1;
    list.Heard("ann");
    EXPECT_FALSE(list.Add("new1", 0)) << "bob and cid talked a moment ago";
    EXPECT_EQ(full, 1);

    // Silence of exactly kTalkingMs is enough. "bob" and "cid" are equally old, and the one added
    // first goes first; "ann" was heard a millisecond ago and stays.
    now = TContactList::kTalkingMs;
    EXPECT_TRUE(list.Add("new1", 0)) << "bob has been silent long enough";
    EXPECT_EQ(list.Find("bob"), nullptr);
    EXPECT_TRUE(list.Add("new2", 0)) << "then cid";
    EXPECT_FALSE(list.Add("new3", 0)) << "ann, new1 and new2 talk";
    // OnFull runs for each new nick that meets a full list, whether it gets in or not: new1 twice,
    // new2 and new3 make four.
    EXPECT_EQ(full, 4);
    EXPECT_EQ(list.Count(), 3u);
    std::vector<std::string> shown = view.Order();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"ann", "new1", "new2"}));

    // A contact that speaks again keeps its place; the one silent longest goes.
    now += TContactList::kTalkingMs;
    // "ann" has now been silent one millisecond longer than "new2". Both are past the limit, but
    // only the longest silent gives way.
    list.Heard("new1");
    EXPECT_TRUE(list.Add("new3", 0));
    EXPECT_EQ(list.Find("ann"), nullptr);
    EXPECT_NE(list.Find("new1"), nullptr);
    EXPECT_NE(list.Find("new2"), nullptr);
    // Removing makes room without anyone going.
    list.Remove("new2");
    EXPECT_TRUE(list.Add("new4", 0));
    EXPECT_NE(list.Find("new1"), nullptr);
    EXPECT_NE(list.Find("new3"), nullptr);
}

// A contact that belongs (the engine's: one known before the refresh) gets in even while all talk: in
// place of the newest contact the caller says may go. The copy falls silent in the original's order.
TEST(ContactList, FullListMakesRoomForOneThatBelongs) {
    const TCodePageInUse codePage;
    long long now = 0;
    TContactList list(
        codePage, [&now] { return now; }, 3);
    // The clock moves after each add, so the contacts are heard at 0, 1 and 2 and the newest is
    // beyond doubt.
    for (const char* nick : {"old", "inv1", "inv2"}) {
        ASSERT_TRUE(list.Add(nick, 0));
        ++now;
    }
    const auto invented = [](const TContact& contact) { return contact.Nick.starts_with("inv"); };
    // Only three milliseconds have passed, so nobody counts as silent and the predicate alone
    // decides who may go. "inv2" leaves first, then "inv1" for "back2"; after that no nick matches
    // and "back3" is refused.
    EXPECT_TRUE(list.Add("back", 0, invented));
    EXPECT_EQ(list.Find("inv2"), nullptr) << "the newest invented nick went";
    EXPECT_NE(list.Find("inv1"), nullptr);
    EXPECT_TRUE(list.Add("back2", 0, invented));
    EXPECT_FALSE(list.Add("back3", 0, invented)) << "no invented nick is left to go";
    EXPECT_NE(list.Find("old"), nullptr);

    TContactList copy(
        codePage, [&now] { return now; }, 3);
    // "old", "back" and "back2" now all carry time 3, so only the order in which they were heard
    // tells them apart. CopyTo has to keep that order, or "late" could push out the wrong one.
    list.Heard("old");
    list.CopyTo(copy);
    now += TContactList::kTalkingMs;
    EXPECT_TRUE(copy.Add("late", 0));
    EXPECT_EQ(copy.Find("back"), nullptr) << "heard least recently in the original";
    EXPECT_NE(copy.Find("old"), nullptr);
}

} // namespace
} // namespace murmex
