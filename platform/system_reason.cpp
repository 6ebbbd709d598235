/*
 * Returns a view of strerror's text, which a later call may overwrite.
 */
#include "platform/system_reason.hpp"

#include <cstring>

std::string_view system_reason(int error)
{
    return std::strerror(error);
}
