// A process that holds a password cannot be dumped, and wiped text is gone
// from its buffer.
#include "app/SecretHold.h"

#include <gtest/gtest.h>

#include <optional>

TEST(SecretHold, ProcessIsNotDumpableWhileAnyHoldLives) {
    ASSERT_TRUE(IsProcessDumpable());
    {
        std::optional<CSecretHold> first(std::in_place);
        EXPECT_FALSE(IsProcessDumpable());
        {
            const CSecretHold second = *first; // a copy holds as well
            first.reset();
            EXPECT_FALSE(IsProcessDumpable()) << "the copy still holds";
        }
        EXPECT_TRUE(IsProcessDumpable());
    }
    EXPECT_TRUE(IsProcessDumpable());
}

TEST(SecretHold, WipeOverwritesTheWholeBuffer) {
    for (const std::size_t length :
         {std::size_t(5), std::size_t(100)}) { // in the object, on the heap
        std::string secret(length, 's');
        const char* buffer = secret.data();
        const std::size_t capacity = secret.capacity();
        WipeSecret(secret);
        EXPECT_TRUE(secret.empty());
        EXPECT_EQ(secret.data(), buffer) << "wiped in place, not freed";
        for (std::size_t i = 0; i < capacity; ++i)
            ASSERT_EQ(buffer[i], '\0') << i;
    }
}
