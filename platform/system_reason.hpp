// The system's reason for a failure, as every message words it.
#pragma once
#include <string_view>

// The system's own words for an error number (strerror), in the current
// locale's language and encoding.
std::string_view system_reason(int error);
