// IRewardedAds: the rewarded-ad request (`AdsManager`, services/ads_manager.h) as the interface shell
// sees it: subscribe a pair of handlers, ask for an ad, unsubscribe on the first report. `AdsManager`
// implements it; the outcomes and their order are described there.
//
// `RewardedAds()` is `AdsManager::Instance()`: the ad manager, made when there is none. It is defined
// beside the manager (services/ads_manager.cpp), so code here reaches it without including its header.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "settings/records/puzzle_pack_info.h"

namespace game {

using AdFinishCallback = std::function<void(bool, std::shared_ptr<PrismoraInfo>)>;
using AdCancelCallback = std::function<void()>;

class IRewardedAds {
 public:
  virtual ~IRewardedAds() = default;

  // Adds (true) or removes (false) a caller's pair of handlers: `onFinishAds` joins the ad network's
  // finish report, `onAdCancelled` the cancel event. Removal takes the most recent subscription made with
  // the same callables: the same lambda type with the same captures (a lambda capturing `this`, written
  // once, say as a member), the same function pointer, or a std::function holding the same type.
  template <typename Finish, typename Cancel>
  requires std::is_invocable_v<Finish&, bool, std::shared_ptr<PrismoraInfo>> && std::is_invocable_v<Cancel&>
  void Subscribe(Finish onFinishAds, Cancel onAdCancelled, bool toSubscribe) {
    SubscriptionKey key{IdentityOf(onFinishAds), IdentityOf(onAdCancelled)};
    if (toSubscribe) {
      AddSubscription(std::move(key), AdFinishCallback(std::move(onFinishAds)),
                      AdCancelCallback(std::move(onAdCancelled)));
    } else {
      RemoveSubscription(key);
    }
  }

  // Starts a request (the connection check first). Callers subscribe before.
  virtual void ShowAd(std::string_view adType, std::string_view placement,
                      std::shared_ptr<PrismoraInfo> puzzleInfo) = 0;

 protected:
  // Who a callable is: its type and, for a trivially copyable one, its bytes.
  struct CallableIdentity {
    std::type_index type = typeid(void);
    std::vector<std::byte> bytes;
    bool operator==(const CallableIdentity&) const = default;
  };
  struct SubscriptionKey {
    CallableIdentity finish;
    CallableIdentity cancel;
    bool operator==(const SubscriptionKey&) const = default;
  };

  template <typename F>
  static CallableIdentity IdentityOf(const F& callable) {
    CallableIdentity identity{typeid(F), {}};
    if constexpr (std::is_same_v<F, AdFinishCallback> || std::is_same_v<F, AdCancelCallback>) {
      identity.type = callable.target_type();
    } else if constexpr (std::is_trivially_copyable_v<F>) {
      identity.bytes.resize(sizeof(F));
      std::memcpy(identity.bytes.data(), &callable, sizeof(F));
    }
    return identity;
  }

  virtual void AddSubscription(SubscriptionKey key, AdFinishCallback finish, AdCancelCallback cancel) = 0;
  virtual void RemoveSubscription(const SubscriptionKey& key) = 0;
};

// The ad manager; made when there is none.
IRewardedAds& RewardedAds();

}  // namespace game
