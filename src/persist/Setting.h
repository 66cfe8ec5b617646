#pragma once
// One setting of the store as a typed value: bound to its id once, where its group is made, and read and
// written through the store from then on. A binding of the wrong kind fails when it is made, not later as a
// silent 0 or empty text.
#include "persist/ConfigStore.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace murmex {

template <typename T> struct TSettingKind;
template <> struct TSettingKind<bool> { static constexpr TConfigKind Kind = ckBoolean; };
template <> struct TSettingKind<std::int32_t> { static constexpr TConfigKind Kind = ckInteger; };
template <> struct TSettingKind<std::u16string> { static constexpr TConfigKind Kind = ckString; };

template <typename T> class TSetting {
public:
    TSetting(TConfigStore& store, TConfigId id) : FStore(store), FId(id) {
        const auto& values = store.Values();
        if (id >= values.size() || values[id].ValueKind != TSettingKind<T>::Kind)
            throw std::logic_error("setting " + std::to_string(id) + " bound with the wrong kind");
    }

    T operator()() const {
        if constexpr (TSettingKind<T>::Kind == ckBoolean)
            return FStore.GetBool(FId);
        else if constexpr (TSettingKind<T>::Kind == ckInteger)
            return FStore.GetInt(FId);
        else
            return FStore.GetStr(FId);
    }
    // A text is cut to the store's 255 code units.
    void Set(const T& value) {
        if constexpr (TSettingKind<T>::Kind == ckBoolean)
            FStore.SetBool(FId, value);
        else if constexpr (TSettingKind<T>::Kind == ckInteger)
            FStore.SetInt(FId, value);
        else
            FStore.SetStr(FId, value);
    }
    T Default() const {
        static_assert(TSettingKind<T>::Kind != ckBoolean, "the store keeps no default of a boolean to ask");
        if constexpr (TSettingKind<T>::Kind == ckInteger)
            return FStore.DefaultInt(FId);
        else
            return FStore.DefaultStr(FId);
    }
    TConfigId Id() const { return FId; }

private:
    TConfigStore& FStore;
    TConfigId FId;
};

using TBoolSetting = TSetting<bool>;
using TIntSetting = TSetting<std::int32_t>;
using TTextSetting = TSetting<std::u16string>;

} // namespace murmex
