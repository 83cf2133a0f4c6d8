/*
 * Checks how a sign-in is kept per site. SignIn::pack turns a name and token into a text with a
 * fixed header line, and SignIn::unpack accepts only texts in exactly that form; anything else
 * gives an empty SignIn. save, load and forget move that text in and out of the secrets store,
 * keyed by the site string. The MemorySecrets fixture switches the store to memory for each test
 * and back afterwards, so its items can be read directly. The last test clears the session bus
 * settings and points HOME at a fresh temporary directory, using ScopedEnv to restore each
 * variable when its scope ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "online/secrets.h"
#include "online/signin.h"

namespace online {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::pair<std::string, std::string>>;

TEST(KeptSignIn, PacksHeaderNameLineFeedAndToken) {
  const std::string packed = SignIn{"Ann", "t0k"}.pack();
  // Header "tol-vek 1\n" is 10 bytes, "Ann\n" is 4 and "t0k" is 3, giving 17.
  EXPECT_EQ(packed.size(), 17u);
  EXPECT_EQ(packed, std::string("tol-vek 1\nAnn\nt0k"));
  // An empty name still gets its own line feed, so two line feeds follow each other.
  EXPECT_EQ((SignIn{"", "tok"}.pack()), "tol-vek 1\n\ntok");
}

TEST(KeptSignIn, UnpacksOnlyAWellFormedText) {
  struct Case {
    std::string text;
    std::string name;
    std::string token;
  };
  // Rows expecting an empty name and token are texts unpack must reject. The header must match
  // exactly: lower case, one space, version 1, then a line feed. The name may hold spaces and NUL
  // bytes. The token must not be empty and may hold tabs and control bytes, but no space, carriage
  // return or line feed.
  const Case cases[] = {
      {"tol-vek 1\nAnn\nt0k", "Ann", "t0k"},
      {"tol-vek 1\n\nt0k", "", "t0k"},
      {"tol-vek 1\nAnn Lee\nt\t0k\x01", "Ann Lee", "t\t0k\x01"},
      {std::string("tol-vek 1\nA\0n\ntok", 17), std::string("A\0n", 3), "tok"},
      {"tol-vek 1\nAnn", "", ""},  // no line feed after the name
      {"tol-vek 1\n", "", ""},
      {"tol-vek 1\nAnn\n", "", ""},  // empty token
      {"tol-vek 1\nAnn\nt0 k", "", ""},
      {"tol-vek 1\nAnn\nt0k\r", "", ""},
      {"tol-vek 1\nAnn\nt0k\n", "", ""},
      {"tol-vek 1\nAnn\nt0\nk", "", ""},
      {"tol-vek 2\nAnn\nt0k", "", ""},
      {"Tol-vek 1\nAnn\nt0k", "", ""},
      {"TOL-VEK 1\nAnn\nt0k", "", ""},
      {"tol-vek 1\rAnn\nt0k", "", ""},
      {"tol-vek  1\nAnn\nt0k", "", ""},
      {"", "", ""},
      {"tol-vek 1", "", ""},
  };
  for (const Case& c : cases) {
    const SignIn in = SignIn::unpack(c.text);
    // Streaming the text names the failing case in the report.
    EXPECT_EQ(in.name, c.name) << c.text;
    EXPECT_EQ(in.token, c.token) << c.text;
  }
}

// pack does not escape the name. "Ann\nLee" packs as header, "Ann", "Lee\nt0k", so unpack reads
// the token "Lee\nt0k", whose line feed rejects the whole text.
TEST(KeptSignIn, ANameWithALineFeedDoesNotSurviveTheRoundTrip) {
  EXPECT_EQ(SignIn::unpack(SignIn{"Ann", "t0k"}.pack()).token, "t0k");
  const SignIn back = SignIn::unpack(SignIn{"Ann\nLee", "t0k"}.pack());
  EXPECT_EQ(back.name, "");
  EXPECT_EQ(back.token, "");
}

// Each test starts on the in-memory store. TearDown switches it off again so tests outside this
// fixture, such as the session bus one, reach the real store.
class MemorySecrets : public ::testing::Test {
 protected:
  void SetUp() override { secrets::useMemoryStoreForTests(true); }
  void TearDown() override { secrets::useMemoryStoreForTests(false); }
};

// A second save to the same site replaces the first item rather than adding one.
TEST_F(MemorySecrets, KeepsOneItemPerSite) {
  const std::string a = "https://tolvek.example";
  const std::string b = "http://127.0.0.1:8080";
  EXPECT_FALSE(secrets::load(a).has_value());
  EXPECT_TRUE((SignIn{"Ann", "one"}.save(a)));
  EXPECT_TRUE((SignIn{"Ann", "two"}.save(a)));
  // The item's key is the site string and its value is the packed text.
  EXPECT_EQ(secrets::memoryItemsForTests(), (Items{{a, "tol-vek 1\nAnn\ntwo"}}));
  EXPECT_TRUE((SignIn{"Bo", "three"}.save(b)));
  EXPECT_EQ(secrets::memoryItemsForTests().size(), 2u);
  EXPECT_EQ(SignIn::load(a).token, "two");
  EXPECT_EQ(SignIn::load(b).name, "Bo");

  // forget removes only site a's item; b's is untouched.
  SignIn::forget(a);
  EXPECT_EQ(secrets::memoryItemsForTests(), (Items{{b, "tol-vek 1\nBo\nthree"}}));
  EXPECT_EQ(SignIn::load(a).token, "");
  SignIn::forget(a);  // nothing there: no complaint
}

// A key that is not valid UTF-8 is stored under the empty account. A lone "\xc3" lead byte is also
// invalid, so it maps to that same account and finds "x".
TEST_F(MemorySecrets, AKeyThatIsNotUtf8UsesTheEmptyAccount) {
  EXPECT_TRUE(secrets::save("https://bad\xff.example", "x"));
  EXPECT_EQ(secrets::memoryItemsForTests(), (Items{{"", "x"}}));
  EXPECT_EQ(secrets::load(""), std::optional<std::string>("x"));
  EXPECT_EQ(secrets::load("\xc3"), std::optional<std::string>("x"));
}

// The text is saved straight through secrets::save with a space in the token. SignIn::load then
// fails to unpack it and returns an empty SignIn.
TEST_F(MemorySecrets, AKeptTextThatDoesNotUnpackLoadsAsSignedOut) {
  secrets::save("https://tolvek.example", "tol-vek 1\nAnn\nbad token");
  const SignIn in = SignIn::load("https://tolvek.example");
  EXPECT_EQ(in.name, "");
  EXPECT_EQ(in.token, "");
}

// Sets an environment variable for one test, or removes it.
class ScopedEnv {
 public:
  // Saves the current value first so the destructor can restore it. A null value removes the
  // variable instead of setting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // getenv's pointer can be invalidated by a later setenv, so the value is copied into old_
    // before any change.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Puts back the saved value, or removes the variable if it was unset before the constructor ran.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Not owned: the name string must outlive this object. The tests only pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(KeptSignIn, IsNotKeptWithoutASessionBus) {
  // The process id in the name keeps parallel test processes out of each other's directories.
  const fs::path home = fs::temp_directory_path() / ("tolvek-nobus-" + std::to_string(::getpid()));
  // Clears anything left by an earlier run, so the final listing sees only this run's files.
  fs::remove_all(home);
  // Only run/ is created. The check at the end expects it to be the sole entry.
  fs::create_directories(home / "run");
  {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", (home / "run").c_str());
    ScopedEnv homeDir("HOME", home.c_str());
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv display("DISPLAY", ":97");  // autolaunch would try this

    // All three calls together must return within half a second, so the failed save may not wait
    // on a bus.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE((SignIn{"Ann", "t0k"}.save("https://tolvek.example")));
    EXPECT_EQ(SignIn::load("https://tolvek.example").token, "");
    SignIn::forget("https://tolvek.example");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
  }
  // The ScopedEnv objects have restored the environment by now. Walking the temporary home shows
  // that nothing was written anywhere except the empty run directory.
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(home)) left.push_back(e.path().string());
  EXPECT_EQ(left, std::vector<std::string>{(home / "run").string()});
  fs::remove_all(home);
}

}  // namespace
}  // namespace online
