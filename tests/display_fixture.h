// Tests that need a display (and a GPU) open the window once per suite and
// skip, with the reason the platform layer printed, when the machine has
// neither. They run under Xvfb with Mesa's software Vulkan.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx.h"
#include "platform/gpu.h"
#include "platform/sys.h"

namespace zor::test {

inline std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The window alone: input tests.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::testing::internal::CaptureStderr();
    windowOpen() = sys::init(800, 480, "tolvek test");
    reason() = trimmed(::testing::internal::GetCapturedStderr());
  }
  static void TearDownTestSuite() {
    if (windowOpen()) sys::shutdown();
    windowOpen() = false;
  }
  void SetUp() override {
    if (!windowOpen()) GTEST_SKIP() << reason();
  }

  static bool& windowOpen() {
    static bool open = false;
    return open;
  }
  static std::string& reason() {
    static std::string text;
    return text;
  }
};

// The window and the GPU with the font atlas, as the client starts them.
class GpuTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    WindowTest::SetUpTestSuite();
    if (!windowOpen()) return;
    ::testing::internal::CaptureStderr();
    gpuOpen() = gfx::init(sys::window());
    reason() = trimmed(::testing::internal::GetCapturedStderr());
  }
  static void TearDownTestSuite() {
    if (gpuOpen()) gfx::shutdown();
    gpuOpen() = false;
    WindowTest::TearDownTestSuite();
  }
  void SetUp() override {
    WindowTest::SetUp();
    if (!IsSkipped() && !gpuOpen()) GTEST_SKIP() << reason();
  }

  static bool& gpuOpen() {
    static bool open = false;
    return open;
  }
};

}  // namespace zor::test
