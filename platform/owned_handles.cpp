#include "platform/owned_handles.hpp"

#include <unistd.h>

OwnedDescriptor& OwnedDescriptor::operator=(OwnedDescriptor&& other) noexcept
{
    if (this != &other) {
        close();
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

OwnedDescriptor::~OwnedDescriptor()
{
    close();
}

bool OwnedDescriptor::close()
{
    if (descriptor < 0)
        return true;
    // Linux frees the descriptor even when close reports an error: never retried.
    return ::close(std::exchange(descriptor, -1)) == 0;
}

OwnedIconv::~OwnedIconv()
{
    if (conversion != none())
        iconv_close(conversion);
}
