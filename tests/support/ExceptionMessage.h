// MessageOf: what a test sees of a failure. Runs an action and answers the
// message of the exception it raised, or "<no exception>" when it raised
// none, so a test can compare the message in one expression and a missing
// failure shows up as a readable mismatch.
#pragma once

#include <exception>
#include <string>

namespace testsupport {

template <typename Action>
std::string MessageOf(Action action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

}  // namespace testsupport
