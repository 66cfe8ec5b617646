#pragma once
// A case that needs a network of its own: a forked child unshares its network namespace, builds what the
// case needs there with `ip`, and answers in a line; the namespace goes with the child. Needs root.
#include <functional>
#include <string>

namespace murmex::test {

// Runs setup (shell commands; none when empty), then body, in a child in a new network namespace, and hands
// back body's answer; "skip: ..." when the namespace or the setup cannot be made here.
std::string AnswerInNewNetNamespace(const std::string& setup, const std::function<std::string()>& body);

} // namespace murmex::test
