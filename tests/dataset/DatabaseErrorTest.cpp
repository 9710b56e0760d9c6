/*
 * Checks the text raised by ds::DatabaseError. A non-empty component name is prefixed to the
 * message with ": ", and an empty name leaves the message unchanged.
 */
#include "ExceptionMessage.h"
#include "dataset/DatabaseError.h"

#include <gtest/gtest.h>

namespace {

std::string MessageOf(const std::string& message, const std::string& name) {
    return testsupport::MessageOf([&] { ds::DatabaseError(message, name); });
}

TEST(DatabaseError, NamedComponentPrefixesItsName) {
    EXPECT_EQ(MessageOf("Cannot perform this operation on a closed dataset", "Table1"),
              "Table1: Cannot perform this operation on a closed dataset");
}

TEST(DatabaseError, UnnamedComponentRaisesThePlainMessage) {
    EXPECT_EQ(MessageOf("Cannot perform this operation on a closed dataset", ""),
              "Cannot perform this operation on a closed dataset");
}

}  // namespace
