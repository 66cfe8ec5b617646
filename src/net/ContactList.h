#pragma once
// The peers present on the segment as far as this peer knows, mirrored into a list view through a small
// view interface (the window implements it; a list without a view, like the refresh snapshot, is fine).
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace murmex {

class TCodePageInUse;

// One contact. Nick is ANSI (wire bytes), at most 32 bytes; nicks are unique by exact comparison.
struct TContact {
    std::string Nick;
    std::uint8_t Gender = 0; // a TGender, kept as it came off the wire
    bool Ignored = false;    // local only, never sent
    bool Hidden = false;     // the peer's window is hidden by its antiboss action
    // 0: not known as one of our peers (a Windows peer); else the extension level it speaks.
    std::uint8_t ExtensionLevel = 0;
    // When the contact last spoke, answered or came in, on the list's clock.
    long long HeardMs = 0;
    bool Ours() const { return ExtensionLevel != 0; }
};

enum class TContactSortMode { ByGender, ByNick };

// What the list tells its view. Items are addressed by nick, which is unique in the list.
class IContactView {
public:
    virtual ~IContactView() = default;
    virtual void ItemAdded(const TContact& contact, int iconIndex) = 0;
    virtual void ItemRemoved(const std::string& nick) = 0;
    virtual void ItemIconChanged(const TContact& contact, int iconIndex) = 0;
    virtual void Cleared() = 0;
    // The view keeps the mode and orders its items with TContactList::CompareItems.
    virtual void SetSortMode(TContactSortMode mode) = 0;
    virtual void Resort() = 0;
};

// The list is bounded: a segment holds some hundreds of peers, so past kMaxContacts someone invents nicks.
// A newcomer to a full list takes the place of the contact heard least recently, and only when that one has
// been silent for kTalkingMs; while every contact talks, newcomers stay out. So a flood of invented nicks
// never pushes out a contact that is talking.
class TContactList {
public:
    static constexpr std::size_t kMaxContacts = 10000;
    static constexpr long long kTalkingMs = 10 * 60 * 1000;
    using TClock = std::function<long long()>;
    // When a newcomer finds the list full, whether it takes a silent contact's place or stays out.
    using TFullHook = std::function<void()>;

    // Nicks are cut to the field in codePage, which must outlive the list. nowMs: the clock that tells who
    // is talking (without one, nobody ever falls silent).
    explicit TContactList(const TCodePageInUse& codePage, TClock nowMs = {},
                          std::size_t capacity = kMaxContacts)
        : FCodePage(codePage), FNowMs(std::move(nowMs)), FCapacity(capacity) {}
    TContactList(const TContactList&) = delete;
    TContactList& operator=(const TContactList&) = delete;

    // The view must outlive the list or be unbound (nullptr) first. Binding does not replay the contacts.
    void BindView(IContactView* view) { FView = view; }
    IContactView* View() const { return FView; }

    // False, nothing changed, when a contact with exactly this nick exists (after the cut to 32 bytes), or
    // when the list is full and nobody gives the newcomer a place. mayGivePlace lets a contact that belongs
    // here (one known before a refresh) in even then: in place of the newest contact it says may go.
    bool Add(std::string_view nick, std::uint8_t gender,
             const std::function<bool(const TContact&)>& mayGivePlace = {});
    // The contact spoke or answered: it counts as talking from now on.
    void Heard(std::string_view nick);
    // Exact, case-sensitive; nullptr when absent. The pointer stays valid until the contact is removed.
    const TContact* Find(std::string_view nick) const;
    void Remove(std::string_view nick);
    void ClearAll();
    // Both give the contact its new icon without re-sorting; false when the nick is unknown.
    bool SetHidden(std::string_view nick, bool hidden);
    bool SetIgnored(std::string_view nick, bool ignored);
    // A gender learnt later (a presence beacon of a peer whose enter was lost), without re-sorting too.
    bool SetGender(std::string_view nick, std::uint8_t gender);
    // The contact is one of ours (level above 0) or not; the view hears of it as of a new icon, since its
    // tooltip says so. False when the nick is unknown.
    bool SetExtensionLevel(std::string_view nick, std::uint8_t level);
    // How many contacts are not known as ours (the ones that see "?" for what the code page lacks).
    std::size_t CountNotOurs() const;
    // Empties the target, then copies every contact in order, flags included. The target's view (if any)
    // sees the same adds as if they were made one by one.
    void CopyTo(TContactList& target) const;

    void SortByNick() { SetSortMode(TContactSortMode::ByNick); }
    void SortByGender() { SetSortMode(TContactSortMode::ByGender); }
    TContactSortMode SortMode() const { return FSortMode; }

    std::size_t Count() const { return FItems.size(); }
    // In insertion order.
    const TContact& Item(std::size_t index) const { return *FItems[index]; }

    // 0 undefined, 1 undefined hidden, 2 male, 3 male hidden, 4 female (and any other gender),
    // 5 female hidden, 6 ignored.
    static int IconIndex(const TContact& contact);
    // The view's ordering: negative when a goes before b. In nick order never 0 (as the list view expects).
    // In gender order it is not transitive (undefined goes before a visible male, but against a female by
    // nick), so a view must not hand it to std::sort, which may run off the range: use SortForView.
    static int CompareItems(const TContact& a, const TContact& b, TContactSortMode mode);
    // A stable insertion sort by CompareItems: well defined for any comparison, and lists are small.
    static void SortForView(std::vector<const TContact*>& items, TContactSortMode mode);

    // Raised by the window's list view: a plain click on a contact, or one with Shift, Ctrl or Alt held.
    std::function<void(const std::string& nick)> OnNickClick;
    std::function<void(const std::string& nick)> OnNickQuoteClick;
    TFullHook OnFull;

private:
    void SetSortMode(TContactSortMode mode);
    TContact* FindMutable(std::string_view nick);
    // Sets one byte the icon is drawn from, telling the view only when it changed.
    bool SetIconByte(std::string_view nick, std::uint8_t TContact::*field, std::uint8_t value);
    long long NowMs() const { return FNowMs ? FNowMs() : 0; }
    // Makes room for one more in a full list; false when every contact talks and none may give its place.
    bool MakeRoom(const std::function<bool(const TContact&)>& mayGivePlace);

    const TCodePageInUse& FCodePage;
    TClock FNowMs;
    std::size_t FCapacity;
    std::vector<std::unique_ptr<TContact>> FItems;
    // The same contacts by nick, and from the one heard least recently to the one heard last.
    std::unordered_map<std::string, std::list<TContact*>::iterator> FIndex;
    std::list<TContact*> FByHeard;
    IContactView* FView = nullptr;
    TContactSortMode FSortMode = TContactSortMode::ByGender;
};

} // namespace murmex
