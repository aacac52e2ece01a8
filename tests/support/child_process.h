#pragma once
// Runs part of a test in a forked child process, so that whatever happens there, a crash, a
// hang, a resource limit or a mount, ends with the child. GoogleTest checks in the child report
// as they always do, in the test's own output; the parent sees how the child ended.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// Success when scenario returned within limit and none of its checks failed. Otherwise says
// what went wrong: the time ran out (the child is then killed), a signal ended it, it exited
// on its own with a status, or its checks failed.
::testing::AssertionResult RunInChild(const std::function<void()>& scenario, std::chrono::seconds limit);
