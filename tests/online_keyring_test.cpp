// Runs inside keyring_session.sh: a private session bus, first without and
// then with a throwaway GNOME keyring.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "online/secrets.h"
#include "online/signin.h"

namespace online {
namespace {

void needBus() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) GTEST_SKIP() << "no session bus: run this through tests/keyring_session.sh";
}

// How many items the Secret Service holds for the site, asked over the bus.
int itemsFor(const std::string& site) {
  const std::string command =
      "dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets "
      "org.freedesktop.Secret.Service.SearchItems dict:string:string:service,tol-vek,account," +
      site + " 2>/dev/null";
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return -1;
  int items = 0;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    if (std::string(line).find("object path \"/org/freedesktop/secrets/collection/") != std::string::npos) ++items;
  }
  return ::pclose(out) == 0 ? items : -1;
}

TEST(KeyringWithoutService, KeepsNothingAndStartsNoDaemon) {
  needBus();
  EXPECT_FALSE((SignIn{"Ann", "t0k"}.save("https://tolvek.example")));
  EXPECT_EQ(SignIn::load("https://tolvek.example").token, "");
  SignIn::forget("https://tolvek.example");
  // The script checks afterwards that no Secret Service was activated.
}

TEST(Keyring, KeepsOneSignInPerSite) {
  needBus();
  const std::string a = "https://tolvek.example";
  const std::string b = "http://127.0.0.1:8080";
  SignIn::forget(a);
  SignIn::forget(b);
  EXPECT_EQ(SignIn::load(a).token, "");

  ASSERT_TRUE((SignIn{"Ann", "first"}.save(a)));
  EXPECT_EQ(SignIn::load(a).token, "first");
  ASSERT_TRUE((SignIn{"Ann Lee", "second"}.save(a)));
  const SignIn again = SignIn::load(a);
  EXPECT_EQ(again.name, "Ann Lee");
  EXPECT_EQ(again.token, "second");

  EXPECT_EQ(itemsFor(a), 1);

  ASSERT_TRUE((SignIn{"Bo", "other"}.save(b)));
  EXPECT_EQ(SignIn::load(b).token, "other");
  EXPECT_EQ(SignIn::load(a).token, "second");
  EXPECT_EQ(itemsFor(a), 1);
  EXPECT_EQ(itemsFor(b), 1);

  SignIn::forget(a);
  EXPECT_EQ(SignIn::load(a).token, "");
  EXPECT_EQ(itemsFor(a), 0);
  EXPECT_EQ(SignIn::load(b).token, "other");
  SignIn::forget(b);
  EXPECT_EQ(SignIn::load(b).token, "");
}

TEST(Keyring, KeepsAnyBytes) {
  needBus();
  const std::string data("tol-vek 1\n\xff\xfe\0name\ntoken", 23);
  ASSERT_TRUE(secrets::save("https://bytes.example", data));
  EXPECT_EQ(secrets::load("https://bytes.example"), std::optional<std::string>(data));
  // A key that is not UTF-8 is kept under the empty account.
  ASSERT_TRUE(secrets::save("https://bad\xff.example", "x"));
  EXPECT_EQ(secrets::load(""), std::optional<std::string>("x"));
  secrets::erase("");
  secrets::erase("https://bytes.example");
  EXPECT_FALSE(secrets::load("https://bytes.example").has_value());
  EXPECT_FALSE(secrets::load("").has_value());
}

}  // namespace
}  // namespace online
