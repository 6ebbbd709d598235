// The handles close what they hold exactly once, whoever holds it last.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <utility>

#include "platform/owned_handles.hpp"

namespace {

bool is_open(int descriptor)
{
    return fcntl(descriptor, F_GETFD) != -1;
}

}  // namespace

TEST(OwnedDescriptor, ClosesWhenItsLastHolderGoes)
{
    int descriptor = -1;
    {
        OwnedDescriptor outer;
        {
            OwnedDescriptor inner(open("/dev/null", O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(inner);
            descriptor = inner.get();
            outer = std::move(inner);
            EXPECT_FALSE(inner);
        }
        EXPECT_TRUE(is_open(descriptor));
        EXPECT_EQ(outer.get(), descriptor);
    }
    EXPECT_FALSE(is_open(descriptor));
}

TEST(OwnedDescriptor, TakingAnotherClosesTheOneHeld)
{
    OwnedDescriptor held(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int first = held.get();
    // The new one is opened while the first is still held, so their numbers differ.
    held = OwnedDescriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_NE(held.get(), first);
    EXPECT_FALSE(is_open(first));
    EXPECT_TRUE(is_open(held.get()));
}

TEST(OwnedIconv, ConvertsAndIsEmptyForAnUnknownCharacterSet)
{
    const OwnedIconv known("UTF-8", "CP932");
    EXPECT_TRUE(known);
    const OwnedIconv unknown("UTF-8", "NO-SUCH-CHARACTER-SET");
    EXPECT_FALSE(unknown);
}
