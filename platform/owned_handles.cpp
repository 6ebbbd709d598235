#include "platform/owned_handles.hpp"

#include <unistd.h>

OwnedDescriptor& OwnedDescriptor::operator=(OwnedDescriptor&& other) noexcept
{
    if (this != &other) {
        if (descriptor >= 0)
            close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

OwnedDescriptor::~OwnedDescriptor()
{
    if (descriptor >= 0)
        close(descriptor);
}

OwnedIconv::~OwnedIconv()
{
    if (conversion != none())
        iconv_close(conversion);
}
