// The kept sign-in's store: one secret per site in the desktop's Secret
// Service (GNOME Keyring, KWallet), under service "tol-vek". Main thread only.
// Where no session bus or no Secret Service runs, nothing is kept: there is
// no fallback to a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace secrets {

std::optional<std::string> load(std::string_view key);
// Replaces what is kept under key; true exactly when the new secret was stored.
bool save(std::string_view key, std::string_view data);
void erase(std::string_view key);

// Tests keep secrets in this process's memory instead; the game never does.
void useMemoryStoreForTests(bool on);
// The memory store's items as (account, data), in account order.
std::vector<std::pair<std::string, std::string>> memoryItemsForTests();

}  // namespace secrets
