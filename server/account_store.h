// Where signed-in accounts keep their worn bag, coins and consumables between
// visits: the store interface, its one implementation over the website's
// account socket, and the props' JSON form in both directions.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "core/items.h"

namespace zor {

// Calls block on the website; only the account keeper's worker makes them.
class AccountStore {
 public:
  enum Result : int { Ok = 0, NotFound = 1, Failed = 2 };

  virtual ~AccountStore() = default;
  virtual Result load(const std::string& id, AccountProps& out, std::string& error) = 0;
  virtual Result save(const std::string& id, const AccountProps& props, std::string& error) = 0;
};

// How long one request may take from connecting to the answer's end; after
// that it fails as a time-out and the keeper's retry takes over.
inline constexpr std::chrono::milliseconds kAccountDeadline{10000};

// HTTP/1.0 over the Unix stream socket at `socketPath`, one connection per
// call, each bounded by `deadline`. The path is checked on use, not here.
std::unique_ptr<AccountStore> websiteAccounts(const std::string& socketPath,
                                              std::chrono::milliseconds deadline = kAccountDeadline);

std::string accountPropsJson(const AccountProps& props);
// False unless the text is an object with an object "props"; `out` then holds
// the starter bag and zeros. Bad or missing members fall back one by one.
bool parseAccountProps(const std::string& json, AccountProps& out);

}  // namespace zor
