#include "net/ContactList.h"

#include "net/ChatDatagram.h"
#include "platform/CodePageInUse.h"

#include <algorithm>

namespace murmex {

bool TContactList::Add(std::string_view nick, std::uint8_t gender,
                       const std::function<bool(const TContact&)>& mayGivePlace) {
    std::string_view cut = FCodePage.Codec().CutToBytes(nick, NickCapacity);
    if (Find(cut) != nullptr)
        return false;
    if (FItems.size() >= FCapacity) {
        if (OnFull)
            OnFull();
        if (!MakeRoom(mayGivePlace))
            return false;
    }
    auto contact = std::make_unique<TContact>();
    contact->Nick = std::string(cut);
    contact->Gender = gender;
    contact->HeardMs = NowMs();
    TContact& added = *contact;
    FItems.push_back(std::move(contact));
    FIndex[added.Nick] = FByHeard.insert(FByHeard.end(), &added);
    if (FView != nullptr) {
        FView->ItemAdded(added, IconIndex(added));
        FView->Resort();
    }
    return true;
}

bool TContactList::MakeRoom(const std::function<bool(const TContact&)>& mayGivePlace) {
    if (!FByHeard.empty() && NowMs() - FByHeard.front()->HeardMs >= kTalkingMs) {
        Remove(std::string(FByHeard.front()->Nick));
        return true;
    }
    if (mayGivePlace)
        for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
            if (mayGivePlace(**it)) {
                Remove(std::string((*it)->Nick));
                return true;
            }
    return false;
}

void TContactList::Heard(std::string_view nick) {
    const auto found = FIndex.find(std::string(nick));
    if (found == FIndex.end())
        return;
    (*found->second)->HeardMs = NowMs();
    FByHeard.splice(FByHeard.end(), FByHeard, found->second);
}

const TContact* TContactList::Find(std::string_view nick) const {
    const auto found = FIndex.find(std::string(nick));
    return found == FIndex.end() ? nullptr : *found->second;
}

TContact* TContactList::FindMutable(std::string_view nick) {
    // Casting const away is sound because the contacts are created as non-const objects.
    return const_cast<TContact*>(Find(nick));
}

void TContactList::Remove(std::string_view nick) {
    const auto found = FIndex.find(std::string(nick));
    if (found == FIndex.end())
        return;
    const TContact* contact = *found->second;
    std::string removed = contact->Nick;
    FByHeard.erase(found->second);
    FIndex.erase(found);
    FItems.erase(std::find_if(FItems.begin(), FItems.end(),
                              [contact](const auto& item) { return item.get() == contact; }));
    if (FView != nullptr)
        FView->ItemRemoved(removed);
}

void TContactList::ClearAll() {
    FIndex.clear();
    FByHeard.clear();
    FItems.clear();
    if (FView != nullptr)
        FView->Cleared();
}

bool TContactList::SetHidden(std::string_view nick, bool hidden) {
    TContact* contact = FindMutable(nick);
    if (contact == nullptr)
        return false;
    contact->Hidden = hidden;
    if (FView != nullptr)
        FView->ItemIconChanged(*contact, IconIndex(*contact));
    return true;
}

bool TContactList::SetIconByte(std::string_view nick, std::uint8_t TContact::*field, std::uint8_t value) {
    TContact* contact = FindMutable(nick);
    if (contact == nullptr)
        return false;
    if (contact->*field == value)
        return true;
    contact->*field = value;
    if (FView != nullptr)
        FView->ItemIconChanged(*contact, IconIndex(*contact));
    return true;
}

bool TContactList::SetGender(std::string_view nick, std::uint8_t gender) {
    return SetIconByte(nick, &TContact::Gender, gender);
}

bool TContactList::SetExtensionLevel(std::string_view nick, std::uint8_t level) {
    return SetIconByte(nick, &TContact::ExtensionLevel, level);
}

std::size_t TContactList::CountNotOurs() const {
    std::size_t count = 0;
    for (const auto& contact : FItems)
        count += contact->Ours() ? 0 : 1;
    return count;
}

bool TContactList::SetIgnored(std::string_view nick, bool ignored) {
    TContact* contact = FindMutable(nick);
    if (contact == nullptr)
        return false;
    contact->Ignored = ignored;
    if (FView != nullptr)
        FView->ItemIconChanged(*contact, IconIndex(*contact));
    return true;
}

void TContactList::CopyTo(TContactList& target) const {
    if (&target == this)
        return;
    target.ClearAll();
    std::unordered_map<const TContact*, TContact*> copies;
    for (const auto& contact : FItems) {
        target.FItems.push_back(std::make_unique<TContact>(*contact));
        copies[contact.get()] = target.FItems.back().get();
        if (target.FView != nullptr) {
            target.FView->ItemAdded(*target.FItems.back(), IconIndex(*target.FItems.back()));
            target.FView->Resort();
        }
    }
    // The copy falls silent in the same order as the original.
    for (const TContact* contact : FByHeard) {
        TContact* copy = copies[contact];
        target.FIndex[copy->Nick] = target.FByHeard.insert(target.FByHeard.end(), copy);
    }
}

void TContactList::SetSortMode(TContactSortMode mode) {
    FSortMode = mode;
    if (FView != nullptr) {
        // The mode must reach the view before the re-sort, which orders by it.
        FView->SetSortMode(mode);
        FView->Resort();
    }
}

int TContactList::IconIndex(const TContact& contact) {
    // Ignored wins over gender and hidden, so in gender order such a contact is placed by nick
    // alone.
    if (contact.Ignored)
        return 6;
    switch (contact.Gender) {
    case 0:
        return contact.Hidden ? 3 : 2;
    case 2:
        return contact.Hidden ? 1 : 0;
    default:
        return contact.Hidden ? 5 : 4;
    }
}

int TContactList::CompareItems(const TContact& a, const TContact& b, TContactSortMode mode) {
    // std::string compares as unsigned bytes: ordinal, case-sensitive, a proper prefix first.
    const int byNick = a.Nick.compare(b.Nick);
    if (mode == TContactSortMode::ByNick)
        return byNick > 0 ? 1 : -1;
    const int iconA = IconIndex(a);
    const int iconB = IconIndex(b);
    // Undefined gender first (visible before hidden), then visible males; everything else by nick.
    if (iconA == 1 && iconB == 0)
        return 1;
    if (iconA == 0 && iconB == 1)
        return -1;
    if ((iconA == 0 || iconA == 1) && iconB == 2)
        return -1;
    if (iconA == 2 && (iconB == 0 || iconB == 1))
        return 1;
    return byNick > 0 ? 1 : (byNick < 0 ? -1 : 0);
}

void TContactList::SortForView(std::vector<const TContact*>& items, TContactSortMode mode) {
    // The result can depend on the starting order. With undefined Zed, female Mia and visible male
    // Adam, Zed precedes Adam, Adam precedes Mia and Mia precedes Zed: Zed, Mia, Adam becomes Mia,
    // Zed, Adam, while Adam, Mia, Zed stays as it is.
    for (std::size_t i = 1; i < items.size(); ++i) {
        const TContact* moving = items[i];
        std::size_t j = i;
        while (j > 0 && CompareItems(*moving, *items[j - 1], mode) < 0) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
}

} // namespace murmex
