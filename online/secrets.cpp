// libsecret over the session bus. Before libsecret is asked anything we make
// sure a bus address is already known and a Secret Service already owns its
// name, because GLib would otherwise autolaunch a bus and D-Bus would
// activate a keyring daemon just for us.
#include "online/secrets.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

namespace secrets {
namespace {

// Every lookup, store and clear matches on this service value together with the account, so the
// two attributes together pick out one item.
constexpr char kService[] = "tol-vek";
constexpr char kLabel[] = "tol-vek";
// The NameHasOwner call is capped at five seconds, which bounds how long any load, save or erase
// can wait on a stalled bus.
constexpr int kBusTimeoutMs = 5000;

// When set, load, save and erase work on the in-process map and never touch D-Bus; only
// useMemoryStoreForTests changes it.
bool memoryStore = false;

std::map<std::string, std::string>& memory() {
  static std::map<std::string, std::string> items;
  return items;
}

// The schema is built once. Value-initialising it leaves the entries after "account" zeroed, and
// libsecret reads a null attribute name as the end of the list.
const SecretSchema* schema() {
  static const SecretSchema s = [] {
    SecretSchema out{};
    out.name = "tol-vek";
    out.flags = SECRET_SCHEMA_NONE;
    out.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    out.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return out;
  }();
  return &s;
}

// The key as the item's account: only valid UTF-8 is kept as it is.
std::string account(std::string_view key) {
  const std::string text(key);
  // A key that is not valid UTF-8 becomes the empty account, so all such keys share one item.
  return g_utf8_validate_len(text.data(), text.size(), nullptr) ? text : std::string();
}

bool busAddressKnown() {
  // A non-empty address in the environment is enough. Otherwise the per-user socket under
  // XDG_RUNTIME_DIR must exist and really be a socket; a missing path or a regular file counts as
  // no bus.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  const std::string bus = std::string(runtime) + "/bus";
  struct stat st {};
  return ::stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool serviceRunning() {
  // With no address known, no connection is attempted at all.
  if (!busAddressKnown()) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  // A vanished bus must not end the game.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  // NO_AUTO_START asks the bus only whether the name is owned now, and the "(b)" reply type makes
  // a reply of any other shape an error.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kBusTimeoutMs, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    g_clear_error(&error);
    return false;
  }
  // If the call fails, the answer stays FALSE.
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// Failures are dropped, so clearing an item that does not exist is not an error.
void clear(const std::string& who) {
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "service", kService, "account", who.c_str(), nullptr);
  g_clear_error(&error);
}

}  // namespace

std::optional<std::string> load(std::string_view key) {
  const std::string who = account(key);
  if (memoryStore) {
    const auto it = memory().find(who);
    if (it == memory().end()) return std::nullopt;
    return it->second;
  }
  // The bus is asked again on every call, so a Secret Service that starts later is found.
  if (!serviceRunning()) return std::nullopt;
  GError* error = nullptr;
  SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", kService,
                                                          "account", who.c_str(), nullptr);
  g_clear_error(&error);
  // A null value covers both a missing item and a lookup error.
  if (!value) return std::nullopt;
  gsize size = 0;
  const gchar* bytes = secret_value_get(value, &size);
  std::optional<std::string> out;
  // The string is built from a pointer and a length, so embedded NUL bytes are kept.
  if (bytes) out.emplace(bytes, size);
  secret_value_unref(value);
  return out;
}

bool save(std::string_view key, std::string_view data) {
  const std::string who = account(key);
  if (memoryStore) {
    memory()[who] = std::string(data);
    return true;
  }
  if (!serviceRunning()) return false;
  // Clearing first keeps one item per account. If the store below then fails, nothing is kept
  // under the key and false is returned.
  clear(who);
  SecretValue* value = secret_value_new(data.data(), static_cast<gssize>(data.size()), "application/octet-stream");
  GError* error = nullptr;
  // The item goes into the default collection with kLabel as its label.
  const gboolean stored = secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, kLabel, value,
                                                            nullptr, &error, "service", kService, "account",
                                                            who.c_str(), nullptr);
  g_clear_error(&error);
  secret_value_unref(value);
  return stored;
}

void erase(std::string_view key) {
  const std::string who = account(key);
  if (memoryStore) {
    memory().erase(who);
    return;
  }
  // Without a running service there is nothing to erase, and nothing is done.
  if (serviceRunning()) clear(who);
}

void useMemoryStoreForTests(bool on) {
  memoryStore = on;
  // Switching modes also empties the map, so each test starts with no items.
  memory().clear();
}

std::vector<std::pair<std::string, std::string>> memoryItemsForTests() {
  // std::map iterates in key order, which gives the account order the header promises.
  return {memory().begin(), memory().end()};
}

}  // namespace secrets
